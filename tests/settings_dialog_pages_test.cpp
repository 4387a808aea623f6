// The favourites page against a fixture folder, and the proxy rows of the network page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "dialogs/settings_proxy.h"
#include "platform/network_proxy.h"
#include "platform/text_file.h"
#include "tests/settings_dialog_support.h"

namespace {

// Fixture that seeds a favourites store in the fixture's temp folder, where Favor/Favor.ini lists
// names and a name counts as a playlist when a .kpl file of that name sits beside it. The page is
// then driven through TForm8's widgets, looked up by object name.
class FavouritesPageTest : public SettingsDialogFixture {
protected:
    // Writes the names joined by CRLF with a trailing CRLF, and gives a .kpl file only to the
    // names in `playlists`. A second call rewrites Favor.ini but removes no .kpl file, so the
    // tests that store twice still have the earlier playlists on disk.
    void Store(const QStringList& names, const QStringList& playlists) const {
        dir_.write("Favor/Favor.ini", names.join("\r\n").toUtf8() + "\r\n");
        for (const QString& name : playlists) dir_.write("Favor/" + name + ".kpl", "entry\r\n");
    }
    // Reads Favor.ini back through the platform text reader, so the checks see what the page wrote
    // rather than what it shows.
    QStringList StoredNames() const {
        QStringList lines;
        platform::ReadTextLines(dir_.file("Favor/Favor.ini"), &lines);
        return lines;
    }
    // Texts of ListBox3 from top to bottom, i.e. the list as the page shows it.
    static QStringList Listed(TForm8& form) {
        QStringList names;
        auto* list = Widget<QListWidget>(form, "ListBox3");
        for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
        return names;
    }
    // Sends one mouse event, synchronously, to the viewport at the centre of `row`, so the page
    // has reacted before the next line runs. Press and move carry the held left button, while the
    // release carries none, as in a real drag.
    static void Mouse(QListWidget* list, QEvent::Type type, int row) {
        // visualItemRect is in viewport coordinates, which is why the event goes to the viewport
        // and not to the list itself.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
};

// Of three stored names only a and c have playlists, so only those two are listed. Deleting row 1
// ("c") removes c.kpl and rewrites the store.
TEST_F(FavouritesPageTest, ListsNamesWithPlaylistsAndDeletingRewritesTheList) {
    Store({"a", "b", "c"}, {"a", "c"});
    TForm8 form;
    // Page 14 is the favourites page throughout this fixture.
    form.SelectPage(14);
    EXPECT_EQ(Listed(form), QStringList({"a", "c"}));
    // Button9 is the delete button here; it is enabled only because the page selects row 0 when it
    // fills.
    EXPECT_TRUE(Widget<QPushButton>(form, "Button9")->isEnabled()) << "item 0 selected on load";
    Widget<QListWidget>(form, "ListBox3")->setCurrentRow(1);
    Widget<QPushButton>(form, "Button9")->click();
    // b was never listed because it has no playlist, and the rewrite keeps only the listed names
    // that remain, which leaves just a.
    EXPECT_EQ(StoredNames(), QStringList({"a"}));
    EXPECT_FALSE(QFile::exists(dir_.file("Favor/c.kpl")));
}

// A delete works by name against Favor.ini as it is at the moment of the click, not against the
// rows captured at fill time. The store grows a leading "new" after the fill, yet deleting the row
// shown as "b" yields [new, a].
TEST_F(FavouritesPageTest, AChangeStartsFromTheStoreNotFromTheListShown) {
    Store({"a", "b"}, {"a", "b"});
    TForm8 form;
    form.SelectPage(14);
    // Another window adds a favourite while the page is on show.
    Store({"new", "a", "b"}, {"new"});
    // The list has not been refilled, so row 1 is still the stale "b".
    Widget<QListWidget>(form, "ListBox3")->setCurrentRow(1);  // "b"
    Widget<QPushButton>(form, "Button9")->click();
    EXPECT_EQ(StoredNames(), QStringList({"new", "a"}));
}

// Names holding "..", "/" or "\" are not listed. Neither Button9 nor Button10 touches a file
// outside Favor or in a subfolder of it, and by the end Favor.ini no longer exists.
TEST_F(FavouritesPageTest, HostileNamesNeverReachAFileOperation) {
    // These are the files the dropped names would reach if they were joined onto the Favor folder:
    // outside.kpl one level up, and x.kpl in Favor/sub.
    dir_.write("outside.kpl", "keep");
    dir_.write("Favor/sub/x.kpl", "keep");
    Store({"../outside", "sub/x", "..\\outside", "good"}, {"good"});
    TForm8 form;
    form.SelectPage(14);
    EXPECT_EQ(Listed(form), QStringList({"good"}));
    // Row 0 ("good") is selected on load, so this click deletes the only listed favourite.
    Widget<QPushButton>(form, "Button9")->click();
    Widget<QPushButton>(form, "Button10")->click();
    EXPECT_TRUE(QFile::exists(dir_.file("outside.kpl")));
    EXPECT_TRUE(QFile::exists(dir_.file("Favor/sub/x.kpl")));
    EXPECT_FALSE(QFile::exists(dir_.file("Favor/Favor.ini")));
}

// Rename also starts from the store as it stands at the click. The naming dialog offers the
// selected name, and the rename replaces b in place, keeping the "new" that appeared meanwhile.
// The list is refilled from the store, and b.kpl becomes c.kpl.
TEST_F(FavouritesPageTest, RenameOpensTheNamingDialogOverTheStoreAsItIsNow) {
    Store({"a", "b"}, {"a", "b"});
    TForm8 form;
    form.SelectPage(14);
    Widget<QListWidget>(form, "ListBox3")->setCurrentRow(1);  // "b"
    // This happens after the row is selected, so the page still shows [a, b] when Button11 is
    // clicked.
    Store({"new", "a", "b"}, {"new"});  // added meanwhile by another window
    QString offered;
    // The naming dialog runs modally and blocks click(). This zero timer, queued beforehand, fires
    // inside the dialog's own loop: it reads the offered text from Edit1, types "c" and presses
    // Button2. If no modal dialog is up it does nothing, `offered` stays empty and the check below
    // fails.
    QTimer::singleShot(0, [&offered] {
        auto* naming = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!naming) return;
        auto* edit = naming->findChild<QLineEdit*>("Edit1");
        offered = edit->text();
        edit->setText("c");
        naming->findChild<QPushButton*>("Button2")->click();
    });
    Widget<QPushButton>(form, "Button11")->click();
    EXPECT_EQ(offered, "b");
    EXPECT_EQ(StoredNames(), QStringList({"new", "a", "c"}));
    EXPECT_EQ(Listed(form), QStringList({"new", "a", "c"}));
    EXPECT_TRUE(QFile::exists(dir_.file("Favor/c.kpl")));
    EXPECT_FALSE(QFile::exists(dir_.file("Favor/b.kpl")));
}

// A press and release on the same row writes nothing. Pressing on row 0 and releasing over row 2
// moves "1" to the end, saves that order to Favor.ini and leaves DragIndex at -1.
TEST_F(FavouritesPageTest, DraggingTheFirstToTheBottomSavesTheNewOrder) {
    Store({"1", "2", "3"}, {"1", "2", "3"});
    TForm8 form;
    // The form is shown so that the list is laid out and its items have rectangles to aim the
    // mouse events at.
    form.show();
    form.SelectPage(14);
    auto* list = Widget<QListWidget>(form, "ListBox3");
    Mouse(list, QEvent::MouseButtonPress, 0);
    Mouse(list, QEvent::MouseButtonRelease, 0);
    EXPECT_EQ(StoredNames(), QStringList({"1", "2", "3"})) << "a click without movement writes nothing";
    Mouse(list, QEvent::MouseButtonPress, 0);
    // The moves pass over row 1 before reaching row 2, as a pointer dragged down the list would.
    Mouse(list, QEvent::MouseMove, 1);
    Mouse(list, QEvent::MouseMove, 2);
    Mouse(list, QEvent::MouseButtonRelease, 2);
    EXPECT_EQ(Listed(form), QStringList({"2", "3", "1"}));
    EXPECT_EQ(StoredNames(), QStringList({"2", "3", "1"}));
    // DragIndex returns to -1 after the release, so the next press starts a new drag.
    EXPECT_EQ(form.DragIndex, -1);
}

using ProxyPageTest = SettingsDialogFixture;

// kNetShow is opened from the default root and holds the HTTP row as plain values. kReal is opened
// under ClassesRoot, and each of its settings is a subkey.
const char* kNetShow = "\\Software\\Microsoft\\NetShow\\Player\\Local";
const char* kReal = "\\Software\\RealNetworks\\RealMediaSDK\\6.0\\Preferences";

// Creates the subkey `name` under kReal if needed and writes the setting as that subkey's unnamed
// default string. The ASSERT inside this void helper returns only from the helper, so the test
// goes on after a failed open.
void RealValue(const QString& name, const QString& value) {
    platform::TRegistry reg(platform::RootKey::ClassesRoot);
    ASSERT_TRUE(reg.OpenKey(QString(kReal) + "\\" + name, true));
    reg.WriteString(QString(), value);
}

// Page 11 is the network page. Edit3 turns text with non-digits into "0" and writes it at once. A
// digit string too long to convert raises PortMessage and blocks the whole HTTP row, switch
// included. Real ports are stored exactly as typed.
TEST_F(ProxyPageTest, AnHttpPortWithOtherThanDigitsBecomesZeroAndRealPortsAreStoredAsTyped) {
    TForm8 form;
    form.SelectPage(11);
    Widget<QLineEdit>(form, "Edit3")->setText("80a");
    // "80a" fails the digit check, so the edit is reset to "0" and that 0 is what reaches
    // ProxyPort.
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit3")->text(), "0");
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kNetShow));
    EXPECT_EQ(reg.ReadInteger("ProxyPort", -1), 0) << "80a writes port 0";
    Widget<QLineEdit>(form, "Edit2")->setText("proxy.example");
    Widget<QCheckBox>(form, "CheckBox3")->click();
    Widget<QLineEdit>(form, "Edit3")->setText("8080");
    ASSERT_TRUE(Widget<QCheckBox>(form, "CheckBox3")->isChecked());
    // Eleven digits pass the digit check but overflow the conversion, so they are refused with a
    // message instead of becoming 0.
    Widget<QLineEdit>(form, "Edit3")->setText("99999999999");
    EXPECT_FALSE(Widget<QLabel>(form, "PortMessage")->text().isEmpty()) << "too many digits to convert";
    // Unticking while the port is refused writes nothing at all: ProxyPort stays 8080 and
    // ProxyEnabled stays 1 from the earlier tick.
    Widget<QCheckBox>(form, "CheckBox3")->click();
    ASSERT_TRUE(reg.OpenKeyReadOnly(kNetShow));
    EXPECT_EQ(reg.ReadInteger("ProxyPort", 0), 8080) << "and nothing written";
    EXPECT_EQ(reg.ReadInteger("ProxyEnabled", 0), 1) << "not even the switch: no half-written row";
    // A convertible port clears the message and the row is written in full: switch, host and port.
    Widget<QLineEdit>(form, "Edit3")->setText("8080");
    EXPECT_TRUE(Widget<QLabel>(form, "PortMessage")->text().isEmpty());
    ASSERT_TRUE(reg.OpenKeyReadOnly(kNetShow));
    EXPECT_EQ(reg.ReadInteger("ProxyEnabled", 0), 1);
    EXPECT_EQ(reg.ReadString("ProxyHost"), "proxy.example");
    EXPECT_EQ(HttpProxyAddress(), "http://proxy.example:8080");
    // Writing the HTTP row must not create kReal when it is absent.
    EXPECT_FALSE(platform::TRegistry(platform::RootKey::ClassesRoot).KeyExists(kReal))
        << "no Real key is made by the HTTP row";

    // This creates kReal with RTSP proxying off, so the RTSP port edit has a key to write into;
    // "55a" then lands there unchanged.
    RealValue("RTSPProxySupport", "0");
    Widget<QLineEdit>(form, "Edit7")->setText("55a");
    platform::TRegistry real(platform::RootKey::ClassesRoot);
    ASSERT_TRUE(real.OpenKeyReadOnly(QString(kReal) + "\\RTSPProxyPort"));
    EXPECT_EQ(real.ReadString(QString()), "55a") << "no port check on the Real rows";
}

// A refused row's tick showed as kept, and another row's edit cleared the message: the page
// showed a proxy that nothing had stored. What the page shows is what is stored.
TEST_F(ProxyPageTest, ARefusedRowShowsWhatIsStoredAndItsMessageOutlivesOtherRowsEdits) {
    TForm8 form;
    form.SelectPage(11);
    auto* http = Widget<QCheckBox>(form, "CheckBox3");
    auto* message = Widget<QLabel>(form, "PortMessage");
    // The overflowing port is entered before the box is ticked, so the tick below has no
    // convertible port to store.
    Widget<QLineEdit>(form, "Edit3")->setText("99999999999");
    ASSERT_FALSE(message->text().isEmpty());
    // The refused tick is undone, so the box shows the unticked state that is stored.
    http->click();
    EXPECT_FALSE(http->isChecked()) << "the tick was refused";
    // Edit4 belongs to another row, and its edit must not clear the HTTP row's message.
    Widget<QLineEdit>(form, "Edit4")->setText("mms.example");
    EXPECT_FALSE(message->text().isEmpty()) << "the HTTP row is still not stored";
    EXPECT_FALSE(http->isChecked());
    // Switching away and back refills the page from the registry, which must still show the box
    // unticked.
    form.SelectPage(0);
    form.SelectPage(11);
    EXPECT_FALSE(Widget<QCheckBox>(form, "CheckBox3")->isChecked()) << "the page shows what is stored";
    // Once the row is stored, the message goes.
    Widget<QLineEdit>(form, "Edit3")->setText("99999999999");
    EXPECT_FALSE(message->text().isEmpty());
    // A convertible port clears the message; only after that is a tick accepted and ProxyEnabled
    // written as 1.
    Widget<QLineEdit>(form, "Edit3")->setText("8080");
    EXPECT_TRUE(message->text().isEmpty());
    http->click();
    EXPECT_TRUE(http->isChecked());
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(kNetShow));
    EXPECT_EQ(reg.ReadInteger("ProxyEnabled", 0), 1);
}

// The NetShow row is enabled with port 8080, while Real's HTTP settings are off with port 9999. A
// disagreement like this shows CheckBox3 partially checked. The host both hold is shown, and the
// differing ports leave Edit3 empty.
TEST_F(ProxyPageTest, PlayersThatDisagreeShowTheHttpBoxGrayed) {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kNetShow, true));
    reg.WriteInteger("ProxyEnabled", 1);
    reg.WriteInteger("EnableAutoProxy", 0);
    reg.WriteInteger("ProxyPort", 8080);
    reg.WriteString("ProxyHost", "H");
    // The first RealValue call creates kReal under ClassesRoot, which is what leaves CheckBox13
    // enabled below.
    RealValue("GetHTTPProxyFromBrowser", "0");
    RealValue("HTTPProxySupport", "0");
    RealValue("HTTPProxyHost", "H");
    RealValue("HTTPProxyPort", "9999");
    TForm8 form;
    form.SelectPage(11);
    EXPECT_EQ(Widget<QCheckBox>(form, "CheckBox3")->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit2")->text(), "H");
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit3")->text(), "") << "ports that differ are not shown";
    // CheckBox14 stays disabled because no MediaPlayer ProxySettings key has been made in this
    // test.
    EXPECT_TRUE(Widget<QCheckBox>(form, "CheckBox13")->isEnabled()) << "the Real key exists";
    EXPECT_FALSE(Widget<QCheckBox>(form, "CheckBox14")->isEnabled()) << "no MMS key";
}

// The same disagreement, but with equal ports, so Edit3 shows 8080. Editing the port writes the
// row with the partial state taken as unticked: ProxyEnabled becomes 0 and Real's HTTPProxySupport
// stays "0".
TEST_F(ProxyPageTest, AGrayedHttpBoxIsWrittenAsOff) {
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kNetShow, true));
    reg.WriteInteger("ProxyEnabled", 1);
    reg.WriteInteger("EnableAutoProxy", 0);
    reg.WriteInteger("ProxyPort", 8080);
    reg.WriteString("ProxyHost", "H");
    RealValue("GetHTTPProxyFromBrowser", "0");
    RealValue("HTTPProxySupport", "0");
    RealValue("HTTPProxyHost", "H");
    RealValue("HTTPProxyPort", "8080");
    TForm8 form;
    form.SelectPage(11);
    ASSERT_EQ(Widget<QCheckBox>(form, "CheckBox3")->checkState(), Qt::PartiallyChecked);
    // Edit3 writes on every text change, so no click is needed for the row to be stored.
    Widget<QLineEdit>(form, "Edit3")->setText("3128");
    ASSERT_TRUE(reg.OpenKeyReadOnly(kNetShow));
    EXPECT_EQ(reg.ReadInteger("ProxyPort", 0), 3128) << "the row was written";
    EXPECT_EQ(reg.ReadInteger("ProxyEnabled", -1), 0) << "the grayed state counts as unchecked";
    platform::TRegistry real(platform::RootKey::ClassesRoot);
    ASSERT_TRUE(real.OpenKeyReadOnly(QString(kReal) + "\\HTTPProxySupport"));
    EXPECT_EQ(real.ReadString(QString()), "0");
}

// The MMS port goes out as four little-endian bytes: 1755 = 0x06DB, giving db 06 00 00. PNA and
// RTSP each keep their own support subkey, so toggling the PNA box twice leaves PNAProxySupport
// "0" without touching RTSPProxySupport.
TEST_F(ProxyPageTest, MmsPortIsFourLittleEndianBytesAndPnaWritesItsOwnSupport) {
    platform::TRegistry mms;
    // Making this key is what lets the MMS row be set. Its MMS subkey is read below only after the
    // tick has written to it.
    ASSERT_TRUE(mms.OpenKey("\\Software\\Microsoft\\MediaPlayer\\Preferences\\ProxySettings", true));
    RealValue("RTSPProxySupport", "1");
    TForm8 form;
    form.SelectPage(11);
    // Nothing stores an MMS port in this test, so 1755 is the page's own fill value.
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit5")->text(), "1755");
    Widget<QCheckBox>(form, "CheckBox14")->click();
    ASSERT_TRUE(mms.OpenKeyReadOnly("\\Software\\Microsoft\\MediaPlayer\\Preferences\\ProxySettings\\MMS"));
    EXPECT_EQ(mms.ReadBinaryData("ProxyPort"), QByteArray::fromHex("db060000"));
    EXPECT_EQ(mms.ReadBinaryData("ProxyStyle"), QByteArray::fromHex("02000000"));
    // With an overflowing port the next click on CheckBox14 is refused, so the ProxyStyle and
    // ProxyPort bytes from the first tick stay as they were.
    Widget<QLineEdit>(form, "Edit5")->setText("99999999999");
    Widget<QCheckBox>(form, "CheckBox14")->click();
    EXPECT_EQ(mms.ReadBinaryData("ProxyStyle"), QByteArray::fromHex("02000000")) << "a row whose port fails keeps its style";
    EXPECT_EQ(mms.ReadBinaryData("ProxyPort"), QByteArray::fromHex("db060000"));
    // RTSPProxySupport "1", written before the fill, shows as a ticked CheckBox13.
    EXPECT_TRUE(Widget<QCheckBox>(form, "CheckBox13")->isChecked());
    Widget<QLineEdit>(form, "Edit9")->setText("554");
    // Edit9 gets a valid port first, so both clicks are accepted, and the final untick stores "0".
    Widget<QCheckBox>(form, "CheckBox15")->click();
    Widget<QCheckBox>(form, "CheckBox15")->click();
    platform::TRegistry real(platform::RootKey::ClassesRoot);
    ASSERT_TRUE(real.OpenKeyReadOnly(QString(kReal) + "\\PNAProxySupport"));
    EXPECT_EQ(real.ReadString(QString()), "0");
    ASSERT_TRUE(real.OpenKeyReadOnly(QString(kReal) + "\\RTSPProxySupport"));
    EXPECT_EQ(real.ReadString(QString()), "1");
}

// The page fill makes the Real player's missing setting keys, empty, as that player's own
// preferences would hold them.
TEST_F(ProxyPageTest, TheFillMakesTheRealSettingKeysThatAreMissing) {
    // Only RTSPProxyHost exists before the fill. The fill must add the other nine setting subkeys
    // with no values and leave this one and its text alone.
    RealValue("RTSPProxyHost", "r.example");
    TForm8 form;
    form.SelectPage(11);
    platform::TRegistry real(platform::RootKey::ClassesRoot);
    ASSERT_TRUE(real.OpenKeyReadOnly(kReal));
    QStringList made = real.GetKeyNames();
    // GetKeyNames gives no fixed order, so the list is sorted before it is compared.
    made.sort();
    EXPECT_EQ(made, QStringList({"GetHTTPProxyFromBrowser", "HTTPProxyHost", "HTTPProxyPort", "HTTPProxySupport",
                                 "PNAProxyHost", "PNAProxyPort", "PNAProxySupport", "RTSPProxyHost", "RTSPProxyPort",
                                 "RTSPProxySupport"}));
    ASSERT_TRUE(real.OpenKeyReadOnly(QString(kReal) + "\\PNAProxyPort"));
    EXPECT_TRUE(real.GetValueNames().isEmpty()) << "made empty";
    ASSERT_TRUE(real.OpenKeyReadOnly(QString(kReal) + "\\RTSPProxyHost"));
    EXPECT_EQ(real.ReadString(QString()), "r.example") << "one that exists is left as it is";
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit6")->text(), "r.example");
}

// A NetShow key missing one of its numbers, or holding one of another type, is a read error, told
// as every failed page fill is; the rest of the page is filled all the same.
TEST_F(ProxyPageTest, ANetShowKeyWithoutItsNumbersIsAReadErrorShownInABox) {
    // EnableAutoProxy, ProxyPort and ProxyHost are written but ProxyEnabled is not, so the first
    // fill meets a missing value.
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kNetShow, true));
    reg.WriteInteger("EnableAutoProxy", 0);
    reg.WriteInteger("ProxyPort", 8080);
    reg.WriteString("ProxyHost", "H");
    platform::TRegistry mms;
    ASSERT_TRUE(mms.OpenKey("\\Software\\Microsoft\\MediaPlayer\\Preferences\\ProxySettings", true));
    {
        TForm8 form;
        form.SelectPage(11);
        // The failure is a QMessageBox parented to the form, so findChild reaches it and its text
        // can be compared.
        const auto* box = form.findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr) << "the failure is shown";
        EXPECT_EQ(box->text(), QStringLiteral("页面[网络设置]出错：注册表项“Software\\Microsoft\\NetShow\\Player\\Local”"
                                              "中没有值“ProxyEnabled”"));
        // Edit5 and Edit2 are still filled: the failure does not stop the fill of the other rows.
        EXPECT_EQ(Widget<QLineEdit>(form, "Edit5")->text(), "1755") << "the other rows are filled";
        EXPECT_EQ(Widget<QLineEdit>(form, "Edit2")->text(), "H");
    }
    // WriteString stores ProxyEnabled as a string, which the fill rejects as not an integer even
    // though its text is "1".
    reg.WriteString("ProxyEnabled", "1");
    TForm8 form;
    form.SelectPage(11);
    const auto* box = form.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("页面[网络设置]出错：注册表值“ProxyEnabled”不是整数"));
}

// No other program makes the MMS and Real keys here: the first run does, and every row can be
// set from then on; the HTTP row the user had stays as it was, not grayed.
TEST_F(ProxyPageTest, KeysMadeAtFirstRunMakeEveryRowUsable) {
    // The NetShow row is set up as a user would have it, enabled on port 8080, before the
    // first-run keys are made.
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(kNetShow, true));
    reg.WriteInteger("ProxyEnabled", 1);
    reg.WriteInteger("EnableAutoProxy", 0);
    reg.WriteInteger("ProxyPort", 8080);
    reg.WriteString("ProxyHost", "H");
    QString error;
    // The error text is only streamed into the failure message when CreateProxyKeys returns false.
    ASSERT_TRUE(CreateProxyKeys(&error)) << error.toStdString();
    TForm8 form;
    form.SelectPage(11);
    for (const char* box : {"CheckBox3", "CheckBox14", "CheckBox13", "CheckBox15"})
        EXPECT_TRUE(Widget<QCheckBox>(form, box)->isEnabled()) << box;
    EXPECT_EQ(Widget<QCheckBox>(form, "CheckBox3")->checkState(), Qt::Checked);
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit2")->text(), "H");
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit3")->text(), "8080");
    EXPECT_EQ(Widget<QLineEdit>(form, "Edit5")->text(), "1755");
    Widget<QLineEdit>(form, "Edit6")->setText("10.0.0.1");
    Widget<QLineEdit>(form, "Edit7")->setText("554");
    // The host and port are stored as typed, and the tick switches RTSP support on; only then does
    // RtspStreamProxy report the proxy to the sources.
    Widget<QCheckBox>(form, "CheckBox13")->click();
    EXPECT_EQ(platform::RtspStreamProxy(), "http://10.0.0.1:554") << "the RTSP proxy reaches the sources";
    // A repeated first-run call leaves the RTSP values already set in place.
    ASSERT_TRUE(CreateProxyKeys(&error));
    EXPECT_EQ(platform::RtspStreamProxy(), "http://10.0.0.1:554") << "a second run keeps what was set";
}

}  // namespace
