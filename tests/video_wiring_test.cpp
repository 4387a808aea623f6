// The lyrics and the video window as the main window's actions reach them: a seek-bar release,
// the screen saver, the video window's resize (aspect, least height, the wipe kept) and its close
// button.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include "player/actions/placement.h"
#include "player/actions/screen_saver.h"
#include "player/actions/seek.h"
#include "player/app/form1.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/lyrics/lrc_ctrl.h"
#include "player/playback/run.h"
#include "player/playlist/playlist_box.h"
#include "player/video/form4.h"
#include "tests/actions_test_support.h"
#include "tests/media_fixtures.h"
#include "tests/song_player_fixture.h"
#include "tests/test_support.h"

namespace {

class VideoWiringTest : public SongPlayerFixture {
protected:
    // Lyrics loaded, the lines chosen at `t` ms and the first line wiped a step later.
    TLrcCtrl& SingTo(int t) {
        dir_.write("song.lrc", "[00:01]one [00:02]two [00:03]three four five\r\n[00:05]next line\r\n");
        run_->LoadLyrics();
        EXPECT_TRUE(run_->LrcCtrl && Form4);
        run_->Position = t;
        run_->LyricsTimerTick();
        run_->Position = t + 100;
        run_->LyricsTimerTick();
        return *run_->LrcCtrl;
    }
    // The columns of an image that hold the colour.
    static std::pair<int, int> ColumnsOf(const QImage& image, QRgb colour) {
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) continue;
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
        return {first, last};
    }

};

TEST_F(VideoWiringTest, ASeekBarReleaseMakesTheLyricsFindTheirLineAgain) {
    TLrcCtrl& lyrics = SingTo(1500);
    ASSERT_LT(lyrics.State, 2) << "the lines are chosen";
    // An engine chosen whose object does not exist: the seek itself does nothing here.
    run_->EngineCode = Engine::FrameGrabbing;
    SeekToThumb(120);
    // Found at once for the new place (about 116 s in): the last lyric, and the song's end next.
    EXPECT_EQ(lyrics.State, 0);
    EXPECT_EQ(lyrics.UpperText, "next line");
    EXPECT_EQ(lyrics.NextChange, 245000);
    EXPECT_TRUE(run_->ProgressTimerObj->isActive());
}

// A karaoke clip after a song whose lyrics stored their two-line strip as the window's size: every
// engine that shows a picture opens it at the video's size with the lines over the picture.
TEST_F(VideoWiringTest, AKaraokeClipTakesTheVideosSizeAndShowsItsLinesThroughEveryPictureEngine) {
    testing_support::TempFolder media;
    const QString clip = MakeMedia(media.path(), "picture", MediaKind::MkvVideo, 2);
    ASSERT_FALSE(clip.isEmpty());
    dir_.write("Plugins/MenuPlus.ini", "");
    dir_.write("Plugins/FilePlus.ini", "[DECODE_SETUP]\r\nDECODE1=*.rm\r\nDECODE2=*.wmv\r\nDECODE3=*.mpg\r\n"
                                       "DECODE5=*.avi\r\n");
    Ctrl->ReadDecoderLists();
    const struct {
        const char* name;
        Engine engine;
    } engines[] = {{"clip.avi", Engine::DirectShow},
                   {"clip.mpg", Engine::FrameGrabbing},
                   {"clip.wmv", Engine::MediaPlayer},
                   {"clip.rm", Engine::Real}};
    for (const auto& each : engines) {
        SCOPED_TRACE(each.name);
        Ctrl->WriteInteger("AV_W", 420);
        Ctrl->WriteInteger("AV_H", 96);
        const QString file = dir_.file(each.name);
        // The engines tell a clip's type by its content: one clip serves every engine's types.
        ASSERT_TRUE(QFile::copy(clip, file));
        dir_.write(QString(each.name).section('.', 0, 0) + ".lrc", "[00:00.20]first line\r\n[00:01.50]second line\r\n");
        ListBox1->SetItems({"<?" + file + "?>"});
        run_->PlayIndex(0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return run_->ProgressTimerObj->isActive(); }, 10000));
        EXPECT_EQ(run_->EngineCode, each.engine);
        EXPECT_TRUE(Form4 && Form4->size() == QSize(320 + 14, 240 + 20))
            << "the picture's size and the frame: " << (Form4 ? Form4->width() : 0) << " x " << (Form4 ? Form4->height() : 0);
        const QWidget* lines = Form4 ? Form4->findChild<QWidget*>(QStringLiteral("LyricsView")) : nullptr;
        EXPECT_TRUE(run_->LrcCtrl && run_->LrcCtrl->OverVideo && lines) << "the lines are loaded over the picture";
        if (run_->LrcCtrl && lines) {
            run_->Position = 300;
            run_->LyricsTimerTick();
            EXPECT_EQ(run_->LrcCtrl->UpperText, "first line");
            EXPECT_TRUE(lines->isVisible()) << "the lines show";
        }
        run_->Stop();
    }
}

TEST_F(VideoWiringTest, LyricsKeepTheScreenOnByTheirOwnFlagOnly) {
    SingTo(1500);
    run_->VideoOpen = true;
    run_->VideoControl = "00000011";
    run_->Position = 1500;
    TScreenState state = CurrentScreenState();
    EXPECT_TRUE(state.Lyrics);
    EXPECT_FALSE(KeepScreenAwake(state)) << "with lyrics the video flag does not count";
    run_->LrcFileControl = "11001";
    EXPECT_TRUE(KeepScreenAwake(CurrentScreenState()));
    run_->Stop();
    state = CurrentScreenState();
    EXPECT_FALSE(state.Lyrics) << "the stop freed the lyrics";
}

TEST_F(VideoWiringTest, WithLyricsTheResizeIgnoresTheAspectAndKeepsRoomForTwoLines) {
    TLrcCtrl& lyrics = SingTo(1500);
    Ctrl->Display->VideoProportion = true;
    SetVideoBounds(20, 20, 600, 300);
    EXPECT_EQ(Form4->size(), QSize(600, 300)) << "the lyrics' own size is no aspect to keep";
    EXPECT_EQ(lyrics.UpperImage.width(), 600 - 14);
    EXPECT_EQ(lyrics.LowerImage.width(), 600 - 14);
    SetVideoBounds(20, 20, 400, 30);
    EXPECT_EQ(Form4->height(), 2 * lyrics.LineHeight() + 20);
}

TEST_F(VideoWiringTest, TheWipeReachesAsFarAfterAResizeAsBefore) {
    TLrcCtrl& lyrics = SingTo(2500);
    const quint8 state = lyrics.State;
    ASSERT_LT(state, 2) << "the lines are chosen";
    const int reached = lyrics.WipeColumn;
    ASSERT_GT(reached, 0) << "part of the line is sung";
    // A little wider: the lines move right by a few pixels only.
    SetVideoBounds(20, 20, Form4->width() + 20, 260);
    EXPECT_EQ(lyrics.State, state) << "the line state is back after the release";
    EXPECT_EQ(lyrics.WipeColumn, reached);
    const QImage& sung = state == 0 ? lyrics.UpperImage : lyrics.LowerImage;
    const int last = ColumnsOf(sung, lyrics.FontRightColor).second;
    EXPECT_GE(last, 0) << "the sung part is wiped again";
    EXPECT_LT(last, reached) << "only the sung columns are in the right colour";
    EXPECT_GE(ColumnsOf(sung, lyrics.FontLeftColor).second, reached) << "the rest is still to sing";
}

TEST_F(VideoWiringTest, TheCloseButtonHidesTheVideoWindowAndStopsTheVideo) {
    Ctrl->Display->BuildVideoWindow(true);
    ASSERT_TRUE(Form4);
    Form4->show();
    QPointer<TForm4> window = Form4.data();
    run_->VideoOpen = true;
    run_->Position = 1000;
    actions_test::Click(window, {window->width() - 6, 7});
    ASSERT_TRUE(window) << "freed only after the handler";
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(Form4) << "the stop let go of the window";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

TEST_F(VideoWiringTest, TheCloseButtonOnlyHidesTheWindowWhileLyricsShow) {
    SingTo(1500);
    QPointer<TForm4> window = Form4.data();
    run_->VideoOpen = true;
    actions_test::Click(window, {window->width() - 6, 7});
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(Form4.data(), window.data()) << "the song goes on without its window";
    EXPECT_TRUE(run_->LrcCtrl);
}

}  // namespace
