// The video window: its shortcut items, the title-band double click, the right press on the
// renderer's window, the panels kept below it while it fills the screen, and a stop from inside.
#include <gtest/gtest.h>

#include <QtCore/qtestsupport_core.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/text_file.h"
#include "platform/tray_icon.h"
#include "platform/window_states.h"
#include "player/app/form1.h"
#include "player/actions/placement.h"
#include "player/commands/menu.h"
#include <QMenu>
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/lyrics/lrc_ctrl.h"
#include "player/playlist/playlist_box.h"
#include "player/playback/run.h"
#include "player/video/form4.h"
#include "player/video/video_taskbar.h"
#include "tests/test_support.h"

namespace {

class VideoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates the file in the temporary folder first, so that the line write below has a file
        // to fill.
        dir_.write("Plugins/MenuPlus.ini", "");
        // The three lines the expected list keeps are the ones whose flag string after '%' has a 1
        // in its fourth place. The expected item text is each kept key less its last digit, such
        // as "1.124" becoming "1.12".
        ASSERT_TRUE(platform::WriteTextLines(dir_.file("Plugins/MenuPlus.ini"),
                                             {u"1.124=停止#V%11110"_qs, u"0.21=音量增大#↑%10010"_qs,
                                              u"1.161=播放列表#Alt+E%11101"_qs, u"0.131=下翻一页#PageDown%01000"_qs,
                                              u"1.14=总在最前"_qs, u"2.22=全屏#Ctrl+F%00010"_qs}));
        // The player is built on the temporary folder, and the trailing slash makes it the base
        // that plugin files are read from.
        form_ = new TForm1(dir_.path() + "/");
        // Building the video window sets the shared Form4 pointer that every test and helper here
        // goes through, so a failed build must end the test at once.
        Ctrl->Display->BuildVideoWindow(true);
        ASSERT_TRUE(Form4);
    }
    void TearDown() override {
        // QuietClose is set before close() so the close takes its quiet path; deleting the form
        // afterwards ends the player before the next test's SetUp builds a new one.
        form_->QuietClose = true;
        form_->close();
        delete form_;
    }
    static QStringList Items() {
        // Each item's text and its portable shortcut are joined by a space. An empty shortcut
        // leaves a trailing space, as in "0.2 ".
        QStringList items;
        for (const QAction* item : Form4->PopupMenu1->actions())
            items << item->text() + u' ' + item->shortcut().toString(QKeySequence::PortableText);
        return items;
    }
    // Takes a point in screen coordinates. The local position is measured from the frame's
    // top-left: with the window at (100, 100), the global point (150, 105) gives local (50, 5).
    static void DoubleClick(const QPoint& global) {
        QMouseEvent click(QEvent::MouseButtonDblClick, global - Form4->pos(), global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(Form4, &click);
    }

    testing_support::TempFolder dir_;
    TForm1* form_ = nullptr;
};

TEST_F(VideoWindowTest, ShortcutItemsComeFromTheLinesValidInTheVideoWindow) {
    const QStringList expected{u"1.12 V"_qs, u"0.2 "_qs, u"2.2 Ctrl+F"_qs};
    EXPECT_EQ(Items(), expected) << "an arrow has no shortcut and is left to the key handler";
    // Building the menu a second time must give the same three items, not six.
    Form4->BuildPopupMenu();
    EXPECT_EQ(Items(), expected) << "a rebuild replaces the items";
    EXPECT_EQ(Form4->actions().size(), 3) << "the window carries the shortcuts";
    // After close() the menu has no items, so the test checks that emptiness rather than the three
    // items.
    Form4->close();
    EXPECT_TRUE(Form4->PopupMenu1->actions().isEmpty()) << "closing empties the shortcut menu";
}

// The band's edges: strictly right of the left edge, 12 or more pixels from the right edge, and
// in the top 15 rows.
TEST_F(VideoWindowTest, TheTitleBandsEdges) {
    const struct {
        QPoint at;
        bool band;
    } cases[] = {{{100, 105}, false}, {{101, 105}, true}, {{388, 105}, true},
                 {{389, 105}, false}, {{150, 114}, true}, {{150, 115}, false}};
    for (const auto& c : cases) {
        // The geometry is set again on every pass because a case inside the band leaves the window
        // filling the screen. The window spans x 100 to 399 and y 100 to 299.
        Form4->setGeometry(100, 100, 300, 200);
        // Each case starts in screen mode 1, so only a double click inside the band can move it to
        // 3.
        Ctrl->WriteInteger(u"ScreenMode"_qs, 1);
        // With this geometry, x 101 to 388 lies inside the band: 388 is 12 pixels from the right
        // end at 400. Rows 105 to 114 are local rows 5 to 14, and 115 is local row 15, outside the
        // band.
        DoubleClick(c.at);
        EXPECT_EQ(Ctrl->ReadInteger(u"ScreenMode"_qs, 0), c.band ? 3 : 1) << c.at.x() << "," << c.at.y();
        // Command "2.3" returns the window to its normal size, so the next case's mode 1 and
        // geometry are not fought by a full-screen window.
        if (c.band) Ctrl->Menu->Execute(u"2.3"_qs);
    }
}

TEST_F(VideoWindowTest, DoubleClickInTheTitleBandFillsTheScreen) {
    Form4->setGeometry(100, 100, 300, 200);
    Ctrl->WriteInteger(u"ScreenMode"_qs, 1);
    DoubleClick({150, 120});
    EXPECT_EQ(Ctrl->ReadInteger(u"ScreenMode"_qs, 0), 1) << "20 pixels below the top is not the band";
    // This is local x 295 in a 300-pixel-wide window, only 5 pixels from the right edge.
    DoubleClick({395, 105});
    EXPECT_EQ(Ctrl->ReadInteger(u"ScreenMode"_qs, 0), 1) << "the rightmost 11 pixels are not the band";
    DoubleClick({150, 105});
    EXPECT_EQ(Ctrl->ReadInteger(u"ScreenMode"_qs, 0), 3);
    // Holder() names the window that currently keeps the panels below it; filling the screen makes
    // that Form4 itself.
    EXPECT_EQ(video_taskbar::Holder(), Form4.data()) << "full screen keeps the panels below the window";
    Ctrl->Menu->Execute(u"2.3"_qs);
    EXPECT_EQ(video_taskbar::Holder(), nullptr);
    EXPECT_FALSE(Form4->windowState() & Qt::WindowFullScreen);
}

TEST_F(VideoWindowTest, ARightPressOnTheRendererWindowStartsTheMenuDelay) {
    // A native child stands in for the window a video engine would render into.
    auto* renderer = new QWidget(Form4);
    renderer->setAttribute(Qt::WA_NativeWindow);
    Form4->show();
    renderer->show();
    // The name shows that Form4 has taken the native child as its renderer window once it was
    // shown.
    EXPECT_EQ(renderer->objectName(), u"VideoRenderer"_qs);
    const auto press = [renderer](Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), renderer->mapToGlobal(QPointF(5, 5)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(renderer, &event);
    };
    // A left press must leave Timer1 idle; only the right button starts the menu delay.
    press(Qt::LeftButton);
    EXPECT_FALSE(Form4->Timer1->isActive());
    press(Qt::RightButton);
    EXPECT_TRUE(Form4->Timer1->isActive());
    // The timer is stopped here so that it cannot open the menu later in TearDown.
    Form4->Timer1->stop();
}

TEST_F(VideoWindowTest, ARightPressOpensMenuTwoOnlyInsideTheFrame) {
    // Showing first lets the screen mode size the window; setGeometry then fixes the numbers that
    // the cases below are measured against.
    Form4->show();  // which sizes it in its screen mode
    Form4->setGeometry(100, 80, 300, 200);
    const int w = Form4->width(), h = Form4->height();
    QMenu* menu = Ctrl->Menu->PopupMenu(2);
    ASSERT_TRUE(menu);
    // The picture lies strictly inside 6 pixels left and right, 14 at the top, 4 at the bottom.
    struct Case {
        QPoint at;  // in the window
        bool menu;
    };
    const Case cases[] = {{{7, 100}, true},      {{6, 100}, false},      {{w - 7, 100}, true}, {{w - 6, 100}, false},
                          {{150, 15}, true},     {{150, 14}, false},     {{150, h - 5}, true}, {{150, h - 4}, false}};
    for (const Case& c : cases) {
        // The menu is hidden before each case, so isVisible reflects only this case's press.
        menu->hide();
        const QPoint global = Form4->mapToGlobal(c.at);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at), QPointF(c.at), QPointF(global), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        // The events go to the QWindow rather than the widget, so Qt's own delivery to the widget
        // under the point decides the outcome.
        QApplication::sendEvent(Form4->windowHandle(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(c.at), QPointF(c.at), QPointF(global),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Form4->windowHandle(), &release);
        EXPECT_EQ(menu->isVisible(), c.menu) << c.at.x() << "," << c.at.y();
    }
    menu->hide();
}

TEST_F(VideoWindowTest, TrayClicksBringTheWindowBackOrOpenTheMenuAfterTheDelay) {
    // A player whose first play is a video: no play state has changed before the window shows.
    TearDown();
    // With no application icon, any picture the tray icon has can only come from the window's
    // first show.
    QApplication::setWindowIcon(QIcon());
    form_ = new TForm1(dir_.path() + "/");
    // The fixture's player is rebuilt here because TearDown has already freed the one SetUp made.
    Ctrl->Display->BuildVideoWindow(true);
    ASSERT_TRUE(Form4);
    Form4->show();
    EXPECT_FALSE(Form4->TrayIcon().Icon().isNull()) << "the icon has its picture from the first show";
    // Sent to the tray: the window hides and keeps its icon.
    AnimateToTray(true, Form4);
    ASSERT_FALSE(Form4->isVisible());
    ASSERT_TRUE(Form4->TrayIcon().IsAdded());
    Form4->TrayIcon().Press(512);
    EXPECT_FALSE(Form4->isVisible()) << "a move over the icon does nothing";
    EXPECT_FALSE(Form4->Timer1->isActive());
    QMenu* menu = Ctrl->Menu->PopupMenu(2);
    ASSERT_TRUE(menu);
    Form4->TrayIcon().Press(platform::kTrayRightButtonDown);
    EXPECT_TRUE(Form4->Timer1->isActive()) << "the right button starts the delay";
    EXPECT_FALSE(menu->isVisible()) << "not at once";
    // The wait allows up to 2000 ms for Timer1 to fire and open menu 2, while the window stays
    // hidden in the tray.
    EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 2000)) << "menu 2 after the delay";
    EXPECT_FALSE(Form4->Timer1->isActive());
    EXPECT_FALSE(Form4->isVisible());
    menu->hide();
    Form4->TrayIcon().Press(platform::kTrayLeftButtonDown);
    EXPECT_TRUE(Form4->isVisible()) << "the left button brings it back";
}

TEST_F(VideoWindowTest, ShowingAfterFullScreenComesBackInNormalSize) {
    Ctrl->Run->VideoWidth = 200;
    Ctrl->Run->VideoHeight = 100;
    Ctrl->WriteInteger(u"ScreenMode"_qs, 3);
    Form4->show();
    EXPECT_EQ(Ctrl->ReadInteger(u"ScreenMode"_qs, 0), 1);
    // The stored mode 3 is reset to 1 on show, and the size is the 200 x 100 video plus 14 pixels
    // across and 20 down for the frame.
    EXPECT_EQ(Form4->size(), QSize(214, 120));
}

TEST_F(VideoWindowTest, TheWindowLeavesTheTaskbarOnlyWhereATrayCanBringItBack) {
    platform::SetTrayAvailable(false);
    {
        TForm4 window;
        EXPECT_NE(window.windowType(), Qt::Tool) << "with no tray the window keeps its taskbar entry";
    }
    platform::SetTrayAvailable(true);
    TForm4 window;
    EXPECT_EQ(window.windowType(), Qt::Tool);
}

TEST_F(VideoWindowTest, ActivationAtScreenSizeKeepsThePanelsBelowUntilDeactivated) {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    Form4->show();
    // A geometry equal to the primary screen's size is what makes the activation below count as
    // filling the screen.
    Form4->setGeometry(QRect(QPoint(0, 0), screen));
    QApplication::setActiveWindow(Form4);
    EXPECT_EQ(video_taskbar::Holder(), Form4.data());
    EXPECT_EQ(Form4->geometry(), QRect(QPoint(0, 0), screen)) << "the place stays as the screen mode set it";
    // Activating the main window deactivates Form4, which gives the panels back.
    QApplication::setActiveWindow(form_);
    EXPECT_EQ(video_taskbar::Holder(), nullptr);
    Form4->setGeometry(10, 10, 300, 200);
    QApplication::setActiveWindow(Form4);
    EXPECT_EQ(video_taskbar::Holder(), nullptr) << "a window that does not fill the screen leaves the panels";
}

// Window managers give a window in the full-screen state the monitor's rectangle: full screen
// keeps its own place, the frame off the screen, and stays above the panels another way.
TEST_F(VideoWindowTest, FullScreenTakesItsOwnPlaceAboveThePanelsAndNormalSizeGoesBack) {
    Ctrl->Run->VideoWidth = 200;
    Ctrl->Run->VideoHeight = 100;
    Form4->show();
    // Command "2.3" puts the window in normal size first, so the move below sets the place that
    // full screen must later return to.
    Ctrl->Menu->Execute(u"2.3"_qs);
    Form4->move(120, 80);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    Ctrl->Menu->Execute(u"2.2"_qs);
    // Full screen grows the frame past the desktop by 7 pixels left and right, 15 at the top and 5
    // at the bottom. On a 1920 x 1080 desktop at (0, 0) this gives (-7, -15, 1934, 1100).
    EXPECT_EQ(Form4->geometry(), QRect(desktop.left() - 7, desktop.top() - 15, desktop.width() + 14, desktop.height() + 20));
    EXPECT_FALSE(Form4->windowState() & Qt::WindowFullScreen) << "the full-screen state would move the frame on";
    ASSERT_TRUE(Form4->windowHandle());
    EXPECT_TRUE(platform::HasWindowState(Form4->windowHandle(), platform::WindowState::TopMost)) << "above the panels";
    EXPECT_TRUE(Form4->isVisible());
    Ctrl->Menu->Execute(u"2.3"_qs);
    // Leaving full screen restores both the moved place and the 214 x 120 size (the 200 x 100
    // video plus the frame).
    EXPECT_EQ(Form4->geometry(), QRect(120, 80, 214, 120));
    EXPECT_FALSE(platform::HasWindowState(Form4->windowHandle(), platform::WindowState::TopMost));
}

// A stop hotkey inside the video window frees the window whose key handler is running.
TEST_F(VideoWindowTest, AStopFromItsOwnKeyHidesAtOnceAndFreesAfterTheHandler) {
    Form4->show();
    ASSERT_TRUE(Form4->TrayIcon().IsAdded()) << "shown, it holds a tray icon";
    // The panels are put below the window, so the test can check that hiding gives them back.
    Form4->HideTaskbar(true);
    QPointer<TForm4> window = Form4.data();
    // With a video marked open, the stop that the key triggers has something to stop.
    Ctrl->Run->VideoOpen = true;
    // V is the shortcut of the "1.12" item that SetUp's first menu line gives.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_V, Qt::NoModifier, u"v"_qs);
    Form4->Edit1->setFocus();
    QApplication::sendEvent(window->Edit1, &key);
    EXPECT_FALSE(Form4) << "the references are cleared by the stop";
    ASSERT_TRUE(window) << "the window outlives the handler that freed it";
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->TrayIcon().IsAdded()) << "the hide removed its tray icon";
    EXPECT_EQ(video_taskbar::Holder(), nullptr) << "the panels come back when the window hides";
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
    // Only after the posted deferred deletes run is the window destroyed, which shows the stop
    // freed it with a deferred delete rather than inside its own key handler.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

TEST_F(VideoWindowTest, LyricsSizeTheWindowInTheStoredScreenMode) {
    dir_.write("song.lrc", "[00:01]first line\r\n[00:03]second line\r\n");
    // The .lrc file shares the song's base name, so loading lyrics for item 0 finds it.
    ListBox1->SetItems({"<?" + dir_.file("song.mp3") + "?>"});
    Ctrl->Run->Index = 0;
    Ctrl->Run->Length = 10000;
    Ctrl->Run->LrcFileControl = u"11000"_qs;
    // Screen mode 2 is the stored mode the lyrics size the window in. The expected height below is
    // twice the lyrics' height plus the frame's 20, and the width adds the frame's 14.
    Ctrl->WriteInteger(u"ScreenMode"_qs, 2);
    Ctrl->Run->LoadLyrics();
    ASSERT_TRUE(Ctrl->Run->LrcCtrl && Form4);
    const QSize lyrics = Ctrl->Run->LrcCtrl->VideoSize();
    EXPECT_EQ(Form4->size(), QSize(lyrics.width() + 14, 2 * lyrics.height() + 20)) << "double size doubles the height";
}

}  // namespace

// Ending the program while the panels are kept below a window gives them back.
TEST(VideoTaskbar, QuitGivesThePanelsBack) {
    QWidget window;
    window.show();
    video_taskbar::HideTaskbar(&window, true);
    ASSERT_EQ(video_taskbar::Holder(), &window);
    // Kept above the panels, the window stays where the screen mode put it.
    EXPECT_TRUE(platform::HasWindowState(window.windowHandle(), platform::WindowState::TopMost));
    // The queued quit runs inside exec(), so the program's quitting path runs with this window
    // still holding the panels.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QApplication::exec();
    EXPECT_EQ(video_taskbar::Holder(), nullptr);
    // The top-most state is also cleared, not only the Holder record.
    EXPECT_FALSE(platform::HasWindowState(window.windowHandle(), platform::WindowState::TopMost));
}
