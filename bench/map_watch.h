// Maps of top-level windows on the X server, for the first-sound benchmark's "main window
// mapped" figure.
#pragma once

#include <sys/types.h>
#include <xcb/xcb.h>

#include <QLatin1String>
#include <QtGlobal>
#include <cstdlib>

namespace bench {

// Maps of top-level windows, watched on the X server the player uses; none on other platforms.
class MapWatch {
public:
    MapWatch() {
        if (qEnvironmentVariable("QT_QPA_PLATFORM", "xcb") != QLatin1String("xcb")) return;
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            Drop();
            return;
        }
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen->root, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        if (atom) pidAtom_ = atom->atom;
        free(atom);
        xcb_flush(connection_);
    }
    ~MapWatch() { Drop(); }
    bool Active() const { return connection_ != nullptr; }

    // True when a window of `pid` was mapped since the last call.
    bool Mapped(pid_t pid) {
        bool mapped = false;
        while (Active()) {
            xcb_generic_event_t* event = xcb_poll_for_event(connection_);
            if (!event) break;
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY)
                mapped = mapped || OwnerOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == pid;
            free(event);
        }
        return mapped;
    }

private:
    pid_t OwnerOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t owner = -1;
        if (reply && xcb_get_property_value_length(reply) == 4) owner = *static_cast<pid_t*>(xcb_get_property_value(reply));
        free(reply);
        return owner;
    }
    void Drop() {
        if (connection_) xcb_disconnect(connection_);
        connection_ = nullptr;
    }
    xcb_connection_t* connection_ = nullptr;
    xcb_atom_t pidAtom_ = XCB_NONE;
};

}  // namespace bench
