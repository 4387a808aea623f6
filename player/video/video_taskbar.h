// "Hiding the taskbar" for a window that fills the screen. Linux desktops have no one taskbar
// window to hide; the window is kept above the panels instead. The state
// is given back on release, when the window goes, and at quit, so the desktop is never left
// changed. The video window kept on top by the user's choice shares the same native state.
#pragma once

class QWidget;

namespace video_taskbar {

// Keeps `window` above the desktop's panels (hide) or gives the panels back (release). Its
// geometry stays as the caller set it either way.
void HideTaskbar(QWidget* window, bool hide);
// The window that keeps the panels below it now, or null.
QWidget* Holder();
// Gives the panels back, whoever holds them.
void RestoreTaskbar();
// Keeps `window` above the other windows or lets it go back among them, on its native window in
// place; a window not made yet takes the state when it is shown (ask again then).
void KeepOnTop(QWidget* window, bool on);
bool KeptOnTop(const QWidget* window);

}  // namespace video_taskbar
