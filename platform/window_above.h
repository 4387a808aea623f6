// A top-level window kept above the others (SetWindowPos with HWND_TOPMOST and HWND_NOTOPMOST).
// On X11 the window manager's "above" state is changed on the window as it stands: a new stacking
// flag on a Qt window makes Qt create a new native window at its next show, and a video sink's
// native child drawn into the old one is lost. Elsewhere the window's stacking flag is used.
#pragma once

class QWidget;

namespace platform {

// Keeps `window` above the others or lets it go back among them. A window not made yet is left
// alone: call again once it is being shown.
void KeepWindowAbove(QWidget* window, bool above);

}  // namespace platform
