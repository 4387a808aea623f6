// Equaliser presets: reading the preset lines, loading one into the stored values, the menu's
// items reaching it, the shipped preset file, and the response graph drawn from the values.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/message_box.h"
#include "platform/text_file.h"
#include "player/app/form1.h"
#include "player/commands/menu.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/display/equaliser_graph.h"
#include "player/playback/equaliser_presets.h"
#include "player/playback/run.h"
#include "tests/fifo_watchdog.h"
#include "tests/test_support.h"

namespace {

using Bands = std::array<int, 10>;

TEST(EqPresetLines, LookupMatchesOnlyLinesThatBeginWithTheNumber) {
    // A line belongs to preset n only when it starts with n and '=', leading spaces allowed. The
    // comment line and the 10= line count for neither 0 nor 1, while "  0=" counts for 0.
    const QStringList lines = {"; 1=comment mentioning a preset", "10=1,2,3,4,5,6,7,8,9,10",
                               "  0=31,31,31,31,31,31,31,31,31,30", "1=40,36,31,28,31,36,40,44,44,40"};
    const TEqPreset zero = ParseEqPreset(lines, 0);
    // Found means a line matched; Valid means that line also gave ten integers.
    ASSERT_TRUE(zero.Found && zero.Valid) << "the 10= line is preset 10's, not preset 0's";
    EXPECT_EQ(zero.Bands[9], 30);
    const TEqPreset one = ParseEqPreset(lines, 1);
    ASSERT_TRUE(one.Valid) << "a comment holding 1= is no preset line";
    EXPECT_EQ(one.Bands, (Bands{40, 36, 31, 28, 31, 36, 40, 44, 44, 40}));
    EXPECT_EQ(ParseEqPreset(lines, 10).Bands[0], 1);
    EXPECT_FALSE(ParseEqPreset(lines, 2).Found);
    EXPECT_FALSE(ParseEqPreset(lines, 11).Found) << "1= inside 11= does not count either";
}

TEST(EqPresetLines, ShortMalformedAndOutOfRangeValues) {
    const QStringList lines = {"1=31,31,31", "2=31,31,x,31,31,31,31,31,31,31", "3=300,-1,0,63,1,2,3,4,5,6,7,trailing",
                               "4=", "5=1,2,3,4,5,6,7,8,9,"};
    // A short line is still Found, and only Valid tells it apart from a good one.
    EXPECT_TRUE(ParseEqPreset(lines, 1).Found);
    EXPECT_FALSE(ParseEqPreset(lines, 1).Valid) << "three values of ten";
    EXPECT_FALSE(ParseEqPreset(lines, 2).Valid) << "a value that is no integer";
    const TEqPreset three = ParseEqPreset(lines, 3);
    ASSERT_TRUE(three.Valid) << "text after the tenth value is ignored";
    // Each value keeps its low byte, so 300 - 256 = 44 and -1 becomes 255.
    EXPECT_EQ(three.Bands[0], 44) << "300 keeps its low byte";
    EXPECT_EQ(three.Bands[1], 255) << "-1 keeps its low byte";
    // The tenth value is 6; the 7 and the text after it are ignored.
    EXPECT_EQ(three.Bands[9], 6);
    EXPECT_FALSE(ParseEqPreset(lines, 4).Valid);
    EXPECT_FALSE(ParseEqPreset(lines, 5).Valid) << "an empty tenth value";
}

TEST(EqGraph, RowsFollowTheValuesAndTheCurveIsJoined) {
    // Rows run from 1 for 63 down to 17 for 0, so 31 and 32 give 9, 47 gives 5 and 15 gives 13.
    // The values 255 and -5 fall outside 0..63 and take row 9.
    EXPECT_EQ(EqGraphRows({63, 31, 0, 32, 255, -5, 47, 15, 31, 31}), (Bands{1, 9, 17, 9, 9, 9, 5, 13, 9, 9}))
        << "values outside the sliders' range count as the middle";
    QImage panel(113, 19, QImage::Format_ARGB32);
    panel.fill(Qt::black);
    EqGraphColours colours;
    // Every row gets a different colour, so a pixel's colour tells which row it was drawn for.
    for (int row = 0; row < 19; ++row) colours[std::size_t(row)] = qRgb(200, 10 * row, 50);
    const QImage graph = EqGraphImage(panel, {63, 0, 31, 31, 31, 31, 31, 31, 31, 63}, colours);
    // Bands sit 11 pixels apart starting at x 12, so the tenth is at 12 + 9 * 11 = 111.
    EXPECT_EQ(graph.pixel(12, 1), colours[1]) << "the first band's point at the top, in the top row's colour";
    EXPECT_EQ(graph.pixel(111, 1), colours[1]) << "the last band's point";
    EXPECT_EQ(graph.pixel(11, 1), panel.pixel(0, 0)) << "nothing left of the first band";
    // Band 1 at 63 is on row 1 and band 2 at 0 is on row 17, so the segment from x 12 to x 23 must
    // light every row between, each in its own colour.
    for (int row = 1; row <= 17; ++row) {
        bool lit = false;
        for (int x = 12; x <= 23; ++x) lit = lit || graph.pixel(x, row) == colours[std::size_t(row)];
        EXPECT_TRUE(lit) << "row " << row << ": the steep drop between the first two bands has no gap, in each row's colour";
    }
}

class EqualiserPresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lines end in CRLF, and preset 2's line is broken on purpose to show what a bad line
        // does.
        dir_.write("Plugins/EQPlus.ini", "0=31,31,31,31,31,31,31,31,31,31\r\n"
                                         "1=63,0,31,31,31,31,31,31,31,40\r\n"
                                         "2=63,0,bad\r\n");
        // Message boxes are recorded instead of shown, so the tests can count them and read their
        // text.
        platform::SetMessageRecorder([this](const QString& text, const QString&, platform::MessageIcon) { messages_ << text; });
        // The form is given the temporary folder, which holds the Plugins file written above.
        form_ = new TForm1(dir_.path() + "/");
        form_->show();
    }
    void TearDown() override {
        form_->QuietClose = true;
        form_->close();
        delete form_;
        // The recorder is cleared only after the form is gone, so messages raised while closing
        // are still caught.
        platform::SetMessageRecorder({});
    }
    // Keys are EQ plus a two-digit slider number, EQ00 to EQ10, and -1 marks a missing key. Slider
    // 0 is the preamp and sliders 1 to 10 are the bands.
    static int Value(int slider) { return Ctrl->ReadInteger(QStringLiteral("EQ%1").arg(slider, 2, 10, QChar('0')), -1); }
    static void Store(int value) {
        for (int slider = 0; slider <= 10; ++slider) Ctrl->WriteInteger(QStringLiteral("EQ%1").arg(slider, 2, 10, QChar('0')), value);
    }

    testing_support::TempFolder dir_;
    TForm1* form_ = nullptr;
    QStringList messages_;
};

TEST_F(EqualiserPresetTest, PresetsSetTheBandsAndOnlyTheDefaultOneThePreamp) {
    Store(50);
    // Preset 1 writes its ten values in order, giving EQ01 63, EQ02 0 and EQ10 40.
    Ctrl->Run->LoadEqPreset(1);
    EXPECT_EQ(Value(1), 63);
    EXPECT_EQ(Value(2), 0);
    EXPECT_EQ(Value(10), 40);
    EXPECT_EQ(Value(0), 50) << "the preamp is no part of a preset";
    Ctrl->Run->LoadEqPreset(0);
    // The default preset, 0, also sets the preamp.
    EXPECT_EQ(Value(0), 31);
    EXPECT_EQ(Value(1), 31);
    Store(50);
    // No line starts with 7=, so nothing is written and no message is shown.
    Ctrl->Run->LoadEqPreset(7);
    EXPECT_EQ(Value(5), 50) << "a preset the file lacks changes nothing";
    Ctrl->Run->LoadEqPreset(2);
    for (int slider = 0; slider <= 10; ++slider) EXPECT_EQ(Value(slider), 31) << "a broken line levels everything";
    EXPECT_TRUE(messages_.isEmpty());
}

TEST_F(EqualiserPresetTest, AMissingPresetFileSaysSoAndChangesNothing) {
    QFile::remove(dir_.file("Plugins/EQPlus.ini"));
    Store(50);
    Ctrl->Run->LoadEqPreset(0);
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_EQ(Value(0), 50);
    EXPECT_EQ(Value(3), 50);
}

// A FIFO named EQPlus.ini is refused at once, as a missing file is: opening it would wait for a
// writer.
TEST_F(EqualiserPresetTest, AFifoNamedLikeThePresetFileIsNotWaitedOn) {
    QFile::remove(dir_.file("Plugins/EQPlus.ini"));
    // Nothing writes to this FIFO, so opening it for reading would block.
    testing_support::FifoWatchdog fifo(dir_.file("Plugins/EQPlus.ini"));
    ASSERT_TRUE(fifo.Made());
    Store(50);
    fifo.Run([] { Ctrl->Run->LoadEqPreset(0); });
    EXPECT_FALSE(fifo.Released()) << "the preset load waited on the FIFO";
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains("不是普通文件")) << messages_[0].toStdString();
    EXPECT_EQ(Value(0), 50);
}

TEST_F(EqualiserPresetTest, TheMenuItemsReachThePresetsAndTheGraphFollows) {
    Store(31);
    TDisplay& display = *Ctrl->Display;
    // The graph sits in EqualizerBuffer at (86, 17). With every slider at 31, band 1's point is at
    // x 12, row 9, and flat is that pixel.
    const QRgb flat = display.EqualizerBuffer.pixel(86 + 12, 17 + 9);
    // Item 4.3 loads preset 1, whose first band is 63, which moves band 1's point to row 1.
    Ctrl->Menu->Execute(QStringLiteral("4.3"));
    EXPECT_EQ(Value(1), 63) << "item 3 is preset 1";
    EXPECT_EQ(display.EqualizerBuffer.pixel(86 + 12, 17 + 1), flat) << "the curve climbed with the first band";
    EXPECT_NE(display.EqualizerBuffer.pixel(86 + 12, 17 + 9), flat);
    // A slider change made through SetEq redraws the graph, just as a menu preset does.
    Ctrl->Run->SetEq(QStringLiteral("e_EQ01"), 31);
    EXPECT_EQ(display.EqualizerBuffer.pixel(86 + 12, 17 + 9), flat) << "a slider's drag moves the curve too";
    Ctrl->Menu->Execute(QStringLiteral("4.1"));
    // Item 4.1 loads preset 0, which takes band 2 from 0 back to 31.
    EXPECT_EQ(Value(2), 31) << "item 1 is the default preset";
}

// The shipped file: one preset for the default item and for every caption of the presets menu,
// each a full line of slider values, the default one level.
TEST(ShippedEqPresets, EveryMenuCaptionHasAFullPreset) {
    // These are the files as the build installs them, not the fixture's copies.
    const QString plugins = QStringLiteral(VELMORA_BUILT_INSTALL_DIR "/Plugins/");
    QStringList presets, menu;
    ASSERT_TRUE(platform::ReadTextLines(plugins + "EQPlus.ini", &presets));
    ASSERT_TRUE(platform::ReadTextLines(plugins + "MenuPlus.ini", &menu));
    // ReadTextLines succeeding is not enough; the file must also open as a plain file.
    EXPECT_TRUE(QFile(plugins + "EQPlus.ini").open(QIODevice::ReadOnly));
    EXPECT_EQ(ParseEqPreset(presets, 0).Bands, (Bands{31, 31, 31, 31, 31, 31, 31, 31, 31, 31}));
    int captions = 0;
    for (const QString& line : menu) {
        // Only the lines of menu 4 count, and lines holding =- are skipped.
        if (!line.startsWith(QLatin1String("4.")) || line.contains(QLatin1String("=-"))) continue;
        const int item = line.mid(2, line.indexOf('=') - 3).toInt();
        ASSERT_TRUE(item == 1 || item > 2) << line.toStdString();
        // Item 1 maps to preset 0 and any item n above 2 maps to preset n - 2.
        const TEqPreset preset = ParseEqPreset(presets, item == 1 ? 0 : item - 2);
        ASSERT_TRUE(preset.Valid) << line.toStdString();
        // Each value must lie in the sliders' range, 0..63.
        for (int value : preset.Bands) EXPECT_TRUE(value >= 0 && value <= 63) << line.toStdString();
        ++captions;
    }
    EXPECT_GE(captions, 8) << "the default and the usual presets";
}

}  // namespace
