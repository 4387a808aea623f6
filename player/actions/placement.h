// Hiding skinned windows to the tray and bringing them back, and keeping them top-most.
#pragma once

class QWidget;

// hide true: the window goes to the tray (the main window takes the playlist, equaliser and
// browser with it); where the desktop has no tray they minimise instead. false: it comes back
// with the windows that were open.
void AnimateToTray(bool hide, QWidget* window);
// True while AnimateToTray changes the windows' state itself.
bool OwnStateChange();
// Whether the tray shows the icon that brings `window` back (the video window's own, else the
// main window's).
bool TrayHolds(const QWidget* window);
// Puts a skinned window that is about to show (or the others, for the main window) on or off the
// taskbar: only the main window has an entry while it is shown.
void TaskbarEntryFollows(QWidget* window);
// The video window hidden at a minimise: a tool window that stays off the taskbar and, shown
// again, above the other windows.
void TakeToolStyle(QWidget* video);
// The main, playlist, equaliser and browser windows that are visible stay above other windows
// (topMost) or stop doing so; the video window keeps its own setting.
void SetWindowsOnTop(bool topMost);

// Moves and sizes the video window to (left, top, width, height) under the rules of a resize by
// its grip (aspect, least size, even sides).
void SetVideoBounds(int left, int top, int width, int height);
// The playlist window on activation: no child keeps the keyboard focus, so the skin's keys reach
// the window.
void PlaylistActivate();
