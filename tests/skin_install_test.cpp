// The skin page of the settings dialog: the list of the skins folder, installing folders and
// archives into skins/default/, and what hostile or broken archives must not do (escape the
// folder, fill the disk, take the current skin away). Then the hand-over of a .wsz to a running
// player, down to the main window's bitmap.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <QFileSystemModel>
#include <QApplication>
#include <QPushButton>
#include <sys/stat.h>

#include "dialogs/dialog_targets.h"
#include "dialogs/folder_picker.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "player/app/form1.h"
#include "player/display/display.h"
#include "player/playlist/playlist_box.h"
#include "player/skin/skin_files.h"
#include "player/skin/skin_install.h"
#include "settings_dialog_support.h"
#include "tests/fifo_watchdog.h"
#include "skin_fixtures.h"
#include "zip_writer.h"

namespace {

// A 24-bit bitmap of one colour.
QByteArray Picture(int width, int height, QRgb colour) {
    skin_fixtures::Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.pixels = skin_fixtures::Rows(width, height, 24, [colour](int, int) { return colour & 0xFFFFFF; });
    return bmp.Build();
}

void UseBuiltUnzipLibrary(const testing_support::TempFolder& install) {
    QDir(install.path()).mkpath("Plugins");
    QFile::copy(QStringLiteral(VELMORA_BUILT_INSTALL_DIR "/Plugins/explain.dll"), install.file("Plugins/explain.dll"));
}

class SkinPageTest : public SettingsDialogFixture {
protected:
    void SetUp() override {
        SettingsDialogFixture::SetUp();
        UseBuiltUnzipLibrary(dir_);
        platform::SetMessageRecorder(
            [this](const QString& text, const QString&, platform::MessageIcon) { messages_ << text; });
        // The skin in use before each install: what a failed one must leave.
        dir_.write("skins/default/main.bmp", "current main");
        dir_.write("skins/default/pledit.txt", "current colours");
        Ctrl->WriteString("SkinsName", "Current");
        form_ = new TForm8();
        Form8 = form_;
    }
    void TearDown() override {
        platform::SetMessageRecorder({});
        SettingsDialogFixture::TearDown();
    }

    QListWidget* List() const { return Widget<QListWidget>(*form_, "ListBox1"); }
    QStringList Entries() const {
        QStringList entries;
        for (int i = 0; i < List()->count(); ++i) entries << List()->item(i)->text();
        return entries;
    }
    QString Archive(const QString& name, const std::vector<zip_writer::Entry>& entries) const {
        zip_writer::Write(dir_.file("skins/" + name), zip_writer::Archive(entries));
        return name;
    }
    // Loads the page and clicks the entry, as a user picks a skin.
    void Click(const QString& entry) {
        form_->LoadPage("选择界面");
        const QList<QListWidgetItem*> found = List()->findItems(entry, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << entry.toStdString();
        List()->setCurrentItem(found.first());
        emit List()->itemClicked(found.first());
        QCoreApplication::processEvents();  // a failure is told by a posted message box
    }
    QStringList CurrentSkin() const { return QDir(dir_.file("skins/default")).entryList(QDir::Files | QDir::Hidden); }
    // What an install may have left behind: anything hidden in the skins folder (staging, the
    // set-aside skin) and anything outside the skins folder, the plug-ins and the settings.
    QStringList Strays() const {
        QStringList found;
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir(dir_.path()).relativeFilePath(it.next());
            const bool known = path == "skins" || (path.startsWith("skins/") && !path.startsWith("skins/.")) ||
                               path.startsWith("Plugins") || path == "setup.ini";
            if (!known) found << path;
        }
        return found;
    }
    void ExpectCurrentSkinKept() const {
        EXPECT_EQ(CurrentSkin(), QStringList({"main.bmp", "pledit.txt"}));
        EXPECT_EQ(dir_.read("skins/default/main.bmp"), "current main");
        EXPECT_EQ(Ctrl->ReadString("SkinsName", ""), "Current");
    }

    TForm8* form_ = nullptr;
    QStringList messages_;
};

TEST_F(SkinPageTest, ListsFoldersWithMainAndArchivesTheFolderDoesNotShadow) {
    dir_.write("skins/Blue/main.bmp", "b");
    Archive("Blue.wsz", {zip_writer::File("main.bmp", "b")});
    dir_.write("skins/Red.zip", QByteArray(600 * 1024, 'r'));
    dir_.write("skins/Big.zip", QByteArray(1048576, 'z'));
    dir_.write("skins/Green/eqmain.bmp", "no main picture");
    dir_.write("skins/x.vsz", "not an archive of any kind");
    Archive("y.vsz", {zip_writer::File("main.bmp", "y")});
    dir_.write("skins/readme.txt", "t");
    Ctrl->WriteString("SkinsName", "Red.zip");
    form_->LoadPage("选择界面");

    const QStringList entries = Entries();
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first(), "<默认界面>");
    QStringList rest = entries.mid(1);
    rest.sort();
    EXPECT_EQ(rest, QStringList({"Blue", "Red.zip", "x.vsz", "y.vsz"})) << "every .vsz is listed, archive or not";
    EXPECT_EQ(List()->currentItem()->text(), "Red.zip") << "the last installed entry is selected";

    Ctrl->WriteString("SkinsPath", dir_.file("nowhere/"));
    form_->LoadPage("选择界面");
    EXPECT_EQ(Entries(), QStringList({"<默认界面>"}));
    EXPECT_EQ(List()->currentRow(), -1) << "the stored name is not listed: nothing is selected";
}

TEST_F(SkinPageTest, AFolderSkinReplacesTheCurrentOneWithLowerCaseNames) {
    dir_.write("skins/Blue/MAIN.BMP", "blue main");
    dir_.write("skins/Blue/Volume.bmp", "blue volume");
    Click("Blue");
    EXPECT_EQ(CurrentSkin(), QStringList({"balance.bmp", "main.bmp", "volume.bmp"}))
        << "the old skin's colours are gone, balance comes from volume";
    EXPECT_EQ(dir_.read("skins/default/balance.bmp"), "blue volume");
    EXPECT_EQ(Ctrl->ReadString("SkinsName", ""), "Blue");
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join('\n').toStdString();
    EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
}

TEST_F(SkinPageTest, AnArchiveIsUnpackedFlatWithLowerCaseNames) {
    Archive("Night.wsz", {zip_writer::File("Night/", ""), zip_writer::File("Night/Main.BMP", "night main"),
                          zip_writer::File("Night/PLEDIT.TXT", "night colours"),
                          zip_writer::File("\xC6\xA4\xB7\xF4.BMP", "gb18030 name")});
    Click("Night.wsz");
    EXPECT_EQ(CurrentSkin(), QStringList({"main.bmp", "pledit.txt", "皮肤.bmp"}));
    EXPECT_EQ(dir_.read("skins/default/main.bmp"), "night main");
    EXPECT_EQ(Ctrl->ReadString("SkinsName", ""), "Night.wsz");
    EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
}

TEST_F(SkinPageTest, HostileEntriesStayInsideTheSkinFolder) {
    const QByteArray absolute = QFile::encodeName(dir_.file("absolute.bmp"));
    Archive("Mixed.wsz", {zip_writer::File("../escape.bmp", "x"), zip_writer::File("../../escape.bmp", "x"),
                          zip_writer::File(absolute, "x"), zip_writer::Link("eqmain.bmp", "/etc/passwd"),
                          zip_writer::File("main.bmp", "mixed main")});
    Click("Mixed.wsz");
    EXPECT_EQ(CurrentSkin(), QStringList({"main.bmp"}));
    EXPECT_FALSE(QFileInfo::exists(dir_.file("skins/escape.bmp")));
    EXPECT_FALSE(QFileInfo::exists(dir_.file("escape.bmp")));
    EXPECT_FALSE(QFileInfo::exists(dir_.file("absolute.bmp")));
    EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();

    // An archive holding nothing but escapes installs nothing and keeps the skin in use.
    dir_.write("skins/default/main.bmp", "current main");
    dir_.write("skins/default/pledit.txt", "current colours");
    Ctrl->WriteString("SkinsName", "Current");
    Archive("Escape.wsz", {zip_writer::File("../escape.bmp", "x")});
    Click("Escape.wsz");
    ExpectCurrentSkinKept();
    EXPECT_EQ(messages_.size(), 1);
    EXPECT_TRUE(Strays().isEmpty()) << Strays().join(' ').toStdString();
}

TEST_F(SkinPageTest, BrokenArchivesKeepTheCurrentSkinAndSaySo) {
    const QByteArray good = zip_writer::Archive({zip_writer::File("main.bmp", QByteArray(4000, 'm')),
                                                 zip_writer::File("eqmain.bmp", QByteArray(4000, 'e'))});
    dir_.write("skins/Cut.wsz", good.left(good.size() / 2));
    dir_.write("skins/Text.wsz", "no archive at all");
    dir_.write("skins/Plain.vsz", "no archive either");
    Archive("Bomb.wsz", {zip_writer::File("main.bmp", "m"), zip_writer::Zeros("eqmain.bmp", 1024)});
    zip_writer::Entry liar = zip_writer::Zeros("eqmain.bmp", 1024);
    liar.size = 100;
    Archive("Liar.wsz", {zip_writer::File("main.bmp", "m"), liar});
    for (const QString entry : {"Cut.wsz", "Text.wsz", "Plain.vsz", "Bomb.wsz", "Liar.wsz"}) {
        messages_.clear();
        Click(entry);
        ExpectCurrentSkinKept();
        ASSERT_EQ(messages_.size(), 1) << entry.toStdString();
        EXPECT_TRUE(messages_.first().contains(entry)) << messages_.first().toStdString();
        EXPECT_TRUE(Strays().isEmpty()) << entry.toStdString() << ": " << Strays().join(' ').toStdString();
    }
    messages_.clear();
    Click("Plain.vsz");
    EXPECT_EQ(messages_, QStringList({QStringLiteral("界面安装失败，当前界面保持不变：\nPlain.vsz 不是有效的皮肤压缩文件。")}));
}

// The current-skin folder is made as the user's other folders are, under the umask, not private.
TEST_F(SkinPageTest, TheInstalledSkinFolderFollowsTheUmask) {
    dir_.write("skins/Blue/main.bmp", "blue main");
    Archive("Night.wsz", {zip_writer::File("main.bmp", "night main")});
    const mode_t saved = ::umask(022);
    for (const char* entry : {"Blue", "Night.wsz"}) {
        Click(entry);
        struct stat made;
        ASSERT_EQ(::stat(QFile::encodeName(dir_.file("skins/default")).constData(), &made), 0);
        EXPECT_EQ(made.st_mode & 07777, 0755u) << entry;
    }
    ::umask(saved);
    EXPECT_EQ(dir_.read("skins/default/main.bmp"), "night main");
}

// The list is built again only when the folder picker chose another folder: choosing the same one
// keeps the list (and its selection) as it was, even when the folder has changed meanwhile.
TEST_F(SkinPageTest, TheListIsRebuiltOnlyWhenTheChosenFolderChanged) {
    dir_.write("skins/Blue/main.bmp", "b");
    dir_.write("other/Red/main.bmp", "r");
    Ctrl->WriteString("SkinsName", "Blue");
    form_->LoadPage("选择界面");
    ASSERT_EQ(Entries(), QStringList({"<默认界面>", "Blue"}));
    dir_.write("skins/Green/main.bmp", "added after the list was made");
    const auto choose = [this](const QString& folder) {
        QTimer::singleShot(0, [folder] {
            auto* picker = qobject_cast<TForm7*>(QApplication::activeModalWidget());
            if (!picker) return;
            if (!folder.isEmpty()) {
                auto* tree = picker->findChild<QTreeView*>("ShellTreeView1");
                tree->setCurrentIndex(static_cast<QFileSystemModel*>(tree->model())->index(folder));
            }
            picker->findChild<QPushButton*>("Button1")->click();
        });
        Widget<QPushButton>(*form_, "Button3")->click();
    };
    choose(QString());  // the folder it opened at
    EXPECT_EQ(Ctrl->ReadString("SkinsPath", ""), dir_.file("skins/"));
    EXPECT_EQ(Entries(), QStringList({"<默认界面>", "Blue"})) << "the same folder again: no rebuild";
    EXPECT_EQ(List()->currentItem()->text(), "Blue");
    choose(dir_.file("other"));
    EXPECT_EQ(Ctrl->ReadString("SkinsPath", ""), dir_.file("other/"));
    EXPECT_EQ(Entries(), QStringList({"<默认界面>", "Red"}));
    EXPECT_EQ(List()->currentRow(), -1) << "nothing is selected in the new list";
}

TEST_F(SkinPageTest, TheBuiltInEntryRemovesTheSkinFolderAndNoSelectionDoesNothing) {
    form_->LoadPage("选择界面");
    List()->setCurrentRow(-1);
    List()->clearSelection();
    EXPECT_FALSE(form_->ApplySkin());
    ExpectCurrentSkinKept();

    Click("<默认界面>");
    EXPECT_FALSE(QFileInfo::exists(dir_.file("skins/default")));
    EXPECT_EQ(Ctrl->ReadString("SkinsName", ""), "<默认界面>");
}

// Stands in for the desktop's browser.
class BrowserRecorder : public QObject {
    Q_OBJECT
public:
    BrowserRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    ~BrowserRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }
    QStringList Opened;

public slots:
    void Open(const QUrl& url) { Opened << url.toString(); }
};

// The page is the install's to name in FilePlus.ini; without a name the manual's page opens.
TEST_F(SkinPageTest, TheMoreSkinsLinkUnderlinesUnderTheMouseAndOpensTheDownloadPage) {
    BrowserRecorder browser;
    QStringList opened;
    platform::SetOpenRecorder([&](const QString& path) { opened << path; });
    platform::TIniFile setup(Ctrl->InstallFolder + "Plugins/FilePlus.ini");
    ASSERT_TRUE(setup.WriteString("LINKS", "Skins", "http://skins.example/more"));
    auto* link = Widget<QLabel>(*form_, "Label12");
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(link, &enter);
    EXPECT_TRUE(link->font().underline());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(link, &leave);
    EXPECT_FALSE(link->font().underline());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), link->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(link, &release);
    EXPECT_EQ(opened, QStringList{"http://skins.example/more"});
    ASSERT_TRUE(setup.WriteString("LINKS", "Skins", "help/skins.htm"));
    QCoreApplication::sendEvent(link, &release);
    ASSERT_TRUE(setup.WriteString("LINKS", "Skins", ""));
    QCoreApplication::sendEvent(link, &release);
    EXPECT_EQ(opened.mid(1), (QStringList{Ctrl->InstallFolder + "help/skins.htm", Ctrl->InstallFolder + "help/参数设置.htm"}));
    platform::SetOpenRecorder({});
    // Unrecorded, an address reaches the desktop's browser.
    ASSERT_TRUE(setup.WriteString("LINKS", "Skins", "http://skins.example/more"));
    QCoreApplication::sendEvent(link, &release);
    EXPECT_EQ(browser.Opened, QStringList{"http://skins.example/more"});
}

TEST_F(SkinPageTest, AMissingUnzipLibraryIsReportedAndChangesNothing) {
    const SkinArchiveLibrary none(dir_.file("Plugins/none.dll"));
    Archive("Night.wsz", {zip_writer::File("main.bmp", "night")});
    QString error;
    EXPECT_FALSE(InstallSkin(dir_.path() + "/", dir_.file("skins/"), "Night.wsz", none, &error));
    EXPECT_TRUE(error.contains("explain.dll")) << error.toStdString();
    ExpectCurrentSkinKept();
}

// The whole road of a skin file given to the player: copied into the skins folder, installed
// through the settings dialog, and shown by the main window.
class SkinHandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("Plugins/FilePlus.ini", "[decode_setup]\r\nDECODE0=*.mp3\r\n");
        UseBuiltUnzipLibrary(dir_);
        InstallDialogTargets();
        form_ = new TForm1(dir_.path() + "/");
    }
    void TearDown() override {
        delete Form8.data();
        form_->QuietClose = true;
        form_->close();
        delete form_;
        SetCommandTargetsMaker({});
    }
    testing_support::TempFolder dir_;
    TForm1* form_ = nullptr;
};

TEST_F(SkinHandOverTest, AHandedOverArchiveBecomesTheMainWindowsSkin) {
    dir_.write("in/Green.wsz",
               zip_writer::Archive({zip_writer::File("Green/MAIN.BMP", Picture(275, 116, qRgb(0, 200, 0)))}));
    ListBox1->addParam(dir_.file("in/Green.wsz"));
    EXPECT_TRUE(QFileInfo::exists(dir_.file("skins/Green.wsz")));
    EXPECT_TRUE(QFileInfo::exists(dir_.file("skins/default/main.bmp")));
    EXPECT_EQ(Ctrl->ReadString("SkinsName", ""), "Green.wsz");
    ASSERT_FALSE(Ctrl->Display->MainBmp.isNull());
    EXPECT_EQ(Ctrl->Display->MainBmp.pixel(100, 60), qRgb(0, 200, 0));
    EXPECT_TRUE(Form8.isNull()) << "the dialog made for the install is freed again";

    // A broken archive handed over leaves the green skin on show.
    int told = 0;
    platform::SetMessageRecorder([&told](const QString&, const QString&, platform::MessageIcon) { ++told; });
    dir_.write("in/Broken.wsz", "PK\x03\x04 and nothing more");
    ListBox1->addParam(dir_.file("in/Broken.wsz"));
    QCoreApplication::processEvents();
    platform::SetMessageRecorder({});
    EXPECT_EQ(told, 1) << "the failure is told once the hand-over has returned";
    EXPECT_EQ(Ctrl->ReadString("SkinsName", ""), "Green.wsz");
    EXPECT_EQ(Ctrl->Display->MainBmp.pixel(100, 60), qRgb(0, 200, 0));
}

// Archives handed over that cannot be a skin: one far too large is not copied at all (a 4 GB one
// froze the window while it filled the disk), one whose directory lists too many entries neither,
// and one that fails to unpack (a zip bomb) leaves no copy behind. Each is told once; the green
// skin stays.
TEST_F(SkinHandOverTest, ArchivesThatCannotBeSkinsLeaveNothingInTheSkinsFolder) {
    dir_.write("in/Green.wsz",
               zip_writer::Archive({zip_writer::File("Green/MAIN.BMP", Picture(275, 116, qRgb(0, 200, 0)))}));
    ListBox1->addParam(dir_.file("in/Green.wsz"));
    ASSERT_EQ(Ctrl->ReadString("SkinsName", ""), "Green.wsz");
    QStringList told;
    platform::SetMessageRecorder([&told](const QString& text, const QString&, platform::MessageIcon) { told << text; });

    // A sparse file of 4 GB: no disk space, and copying it would take seconds.
    {
        QFile big(dir_.file("in/Big.wsz"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        const QByteArray green = zip_writer::Archive({zip_writer::File("main.bmp", Picture(275, 116, qRgb(0, 200, 0)))});
        ASSERT_TRUE(big.resize((qint64(4) << 30) - green.size()));
        ASSERT_TRUE(big.seek(big.size()));
        big.write(green);
    }
    std::vector<zip_writer::Entry> many;
    for (int i = 0; i < 5000; ++i) many.push_back(zip_writer::File(QByteArray::number(i) + ".txt", "x", false));
    ASSERT_TRUE(zip_writer::Write(dir_.file("in/Many.wsz"), zip_writer::Archive(many)));
    ASSERT_TRUE(zip_writer::Write(dir_.file("in/Bomb.wsz"), zip_writer::Archive({zip_writer::Zeros("main.bmp", 200)})));

    for (const char* name : {"Big.wsz", "Many.wsz", "Bomb.wsz"}) {
        SCOPED_TRACE(name);
        told.clear();
        ListBox1->addParam(dir_.file(QStringLiteral("in/") + name));
        QCoreApplication::processEvents();
        EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("skins/") + name))) << "no copy is left";
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told.front().startsWith(QStringLiteral("界面安装失败"))) << told.front().toStdString();
        EXPECT_TRUE(told.front().contains(QString::fromUtf8(name))) << told.front().toStdString();
        EXPECT_EQ(Ctrl->ReadString("SkinsName", ""), "Green.wsz");
        EXPECT_EQ(Ctrl->Display->MainBmp.pixel(100, 60), qRgb(0, 200, 0));
    }
    platform::SetMessageRecorder({});
    QStringList left = QDir(dir_.file("skins")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{"Green.wsz", "default"})) << left.join(' ').toStdString();
}

// What a handed-over archive must show before it is copied: a FIFO named like a skin would make the
// copy wait for a writer, freezing the window; an archive whose directory runs past its end
// record was cut (its directory's start alone lies inside the file).
TEST(HandedSkinArchive, AFifoOrACutDirectoryIsRefusedBeforeAnyCopy) {
    testing_support::TempFolder dir;
    const QByteArray good = zip_writer::Archive({zip_writer::File("main.bmp", QByteArray(4000, 'm')),
                                                 zip_writer::File("eqmain.bmp", QByteArray(4000, 'e'))});
    ASSERT_TRUE(zip_writer::Write(dir.file("Good.wsz"), good));
    QString error;
    EXPECT_TRUE(CheckHandedSkinArchive(dir.file("Good.wsz"), &error)) << error.toStdString();

    const qsizetype end = good.lastIndexOf(QByteArrayLiteral("PK\x05\x06"));
    const qsizetype directory = good.indexOf(QByteArrayLiteral("PK\x01\x02"));
    ASSERT_GT(end, directory + 20);
    ASSERT_TRUE(zip_writer::Write(dir.file("Cut.wsz"), good.left(directory + 20) + good.mid(end)));
    EXPECT_FALSE(CheckHandedSkinArchive(dir.file("Cut.wsz"), &error));
    EXPECT_EQ(error, "Cut.wsz 已损坏，无法解压。");

    testing_support::FifoWatchdog fifo(dir.file("skin.wsz"));
    ASSERT_TRUE(fifo.Made());
    bool accepted = true;
    fifo.Run([&] { accepted = CheckHandedSkinArchive(dir.file("skin.wsz"), &error); });
    EXPECT_FALSE(fifo.Released()) << "the check waited on the FIFO";
    EXPECT_FALSE(accepted);
    EXPECT_EQ(error, "skin.wsz 不是普通文件。");
}

}  // namespace

#include "skin_install_test.moc"
