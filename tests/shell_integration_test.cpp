// The shell-integration page, its shortcuts as desktop files and the first-run setup, run in a
// home, config and data folder of each test's own, so no real desktop or menu is touched.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <cstdlib>
#include <optional>
#include <string>

#include "dialogs/dialog_targets.h"
#include "dialogs/settings_proxy.h"
#include "names/shell_names.h"
#include "platform/desktop_associations.h"
#include "platform/desktop_types.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/shell_links.h"
#include "player/app/form1.h"
#include "player/commands/player_targets.h"
#include "tests/settings_dialog_support.h"

namespace {

// Turns a UTF-16 name into a QString, for the registry names and link names taken from names::.
QString Name(const char16_t* name) { return QString::fromUtf16(name); }
// The running test executable is the program that the setup points its links and the toolbar entry
// at.
QString Program() { return QCoreApplication::applicationFilePath(); }

// An environment variable set or removed for one test and put back afterwards.
class ScopedVariable {
public:
    // Records the current value, or that there was none, so the destructor can restore the
    // variable exactly, unsetting it if it was unset before.
    explicit ScopedVariable(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) old_ = std::string(value);
    }
    ~ScopedVariable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    // A copy would restore the variable a second time on destruction.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;
    // QFile::encodeName gives the path in the file-system encoding, which is what the environment
    // holds.
    void Set(const QString& value) const { setenv(name_, QFile::encodeName(value).constData(), 1); }
    void Unset() const { unsetenv(name_); }

private:
    // Kept as a pointer, not copied; every use here passes a string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// The private folders and the places where the links land in them.
class ShellFolders {
public:
    // Points HOME, XDG_CONFIG_HOME and XDG_DATA_HOME into root_, so the links land in the temp
    // tree. The members are destroyed in reverse order, so the variables are restored before root_
    // goes.
    ShellFolders() {
        for (const char* sub : {"home", "config", "data"}) QDir(root_.path()).mkpath(sub);
        home_.Set(root_.file("home"));
        config_.Set(root_.file("config"));
        data_.Set(root_.file("data"));
    }
    // The fixed spots under the private folders where the setup is expected to write the desktop,
    // Start-menu and quick-launch links.
    QString Desktop() const { return root_.file("home/Desktop/Velmora3.0.desktop"); }
    QString StartMenu() const { return root_.file("data/applications/Velmora Player 3.0"); }
    QString StartMenuLink(const char16_t* name) const { return StartMenu() + "/" + Name(name) + ".desktop"; }
    QString QuickLaunch() const { return root_.file("config/velmora/Quick Launch/Velmora3.0.desktop"); }
    // Files only, sorted by name, so the comparisons below have a fixed order.
    QStringList StartMenuFiles() const { return QDir(StartMenu()).entryList(QDir::Files, QDir::Name); }

    testing_support::TempFolder root_;
    ScopedVariable home_{"HOME"};
    ScopedVariable config_{"XDG_CONFIG_HOME"};
    ScopedVariable data_{"XDG_DATA_HOME"};
};

// Returns the default value of a menu-extension key from the default root, or "<missing>" if the
// key cannot be opened. When `contexts` is given, it also reads the Contexts integer into it.
QString MenuExtDefault(const char16_t* key, int* contexts = nullptr) {
    platform::TRegistry reg;
    if (!reg.OpenKeyReadOnly("\\" + Name(key))) return "<missing>";
    if (contexts) reg.ReadInteger("Contexts", contexts);
    return reg.ReadString(QString());
}

// The toolbar key lives under LocalMachine, unlike the menu-extension keys.
bool ToolbarKeyExists() {
    return platform::TRegistry(platform::RootKey::LocalMachine).KeyExists("\\" + Name(names::kToolbarKey));
}

// Target and working folder of each link of a first run at `install`.
void ExpectLinksPointAt(const ShellFolders& folders, const QString& install) {
    // Reads each link back through the platform reader and streams its path on a mismatch, so the
    // failing link is named.
    const auto expect = [](const QString& path, const QString& target, const QString& working) {
        const platform::ShellLinkInfo link = platform::ReadShellLink(path);
        EXPECT_EQ(link.target, target) << path.toStdString();
        EXPECT_EQ(link.workingFolder, working) << path.toStdString();
    };
    expect(folders.Desktop(), Program(), install);
    expect(folders.StartMenuLink(names::kStartMenuPlayerLink), Program(), install);
    expect(folders.StartMenuLink(names::kStartMenuGuideLink), install + "help/index.htm", install);
    // The site and uninstall links point into Plugins/ and also work from there, while the others
    // work from the install folder itself.
    expect(folders.StartMenuLink(names::kStartMenuSiteLink), install + "Plugins/velmora.htm", install + "Plugins/");
    expect(folders.StartMenuLink(names::kStartMenuUninstallLink), install + "Plugins/Uninstall.exe",
           install + "Plugins/");
    EXPECT_EQ(MenuExtDefault(names::kMenuExtPlayKey), install + "Plugins/load.htm");
    EXPECT_EQ(MenuExtDefault(names::kMenuExtPlayAllKey), install + "Plugins/loadall.htm");
}

class ShellPageTest : public SettingsDialogFixture {
protected:
    void SetUp() override {
        folders_.emplace();  // before the fixture's controller, so its registry is the private one
        SettingsDialogFixture::SetUp();
        // Messages are captured into messages_ instead of being shown, so a test can check that
        // nothing, or exactly what, was said.
        platform::SetMessageRecorder([this](const QString& text, const QString&, platform::MessageIcon) {
            messages_ << text;
        });
    }
    // The recorder is cleared first because it captures `this`. folders_ goes last, after the
    // fixture's controller, which puts the environment back.
    void TearDown() override {
        platform::SetMessageRecorder({});
        SettingsDialogFixture::TearDown();
        folders_.reset();
    }
    // The fixture's temp folder serves as the install folder, with the trailing slash the stored
    // paths carry.
    QString Install() const { return dir_.path() + "/"; }
    static QCheckBox* Box(const TForm8& form, const char* name) { return Widget<QCheckBox>(form, name); }
    static constexpr int kShellPage = 12;

    std::optional<ShellFolders> folders_;
    QStringList messages_;
};

// Both menu-extension keys carry their Contexts numbers, and the desktop link and four Start-menu
// links are written. There is no quick-launch link or toolbar key, and nothing is said. The shell
// page then shows the menu box (CheckBox17) and CheckBox19 and CheckBox20 ticked, with CheckBox18
// and CheckBox25 unticked.
TEST_F(ShellPageTest, FirstRunWritesBothMenuEntriesDesktopAndStartMenuButNoQuickLaunchOrToolbar) {
    TForm8 form;
    ASSERT_TRUE(form.FirstRunSetup());
    int contexts = 0, allContexts = 0;
    MenuExtDefault(names::kMenuExtPlayKey, &contexts);
    MenuExtDefault(names::kMenuExtPlayAllKey, &allContexts);
    EXPECT_EQ(contexts, 34);
    EXPECT_EQ(allContexts, 243);
    ExpectLinksPointAt(*folders_, Install());
    EXPECT_EQ(folders_->StartMenuFiles(), QStringList({"Velmora 3.0.desktop", "使用Velmora指南.desktop",
                                                       "卸载Velmora 3.0.desktop", "访问Velmora网站.desktop"}));
    EXPECT_FALSE(QFileInfo::exists(folders_->QuickLaunch()));
    EXPECT_FALSE(ToolbarKeyExists());
    EXPECT_TRUE(messages_.isEmpty()) << messages_.join("\n").toStdString();
    // The first run also makes the proxy keys, so the network page's MMS, RTSP and PNA rows all
    // report as available.
    const TProxyPage proxies = ReadProxySettings();
    EXPECT_TRUE(proxies.Mms.Available && proxies.Rtsp.Available && proxies.Pna.Available)
        << "every proxy row of the network page can be set";

    form.SelectPage(kShellPage);
    EXPECT_TRUE(Box(form, "CheckBox17")->isChecked());
    EXPECT_FALSE(Box(form, "CheckBox18")->isChecked());
    EXPECT_TRUE(Box(form, "CheckBox19")->isChecked());
    EXPECT_TRUE(Box(form, "CheckBox20")->isChecked());
    EXPECT_FALSE(Box(form, "CheckBox25")->isChecked());
}

// Each link is a desktop entry with the executable bit set. A link to a document starts it through
// xdg-open with the quoted path.
TEST_F(ShellPageTest, LinksAreLaunchersTheDesktopCanStart) {
    TForm8 form;
    ASSERT_TRUE(form.FirstRunSetup());
    QFile file(folders_->Desktop());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nName=Velmora3.0\n"));
    EXPECT_TRUE(QFileInfo(folders_->Desktop()).isExecutable()) << "desktops start only executable launchers";
    // A document opens through the desktop's opener, a program starts itself.
    QFile site(folders_->StartMenuLink(names::kStartMenuSiteLink));
    ASSERT_TRUE(site.open(QIODevice::ReadOnly));
    EXPECT_TRUE(site.readAll().contains("\nExec=xdg-open \""));
}

TEST_F(ShellPageTest, MovedInstallFolderRewritesEntriesAndLinks) {
    {
        TForm8 form;
        ASSERT_TRUE(form.FirstRunSetup());
    }
    testing_support::TempFolder moved;
    Ctrl->InstallFolder = moved.path() + "/";
    TForm8 form;
    ASSERT_TRUE(form.FirstRunSetup());
    ExpectLinksPointAt(*folders_, moved.path() + "/");
    // Still exactly four Start-menu files: the links are rewritten in place, not added beside the
    // old ones.
    EXPECT_EQ(folders_->StartMenuFiles().size(), 4);
}

// The main Start-menu link is already gone when the box is unticked. The other three links stay,
// and the desktop link is untouched.
TEST_F(ShellPageTest, UncheckingStartMenuAfterItsMainLinkWasDeletedRemovesNothing) {
    TForm8 form;
    ASSERT_TRUE(form.FirstRunSetup());
    form.SelectPage(kShellPage);
    ASSERT_TRUE(Box(form, "CheckBox20")->isChecked());
    QFile::remove(folders_->StartMenuLink(names::kStartMenuPlayerLink));
    Box(form, "CheckBox20")->click();
    EXPECT_EQ(folders_->StartMenuFiles(), QStringList({"使用Velmora指南.desktop", "卸载Velmora 3.0.desktop",
                                                       "访问Velmora网站.desktop"}));
    EXPECT_TRUE(QFileInfo::exists(folders_->Desktop()));
}

// Unticking removes the four links and then the folder only if it is empty. A file the setup did
// not write keeps the folder, and the file stays in it.
TEST_F(ShellPageTest, UncheckingStartMenuRemovesItsLinksAndKeepsAFolderWithOtherFiles) {
    TForm8 form;
    ASSERT_TRUE(form.FirstRunSetup());
    form.SelectPage(kShellPage);
    Box(form, "CheckBox20")->click();
    EXPECT_FALSE(QFileInfo::exists(folders_->StartMenu())) << "an emptied folder goes";

    Box(form, "CheckBox20")->click();
    ASSERT_EQ(folders_->StartMenuFiles().size(), 4);
    QFile other(folders_->StartMenu() + "/notes.txt");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    Box(form, "CheckBox20")->click();
    EXPECT_EQ(folders_->StartMenuFiles(), QStringList({"notes.txt"})) << "another file keeps the folder";
}

// A toolbar key whose Exec names another program shows unticked, and the fill leaves its values
// alone. Ticking overwrites it with this program's values, a refill then shows it ticked, and
// unticking deletes the key.
TEST_F(ShellPageTest, ToolbarKeyOfAnotherCopyShowsUncheckedAndWritesNothing) {
    const QString key = "\\" + Name(names::kToolbarKey);
    {
        // Scoped so this handle is closed before the page reads the key.
        platform::TRegistry machine(platform::RootKey::LocalMachine);
        ASSERT_TRUE(machine.OpenKey(key, true));
        ASSERT_TRUE(machine.WriteString("Exec", "/elsewhere/velmora"));
    }
    TForm8 form;
    form.SelectPage(kShellPage);
    EXPECT_FALSE(Box(form, "CheckBox18")->isChecked());
    platform::TRegistry machine(platform::RootKey::LocalMachine);
    ASSERT_TRUE(machine.OpenKeyReadOnly(key));
    EXPECT_EQ(machine.GetValueNames(), QStringList({"Exec"}));
    EXPECT_EQ(machine.ReadString("Exec"), "/elsewhere/velmora");

    Box(form, "CheckBox18")->click();
    EXPECT_EQ(machine.ReadString("Exec"), Program());
    EXPECT_EQ(machine.ReadString("Icon"), Program() + ",4");
    EXPECT_EQ(machine.ReadString("HotIcon"), Program() + ",1");
    EXPECT_EQ(machine.ReadString("ButtonText"), "Velmora Player");
    EXPECT_EQ(machine.ReadString("CLSID"), "{1FBA04EE-3024-11D2-8F1F-0000F87ABD16}");
    EXPECT_EQ(machine.ReadString("Default Visible"), "Yes");
    // Now Exec names this program, so a refill shows the box ticked.
    form.SelectPage(kShellPage);
    EXPECT_TRUE(Box(form, "CheckBox18")->isChecked());
    Box(form, "CheckBox18")->click();
    EXPECT_FALSE(ToolbarKeyExists());
}

// CheckBox17 is ticked only while both menu-extension keys point at this install, compared without
// regard to case. A click on the unticked box writes both keys, and a further click deletes both.
TEST_F(ShellPageTest, MenuEntriesShowCheckedOnlyWhenBothPointHereInAnyCase) {
    TForm8 form;
    ASSERT_TRUE(form.FirstRunSetup());
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("\\" + Name(names::kMenuExtPlayKey), false));
        // Only the case of the stored path differs from what the setup wrote.
        ASSERT_TRUE(reg.WriteString(QString(), (Install() + "Plugins/load.htm").toUpper()));
    }
    form.SelectPage(kShellPage);
    EXPECT_TRUE(Box(form, "CheckBox17")->isChecked()) << "compared without case";
    platform::TRegistry().DeleteKey("\\" + Name(names::kMenuExtPlayAllKey));
    form.SelectPage(kShellPage);
    EXPECT_FALSE(Box(form, "CheckBox17")->isChecked());
    Box(form, "CheckBox17")->click();
    EXPECT_EQ(MenuExtDefault(names::kMenuExtPlayAllKey), Install() + "Plugins/loadall.htm");
    Box(form, "CheckBox17")->click();
    EXPECT_EQ(MenuExtDefault(names::kMenuExtPlayKey), "<missing>");
    EXPECT_EQ(MenuExtDefault(names::kMenuExtPlayAllKey), "<missing>");
}

// The quick-launch click reapplies every shell item from the boxes as they stand. The desktop link
// removed by hand therefore comes back, because its box is still ticked. Unticking removes the
// quick-launch link.
TEST_F(ShellPageTest, QuickLaunchClickReappliesTheOtherBoxesAsTheyStand) {
    TForm8 form;
    ASSERT_TRUE(form.FirstRunSetup());
    form.SelectPage(kShellPage);
    QFile::remove(folders_->Desktop());
    Box(form, "CheckBox25")->click();
    EXPECT_EQ(platform::ReadShellLink(folders_->QuickLaunch()).target, Program());
    EXPECT_TRUE(QFileInfo::exists(folders_->Desktop())) << "the desktop box was still checked";
    Box(form, "CheckBox25")->click();
    EXPECT_FALSE(QFileInfo::exists(folders_->QuickLaunch()));
}

TEST_F(ShellPageTest, UnknownSpecialFoldersAreSkippedAndNamedNeverTheRoot) {
    // The root-level paths where links would land if an unknown folder were taken as empty and
    // joined onto "/". They must be absent beforehand, so that their absence afterwards means the
    // setup wrote nothing there.
    const QStringList atRoot = {"/Desktop", "/Velmora3.0.desktop", "/.local/share/applications/Velmora Player 3.0",
                                "/applications"};
    for (const QString& path : atRoot) ASSERT_FALSE(QFileInfo::exists(path)) << path.toStdString() << " was there before";
    // With HOME and XDG_DATA_HOME unset, neither the desktop nor the programs folder can be found,
    // and both resolve to "".
    folders_->home_.Unset();
    folders_->data_.Unset();
    EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::Desktop), "");
    EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::Programs), "");
    TForm8 form;
    EXPECT_TRUE(form.FirstRunSetup()) << "a folder the desktop does not have is no failure to retry";
    for (const QString& path : atRoot) EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    // Each skipped folder is reported once, the desktop first and the Start menu second, while the
    // menu-extension keys are still written.
    ASSERT_EQ(messages_.size(), 2);
    EXPECT_TRUE(messages_[0].contains("桌面")) << messages_[0].toStdString();
    EXPECT_TRUE(messages_[1].contains("开始菜单")) << messages_[1].toStdString();
    EXPECT_EQ(MenuExtDefault(names::kMenuExtPlayKey), Install() + "Plugins/load.htm") << "the rest is done";
}

// With HOME unset, the desktop comes from XDG_DESKTOP_DIR in user-dirs.dirs under XDG_CONFIG_HOME.
// Quick launch resolves under the config folder as well.
TEST(ShellFolderTest, DesktopNamedByTheUserDirsHoldsWithoutAHome) {
    ShellFolders folders;
    QFile dirs(folders.root_.file("config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // The value is written double-quoted, with the path in the file-system encoding.
    dirs.write("XDG_DESKTOP_DIR=\"" + QFile::encodeName(folders.root_.file("Schreibtisch")) + "\"\n");
    dirs.close();
    folders.home_.Unset();
    EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::Desktop), folders.root_.file("Schreibtisch"));
    EXPECT_EQ(platform::ShellFolderPath(platform::ShellFolder::QuickLaunch),
              folders.root_.file("config/velmora/Quick Launch"));
}

TEST(ShellLinkTest, AwkwardPathsSurviveTheRoundTrip) {
    testing_support::TempFolder dir;
    // The target holds quotes, a dollar sign, backquotes, a percent sign, a backslash and spaces;
    // all must come back unchanged.
    const QString target = dir.file("a \"q\" $HOME `x` 100% back\\slash/prog");
    const QString path = dir.file("sub/link.desktop");
    // sub/ is not made beforehand, so the write must create the link's folder. The name begins
    // with a space that must also survive.
    ASSERT_TRUE(platform::WriteShellLink(path, target, dir.file("w d/"), " lead"));
    const platform::ShellLinkInfo link = platform::ReadShellLink(path);
    EXPECT_EQ(link.target, target);
    EXPECT_EQ(link.workingFolder, dir.file("w d/"));
    EXPECT_EQ(link.name, " lead");
    EXPECT_TRUE(platform::DeleteShellLink(path));
    EXPECT_TRUE(platform::DeleteShellLink(path)) << "deleting what is not there is no error";
    QString error;
    // A relative link path is refused, and the error text is filled in.
    EXPECT_FALSE(platform::WriteShellLink("relative.desktop", target, "/", "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

// Start-up: the setup runs through the dialogs' command targets, as the program installs them.
class FirstRunStartTest : public ::testing::Test {
protected:
    // Installs the dialog command targets as the program does, so TForm1's start-up runs the setup
    // through them. Messages are swallowed so no box blocks.
    void SetUp() override {
        InstallDialogTargets();
        platform::SetMessageRecorder([](const QString&, const QString&, platform::MessageIcon) {});
    }
    void TearDown() override {
        // The player is closed while its command targets still exist, and only then are the
        // targets and recorder removed.
        Close();
        SetCommandTargetsMaker({});
        platform::SetMessageRecorder({});
    }
    void Start(const testing_support::TempFolder& install) {
        Begin(install);
        WaitForSetUp();
    }
    // The window made; its set-up waits for the first paint.
    void Begin(const testing_support::TempFolder& install) {
        // Any earlier player is closed first, so each test has one player at a time.
        Close();
        form_ = new TForm1(install.path() + "/");
    }
    // Pumps events in 10 ms slices for up to 30 s until the setup is no longer pending. The ASSERT
    // fails the test if the deadline passed first.
    void WaitForSetUp() {
        const QDeadlineTimer deadline(30000);
        while (form_->FirstRunSetupPending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_FALSE(form_->FirstRunSetupPending());
    }
    // A stand-in for the desktop's database tool, first in PATH: it sleeps, then ends with `code`.
    void FakeMimeTool(double seconds, int code) {
        QDir(tools_.path()).mkpath(".");
        QFile tool(tools_.file("update-mime-database"));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write(QStringLiteral("#!/bin/sh\ntouch '%3'\nsleep %1\necho broken database >&2\nexit %2\n")
                       .arg(seconds)
                       .arg(code)
                       .arg(MimeToolStarted())
                       .toUtf8());
        tool.close();
        // Without the owner's execute bit, the script could not be run from PATH.
        tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
        // tools_ is prepended, so this script is found before any installed tool; path_ restores
        // PATH when the test ends.
        path_.Set(tools_.path() + ":" + qEnvironmentVariable("PATH"));
    }
    // Made by the stand-in for the database tool once it runs.
    QString MimeToolStarted() const { return tools_.file("started"); }
    // One pass of the loop at a time until `ready`.
    static void RunUntil(const std::function<bool()>& ready) {
        // Unlike WaitForSetUp, this returns quietly on timeout and leaves the checks to the
        // caller.
        const QDeadlineTimer deadline(30000);
        while (!ready() && !deadline.hasExpired()) QCoreApplication::processEvents();
    }
    void Close() {
        if (!form_) return;
        // QuietClose is set before close(); the player is then deleted and form_ cleared, so a
        // second Close does nothing.
        form_->QuietClose = true;
        form_->close();
        delete form_;
        form_ = nullptr;
    }
    // Reads a value of the settings key as a string, or returns "<missing>" when the key or the
    // value is absent.
    static QString Stored(const char16_t* value) {
        platform::TRegistry reg;
        if (!reg.OpenKeyReadOnly(Name(names::kSettingsKey))) return "<missing>";
        return reg.ValueExists(Name(value)) ? reg.ReadString(Name(value)) : "<missing>";
    }
    // The first-run-done mark: its integer value, or 0 when the settings key or the value is
    // missing.
    static int SetUpMark() {
        platform::TRegistry reg;
        return reg.OpenKeyReadOnly(Name(names::kSettingsKey)) ? reg.ReadInteger(Name(names::kFirstRunDoneValue), 0)
                                                              : 0;
    }

    // folders_ is declared first, so the environment points at the private folders before any
    // player exists and is restored only after everything else is gone.
    ShellFolders folders_;
    testing_support::TempFolder first_, moved_, tools_;
    ScopedVariable path_{"PATH"};
    TForm1* form_ = nullptr;
};

// Until the first paint, nothing is written and the mark is 0; after the wait, the desktop link
// exists and the mark is 1.
TEST_F(FirstRunStartTest, TheSetupWaitsForTheWindowsFirstPaint) {
    Begin(first_);
    EXPECT_TRUE(form_->FirstRunSetupPending());
    EXPECT_FALSE(QFileInfo::exists(folders_.Desktop())) << "nothing of the set-up before the window is up";
    EXPECT_EQ(SetUpMark(), 0);
    WaitForSetUp();
    EXPECT_TRUE(QFileInfo::exists(folders_.Desktop()));
    EXPECT_EQ(SetUpMark(), 1);
}

// A player closed before its first paint writes nothing, and the next start runs the whole setup.
TEST_F(FirstRunStartTest, APlayerClosedBeforeItsFirstPaintLeavesTheSetupToTheNextStart) {
    Begin(first_);
    Close();
    EXPECT_FALSE(QFileInfo::exists(folders_.Desktop()));
    EXPECT_EQ(SetUpMark(), 0);
    Start(first_);
    EXPECT_TRUE(QFileInfo::exists(folders_.Desktop()));
    EXPECT_EQ(SetUpMark(), 1);
}

// The database tool runs beside the loop; a player closed meanwhile waits for it, so a set-up
// that succeeded is recorded as done.
TEST_F(FirstRunStartTest, AClosingPlayerWaitsForTheTypesDatabaseAndRecordsTheSetup) {
    // The script sleeps for one second and then succeeds.
    FakeMimeTool(1, 0);
    Begin(first_);
    // The started file shows the script is running while the setup is still pending.
    RunUntil([this] { return QFileInfo::exists(MimeToolStarted()); });
    ASSERT_TRUE(form_->FirstRunSetupPending()) << "the tool still runs";
    EXPECT_EQ(SetUpMark(), 0);
    // Closing waits for the script to finish and records the setup, so the mark reads 1 right
    // after Close.
    Close();
    EXPECT_EQ(SetUpMark(), 1);
}

// The set-up runs in steps between the loop's other events; a player closed between two of them
// records nothing, and the next start runs the whole set-up again.
TEST_F(FirstRunStartTest, APlayerClosedBetweenTheStepsRecordsNothingAndTheNextStartRunsItAll) {
    // The playlist MIME type, whose default association is made in a later step than the desktop
    // link.
    const QString playlistType = "application/x-velmora-playlist";
    Begin(first_);
    RunUntil([this] { return QFileInfo::exists(folders_.Desktop()); });
    ASSERT_TRUE(form_->FirstRunSetupPending());
    ASSERT_FALSE(platform::DesktopAssociations().IsDefaultFor(playlistType)) << "the associations come later";
    bool handledMeanwhile = false;
    // Queued on the player's loop. If it runs while the setup is still pending and the association
    // is not yet made, the loop handled this event between two steps. Using form_ as the context
    // drops the call if the player is deleted first.
    QTimer::singleShot(0, form_, [&] {
        handledMeanwhile = form_->FirstRunSetupPending() && !platform::DesktopAssociations().IsDefaultFor(playlistType);
    });
    // Stops as soon as the queued call has run or the setup has ended.
    RunUntil([&] { return handledMeanwhile || !form_->FirstRunSetupPending(); });
    EXPECT_TRUE(handledMeanwhile) << "other events are handled between the set-up's steps";
    EXPECT_EQ(SetUpMark(), 0) << "not recorded before its last step";
    ASSERT_TRUE(form_->FirstRunSetupPending());

    Close();
    EXPECT_EQ(SetUpMark(), 0);
    EXPECT_EQ(Stored(names::kWorkPathValue), "<missing>");
    // Form8 is null once the player is gone, so the setup's dialog did not outlive it.
    EXPECT_TRUE(Form8.isNull()) << "the set-up's dialog went with the player";

    Start(first_);
    EXPECT_EQ(SetUpMark(), 1);
    EXPECT_EQ(Stored(names::kWorkPathValue), first_.path() + "/");
    EXPECT_TRUE(platform::DesktopAssociations().IsDefaultFor(playlistType));
    ExpectLinksPointAt(folders_, first_.path() + "/");
}

// A step's box runs the loop, and the player may be closed from it: the step ends, the rest is
// dropped, nothing is recorded and the next start runs the set-up again.
TEST_F(FirstRunStartTest, APlayerClosedFromAStepsBoxRecordsNothing) {
    const QString defaults = folders_.root_.file("config/mimeapps.list");
    // A folder at the path of mimeapps.list makes the defaults write fail, which shows a box.
    ASSERT_TRUE(QDir().mkpath(defaults));  // the associations fail and say so
    int said = 0;
    // Closes the player from inside the step's message, as a user closing it while the box is up
    // would. `said` counts how many messages were given.
    platform::SetMessageRecorder([&](const QString&, const QString&, platform::MessageIcon) {
        ++said;
        if (form_) {
            form_->QuietClose = true;
            form_->close();
        }
    });
    Begin(first_);
    RunUntil([this] { return !form_->FirstRunSetupPending(); });
    EXPECT_FALSE(form_->FirstRunSetupPending()) << "the steps left were dropped";
    EXPECT_EQ(said, 1) << "no step ran after the close";
    EXPECT_EQ(SetUpMark(), 0);
    platform::SetMessageRecorder([](const QString&, const QString&, platform::MessageIcon) {});

    // With the blocking folder removed, the next start completes and writes the mark.
    ASSERT_TRUE(QDir().rmdir(defaults));
    Start(first_);
    EXPECT_EQ(SetUpMark(), 1);
}

TEST_F(FirstRunStartTest, AFailedTypesDatabaseIsSaidAndTheSetupRunsAgain) {
    QStringList said;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { said << text; });
    // The script fails at once with exit code 1, so the setup is neither recorded nor silent.
    FakeMimeTool(0, 1);
    Start(first_);
    EXPECT_EQ(SetUpMark(), 0);
    const QString told = said.join(QLatin1Char('\n'));
    // The box carries the program's own message, while the script's stderr text is not shown
    // there.
    EXPECT_TRUE(told.contains("无法更新文件类型数据库")) << "the tool's English goes to the log: " << told.toStdString();
    FakeMimeTool(0, 0);
    Start(first_);
    EXPECT_EQ(SetUpMark(), 1);
    // The player is closed before the recorder capturing the local `said` is replaced, so no later
    // message reaches it.
    Close();
    platform::SetMessageRecorder([](const QString&, const QString&, platform::MessageIcon) {});
}

TEST_F(FirstRunStartTest, AMovedInstallFolderRunsTheSetupAgain) {
    Start(first_);
    EXPECT_EQ(Stored(names::kWorkPathValue), first_.path() + "/");
    EXPECT_EQ(SetUpMark(), 1);
    EXPECT_EQ(platform::ReadShellLink(folders_.Desktop()).workingFolder, first_.path() + "/");
    EXPECT_TRUE(Form8.isNull()) << "the setup's dialog is freed";

    // The desktop link is removed by hand; a start at the same folder must not run the setup, so
    // the link stays gone.
    QFile::remove(folders_.Desktop());
    Start(first_);
    EXPECT_FALSE(QFileInfo::exists(folders_.Desktop())) << "the same folder again: no setup";

    // A start from a different folder runs the setup again, updating WorkPath and repointing every
    // link.
    Start(moved_);
    EXPECT_EQ(Stored(names::kWorkPathValue), moved_.path() + "/");
    ExpectLinksPointAt(folders_, moved_.path() + "/");
}

// A WorkPath stored without the done mark still counts as not set up: the setup runs once and
// writes the mark.
TEST_F(FirstRunStartTest, AnInstallRecordedByAnEarlierBuildWithoutSetupIsSetUpOnce) {
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(Name(names::kSettingsKey), true));
        ASSERT_TRUE(reg.WriteString(Name(names::kWorkPathValue), first_.path() + "/"));
    }
    Start(first_);
    EXPECT_TRUE(QFileInfo::exists(folders_.Desktop()));
    EXPECT_EQ(SetUpMark(), 1);
}

TEST_F(FirstRunStartTest, AFailedSetupLeavesWorkPathUnwrittenAndIsRetried) {
    // A file where the applications folder belongs: no Start-menu link can be written.
    QFile blocker(folders_.root_.file("data/applications"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // With a file in place of data/applications, the Start-menu links fail. WorkPath and the mark
    // stay unwritten, but the desktop link is still made.
    Start(first_);
    EXPECT_EQ(Stored(names::kWorkPathValue), "<missing>");
    EXPECT_EQ(SetUpMark(), 0);
    EXPECT_TRUE(QFileInfo::exists(folders_.Desktop())) << "what could be written was";

    // With the file removed, the next start completes: WorkPath is stored and all four Start-menu
    // links are written.
    ASSERT_TRUE(QFile::remove(folders_.root_.file("data/applications")));
    Start(first_);
    EXPECT_EQ(Stored(names::kWorkPathValue), first_.path() + "/");
    EXPECT_EQ(folders_.StartMenuFiles().size(), 4);
}

// Links and browser entries can be written, the default associations cannot: the setup is not
// recorded as done, so the associations are tried again at the next start.
TEST_F(FirstRunStartTest, FailedDefaultAssociationsAreRetriedAtTheNextStart) {
    const QString defaults = folders_.root_.file("config/mimeapps.list");
    ASSERT_TRUE(QDir().mkpath(defaults));  // a folder where the desktop's defaults file belongs
    Start(first_);
    EXPECT_EQ(SetUpMark(), 0);
    // The desktop link is still written even though the associations step fails.
    EXPECT_TRUE(QFileInfo::exists(folders_.Desktop()));

    ASSERT_TRUE(QDir().rmdir(defaults));
    Start(first_);
    EXPECT_EQ(SetUpMark(), 1);
    EXPECT_TRUE(platform::DesktopAssociations().IsDefaultFor("application/x-velmora-playlist"));
}

// Every launcher names the icon "velmora" from the theme, and the setup installs the matching
// scalable SVG under the hicolor apps folder of XDG_DATA_HOME.
TEST_F(ShellPageTest, EveryLauncherWearsThePlayersIconFromTheUsersTheme) {
    TForm8 form;
    ASSERT_TRUE(form.FirstRunSetup());
    for (const char16_t* link : {names::kStartMenuPlayerLink, names::kStartMenuGuideLink, names::kStartMenuSiteLink,
                                 names::kStartMenuUninstallLink})
        EXPECT_EQ(platform::ReadShellLink(folders_->StartMenuLink(link)).icon, "velmora");
    EXPECT_EQ(platform::ReadShellLink(folders_->Desktop()).icon, "velmora");
    EXPECT_TRUE(QFileInfo::exists(folders_->root_.file("data/icons/hicolor/scalable/apps/velmora.svg")));
}

}  // namespace
