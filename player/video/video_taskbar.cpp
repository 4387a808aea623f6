#include "player/video/video_taskbar.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "platform/window_states.h"

namespace video_taskbar {
namespace {

QPointer<QWidget> holder;
// The window the user keeps above the others (menu 2's "video on top").
QPointer<QWidget> onTop;

// A quit (also the orderly end on a signal) passes here; a crash takes the window, and with it
// the state, away on its own.
void RestoreAtQuit() {
    static bool connected = false;
    if (connected || !QCoreApplication::instance()) return;
    connected = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { RestoreTaskbar(); });
}

// Window managers give a window in the full-screen state the monitor's rectangle, which would
// put the skin frame on the screen and cut the picture; the screen modes place the window
// themselves (the frame may lie off the screen). Kept above the other windows instead, the
// panels included, it keeps the place it was given. The state goes on the native window only:
// a widget's new flags would hide and show it again, and a changed flag of the native window
// made a new one at its next show, without the video sink's child.
void KeepAbove(QWidget* window, bool on) {
    QWindow* native = window->windowHandle();
    if (!native) return;
    platform::SetWindowState(native, platform::WindowState::TopMost, on || onTop == window);
    if (on) window->raise();
}

}  // namespace

void HideTaskbar(QWidget* window, bool hide) {
    if (!window) return;
    if (!hide) {
        if (holder == window) RestoreTaskbar();
        return;
    }
    if (holder == window) return;
    RestoreTaskbar();
    RestoreAtQuit();
    holder = window;
    KeepAbove(window, true);
}

QWidget* Holder() { return holder; }

void KeepOnTop(QWidget* window, bool on) {
    if (!window) return;
    if (on) onTop = window;
    else if (onTop == window) onTop = nullptr;
    KeepAbove(window, on || holder == window);
}

bool KeptOnTop(const QWidget* window) { return window && onTop == window; }

void RestoreTaskbar() {
    QWidget* window = holder;
    holder = nullptr;
    if (window) KeepAbove(window, false);
}

}  // namespace video_taskbar
