// Window states the desktop keeps for a top-level window, changed on its native window in place.
// Not through the window's flags: on X11 a changed "stays on top" flag makes the window system
// build a new native window at the next show, which loses the children drawn into the old one (a
// video sink's picture).
#pragma once

class QWindow;

namespace platform {

enum class WindowState {
    SkipTaskbar,  // no taskbar entry (a tool window)
    TopMost,      // kept above the other windows
};

// Sets or clears `state` on `window`, shown or hidden; a window shown again keeps it. No effect
// where the desktop is not X11.
void SetWindowState(QWindow* window, WindowState state, bool on);
// The state last asked for `window`.
bool HasWindowState(const QWindow* window, WindowState state);

}  // namespace platform
