// The screen saver decision, the skin cursor per place, and minimising to and restoring from
// the tray.
#include "platform/tray_icon.h"
#include "platform/window_states.h"
#include "player/actions/placement.h"
#include "player/actions/screen_saver.h"
#include "player/actions/skin_cursor.h"
#include "player/commands/menu.h"
#include "player/skin/skin_regions.h"
#include "player/video/form4.h"
#include "tests/actions_test_support.h"
#include "tests/skin_test_support.h"

namespace {

using namespace skin_test;

// PlayingVideo builds the one state in which KeepScreenAwake returns true: video open and its
// window visible, a position past zero, video flags whose seventh character is 1, and lyrics flags
// whose fifth character is 0. Each case below copies it and changes a field or two.
TScreenState PlayingVideo() {
    TScreenState s;
    s.VideoOpen = true;
    s.VideoWindowVisible = true;
    s.Position = 1200;
    s.VideoControl = "00000011";
    s.LyricsControl = "11000";
    return s;
}

// Lyrics switches which flags count: with it false the seventh video character decides, and with
// it true the fifth lyrics character decides. In the last true case Position is 0 and VideoOpen is
// false while VideoWindowVisible is still true. A default-built state keeps nothing awake.
TEST(ScreenSaver, VideoAndLyricsFlagsDecide) {
    EXPECT_TRUE(KeepScreenAwake(PlayingVideo()));
    TScreenState off = PlayingVideo();
    off.VideoControl = "00000001";
    EXPECT_FALSE(KeepScreenAwake(off)) << "character 7 of the video flags is 0";
    TScreenState start = PlayingVideo();
    start.Position = 0;
    EXPECT_FALSE(KeepScreenAwake(start)) << "nothing shows before the position moves";
    TScreenState hidden = PlayingVideo();
    hidden.VideoWindowVisible = false;
    EXPECT_FALSE(KeepScreenAwake(hidden));
    TScreenState shortFlags = PlayingVideo();
    shortFlags.VideoControl = "000000";
    EXPECT_FALSE(KeepScreenAwake(shortFlags)) << "a missing character counts as 0";

    TScreenState lyrics = PlayingVideo();
    lyrics.Lyrics = true;
    EXPECT_FALSE(KeepScreenAwake(lyrics)) << "with lyrics, character 5 of the lyrics flags decides";
    lyrics.LyricsControl = "11001";
    lyrics.Position = 0;
    lyrics.VideoOpen = false;
    EXPECT_TRUE(KeepScreenAwake(lyrics)) << "lyrics in a visible video window, whatever the position";
    EXPECT_FALSE(KeepScreenAwake(TScreenState{}));
}

TEST(SkinCursorSlots, EachWindowsPlaces) {
    // The lambda fills a 275 by 116 window that is not shaded and has nothing playing, so most
    // cases give only the window number and the point. Its arguments reach CursorSlot as window,
    // x, y, width, height, shaded, playing.
    auto slot = [](int window, int x, int y, int w = 275, int h = 116, bool shaded = false, bool playing = false) {
        return CursorSlot({window, x, y, w, h, shaded, playing});
    };
    EXPECT_EQ(slot(1, 250, 5), 1) << "the title buttons";
    // On the same title row the slot depends on x: 250 gives 1, 100 and 200 give 3, and 270 at y 8
    // gives 6.
    EXPECT_EQ(slot(1, 100, 5), 3);
    EXPECT_EQ(slot(1, 270, 8), 6);
    EXPECT_EQ(slot(1, 200, 5), 3);
    // Shaded to a height of 14, x 200 moves from slot 3 to 1 and x 230 gives 3, so shading changes
    // which x falls on which slot.
    EXPECT_EQ(slot(1, 200, 5, 275, 14, true), 1) << "shaded, the small buttons lie there";
    EXPECT_EQ(slot(1, 230, 5, 275, 14, true), 3);
    EXPECT_EQ(slot(1, 120, 60), 2) << "volume";
    EXPECT_EQ(slot(1, 100, 77), 1) << "seek bar with nothing playing";
    // At the same seek-bar point, only the playing flag moves the slot from 1 to 2.
    EXPECT_EQ(slot(1, 100, 77, 275, 116, false, true), 2);
    // The playlist is 400 by 300 here. At x 390, y 100 gives 5 and y 290, near the bottom, gives
    // 4.
    EXPECT_EQ(slot(2, 390, 100, 400, 300), 5) << "playlist scroll bar";
    EXPECT_EQ(slot(2, 390, 290, 400, 300), 4) << "its grip";
    EXPECT_EQ(slot(3, 84, 60), 5) << "an equaliser band";
    EXPECT_EQ(slot(3, 60, 60), 1);
    // The video window is 360 wide, so x 355 lies 5 pixels inside its right edge.
    EXPECT_EQ(slot(4, 355, 100, 360, 268), 4) << "video right edge";
    EXPECT_EQ(slot(5, 100, 10, 275, 348), 3);
}

class TrayTest : public SkinFixture {};

TEST_F(TrayTest, MinimisingTheMainWindowHidesTheSkinToTheTray) {
    Open();
    form_->showMinimized();
    // Settle lets the minimise reach the form. The form then hides itself and every skin window
    // rather than staying minimised.
    Settle();
    EXPECT_FALSE(form_->isVisible());
    EXPECT_FALSE(PlaylistWindow->isVisible());
    EXPECT_FALSE(EqualizerWindow->isVisible());
    EXPECT_FALSE(Form5->isVisible());
    // EQ_Open is written false before the restore, so the equaliser stays hidden while the
    // playlist, open since Open, returns.
    Ctrl->WriteBool("EQ_Open", false);
    AnimateToTray(false, form_);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_FALSE(form_->isMinimized());
    EXPECT_TRUE(PlaylistWindow->isVisible());
    EXPECT_FALSE(EqualizerWindow->isVisible()) << "only windows that were open come back";
    EXPECT_TRUE(Form5->isVisible()) << "the browser whenever it exists";
}

TEST_F(TrayTest, MinimisingWithAVideoShowingHidesItBesideTheMainWindowWithItsIcon) {
    dir_.write("Plugins/MenuPlus.ini", "");
    Open();
    // The ASSERT on Form4 stops the test before any member of a video window that was not built is
    // used.
    D().BuildVideoWindow(true);
    ASSERT_TRUE(Form4);
    Form4->show();
    // Showing Form4 must add its own tray icon, so the later check that the icon is kept has
    // something to test.
    ASSERT_TRUE(Form4->TrayIcon().IsAdded());
    form_->showMinimized();
    Settle();
    EXPECT_FALSE(form_->isVisible()) << "the main window went to the tray";
    EXPECT_FALSE(form_->isMinimized()) << "the application itself is not minimised";
    EXPECT_FALSE(PlaylistWindow->isVisible());
    EXPECT_FALSE(Form4->isVisible()) << "the video window is hidden beside it";
    EXPECT_TRUE(Form4->TrayIcon().IsAdded()) << "and keeps its tray icon";
    EXPECT_TRUE(Form4->RemoveIconOnHide) << "the next hide removes it again";
}

TEST_F(TrayTest, BringingTheHiddenMainWindowUpBringsItsWindowsBackFromTheTray) {
    // The tray click and a second start without an argument both end here.
    Open();
    // Point (248, 7) on the main window is the minimise region. With a tray, the click hides the
    // main window and the playlist, and ShowSkinWindow then has to undo that.
    actions_test::Click(form_, {248, 7});
    ASSERT_FALSE(PlaylistWindow->isVisible());
    Ctrl->Display->ShowSkinWindow(form_);
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(PlaylistWindow->isVisible()) << "the playlist was open: it comes back with the main window";
    EXPECT_TRUE(EqualizerWindow->isVisible());
}

TEST_F(TrayTest, MinimiseRegionGoesToTheTray) {
    Open();
    actions_test::Click(form_, {248, 7});
    EXPECT_FALSE(form_->isVisible());
    EXPECT_FALSE(PlaylistWindow->isVisible());
}

// A desktop with no notification area: nothing may hide where no icon can bring it back.
class NoTrayTest : public SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        // TearDown sets the tray back to available, so tests after this fixture run with a tray
        // again.
        platform::SetTrayAvailable(false);
    }
    void TearDown() override {
        platform::SetTrayAvailable(true);
        SkinFixture::TearDown();
    }
};

TEST_F(NoTrayTest, MinimiseRegionMinimisesTheMainWindowAndItsWindows) {
    Open();
    // Without a tray, the same click that hides everything in TrayTest minimises in place instead.
    actions_test::Click(form_, {248, 7});
    EXPECT_TRUE(form_->isVisible()) << "no tray icon could bring it back";
    EXPECT_TRUE(form_->isMinimized());
    EXPECT_TRUE(PlaylistWindow->isMinimized());
    EXPECT_TRUE(EqualizerWindow->isMinimized());
    EXPECT_TRUE(Form5->isMinimized());
    // A second start without an argument ends here.
    Ctrl->Display->ShowSkinWindow(form_);
    Settle();
    EXPECT_FALSE(form_->isMinimized());
    EXPECT_FALSE(PlaylistWindow->isMinimized()) << "the glued windows come back with it";
    EXPECT_TRUE(PlaylistWindow->isVisible());
    EXPECT_FALSE(Form5->isMinimized());
}

TEST_F(NoTrayTest, AWindowManagerMinimiseTakesTheVideoWindowAlongAndARestoreBringsAllBack) {
    Open();
    D().BuildVideoWindow(true);
    ASSERT_TRUE(Form4);
    Form4->show();
    // The window manager's minimise is kept, and it spreads to the playlist and the video window.
    // A showNormal after Settle then brings every one of them back.
    form_->showMinimized();
    Settle();
    EXPECT_TRUE(form_->isVisible());
    EXPECT_TRUE(form_->isMinimized()) << "the window manager's minimise stands";
    EXPECT_TRUE(PlaylistWindow->isMinimized());
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_TRUE(Form4->isMinimized());
    form_->showNormal();
    Settle();
    EXPECT_FALSE(PlaylistWindow->isMinimized());
    EXPECT_FALSE(Form4->isMinimized()) << "a restore brings the video window back too";
    EXPECT_TRUE(Form4->isVisible());
}

TEST_F(NoTrayTest, TheVideoWindowsMinimiseCommandMinimisesIt) {
    Open();
    D().BuildVideoWindow(true);
    ASSERT_TRUE(Form4);
    Form4->show();
    // The menu command acts on Form4 alone. It leaves Form4 visible but minimised, and form_ does
    // not change.
    Ctrl->Menu->Execute(QStringLiteral("2.21"));
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_TRUE(Form4->isMinimized());
    EXPECT_FALSE(form_->isMinimized()) << "the main window stays";
}

// One taskbar entry while the main window shows; with it hidden the others get theirs back, so
// none can be minimised out of reach.
TEST_F(TrayTest, OnlyTheMainWindowHasATaskbarEntryWhileItShows) {
    Open();
    // skips reads SkipTaskbar from the native window handle. Settle runs before each check so the
    // states applied to the windows can be read.
    const auto skips = [](QWidget* w) {
        return platform::HasWindowState(w->windowHandle(), platform::WindowState::SkipTaskbar);
    };
    ASSERT_TRUE(PlaylistWindow->isVisible());
    Settle();
    EXPECT_FALSE(skips(form_));
    EXPECT_TRUE(skips(PlaylistWindow));
    EXPECT_TRUE(skips(EqualizerWindow));
    // Run twice, command 1.15 first hides form_ and then shows it again. Between the two runs the
    // playlist loses SkipTaskbar, and after the second run it has it back.
    Ctrl->Menu->Execute(QStringLiteral("1.15"));
    Settle();
    ASSERT_FALSE(form_->isVisible());
    EXPECT_FALSE(skips(PlaylistWindow)) << "the main window is hidden: the playlist needs its own entry";
    Ctrl->Menu->Execute(QStringLiteral("1.15"));
    Settle();
    EXPECT_TRUE(skips(PlaylistWindow));
}

TEST_F(TrayTest, TopMostWindowsStayOnTopAfterDeactivation) {
    Open();
    // AppOnTop is set before the deactivation event, and the handler must keep TopMost on form_
    // and the playlist. After AppOnTop returns to 0, SetWindowsOnTop(false) clears TopMost.
    form_->AppOnTop = 1;
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &deactivate);
    const auto above = [](QWidget* w) {
        return platform::HasWindowState(w->windowHandle(), platform::WindowState::TopMost);
    };
    EXPECT_TRUE(above(form_));
    EXPECT_TRUE(above(PlaylistWindow));
    EXPECT_TRUE(form_->isVisible());
    form_->AppOnTop = 0;
    QCoreApplication::sendEvent(qApp, &deactivate);
    SetWindowsOnTop(false);
    EXPECT_FALSE(above(form_));
}

TEST_F(TrayTest, VideoBoundsFollowTheResizeRules) {
    Open();
    D().BuildVideoWindow(true);
    ASSERT_TRUE(Form4);
    D().VideoProportion = false;
    // With proportion off, a request for 101 by 61 at (40, 30) yields 102 by 62 at the same place,
    // and DragX ends at -1.
    SetVideoBounds(40, 30, 101, 61);
    EXPECT_EQ(Form4->geometry(), QRect(40, 30, 102, 62));
    EXPECT_EQ(Ctrl->DragX, -1);
    // A 50 by 50 request comes out as 76 by 60, larger on both sides. The close region's left edge
    // follows the width: 76 - 11 = 65.
    SetVideoBounds(0, 0, 50, 50);
    EXPECT_EQ(Form4->size(), QSize(76, 60));
    EXPECT_EQ(VideoRegions[0].Left, 76 - 11) << "the close region follows the new width";
}

}  // namespace
