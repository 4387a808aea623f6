// The video menu: where the size commands put the window, and the item states by engine,
// extension and the frame engine's own window.
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/window_states.h"

#include "player/commands/video_sizes.h"
#include "player/display/display.h"
#include "player/playback/run.h"
#include "tests/menu_test_support.h"

using namespace video_sizes;

namespace {

// A fixed sizing shared by the VideoBounds cases: the desktop reaches 1280 pixels left of the
// primary screen, and the 374 x 288 window is the 360 x 268 video plus 14 x 20 of frame, a margin
// that every expected rectangle below adds.
TVideoSizing Sizing() {
    TVideoSizing s;
    s.Screen = QSize(1920, 1080);
    s.Desktop = QRect(-1280, 0, 3200, 1080);  // a second screen on the left
    s.Window = QRect(100, 50, 374, 288);
    s.Stored = QPoint(30, 40);
    s.Video = QSize(360, 268);
    return s;
}

}  // namespace

TEST(VideoSizes, FullScreenAndDesktopSizeUseTheDesktopsWidthAndHeight) {
    const TVideoSizing s = Sizing();
    // Mode 2 widens the desktop by the frame on each side: x -1280 - 7 = -1287, y 0 - 15 = -15,
    // width 3200 + 14 = 3214 and height 1080 + 20 = 1100, so only the client area covers the
    // desktop; mode 5 is the bare desktop rectangle.
    EXPECT_EQ(VideoBounds(2, s), QRect(-1287, -15, 3214, 1100));
    EXPECT_EQ(VideoBounds(5, s), QRect(-1280, 0, 3200, 1080));
}

TEST(VideoSizes, NormalAndDoubleReturnToTheKeptPlaceFromFullScreen) {
    TVideoSizing s = Sizing();
    // Full size is judged against the screen: this 374 x 288 window is far smaller, so mode 3
    // keeps it where it is.
    EXPECT_EQ(VideoBounds(3, s), QRect(100, 50, 374, 288)) << "not full size: stays where it is";
    // This window is the primary screen plus the frame, 1934 x 1100 at (-7, -15), so it counts as
    // full size and modes 3 and 4 take the stored corner (30, 40) instead of its own.
    s.Window = QRect(-7, -15, 1934, 1100);
    EXPECT_EQ(VideoBounds(3, s), QRect(30, 40, 374, 288));
    // Double size doubles the video and adds the frame once: 2 x 360 + 14 = 734 and 2 x 268 + 20 =
    // 556.
    EXPECT_EQ(VideoBounds(4, s), QRect(30, 40, 734, 556));
    s.Lyrics = true;
    EXPECT_EQ(VideoBounds(4, s), QRect(30, 40, 374, 556)) << "with lyrics only the height doubles";
    // The stored corner lies right of and above the desktop; only the corner is checked, and it
    // lands on the desktop's top-left (-1280, 0).
    s.Stored = QPoint(5000, -3);
    EXPECT_EQ(VideoBounds(3, s).topLeft(), QPoint(-1280, 0)) << "off the desktop: to its edge";
}

TEST(VideoSizes, APlaceIsKeptOnlyWhenTheWindowDoesNotFillTheScreen) {
    const QSize screen(1920, 1080);
    EXPECT_TRUE(KeepsPlaceBeforeFullScreen(QSize(374, 288), screen));
    EXPECT_FALSE(KeepsPlaceBeforeFullScreen(QSize(1934, 1100), screen));
    // A window as wide as the screen keeps no place, even when it is far shorter than the screen.
    EXPECT_FALSE(KeepsPlaceBeforeFullScreen(QSize(1920, 300), screen));
    EXPECT_TRUE(IsFullSize(QSize(1934, 1100), screen));
    // IsFullSize wants the frame-widened size: 1920 wide is 14 short of the 1934 it needs.
    EXPECT_FALSE(IsFullSize(QSize(1920, 1100), screen));
}

// Builds menu 2 from rows written in SetUp and creates the video window, so each case starts with
// Form4 in place and the popup still empty.
class VideoMenuTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Only these rows of menu 2 exist for the cases of this fixture.
        WriteMenus({u"2.21=全屏"_qs, u"2.31=正常"_qs, u"2.70=窗口输出"_qs, u"2.90=色彩"_qs, u"2.110=柔化"_qs,
                    u"2.130=立体声"_qs, u"2.140=左声道"_qs, u"2.150=右声道"_qs, u"2.160=单声道"_qs, u"2.180=截图"_qs, u"2.190=比例"_qs, u"2.240=视频设置"_qs,
                    u"2.310=逐字"_qs});
        // The window must exist before any case runs; the assertion ends SetUp, and so the case,
        // when building leaves Form4 empty.
        Ctrl->Display->BuildVideoWindow(true);
        ASSERT_TRUE(Form4);
    }
    QAction* Item(const QString& name) {
        // The popup is built only while it has no actions, so repeated lookups share one built
        // menu; UpdateItem then recomputes the found item's state from the current engine and
        // targets, which is why each check calls Item again after changing a setting.
        QMenu* popup = Ctrl->Menu->PopupMenu(2);
        if (popup->actions().isEmpty()) Ctrl->Menu->BuildMenu(popup, u"2"_qs);
        QAction* item = Find(popup, name);
        Ctrl->Menu->UpdateItem(item);
        return item;
    }
};

TEST_F(VideoMenuTest, ItemsFollowTheEngineAndTheExtension) {
    Ctrl->Run->EngineCode = Engine::MediaPlayer;
    // Under the media player engine b70 and b180 are hidden and b240 shown; the frame-grabbing
    // engine below reverses b70 and b240.
    EXPECT_FALSE(Item(u"b70"_qs)->isVisible());
    EXPECT_FALSE(Item(u"b180"_qs)->isVisible());
    EXPECT_TRUE(Item(u"b240"_qs)->isVisible());
    Ctrl->Run->EngineCode = Engine::FrameGrabbing;
    targets_->FrameEngine = true;
    targets_->Extension = u"avi"_qs;
    EXPECT_TRUE(Item(u"b70"_qs)->isVisible());
    EXPECT_FALSE(Item(u"b130"_qs)->isVisible()) << "channel modes only for MPEG files";
    EXPECT_FALSE(Item(u"b240"_qs)->isVisible());
    targets_->Extension = u"mpg"_qs;
    EXPECT_TRUE(Item(u"b140"_qs)->isVisible());
    // "mp" is a prefix of "mpg" and still hides the channel item, so the extension must match as a
    // whole.
    targets_->Extension = u"mp"_qs;
    EXPECT_FALSE(Item(u"b140"_qs)->isVisible());
}

TEST_F(VideoMenuTest, TheEnginesOwnWindowDisablesTheFrameFilters) {
    // Position 4 of this flag string carries the soften tick that b110 shows while the frame
    // engine runs without a frame width.
    Ctrl->Run->VideoControl = u"00001011"_qs;
    targets_->FrameEngine = true;
    EXPECT_TRUE(Item(u"b110"_qs)->isChecked());
    // Once a frame width is set the filter items are disabled and b110 loses its tick, though the
    // flag string is unchanged.
    targets_->FrameWidth = 320;
    QAction* soften = Item(u"b110"_qs);
    EXPECT_FALSE(soften->isEnabled());
    EXPECT_FALSE(soften->isChecked());
    EXPECT_FALSE(Item(u"b90"_qs)->isEnabled());
}

TEST_F(VideoMenuTest, ScreenModesCheckTheirItems) {
    // Screen mode 3 ticks b21 and leaves b31 unticked.
    Ctrl->WriteInteger(u"ScreenMode"_qs, 3);
    EXPECT_TRUE(Item(u"b21"_qs)->isChecked());
    EXPECT_FALSE(Item(u"b31"_qs)->isChecked());
    targets_->Lyrics = true;
    EXPECT_FALSE(Item(u"b190"_qs)->isVisible());
    EXPECT_TRUE(Item(u"b310"_qs)->isVisible());
}

TEST_F(VideoMenuTest, FullScreenTwiceKeepsThePlaceFromBefore) {
    // The window starts smaller than the screen, so the first full-screen command stores its left
    // edge, 60, under AV_L and sets screen mode 3.
    Form4->setGeometry(60, 70, 374, 288);
    Ctrl->Menu->Execute(u"2.2"_qs);
    EXPECT_EQ(Ctrl->ReadInteger(u"AV_L"_qs, 0), 60);
    EXPECT_EQ(Ctrl->ReadInteger(u"ScreenMode"_qs, 1), 3);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Now the window fills the screen plus its 14 x 20 frame, so a second full-screen command must
    // not overwrite the stored place, and AV_L stays 60.
    Form4->setGeometry(-7, -15, screen.width() + 14, screen.height() + 20);
    // A window manager may clamp the geometry; without the exact full size the second command
    // would not see a full-size window, so the case is skipped.
    if (Form4->size() != screen + QSize(14, 20)) GTEST_SKIP() << "the platform limits the window's size";
    Ctrl->Menu->Execute(u"2.2"_qs);
    EXPECT_EQ(Ctrl->ReadInteger(u"AV_L"_qs, 0), 60);
    calls_.clear();
    Ctrl->Menu->Execute(u"2.3"_qs);
    // Normal size goes back to the stored (60, 70) at 374 x 288, and screen mode returns to 1.
    EXPECT_EQ(calls_.filter(u"bounds"_qs), QStringList{u"bounds 60 70 374 288"_qs});
    EXPECT_EQ(Ctrl->ReadInteger(u"ScreenMode"_qs, 0), 1);
}

TEST_F(VideoMenuTest, SoftenTogglesItsFlagAndStoresIt) {
    Ctrl->Run->VideoControl = u"0000"_qs;
    Ctrl->Menu->Execute(u"2.11"_qs);
    // The soften command sets position 4, growing the four-character string to five.
    EXPECT_EQ(Ctrl->Run->VideoControl, u"00001"_qs);
    Ctrl->Menu->Execute(u"2.12"_qs);
    Ctrl->Menu->Execute(u"2.11"_qs);
    // After 2.12 and a second soften toggle the stored string has six characters, with position 4
    // back at 0.
    EXPECT_EQ(Ctrl->ReadString(u"VideoControl"_qs, QString()), u"000001"_qs);
}

TEST_F(VideoMenuTest, SizesBringAVideoWindowBackFromTheTrayExceptDesktopSize) {
    Form4->hide();
    // A hidden video window is brought back from the tray first, so the first recorded call of
    // this size command is the tray restore.
    Ctrl->Menu->Execute(u"2.4"_qs);
    EXPECT_EQ(calls_.value(0), u"from tray"_qs);
    calls_.clear();
    // Desktop size records no tray restore at all.
    Ctrl->Menu->Execute(u"2.5"_qs);
    EXPECT_FALSE(calls_.contains(u"from tray"_qs));
}

namespace {

// The default of -99 tells a key that was never written apart from a stored 0 or 1.
int Stored(const char* key, int fallback = -99) { return Ctrl->ReadInteger(QString::fromLatin1(key), fallback); }

TEST_F(VideoMenuTest, WindowOutputAndFrameFiltersSetTheRatePriorityTheirWay) {
    // Without the frame engine the choice is still stored but nothing is sent.
    Ctrl->Menu->Execute(u"2.8"_qs);
    EXPECT_EQ(Stored("RatePriority"), 0) << "frames through the filters";
    EXPECT_TRUE(targets_->Also.isEmpty()) << "no engine object to tell";
    targets_->FrameEngine = true;
    Ctrl->Menu->Execute(u"2.7"_qs);
    EXPECT_EQ(Stored("RatePriority"), 1) << "the video window";
    Ctrl->Menu->Execute(u"2.8"_qs);
    EXPECT_EQ(Stored("RatePriority"), 0);
    // The engine receives the opposite of what is stored: 2.7 stores 1 and sends grabber 0, 2.8
    // stores 0 and sends grabber 1.
    EXPECT_EQ(targets_->Also, QStringList({u"grabber 0"_qs, u"grabber 1"_qs}));
}

TEST_F(VideoMenuTest, ChannelModesReachTheEngineAndAreStored) {
    Ctrl->Menu->Execute(u"2.15"_qs);
    EXPECT_EQ(Stored("AudioMode"), 1);
    EXPECT_TRUE(targets_->Also.isEmpty());
    targets_->FrameEngine = true;
    // Commands 14, 15 and 16 send modes 0, 1 and 2 in the order run; the stored mode is the last
    // one, 1 from command 15.
    for (const int item : {16, 14, 15}) Ctrl->Menu->Execute(u"2."_qs + QString::number(item));
    EXPECT_EQ(targets_->Also, QStringList({u"audio mode 2"_qs, u"audio mode 0"_qs, u"audio mode 1"_qs}));
    EXPECT_EQ(Stored("AudioMode"), 1);
    Ctrl->Menu->Execute(u"2.14"_qs);
    EXPECT_EQ(Stored("AudioMode"), 0);
}

// The tick sits on the channel mode stored: items 14, 15 and 16 for modes 0, 1 and 2.
TEST_F(VideoMenuTest, TheStoredChannelModeIsTicked) {
    Ctrl->Run->EngineCode = Engine::FrameGrabbing;
    targets_->FrameEngine = true;
    targets_->Extension = u"mpg"_qs;
    const QString items[] = {u"b140"_qs, u"b150"_qs, u"b160"_qs};
    // Each stored mode must tick exactly one of the three items; the visibility assertion keeps a
    // hidden item from passing just by being unticked.
    for (int mode = 0; mode < 3; ++mode) {
        Ctrl->WriteInteger(u"AudioMode"_qs, mode);
        for (int i = 0; i < 3; ++i) {
            QAction* item = Item(items[i]);
            ASSERT_TRUE(item->isVisible()) << items[i].toStdString();
            EXPECT_EQ(item->isChecked(), i == mode) << "mode " << mode << ", " << items[i].toStdString();
        }
    }
    Ctrl->Menu->Execute(u"2.16"_qs);
    EXPECT_TRUE(Item(u"b160"_qs)->isChecked()) << "the command moves the tick";
    EXPECT_FALSE(Item(u"b140"_qs)->isChecked());
}

// The state changes on the native window in place: a new one would lose the video sink's child.
TEST_F(VideoMenuTest, VideoOnTopToggles) {
    Form4->show();
    // The native handle is kept to show that both toggles change the existing window rather than
    // creating a new one.
    const WId native = Form4->winId();
    Ctrl->Menu->Execute(u"2.17"_qs);
    EXPECT_EQ(Stored("VideoOnTop"), 1);
    EXPECT_TRUE(platform::HasWindowState(Form4->windowHandle(), platform::WindowState::TopMost));
    Ctrl->Menu->Execute(u"2.17"_qs);
    EXPECT_EQ(Stored("VideoOnTop"), 0);
    EXPECT_FALSE(platform::HasWindowState(Form4->windowHandle(), platform::WindowState::TopMost));
    EXPECT_EQ(Form4->winId(), native);
    EXPECT_TRUE(Form4->isVisible());
}

TEST_F(VideoMenuTest, ProportionTakesTheVideosShapeOnlyInTheWindowedModes) {
    Form4->setGeometry(60, 70, 400, 300);
    // Screen mode 2 is a windowed mode, so turning proportion on re-applies the window's own
    // bounds, 60 70 400 300.
    Ctrl->WriteInteger(u"ScreenMode"_qs, 2);
    Ctrl->Menu->Execute(u"2.19"_qs);
    EXPECT_EQ(Stored("VideoProportion"), 1);
    EXPECT_TRUE(Ctrl->Display->VideoProportion);
    EXPECT_EQ(calls_.filter(u"bounds"_qs), QStringList{u"bounds 60 70 400 300"_qs}) << "its own place and size";
    calls_.clear();
    // Turning it off stores 0 and sets no bounds.
    Ctrl->Menu->Execute(u"2.19"_qs);
    EXPECT_EQ(Stored("VideoProportion"), 0);
    EXPECT_FALSE(Ctrl->Display->VideoProportion);
    EXPECT_TRUE(calls_.filter(u"bounds"_qs).isEmpty()) << "turning it off leaves the window";
    // calls_ is not cleared here; it is still empty from the previous check, so any bounds call
    // would come from this full-screen run.
    Ctrl->WriteInteger(u"ScreenMode"_qs, 3);
    Ctrl->Menu->Execute(u"2.19"_qs);
    EXPECT_TRUE(Ctrl->Display->VideoProportion);
    EXPECT_TRUE(calls_.filter(u"bounds"_qs).isEmpty()) << "full screen keeps its size";
}

TEST_F(VideoMenuTest, MinimiseAndRestoreShowTheTaskbarAndGoByVisibility) {
    Form4->show();  // which sizes it in its screen mode
    // Calls and engine messages caused by showing are dropped so only the minimise command's are
    // compared.
    calls_.clear();
    targets_->Also.clear();
    // Minimising a visible video window sends it to the tray and tells the engine the taskbar is
    // not hidden.
    Ctrl->Menu->Execute(u"2.21"_qs);
    EXPECT_EQ(targets_->Also, QStringList{u"taskbar hidden 0"_qs});
    EXPECT_EQ(calls_, QStringList{u"to tray"_qs});
    calls_.clear();
    Form4->hide();
    // Restoring is chosen by visibility: a hidden window is brought back from the tray.
    Ctrl->Menu->Execute(u"2.22"_qs);
    EXPECT_EQ(calls_, QStringList{u"from tray"_qs});
}

TEST_F(VideoMenuTest, ClosingStopsAVideoButNotLyrics) {
    TRun& run = *Ctrl->Run;
    Form4->show();
    run.Position = 1000;
    run.VideoOpen = true;
    targets_->Lyrics = true;
    Ctrl->Menu->Execute(u"2.23"_qs);
    // The window must still exist after the command and be hidden.
    EXPECT_TRUE(Form4 && Form4->isHidden());
    EXPECT_EQ(run.Position, 1000) << "the lyrics go on";
    // Without lyrics the same command stops playback: the position drops to 0 and the video is
    // closed.
    targets_->Lyrics = false;
    Form4->show();
    Ctrl->Menu->Execute(u"2.23"_qs);
    EXPECT_EQ(run.Position, 0) << "stopped";
    EXPECT_FALSE(run.VideoOpen);
}

TEST_F(VideoMenuTest, SettingsPagesOfTheVideoMenuSendAFullScreenMainWindowToTheTray) {
    // Pairs of command number and the settings page it opens.
    const int pages[][2] = {{9, 4}, {18, 6}, {24, 3}, {32, 8}, {33, 9}};
    form_->show();
    for (const auto& [item, page] : pages) {
        calls_.clear();
        // In screen mode 1 only the page opens; in mode 3 the main window also goes to the tray
        // after it.
        Ctrl->WriteInteger(u"ScreenMode"_qs, 1);
        Ctrl->Menu->Execute(u"2."_qs + QString::number(item));
        EXPECT_EQ(calls_, QStringList{u"settings "_qs + QString::number(page)}) << item;
        calls_.clear();
        Ctrl->WriteInteger(u"ScreenMode"_qs, 3);
        Ctrl->Menu->Execute(u"2."_qs + QString::number(item));
        EXPECT_EQ(calls_, QStringList({u"settings "_qs + QString::number(page), u"to tray"_qs})) << item;
    }
}

TEST_F(VideoMenuTest, WordByWordTogglesAndReachesLoadedLyrics) {
    // The first toggle stores 0, and with no lyrics loaded nothing is passed on.
    Ctrl->Menu->Execute(u"2.31"_qs);
    EXPECT_EQ(Stored("LrcUseLiteral"), 0);
    EXPECT_TRUE(targets_->Also.isEmpty()) << "no lyrics loaded";
    targets_->Lyrics = true;
    Ctrl->Menu->Execute(u"2.31"_qs);
    EXPECT_EQ(Stored("LrcUseLiteral"), 1);
    // With lyrics loaded the new value also reaches them, as literal 1.
    EXPECT_EQ(targets_->Also, QStringList{u"literal 1"_qs});
}

TEST_F(VideoMenuTest, ItemsWithoutARowDoNothing) {
    // Each of these numbers must run without any recorded call or message and leave the window
    // shown, even with the frame engine on.
    targets_->FrameEngine = true;
    Form4->show();
    calls_.clear();
    targets_->Also.clear();
    for (const int item : {6, 10, 13, 20, 25, 26, 27, 28, 29, 30, 34})
        Ctrl->Menu->Execute(u"2."_qs + QString::number(item));
    EXPECT_TRUE(calls_.isEmpty()) << calls_.join(u'|').toStdString();
    EXPECT_TRUE(targets_->Also.isEmpty()) << targets_->Also.join(u'|').toStdString();
    EXPECT_TRUE(Form4->isVisible());
}

}  // namespace
