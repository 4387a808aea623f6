// The lyrics pages: which lyric files are searched for, the timing of the lines and their look.
// Each change is stored at once and, while a song with lyrics plays, handed to its lyrics object.
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPainter>
#include <QPixmap>
#include <array>

#include "dialogs/folder_picker.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/settings_page_values.h"
#include "platform/file_dialog.h"
#include "player/core/ctrl.h"
#include "player/lyrics/lrc_ctrl.h"
#include "player/lyrics/run_lyrics.h"
#include "player/playback/run.h"
#include "player/display/display.h"
#include "player/video/form4.h"
#include "ui_settings_dialog.h"

using namespace settingspages;

namespace {

// The colour keys with their defaults; the boxes and the keys share their names.
struct ColourKey {
    // Box is both the combo box's object name and the settings key its colour is stored under;
    // Button names the push button that opens a colour picker for that box.
    const char* Box;
    const char* Button;
    // Default is the colour used while the key is not stored yet.
    quint32 Default;
};
// LrcFontLeftButtonClick finds the box for a clicked button by matching Button here, so each
// button name must appear once.
constexpr std::array<ColourKey, 5> kColourKeys = {{{"LrcFontLeftColor", "LrcFontLeftButton", 0xFF0000},
                                                   {"LrcFontRightColor", "LrcFontRightButton", 0x0000FF},
                                                   {"LrcFrameLeftColor", "LrcFrameLeftButton", 0xFFFFFF},
                                                   {"LrcFrameRightColor", "LrcFrameRightButton", 0x00FFFF},
                                                   {"LrcBackgroundColor", "LrcBackgroundButton", 0}}};

// The colours a colour box offers before any chosen one, Windows order.
constexpr std::array<std::pair<quint32, const char16_t*>, 16> kStandardColours = {{
    {0x000000, u"黑色"}, {0x000080, u"栗色"}, {0x008000, u"绿色"}, {0x008080, u"橄榄色"},
    {0x800000, u"深蓝"}, {0x800080, u"紫色"}, {0x808000, u"蓝绿"}, {0x808080, u"灰色"},
    {0xC0C0C0, u"银色"}, {0x0000FF, u"红色"}, {0x00FF00, u"浅绿"}, {0x00FFFF, u"黄色"},
    {0xFF0000, u"蓝色"}, {0xFF00FF, u"紫红"}, {0xFFFF00, u"浅蓝"}, {0xFFFFFF, u"白色"},
}};

// Holds one character per lyric-file box, in the order CheckBox8, CheckBox4, CheckBox5, CheckBox6,
// CheckBox7, both when read and when written.
const QString kLrcFileControl = QStringLiteral("LrcFileControl");
constexpr int kLyricFileBoxes = 5;

QIcon Swatch(quint32 colour) {
    QPixmap swatch(12, 12);
    swatch.fill(FromWindowsColour(colour));
    // The painter is a temporary, so it finishes its one-pixel outline in the default pen at the
    // end of this statement, before the pixmap is wrapped in the icon.
    QPainter(&swatch).drawRect(0, 0, 11, 11);
    return QIcon(swatch);
}

void FillColourChoices(QComboBox* box) {
    // The colour value is kept as item data, which is what SetBoxColour's findData and BoxColour
    // look up.
    for (const auto& [colour, name] : kStandardColours) box->addItem(Swatch(colour), QString::fromUtf16(name), colour);
}

// A box with no current item gives 0, since its empty data converts to 0; the mask drops any bits
// above the 24 colour bits.
quint32 BoxColour(const QComboBox* box) { return box->currentData().toUInt() & 0xFFFFFF; }

// Selects the colour; one not offered yet becomes an entry of its own at the end.
void SetBoxColour(QComboBox* box, quint32 colour) {
    // Masking first lets a stored value with high bits set still match an offered colour. Example:
    // 0xABCDEF is not among the sixteen, so it is appended as "#ABCDEF" and selected.
    colour &= 0xFFFFFF;
    int found = box->findData(colour);
    if (found < 0) {
        box->addItem(Swatch(colour), QStringLiteral("#%1").arg(colour, 6, 16, QLatin1Char('0')).toUpper(), colour);
        found = box->count() - 1;
    }
    box->setCurrentIndex(found);
}

// Null when there is no controller, nothing running, or no lyrics object; every push below then
// does nothing, but the stored write made before it stands.
TLrcCtrl* Lyrics() { return Ctrl && Ctrl->Run ? Ctrl->Run->LrcCtrl.data() : nullptr; }

// Turns a font back into the stored style word that Button7Click parses: bold and italic give 粗斜体,
// bold alone 粗体, italic alone 斜体, neither 常规. An underlined or struck-out font is stored as 常规
// even when bold.
QString StyleWord(const QFont& font) {
    if (font.underline() || font.strikeOut()) return QStringLiteral("常规");
    if (font.bold() && font.italic()) return QStringLiteral("粗斜体");
    if (font.bold()) return QStringLiteral("粗体");
    if (font.italic()) return QStringLiteral("斜体");
    return QStringLiteral("常规");
}

// The dialog opens on the face it could resolve: "宋体" shows as the installed Song face in its only
// style ("Light"). Taken as it stood, an untouched dialog replaced the stored face and lost bold:
// what the user left as the dialog showed it keeps the stored value. A face without a bold style
// is drawn emboldened.
QFont KeepUntouched(const QFont& stored, const QFont& shown, const QFont& picked) {
    // Starts from the pick so that any property the user changed survives; only properties still
    // equal to what the dialog first showed are swapped for the stored ones.
    QFont kept = picked;
    if (picked.family() == shown.family()) kept.setFamily(stored.family());
    if (picked.pointSize() == shown.pointSize()) kept.setPointSize(stored.pointSize());
    if (picked.styleName() == shown.styleName() && picked.weight() == shown.weight() &&
        picked.italic() == shown.italic()) {
        // The style name is cleared because a set style name overrides bold and italic in font
        // matching, which would undo the stored weight put back below.
        kept.setStyleName(QString());
        kept.setBold(stored.bold());
        kept.setItalic(stored.italic());
    }
    return kept;
}

std::optional<QFont> AskFontInDialog(const QFont& start, QWidget* parent) {
    QFontDialog dialog(parent);
    dialog.setCurrentFont(start);
    // Read before exec, so it holds the font the dialog resolved from start, not the one the user
    // leaves it on.
    const QFont shown = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return KeepUntouched(start, shown, dialog.selectedFont());
}

QString AskPictureInDialog(const QString& folder, QWidget* parent) {
    QFileDialog dialog(parent, QString(), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(QStringLiteral("*.jpg;*.jpeg;*.bmp (*.jpg *.jpeg *.bmp)"));
    platform::PrepareFileDialog(dialog);
    // An empty string means the dialog was cancelled; value(0) also gives an empty string when
    // nothing was selected.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

// The picture behind the lines follows the stored choice; the lines move to suit it.
void PushBackground() {
    TLrcCtrl* lyrics = Lyrics();
    if (!lyrics) return;
    // Only the two background fields are copied into the live settings; the rest of the lyrics
    // object's settings stay as they are.
    const TLrcSettings settings = ReadLrcSettings(*Ctrl);
    lyrics->Settings.UseBackgroundImage = settings.UseBackgroundImage;
    lyrics->Settings.BackgroundImage = settings.BackgroundImage;
    // The picture is loaded before Layout, so the line positions are worked out against it.
    lyrics->LoadBackground(settings);
    lyrics->Layout();
    lyrics->DrawLines();
}

// The place of the lines after a change of the alignment settings.
void PushAlignment() {
    TLrcCtrl* lyrics = Lyrics();
    if (!lyrics) return;
    const TLrcSettings settings = ReadLrcSettings(*Ctrl);
    // Only the alignment fields are taken over; Layout then places the lines from them and
    // DrawLines repaints.
    lyrics->Settings.AlignAuto = settings.AlignAuto;
    // The same bounds the lyrics object puts on a stored position.
    lyrics->Settings.AlignTop = std::clamp(settings.AlignTop, -100000, 100000);
    lyrics->Settings.AlignLeft = std::clamp(settings.AlignLeft, -100000, 100000);
    lyrics->Layout();
    lyrics->DrawLines();
    // WipeColumn goes back to -1 after the redraw, as CheckBox9Click also does when the wipe mode
    // changes.
    lyrics->WipeColumn = -1;
}

void PushLook() {
    // Unlike the two pushes above, this hands all the stored lyric settings over through
    // ApplySettings.
    if (TLrcCtrl* lyrics = Lyrics()) lyrics->ApplySettings(ReadLrcSettings(*Ctrl), true);
}

}  // namespace

void TForm8::ConnectLyricsPages() {
    ui_->CheckBox5->hide();  // there is no web folder to search on this system
    // All five lyric-file boxes share one handler, which rebuilds the whole flag string; the
    // hidden CheckBox5 still keeps its place in it.
    for (QCheckBox* box : {ui_->CheckBox8, ui_->CheckBox4, ui_->CheckBox5, ui_->CheckBox6, ui_->CheckBox7})
        connect(box, &QCheckBox::clicked, this, [this] { CheckBox6Click(); });
    connect(ui_->Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(ui_->CheckBox9, &QCheckBox::clicked, this, [this] { CheckBox9Click(); });
    connect(ui_->CheckBox10, &QCheckBox::clicked, this, [this] { CheckBox10Click(); });
    connect(ui_->TrackBar1, &QSlider::valueChanged, this, [this](int position) { TrackBar1Change(position); });
    // One handler serves all five colour boxes and one all five buttons: each lambda carries its
    // widget, and the handler takes the settings key from that widget's object name.
    for (const ColourKey& key : kColourKeys) {
        auto* box = findChild<QComboBox*>(QLatin1String(key.Box));
        auto* button = findChild<QPushButton*>(QLatin1String(key.Button));
        FillColourChoices(box);
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { LrcFontLeftColorChange(box); });
        connect(button, &QPushButton::clicked, this, [this, button] { LrcFontLeftButtonClick(button); });
    }
    connect(ui_->Button7, &QPushButton::clicked, this, [this] { Button7Click(); });
    connect(ui_->Button8, &QPushButton::clicked, this, [this] { Button8Click(); });
    // Both radios of a pair go to one handler, which reads the state of the pair rather than which
    // radio was clicked.
    for (QRadioButton* radio : {ui_->RadioButton1, ui_->RadioButton2})
        connect(radio, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    for (QRadioButton* radio : {ui_->RadioButton3, ui_->RadioButton4})
        connect(radio, &QRadioButton::clicked, this, [this] { RadioButton3Click(); });
    // Each edit writes the key named after itself, LrcAlignTop or LrcAlignLeft.
    for (QLineEdit* edit : {ui_->LrcAlignTop, ui_->LrcAlignLeft})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { LrcAlignTopChange(edit); });
}

bool TForm8::FillLyricFilesPage(QString* error) {
    // While something runs, the flags come from its live copy, which CheckBox6Click keeps in step
    // with the store; otherwise the stored string is used, and its default 11000 checks CheckBox8
    // and CheckBox4 only.
    const QString flags = Ctrl->Run ? Ctrl->Run->LrcFileControl : Ctrl->ReadString(kLrcFileControl, QStringLiteral("11000"));
    const std::array<QCheckBox*, kLyricFileBoxes> boxes = {ui_->CheckBox8, ui_->CheckBox4, ui_->CheckBox5,
                                                           ui_->CheckBox6, ui_->CheckBox7};
    for (int i = 0; i < kLyricFileBoxes; ++i) {
        // When FlagAt yields no value, the page stops with an error giving the 1-based position
        // and the whole string; the boxes before it stay set, and error must point to a string.
        const std::optional<bool> on = FlagAt(flags, i);
        if (!on) {
            *error = QStringLiteral("LrcFileControl的第%1个字符不是数字：%2").arg(i + 1).arg(flags);
            return false;
        }
        boxes[i]->setChecked(*on);
    }
    ui_->Edit1->setText(Ctrl->ReadString(QStringLiteral("LrcFilePath"), QString()));
    return true;
}

void TForm8::FillLyricTimingPage() {
    ui_->CheckBox9->setChecked(Ctrl->ReadBool(QStringLiteral("LrcUseLiteral"), true));
    ui_->CheckBox10->setChecked(Ctrl->ReadBool(QStringLiteral("LrcUseCorrectTime"), true));
    QFont font = ui_->Label13->font();
    font.setStrikeOut(!ui_->CheckBox10->isChecked());
    ui_->Label13->setFont(font);
    // The stored time in milliseconds becomes a slider position: 1230 gives 12 + 65 = 77, and -250
    // gives -2 + 65 = 63, because integer division drops toward zero.
    ui_->TrackBar1->setValue(Ctrl->ReadInteger(QStringLiteral("LrcCorrectTime"), 0) / 100 + 65);
    // Once as a change: the label is set and the stored time becomes a whole step in range.
    Loading = 0;
    TrackBar1Change(ui_->TrackBar1->value());
    // Loading goes back to 1 so that signals from the rest of the fill stay ignored; with position
    // 63 the rerun has stored -200 in place of -250.
    Loading = 1;
}

void TForm8::ShowFontLabel() {
    // Reads the stored values, not a dialog's font, so it must run after the writes in
    // Button7Click; with nothing stored it shows 宋体,18号,粗体.
    ui_->Label7->setText(QStringLiteral("%1,%2号,%3")
                             .arg(Ctrl->ReadString(QStringLiteral("LrcFontName"), QStringLiteral("宋体")))
                             .arg(Ctrl->ReadInteger(QStringLiteral("LrcFontSize"), 18))
                             .arg(Ctrl->ReadString(QStringLiteral("LrcFontStyle"), QStringLiteral("粗体"))));
}

void TForm8::FillLyricLookPage() {
    // Each box's key is its own name; a stored colour outside the sixteen standard ones is
    // appended to the box by SetBoxColour.
    for (const ColourKey& key : kColourKeys)
        SetBoxColour(findChild<QComboBox*>(QLatin1String(key.Box)),
                     quint32(Ctrl->ReadInteger(QLatin1String(key.Box), int(key.Default))));
    ShowFontLabel();
    ui_->LrcBackgroundImage->setText(Ctrl->ReadString(QStringLiteral("LrcBackgroundImage"), QString()));
    const bool picture = Ctrl->ReadBool(QStringLiteral("LrcUseBackgroundImage"), false);
    // Both radios of each pair are set explicitly, so the pair ends up right whatever state it was
    // in before.
    ui_->RadioButton2->setChecked(picture);
    ui_->RadioButton1->setChecked(!picture);
    const bool automatic = Ctrl->ReadBool(QStringLiteral("LrcAlignAuto"), true);
    ui_->RadioButton4->setChecked(automatic);
    ui_->RadioButton3->setChecked(!automatic);
    ui_->LrcAlignTop->setText(Ctrl->ReadString(QStringLiteral("LrcAlignTop"), QStringLiteral("0")));
    ui_->LrcAlignLeft->setText(Ctrl->ReadString(QStringLiteral("LrcAlignLeft"), QStringLiteral("0")));
    // Runs last, so the enabled state follows the radios just set.
    UpdateLyricLookEnabling();
}

void TForm8::UpdateLyricLookEnabling() {
    // RadioButton1 stands for a plain background colour and RadioButton3 for a custom position;
    // the other radio of each pair enables the opposite controls.
    const bool colour = ui_->RadioButton1->isChecked();
    ui_->LrcBackgroundColor->setEnabled(colour);
    ui_->LrcBackgroundButton->setEnabled(colour);
    ui_->LrcBackgroundImage->setEnabled(!colour);
    ui_->Button8->setEnabled(!colour);
    const bool custom = ui_->RadioButton3->isChecked();
    ui_->LrcAlignTop->setEnabled(custom);
    ui_->LrcAlignLeft->setEnabled(custom);
}

void TForm8::CheckBox6Click() {
    if (Loading) return;
    QString flags;
    // The order matches FillLyricFilesPage, so CheckBox8 and CheckBox6 alone give 10010.
    for (const QCheckBox* box : {ui_->CheckBox8, ui_->CheckBox4, ui_->CheckBox5, ui_->CheckBox6, ui_->CheckBox7})
        flags += box->isChecked() ? u'1' : u'0';
    // The running copy is set as well, so it stays equal to what is stored.
    if (Ctrl->Run) Ctrl->Run->LrcFileControl = flags;
    Ctrl->WriteString(kLrcFileControl, flags);
}

void TForm8::Button4Click() {
    PickFolderSetting(Ctrl->ReadString(QStringLiteral("LrcFilePath"), QString()), QStringLiteral("请选择动态歌词存放的路径"),
                      false, QStringLiteral("LrcFilePath"));
    // The edit is refilled from the store rather than from the picker's result.
    ui_->Edit1->setText(Ctrl->ReadString(QStringLiteral("LrcFilePath"), QString()));
}

void TForm8::CheckBox9Click() {
    if (Loading) return;
    const bool wordByWord = ui_->CheckBox9->isChecked();
    Ctrl->WriteBool(QStringLiteral("LrcUseLiteral"), wordByWord);
    TLrcCtrl* lyrics = Lyrics();
    if (!lyrics) return;
    lyrics->WipeColumn = -1;
    lyrics->WordWipe = wordByWord;
    if (!wordByWord) lyrics->DrawLines();
}

void TForm8::CheckBox10Click() {
    if (Loading) return;
    const bool correct = ui_->CheckBox10->isChecked();
    QFont font = ui_->Label13->font();
    font.setStrikeOut(!correct);
    ui_->Label13->setFont(font);
    Ctrl->WriteBool(QStringLiteral("LrcUseCorrectTime"), correct);
    // With correction off the live lyrics get 0, while the stored time is kept for when it is
    // switched back on; the label is struck out the same way FillLyricTimingPage does it.
    if (TLrcCtrl* lyrics = Lyrics()) lyrics->Correction = correct ? Ctrl->ReadInteger(QStringLiteral("LrcCorrectTime"), 0) : 0;
}

void TForm8::TrackBar1Change(int position) {
    if (Loading) return;
    // Position 65 is 0 ms and shows the default label; 70 gives 500 ms earlier, and 60 gives 500
    // ms later.
    const int ms = position * 100 - 6500;  // positive: the lines come earlier
    if (ms == 0)
        ui_->Label13->setText(QStringLiteral("默认"));
    else if (ms > 0)
        ui_->Label13->setText(QStringLiteral("提前%1毫秒").arg(ms));
    else
        ui_->Label13->setText(QStringLiteral("滞后%1毫秒").arg(-ms));
    // Every move is stored, but the live lyrics take it only while correction is on.
    Ctrl->WriteInteger(QStringLiteral("LrcCorrectTime"), ms);
    if (ui_->CheckBox10->isChecked())
        if (TLrcCtrl* lyrics = Lyrics()) lyrics->Correction = ms;
}

void TForm8::LrcFontLeftColorChange(QComboBox* box) {
    // A negative index happens while the box has no current item, and then nothing is written.
    if (Loading || box->currentIndex() < 0) return;
    Ctrl->WriteInteger(box->objectName(), int(BoxColour(box)));
    PushLook();
}

void TForm8::LrcFontLeftButtonClick(QPushButton* button) {
    QComboBox* box = nullptr;
    // The button's box is found by matching the button's name in kColourKeys; an unknown button
    // does nothing.
    for (const ColourKey& key : kColourKeys)
        if (button->objectName() == QLatin1String(key.Button)) box = findChild<QComboBox*>(QLatin1String(key.Box));
    if (!box) return;
    const QColor start = FromWindowsColour(BoxColour(box));
    std::optional<QColor> chosen;
    // AskColour, when set, stands in for the dialog; on cancel the dialog gives an invalid colour,
    // which leaves chosen empty.
    if (AskColour) {
        chosen = AskColour(start);
    } else {
        const QColor picked = QColorDialog::getColor(start, this);
        if (picked.isValid()) chosen = picked;
    }
    if (chosen && chosen->isValid()) {
        // The pick becomes a Windows value before the box is set, so the box and the store hold
        // the same number.
        const quint32 colour = WindowsColour(*chosen);
        {
            // One write for the pick, not a second one from the box's own change.
            const QSignalBlocker quiet(box);
            SetBoxColour(box, colour);
        }
        Ctrl->WriteInteger(box->objectName(), int(colour));
    }
    // The look is pushed even after a cancel, which then only reapplies the stored settings.
    PushLook();
}

void TForm8::Button7Click() {
    QFont start(Ctrl->ReadString(QStringLiteral("LrcFontName"), QStringLiteral("宋体")));
    // The stored size is clamped to 1 through 1000 before it reaches the font.
    start.setPointSize(std::clamp(Ctrl->ReadInteger(QStringLiteral("LrcFontSize"), 18), 1, 1000));
    const QString style = Ctrl->ReadString(QStringLiteral("LrcFontStyle"), QStringLiteral("粗体"));
    start.setBold(style == u"粗体" || style == u"粗斜体");
    start.setItalic(style == u"斜体" || style == u"粗斜体");
    // AskFont, when set, stands in for the font dialog.
    const std::optional<QFont> chosen = AskFont ? AskFont(start) : AskFontInDialog(start, this);
    if (!chosen) return;
    // All three values are written before ShowFontLabel and ReadLrcSettings, so both see the new
    // name, size and style.
    Ctrl->WriteString(QStringLiteral("LrcFontStyle"), StyleWord(*chosen));
    Ctrl->WriteString(QStringLiteral("LrcFontName"), chosen->family());
    // A font sized in pixels reports a point size of -1, and 18 is stored in that case.
    Ctrl->WriteInteger(QStringLiteral("LrcFontSize"), chosen->pointSize() > 0 ? chosen->pointSize() : 18);
    ShowFontLabel();
    TLrcCtrl* lyrics = Lyrics();
    if (!lyrics) return;
    lyrics->ApplySettings(ReadLrcSettings(*Ctrl), true);
    lyrics->State = 2;
    lyrics->NextChange = -1;
    // The lines are drawn in the video window; it may have gone with a rebuilt skin.
    if (Form4) Form4->IniFormSize();
}

void TForm8::Button8Click() {
    const QString current = ui_->LrcBackgroundImage->text();
    // The picture dialog opens in the folder of the current picture, or with no folder when the
    // field is empty.
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString file = AskPicture ? AskPicture(folder) : AskPictureInDialog(folder, this);
    if (file.isEmpty()) return;
    ui_->LrcBackgroundImage->setText(file);
    Ctrl->WriteString(QStringLiteral("LrcBackgroundImage"), file);
    // The live picture changes only while picture mode is on; otherwise the path is just kept for
    // later.
    if (Ctrl->ReadBool(QStringLiteral("LrcUseBackgroundImage"), false)) PushBackground();
}

void TForm8::RadioButton1Click() {
    if (Loading) return;
    // The stored flag follows RadioButton2, the picture choice, whichever radio of the pair was
    // clicked.
    Ctrl->WriteBool(QStringLiteral("LrcUseBackgroundImage"), ui_->RadioButton2->isChecked());
    UpdateLyricLookEnabling();
    PushBackground();
}

void TForm8::RadioButton3Click() {
    if (Loading) return;
    // Automatic placement follows RadioButton4, whichever radio of the pair was clicked.
    Ctrl->WriteBool(QStringLiteral("LrcAlignAuto"), ui_->RadioButton4->isChecked());
    UpdateLyricLookEnabling();
    PushAlignment();
}

void TForm8::LrcAlignTopChange(QLineEdit* edit) {
    if (Loading) return;
    // KeepDigits runs before the write, so the store gets the edited text.
    KeepDigits(edit);
    Ctrl->WriteString(edit->objectName(), edit->text());
    PushAlignment();
}
