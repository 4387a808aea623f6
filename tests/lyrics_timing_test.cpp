// The lyrics timer: which lines show at a time, where the wipe stands, seeks, and the timer's end.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTimer>
#include <QWidget>
#include <cmath>

#include "player/lyrics/lrc_ctrl.h"
#include "player/playback/run.h"
#include "tests/test_support.h"

using lyrics::TLrcMark;

namespace {

// Wraps QString::fromUtf8 so each lyric line and expected text is decoded from a UTF-8 literal.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Each test gets a 640×200 window and a fresh controller with default settings. The window's width
// feeds the lower line's wipe origin in TheLowerLineIsWipedFromWhereItsTextBegins.
class LyricsTiming : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(640, 200);
        ctrl = std::make_unique<TLrcCtrl>(&window);
        ctrl->ApplySettings(TLrcSettings{}, false);
    }
    // Appends EndLine(lengthMs) so the last lyric has a following time. With the default 245000 ms
    // that end line is the empty text and the 245000 NextChange seen after "Third". ResetLines
    // runs after SetLyrics so the first Tick finds its lines from the start.
    void Load(const QStringList& lines, int lengthMs = 245000) {
        QStringList all = lines;
        all.append(lyrics::EndLine(lengthMs));
        ctrl->SetLyrics(lyrics::ParseLrcLines(all));
        ctrl->ResetLines();
    }
    // Expected wipe marks and columns are prefix widths in pixels, measured in the upper line's
    // font.
    int Width(const QString& text) const { return QFontMetrics(ctrl->UpperFont).horizontalAdvance(text); }

    QWidget window;
    // Declared after window, so it is destroyed first, while its parent widget still exists.
    std::unique_ptr<TLrcCtrl> ctrl;
};

// At 5 s, before the first tag at 10 s, nothing is sung yet: the upper line is empty and
// NextChange is the first lyric's time.
TEST_F(LyricsTiming, BeforeTheFirstLyricTheLowerLineWaitsWithIt) {
    Load({U("[00:10]First"), U("[00:20]Second")});
    ctrl->Tick(5000);
    EXPECT_EQ(ctrl->UpperText, QString());
    EXPECT_EQ(ctrl->LowerText, U("First"));
    EXPECT_EQ(ctrl->State, 0);
    EXPECT_EQ(ctrl->NextChange, 10000);
    EXPECT_EQ(ctrl->LineStart, 0);
}

// The lines are out of order on purpose: they are used by time. State 1 puts the sung line on the
// lower row and the next lyric on the upper. State 0 swaps the rows: at 20.1 s "Second" is sung
// above and "Third" waits below.
TEST_F(LyricsTiming, TheSungLineAlternatesAndTheOtherShowsTheNextLyric) {
    Load({U("[00:20]Second"), U("[00:10]First"), U("[00:30]Third")});
    ctrl->Tick(0);
    ctrl->Tick(10500);
    EXPECT_EQ(ctrl->State, 1);
    EXPECT_EQ(ctrl->LowerText, U("First"));
    EXPECT_EQ(ctrl->UpperText, U("Second"));
    EXPECT_EQ(ctrl->LineStart, 10000);
    EXPECT_EQ(ctrl->NextChange, 20000);
    ctrl->Tick(20100);
    EXPECT_EQ(ctrl->State, 0);
    EXPECT_EQ(ctrl->UpperText, U("Second"));
    EXPECT_EQ(ctrl->LowerText, U("Third"));
    ctrl->Tick(30100);
    EXPECT_EQ(ctrl->LowerText, U("Third"));
    EXPECT_EQ(ctrl->UpperText, QString());  // the end line
    EXPECT_EQ(ctrl->NextChange, 245000);
    // Past the end line at 245 s no change is left, so NextChange becomes the largest lyric time.
    ctrl->Tick(250000);
    EXPECT_EQ(ctrl->NextChange, lyrics::kMaxLyricsMs);
}

// A tick exactly on the next time changes nothing yet; a change that lands exactly on a lyric's
// time counts that lyric as begun, not as the next one.
TEST_F(LyricsTiming, ATickExactlyOnATagTime) {
    Load({U("[00:10]First"), U("[00:20]Second"), U("[00:30]Third")});
    ctrl->Tick(0);
    ctrl->Tick(10000);
    EXPECT_EQ(ctrl->State, 0) << "the change waits until the time has passed";
    EXPECT_EQ(ctrl->NextChange, 10000);
    EXPECT_EQ(ctrl->LowerText, U("First"));
    // One tick from 10 s to 20 s passes "First" and lands on "Second"'s tag: "Second" is sung on
    // the lower row and "Third" waits above.
    ctrl->Tick(20000);
    EXPECT_EQ(ctrl->State, 1);
    EXPECT_EQ(ctrl->LineStart, 20000) << "the lyric at 20 s has begun";
    EXPECT_EQ(ctrl->NextChange, 30000);
    EXPECT_EQ(ctrl->UpperText, U("Third"));
}

// Both tags of one line become separate lyrics. ResetLines before the jump to 50.1 s acts as a
// seek, and LineStart 50000 shows the second tag was used.
TEST_F(LyricsTiming, ALineWithTwoTimesIsSungAtBoth) {
    Load({U("[00:10.00][00:50.00]La"), U("[00:30]Other")});
    ctrl->Tick(10100);
    EXPECT_EQ(ctrl->UpperText, U("La"));
    EXPECT_EQ(ctrl->LowerText, U("Other"));
    ctrl->ResetLines();
    ctrl->Tick(50100);
    EXPECT_EQ(ctrl->UpperText, U("La"));
    EXPECT_EQ(ctrl->LineStart, 50000);
}

// Two lines share each time, and the one later in the file is never shown, either as the next
// lyric or as the sung one.
TEST_F(LyricsTiming, AmongLinesOfOneTimeTheFirstInTheFileWins) {
    Load({U("[00:10]First ten"), U("[00:10]Second ten"), U("[00:20]First twenty"), U("[00:20]Second twenty")});
    ctrl->Tick(5000);
    EXPECT_EQ(ctrl->LowerText, U("First ten")) << "the next lyric";
    ctrl->ResetLines();
    ctrl->Tick(15000);
    EXPECT_EQ(ctrl->UpperText, U("First ten")) << "the lyric being sung";
    EXPECT_EQ(ctrl->LowerText, U("First twenty"));
    ctrl->Tick(20001);
    EXPECT_EQ(ctrl->LowerText, U("First twenty")) << "sung now, on the lower line";
}

// Each ResetLines before a tick behaves like a seek, and the following tick finds the lines again
// from the new time, backwards or forwards.
TEST_F(LyricsTiming, SeeksBackAndForthFindTheLinesAgain) {
    Load({U("[00:10]First"), U("[00:20]Second"), U("[00:30]Third")});
    ctrl->Tick(25000);
    ctrl->ResetLines();
    ctrl->Tick(12000);
    EXPECT_EQ(ctrl->UpperText, U("First"));
    EXPECT_EQ(ctrl->LowerText, U("Second"));
    EXPECT_EQ(ctrl->LineStart, 10000);
    ctrl->ResetLines();
    ctrl->Tick(31000);
    EXPECT_EQ(ctrl->UpperText, U("Third"));
    EXPECT_EQ(ctrl->LineStart, 30000);
    EXPECT_EQ(ctrl->WipeColumn, 0);
}

// A seek to 3 s keeps the upper text from before the seek, but the wipe stays at 0 until the first
// lyric at 10 s begins.
TEST_F(LyricsTiming, ASeekBackIntoTheIntroLeavesTheOldUpperLineUnsung) {
    Load({U("[00:10]First"), U("[00:20]Second")});
    ctrl->Tick(25000);
    ctrl->ResetLines();
    ctrl->Tick(3000);
    EXPECT_EQ(ctrl->UpperText, U("Second"));  // the upper line keeps what it had
    EXPECT_EQ(ctrl->LowerText, U("First"));
    EXPECT_EQ(ctrl->WipeColumn, 0);
    for (int t : {3100, 6000, 9900}) {
        ctrl->Tick(t);
        EXPECT_EQ(ctrl->WipeColumn, 0) << "nothing is sung before the first lyric, at " << t;
    }
    ctrl->Tick(10001);
    EXPECT_EQ(ctrl->UpperText, U("Second")) << "the first lyric is sung on the lower line";
    EXPECT_EQ(ctrl->State, 1);
}

// Each mark is a time and a pixel offset from the text's start. The first, at time 0, stands for
// the line's start, and the last is the next lyric's time with the full width. At 16 s, halfway
// between 12 s and 20 s, the wipe is half of "world"'s width past "Hello ".
TEST_F(LyricsTiming, WordTagsMoveTheWipeWordByWord) {
    Load({U("[00:10]Hello [00:12]world"), U("[00:20]Next")});
    ctrl->Tick(10000 + 1);
    ASSERT_EQ(ctrl->State, 0);
    const std::vector<TLrcMark> marks{{0, 0}, {12000, Width(U("Hello "))}, {20000, Width(U("Hello world"))}};
    EXPECT_EQ(ctrl->UpperMarks, marks);
    ctrl->Tick(12000);
    EXPECT_EQ(ctrl->WipeColumn, ctrl->LeftMargin + 1 + Width(U("Hello ")));
    ctrl->Tick(16000);
    const int half = int(std::nearbyint(0.5 * (Width(U("Hello world")) - Width(U("Hello ")))));
    EXPECT_EQ(ctrl->WipeColumn, ctrl->LeftMargin + 1 + Width(U("Hello ")) + half);
}

// With WordWipe off, WipeColumn stays 0 even 5 s into a sung line.
TEST_F(LyricsTiming, WithoutWordWipeNothingIsWiped) {
    Load({U("[00:10]Hello"), U("[00:20]Next")});
    ctrl->WordWipe = false;
    ctrl->Tick(10001);
    ctrl->Tick(15000);
    EXPECT_EQ(ctrl->WipeColumn, 0);
}

// In State 1 the sung line is on the lower row, right-aligned, so its text starts at width −
// LowerWidth − 15 − LeftMargin. The wipe begins one column left of that. At 25 s, halfway through
// 20–30 s, it has covered half of "Two".
TEST_F(LyricsTiming, TheLowerLineIsWipedFromWhereItsTextBegins) {
    Load({U("[00:10]One"), U("[00:20]Two"), U("[00:30]Three")});
    ctrl->Tick(10001);
    ctrl->Tick(20001);
    ASSERT_EQ(ctrl->State, 1);
    const int origin = window.width() - ctrl->LowerWidth - 15 - ctrl->LeftMargin;
    EXPECT_EQ(ctrl->WipeColumn, origin - 1);
    ctrl->Tick(25000);
    EXPECT_EQ(ctrl->WipeColumn, origin + int(std::nearbyint(0.5 * Width(U("Two")))));
}

// Line start 10 s, 11 s: 1000 of the 2000 ms to the 12 s mark gives 30 of its 60 px. At 16 s: 60 +
// 4000/8000 × (110 − 60) = 85. Before the line's start it is 0.
TEST(LyricsWipePixel, FollowsTheMarksBetweenWords) {
    const std::vector<TLrcMark> marks{{0, 0}, {12000, 60}, {20000, 110}};
    EXPECT_EQ(lyrics::WipePixel(marks, 10000, 11000), 30);
    EXPECT_EQ(lyrics::WipePixel(marks, 10000, 12000), 60);
    EXPECT_EQ(lyrics::WipePixel(marks, 10000, 16000), 85);
    EXPECT_EQ(lyrics::WipePixel(marks, 10000, 9000), 0);
}

TEST(LyricsWipePixel, ASegmentWithoutDurationIsNotWiped) {
    // A line start at or past the next mark's time leaves a segment of zero or negative length,
    // and no marks at all leaves nothing to follow: none gives a pixel.
    EXPECT_EQ(lyrics::WipePixel({{0, 0}, {10000, 50}}, 10000, 9000), std::nullopt);
    EXPECT_EQ(lyrics::WipePixel({{0, 0}, {10000, 50}}, 20000, 9000), std::nullopt);
    EXPECT_EQ(lyrics::WipePixel({}, 0, 100), std::nullopt);
}

TEST(LyricsWipePixel, NoMarkAheadMeansTheLineIsSungToItsEnd) {
    // A word tag later than the line's end is passed over; after the last mark nothing is ahead.
    EXPECT_EQ(lyrics::WipePixel({{0, 0}, {12000, 60}, {5000, 110}}, 0, 6000), 110);
    // At 7 s the only later mark, at 5 s, has passed, so the wipe rests at its 110 px.
    EXPECT_EQ(lyrics::WipePixel({{0, 0}, {5000, 110}}, 0, 7000), 110);
}

// Reuses the fixture's window as the parent of controllers made for a TRun.
class LyricsTimerOfRun : public LyricsTiming {};

TEST_F(LyricsTimerOfRun, TheCorrectionChangesLinesEarlier) {
    TRun run;
    run.LrcCtrl = new TLrcCtrl(&window, &run);
    run.LrcCtrl->ApplySettings(TLrcSettings{}, false);
    run.LrcCtrl->SetLyrics(lyrics::ParseLrcLines({U("[00:10]First"), U("[00:20]Second")}));
    run.LrcCtrl->ResetLines();
    // With a 500 ms correction, position 9600 is read as 10100, past the 10 s tag. The first tick,
    // at 9000 (9500 corrected), only sets the lines up.
    run.LrcCtrl->Correction = 500;
    run.Position = 9000;
    run.LyricsTimerTick();
    run.Position = 9600;
    run.LyricsTimerTick();
    EXPECT_EQ(run.LrcCtrl->State, 1);
    EXPECT_EQ(run.LrcCtrl->LowerText, U("First"));
}

TEST_F(LyricsTimerOfRun, ATickWithoutLyricsStopsTheTimer) {
    TRun run;
    run.LyricsTimer = new QTimer(&run);
    run.LyricsTimer->start(100);
    run.LrcCtrl = new TLrcCtrl(&window, &run);
    // The controller is deleted before the tick, so the tick finds no lyrics controller and stops
    // the running timer.
    delete run.LrcCtrl.data();
    run.LyricsTimerTick();
    EXPECT_FALSE(run.LyricsTimer->isActive());
}

}  // namespace
