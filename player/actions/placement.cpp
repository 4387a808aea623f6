#include "player/actions/placement.h"

#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

#include "platform/tray_icon.h"
#include "platform/window_states.h"

#include "player/actions/region_actions.h"
#include "player/actions/skin_forms.h"
#include "player/app/form1.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"

namespace {

// On the native window in place: new widget or window flags would make a new native window.
void SetOnTop(QWidget* window, bool on) {
    // Hidden windows too: the state kept for a window is written again when it shows.
    if (window && window->windowHandle())
        platform::SetWindowState(window->windowHandle(), platform::WindowState::TopMost, on);
}

// The video window that took the tool-window style at a minimise: it stays off the taskbar.
QPointer<QWidget> toolStyled;

// The player has one taskbar entry, the main window's. The other windows join the taskbar only
// while the main window is hidden, so none becomes unreachable once minimised.
void KeepOffTaskbar(QWidget* window) {
    if (!window || window == Form1.data() || !window->windowHandle()) return;
    const bool skip = (Form1 && Form1->isVisible()) || (window == toolStyled && window == Form4.data());
    platform::SetWindowState(window->windowHandle(), platform::WindowState::SkipTaskbar, skip);
}

void HideIfVisible(QWidget* window) {
    if (window && window->isVisible()) window->hide();
}

// Set while the player minimises or restores its own windows, so their state changes are not
// taken for the window manager's.
bool ownStateChange = false;

void MinimiseIfShown(QWidget* window) {
    if (window && window->isVisible() && !window->isMinimized()) window->showMinimized();
}

void ShowRestored(QWidget* window) {
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
}

// With no tray there is no icon to come back by: the windows minimise instead, so the taskbar or
// the window manager's window list still brings them back.
void MinimiseInstead(QWidget* window, bool isMain) {
    const QScopedValueRollback<bool> own(ownStateChange, true);
    MinimiseIfShown(window);
    if (!isMain) return;
    MinimiseIfShown(PlaylistWindow);
    MinimiseIfShown(EqualizerWindow);
    MinimiseIfShown(Form5);
}

}  // namespace

void SetWindowsOnTop(bool topMost) {
    SetOnTop(Form1, topMost);
    SetOnTop(PlaylistWindow, topMost);
    SetOnTop(EqualizerWindow, topMost);
    SetOnTop(Form5, topMost);
}

// No animation: the desktop's own effects, where it has any, show the window going and coming.
void AnimateToTray(bool hide, QWidget* window) {
    if (!window) return;
    const bool isMain = window == Form1.data();
    // A tray without the player's icon could not bring the windows back.
    if (hide && !TrayHolds(window)) {
        MinimiseInstead(window, isMain);
        return;
    }
    const QScopedValueRollback<bool> own(ownStateChange, true);
    if (hide) {
        // The video window keeps its tray icon while it is away.
        if (window == Form4.data() && window->isVisible()) Form4->RemoveIconOnHide = false;
        HideIfVisible(window);
        if (isMain) {
            HideIfVisible(PlaylistWindow);
            HideIfVisible(EqualizerWindow);
            HideIfVisible(Form5);
        }
        return;
    }
    ShowRestored(window);
    if (isMain) {
        if (PlaylistWindow && Ctrl->ReadBool(QStringLiteral("PL_Open"), true)) ShowRestored(PlaylistWindow);
        if (EqualizerWindow && Ctrl->ReadBool(QStringLiteral("EQ_Open"), true)) ShowRestored(EqualizerWindow);
        if (Form5) ShowRestored(Form5);
    }
    if (Form1 && Form1->AppOnTop) SetWindowsOnTop(true);
}

bool OwnStateChange() { return ownStateChange; }

bool TrayHolds(const QWidget* window) {
    if (window && window == Form4.data()) return Form4->TrayIcon().InTray();
    return Form1 && Form1->TrayIcon().InTray();
}

void TaskbarEntryFollows(QWidget* window) {
    if (window != Form1.data()) {
        KeepOffTaskbar(window);
        return;
    }
    // After the main window's own change, and after a hide to the tray has hidden the others.
    QTimer::singleShot(0, window, [] {
        for (QWidget* other : {static_cast<QWidget*>(PlaylistWindow), static_cast<QWidget*>(EqualizerWindow),
                               static_cast<QWidget*>(Form5), static_cast<QWidget*>(Form4)})
            if (other && other->isVisible()) KeepOffTaskbar(other);
    });
}

void TakeToolStyle(QWidget* video) {
    if (!video || !video->windowHandle()) return;
    toolStyled = video;
    KeepOffTaskbar(video);
    platform::SetWindowState(video->windowHandle(), platform::WindowState::TopMost, true);
}

void SetVideoBounds(int left, int top, int width, int height) {
    TForm4* video = Form4;
    if (!video) return;
    Ctrl->DragX = 0;
    Ctrl->DragY = 0;
    RegionMouseDrag(QStringLiteral("a_Resize"), video, width, height);
    if (Form4) {
        const int right = Form4->width() - 1, bottom = Form4->height() - 1;
        RegionClick(TSkinRegion{QStringLiteral("a_Resize"), right, bottom, right, bottom}, false, right, bottom);
    }
    Ctrl->DragX = -1;
    Ctrl->DragY = -1;
    // Placed after the resize: a window manager pushes a window that grows past the screen's
    // right or bottom edge back inside it, but lets a move put it partly off the screen.
    if (Form4) Form4->move(left, top);
}

void PlaylistActivate() {
    QWidget* playlist = PlaylistWindow;
    if (!playlist) return;
    if (QWidget* focused = playlist->focusWidget()) focused->clearFocus();
}
