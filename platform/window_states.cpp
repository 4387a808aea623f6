#include "platform/window_states.h"

#include <QGuiApplication>
#include <QHash>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace platform {
namespace {

// The states asked for each window, one bit per state: a window manager drops the property when
// a window is hidden, and it is written again before the window shows.
QHash<const QWindow*, unsigned>& Asked() {
    static QHash<const QWindow*, unsigned> asked;
    return asked;
}

unsigned Bit(WindowState state) { return 1u << static_cast<unsigned>(state); }

const char* AtomName(WindowState state) {
    return state == WindowState::TopMost ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_SKIP_TASKBAR";
}

Display* XDisplay() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The window's own list of states, as a window that no manager holds (hidden, or no manager
// running) keeps it; the window system adds its own states to it when it maps the window.
void WriteState(Display* x, ::Window id, Atom state, bool on) {
    const Atom property = XInternAtom(x, "_NET_WM_STATE", False);
    std::vector<unsigned long> states;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, id, property, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                if (atoms[i] != state) states.push_back(atoms[i]);
        }
        XFree(data);
    }
    if (on) states.push_back(state);
    XChangeProperty(x, id, property, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
}

// The request a window manager takes for a window it holds (the extended window manager hints).
void AskManager(Display* x, ::Window id, Atom state, bool on) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = id;
    event.xclient.message_type = XInternAtom(x, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = on ? 1 : 0;  // add or remove
    event.xclient.data.l[1] = static_cast<long>(state);
    event.xclient.data.l[3] = 1;  // from an application
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Both ways: a manager holding the window takes the request and writes the property over; a
// hidden window, or one on a desktop with no manager, keeps what is written.
void Apply(QWindow* window, WindowState state, bool on) {
    Display* x = XDisplay();
    if (!x || !window->handle()) return;
    const auto id = static_cast<::Window>(window->winId());
    const Atom atom = XInternAtom(x, AtomName(state), False);
    WriteState(x, id, atom, on);
    AskManager(x, id, atom, on);
    XFlush(x);
}

// Writes the states again on a window that is about to show: its show event comes before it maps.
class Keeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* window = static_cast<QWindow*>(watched);
        for (WindowState state : {WindowState::SkipTaskbar, WindowState::TopMost})
            if (HasWindowState(window, state)) Apply(window, state, true);
        return false;
    }
};

}  // namespace

void SetWindowState(QWindow* window, WindowState state, bool on) {
    if (!window) return;
    if (!Asked().contains(window)) {
        window->installEventFilter(new Keeper(window));
        QObject::connect(window, &QObject::destroyed, [window] { Asked().remove(window); });
        Asked()[window] = 0;
    } else if (HasWindowState(window, state) == on) {
        return;
    }
    if (on) Asked()[window] |= Bit(state);
    else Asked()[window] &= ~Bit(state);
    Apply(window, state, on);
}

bool HasWindowState(const QWindow* window, WindowState state) {
    return window && (Asked().value(window, 0) & Bit(state)) != 0;
}

}  // namespace platform
