// The hotkey page and its editor: rows read from MenuPlus.ini, keys captured through the key
// mapping, windows refused to a second command with the same keys, and the line written back
// so that the running player uses it at once.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include "dialogs/hotkey_editor.h"
#include "dialogs/settings_dialog.h"
#include "platform/qt_translation.h"
#include "player/video/form4.h"
#include "tests/menu_test_support.h"

using dialogs::THotkeyRow;

// The parser keeps the text before "=" minus its last character as the id, so "1.24." gives "1.24"
// and "0.21" gives "0.2". It drops the "(&S)" accelerator from the caption and splits the keys at
// "#" and the flags at "%". A row whose keys carry no "%" gets flags "0000", while "%1" is padded
// to "10000".
TEST(HotkeyRows, EachLineAsTheHotkeyReaderSplitsIt) {
    THotkeyRow row;
    ASSERT_TRUE(dialogs::ParseHotkeyLine(u"1.24.=设置(&S)#Ctrl+P%10000"_qs, &row));
    EXPECT_EQ(row, (THotkeyRow{u"1.24"_qs, u"设置"_qs, u"Ctrl+P"_qs, u"10000"_qs}));
    ASSERT_TRUE(dialogs::ParseHotkeyLine(u"1.12.=停止"_qs, &row));
    EXPECT_EQ(row, (THotkeyRow{u"1.12"_qs, u"停止"_qs, {}, {}}));
    ASSERT_TRUE(dialogs::ParseHotkeyLine(u"1.5.=播放#F5"_qs, &row));
    EXPECT_EQ(row.Flags, u"0000"_qs) << "a hotkey without flags";
    // Surrounding spaces are trimmed before the split, so this line gives the same fields as an
    // untrimmed one would.
    ASSERT_TRUE(dialogs::ParseHotkeyLine(u"  0.21=音量增大#↑%1  "_qs, &row));
    EXPECT_EQ(row, (THotkeyRow{u"0.2"_qs, u"音量增大"_qs, u"↑"_qs, u"10000"_qs}));
    // A "%" in the caption is no scope: flags come from behind the hotkey, as the reader takes them.
    ASSERT_TRUE(dialogs::ParseHotkeyLine(u"0.31=音量50%#Ctrl+5%00010"_qs, &row));
    EXPECT_EQ(row, (THotkeyRow{u"0.3"_qs, u"音量50%"_qs, u"Ctrl+5"_qs, u"00010"_qs}));
    // Three lines are refused: a separator whose caption is "-", an id without a dot, and a line
    // with no "=" at all.
    EXPECT_FALSE(dialogs::ParseHotkeyLine(u"1.20=-"_qs, &row));
    EXPECT_FALSE(dialogs::ParseHotkeyLine(u"1=x#F4"_qs, &row));
    EXPECT_FALSE(dialogs::ParseHotkeyLine(u"1.5 播放"_qs, &row));
}

// SameHotkey compares keys without regard to case or to the order of the modifiers. A missing
// modifier still makes two hotkeys different.
TEST(HotkeyConflicts, SameKeysWhateverTheCaseAndModifierOrder) {
    EXPECT_TRUE(dialogs::SameHotkey(u"ctrl+shift+a"_qs, u"Shift+Ctrl+A"_qs));
    EXPECT_TRUE(dialogs::SameHotkey(u"f5"_qs, u"F5"_qs));
    EXPECT_FALSE(dialogs::SameHotkey(u"Ctrl+A"_qs, u"Alt+A"_qs));
    EXPECT_FALSE(dialogs::SameHotkey(u"Ctrl+A"_qs, u"A"_qs));
    const QList<THotkeyRow> rows{{u"1.10"_qs, {}, u"f5"_qs, u"11000"_qs},
                                 {u"1.11"_qs, {}, u"F5"_qs, u"00001"_qs},
                                 {u"1.12"_qs, {}, u"F6"_qs, u"11111"_qs},
                                 {u"1.13"_qs, {}, u"F5"_qs, u"11111"_qs}};
    // Row 3 is the row being edited, so only rows 0 and 1 hold F5. Row 0's flags 11000 hold
    // windows 1 and 2, and row 1's flags 00001 hold window 5. That leaves windows 3 and 4 free,
    // giving "00110".
    EXPECT_EQ(dialogs::FreeWindows(rows, 3, u"F5"_qs), u"00110"_qs);
    // With row 0 as the edited row, row 3's flags 11111 hold every window for F5, so no window is
    // free.
    EXPECT_EQ(dialogs::FreeWindows(rows, 0, u"F5"_qs), u"00000"_qs) << "the edited row itself does not count";
    EXPECT_EQ(dialogs::FreeWindows(rows, 3, QString()), u"00000"_qs);
    // Position 3 is free, but position 4 (counted from zero) is held by row 1's "00001". The first
    // conflict is therefore row 1 at position 4.
    const dialogs::THotkeyConflict conflict = dialogs::FirstConflict(rows, 3, u"F5"_qs, u"00011"_qs);
    EXPECT_EQ(conflict.Row, 1);
    EXPECT_EQ(conflict.Position, 4);
    EXPECT_EQ(dialogs::FirstConflict(rows, 3, u"F5"_qs, u"00110"_qs).Row, -1);
}

// The expected output is built from the same before and after bytes, so any change outside the
// target line fails the equality check.
TEST(HotkeyRewrite, OnlyTheChangedLineChangesByteForByte) {
    const QByteArray before = platform::EncodeGb18030(u"0.21=音量增大#↑%10010\r\n1.20=-\r\n"_qs);
    // Bytes no reading takes as text, an LF-only line end and a last line without one survive.
    const QByteArray after = platform::EncodeGb18030(u"1.241=设置(&S)\n 1.61=网址#Ctrl+U%11111  \r\n"_qs) +
                             QByteArray("\x81\x20\r\n", 4) + platform::EncodeGb18030(u"1.281=帮助#F1%1"_qs);
    bool replaced = false;
    // The id "1.2" also matches the separator "1.20=-". The rewrite must skip that line and
    // replace only what follows the caption on "1.21": the keys and flags.
    const QByteArray out = dialogs::RewriteHotkeyLine(before + platform::EncodeGb18030(u"1.21=关于...#Alt+A%1\r\n"_qs) + after,
                                                      u"1.2"_qs, u"#Shift+→%10010"_qs, &replaced);
    EXPECT_TRUE(replaced) << "the separator with the same id is passed over";
    EXPECT_EQ(out, before + platform::EncodeGb18030(u"1.21=关于...#Shift+→%10010\r\n"_qs) + after);
    // Passing an empty QString removes the "#…%…" tail and the trailing spaces after it. The
    // leading space and the CRLF line end stay.
    const QByteArray cleared = dialogs::RewriteHotkeyLine(out, u"1.6"_qs, QString(), &replaced);
    EXPECT_TRUE(cleared.contains(QByteArray("\n 1.61=") + platform::EncodeGb18030(u"网址"_qs) + "\r\n"));
    // When no line has the id, the bytes come back unchanged and the replaced flag is false.
    EXPECT_EQ(dialogs::RewriteHotkeyLine(out, u"1.9"_qs, u"#F9%1"_qs, &replaced), out);
    EXPECT_FALSE(replaced);
}

// With a UTF-8 byte-order mark, the rewritten line is encoded as UTF-8 rather than GB18030, and
// the mark stays at the front.
TEST(HotkeyRewrite, AUtf8FileStaysUtf8WithItsMark) {
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + u"1.11=关于\r\n1.61=网址\r\n"_qs.toUtf8();
    bool replaced = false;
    EXPECT_EQ(dialogs::RewriteHotkeyLine(bytes, u"1.1"_qs, u"#↓%1"_qs, &replaced),
              QByteArray("\xEF\xBB\xBF") + u"1.11=关于#↓%1\r\n1.61=网址\r\n"_qs.toUtf8());
}

namespace {

// Fixture that writes MenuPlus.ini through the MenuTest base and opens the hotkey page and its
// editor on it.
class HotkeyPageTest : public MenuTest {
protected:
    // The editor and the page are deleted through .data() before the base tear-down runs, so
    // neither outlives the fixture.
    void TearDown() override {
        delete Form14.data();
        delete Form8.data();
        MenuTest::TearDown();
    }
    // The file is written before TForm8 is created, because the page reads it when LoadPage fills
    // the "ListView1" tree.
    QTreeWidget* OpenPage(const QStringList& lines) {
        WriteMenus(lines);
        Form8 = new TForm8();
        Form8->LoadPage(u"热键设置"_qs);
        return Form8->findChild<QTreeWidget*>(u"ListView1"_qs);
    }
    // The editor on a row, prepared as a click on the row prepares it (without its modal loop).
    TForm14* Edit(const QString& id) {
        // Rows are matched on column 0 only, by exact id. When no row matches, Edit returns
        // nullptr so the caller's ASSERT_TRUE fails.
        QTreeWidget* list = Form8->findChild<QTreeWidget*>(u"ListView1"_qs);
        const QList<QTreeWidgetItem*> found = list->findItems(id, Qt::MatchExactly);
        if (found.isEmpty()) return nullptr;
        // The row is made current before TForm14 is built, and InitCheckBox runs after the three
        // fields are filled. The row tests show the boxes following the current row's flags and
        // whether Edit3 holds a hotkey.
        list->setCurrentItem(found.first());
        Form14 = new TForm14(list);
        Control("Edit1")->setText(found.first()->text(0));
        Control("Edit2")->setText(found.first()->text(1));
        Control("Edit3")->setText(found.first()->text(2));
        Form14->InitCheckBox();
        return Form14;
    }
    template <typename T = QLineEdit>
    static T* Control(const char* name) {
        return Form14->findChild<T*>(QString::fromLatin1(name));
    }
    // CheckBox1 to CheckBox5 stand for the five windows, in the same order as the flag characters.
    static QCheckBox* Box(int n) { return Control<QCheckBox>(QByteArray("CheckBox" + QByteArray::number(n)).constData()); }
    // Key events go straight to Edit3, the capture field, without passing through focus handling.
    static void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(Control("Edit3"), &event);
    }
    static void Release(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(Control("Edit3"), &event);
    }
    static QString Captured() { return Control("Edit3")->text(); }
    // The boxes as '0'/'1', with "-" when they are disabled.
    static QString Boxes() {
        QString flags;
        for (int n = 1; n <= 5; ++n) flags += Box(n)->isChecked() ? u'1' : u'0';
        // Only box 1's enabled state is checked, on the assumption that all five are enabled or
        // disabled together.
        return Box(1)->isEnabled() ? flags : flags + u'-';
    }
    QStringList FileLines() const {
        QStringList lines;
        platform::ReadTextLines(dir_.file("Plugins/MenuPlus.ini"), &lines);
        return lines;
    }
};

}  // namespace

// Only row 1.1 exists, so no other row can hold the captured keys.
TEST_F(HotkeyPageTest, KeysAreCapturedThroughTheKeyMapping) {
    OpenPage({u"1.11=关于#F2%1"_qs});
    ASSERT_TRUE(Edit(u"1.1"_qs));
    Press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Captured(), u"Shift+Ctrl+A"_qs) << "Shift first, Ctrl last";
    Press(Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(Captured(), u"Ctrl+5"_qs) << "keypad digits are the plain digits";
    Press(Qt::Key_Asterisk, Qt::AltModifier | Qt::KeypadModifier);
    EXPECT_EQ(Captured(), u"Alt+*"_qs);
    Press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(Captured(), u"Shift+←"_qs);
    Press(Qt::Key_Exclam, Qt::ShiftModifier);
    EXPECT_EQ(Captured(), u"Shift+1"_qs) << "a shifted symbol is the key that bears it";
    // After each capture, every free window's box is checked. With no other row, all five are
    // free.
    EXPECT_EQ(Boxes(), u"11111"_qs) << "every window is free for new keys";
    Press(Qt::Key_Space);
    EXPECT_EQ(Captured(), QString()) << "a key without a name clears the text";
    EXPECT_EQ(Boxes(), u"00000-"_qs);
    Press(Qt::Key_Control, Qt::ControlModifier);
    // A pressed modifier shows as "Ctrl+" while it is held. Releasing it with no other key clears
    // the field.
    EXPECT_EQ(Captured(), u"Ctrl+"_qs);
    Release(Qt::Key_Control);
    EXPECT_EQ(Captured(), QString()) << "modifiers alone leave no hotkey";
    EXPECT_EQ(Boxes(), u"00000-"_qs);
    Press(Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    // Once a real key has been captured, releasing the modifier keeps "Ctrl++".
    Release(Qt::Key_Control);
    EXPECT_EQ(Captured(), u"Ctrl++"_qs);
}

// The four rows cover stored flags, keys without flags, no keys, and a modifier with no key.
TEST_F(HotkeyPageTest, TheBoxesStartFromTheRow) {
    OpenPage({u"1.11=关于#F2%10010"_qs, u"1.51=播放#F5"_qs, u"1.61=网址"_qs, u"1.71=打开#Ctrl+%11111"_qs});
    ASSERT_TRUE(Edit(u"1.1"_qs));
    EXPECT_EQ(Boxes(), u"10010"_qs);
    // Each editor is deleted before the next Edit, so Control and Box find the new one.
    delete Form14.data();
    ASSERT_TRUE(Edit(u"1.5"_qs));
    EXPECT_EQ(Boxes(), u"00000"_qs) << "a hotkey without flags: boxes enabled, none checked";
    delete Form14.data();
    ASSERT_TRUE(Edit(u"1.6"_qs));
    EXPECT_EQ(Boxes(), u"00000-"_qs);
    delete Form14.data();
    ASSERT_TRUE(Edit(u"1.7"_qs));
    // "Ctrl+" counts as no hotkey, so the boxes are disabled even though the row stores 11111.
    EXPECT_EQ(Boxes(), u"00000-"_qs) << "a lone modifier is no hotkey";
}

TEST_F(HotkeyPageTest, AWindowHeldForTheSameKeysIsRefused) {
    OpenPage({u"1.101=上一首#f5%11000"_qs, u"1.111=暂停#shift+CTRL+a%00001"_qs, u"1.121=停止#V%11110"_qs});
    // Row 1.12 is the one edited. Row 1.10 holds f5 in windows 1 and 2, and row 1.11 holds
    // Shift+Ctrl+A in window 5.
    ASSERT_TRUE(Edit(u"1.12"_qs));
    Press(Qt::Key_F5);
    EXPECT_EQ(Boxes(), u"00111"_qs) << "F5 is held in the main and playlist windows, whatever its case";
    // Checking a held window shows a message naming the holding row [1.10] and unchecks the box
    // again.
    Box(1)->setChecked(true);
    EXPECT_EQ(messages_, QStringList{u"标号为[1.10]的项目已在该区域定义了这个快捷键！  "_qs});
    EXPECT_EQ(Boxes(), u"00111"_qs) << "the box is unchecked again";
    messages_.clear();
    Press(Qt::Key_A, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(Boxes(), u"11110"_qs) << "the same keys in another order, in a separate window";
    Box(4)->setChecked(false);
    EXPECT_TRUE(messages_.isEmpty());
    // Window 5 is held by row 1.11, so it is refused. Box 4 was unchecked just before, which
    // leaves "11100".
    Box(5)->setChecked(true);
    EXPECT_EQ(messages_, QStringList{u"标号为[1.11]的项目已在该区域定义了这个快捷键！  "_qs});
    EXPECT_EQ(Boxes(), u"11100"_qs);
}

TEST_F(HotkeyPageTest, ASavedHotkeyWorksAtOnceInTheRunningPlayer) {
    // Ctrl+K reaches "about" before the change, which proves the player has loaded its hotkeys.
    QTreeWidget* list = OpenPage({u"1.11=关于(&A)#Ctrl+K%1"_qs, u"1.61=网址#Ctrl+U%11111"_qs});
    // The player has read its hotkeys and built its menu before the change.
    QKeyEvent oldKey(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QApplication::sendEvent(form_, &oldKey);
    ASSERT_EQ(calls_, QStringList{u"about"_qs});
    // The main menu and the video window are built beforehand, so the save can be seen refreshing
    // both.
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(form_->PopupMenu1, u"1"_qs));
    Ctrl->Display->BuildVideoWindow(true);
    ASSERT_TRUE(Form4);
    calls_.clear();

    ASSERT_TRUE(Edit(u"1.1"_qs));
    // Ctrl+Alt+J is captured as "Alt+Ctrl+J". Unchecking boxes 2, 3 and 5 from the all-free
    // "11111" leaves "10010".
    Press(Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    Box(2)->setChecked(false);
    Box(3)->setChecked(false);
    Box(5)->setChecked(false);
    EXPECT_TRUE(Form14->SaveMenuValue());
    // The caption keeps its "(&A)" accelerator in the file, and the other line is left untouched.
    EXPECT_EQ(FileLines(), (QStringList{u"1.11=关于(&A)#Alt+Ctrl+J%10010"_qs, u"1.61=网址#Ctrl+U%11111"_qs}));
    EXPECT_EQ(list->topLevelItem(0)->text(2), u"Alt+Ctrl+J"_qs);
    EXPECT_EQ(list->topLevelItem(0)->text(3), u"10010"_qs);
    // After a save the loaded hotkey table is dropped, and the main menu is emptied so that it is
    // rebuilt from the file.
    EXPECT_EQ(Ctrl->Hotkeys, nullptr);
    EXPECT_TRUE(form_->PopupMenu1->actions().isEmpty()) << "the menu is built from the file at its next pop-up";
    QStringList shortcuts;
    for (const QAction* item : Form4->PopupMenu1->actions()) shortcuts << item->shortcut().toString();
    // The video window is rebuilt at once. Its actions report their shortcuts in QKeySequence's
    // own modifier order.
    EXPECT_EQ(shortcuts, (QStringList{u"Ctrl+Alt+J"_qs, u"Ctrl+U"_qs})) << "the video window's shortcuts";

    QApplication::sendEvent(form_, &oldKey);
    QKeyEvent newKey(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(form_, &newKey);
    // The old Ctrl+K no longer reaches "about" and the new keys do, so only one call is recorded.
    EXPECT_EQ(calls_, QStringList{u"about"_qs});
    ASSERT_NE(Ctrl->Hotkeys, nullptr);
    // The first key press after the save rebuilds the table from the file, and its first entry is
    // for row 1.1.
    EXPECT_EQ(Ctrl->Hotkeys->mid(0, 3), (QStringList{u"1.1"_qs, u"10010%0000"_qs, u"011J"_qs}));
}

// Pressing Space clears the capture, so saving writes the caption alone, with no "#" and no flags.
TEST_F(HotkeyPageTest, SavingNoHotkeyLeavesTheCaptionAlone) {
    OpenPage({u"1.241=设置(&S)#Ctrl+P%10000"_qs});
    ASSERT_TRUE(Edit(u"1.24"_qs));
    Press(Qt::Key_Space);
    EXPECT_TRUE(Form14->SaveMenuValue());
    EXPECT_EQ(FileLines(), QStringList{u"1.241=设置(&S)"_qs});
}

TEST_F(HotkeyPageTest, AMissingFileIsReportedAndNotCreated) {
    QTreeWidget* list = OpenPage({u"1.11=关于#F2%1"_qs});
    ASSERT_TRUE(Edit(u"1.1"_qs));
    // The file is removed after the editor has opened, so only the save can notice it is missing.
    ASSERT_TRUE(QFile::remove(dir_.file("Plugins/MenuPlus.ini")));
    Press(Qt::Key_F3);
    // The failed save shows one message naming the file, does not create the file, and leaves the
    // row with the old F2.
    EXPECT_FALSE(Form14->SaveMenuValue());
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].contains(u"MenuPlus.ini"_qs)) << messages_[0].toStdString();
    EXPECT_FALSE(QFile::exists(dir_.file("Plugins/MenuPlus.ini")));
    EXPECT_EQ(list->topLevelItem(0)->text(2), u"F2"_qs) << "the row keeps what the file held";
    // The editor stays open and still holds the captured F3.
    Form14->Button2Click();
    EXPECT_EQ(Captured(), u"F3"_qs) << "the editor stays open with the captured keys";

    // The page of a new dialog reports the missing file when it is filled.
    delete Form14.data();
    delete Form8.data();
    Form8 = new TForm8();
    Form8->LoadPage(u"热键设置"_qs);
    // A page filled while the file is missing shows its message as a QMessageBox child of the
    // dialog, naming the page.
    const QList<QMessageBox*> boxes = Form8->findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->text().contains(u"热键设置"_qs));
}

TEST_F(HotkeyPageTest, ArrowKeysStayInsideTheirRows) {
    // The interface face as the program maps it: its arrows stand far taller than its line.
    platform::UseInterfaceFont();
    QTreeWidget* list = OpenPage({u"1.11=关于#F2%1"_qs, u"0.21=音量增大#↑%10010"_qs, u"0.31=音量减小#↓%10010"_qs,
                                  u"0.61=微调前进#Ctrl+→%10010"_qs});
    Form8->show();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    for (int row = 0; row < 4; ++row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        // For each row, the tight ink box of the hotkey text must fit within the row's visual
        // height.
        const QRect ink = QFontMetrics(item->font(2)).tightBoundingRect(item->text(2));
        EXPECT_LE(ink.height(), list->visualItemRect(item).height()) << item->text(2).toStdString();
    }
}

TEST_F(HotkeyPageTest, ThePageIsReadOncePerDialog) {
    // The separator "1.20=-" gives no row, so the second row is 1.6.
    QTreeWidget* list = OpenPage({u"1.11=关于#F2%1"_qs, u"1.20=-"_qs, u"1.61=网址"_qs});
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(0), u"1.6"_qs);
    WriteMenus({u"1.11=关于#F2%1"_qs});
    // A second LoadPage on the same dialog does not read the file again, so the rewritten file is
    // not seen.
    Form8->LoadPage(u"热键设置"_qs);
    EXPECT_EQ(list->topLevelItemCount(), 2);
}

// The zero-delay timer runs inside the editor's modal loop, which lets the test inspect and drive
// the editor while it is open.
TEST_F(HotkeyPageTest, AClickOnARowEditsItInAModalEditorFreedAfterwards) {
    QTreeWidget* list = OpenPage({u"1.11=关于#F2%1"_qs, u"1.61=网址#F3%11111"_qs});
    list->setCurrentItem(list->topLevelItem(1));
    bool seen = false;
    QTimer::singleShot(0, [&] {
        if (!Form14) return;
        seen = Form14->isModal() && Control("Edit1")->text() == u"1.6" && Control("Edit2")->text() == u"网址" &&
               Captured() == u"F3";
        // F2 is held by row 1.1, whose "%1" means window 1, so saving leaves the flags at "01111".
        Press(Qt::Key_F2);
        Control<QPushButton>("Button2")->click();
        // The editor is rejected only if the button did not already close it. Either way the modal
        // loop ends.
        if (Form14 && Form14->isVisible()) Form14->reject();
    });
    emit list->itemClicked(list->topLevelItem(1), 0);
    EXPECT_TRUE(seen);
    // The editor is freed when its modal loop ends, so nothing is left to delete.
    EXPECT_FALSE(Form14);
    EXPECT_EQ(FileLines(), (QStringList{u"1.11=关于#F2%1"_qs, u"1.61=网址#F2%01111"_qs}));
}

TEST_F(HotkeyPageTest, ThePlaylistAndEqualiserWindowsHandTheirKeysToTheHotkeys) {
    // "%01" puts row 1.1 in window 2 and "%001" puts row 1.6 in window 3, so neither row is active
    // in the main window.
    WriteMenus({u"1.11=关于#Ctrl+K%01"_qs, u"1.61=网址#Ctrl+K%001"_qs});
    form_->show();
    ASSERT_TRUE(PlaylistWindow);
    ASSERT_TRUE(EqualizerWindow);
    if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
    QApplication::sendEvent(PlaylistWindow, &key);
    QApplication::sendEvent(EqualizerWindow, &key);
    QApplication::sendEvent(form_, &key);
    // The playlist window's key reaches "about" and the equaliser's reaches "address". The main
    // form's key calls nothing.
    EXPECT_EQ(calls_, (QStringList{u"about"_qs, u"address"_qs}));
}
