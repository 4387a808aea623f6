// The real player on a real X server, driven by synthetic input: minimising with and without a
// notification area and with and without a window manager, the video window's screen modes
// under openbox, and a drag of the main window with its glued windows.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSet>

#include "tests/desktop/desktop_support.h"
#include "tests/gst_encode.h"
#include "tests/media_fixtures.h"

namespace {

using desktop::Desktop;
using desktop::Options;
using desktop::Window;
using desktop::Text;

constexpr QPoint kMinimise{248, 7};

bool Iconic(const Desktop& d, unsigned long id) {
    const std::optional<Window> w = d.Describe(id);
    return w && w->iconic && !w->viewable;
}

bool Shown(const Desktop& d, unsigned long id) {
    const std::optional<Window> w = d.Describe(id);
    return w && w->viewable && !w->iconic;
}

bool Managed(const Desktop& d, unsigned long id) {
    const std::vector<unsigned long> list = d.ManagedStacking();
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The windows that touch `main` edge to edge, directly or through one another.
std::vector<Window> GluedTo(const Window& main, const std::vector<Window>& others) {
    const auto touch = [](const QRect& a, const QRect& b) {
        const QRect c(a.left(), a.top(), a.width(), a.height());
        const bool stacked = (c.top() == b.bottom() + 1 || b.top() == c.bottom() + 1) && c.left() <= b.right() &&
                             b.left() <= c.right();
        const bool side = (c.left() == b.right() + 1 || b.left() == c.right() + 1) && c.top() <= b.bottom() &&
                          b.top() <= c.bottom();
        return stacked || side;
    };
    std::vector<Window> glued;
    std::vector<QRect> reached{main.place};
    for (bool grew = true; grew;) {
        grew = false;
        for (const Window& w : others) {
            if (!w.viewable || std::any_of(glued.begin(), glued.end(), [&](const Window& g) { return g.id == w.id; }))
                continue;
            if (std::any_of(reached.begin(), reached.end(), [&](const QRect& r) { return touch(r, w.place); })) {
                glued.push_back(w);
                reached.push_back(w.place);
                grew = true;
            }
        }
    }
    return glued;
}

class DesktopMinimise : public desktop::DesktopTest {};

TEST_F(DesktopMinimise, WithoutATrayOpenboxMinimisesTheWindowsAndBringsThemBack) {
    Up({.windowManager = true, .tray = false});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const Window main = *desk->MainWindow();
    const std::vector<Window> glued = desk->GluedWindows();
    ASSERT_FALSE(glued.empty());
    ASSERT_TRUE(desk->Click(main.place.topLeft() + kMinimise));
    ASSERT_TRUE(Desktop::WaitFor([&] { return Iconic(*desk, main.id); }))
        << "the main window is minimised, not hidden where nothing brings it back";
    EXPECT_TRUE(Managed(*desk, main.id)) << "the window manager still lists it";
    EXPECT_FALSE(desk->HasSkipTaskbar(main.id)) << "a taskbar offers it";
    for (const Window& w : glued)
        EXPECT_TRUE(Desktop::WaitFor([&] { return !desk->Describe(w.id)->viewable; })) << "the glued windows go with it";
    // Openbox's window list (a middle click on the desktop) offers it back.
    desk->Click({600, 400}, 2);
    Shot("main-minimised-no-tray-openbox-window-list");
    desk->Key("Escape");

    ASSERT_TRUE(desk->Xdotool({"windowactivate", QString::number(main.id)}));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Shown(*desk, main.id); }));
    for (const Window& w : glued) EXPECT_TRUE(Desktop::WaitFor([&] { return Shown(*desk, w.id); }));
}

TEST_F(DesktopMinimise, WithoutATrayOrAWindowManagerTheWindowsStayOnTheScreen) {
    Up({});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const Window main = *desk->MainWindow();
    ASSERT_TRUE(desk->Click(main.place.topLeft() + kMinimise));
    // Nothing on this desktop can minimise a window; hidden, it would be lost.
    EXPECT_FALSE(Desktop::WaitFor([&] { return !desk->Describe(main.id)->viewable; }, 1500));
    for (const Window& w : desk->GluedWindows()) EXPECT_TRUE(w.viewable);
}

// A tray host holds the tray but never takes the icon in: hidden "to the tray", the windows
// could not come back.
TEST_F(DesktopMinimise, ATrayThatNeverTakesTheIconInLetsOpenboxMinimiseTheWindows) {
    Up({.windowManager = true});
    ASSERT_TRUE(desk->AddTrayThatDocksNothing()) << desk->Error().toStdString();
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const Window main = *desk->MainWindow();
    const std::vector<Window> glued = desk->GluedWindows();
    ASSERT_FALSE(glued.empty());
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->DockRequested(); })) << "the player has added its icon";
    ASSERT_TRUE(desk->Click(main.place.topLeft() + kMinimise));
    ASSERT_TRUE(Desktop::WaitFor([&] { return Iconic(*desk, main.id); })) << "minimised, not hidden to no tray";
    EXPECT_TRUE(Managed(*desk, main.id)) << "the window manager still lists it";
    EXPECT_FALSE(desk->HasSkipTaskbar(main.id)) << "a taskbar offers it";
    for (const Window& w : glued) EXPECT_TRUE(Desktop::WaitFor([&] { return Iconic(*desk, w.id); }));
}

class DesktopTray : public desktop::DesktopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopTray, MinimiseHidesToTheTrayAndTheIconBringsTheWindowsBack) {
    Up({.windowManager = GetParam(), .tray = true});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const Window main = *desk->MainWindow();
    const std::vector<Window> glued = desk->GluedWindows();
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->TrayIconOfPlayer() != 0; })) << "the icon sits in the tray";
    ASSERT_TRUE(desk->Click(main.place.topLeft() + kMinimise));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !desk->Describe(main.id)->viewable; }));
    EXPECT_FALSE(desk->Describe(main.id)->iconic) << "hidden to the tray, not minimised";
    for (const Window& w : glued) EXPECT_TRUE(Desktop::WaitFor([&] { return !desk->Describe(w.id)->viewable; }));

    const std::optional<Window> icon = desk->Describe(desk->TrayIconOfPlayer());
    ASSERT_TRUE(icon);
    ASSERT_TRUE(desk->Click(icon->place.center()));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Shown(*desk, main.id); })) << "the tray icon brings it back";
    for (const Window& w : glued) EXPECT_TRUE(Desktop::WaitFor([&] { return Shown(*desk, w.id); }));
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DesktopTray, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

class DesktopVideo : public desktop::DesktopTest {
protected:
    // Plays a test video; the video window shows in normal size.
    Window PlayVideo() {
        const QString clip = MakeMedia(desk->Folder(), "clip", MediaKind::Mp4Video, 30.0);
        EXPECT_FALSE(clip.isEmpty());
        // The window opens at its kept place, where normal size brings it back.
        EXPECT_TRUE(desk->StartPlayer({clip}, "AV_L=200\r\nAV_T=150\r\n")) << desk->Error().toStdString();
        std::optional<Window> video;
        EXPECT_TRUE(Desktop::WaitFor([&] {
            video = desk->VideoWindow();
            return video && video->viewable && video->place.size() == QSize(320 + 14, 240 + 20);
        }, 20000)) << Text(video ? video->place : QRect());
        return video.value_or(Window{});
    }

    bool Above(unsigned long window, unsigned long other) const {
        const std::vector<unsigned long> list = desk->ManagedStacking();
        const auto a = std::find(list.begin(), list.end(), window), b = std::find(list.begin(), list.end(), other);
        return a != list.end() && b != list.end() && a > b;
    }
};

TEST_F(DesktopVideo, FullScreenAndDesktopSizeUnderOpenboxTakeTheirPlacesAndComeBack) {
    Up({.windowManager = true, .tray = true});
    const Window video = PlayVideo();
    ASSERT_NE(video.id, 0u);
    const QRect before = video.place;
    ASSERT_EQ(before.topLeft(), QPoint(200, 150));
    const QSize screen = desk->ScreenSize();
    const unsigned long panel = desk->TrayWindow();

    // A double click on the title strip: the frame goes off the screen, the picture fills it. A
    // loaded machine may map the window before the player reads its clicks: clicked again until
    // the window answers (full screen again on a full-screen window changes nothing).
    const QRect full(-7, -15, screen.width() + 14, screen.height() + 20);
    EXPECT_TRUE(Desktop::WaitFor([&] {
        if (Place(video.id) == full) return true;
        desk->DoubleClick(before.topLeft() + QPoint(40, 6));
        return Desktop::WaitFor([&] { return Place(video.id) == full; }, 3000);
    }, 20000)) << Text(Place(video.id));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Above(video.id, panel); })) << "the panel does not cover it";
    Shot("video-full-screen-openbox");

    // Normal size (Escape in the video window, once the window manager made it the active one)
    // returns to the place it had.
    const auto escape = [&] {
        return desk->Xdotool({"windowactivate", "--sync", QString::number(video.id)}) && desk->Key("Escape");
    };
    ASSERT_TRUE(escape());
    EXPECT_TRUE(Desktop::WaitFor([&] { return Place(video.id) == before; })) << Text(Place(video.id));

    // Desktop size through menu 2 (a right click on the picture): the fifth item, its row 101
    // pixels below the menu's top. Clicked: keys typed before the menu took the keyboard would
    // reach the video window, where Return is full screen.
    ASSERT_TRUE(desk->Click(before.center(), 3));
    std::optional<Window> menu;
    ASSERT_TRUE(Desktop::WaitFor([&] { return (menu = desk->PopupWindow()).has_value(); })) << "menu 2 opens";
    ASSERT_TRUE(desk->Click(menu->place.topLeft() + QPoint(60, 101)));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Place(video.id) == QRect(QPoint(0, 0), screen); })) << Text(Place(video.id));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Above(video.id, panel); }));
    ASSERT_TRUE(escape());
    EXPECT_TRUE(Desktop::WaitFor([&] { return Place(video.id) == before; })) << Text(Place(video.id));
}

class DesktopDrag : public desktop::DesktopTest {};

TEST_F(DesktopDrag, TheMainWindowTakesItsGluedWindowsAlongUnderOpenbox) {
    Up({.windowManager = true});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const Window main = *desk->MainWindow();
    const std::vector<Window> glued = GluedTo(main, desk->GluedWindows());
    ASSERT_FALSE(glued.empty());
    const QPoint by(150, 90);
    ASSERT_TRUE(desk->Drag(main.place.topLeft() + QPoint(100, 7), main.place.topLeft() + QPoint(100, 7) + by));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Place(main.id) == main.place.translated(by); })) << Text(Place(main.id));
    for (const Window& w : glued)
        EXPECT_TRUE(Desktop::WaitFor([&] { return Place(w.id) == w.place.translated(by); }))
            << Text(w.place) << " became " << Text(Place(w.id));
}

// The picture on a server without XVideo (Xvfb): a red clip through the frame-grabbing engine
// (MPEG-1) and through GStreamer's own (AVI), kept on top by its setting and by menu 2, then at
// double size and full screen. The red must reach the corners of the picture's rectangle.
class DesktopPicture : public desktop::DesktopTest, public ::testing::WithParamInterface<bool> {
protected:
    // Menu 2's items by their rows' middles below the menu's top edge: "双倍尺寸", and "视频总在最前"
    // below the frame engine's own items, which the other engines' menu leaves out.
    static constexpr int kDoubleSizeRow = 78;
    int OnTopRow() const { return FrameEngine() ? 231 : 122; }

    bool FrameEngine() const { return GetParam(); }

    QString RedClip() {
        // 40 s, longer than the case: the end of the track would free the window.
        const QString clip = desk->Folder() + (FrameEngine() ? "/red.mpg" : "/red.avi");
        const QString encoding = FrameEngine() ? "mpeg2enc format=0 ! mpegpsmux name=m ! filesink location=" + clip +
                                                     " audiotestsrc num-buffers=1750 ! audioconvert ! avenc_mp2 ! m."
                                               : "jpegenc ! avimux ! filesink location=" + clip;
        const QSize size = VideoSize();
        if (!EncodeWith(QString("videotestsrc pattern=red num-buffers=1000 ! video/x-raw,width=%1,height=%2,framerate=25/1 ! ")
                            .arg(size.width()).arg(size.height()) + encoding))
            return {};
        return clip;
    }
    QSize VideoSize() const { return FrameEngine() ? QSize(176, 144) : QSize(320, 240); }

    static bool IsRed(QRgb c) { return qRed(c) > 170 && qGreen(c) < 90 && qBlue(c) < 90; }

    // The clip's red near the four corners and in the middle of the picture's rectangle: the
    // video's shape fitted into the window's area inside its frame, centred.
    bool PictureFills(const QRect& window) const {
        const QRect area = window.adjusted(7, 15, -7, -5);
        const QSize size = VideoSize().scaled(area.size(), Qt::KeepAspectRatio);
        const QRect picture(area.topLeft() + QPoint((area.width() - size.width()) / 2, (area.height() - size.height()) / 2),
                            size);
        const QImage screen = desk->Grab();
        const QRect in = picture.adjusted(4, 4, -4, -4).intersected(screen.rect());
        for (const QPoint p : {in.topLeft(), in.topRight(), in.bottomLeft(), in.bottomRight(), in.center()})
            if (!IsRed(screen.pixel(p))) return false;
        return true;
    }

    // Menu 2 at the picture's middle, then a click on the item at `row`. A click, not keys: keys
    // typed before the menu has taken the keyboard would reach the video window.
    void VideoMenu(const Window& video, int row) {
        ASSERT_TRUE(desk->Click(Place(video.id).center(), 3));
        std::optional<Window> menu;
        ASSERT_TRUE(Desktop::WaitFor([&] { return (menu = desk->PopupWindow()).has_value(); })) << "menu 2 opens";
        ASSERT_TRUE(desk->Click(menu->place.topLeft() + QPoint(60, row)));
        ASSERT_TRUE(Desktop::WaitFor([&] { return !desk->PopupWindow(); }));
    }

    std::optional<Window> Video(QSize size) const {
        std::optional<Window> video;
        Desktop::WaitFor([&] {
            video = desk->VideoWindow();
            return video && video->viewable && video->place.size() == size;
        }, 20000);
        return video && video->viewable && video->place.size() == size ? video : std::nullopt;
    }
};

TEST_P(DesktopPicture, KeptOnTopAndScaledTheClipFillsItsPicture) {
    if (FrameEngine() && !HaveElements({"mpeg2enc", "mpegpsmux", "avenc_mp2"})) GTEST_SKIP() << "no MPEG-1 encoder here";
    Up({.windowManager = true});
    const QString clip = RedClip();
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_TRUE(desk->StartPlayer({clip}, "AV_L=300\r\nAV_T=460\r\nVideoOnTop=1\r\n")) << desk->Error().toStdString();
    const QString engine = FrameEngine() ? "mpeg1" : "avi";

    // On top from the start: the state on the window the sink draws into, the picture in it.
    const std::optional<Window> video = Video(VideoSize() + QSize(14, 20));
    ASSERT_TRUE(video) << Text(desk->VideoWindow().value_or(Window{}).place);
    EXPECT_TRUE(Desktop::WaitFor([&] { return desk->HasState(video->id, "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(Desktop::WaitFor([&] { return PictureFills(video->place); })) << "the picture shows";
    Shot(engine + "-video-on-top");

    // Menu 2's "视频总在最前" off and on again: the same window, the picture still in it.
    for (const bool above : {false, true}) {
        VideoMenu(*video, OnTopRow());
        EXPECT_TRUE(Desktop::WaitFor([&] { return desk->HasState(video->id, "_NET_WM_STATE_ABOVE") == above; })) << above;
        EXPECT_EQ(desk->VideoWindow().value_or(Window{}).id, video->id) << "the native window stays";
        EXPECT_TRUE(Desktop::WaitFor([&] { return PictureFills(Place(video->id)); })) << "the picture stays, above: " << above;
    }

    // Double size ("双倍尺寸"), then full screen (a double click on the title strip).
    VideoMenu(*video, kDoubleSizeRow);
    const QSize twice = VideoSize() * 2 + QSize(14, 20);
    EXPECT_TRUE(Desktop::WaitFor([&] { return Place(video->id).size() == twice; })) << Text(Place(video->id));
    EXPECT_TRUE(Desktop::WaitFor([&] { return PictureFills(Place(video->id)); })) << "scaled to double size";
    Shot(engine + "-double-size");
    ASSERT_TRUE(desk->DoubleClick(Place(video->id).topLeft() + QPoint(40, 6)));
    const QSize screen = desk->ScreenSize();
    const QRect full(-7, -15, screen.width() + 14, screen.height() + 20);
    EXPECT_TRUE(Desktop::WaitFor([&] { return Place(video->id) == full; })) << Text(Place(video->id));
    EXPECT_TRUE(Desktop::WaitFor([&] { return PictureFills(full); })) << "scaled to the screen";
    Shot(engine + "-full-screen");
}

INSTANTIATE_TEST_SUITE_P(Engine, DesktopPicture, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FrameGrabbing" : "GStreamer"; });

// One taskbar entry, the tray, and the stacking changed on the windows in place.
class DesktopEntries : public DesktopVideo, public ::testing::WithParamInterface<bool> {};

TEST_P(DesktopEntries, OnlyTheMainWindowIsOnTheTaskbarAndOnTopKeepsEveryWindow) {
    const bool openbox = GetParam();
    Up({.windowManager = openbox, .tray = true});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const Window main = *desk->MainWindow();
    const std::vector<Window> glued = desk->GluedWindows();
    ASSERT_FALSE(glued.empty());
    const auto oneEntry = [&] {
        return !desk->HasSkipTaskbar(main.id) &&
               std::all_of(glued.begin(), glued.end(), [&](const Window& w) { return desk->HasSkipTaskbar(w.id); });
    };
    EXPECT_TRUE(Desktop::WaitFor(oneEntry)) << "the playlist, equaliser and browser stay off the taskbar";
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->TrayIconOfPlayer() != 0; }));
    ASSERT_TRUE(desk->Click(main.place.topLeft() + kMinimise));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !desk->Describe(main.id)->viewable; }));
    // A window manager may drop the states of a window it no longer holds (openbox does, now and
    // then): they are dropped here, so the windows must come back with theirs written anew.
    for (const Window& w : glued) desk->DropStates(w.id);
    ASSERT_TRUE(desk->Click(desk->Describe(desk->TrayIconOfPlayer())->place.center()));
    ASSERT_TRUE(Desktop::WaitFor([&] { return Shown(*desk, main.id); }));
    EXPECT_TRUE(Desktop::WaitFor(oneEntry)) << "and stay off it when they come back from the tray";
    if (!openbox) return;

    // "Always on top" (Ctrl+T in the main window) changes the windows themselves: the same
    // windows stay on the screen, above the others.
    ASSERT_TRUE(desk->Click(main.place.topLeft() + QPoint(100, 7)));
    ASSERT_TRUE(desk->Key("ctrl+t"));
    const auto above = [&](bool on) {
        if (!Shown(*desk, main.id) || desk->HasState(main.id, "_NET_WM_STATE_ABOVE") != on) return false;
        return std::all_of(glued.begin(), glued.end(), [&](const Window& w) {
            return Shown(*desk, w.id) && desk->HasState(w.id, "_NET_WM_STATE_ABOVE") == on;
        });
    };
    EXPECT_TRUE(Desktop::WaitFor([&] { return above(true); })) << "on top, and no window made anew";
    // Nor when they come back from the tray, having lost the state while hidden.
    ASSERT_TRUE(desk->Click(main.place.topLeft() + kMinimise));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !desk->Describe(main.id)->viewable; }));
    desk->DropStates(main.id);
    for (const Window& w : glued) desk->DropStates(w.id);
    ASSERT_TRUE(desk->Click(desk->Describe(desk->TrayIconOfPlayer())->place.center()));
    EXPECT_TRUE(Desktop::WaitFor([&] { return above(true); })) << "the same windows come back on top";
    ASSERT_TRUE(desk->Click(main.place.topLeft() + QPoint(100, 7)));
    ASSERT_TRUE(desk->Key("ctrl+t"));
    EXPECT_TRUE(Desktop::WaitFor([&] { return above(false); }));
}

INSTANTIATE_TEST_SUITE_P(WindowManager, DesktopEntries, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Openbox" : "NoWindowManager"; });

TEST_F(DesktopEntries, ATrayStartedAfterThePlayerGetsItsIconAndTakesTheWindows) {
    Up({.windowManager = true});
    ASSERT_TRUE(desk->StartPlayer({})) << desk->Error().toStdString();
    const Window main = *desk->MainWindow();
    ASSERT_TRUE(desk->AddTray()) << desk->Error().toStdString();
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->TrayIconOfPlayer() != 0; })) << "the new tray holds the icon";
    ASSERT_TRUE(desk->Click(main.place.topLeft() + kMinimise));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !desk->Describe(main.id)->viewable; }));
    EXPECT_FALSE(desk->Describe(main.id)->iconic) << "hidden to the tray, not minimised";
    ASSERT_TRUE(desk->Click(desk->Describe(desk->TrayIconOfPlayer())->place.center()));
    EXPECT_TRUE(Desktop::WaitFor([&] { return Shown(*desk, main.id); })) << "its icon brings it back";
}

TEST_F(DesktopEntries, MinimisedWithTheVideoShowingTheVideoWindowComesBackAsAToolWindowAbove) {
    Up({.windowManager = true, .tray = true});
    const Window video = PlayVideo();
    ASSERT_NE(video.id, 0u);
    const Window main = *desk->MainWindow();
    EXPECT_TRUE(Desktop::WaitFor([&] { return desk->HasSkipTaskbar(video.id); })) << "off the taskbar";
    EXPECT_FALSE(desk->HasState(video.id, "_NET_WM_STATE_ABOVE"));
    ASSERT_TRUE(Desktop::WaitFor([&] { return desk->TrayIconsOfPlayer().size() == 2; })) << "main and video icons";
    // A video played first: both icons show the player's picture, not an empty slot.
    for (unsigned long icon : desk->TrayIconsOfPlayer()) {
        EXPECT_TRUE(Desktop::WaitFor([&] {
            const QImage shown = desk->Grab().copy(desk->Describe(icon).value_or(Window{}).place);
            QSet<QRgb> colours;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, y) & 0xFFFFFF);
            return colours.size() > 2;
        })) << "tray icon " << icon << " shows a picture";
    }
    EXPECT_FALSE(desk->PlayerOutput().contains("No Icon set")) << desk->PlayerOutput().toStdString();
    // Full screen and back first: keeping the panels below changes the stacking too.
    ASSERT_TRUE(desk->DoubleClick(video.place.topLeft() + QPoint(40, 6)));
    ASSERT_TRUE(Desktop::WaitFor([&] { return Place(video.id).topLeft() == QPoint(-7, -15); }));
    ASSERT_TRUE(desk->Key("Escape"));
    ASSERT_TRUE(Desktop::WaitFor([&] { return Place(video.id) == video.place; }));
    // The window manager's minimise: the main window goes to the tray, the video window hides.
    ASSERT_TRUE(desk->Xdotool({"windowminimize", QString::number(main.id)}));
    ASSERT_TRUE(Desktop::WaitFor([&] { return !desk->Describe(main.id)->viewable && !desk->Describe(video.id)->viewable; }));
    for (unsigned long icon : desk->TrayIconsOfPlayer()) ASSERT_TRUE(desk->Click(desk->Describe(icon)->place.center()));
    ASSERT_TRUE(Desktop::WaitFor([&] { return Shown(*desk, video.id) && Shown(*desk, main.id); }))
        << "the same video window, back by its icon";
    EXPECT_TRUE(Desktop::WaitFor([&] {
        return desk->HasSkipTaskbar(video.id) && desk->HasState(video.id, "_NET_WM_STATE_ABOVE");
    })) << "a tool window kept above the others";
    EXPECT_FALSE(desk->HasState(main.id, "_NET_WM_STATE_ABOVE"));
}

}  // namespace
