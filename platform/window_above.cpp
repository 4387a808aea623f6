/*
 * Keeps a widget's window above other windows. On the xcb platform with an X display it sets
 * _NET_WM_STATE_ABOVE itself: a mapped window gets a client message sent to the root window for
 * the window manager, and an unmapped one has its _NET_WM_STATE property rewritten. Anywhere else,
 * Qt's stay-on-top flag is set instead.
 */
#include "platform/window_above.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

// Null when there is no application object or it has no X11 interface; the caller then falls back
// to the Qt flag.
Display* XDisplayOfApp() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// A window the manager has not mapped carries the state in its property, which the manager reads
// when it maps the window (Qt keeps atoms it does not know there); a mapped one asks the manager.
void SetAboveState(Display* x, ::Window id, bool above) {
    const Atom state = XInternAtom(x, "_NET_WM_STATE", False);
    const Atom aboveAtom = XInternAtom(x, "_NET_WM_STATE_ABOVE", False);
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(x, id, &attributes)) return;
    if (attributes.map_state != IsUnmapped) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = id;
        event.xclient.message_type = state;
        event.xclient.format = 32;
        event.xclient.data.l[0] = above ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
        event.xclient.data.l[1] = long(aboveAtom);
        event.xclient.data.l[3] = 1;  // from an application
        XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(x);
        return;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    // Up to 1024 atoms of the existing state are read, so states other than above survive the
    // rewrite; a format other than 32 is treated as an empty list.
    if (XGetWindowProperty(x, id, state, 0, 1024, False, XA_ATOM, &type, &format, &count, &after, &data) == Success &&
        data) {
        if (format == 32) {
            const auto* values = reinterpret_cast<const Atom*>(data);
            atoms.assign(values, values + count);
        }
        XFree(data);
    }
    // Erasing before pushing keeps the above atom in the list at most once, even when it is set
    // twice in a row.
    std::erase(atoms, aboveAtom);
    if (above) atoms.push_back(aboveAtom);
    XChangeProperty(x, id, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                    int(atoms.size()));
    XFlush(x);
}

}  // namespace

void KeepWindowAbove(QWidget* window, bool above) {
    if (!window) return;
    QWindow* native = window->windowHandle();
    // A widget with no native window yet is left unchanged.
    if (!native) return;
    Display* x = QGuiApplication::platformName() == QLatin1String("xcb") ? XDisplayOfApp() : nullptr;
    if (!x) {
        native->setFlag(Qt::WindowStaysOnTopHint, above);
        return;
    }
    SetAboveState(x, ::Window(native->winId()), above);
}

}  // namespace platform
