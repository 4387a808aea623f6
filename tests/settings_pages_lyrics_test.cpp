// The lyrics pages of the settings dialog: the lyric-file flags (short and damaged strings), the
// timing correction, the look (colours, font, background, placement) and what reaches a lyrics
// object that is on show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <functional>

#include "platform/qt_translation.h"
#include "player/lyrics/lrc_ctrl.h"
#include "player/playback/run.h"
#include "tests/settings_dialog_support.h"

namespace {

// Page indices passed to SelectPage for the three lyrics pages.
constexpr int kLyricFiles = 7, kLyricTiming = 8, kLyricLook = 9;

class LyricsPagesTest : public SettingsDialogFixture {
protected:
    // A lyrics object on show, as while a song with lyrics plays.
    TLrcCtrl* ShowLyrics() {
        // window_ gives the lyrics control a 400×120 parent that lives as long as the fixture.
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 120);
        // Ctrl->Run->LrcCtrl is where the settings pages look for a lyrics object on show; setting
        // it is what makes their changes reach this control.
        Ctrl->Run->LrcCtrl = new TLrcCtrl(window_.get(), Ctrl->Run.get());
        return Ctrl->Run->LrcCtrl;
    }
    QString Stored(const char* key) const { return Ctrl->ReadString(QLatin1String(key), "<none>"); }

    std::unique_ptr<QWidget> window_;
};

// LrcFileControl holds one 0/1 character per box: CheckBox8, 4, 5, 6, 7 in that order. "10011"
// ticks 8, 6 and 7, and the fill writes nothing. Clicking CheckBox4 sets character 1, giving
// "11011", which is kept in Run and stored.
TEST_F(LyricsPagesTest, FileFlagsFillFromThePlaybackStringAndAClickRewritesAllFive) {
    Ctrl->Run->LrcFileControl = "10011";
    TForm8 form;
    form.SelectPage(kLyricFiles);
    EXPECT_TRUE(Widget<QCheckBox>(form, "CheckBox8")->isChecked());
    EXPECT_FALSE(Widget<QCheckBox>(form, "CheckBox4")->isChecked());
    EXPECT_TRUE(Widget<QCheckBox>(form, "CheckBox6")->isChecked());
    EXPECT_TRUE(Widget<QCheckBox>(form, "CheckBox7")->isChecked());
    EXPECT_EQ(Stored("LrcFileControl"), "<none>") << "a fill writes nothing";
    Widget<QCheckBox>(form, "CheckBox4")->click();
    EXPECT_EQ(Ctrl->Run->LrcFileControl, "11011");
    EXPECT_EQ(Stored("LrcFileControl"), "11011");
}

// Missing characters count as 0, and a write always produces all five characters. So "1" with
// CheckBox7 clicked becomes "10001".
TEST_F(LyricsPagesTest, AShortFlagStringCountsTheMissingCharactersAsZero) {
    Ctrl->Run->LrcFileControl = "1";
    TForm8 form;
    form.SelectPage(kLyricFiles);
    EXPECT_TRUE(Widget<QCheckBox>(form, "CheckBox8")->isChecked());
    for (const char* name : {"CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"})
        EXPECT_FALSE(Widget<QCheckBox>(form, name)->isChecked()) << name;
    Widget<QCheckBox>(form, "CheckBox7")->click();
    EXPECT_EQ(Ctrl->Run->LrcFileControl, "10001");
}

// The 'x' fails the fill. Loading is back to 0 afterwards, and the next click stores a full
// five-character string built from the boxes.
TEST_F(LyricsPagesTest, ADamagedFlagStringFailsTheFillButLaterChangesAreStored) {
    Ctrl->Run->LrcFileControl = "1x000";
    TForm8 form;
    form.SelectPage(kLyricFiles);
    EXPECT_EQ(form.Loading, 0);
    Widget<QCheckBox>(form, "CheckBox8")->click();
    EXPECT_EQ(Stored("LrcFileControl").size(), 5);
}

// Edit1 is emptied by hand. After the picker is cancelled, it must show the stored LrcFilePath
// again, trailing slash included.
TEST_F(LyricsPagesTest, FolderButtonShowsTheFolderStoredAfterThePicker) {
    Ctrl->WriteString("LrcFilePath", dir_.path() + "/");
    TForm8 form;
    form.SelectPage(kLyricFiles);
    Widget<QLineEdit>(form, "Edit1")->clear();
    // The folder picker is modal; this zero timer rejects it from inside its own loop, so click()
    // returns.
    QTimer::singleShot(0, [] {
        if (QWidget* picker = QApplication::activeModalWidget()) static_cast<QDialog*>(picker)->reject();
    });
    Widget<QPushButton>(form, "Button4")->click();
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit1")->text(), dir_.path() + "/");
}

// One slider step is 100 ms around a centre of 65. A stored -250 loads as 63, i.e. (63−65)×100 =
// −200: it is written back, shown with the lag label and passed to the lyrics. 130 gives
// (130−65)×100 = 6500 with the lead label, 0 stores −6500, and 65 shows the default label.
TEST_F(LyricsPagesTest, CorrectionLoadsAsAWholeStepAndReachesTheLyrics) {
    Ctrl->WriteInteger("LrcCorrectTime", -250);
    TLrcCtrl* lyrics = ShowLyrics();
    TForm8 form;
    form.SelectPage(kLyricTiming);
    auto* bar = Widget<QSlider>(form, "TrackBar1");
    auto* label = Widget<QLabel>(form, "Label13");
    EXPECT_EQ(bar->value(), 63);
    // The fill rewrites the stored value to the whole step it shows.
    EXPECT_EQ(Stored("LrcCorrectTime"), "-200");
    EXPECT_EQ(label->text(), "滞后200毫秒");
    EXPECT_EQ(lyrics->Correction, -200);
    bar->setValue(130);
    EXPECT_EQ(label->text(), "提前6500毫秒");
    EXPECT_EQ(lyrics->Correction, 6500);
    bar->setValue(0);
    EXPECT_EQ(Stored("LrcCorrectTime"), "-6500");
    bar->setValue(65);
    EXPECT_EQ(label->text(), "默认");

    // At 70 the correction would be +500 just before it is switched off.
    bar->setValue(70);
    // Switching correction off stores "0", gives the lyrics a correction of 0 and strikes through
    // the label.
    Widget<QCheckBox>(form, "CheckBox10")->click();  // correction off
    EXPECT_EQ(Stored("LrcUseCorrectTime"), "0");
    EXPECT_EQ(lyrics->Correction, 0);
    EXPECT_TRUE(label->font().strikeOut());
    // While correction is off, the bar changes only the stored value. Switching it back on sends
    // (80−65)×100 = 1500 to the lyrics.
    bar->setValue(80);
    EXPECT_EQ(lyrics->Correction, 0) << "the bar only stores while correction is off";
    Widget<QCheckBox>(form, "CheckBox10")->click();
    EXPECT_EQ(lyrics->Correction, 1500);

    // Switching word-by-word off also resets WipeColumn to -1.
    Widget<QCheckBox>(form, "CheckBox9")->click();  // word by word off
    EXPECT_EQ(Stored("LrcUseLiteral"), "0");
    EXPECT_FALSE(lyrics->WordWipe);
    EXPECT_EQ(lyrics->WipeColumn, -1);
}

// With nothing stored, the look page shows the built-in font label, colours, a colour background
// and automatic placement with LrcAlignTop disabled, and stores none of them.
TEST_F(LyricsPagesTest, LookFillShowsDefaultsAndWritesNothing) {
    TForm8 form;
    form.SelectPage(kLyricLook);
    EXPECT_EQ(Widget<QLabel>(form, "Label7")->text(), "宋体,18号,粗体");
    EXPECT_EQ(Widget<QComboBox>(form, "LrcFontLeftColor")->currentData().toUInt(), 0xFF0000u);
    EXPECT_EQ(Widget<QComboBox>(form, "LrcFrameRightColor")->currentData().toUInt(), 0x00FFFFu);
    EXPECT_TRUE(Widget<QRadioButton>(form, "RadioButton1")->isChecked());
    EXPECT_FALSE(Widget<QPushButton>(form, "Button8")->isEnabled());
    EXPECT_TRUE(Widget<QRadioButton>(form, "RadioButton4")->isChecked());
    EXPECT_FALSE(Widget<QLineEdit>(form, "LrcAlignTop")->isEnabled());
    for (const char* key : {"LrcFontLeftColor", "LrcBackgroundColor", "LrcAlignTop", "LrcUseBackgroundImage", "LrcAlignAuto"})
        EXPECT_EQ(Stored(key), "<none>") << key;
}

// QColor(0x12, 0x34, 0x56) is stored as 0x563412: red in the low byte and blue in the high byte.
// The lyrics get the qRgb form, and the combo selects the stored number. An empty optional, which
// is a cancel, stores nothing.
TEST_F(LyricsPagesTest, ColoursAreStoredInWindowsOrderAndReachTheLyrics) {
    TLrcCtrl* lyrics = ShowLyrics();
    TForm8 form;
    form.SelectPage(kLyricLook);
    // AskColour replaces the colour dialog, so the click runs without a modal loop.
    form.AskColour = [](const QColor&) { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); };
    Widget<QPushButton>(form, "LrcFontLeftButton")->click();
    EXPECT_EQ(Stored("LrcFontLeftColor"), QString::number(0x563412));
    EXPECT_EQ(lyrics->FontLeftColor, qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(Widget<QComboBox>(form, "LrcFontLeftColor")->currentData().toUInt(), 0x563412u);

    form.AskColour = [](const QColor&) { return std::optional<QColor>(); };  // cancelled
    Widget<QPushButton>(form, "LrcFontLeftButton")->click();
    EXPECT_EQ(Stored("LrcFontLeftColor"), QString::number(0x563412));

    auto* background = Widget<QComboBox>(form, "LrcBackgroundColor");
    // Choosing from the combo stores and applies at once; 0xFFFFFF reads the same in either byte
    // order.
    background->setCurrentIndex(background->findData(0xFFFFFFu));
    EXPECT_EQ(Stored("LrcBackgroundColor"), QString::number(0xFFFFFF));
    EXPECT_EQ(lyrics->BackgroundColor, qRgb(255, 255, 255));
}

// Bold plus italic is stored as the bold-italic style word, and the label joins name, size and
// that word. The lyrics get the new size, and State and NextChange are set to 2 and -1.
TEST_F(LyricsPagesTest, FontChoiceStoresNameSizeAndStyleWord) {
    TLrcCtrl* lyrics = ShowLyrics();
    TForm8 form;
    form.SelectPage(kLyricLook);
    QFont chosen("DejaVu Sans");
    chosen.setPointSize(24);
    chosen.setBold(true);
    chosen.setItalic(true);
    form.AskFont = [&chosen](const QFont&) { return std::optional<QFont>(chosen); };
    Widget<QPushButton>(form, "Button7")->click();
    EXPECT_EQ(Stored("LrcFontName"), "DejaVu Sans");
    EXPECT_EQ(Stored("LrcFontSize"), "24");
    EXPECT_EQ(Stored("LrcFontStyle"), "粗斜体");
    EXPECT_EQ(Widget<QLabel>(form, "Label7")->text(), "DejaVu Sans,24号,粗斜体");
    EXPECT_EQ(lyrics->Settings.FontSize, 24);
    EXPECT_EQ(lyrics->State, 2);
    EXPECT_EQ(lyrics->NextChange, -1);

    // Bold and italic stay set; the added underline alone moves the style word to the plain one.
    chosen.setUnderline(true);  // any other style is plain
    Widget<QPushButton>(form, "Button7")->click();
    EXPECT_EQ(Stored("LrcFontStyle"), "常规");
}

// The real dialog, accepted as it opens: the stored "宋体" shows as the installed Song face, whose
// only style is not bold.
TEST_F(LyricsPagesTest, TheFontDialogKeepsTheStoredFaceAndStyleTheUserLeftAlone) {
    platform::UseInterfaceFont();
    TLrcCtrl* lyrics = ShowLyrics();
    TForm8 form;
    form.SelectPage(kLyricLook);
    // `change` lets each round alter the real dialog before it is accepted; the first round
    // changes nothing.
    std::function<void(QFontDialog*)> change = [](QFontDialog*) {};
    int accepted = 0;
    // The timer is started before each click because click() blocks inside QFontDialog's exec
    // loop.
    QTimer driver;  // runs inside the dialog's own loop until the dialog is up
    // Keeps firing until a visible font dialog is up, then stops itself, applies `change`, counts
    // the round and accepts. `accepted` shows that each click really reached a dialog.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        driver.stop();
        change(dialog);
        ++accepted;
        dialog->accept();
    });
    driver.start(0);
    Widget<QPushButton>(form, "Button7")->click();
    ASSERT_EQ(accepted, 1);
    EXPECT_EQ(Stored("LrcFontName"), "宋体");
    EXPECT_EQ(Stored("LrcFontSize"), "18");
    EXPECT_EQ(Stored("LrcFontStyle"), "粗体");
    EXPECT_EQ(Widget<QLabel>(form, "Label7")->text(), "宋体,18号,粗体");
    // The face has no bold style of its own: the lines are emboldened.
    const auto ink = [](const QFont& font) {
        QImage image(200, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("歌词"));
        painter.end();
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    QFont plain = lyrics->UpperFont;
    plain.setBold(false);
    // The emboldened upper font must paint more than 10% more dark pixels than the same font with
    // bold cleared, with ×11/10 done in integers.
    EXPECT_GT(ink(lyrics->UpperFont), ink(plain) * 11 / 10);

    // Only the size changes, so the stored face and bold style must come through as they were.
    change = [](QFontDialog* dialog) {  // only the size
        QFont bigger = dialog->currentFont();
        bigger.setPointSize(24);
        dialog->setCurrentFont(bigger);
    };
    driver.start(0);
    Widget<QPushButton>(form, "Button7")->click();
    ASSERT_EQ(accepted, 2);
    EXPECT_EQ(Widget<QLabel>(form, "Label7")->text(), "宋体,24号,粗体");

    // A different face at normal weight and italic replaces both, giving the italic-only style
    // word.
    change = [](QFontDialog* dialog) { dialog->setCurrentFont(QFont("DejaVu Sans", 24, QFont::Normal, true)); };
    driver.start(0);
    Widget<QPushButton>(form, "Button7")->click();
    ASSERT_EQ(accepted, 3);
    EXPECT_EQ(Widget<QLabel>(form, "Label7")->text(), "DejaVu Sans,24号,斜体") << "a face and style chosen are taken";
}

// Picking the picture background stores "1", enables Button8 and disables the colour combo. The
// lyrics image stays null until AskPicture returns a file, which then loads at 20×10. Switching
// back to a colour stores "0" and clears the image.
TEST_F(LyricsPagesTest, BackgroundPictureSwitchesOnceAndLoadsIntoTheLyrics) {
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // QImage::save picks BMP from the file suffix.
    ASSERT_TRUE(picture.save(dir_.file("back.bmp")));
    TLrcCtrl* lyrics = ShowLyrics();
    TForm8 form;
    form.SelectPage(kLyricLook);
    Widget<QRadioButton>(form, "RadioButton2")->click();
    EXPECT_EQ(Stored("LrcUseBackgroundImage"), "1");
    EXPECT_TRUE(Widget<QPushButton>(form, "Button8")->isEnabled());
    EXPECT_FALSE(Widget<QComboBox>(form, "LrcBackgroundColor")->isEnabled());
    EXPECT_TRUE(lyrics->BackgroundImage.isNull()) << "no picture chosen yet";

    form.AskPicture = [this](const QString&) { return dir_.file("back.bmp"); };
    Widget<QPushButton>(form, "Button8")->click();
    EXPECT_EQ(Stored("LrcBackgroundImage"), dir_.file("back.bmp"));
    EXPECT_EQ(lyrics->BackgroundImage.size(), QSize(20, 10));

    Widget<QRadioButton>(form, "RadioButton1")->click();
    EXPECT_EQ(Stored("LrcUseBackgroundImage"), "0");
    EXPECT_TRUE(lyrics->BackgroundImage.isNull());
}

// Manual placement (RadioButton3) stores LrcAlignAuto "0" and enables the edits. Each edit keeps
// only digits, an emptied edit becomes "0", and every change is stored and applied to the lyrics,
// resetting WipeColumn to -1.
TEST_F(LyricsPagesTest, PlacementEditsKeepDigitsAndMoveTheLines) {
    TLrcCtrl* lyrics = ShowLyrics();
    TForm8 form;
    form.SelectPage(kLyricLook);
    Widget<QRadioButton>(form, "RadioButton3")->click();
    EXPECT_EQ(Stored("LrcAlignAuto"), "0");
    auto* top = Widget<QLineEdit>(form, "LrcAlignTop");
    ASSERT_TRUE(top->isEnabled());
    top->setText("a12");  // the edit holds three characters
    // The 'a' is dropped and the two digits are kept, so 12 is both stored and applied.
    EXPECT_EQ(top->text(), "12");
    EXPECT_EQ(Stored("LrcAlignTop"), "12");
    EXPECT_EQ(lyrics->Settings.AlignTop, 12);
    EXPECT_FALSE(lyrics->Settings.AlignAuto);
    EXPECT_EQ(lyrics->WipeColumn, -1);
    top->clear();
    EXPECT_EQ(top->text(), "0");
    EXPECT_EQ(Stored("LrcAlignTop"), "0");
    Widget<QLineEdit>(form, "LrcAlignLeft")->setText("7");
    EXPECT_EQ(lyrics->LeftMargin, 7);
}

}  // namespace
