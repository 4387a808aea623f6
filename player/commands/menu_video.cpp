// Menu 2, the video window's menu: screen modes, the frame engine's options, lyrics options.
#include <QGuiApplication>
#include <QScreen>

#include "player/app/form1.h"
#include "player/commands/menu.h"
#include "player/commands/video_sizes.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/lyrics/lrc_ctrl.h"
#include "player/playback/run.h"

namespace video_sizes {

bool IsFullSize(const QSize& window, const QSize& screen) {
    // For example, on a 1920 by 1080 screen, a window counts as full size at exactly that size, or
    // at that size plus the frame size.
    return window == screen || window == screen + QSize(kFrameWidth, kFrameHeight);
}

bool KeepsPlaceBeforeFullScreen(const QSize& window, const QSize& screen) {
    const bool fullWidth = window.width() == screen.width() || window.width() == screen.width() + kFrameWidth;
    const bool fullHeight = window.height() == screen.height() || window.height() == screen.height() + kFrameHeight;
    // When the window is already full width or full height, the stored place is left alone, so it
    // is not overwritten with full-screen coordinates.
    return !fullWidth && !fullHeight;
}

// Normal and double size return to the place kept before full screen, or stay where they are;
// a coordinate off the desktop goes to the desktop's edge.
static QPoint NormalPlace(const TVideoSizing& s) {
    QPoint place = IsFullSize(s.Window.size(), s.Screen) ? s.Stored : s.Window.topLeft();
    const QRect& d = s.Desktop;
    // A coordinate outside the desktop goes to its left or top edge, not the nearer one. For
    // example, on a desktop from x 0 to 1920, both -50 and 2000 become 0.
    if (place.x() < d.left() || place.x() > d.left() + d.width()) place.setX(d.left());
    if (place.y() < d.top() || place.y() > d.top() + d.height()) place.setY(d.top());
    return place;
}

// Item 5 gives the desktop itself and item 2 the desktop enlarged by the frame. Item 3 gives the
// video size plus the frame, and item 4 doubles the height, plus the width unless lyrics take the
// strip's shape. For example, a 360 by 268 video at item 4 becomes 720 by 536 plus the frame, or
// 360 wide with lyrics. Any other item keeps the window as it is.
QRect VideoBounds(int item, const TVideoSizing& s) {
    const QRect& d = s.Desktop;
    switch (item) {
    case 2: return QRect(d.left() - 7, d.top() - 15, d.width() + kFrameWidth, d.height() + kFrameHeight);
    case 5: return d;
    case 3: return QRect(NormalPlace(s), s.Video + QSize(kFrameWidth, kFrameHeight));
    case 4: {
        const int width = s.Lyrics ? s.Video.width() : 2 * s.Video.width();
        return QRect(NormalPlace(s), QSize(width + kFrameWidth, 2 * s.Video.height() + kFrameHeight));
    }
    default: return s.Window;
    }
}

}  // namespace video_sizes

void TmMenu::SizeVideoWindow(int item) {
    using namespace video_sizes;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen || !Form4) return;
    TVideoSizing sizing;
    sizing.Screen = screen->size();
    // Desktop is the virtual geometry spanning all screens, while Screen is the primary screen's
    // size alone.
    sizing.Desktop = screen->virtualGeometry();
    sizing.Window = Form4->geometry();
    // Both coordinates default to 0, which is the place used when none was ever kept.
    sizing.Stored = QPoint(Ctrl->ReadInteger(QStringLiteral("AV_L"), 0), Ctrl->ReadInteger(QStringLiteral("AV_T"), 0));
    sizing.Video = QSize(Ctrl->Run->VideoWidth, Ctrl->Run->VideoHeight);
    // Only lyrics without video have the strip's shape; a video with lines over it doubles whole.
    sizing.Lyrics = targets_->LyricsLoaded() && !(Ctrl->Run->LrcCtrl && Ctrl->Run->LrcCtrl->OverVideo);
    const bool full = item == 2 || item == 5;
    targets_->HideTaskbar(full);
    // The place is stored before the bounds change, while Window still holds the window's
    // pre-resize geometry.
    if (full && KeepsPlaceBeforeFullScreen(sizing.Window.size(), sizing.Screen)) {
        Ctrl->WriteInteger(QStringLiteral("AV_L"), sizing.Window.left());
        Ctrl->WriteInteger(QStringLiteral("AV_T"), sizing.Window.top());
    }
    // The table is indexed by item and reached only with items 2 to 5: 2 maps to 3, 3 to 1, 4 to 2
    // and 5 to 4.
    static constexpr int kModes[] = {0, 0, 3, 1, 2, 4};
    // While the bounds are applied, ScreenMode reads 1 for normal and double size; the final mode
    // is written only afterwards.
    Ctrl->WriteInteger(QStringLiteral("ScreenMode"), full ? kModes[item] : 1);
    targets_->SetVideoBounds(VideoBounds(item, sizing));
    Ctrl->WriteInteger(QStringLiteral("ScreenMode"), kModes[item]);
}

static void ToggleControlFlag(int position) {
    QString& control = Ctrl->Run->VideoControl;
    // A flag string that is too short is padded with '0'. For example, "01" toggled at position 4
    // becomes "01000" and then "01001".
    if (control.size() <= position) control = control.leftJustified(position + 1, u'0');
    control[position] = control[position] == u'1' ? u'0' : u'1';
    Ctrl->WriteString(QStringLiteral("VideoControl"), control);
}

static void ToggleVideoOnTop() {
    // The setting defaults to 0, so the first toggle turns keeping on top on.
    const bool onTop = Ctrl->ReadInteger(QStringLiteral("VideoOnTop"), 0) == 0;
    Form4->KeepOnTop(onTop);
    Ctrl->WriteInteger(QStringLiteral("VideoOnTop"), onTop ? 1 : 0);
}

void TmMenu::RunVideoMenu(int item) {
    // Only the three non-full items are animated from a hidden window; Form4 exists here because
    // PreconditionHolds required it.
    if (item >= 2 && item <= 4 && Form4->isHidden()) targets_->AnimateToTray(Form4, false);
    const auto writeInt = [](const char* name, int value) { Ctrl->WriteInteger(QLatin1String(name), value); };
    switch (item) {
    case 1:
        if (Form1 && Form1->isHidden()) targets_->AnimateToTray(Form1, false);
        if (Form1) Form1->show();
        break;
    case 2: case 3: case 4: case 5: SizeVideoWindow(item); break;
    case 17: ToggleVideoOnTop(); break;
    case 18: ShowSettingsPage(6, true); break;
    case 19: {
        const bool on = Ctrl->ReadInteger(QStringLiteral("VideoProportion"), 0) == 0;
        writeInt("VideoProportion", on ? 1 : 0);
        Ctrl->Display->VideoProportion = on;
        const int mode = Ctrl->ReadInteger(QStringLiteral("ScreenMode"), 1);
        // Turning the proportion on in normal or double mode reapplies the current geometry at
        // once.
        if (on && (mode == 1 || mode == 2)) targets_->SetVideoBounds(Form4->geometry());
        break;
    }
    case 21: case 22:
        targets_->HideTaskbar(false);
        targets_->AnimateToTray(Form4, Form4->isVisible());
        break;
    case 23:
        // Hidden now; a stop frees the window later, never inside its own key handler.
        Form4->hide();
        // A stop follows only when a video is open and playing past its start, and no lyrics are
        // loaded.
        if (Ctrl->Run->Position > 0 && Ctrl->Run->VideoOpen && !targets_->LyricsLoaded()) Ctrl->Run->Stop();
        break;
    case 24: ShowSettingsPage(3, true); break;
    case 31: {
        // This setting defaults to 1, so the first toggle writes 0.
        const bool on = Ctrl->ReadInteger(QStringLiteral("LrcUseLiteral"), 1) == 0;
        writeInt("LrcUseLiteral", on ? 1 : 0);
        if (targets_->LyricsLoaded()) targets_->SetLyricsLiteral(on);
        break;
    }
    case 32: ShowSettingsPage(8, true); break;
    case 33: ShowSettingsPage(9, true); break;
    default: RunVideoOptions(item); break;
    }
}

// The frame engine's options: output path, frame filters, audio channels.
void TmMenu::RunVideoOptions(int item) {
    const auto writeInt = [](const char* name, int value) { Ctrl->WriteInteger(QLatin1String(name), value); };
    switch (item) {
    case 7: case 8:
        writeInt("RatePriority", item == 7 ? 1 : 0);
        if (targets_->FrameEngineExists()) targets_->SetRatePriority(item == 8);
        break;
    case 9: ShowSettingsPage(4, true); break;
    case 11: case 12:
        // Item 11 toggles flag 4 and item 12 flag 5.
        ToggleControlFlag(item - 7);
        if (targets_->FrameEngineExists()) targets_->ReloadFrameFilters();
        break;
    case 14: case 15: case 16:
        if (targets_->FrameEngineExists()) targets_->SetAudioMode(item - 14);
        // The mode (0 to 2) is stored even when no frame engine exists.
        writeInt("AudioMode", item - 14);
        break;
    default: break;
    }
}
