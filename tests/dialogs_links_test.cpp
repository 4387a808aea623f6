// Addresses into the playlist: the link list a web page hands over, read as untrusted text, and
// the typed address with its history.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "dialogs/dialog_targets.h"
#include "dialogs/link_list.h"
#include "dialogs/open_url.h"
#include "platform/message_box.h"
#include "player/app/form1.h"
#include "player/playlist/playlist_box.h"
#include "player/playlist/playlist_item.h"
#include "tests/test_support.h"

using dialogs::Link;

namespace {

QStringList Texts(const QList<Link>& links) {
    QStringList out;
    for (const Link& link : links) out << link.text + "|" + link.url;
    return out;
}

// The list starts only after the "<ALL>" marker, so the "x" before it is ignored. Entries are
// "text$;url" pieces split by "*;". The last piece needs no "*;", which is why "B" still comes out
// after "A" here.
TEST(LinkListGrammar, EntriesInPageOrderLastTerminatorOptional) {
    EXPECT_EQ(Texts(dialogs::ParseLinkList("x<ALL>A$;http://h/a.mp3*;B$;http://h/b.mp3")),
              QStringList({"A|http://h/a.mp3", "B|http://h/b.mp3"}));
    // The entries are well formed, but with no "<ALL>" marker nothing is read and the result is
    // empty.
    EXPECT_TRUE(dialogs::ParseLinkList("no marker A$;http://h/a.mp3*;").isEmpty());
    // A piece of four characters or fewer ends the list.
    EXPECT_EQ(Texts(dialogs::ParseLinkList("<ALL>A$;http://h/a.mp3*;ab*;B$;http://h/b.mp3*;")),
              QStringList({"A|http://h/a.mp3"}));
}

TEST(LinkListGrammar, SchemeGoesBeforeTheLinkNotItsText) {
    EXPECT_EQ(Texts(dialogs::ParseLinkList("<ALL>Song$;host.com/a.mp3*;")), QStringList({"Song|http://host.com/a.mp3"}));
    EXPECT_EQ(Texts(dialogs::ParseLinkList("<ALL>T$;a.b*;")), QStringList({"T|http://a.b"})) << "13 with the scheme";
    EXPECT_TRUE(dialogs::ParseLinkList("<ALL>T$;ab*;").isEmpty()) << "12 with the scheme is too short";
    EXPECT_TRUE(dialogs::ParseLinkList("<ALL>T$;ftp://abc*;").isEmpty()) << "12, a scheme of its own";
    EXPECT_EQ(Texts(dialogs::ParseLinkList("<ALL>T$;ftp://abcd*;")), QStringList({"T|ftp://abcd"}));
}

// The link's text and address carry the playlist's own markers and a CR LF. The expected fields
// show what LinkEntry keeps. The angle brackets and the line break are dropped, while '*', '?',
// '#' and ':' stay. So the entry keeps one path and one title, has no time field, and has no
// control character.
TEST(LinkListGrammar, HostileLinksCannotForgeEntryFields) {
    const QList<Link> links = dialogs::ParseLinkList(
        "<ALL>Evil*><?/etc/passwd?><#99:99#>$;http://h/x.mp3?><*T*>\r\nnext*;");
    ASSERT_EQ(links.size(), 1);
    const QString entry = dialogs::LinkEntry(links[0], true);
    EXPECT_EQ(playlist::PathField(entry), QStringLiteral("http://h/x.mp3?*T*next"));
    EXPECT_EQ(playlist::TitleField(entry), QStringLiteral("Evil*?/etc/passwd?#99:99#"));
    EXPECT_TRUE(playlist::TimeField(entry).isEmpty());
    EXPECT_FALSE(playlist::HasControlCharacter(entry));
}

TEST(AddressCheck, SchemeAddedAndBadAddressesRefused) {
    QString text = "  host.com/a.mp3 ";
    EXPECT_EQ(dialogs::CheckAddress(&text), dialogs::AddressCheck::Ok);
    EXPECT_EQ(text, "http://host.com/a.mp3");
    for (QString nothing : {"http://", "HTTP://", "  "}) EXPECT_EQ(dialogs::CheckAddress(&nothing), dialogs::AddressCheck::Nothing);
    for (QString bad : {"host/a", "host.com/a.", "h.com/a#b.mp3", "h.com/<?x?>.mp3", "h.com/a*.mp3", "h.com/a\tb.mp3"})
        EXPECT_EQ(dialogs::CheckAddress(&bad), dialogs::AddressCheck::Invalid) << bad.toStdString();
}

// Builds the main form over a temporary folder. Constructing it is what makes the global ListBox1
// non-null, which SetUp asserts. The list starts with one old entry. Message boxes are recorded in
// messages_ instead of being shown. TearDown clears the recorder before the fixture goes, so no
// later message reaches a destroyed lambda.
class LinkDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("Plugins/FilePlus.ini", "[decode_setup]\r\nDECODE0=*.MP3\r\n");
        form_ = new TForm1(dir_.path() + "/");
        ASSERT_NE(ListBox1, nullptr);
        ListBox1->SetItems({"<?/old/one.mp3?>"});
        ListBox1->AutoPlayNewFile = true;
        platform::SetMessageRecorder([this](const QString& text, const QString&, platform::MessageIcon) { messages_ << text; });
    }
    void TearDown() override {
        platform::SetMessageRecorder({});
        form_->QuietClose = true;
        form_->close();
        delete form_;
    }

    testing_support::TempFolder dir_;
    TForm1* form_ = nullptr;
    QStringList messages_;
    QList<int> played_;
};

// The rows are taken from the last: in page order at the top, in reverse when appended.
TEST_F(LinkDialogsTest, CheckedLinksAddedFromTheLastRowAndTheFirstLinkPlays) {
    // Runs the same steps with entries put at the top and appended. Rows A, B, C are added with B
    // unchecked, and the rows are taken from the last. At the top, C goes to row 0 and then A goes
    // to row 0, giving A, C, old. When appended the list reads old, C, A. So the first link, A, is
    // at row 0 or row 2.
    for (const bool top : {true, false}) {
        ListBox1->SetItems({"<?/old/one.mp3?>"});
        ListBox1->UseReverse = top;
        // The list is set back above, and the played rows are cleared here, so the second pass
        // sees only its own additions and plays.
        played_.clear();
        TForm15 form;
        // Replaces playing with a record of the row asked for, so the test can see which row would
        // start.
        form.Play = [this](int row) { played_ << row; };
        form.ShowData("<ALL>A$;http://h/a.mp3*;B$;http://h/b.mp3*;C$;http://h/c.mp3*;");
        form.show();
        auto* list = form.findChild<QTreeWidget*>("ListView1");
        ASSERT_EQ(list->topLevelItemCount(), 3);
        list->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        form.N2Click();
        const QStringList expected = top ? QStringList({"<*A*><?http://h/a.mp3?>", "<*C*><?http://h/c.mp3?>", "<?/old/one.mp3?>"})
                                         : QStringList({"<?/old/one.mp3?>", "<*C*><?http://h/c.mp3?>", "<*A*><?http://h/a.mp3?>"});
        EXPECT_EQ(ListBox1->Items(), expected);
        EXPECT_EQ(played_, QList<int>({top ? 0 : 2})) << "the first link plays, not entry 0";
        EXPECT_FALSE(form.isVisible());
    }
}

// The OK button follows the checks. After Button4Click it is disabled. After Button5Click at least
// one row is checked again. Unchecking row 0 still leaves row 1 checked, so OK stays enabled.
TEST_F(LinkDialogsTest, ChecksDriveTheOkButton) {
    TForm15 form;
    form.ShowData("<ALL>A$;http://h/a.mp3*;B$;http://h/b.mp3*;");
    auto* ok = form.findChild<QPushButton*>("Button2");
    EXPECT_TRUE(ok->isEnabled());
    form.Button4Click();
    EXPECT_FALSE(ok->isEnabled());
    form.Button5Click();
    EXPECT_TRUE(form.AnyChecked());
    form.findChild<QTreeWidget*>("ListView1")->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_GE(form.minimumWidth(), 430);
    EXPECT_GE(form.minimumHeight(), 200);
}

// Entries are appended, so the first address lands at row 1 behind the old entry, and that row
// plays. The third address differs from the first only in letter case. The history keeps two
// items, and the newest spelling stands first.
TEST_F(LinkDialogsTest, TypedAddressAddedPlayedAndRemembered) {
    ListBox1->UseReverse = false;
    TForm9 form;
    form.Play = [this](int row) { played_ << row; };
    auto* combo = form.findChild<QComboBox*>("ComboBox1");
    form.open();
    combo->setEditText("host.com/a.mp3");
    form.Button1Click();
    EXPECT_EQ(ListBox1->Items().last(), "<?http://host.com/a.mp3?>");
    EXPECT_EQ(played_, QList<int>({1})) << "the new entry plays where it landed";
    form.open();
    combo->setEditText("http://other.com/b.mp3");
    form.Button1Click();
    form.open();
    combo->setEditText("HTTP://HOST.com/a.mp3");
    form.Button1Click();
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), "HTTP://HOST.com/a.mp3");
    EXPECT_EQ(ListBox1->LastSelected, -1);
}

// With the address field focused, Return alone must add and play the address and close the dialog.
// The address is stored once in the history, with the scheme that CheckAddress added.
TEST_F(LinkDialogsTest, EnterInTheAddressFieldOpensTheAddress) {
    ListBox1->UseReverse = false;
    TForm9 form;
    form.Play = [this](int row) { played_ << row; };
    auto* combo = form.findChild<QComboBox*>("ComboBox1");
    form.open();
    combo->setEditText("host.com/enter.mp3");
    combo->lineEdit()->setFocus();
    // The key goes where the keyboard sends it: the widget that holds the focus, the combo box.
    ASSERT_EQ(combo->lineEdit()->focusProxy(), combo);
    // The same key event is sent again further down for the refused address.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(combo, &enter);
    EXPECT_EQ(ListBox1->Items().last(), "<?http://host.com/enter.mp3?>");
    EXPECT_EQ(played_, QList<int>({1}));
    EXPECT_FALSE(form.isVisible());
    ASSERT_EQ(combo->count(), 1) << "once in the history";
    EXPECT_EQ(combo->itemText(0), "http://host.com/enter.mp3");
    // Enter on a refused address keeps the dialog open and adds nothing.
    form.open();
    // "nodot" fails the check. One message is recorded, the list keeps its two entries, and the
    // history keeps its one item.
    combo->setEditText("nodot");
    QApplication::sendEvent(combo, &enter);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_EQ(ListBox1->Count(), 2);
    EXPECT_EQ(combo->count(), 1);
}

// A '#' in the address is refused. The text that would have been shown is compared exactly,
// including its trailing blanks. Nothing is added or played.
TEST_F(LinkDialogsTest, RefusedAddressKeepsDialogOpen) {
    TForm9 form;
    form.Play = [this](int row) { played_ << row; };
    form.open();
    form.findChild<QComboBox*>("ComboBox1")->setEditText("h.com/a#b.mp3");
    form.Button1Click();
    EXPECT_EQ(messages_, QStringList({QStringLiteral("输入的音乐链接地址无效、请重新输入！  ")}));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(ListBox1->Count(), 1);
    EXPECT_TRUE(played_.isEmpty());
}

// Both stand in the middle of the screen, not over the main window they belong to; the address
// dialog keeps its size, the link list can be resized.
TEST_F(LinkDialogsTest, BothDialogsShowInTheMiddleOfTheScreen) {
    // The main window is moved to a corner, so a dialog centred over it would land far from the
    // screen's middle. A tolerance of 2 pixels allows for rounding.
    form_->move(10, 10);
    const QPoint middle = QGuiApplication::primaryScreen()->geometry().center();
    TForm9 address(form_);
    TForm15 links(form_);
    // Both are cast to QDialog so they fit into one initializer list and go through the same
    // checks.
    for (QDialog* dialog : {static_cast<QDialog*>(&address), static_cast<QDialog*>(&links)}) {
        dialog->show();
        EXPECT_LE((dialog->frameGeometry().center() - middle).manhattanLength(), 2) << dialog->windowTitle().toStdString();
        // The dialog is moved away and shown again, to check that centring happens at every
        // showing and not only the first.
        dialog->move(0, 0);
        dialog->hide();
        dialog->show();
        EXPECT_LE((dialog->frameGeometry().center() - middle).manhattanLength(), 2) << "again at the next showing";
        dialog->hide();
    }
    EXPECT_EQ(address.minimumSize(), address.maximumSize()) << "the address dialog has a fixed size";
    EXPECT_FALSE(address.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(links.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// The handed-over parameter is a page address with the link list after "<ALL>". The text before
// the marker does not count, so two entries appear. The dialog is found among the visible
// top-level widgets, since the test holds no pointer to it.
TEST(LinkListHandOver, PageLinksOpenTheDialogOnTop) {
    InstallDialogTargets();
    testing_support::TempFolder dir;
    auto* main = new TForm1(dir.path() + "/");
    ListBox1->addParam("vmp://page<ALL>A$;http://h/a.mp3*;B$;http://h/b.mp3*;");
    TForm15* shown = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* form = qobject_cast<TForm15*>(window); form && form->isVisible()) shown = form;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->findChild<QTreeWidget*>("ListView1")->topLevelItemCount(), 2);
    EXPECT_TRUE(shown->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(ListBox1->Count(), 0) << "nothing is added before the user chooses";
    SetCommandTargetsMaker({});
    main->QuietClose = true;
    main->close();
    delete main;
}

}  // namespace
