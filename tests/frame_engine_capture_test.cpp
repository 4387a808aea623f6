// The frame filters' settings and the captures of the current frame.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <functional>

#include "platform/message_box.h"
#include "platform/registry.h"
#include "player/core/settings_store.h"
#include "player/video/capture.h"
#include "player/video/frame_filters.h"
#include "tests/test_support.h"

namespace {

// Builds a settings store from key=value lines, the form in which every test below writes its
// settings.
TSettingsStore Store(QStringList lines) { return TSettingsStore(std::move(lines)); }

// Every pixel carries the same value in all three channels, so one channel of a filtered pixel
// shows what a filter did to that grey.
QImage GreyFrame(int value, int w = 4, int h = 3) {
    QImage frame(w, h, QImage::Format_BGR888);
    frame.fill(qRgb(value, value, value));
    return frame;
}

// Runs the image's filters over a 4 x 3 frame of one grey and reads the red channel of pixel (1,
// 1). The callers leave the RGB flag off, so red stands for the whole grey; for example,
// brightness 200 turns grey 0 into 200.
int FilteredGrey(TImgVideo& img, int value) {
    QImage frame = GreyFrame(value);
    img.ApplyFilters(&frame);
    return qRed(frame.pixel(1, 1));
}

// Message boxes are recorded into messages_ instead of being shown. The player's length, pause
// state and inner area come from fields that a test can change between calls. The frame to capture
// is a 32 x 24 frame of grey 90.
class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the text is kept, so a test checks how many boxes a capture raised and what they
        // said.
        platform::SetMessageRecorder([this](const QString& text, const QString&, platform::MessageIcon) { messages_ << text; });
        // The image keeps a pointer to store_. Settings() assigns a new store in place, and the
        // later captures read those settings without another UseSettings call.
        img_.UseSettings(&store_);
        // These lambdas capture this, so the next CaptureTimer call sees a change to length_ or
        // paused_ at once.
        img_.PlayingLength = [this] { return length_; };
        img_.IsPaused = [this] { return paused_; };
        img_.InnerArea = [] { return QSize(50, 40); };
        img_.FrameBitmap = GreyFrame(90, 32, 24);
    }
    // Clears the recorder so no later test writes into the list of a fixture that is already
    // destroyed.
    void TearDown() override { platform::SetMessageRecorder({}); }
    // Adds a GetVideoFolder entry for the temporary folder, with a trailing slash, so numbered
    // captures land in dir_ and dir_.file() finds them by name.
    void Settings(QStringList lines) { store_ = Store(lines << "GetVideoFolder=" + dir_.path() + "/"); }

    testing_support::TempFolder dir_;
    TSettingsStore store_;
    TImgVideo img_;
    // A nonzero length means something is playing; the timer test sets it to 0 to make the timer
    // stop.
    int length_ = 60000;
    bool paused_ = false;
    QStringList messages_;
};

}  // namespace

// The first number whose file does not exist is taken. It gets four digits of zero padding, and
// more digits only when the number needs them.
TEST(CaptureNames, NumbersArePaddedToFourDigitsUntilTheyNeedMore) {
    EXPECT_EQ(NumberedCaptureName("/f/", [](const QString&) { return false; }), "/f/0001.bmp");
    // upTo(last) claims every number up to last exists. It parses the number out of the path by
    // dropping the 3 characters of "/f/" and the 4 of ".bmp": "/f/0042.bmp" has 11 characters,
    // mid(3, 4) is "0042", and 42 <= 41 is false, so 42 is the first free number.
    const auto upTo = [](int last) {
        return [last](const QString& path) { return path.mid(3, path.size() - 7).toInt() <= last; };
    };
    EXPECT_EQ(NumberedCaptureName("/f/", upTo(41)), "/f/0042.bmp");
    EXPECT_EQ(NumberedCaptureName("/f/", upTo(9999)), "/f/10000.bmp");
}

// A one in a VideoControl character turns its filter on: in "10000011" the first character
// (brightness) is on and the second (contrast) is off. A VideoDisplayRate of 100 gives no delay,
// and 40 gives 120 ms.
TEST(FilterSettings, FlagsValuesAndDelayComeFromTheSettings) {
    TImgVideo img;
    img.LoadSettings(Store({"VideoControl=10000011", "BrightnessValue=200", "ContrastValue=90"}));
    EXPECT_EQ(FilteredGrey(img, 0), 200) << "brightness on, contrast off";
    EXPECT_EQ(img.FrameDelayMs(), 0) << "VideoDisplayRate 100 by default";
    img.LoadSettings(Store({"VideoControl=00000011", "BrightnessValue=200"}));
    EXPECT_EQ(FilteredGrey(img, 0), 0);
    // Here only the second character is 1, so contrast 64 alone acts, and it moves grey 200 to
    // 236.
    img.LoadSettings(Store({"VideoControl=x1", "ContrastValue=64"}));
    EXPECT_EQ(FilteredGrey(img, 200), 236) << "a character that is not a digit turns its filter off";
    img.LoadSettings(Store({"VideoControl=2", "BrightnessValue=9"}));
    EXPECT_EQ(FilteredGrey(img, 0), 0) << "only 1 turns a filter on";
    img.LoadSettings(Store({"VideoDisplayRate=40"}));
    EXPECT_EQ(img.FrameDelayMs(), 120);
}

// Values edited by hand outside their ranges must not wrap or overflow the channels, and the frame
// delay is kept between 0 and 200 ms.
TEST(FilterSettings, EditedValuesBeyondTheRangesAreClamped) {
    TImgVideo img;
    img.LoadSettings(Store({"VideoControl=01", "ContrastValue=1000"}));
    EXPECT_EQ(FilteredGrey(img, 130), 133) << "contrast 255: s = 2 * 255 / 128";
    // Only the RGB flag is on. A red offset of -300 takes grey 100 down to 0, not below it. Green
    // 70000 stops at 255. Blue -1 is within range and gives 100 - 1 = 99.
    img.LoadSettings(Store({"VideoControl=0001", "RGBRed=-300", "RGBGreen=70000", "RGBBlue=-1"}));
    QImage frame = GreyFrame(100);
    img.ApplyFilters(&frame);
    EXPECT_EQ(frame.pixel(0, 0), qRgb(0, 255, 99));
    img.LoadSettings(Store({"VideoDisplayRate=150"}));
    EXPECT_EQ(img.FrameDelayMs(), 0) << "a negative delay would freeze the picture";
    img.LoadSettings(Store({"VideoDisplayRate=-4000"}));
    EXPECT_EQ(img.FrameDelayMs(), 200);
}

TEST(FilterSettings, FiltersTogetherRunInTheirFixedOrder) {
    // Each pair gives another picture in the other order; the result must be the fixed order's:
    // RGB, saturation, contrast, brightness, soften, sharpen.
    QImage source(5, 4, QImage::Format_BGR888);
    // Red grows along each row and green falls down each column, and blue mixes both, so no two
    // filters leave this picture unchanged, whichever order they run in.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) source.setPixel(x, y, qRgb(40 + 50 * x, 250 - 60 * y, (x * 97 + y * 31) % 256));
    namespace ff = framefilters;
    // flags turns on exactly two filters. first and second are the standalone filter calls with
    // the same values as the settings, in the fixed order.
    struct Pair {
        const char* flags;
        std::function<void(QImage*)> first, second;
    };
    const Pair pairs[] = {
        {"100100", [](QImage* f) { ff::AdjustRGB(f, 60, -70, 30); }, [](QImage* f) { ff::AdjustBrightness(f, -40); }},
        {"011000", [](QImage* f) { ff::AdjustSaturation(f, 200); }, [](QImage* f) { ff::AdjustContrast(f, -90); }},
        {"110000", [](QImage* f) { ff::AdjustContrast(f, -90); }, [](QImage* f) { ff::AdjustBrightness(f, -40); }},
        {"000110", [](QImage* f) { ff::AdjustRGB(f, 60, -70, 30); }, [](QImage* f) { ff::Soften(f); }},
        {"000011", [](QImage* f) { ff::Soften(f); }, [](QImage* f) { ff::Sharpen(f); }},
        {"100001", [](QImage* f) { ff::AdjustBrightness(f, -40); }, [](QImage* f) { ff::Sharpen(f); }},
    };
    for (const Pair& pair : pairs) {
        // VideoControl's characters 1-6: brightness, contrast, saturation, RGB, soften, sharpen.
        QString flags = QString::fromLatin1(pair.flags);
        TImgVideo img;
        // The values match the ones in the lambdas, so the standalone calls can reproduce the
        // engine's result exactly.
        img.LoadSettings(Store({"VideoControl=" + flags, "BrightnessValue=-40", "ContrastValue=-90",
                                "SaturationValue=200", "RGBRed=60", "RGBGreen=-70", "RGBBlue=30"}));
        // Each output starts from its own copy, so source stays the same for every pair.
        QImage filtered = source.copy();
        img.ApplyFilters(&filtered);
        QImage expected = source.copy(), reversed = source.copy();
        pair.first(&expected);
        pair.second(&expected);
        pair.second(&reversed);
        pair.first(&reversed);
        // If both orders gave the same picture, the check below would pass whatever order the
        // engine used. ASSERT stops the test in that case.
        ASSERT_NE(expected, reversed) << pair.flags << ": the pair must tell the orders apart";
        EXPECT_EQ(filtered, expected) << pair.flags;
    }
}

// Capture(3) numbers the file after those already in the folder, so with 0001 and 0002 present it
// writes 0003.
TEST_F(CaptureTest, NumberedCapturesContinueAfterTheFilesThere) {
    Settings({});
    dir_.write("0001.bmp", "x");
    dir_.write("0002.bmp", "x");
    img_.Capture(3);
    const QImage saved(dir_.file("0003.bmp"));
    ASSERT_FALSE(saved.isNull());
    // The empty settings turn no filter on, so the saved pixel keeps the frame's grey 90.
    EXPECT_EQ(saved.size(), QSize(32, 24)) << "GetVideoType 0: the frame's size";
    EXPECT_EQ(saved.pixel(5, 5), qRgb(90, 90, 90));
}

// The captures leave their files in dir_, so each Capture(3) takes the next number, from 0001 to
// 0004. Type 2 uses GetVideoWidth/Height, which default to 800 x 600. Type 1 uses InnerArea's 50 x
// 40.
TEST_F(CaptureTest, CaptureSizesFollowTheTypeAndAreClamped) {
    Settings({"GetVideoType=2"});
    img_.Capture(3);
    EXPECT_EQ(QImage(dir_.file("0001.bmp")).size(), QSize(800, 600));
    Settings({"GetVideoType=1"});
    img_.Capture(3);
    EXPECT_EQ(QImage(dir_.file("0002.bmp")).size(), QSize(50, 40));
    // Each side is clamped on its own: a width of 100000 becomes kMaxCaptureSide, and a height of
    // -5 becomes 1.
    Settings({"GetVideoType=2", "GetVideoWidth=100000", "GetVideoHeight=-5"});
    img_.Capture(3);
    EXPECT_EQ(QImage(dir_.file("0003.bmp")).size(), QSize(kMaxCaptureSide, 1));
    Settings({"GetVideoType=2", "GetVideoWidth=0", "GetVideoHeight=7"});
    img_.Capture(3);
    EXPECT_EQ(QImage(dir_.file("0004.bmp")).size(), QSize(1, 7));
}

// Capture(1) saves under the name from AskSaveName. ".bmp" is added unless the name already ends
// with it, in any case: "shot.png" becomes "shot.png.bmp", while "Shot.BMP" stays as it is.
TEST_F(CaptureTest, SaveAsAddsTheExtensionAndAFailedSaveIsShown) {
    Settings({});
    img_.AskSaveName = [this] { return dir_.file("shot.png"); };
    img_.Capture(1);
    EXPECT_TRUE(QFile::exists(dir_.file("shot.png.bmp")));
    img_.AskSaveName = [this] { return dir_.file("Shot.BMP"); };
    img_.Capture(1);
    EXPECT_TRUE(QFile::exists(dir_.file("Shot.BMP")));
    img_.AskSaveName = [] { return QString("/nonexistent-folder/a.bmp"); };
    img_.Capture(1);
    // A folder that does not exist makes the save fail, and that gives exactly one message box.
    EXPECT_EQ(messages_.size(), 1);
}

TEST_F(CaptureTest, TheTimerCapturesWhilePlayingAndStopsWhenNothingPlays) {
    Settings({"GetVideoTime=0"});
    img_.AskFolder = [this](const QString&) { return dir_.path() + "/"; };
    // Capture(2) takes its folder from AskFolder and starts the repeating timer. An interval of 0
    // is raised to kMinCaptureIntervalMs.
    img_.Capture(2);
    // The QPointer turns null if the timer is deleted, so the later isActive check cannot touch a
    // freed timer.
    QPointer<QTimer> timer = img_.CaptureTimerObj();
    ASSERT_TRUE(timer && timer->isActive());
    EXPECT_EQ(timer->interval(), kMinCaptureIntervalMs) << "an edited interval of 0 would spin";
    // Calling the tick handler directly plays one timer tick without waiting for the interval.
    img_.CaptureTimer();
    EXPECT_TRUE(QFile::exists(dir_.file("0001.bmp")));
    paused_ = true;
    img_.CaptureTimer();
    EXPECT_FALSE(QFile::exists(dir_.file("0002.bmp"))) << "paused: no capture";
    // A length of 0 means nothing plays, and the tick stops the timer instead of capturing.
    length_ = 0;
    img_.CaptureTimer();
    EXPECT_FALSE(timer->isActive());
    paused_ = false;
    img_.CaptureTimer();
    EXPECT_FALSE(QFile::exists(dir_.file("0002.bmp"))) << "a tick after the stop does nothing";
}

// The timer that Capture(2) creates is destroyed together with the TImgVideo that made it, so the
// QPointer is null once the block closes.
TEST(CaptureTimer, GoesWithItsOwner) {
    QPointer<QTimer> timer;
    {
        TSettingsStore store;
        TImgVideo img;
        img.UseSettings(&store);
        testing_support::TempFolder dir;
        img.AskFolder = [&](const QString&) { return dir.path() + "/"; };
        img.Capture(2);
        timer = img.CaptureTimerObj();
        ASSERT_TRUE(timer);
    }
    EXPECT_TRUE(timer.isNull());
}

// The desktop's own setting tools, stood in for by scripts that log their arguments: each desktop
// gets the wallpaper where it reads it, and one without a known place (openbox) is not told it
// has one, even where GNOME's tool is installed and would take the key.
TEST(DesktopWallpaper, IsSetWhereTheRunningDesktopReadsIt) {
    // The fake setting tools are put in this folder, and their calls are written to the log file
    // in it.
    testing_support::TempFolder bin;
    const QString log = bin.file("log");
    // Each fake tool appends its own name and all its arguments as one line to the log.
    const QByteArray logLine = "#!/bin/sh\necho \"$(basename \"$0\") $*\" >> '" + QFile::encodeName(log) + "'\n";
    bin.write("gsettings", logLine);
    // For "-c xfce4-desktop -l" the third argument is -l, so the fake lists three properties. Only
    // the two last-image keys should then be set, and the image-style key should not.
    bin.write("xfconf-query", logLine + "[ \"$3\" = -l ] && printf '/backdrop/screen0/monitorA/workspace0/last-image\\n"
                                        "/backdrop/screen0/monitorA/workspace0/image-style\\n"
                                        "/backdrop/screen0/monitorB/workspace0/last-image\\n'\nexit 0\n");
    // Lookup through PATH finds only executable files, so the scripts need the owner's execute
    // bit.
    for (const char* tool : {"gsettings", "xfconf-query"})
        QFile::setPermissions(bin.file(tool), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Both variables are saved and restored at the end, so later tests see the real tools and the
    // real desktop.
    const QByteArray path = qgetenv("PATH"), desktop = qgetenv("XDG_CURRENT_DESKTOP");
    // Put first in PATH, the fakes are found before any installed tool of the same name.
    qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
    // Reading the log also removes it, so each check sees only the calls made since the previous
    // check. When no tool ran, the file is absent and the text is empty.
    auto logged = [&] {
        QFile file(log);
        const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        QFile::remove(log);
        return text;
    };
    const QString picture = "/tmp/w/Velmora Player.bmp";

    qputenv("XDG_CURRENT_DESKTOP", "openbox");
    EXPECT_FALSE(SetDesktopWallpaper(picture)) << "openbox reads no wallpaper setting";
    EXPECT_EQ(logged(), "");
    qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    EXPECT_TRUE(SetDesktopWallpaper(picture));
    // GNOME gets a file URI under both the light and the dark key.
    EXPECT_EQ(logged(), "gsettings set org.gnome.desktop.background picture-uri file:///tmp/w/Velmora Player.bmp\n"
                        "gsettings set org.gnome.desktop.background picture-uri-dark file:///tmp/w/Velmora Player.bmp\n");
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");
    EXPECT_TRUE(SetDesktopWallpaper(picture));
    EXPECT_EQ(logged(), "xfconf-query -c xfce4-desktop -l\n"
                        "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorA/workspace0/last-image -s " +
                            picture + "\n"
                                      "xfconf-query -c xfce4-desktop -p /backdrop/screen0/monitorB/workspace0/last-image -s " +
                            picture + "\n");
    qputenv("XDG_CURRENT_DESKTOP", "MATE");
    EXPECT_TRUE(SetDesktopWallpaper(picture));
    // MATE gets the plain path under its own schema.
    EXPECT_EQ(logged(), "gsettings set org.mate.background picture-filename " + picture + "\n");
    qputenv("PATH", path);
    if (desktop.isNull()) qunsetenv("XDG_CURRENT_DESKTOP");
    else qputenv("XDG_CURRENT_DESKTOP", desktop);
}

// Capture(0) saves the frame as the wallpaper picture and hands its path to the wallpaper setter.
// The setter here returns false, as if no desktop took the picture.
TEST_F(CaptureTest, WallpaperIsSavedAndHandedToTheDesktop) {
    Settings({});
    QString handed;
    // SetWallpaperSetter returns the setter it replaced. That setter is put back right after the
    // capture, before any assertion can end the test.
    const WallpaperSetter old = SetWallpaperSetter([&](const QString& path) {
        handed = path;
        return false;
    });
    img_.Capture(0);
    SetWallpaperSetter(old);
    EXPECT_TRUE(handed.endsWith("Velmora Player.bmp"));
    platform::TRegistry desktop;
    ASSERT_TRUE(desktop.OpenKeyReadOnly("Control Panel\\Desktop"));
    EXPECT_EQ(desktop.ReadString("TileWallPaper"), "0") << "not tiled";
    EXPECT_EQ(desktop.ReadString("Wallpaper"), handed);
    EXPECT_FALSE(QImage(handed).isNull());
    ASSERT_EQ(messages_.size(), 1) << "no desktop took it: the user is told where the picture is";
    EXPECT_TRUE(messages_.first().contains(handed));
    // The picture is saved at a place the test does not choose, so it is removed here.
    QFile::remove(handed);
}
