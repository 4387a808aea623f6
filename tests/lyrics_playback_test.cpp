// The playback controller's lyrics: loading into the video window, a seek, and the stop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>

#include "platform/text_file.h"
#include "player/actions/seek.h"
#include "player/actions/slider_math.h"
#include "player/app/form1.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/lyrics/lrc_ctrl.h"
#include "player/lyrics/run_lyrics.h"
#include "player/playback/run.h"
#include "player/playlist/playlist_box.h"
#include "player/video/form4.h"
#include "tests/media_fixtures.h"
#include "tests/song_player_fixture.h"
#include "tests/test_support.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The fixture supplies dir_, run_, Ctrl and the playing song these tests use.
class LyricsPlayback : public SongPlayerFixture {};

TEST_F(LyricsPlayback, ASongWithLyricsShowsThemInTheVideoWindow) {
    dir_.write("song.lrc", platform::EncodeGb18030(U("[00:01]第一行\r\n[00:03]Second line\r\n")));
    // Loading opens the video window, starts the lyrics timer and sets the progress timer to 100
    // ms, against 500 ms without lyrics; the video size follows VideoSize.
    run_->LoadLyrics();
    ASSERT_TRUE(run_->LrcCtrl);
    ASSERT_TRUE(Form4);
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_TRUE(run_->VideoOpen);
    EXPECT_EQ(run_->LrcCtrl->Lyrics().Lines.back(), U("[4:5]"));
    EXPECT_TRUE(run_->LyricsTimer && run_->LyricsTimer->isActive());
    EXPECT_EQ(run_->ProgressTimerObj->interval(), 100);
    EXPECT_EQ(QSize(run_->VideoWidth, run_->VideoHeight), run_->LrcCtrl->VideoSize());
    // At 1500 ms, between the 1 s and 3 s tags, the first line is upper and the next one lower.
    run_->Position = 1500;
    run_->LyricsTimerTick();
    EXPECT_EQ(run_->LrcCtrl->UpperText, U("第一行"));
    EXPECT_EQ(run_->LrcCtrl->LowerText, U("Second line"));
}

TEST_F(LyricsPlayback, SettingsReachTheLyrics) {
    dir_.write("song.lrc", "[00:01]a\r\n");
    // Turning LrcUseLiteral off turns word wiping off, and the correction is read in; turning
    // LrcUseCorrectTime off gives 0 on the next load.
    Ctrl->WriteBool("LrcUseLiteral", false);
    Ctrl->WriteInteger("LrcCorrectTime", 300);
    Ctrl->WriteInteger("LrcBackgroundColor", 0x00FF00);
    run_->LoadLyrics();
    ASSERT_TRUE(run_->LrcCtrl);
    EXPECT_FALSE(run_->LrcCtrl->WordWipe);
    EXPECT_EQ(run_->LrcCtrl->Correction, 300);
    EXPECT_EQ(run_->LrcCtrl->BackgroundColor & 0xFFFFFF, 0x00FF00u);
    Ctrl->WriteBool("LrcUseCorrectTime", false);
    run_->LoadLyrics();
    EXPECT_EQ(run_->LrcCtrl->Correction, 0);
}

TEST_F(LyricsPlayback, LoadingAgainKeepsTheLinesAlreadyLoaded) {
    dir_.write("song.lrc", "[00:01]first load\r\n");
    run_->LoadLyrics();
    ASSERT_TRUE(run_->LrcCtrl);
    run_->Position = 1500;
    run_->LyricsTimerTick();
    ASSERT_EQ(run_->LrcCtrl->State, 0);
    dir_.write("song.lrc", "[00:01]edited since\r\n[00:02]more\r\n");
    TLrcCtrl* const before = run_->LrcCtrl;
    // A second load with the control already there keeps its lines: the edited file is not read,
    // no second end line is added, and the next tick still shows the first text.
    run_->LoadLyrics();
    ASSERT_EQ(run_->LrcCtrl, before);
    EXPECT_EQ(run_->LrcCtrl->Lyrics().Lines, QStringList({U("[00:01]first load"), U("[4:5]")}))
        << "the lines stay as they are; no second end line";
    run_->LyricsTimerTick();
    EXPECT_EQ(run_->LrcCtrl->UpperText, U("first load"));
}

TEST_F(LyricsPlayback, NoFileWhereTheFlagsLookLoadsNothing) {
    dir_.write("song.lrc", "[00:01]beside\r\n");
    // With flags that don't look beside the song, neither a control nor a video window is made and
    // the progress timer stays at 500 ms.
    run_->LrcFileControl = "10000";
    run_->LoadLyrics();
    EXPECT_FALSE(run_->LrcCtrl);
    EXPECT_FALSE(Form4);
    EXPECT_EQ(run_->ProgressTimerObj->interval(), 500);
}

// The seek keys on a paused song: each shows the lines of the place it lands on at once, with
// no timer step between, and a seek back into the intro leaves the old upper line unsung.
TEST_F(LyricsPlayback, SeekKeysShowTheLinesOfTheNewPlaceAtOnce) {
    testing_support::TempFolder media;
    const QString tone = MakeMedia(media.path(), "tone", MediaKind::Wav, 80);
    ASSERT_FALSE(tone.isEmpty());
    ASSERT_TRUE(QFile::copy(tone, dir_.file("clip.wav")));
    dir_.write("clip.lrc", "[00:10]ten\r\n[00:50]fifty\r\n[01:02]sixty-two\r\n[01:10]seventy\r\n");
    // The decoder list lets the wav play, and the menu entries bind Right and Left to 5-second
    // seeks, and with Shift to 1-minute seeks.
    dir_.write("Plugins/FilePlus.ini", "[DECODE_SETUP]\r\nDECODE5=*.wav\r\n");
    Ctrl->ReadDecoderLists();
    ASSERT_TRUE(platform::WriteTextLines(dir_.file("Plugins/MenuPlus.ini"),
                                         {U("0.41=快进5秒#→%10010"), U("0.51=快退5秒#←%10010"),
                                          U("0.81=快进1分钟#Shift+→%10010"), U("0.91=快退1分钟#Shift+←%10010")}));
    ListBox1->SetItems({"<?" + dir_.file("clip.wav") + "?>"});
    run_->PlayIndex(0);
    // Playback is waited for until the progress timer runs.
    ASSERT_TRUE(QTest::qWaitFor([this] { return run_->ProgressTimerObj->isActive(); }, 10000));
    ASSERT_TRUE(run_->LrcCtrl);
    run_->PauseResume();
    ASSERT_TRUE(run_->Paused);
    TLrcCtrl& lyrics = *run_->LrcCtrl;
    // The keys are pressed in the video window the lyrics opened.
    ASSERT_TRUE(Form4);
    Form4->activateWindow();
    Form4->Edit1->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::focusWidget() == Form4->Edit1; }, 5000));
    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    const auto shown = [&lyrics] { return QStringList{lyrics.UpperText, lyrics.LowerText}; };

    // At 60 s, 50 ≤ 60 < 62, so "fifty" is upper and "sixty-two" lower; at 65 s the pair moves on
    // by one.
    press(Qt::Key_Right, Qt::ShiftModifier);  // to 60 s
    EXPECT_EQ(shown(), QStringList({"fifty", "sixty-two"}));
    EXPECT_EQ(lyrics.State, 0) << "the upper line is sung";
    press(Qt::Key_Right, Qt::NoModifier);  // to 65 s
    EXPECT_EQ(shown(), QStringList({"sixty-two", "seventy"}));
    press(Qt::Key_Left, Qt::NoModifier);  // back to 60 s
    EXPECT_EQ(shown(), QStringList({"fifty", "sixty-two"})) << "a seek back finds the lines again";
    EXPECT_EQ(lyrics.State, 0);
    // After a progress step, the engine position lies in [60000, 61000).
    run_->ProgressTimer();
    ASSERT_GE(run_->Position, 60000);
    ASSERT_LT(run_->Position, 61000) << "the engine is where the lines are";

    // Back to 0 s, then forward to 5 s, still before the first tag at 10 s: the lower line shows
    // "ten" while the upper keeps "fifty".
    press(Qt::Key_Left, Qt::ShiftModifier);  // into the intro
    press(Qt::Key_Right, Qt::NoModifier);    // still in it, 5 s
    EXPECT_EQ(shown(), QStringList({"fifty", "ten"})) << "the upper line keeps what it had";
    const QImage unsung = lyrics.UpperImage;
    // Three rounds of progress and lyrics ticks leave WipeColumn at 0 and the upper image
    // unchanged.
    for (int step = 0; step < 3; ++step) {
        run_->ProgressTimer();
        run_->LyricsTimerTick();
    }
    ASSERT_GE(run_->Position, 5000);
    EXPECT_EQ(lyrics.WipeColumn, 0);
    EXPECT_EQ(lyrics.UpperImage, unsung) << "a line of the old place is not wiped as if sung";
    run_->Stop();
}

TEST_F(LyricsPlayback, AStopFreesTheLyricsWithTheVideoWindow) {
    dir_.write("song.lrc", "[00:01]a\r\n");
    run_->LoadLyrics();
    ASSERT_TRUE(run_->LrcCtrl);
    // Stop frees the control with the video window, stops the lyrics timer and puts the progress
    // timer back to 500 ms.
    run_->Stop();
    EXPECT_FALSE(run_->LrcCtrl);
    EXPECT_FALSE(run_->LyricsTimer->isActive());
    EXPECT_EQ(run_->ProgressTimerObj->interval(), 500);
    run_->LyricsTimerTick();  // a tick already queued finds nothing to drive
    EXPECT_FALSE(run_->LyricsTimer->isActive());
}

TEST_F(LyricsPlayback, ANewFontSetsTheSizeLyricsAskFor) {
    dir_.write("song.lrc", "[00:01]a\r\n");
    run_->LoadLyrics();
    ASSERT_TRUE(run_->LrcCtrl);
    const QSize before(run_->VideoWidth, run_->VideoHeight);
    // A font size of 36 widens VideoSize, and applying it with true makes VideoWidth and
    // VideoHeight take the new size.
    Ctrl->WriteInteger("LrcFontSize", 36);
    run_->LrcCtrl->ApplySettings(ReadLrcSettings(*Ctrl), true);
    const QSize after = run_->LrcCtrl->VideoSize();
    EXPECT_GT(after.width(), before.width());
    EXPECT_EQ(QSize(run_->VideoWidth, run_->VideoHeight), after) << "normal size follows the new font";
}

TEST_F(LyricsPlayback, ASeekBarSeekShowsTheLinesOfTheNewPlaceAtOnce) {
    dir_.write("song.lrc", "[00:01]one\r\n[00:02]two\r\n[01:00]sixty\r\n[01:30]ninety\r\n");
    run_->LoadLyrics();
    ASSERT_TRUE(run_->LrcCtrl);
    run_->Position = 1500;
    run_->LyricsTimerTick();
    ASSERT_EQ(run_->LrcCtrl->UpperText, "one");
    // No plug-in is bound, so the seek moves only the lyrics to the new place.
    run_->EngineCode = Engine::Winamp;  // no plug-in bound: the seek reaches no engine
    // Thumb positions from 16 up are tried until SeekTarget maps one to at least 65 s. There
    // "sixty" is upper, since 60 ≤ 65 < 90, and "ninety" lower.
    int thumb = 16;
    while (slider_math::SeekTarget(thumb, run_->Length) < 65000) ++thumb;
    SeekToThumb(thumb);
    EXPECT_EQ(run_->LrcCtrl->UpperText, "sixty");
    EXPECT_EQ(run_->LrcCtrl->LowerText, "ninety");
    EXPECT_NE(run_->LrcCtrl->State, 2) << "the lines were found again";
}

TEST_F(LyricsPlayback, AVideoWindowBuiltAgainReleasesTheLyricsInIt) {
    dir_.write("song.lrc", "[00:01]a\r\n");
    Ctrl->WriteInteger("AV_L", 40);
    Ctrl->WriteInteger("AV_T", 50);
    run_->LoadLyrics();
    ASSERT_TRUE(run_->LrcCtrl);
    ASSERT_TRUE(Form4);
    Form4->move(300, 200);
    ASSERT_EQ(run_->ProgressTimerObj->interval(), 100);
    // Rebuilding the video window frees the lyrics control in it, stops the lyrics timer and
    // resets the progress timer to 500 ms. The new window opens at AV_L and AV_T, (40, 50), not
    // where the old one was moved.
    Ctrl->Display->BuildVideoWindow(true);
    EXPECT_FALSE(run_->LrcCtrl);
    EXPECT_FALSE(run_->LyricsTimer->isActive());
    EXPECT_EQ(run_->ProgressTimerObj->interval(), 500);
    ASSERT_TRUE(Form4);
    EXPECT_EQ(Form4->pos(), QPoint(40, 50)) << "the stored place";
}

}  // namespace
