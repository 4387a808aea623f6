// The frame-grabbing engine inside the player: the route of its types, frames through the filters
// into the video window, stop, the decoder search and the position arithmetic.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

#include "directshow/filter_graph.h"
#include "directshow/sys_dev_enum.h"
#include "platform/device_volume.h"
#include "platform/message_box.h"
#include "player/actions/placement.h"
#include "player/actions/seek.h"
#include "player/app/form1.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/playback/run.h"
#include "player/playlist/playlist_box.h"
#include "player/video/capture.h"
#include "player/video/dspack.h"
#include "player/video/form4.h"
#include "tests/frame_engine_fixture.h"

using namespace directshow;

namespace {

// The longest wait in milliseconds for anything that depends on real playback.
constexpr int kPatience = 15000;

class FrameEngineTest : public FrameEngineFixture {
protected:
    // The [DECODE_SETUP] section lists *.mp3 under DECODE0 and *.dat;*.mpg under DECODE3.
    // automatic fills ENABLE_AUTO_CTRL, and the MPEG test passes "0". setup holds the player's
    // settings lines.
    void Start(const QByteArray& setup, const QByteArray& automatic = "1") {
        StartPlayer("[DECODE_SETUP]\r\nDECODE0=*.mp3\r\nDECODE3=*.dat;*.mpg\r\n[AUTO_CTRL]\r\nENABLE_AUTO_CTRL=" +
                        automatic + "\r\n",
                    setup);
    }
    // Black is exactly 0.
    QString BlackAvi() { return PatternAvi("black.avi", "black", 100); }
    // MPEG-1 video with MPEG audio, as on a video CD.
    QString MpegFile() {
        const QString path = dir_.file("clip.mpg");
        // 75 buffers at 25 frames per second make three seconds of black 352 x 288 video. The MP2
        // audio is muxed into the same program stream.
        const bool made = EncodeWith("videotestsrc pattern=black num-buffers=75 ! "
                                     "video/x-raw,width=352,height=288,framerate=25/1 ! mpeg2enc format=0 ! "
                                     "mpegpsmux name=m ! filesink location=" + path +
                                     " audiotestsrc num-buffers=75 ! audioconvert ! avenc_mp2 ! m.");
        // An empty path tells the caller that encoding failed, and every caller asserts on it.
        return made ? path : QString();
    }
    // Plays the file and waits for frames in the video window; the last one drawn.
    QImage PlayAndGrab(const QString& path) {
        // The entry goes into the playlist in the list's <?path?> form and is played from index 0.
        ListBox1->SetItems({"<?" + path + "?>"});
        run_->PlayIndex(0);
        // When the run is not on the frame-grabbing engine this is null, and the caller gets a
        // null image to assert on.
        TDspack* engine = RunDspack(run_, false);
        if (!engine) return QImage();
        int frames = 0;
        // Counted only while this frame lives: the engine goes on drawing after it returns.
        const QMetaObject::Connection counting = QObject::connect(engine, &TDspack::FrameDrawn, [&] { ++frames; });
        // A timeout records a failure but still returns the last frame drawn, so the caller's own
        // checks can report what was shown.
        if (!QTest::qWaitFor([&] { return frames >= 3; }, kPatience)) ADD_FAILURE() << "too few frames drawn: " << frames;
        QObject::disconnect(counting);
        return engine->LastDrawn();
    }

};

QRgb Middle(const QImage& image) { return image.pixel(image.width() / 2, image.height() / 2); }

}  // namespace

// Brightness 200 on frames that are exactly 0 must give 200 in every channel, in the drawn frame
// and in the video window alike.
TEST_F(FrameEngineTest, BrightnessLightensABlackVideoInTheWindow) {
    Start("RatePriority=0\r\nVideoControl=10000011\r\nBrightnessValue=200\r\n");
    const QString avi = BlackAvi();
    ASSERT_FALSE(avi.isEmpty());
    const QImage drawn = PlayAndGrab(avi);
    EXPECT_EQ(run_->EngineCode, Engine::FrameGrabbing) << "not sent to the plain graph";
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join("|").toStdString();
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(Middle(drawn), qRgb(200, 200, 200));
    ASSERT_TRUE(Form4);
    // The drawn frame sits at (7, 15) inside the video window, the same margins as the resize
    // test's 300 - 14 by 220 - 20.
    EXPECT_EQ(Form4->ScreenImage().pixel(7 + drawn.width() / 2, 15 + drawn.height() / 2), qRgb(200, 200, 200));
    EXPECT_TRUE(QTest::qWaitFor([&] { return run_->Length > 0; }, kPatience)) << "the run takes the engine's length";
}

TEST_F(FrameEngineTest, WithTheBrightnessFlagOffTheVideoStaysBlack) {
    // These settings are the same as in the test above, except that the first VideoControl
    // character (brightness) is 0.
    Start("RatePriority=0\r\nVideoControl=00000011\r\nBrightnessValue=200\r\n");
    const QString avi = BlackAvi();
    ASSERT_FALSE(avi.isEmpty());
    const QImage drawn = PlayAndGrab(avi);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(Middle(drawn), qRgb(0, 0, 0));
}

TEST_F(FrameEngineTest, RawOutputDrawsUnfilteredFramesWithoutFilterObjects) {
    // RatePriority=1 selects the raw output. The brightness setting is on, but no filter object
    // exists to apply it.
    Start("RatePriority=1\r\nVideoControl=10000011\r\nBrightnessValue=200\r\n");
    const QString avi = BlackAvi();
    ASSERT_FALSE(avi.isEmpty());
    const QImage drawn = PlayAndGrab(avi);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(Middle(drawn), qRgb(0, 0, 0));
    EXPECT_EQ(RunDspack(run_, false)->ImgVideo(), nullptr);
}

// After a stop the filter object is gone, but the engine stays on the run and plays the next
// entry.
TEST_F(FrameEngineTest, StopFreesTheFilterObjectsAndKeepsTheEngine) {
    Start("RatePriority=0\r\nVideoControl=10000011\r\nBrightnessValue=200\r\n");
    const QString avi = BlackAvi();
    ASSERT_FALSE(avi.isEmpty());
    ASSERT_FALSE(PlayAndGrab(avi).isNull());
    TDspack* engine = RunDspack(run_, false);
    ASSERT_NE(engine->ImgVideo(), nullptr);
    int late = 0;
    QObject::connect(engine, &TDspack::FrameDrawn, [&] { ++late; });
    run_->Stop();
    EXPECT_EQ(engine->ImgVideo(), nullptr);
    EXPECT_EQ(RunDspack(run_, false), engine) << "kept for the next entry";
    // The stop has joined the streaming threads: every frame they queued is delivered now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(late, 0) << "frames queued before the stop are not drawn";
    // The kept engine plays the next entry too.
    EXPECT_FALSE(PlayAndGrab(avi).isNull());
}

TEST_F(FrameEngineTest, MpegFilesOfTheListPlayWithTheChannelModeOfTheSettings) {
    // The last argument sets ENABLE_AUTO_CTRL to 0 for this test. AudioMode=2 is the channel mode
    // the engine must pass on.
    Start("RatePriority=0\r\nVideoControl=10000011\r\nBrightnessValue=200\r\nAudioMode=2\r\n", "0");
    if (!HaveElements({"mpeg2enc", "mpegpsmux", "avenc_mp2"})) GTEST_SKIP() << "no MPEG-1 encoder here";
    const QString mpg = MpegFile();
    ASSERT_FALSE(mpg.isEmpty());
    const QImage drawn = PlayAndGrab(mpg);
    EXPECT_EQ(run_->EngineCode, Engine::FrameGrabbing);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_GE(qRed(Middle(drawn)), 200) << "black lifted by the brightness";
    TDspack* engine = RunDspack(run_, false);
    EXPECT_EQ(engine->Extension, ".mpg");
    EXPECT_TRUE(QTest::qWaitFor([&] { return run_->Length > 0; }, kPatience));
    EXPECT_EQ(engine->AudioMode(), 2);
    // A negative DecoderIndex leaves the decoder's mode unchecked.
    if (engine->DecoderIndex() >= 0) {
        EXPECT_EQ(engine->Graph()->DualMode(), 2) << "the decoder took the mode";
    }
}

TEST_F(FrameEngineTest, TheWaveDeviceVolumeReachesTheGraphAtTheStartAndOnEveryChange) {
    Start("RatePriority=0\r\nVideoControl=10000011\r\n");
    // The packed value holds 0x8000 in each 16-bit half, one per channel, and the graph reads each
    // half as a level out of 65535.
    platform::SetDeviceVolume(platform::DeviceFamily::Wave, 0, 0x80008000u);
    const QString avi = BlackAvi();
    ASSERT_FALSE(avi.isEmpty());
    ASSERT_FALSE(PlayAndGrab(avi).isNull());
    TDspack* engine = RunDspack(run_, false);
    const auto start = engine->Graph()->DeviceLevels();
    EXPECT_NEAR(start.first, 0x8000 / 65535.0, 1e-6);
    EXPECT_NEAR(start.second, 0x8000 / 65535.0, 1e-6);
    Ctrl->Volume = 40;
    Ctrl->Balance = -100;
    Ctrl->ApplyVolume();
    const auto changed = engine->Graph()->DeviceLevels();
    // Volume 40 with the balance fully left leaves only the left level, at 102 * 256 out of 65535.
    EXPECT_NEAR(changed.first, 102 * 256 / 65535.0, 1e-6);
    EXPECT_EQ(changed.second, 0.0) << "balance -100 silences the right side";
    // The MIDI devices belong to the media player's MIDI files, not to this engine.
    platform::SetDeviceVolume(platform::DeviceFamily::Midi, 0, 0xFFFFFFFFu);
    // Changing the MIDI device volume leaves the graph's levels as they were.
    EXPECT_EQ(engine->Graph()->DeviceLevels(), changed);
}

TEST_F(FrameEngineTest, TheSeekBarMovesTheGraph) {
    Start("RatePriority=0\r\nVideoControl=10000011\r\n");
    const QString avi = BlackAvi();
    ASSERT_FALSE(avi.isEmpty());
    ASSERT_FALSE(PlayAndGrab(avi).isNull());
    ASSERT_TRUE(QTest::qWaitFor([&] { return run_->Length > 0; }, kPatience));
    TDspack* engine = RunDspack(run_, false);
    // Pausing holds the position still, so after the seek it stays near the target instead of
    // moving on.
    run_->PauseResume();
    // Let go at 180 of 16..235: 164/219 of the track.
    SeekToThumb(180);
    // For example, a Length of 4000 ms gives lround(2995.4) = 2995. The graph must then settle
    // within 100 ms of that.
    const int target = int(std::lround(164.0 / 219.0 * run_->Length));
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(engine->GetPosition(run_->Length) - target) <= 100; }, kPatience))
        << "at " << engine->GetPosition(run_->Length) << " of " << run_->Length << ", not near " << target;
}

TEST_F(FrameEngineTest, TheEndOfAResizeGivesTheFramesTheNewPictureArea) {
    Start("RatePriority=0\r\nVideoControl=10000011\r\nBrightnessValue=200\r\n");
    const QString avi = BlackAvi();
    ASSERT_FALSE(avi.isEmpty());
    ASSERT_FALSE(PlayAndGrab(avi).isNull());
    ASSERT_TRUE(Form4);
    // With proportion off, the window takes exactly the bounds given, and the picture area is 300
    // - 14 by 220 - 20 = 286 x 200.
    Ctrl->Display->VideoProportion = false;
    SetVideoBounds(10, 10, 300, 220);
    ASSERT_EQ(Form4->size(), QSize(300, 220));
    TDspack* engine = RunDspack(run_, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->LastDrawn().size() == QSize(300 - 14, 220 - 20); }, kPatience))
        << "frames drawn at " << engine->LastDrawn().width() << " x " << engine->LastDrawn().height();
    // The streaming threads write WindowBitmap, so it is read under FrameLock.
    std::lock_guard guard(engine->ImgVideo()->FrameLock);
    EXPECT_EQ(engine->ImgVideo()->WindowBitmap.size(), QSize(286, 200));
}

// Colour bars over darker blocks: the top and the bottom of the picture differ. The engine asks
// the grabber for rows top first; neither the frame bitmap nor the window may come out upside down.
TEST_F(FrameEngineTest, GrabbedFramesAreUprightInTheFrameBitmapAndTheWindow) {
    // No filter flag is on, so the drawn colours are those of the file.
    Start("RatePriority=0\r\nVideoControl=00000011\r\n");
    const QString path = dir_.file("bars.avi");
    ASSERT_TRUE(EncodeWith("videotestsrc pattern=smpte num-buffers=100 ! "
                           "video/x-raw,format=BGR,width=160,height=120,framerate=25/1 ! avimux ! "
                           "filesink location=" + path));
    const QImage drawn = PlayAndGrab(path);
    ASSERT_FALSE(drawn.isNull());
    EXPECT_GT(qRed(drawn.pixel(2, 2)), 150) << "the light bar on top";
    EXPECT_LT(qRed(drawn.pixel(2, drawn.height() - 3)), 60) << "the dark block below";
    TDspack* engine = RunDspack(run_, false);
    ASSERT_NE(engine->ImgVideo(), nullptr);
    std::lock_guard guard(engine->ImgVideo()->FrameLock);
    const QImage& frame = engine->ImgVideo()->FrameBitmap;
    ASSERT_EQ(frame.size(), QSize(160, 120));
    EXPECT_GT(qRed(frame.pixel(2, 2)), 150);
    // Row 117 is three rows above the bottom of the 120-row frame, the same place as height - 3 in
    // the window check.
    EXPECT_LT(qRed(frame.pixel(2, 117)), 60);
}

TEST(FrameEngineArithmetic, PositionIsZeroWhileTheDurationIsUnknown) {
    // The arguments are position, duration and length. A duration of 0 or -1 gives 0 whatever the
    // position. 50000000 of 100000000 is half, which is 5000 of 10000.
    EXPECT_EQ(TDspack::PositionMs(50000000, 0, 10000), 0);
    EXPECT_EQ(TDspack::PositionMs(50000000, -1, 10000), 0);
    EXPECT_EQ(TDspack::PositionMs(50000000, 100000000, 10000), 5000);
    // 1 / 3 of 1001 is 333.67, which rounds to 334 and not to 333.
    EXPECT_EQ(TDspack::PositionMs(1, 3, 1001), 334) << "rounded to nearest";
}

TEST(FrameEngineArithmetic, TheDecoderSearchLeavesOutTheLastNineAndKeepsTheLastMatch) {
    const auto listOf = [](std::vector<QString> names) {
        // Every list is padded with "filler" to at least 12 names. Since the last nine are left
        // out, only indices 0 to 2 are examined.
        names.resize(std::max<size_t>(names.size(), 12), QStringLiteral("filler"));
        // The enumerator ignores the category and returns one identity-factory moniker per name,
        // in list order.
        return [names](const GUID&) {
            std::vector<MonikerPtr> out;
            for (const QString& name : names) out.push_back(MakeFactoryMoniker("identity", name));
            return out;
        };
    };
    // The enumerator in use before the test is kept and put back at the end.
    const ClassEnumerator old = SetClassEnumerator(listOf({"Other", "Another", kMpegAudioDecoderName}));
    EXPECT_EQ(TDspack::FindDecoder(TSysDevEnum(CLSID_LegacyAmFilterCategory)), 2) << "the last one examined";
    SetClassEnumerator(listOf({"Other", "Another", "Third", kMpegAudioDecoderName}));
    // With four names before the padding, the decoder is at index 3, the first of the last nine,
    // so it is not found.
    EXPECT_EQ(TDspack::FindDecoder(TSysDevEnum(CLSID_LegacyAmFilterCategory)), -1) << "among the last nine";
    SetClassEnumerator(listOf({kMpegAudioDecoderName, "x", kMpegAudioDecoderName, "y"}));
    // The decoder appears at index 0 and at index 2; the later match wins.
    EXPECT_EQ(TDspack::FindDecoder(TSysDevEnum(CLSID_LegacyAmFilterCategory)), 2);
    SetClassEnumerator(listOf({"mpeg audio decoder", "MPEG Audio Decoder 2"}));
    EXPECT_EQ(TDspack::FindDecoder(TSysDevEnum(CLSID_LegacyAmFilterCategory)), -1) << "whole and case-sensitive";
    SetClassEnumerator(old);
}
