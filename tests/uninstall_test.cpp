// The uninstaller against a fixture install: a temporary install folder with the shipped files,
// the registry stand-in holding the player's values beside another program's, private home and
// XDG folders. The player's values are written here as the association scheme writes them, with
// the literal names, so a drift of the shared names shows too.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontInfo>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <unistd.h>

#include "dialogs/associations.h"
#include "dialogs/settings_dialog.h"
#include "platform/desktop_associations.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/session.h"
#include "platform/shell_links.h"
#include "player/core/ctrl.h"
#include "uninstall/program_files.h"
#include "uninstall/uninstaller.h"

using platform::RootKey;
using platform::TRegistry;
using testing_support::MakeImmutable;
using testing_support::TempFolder;
using uninstall::Outcome;

namespace {

// Makes the parent folders first, so any nested fixture path can be written in one call. Truncate
// lets a second Write to the same path replace the content, as SetUp does for FilePlus.ini. A
// failed ASSERT here returns only from this helper, not from the calling test.
void Write(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    file.write(bytes);
}

// Opens the key with create set, so missing parents are made, and writes one string value. An
// empty name is the key's unnamed default value, the one PlayerAssociates reads back as the
// previous owner.
void SetValue(RootKey root, const QString& key, const QString& name, const QString& value) {
    TRegistry reg(root);
    ASSERT_TRUE(reg.OpenKey("\\" + key, true)) << qPrintable(key);
    ASSERT_TRUE(reg.WriteString(name, value)) << qPrintable(key);
}

// Every key and value of the three roots, sorted, so two registries compare as lists.
void DumpKey(RootKey root, const QString& path, QStringList* lines) {
    // Walks one key and its subkeys depth first; a key that cannot be opened adds nothing. The
    // prefix joins the root's number and the lower-cased path, and value names are lower-cased
    // too, so two writers that differ only in letter case still produce equal dumps.
    TRegistry reg(root);
    if (!reg.OpenKeyReadOnly("\\" + path)) return;
    const QString prefix = QString::number(int(root)) + ":" + path.toLower();
    lines->append(prefix);
    for (const QString& name : reg.GetValueNames()) {
        int number = 0;
        // A value that reads as an integer is printed as its number, any other as its string, so
        // both kinds compare as plain text lines.
        const QString value = reg.ReadInteger(name, &number) ? QString::number(number) : reg.ReadString(name);
        lines->append(prefix + " \"" + name.toLower() + "\"=" + value);
    }
    // At the root the path is empty, so top-level keys are named without a leading backslash, for
    // example ".mp3" rather than "\.mp3".
    for (const QString& sub : reg.GetKeyNames()) DumpKey(root, path.isEmpty() ? sub : path + "\\" + sub, lines);
}

// What one list has that the other has not, marked "+" and "-".
QStringList Difference(const QStringList& now, const QStringList& expected) {
    // Adds "+" for lines only in now, then "-" for lines only in expected, each in its list's
    // order. Duplicates are not counted, and an empty result means both lists hold the same set of
    // lines. Example: now {a, b}, expected {b, c} gives {"+ a", "- c"}.
    QStringList lines;
    for (const QString& line : now)
        if (!expected.contains(line)) lines.append("+ " + line);
    for (const QString& line : expected)
        if (!now.contains(line)) lines.append("- " + line);
    return lines;
}

QStringList Registry() {
    QStringList lines;
    // Dumps all three roots into one list and sorts it, so equality does not depend on the order
    // in which keys are enumerated.
    for (RootKey root : {RootKey::CurrentUser, RootKey::ClassesRoot, RootKey::LocalMachine}) DumpKey(root, {}, &lines);
    lines.sort();
    return lines;
}

// What another program keeps in the registry, before and after the player.
void OtherProgramValues() {
    // ".mp3" gets an owner ProgID with its own open command; PlayerAssociates("mp3") later saves
    // this name into velmora3_backup, so a full run must put it back.
    SetValue(RootKey::ClassesRoot, ".mp3", "", "WMP.mp3");
    SetValue(RootKey::ClassesRoot, "WMP.mp3\\shell\\open\\command", "", "wmp \"%1\"");
    SetValue(RootKey::ClassesRoot, ".txt", "", "txtfile");
    // ".avi" holds only a named value and no default, so the player's default lands in a key that
    // must survive without it.
    SetValue(RootKey::ClassesRoot, ".avi", "Content Type", "video/avi");
    // rtsp already carries "URL Protocol" and the default verb "open"; the player's protocol
    // writes back that verb up and take over the default.
    SetValue(RootKey::ClassesRoot, "rtsp", "URL Protocol", "");
    SetValue(RootKey::ClassesRoot, "rtsp\\shell", "", "open");
    SetValue(RootKey::ClassesRoot, "rtsp\\shell\\open\\command", "", "other \"%1\"");
    const QString openWith = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3\\OpenWithList";
    // The other program's open-with letter "b"; the player's "a" is written beside it later.
    SetValue(RootKey::CurrentUser, openWith, "b", "other.exe");
    SetValue(RootKey::CurrentUser, openWith, "MRUList", "b");
    SetValue(RootKey::CurrentUser, "Software\\Other", "x", "1");
    // Another browser extension key in LocalMachine, next to the one PlayerValues writes under its
    // own brace name.
    SetValue(RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{OTHER}", "Exec", "o");
}

// The association scheme's writes for one extension.
void PlayerAssociates(const QString& e) {
    // The previous default is backed up only when it is non-empty and not already the player's
    // ProgID, so associating twice never overwrites the backup with the player's own name.
    // Example: ".mp3" holding "WMP.mp3" ends with velmora3_backup=WMP.mp3 and default
    // velmora3.mp3; ".wma" with no default gets no backup value.
    TRegistry reg(RootKey::ClassesRoot);
    ASSERT_TRUE(reg.OpenKey("\\." + e, true));
    const QString previous = reg.ReadString("");
    if (!previous.isEmpty() && previous != "velmora3." + e) reg.WriteString("velmora3_backup", previous);
    reg.WriteString("", "velmora3." + e);
    SetValue(RootKey::ClassesRoot, "velmora3." + e + "\\shell\\open\\command", "", "/opt/velmora/velmora \"%L\"");
    SetValue(RootKey::ClassesRoot, "velmora3." + e + "\\DefaultIcon", "", "/opt/velmora/velmora,0");
    // The entry "a" and MRUList "a" are written unconditionally, overwriting any existing MRUList;
    // for mp3 the other program's "b" stays, and PlayerValues then sets the order to "ba".
    const QString openWith =
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + e + "\\OpenWithList";
    SetValue(RootKey::CurrentUser, openWith, "a", "velmora3.exe");
    SetValue(RootKey::CurrentUser, openWith, "MRUList", "a");
}

void PlayerAssociatesProtocol(const QString& p) {
    // Same backup rule, applied to the default verb of the protocol's shell key: rtsp's "open" is
    // saved, while a protocol with no shell default gets no backup.
    TRegistry reg(RootKey::ClassesRoot);
    ASSERT_TRUE(reg.OpenKey("\\" + p + "\\shell", true));
    const QString previous = reg.ReadString("");
    if (!previous.isEmpty() && previous != "velmora3") reg.WriteString("velmora3_backup", previous);
    reg.WriteString("", "velmora3");
    SetValue(RootKey::ClassesRoot, p + "\\shell\\velmora3\\command", "", "/opt/velmora/velmora \"%L\"");
    // Only vmp is marked as a URL protocol here; rtsp has that value from the other program, and
    // pnm and the mms names get none.
    if (p == "vmp") SetValue(RootKey::ClassesRoot, "vmp", "URL Protocol", "");
}

void PlayerValues() {
    // mp3 over another owner, wma with none, avi into a key with another value, rm by the
    // default set's substring test (the engines list *.rmvb), flac from a type list of the page.
    for (const char* e : {"mp3", "wma", "avi", "rm", "flac", "kpl", "m3u"}) PlayerAssociates(e);
    // The other program was used after the player: its letter leads the list.
    SetValue(RootKey::CurrentUser,
             "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.mp3\\OpenWithList", "MRUList", "ba");
    // Protocols go after the extensions; the six names include vmp, which the player creates, and
    // rtsp, which another program owns.
    for (const char* p : {"vmp", "rtsp", "pnm", "mms", "mmst", "mmsu"}) PlayerAssociatesProtocol(p);
    const QString menuExt = "Software\\Microsoft\\Internet Explorer\\MenuExt\\";
    // Browser context-menu entries under CurrentUser, pointing at the two shipped page files in
    // Plugins.
    SetValue(RootKey::CurrentUser, menuExt + "使用VELMORA播放", "", "/opt/velmora/Plugins/load.htm");
    SetValue(RootKey::CurrentUser, menuExt + "使用VELMORA播放全部链接", "", "/opt/velmora/Plugins/loadall.htm");
    // The player's browser extension key in LocalMachine, beside the other program's {OTHER} key.
    SetValue(RootKey::LocalMachine,
             "SOFTWARE\\Microsoft\\Internet Explorer\\Extensions\\{FC0669A0-58C4-11D4-B084-5254AB1B788C}", "Exec", "v");
    // The settings key; OutsideAPluginsFolderOnlyTheSettingsKeyGoes deletes and re-adds it to show
    // that only this key changes.
    SetValue(RootKey::CurrentUser, "Software\\Velmora", "WorkPath", "/opt/velmora/");
}

// The files an install holds after some use: what the build ships, what the player writes.
const char* const kInstallFiles[] = {
    "velmora", "setup.ini", "velmora.kpl", "velmora.ini", "Velmora Player.bmp", "$temp.swf",
    "help/index.htm", "help/参数设置.htm", "help/常见问题.htm",
    "setup.ini.Ab12Cd",
    "Plugins/BCSCode.dll", "Plugins/BCSPlus.ini", "Plugins/cdrun.dll", "Plugins/change.dll", "Plugins/EQPlus.ini",
    "Plugins/explain.dll", "Plugins/FilePlus.ini", "Plugins/input.dll", "Plugins/load.htm", "Plugins/loadall.htm",
    "Plugins/MenuPlus.ini", "Plugins/output.dll", "Plugins/skins.dll", "Plugins/velmora.htm",
    "Plugins/Uninstall.exe",
    "skins/default/main.bmp", "skins/default/pledit.txt", "skins/default/.hidden",
    "Favor/Favor.ini", "Favor/一.kpl", "Favor/two.kpl", "Favor/three.kpl"};

// Each test gets a fresh TempFolder, and HOME plus the two XDG variables point inside it. Registry
// files under home/.config/velmora, desktop entries, defaults and shortcuts therefore all land in
// the fixture.
class UninstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved in the same order as the names array in TearDown, which restores them by index.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) saved_.append(qgetenv(name));
        qputenv("HOME", root_.file("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", root_.file("home/.config").toUtf8());
        qputenv("XDG_DATA_HOME", root_.file("home/.local/share").toUtf8());
        // home/.config exists from the start; FullRun expects it and home to be the only entries
        // left under home.
        QDir().mkpath(root_.file("home/.config"));
        // The trailing slash lets file names be appended directly, as install_ + "Plugins/...".
        install_ = root_.file("apps/velmora/");
        // Every shipped and player-written file is created with the content "x".
        for (const char* file : kInstallFiles) Write(install_ + QString::fromUtf8(file));
        // The engine lists mix letter case, repeat an extension, list *.rmvb and hold an empty
        // entry and junk; the comment in PlayerValues relies on DECODE1's *.rmvb for rm.
        Write(install_ + "Plugins/FilePlus.ini",
              "[DECODE_SETUP]\r\nDECODE0=*.MP3;*.wma;*.mp3\r\nDECODE1=*.rmvb\r\nDECODE2=*.avi;;junk\r\n");
        // Files outside the install: one in a sibling program's folder, and one whose name starts
        // with the install folder's name. FullRun expects both to remain.
        Write(root_.file("apps/other/readme.txt"), "another program");
        Write(root_.file("apps/velmora-notes.txt"), "beside the install");
        // Each box is recorded as "caption|text", the form kQuestion and kDone are written in.
        platform::SetMessageRecorder([this](const QString& text, const QString& caption, platform::MessageIcon) {
            messages_.append(caption + "|" + text);
        });
        // Questions are recorded the same way and answered with answer_, which is true unless a
        // test sets it.
        platform::SetQuestionAnswerer([this](const QString& text, const QString& caption, platform::MessageIcon) {
            messages_.append(caption + "|" + text);
            return answer_;
        });
    }
    void TearDown() override {
        // Empty hooks are set so no later test writes into this fixture's members after it is
        // destroyed.
        platform::SetMessageRecorder({});
        platform::SetQuestionAnswerer({});
        const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
        for (int i = 0; i < 3; ++i) qputenv(names[i], saved_[i]);
    }

    // UninstallMain is given this path inside the install's Plugins folder; other tests pass a
    // different one to move the install folder.
    QString program() const { return install_ + "Plugins/Uninstall.exe"; }
    // Every path under the fixture root but the registry stand-in's, for "nothing changed" checks.
    QStringList Files() const {
        // Lists folders as well as files, hidden and system entries included, sorted, so any
        // created or removed entry changes the list.
        QStringList files;
        QDirIterator it(root_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // Everything under home/.config/velmora is skipped because registry contents are
            // compared separately through Registry().
            if (!path.startsWith(root_.file("home/.config/velmora"))) files.append(path);
        }
        files.sort();
        return files;
    }

    // The fixture root; file() builds paths under it and read() returns a file's bytes.
    TempFolder root_;
    QString install_;
    QStringList messages_;
    // The answer the question hook returns; CancelAtTheQuestionChangesNothing sets it to false.
    bool answer_ = true;
    QList<QByteArray> saved_;
};

// Caption and text joined by "|" as the hooks record them; the trailing spaces belong to the shown
// text, and comparisons are exact.
const QString kQuestion = "确认卸载|确定要完全删除Velmora Player 3.0及还原相关设置吗？  ";
const QString kDone = "完成卸载|卸载程序已经成功的执行完毕卸载任务！  ";

TEST_F(UninstallTest, FullRunLeavesOnlyTheOtherProgramsValuesAndFiles) {
    OtherProgramValues();
    // Snapshot of the other program's values alone; after the run the registry must equal it line
    // for line.
    const QStringList others = Registry();
    PlayerValues();
    // Makes sure the player's values changed something, so the final equality is not trivially
    // true.
    ASSERT_NE(Registry(), others);

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    // Restored owners, the player's keys and values gone.
    EXPECT_EQ(Difference(Registry(), others), QStringList());
    EXPECT_FALSE(QFileInfo::exists(install_));
    // Besides the foreign files, only the folders SetUp made stay; the install folder is gone as a
    // whole, and no registry files are listed because Files() skips them.
    EXPECT_EQ(Files(), QStringList({root_.file("apps"), root_.file("apps/other"), root_.file("apps/other/readme.txt"),
                                    root_.file("apps/velmora-notes.txt"), root_.file("home"),
                                    root_.file("home/.config")}));
    // Exactly the question and then the completion box, in that order.
    EXPECT_EQ(messages_, QStringList({kQuestion, kDone}));
}

TEST_F(UninstallTest, TypesOfAnotherOwnerAndOtherEntriesStay) {
    // The player once took ogg over; another program took it over since, keeping the player's
    // backup value and ProgID key.
    SetValue(RootKey::ClassesRoot, ".ogg", "", "Old.ogg");
    PlayerAssociates("ogg");
    SetValue(RootKey::ClassesRoot, ".ogg", "", "Other.ogg");
    // mp3 has no previous owner, so no backup is written; the named value and subkey added
    // afterwards belong to others.
    PlayerAssociates("mp3");
    SetValue(RootKey::ClassesRoot, ".mp3", "Content Type", "audio/mpeg");
    SetValue(RootKey::ClassesRoot, ".mp3\\OpenWithProgids", "Other.mp3", "");
    const QString openWith = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.wma\\OpenWithList";
    // Letter "a" of the wma list is someone else's; PlayerAssociates never ran for wma here, so
    // nothing of the player's is under that letter.
    SetValue(RootKey::CurrentUser, openWith, "a", "other.exe");  // "a" of someone else
    SetValue(RootKey::CurrentUser, openWith, "MRUList", "a");

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    // The same TRegistry object is reopened at each key; paths with a leading backslash are taken
    // from the root, as KeyExists("\velmora3.ogg") is while ".ogg" is open.
    TRegistry reg(RootKey::ClassesRoot);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\.ogg"));
    EXPECT_EQ(reg.ReadString(""), "Other.ogg");
    EXPECT_TRUE(reg.ValueExists("velmora3_backup"));
    EXPECT_TRUE(reg.KeyExists("\\velmora3.ogg"));
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\.mp3"));  // other values keep the key, without a default
    EXPECT_EQ(reg.GetValueNames(), QStringList({"Content Type"}));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({"OpenWithProgids"}));
    EXPECT_FALSE(reg.KeyExists("\\velmora3.mp3"));
    TRegistry user(RootKey::CurrentUser);
    ASSERT_TRUE(user.OpenKeyReadOnly("\\" + openWith));
    EXPECT_EQ(user.ReadString("a"), "other.exe");
    EXPECT_EQ(user.ReadString("MRUList"), "a");
}

TEST_F(UninstallTest, LinksInsideAreRemovedAsLinksAndTheirTargetsSurvive) {
    Write(root_.file("outside/song.bmp"), "mine");
    Write(root_.file("outside/skin/main.bmp"), "mine");
    Write(root_.file("outside/favor/best.kpl"), "mine");
    Write(root_.file("outside/favor/Favor.ini"), "mine");
    Write(root_.file("outside/setup.ini"), "mine");
    // A file link inside skins/default pointing at a file outside the install.
    ASSERT_TRUE(QFile::link(root_.file("outside/song.bmp"), install_ + "skins/default/linked.bmp"));
    // A folder link inside skins/default pointing at an outside folder that holds a file named
    // like a shipped skin file.
    ASSERT_TRUE(QFile::link(root_.file("outside/skin"), install_ + "skins/default/skin"));
    ASSERT_TRUE(QFile::remove(install_ + "setup.ini"));
    // setup.ini itself is replaced by a link to an outside file of the same name.
    ASSERT_TRUE(QFile::link(root_.file("outside/setup.ini"), install_ + "setup.ini"));
    // A favourites folder that is itself a link to a folder elsewhere: nothing in there is ours.
    ASSERT_TRUE(QDir(install_).rename("Favor", "Favor.old"));
    // The outside target holds Favor.ini, a name the store uses, and best.kpl; both must survive.
    ASSERT_TRUE(QFile::link(root_.file("outside/favor"), install_ + "Favor"));

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    // Every link target keeps its content, so the links were removed rather than followed.
    for (const char* kept : {"outside/song.bmp", "outside/skin/main.bmp", "outside/favor/best.kpl",
                             "outside/favor/Favor.ini", "outside/setup.ini"})
        EXPECT_EQ(root_.read(kept), "mine") << kept;
    // skins is gone entirely, so neither link inside it was kept as something foreign.
    EXPECT_FALSE(QFileInfo::exists(install_ + "skins"));
    EXPECT_FALSE(QFileInfo(install_ + "Favor").isSymLink());
    EXPECT_FALSE(QFileInfo::exists(install_ + "setup.ini"));
    EXPECT_FALSE(QFileInfo::exists(install_ + "Plugins"));
    EXPECT_TRUE(QFileInfo::exists(install_ + "Favor.old/Favor.ini"));  // no longer by the store's name
}

TEST_F(UninstallTest, RunningPlayerMakesItRefuseWithNoChange) {
    PlayerValues();
    const QStringList registry = Registry();
    const QStringList files = Files();
    // A session window published under "dispForm1" with a handler that returns 0 is what
    // UninstallMain sees as a running player.
    platform::SessionWindow player;
    ASSERT_TRUE(player.Publish("dispForm1", [](quint32, quintptr, qintptr) { return qintptr(0); }));

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::PlayerRunning);

    // Only the refusal is recorded: the running-player check comes before the question.
    EXPECT_EQ(messages_, QStringList({"不能卸载|请先关闭Velmora Player或重新启动计算机后，再执行卸载任务。  "}));
    EXPECT_EQ(Registry(), registry);
    EXPECT_EQ(Files(), files);
}

TEST_F(UninstallTest, CancelAtTheQuestionChangesNothing) {
    PlayerValues();
    const QStringList registry = Registry();
    const QStringList files = Files();
    // The question hook answers no, so UninstallMain returns Cancelled right after the question.
    answer_ = false;

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Cancelled);

    // The question is the only box; no completion or refusal follows.
    EXPECT_EQ(messages_, QStringList({kQuestion}));
    EXPECT_EQ(Registry(), registry);  // not even the settings key
    EXPECT_EQ(Files(), files);
}

TEST_F(UninstallTest, OutsideAPluginsFolderOnlyTheSettingsKeyGoes) {
    PlayerValues();
    // The path holds "/plugins/" but the program's own folder is not the Plugins folder.
    const QString stray = root_.file("apps/velmora/plugins/old/Uninstall.exe");
    Write(stray);
    // The snapshot is taken without the settings key and the key is added back after it, so the
    // expected registry after the run differs from the current one only by that key.
    TRegistry(RootKey::CurrentUser).DeleteKey("Software\\Velmora");
    const QStringList registry = Registry();
    SetValue(RootKey::CurrentUser, "Software\\Velmora", "WorkPath", "/opt/velmora/");
    const QStringList files = Files();

    EXPECT_EQ(uninstall::UninstallMain(stray), Outcome::NotFound);

    // The question comes first and the not-found box second, so this folder check runs after the
    // user agrees.
    EXPECT_EQ(messages_, QStringList({kQuestion, "不能卸载|找不到Velmora软件所在位置，可能您以前已卸载本软件了！  "}));
    EXPECT_EQ(Registry(), registry);
    EXPECT_EQ(Files(), files);
}

TEST_F(UninstallTest, RootHomeAndSystemFoldersAreRefused) {
    // The canonical path of the fixture home, which HOME points to, so the refused list is
    // compared against resolved paths.
    const QString home = QFileInfo(root_.file("home")).canonicalFilePath();
    // Refused: the root, system folders, home itself, its parent, and the two XDG base folders.
    for (const QString& folder : {QString("/"), QString("/usr"), QString("/usr/share"), QString("/etc"),
                                  QString("/opt"),
                                  QString("/tmp"), QString("/usr/local"), home, QFileInfo(home).absolutePath(),
                                  home + "/.config", home + "/.local/share"})
        EXPECT_FALSE(uninstall::UnsafeInstallFolder(folder).isEmpty()) << qPrintable(folder);
    // Accepted: an own folder below a system prefix, below home or below the XDG data folder.
    for (const QString& folder : {QString("/opt/velmora"), QString("/usr/local/velmora"), home + "/velmora",
                                  home + "/.local/share/velmora"})
        EXPECT_TRUE(uninstall::UnsafeInstallFolder(folder).isEmpty()) << qPrintable(folder);

    // The home folder as the install folder: refused before the question, nothing changed.
    PlayerValues();
    // The uninstaller is placed in home/Plugins, which makes home the install folder.
    Write(root_.file("home/Plugins/Uninstall.exe"));
    Write(root_.file("home/setup.ini"), "the user's own");
    const QStringList registry = Registry();
    const QStringList files = Files();
    // UnsafeFolder with a single refusal box shows the check runs before the question, and the
    // user's own setup.ini stays, as Files() checks.
    EXPECT_EQ(uninstall::UninstallMain(root_.file("home/Plugins/Uninstall.exe")), Outcome::UnsafeFolder);
    ASSERT_EQ(messages_.size(), 1);
    EXPECT_TRUE(messages_[0].startsWith("不能卸载|")) << qPrintable(messages_[0]);
    EXPECT_EQ(Registry(), registry);
    EXPECT_EQ(Files(), files);
}

TEST_F(UninstallTest, FoldersWithTheUsersFilesStay) {
    // A foreign skin folder, a subfolder inside a shipped skin, a user file in Favor and a foreign
    // plug-in.
    Write(install_ + "skins/My Skin/main.bmp", "user skin");
    Write(install_ + "skins/default/sub/keep.bmp", "in a sub-folder");
    Write(install_ + "Favor/notes.txt", "user file");
    Write(install_ + "Plugins/other.dll", "someone else's plug-in");

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    QStringList left;
    QDirIterator it(install_, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) left.append(it.next().mid(install_.size()));
    left.sort();
    // Only the foreign files and the folders that contain them remain; shipped files beside them,
    // such as skins/default/main.bmp and Favor/Favor.ini, are gone.
    EXPECT_EQ(left, QStringList({"Favor", "Favor/notes.txt", "Plugins", "Plugins/other.dll", "skins", "skins/My Skin",
                                 "skins/My Skin/main.bmp", "skins/default", "skins/default/sub",
                                 "skins/default/sub/keep.bmp"}));
    EXPECT_EQ(messages_.last(), kDone);  // kept for their owner, not a failure
}

TEST_F(UninstallTest, DesktopEntryDefaultsAndShortcutsGoOthersStay) {
    const QString applications = root_.file("home/.local/share/applications/");
    // Another program's desktop entry, written both to the applications folder and to the desktop,
    // must come through unchanged.
    const QByteArray otherEntry = "[Desktop Entry]\nType=Application\nName=Other\nExec=other %u\n";
    Write(applications + "other.desktop", otherEntry);
    // Another program's default for audio/mpeg; the player's mp3 association is made after it.
    Write(root_.file("home/.config/mimeapps.list"), "[Default Applications]\naudio/mpeg=other.desktop;\n");
    Write(root_.file("home/Desktop/Other.desktop"), otherEntry);
    platform::DesktopAssociations associations;
    ASSERT_TRUE(associations.AssociateExtension("mp3", install_ + "velmora"));
    ASSERT_TRUE(associations.AssociateProtocol("vmp", install_ + "velmora"));
    ASSERT_TRUE(QFileInfo::exists(applications + "velmora.desktop"));
    using platform::ShellFolder;
    // One link for each place the player makes shortcuts: desktop, the program menu folder and
    // quick launch.
    const QStringList links = {
        platform::ShellLinkPath(ShellFolder::Desktop, "Velmora3.0.desktop"),
        platform::ShellLinkPath(ShellFolder::Programs, "Velmora Player 3.0/卸载Velmora 3.0.desktop"),
        platform::ShellLinkPath(ShellFolder::Programs, "Velmora Player 3.0/访问Velmora网站.desktop"),
        platform::ShellLinkPath(ShellFolder::Programs, "Velmora Player 3.0/使用Velmora指南.desktop"),
        platform::ShellLinkPath(ShellFolder::Programs, "Velmora Player 3.0/Velmora 3.0.desktop"),
        platform::ShellLinkPath(ShellFolder::QuickLaunch, "Velmora3.0.desktop")};
    // Each link starts the player, uses the install as its working folder and is given the title
    // "V".
    for (const QString& link : links) ASSERT_TRUE(platform::WriteShellLink(link, install_ + "velmora", install_, "V"));

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    for (const QString& link : links) EXPECT_FALSE(QFileInfo::exists(link)) << qPrintable(link);
    // The program menu folder is expected under the applications folder and goes together with its
    // links.
    EXPECT_FALSE(QFileInfo::exists(applications + "Velmora Player 3.0"));
    EXPECT_FALSE(QFileInfo::exists(applications + "velmora.desktop"));
    EXPECT_EQ(root_.read("home/.local/share/applications/other.desktop"), otherEntry);
    EXPECT_EQ(root_.read("home/Desktop/Other.desktop"), otherEntry);
    // The defaults file loses every line naming the player, while the other program's audio/mpeg
    // default is kept.
    const QByteArray defaults = root_.read("home/.config/mimeapps.list");
    EXPECT_FALSE(defaults.contains("velmora")) << defaults.constData();
    EXPECT_TRUE(defaults.contains("audio/mpeg=other.desktop;")) << defaults.constData();
}

TEST_F(UninstallTest, MenuFolderWithoutThePlayersLinkIsLeftAlone) {
    // The player's own link was deleted by hand: the folder is not known to be the player's.
    const QString guide =
        platform::ShellLinkPath(platform::ShellFolder::Programs, "Velmora Player 3.0/使用Velmora指南.desktop");
    // Only the guide link is made, not the player's own menu link; the run must then leave the
    // folder and this link in place.
    ASSERT_TRUE(platform::WriteShellLink(guide, install_ + "help/index.htm", install_, "G"));

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    EXPECT_TRUE(QFileInfo::exists(guide));
}

// As a new user: the install copied, the first-run setup of the settings dialog (default
// associations and protocols, browser entries, shortcuts), two more types given to the player,
// then the uninstaller: nothing of the player is left, whatever the dialog and the uninstaller
// each make of the shared names.
TEST_F(UninstallTest, WhatTheSettingsDialogRegistersIsAllUndone) {
    // Other programs' values go in first, so the snapshot holds only what is not the player's.
    OtherProgramValues();
    // The keys of the players whose proxies the network page edits; the first run makes them
    // where they are missing, and they are theirs, not the player's.
    SetValue(RootKey::CurrentUser, "Software\\Microsoft\\MediaPlayer\\Preferences\\ProxySettings", "x", "1");
    SetValue(RootKey::ClassesRoot, "Software\\RealNetworks\\RealMediaSDK\\6.0\\Preferences", "x", "1");
    // Another program's default for audio/mpeg, which must stay after the dialog and the
    // uninstaller have both touched this file.
    Write(root_.file("home/.config/mimeapps.list"), "[Default Applications]\naudio/mpeg=other.desktop;\n");
    const QStringList others = Registry();
    // The fixture's FilePlus.ini is swapped for the one the build ships, so the first run reads
    // the real engine lists.
    const QString shipped = QString(VELMORA_BUILT_INSTALL_DIR) + "/Plugins/FilePlus.ini";
    ASSERT_TRUE(QFile::remove(install_ + "Plugins/FilePlus.ini"));
    ASSERT_TRUE(QFile::copy(shipped, install_ + "Plugins/FilePlus.ini"));
    {
        TCtrl ctrl;
        // The global Ctrl points at the local controller for the dialog's lifetime and is cleared
        // before the controller goes out of scope.
        Ctrl = &ctrl;
        ctrl.Init(install_);
        {
            // The dialog lives in an inner scope, so it is destroyed before Form8 is deleted and
            // Ctrl cleared.
            TForm8 form;
            ASSERT_TRUE(form.FirstRunSetup());
            form.AssociateFileType("ogg", QString());
            // Two more types given to the player after the first run, one of them in none of the
            // engine lists.
            form.AssociateFileType("mod", QString());  // in none of the engine lists
        }
        delete Form8.data();
        Ctrl = nullptr;
    }
    ASSERT_NE(Registry(), others);
    // The first run made the program menu folder, so the later check for leftovers has something
    // to find.
    ASSERT_TRUE(QFileInfo::exists(root_.file("home/.local/share/applications/Velmora Player 3.0")));

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    EXPECT_EQ(Difference(Registry(), others), QStringList());
    QStringList left;
    // Files under home whose path mentions the player's name in any letter case are leftovers,
    // except the registry files, whose contents were already compared through Registry().
    QDirIterator it(root_.file("home"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(root_.file("home").size());
        if (!path.contains("/velmora/registry/") && path.contains("elmora", Qt::CaseInsensitive)) left.append(path);
    }
    EXPECT_EQ(left, QStringList());
    EXPECT_FALSE(root_.read("home/.config/mimeapps.list").contains("velmora"));
    EXPECT_FALSE(QFileInfo::exists(install_));
}

// A new user's first run and an uninstall: the registry files and folders the first run made
// stayed, holding only what the player itself had put there.
TEST_F(UninstallTest, AFirstRunOfANewUserLeavesNothingAfterTheUninstall) {
    const QString shipped = QString(VELMORA_BUILT_INSTALL_DIR) + "/Plugins/FilePlus.ini";
    ASSERT_TRUE(QFile::remove(install_ + "Plugins/FilePlus.ini"));
    ASSERT_TRUE(QFile::copy(shipped, install_ + "Plugins/FilePlus.ini"));
    // Every entry under home before the first run, as paths relative to home.
    QStringList before;
    for (QDirIterator it(root_.file("home"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();)
        before.append(it.next().mid(root_.file("home").size()));
    {
        TCtrl ctrl;
        Ctrl = &ctrl;
        ctrl.Init(install_);
        {
            TForm8 form;
            ASSERT_TRUE(form.FirstRunSetup());
        }
        delete Form8.data();
        Ctrl = nullptr;
    }
    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);
    QStringList left;
    // Entries under home that were not there before the first run; none may remain after the
    // uninstall.
    for (QDirIterator it(root_.file("home"), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next().mid(root_.file("home").size());
        if (!before.contains(path)) left.append(path);
    }
    left.sort();
    // On failure the CLASSES_ROOT registry file is printed to show what was left in it.
    EXPECT_EQ(left, QStringList()) << root_.read("home/.config/velmora/registry/HKEY_CLASSES_ROOT.reg").constData();
}

// Root ignores permissions: an immutable file is what it cannot remove.
TEST_F(UninstallTest, WhatCouldNotBeRemovedIsListedNotReportedAsSuccess) {
    const QString stuck = install_ + "Plugins/input.dll";
    // Permissions do not stop root, so as root the file is made immutable instead; if that is not
    // possible here the test is skipped.
    if (::geteuid() == 0) {
        if (!MakeImmutable(stuck, true)) GTEST_SKIP() << "no immutable files here";
    } else {
        // Otherwise Plugins becomes read-and-enter only, so nothing inside it can be removed,
        // input.dll included.
        ASSERT_TRUE(QFile::setPermissions(install_ + "Plugins", QFile::ReadOwner | QFile::ExeOwner));
    }
    const Outcome outcome = uninstall::UninstallMain(program());
    // Write access is given back before any expectation, so a failing check cannot leave files the
    // fixture's folder cleanup is unable to remove.
    if (::geteuid() == 0) MakeImmutable(stuck, false);
    QFile::setPermissions(install_ + "Plugins", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A file left behind turns the outcome into DoneWithFailures, and the last box, still under
    // the completion caption, differs from kDone.
    EXPECT_EQ(outcome, Outcome::DoneWithFailures);
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_NE(messages_.last(), kDone);
    EXPECT_TRUE(messages_.last().startsWith("完成卸载|")) << qPrintable(messages_.last());
    // The box names the file it could not remove and gives the reason in parentheses.
    EXPECT_TRUE(messages_.last().contains(stuck)) << qPrintable(messages_.last());
    EXPECT_TRUE(messages_.last().contains("（没有权限）"))
        << "the reason in Chinese: " << qPrintable(messages_.last());
    EXPECT_TRUE(QFileInfo::exists(stuck));
}

TEST(UninstallerInterface, ItsBoxesDrawLatinAndChineseInTheInterfacesOneFace) {
    const QFont before = QApplication::font();
    // Sets the application font; the old font is restored at the end so other tests draw with it.
    uninstall::SetUpInterface();
    EXPECT_EQ(QApplication::font().family(), "宋体");
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    // Without the mapping the family resolves to a Latin face and the Chinese to a fallback.
    EXPECT_TRUE(QFontInfo(QApplication::font()).family().startsWith("AR PL UMing"))
        << qPrintable(QFontInfo(QApplication::font()).family());
    QApplication::setFont(before);
}

// Links the built install folder's files into the fixture (copies across file systems).
void CopyTree(const QString& from, const QString& to) {
    // Only files are visited, hidden ones included; folders are made as needed, and empty folders
    // of the source are not reproduced.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The relative part keeps its leading slash, so to is given without a trailing one.
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A hard link is tried first; when it fails, as it does across file systems, the file is
        // copied instead.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(source, target)) << qPrintable(target);
        }
    }
}

TEST_F(UninstallTest, EverythingTheBuildShipsIsRemoved) {
    const QString built = root_.file("built/velmora");
    CopyTree(VELMORA_BUILT_INSTALL_DIR, built);
    ASSERT_TRUE(QFileInfo::exists(built + "/Plugins/Uninstall.exe"));
    ASSERT_TRUE(QFileInfo::exists(built + "/velmora"));
    // A used install holds a setup.ini, which the build output may not ship.
    Write(built + "/setup.ini");

    EXPECT_EQ(uninstall::UninstallMain(built + "/Plugins/Uninstall.exe"), Outcome::Done);

    QStringList left;
    QDirIterator it(built, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) left.append(it.next());
    // Nothing the build ships may remain, and the folder itself must be gone too.
    EXPECT_EQ(left, QStringList());
    EXPECT_FALSE(QFileInfo::exists(built));
}

// The built program itself, as a second process: the message stand-in's stderr mode shows the
// boxes, and nobody being there to agree, the question ends in Cancel.
class BuiltUninstaller : public UninstallTest {
protected:
    void SetUp() override {
        UninstallTest::SetUp();
        // The fixture's Uninstall.exe is replaced by the built program, so the second process runs
        // from the install's Plugins folder.
        ASSERT_TRUE(QFile::remove(program()));
        ASSERT_TRUE(QFile::copy(VELMORA_UNINSTALL_PROGRAM, program()));
    }
    // Starts the program with no arguments, waits up to 60 seconds, stores its exit code and
    // returns what it wrote to stderr, where the boxes appear.
    QString Run(int* exitCode) {
        QProcess process;
        process.setProgram(program());
        process.start();
        EXPECT_TRUE(process.waitForFinished(60000));
        *exitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardError());
    }
};

TEST_F(BuiltUninstaller, AsksAndCancelsThenRefusesWhileThePlayerRuns) {
    PlayerValues();
    const QStringList registry = Registry();
    const QStringList files = Files();
    // Starts at -1 so an exit code that was never set does not pass as 0.
    int code = -1;
    QString err = Run(&code);
    // Exit code 0 after the question is cancelled; the registry and files stay as they were.
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(err.contains("[确认卸载] 确定要完全删除Velmora Player 3.0及还原相关设置吗？") && err.contains("[Cancel]"))
        << qPrintable(err);
    EXPECT_EQ(Registry(), registry);
    EXPECT_EQ(Files(), files);

    QProcess peer;
    // The helper publishes a window named "dispForm1" and prints "ready" once it has done so.
    peer.start(testing_support::helperProgram("session_peer"), {"window", "dispForm1", root_.file("record")});
    bool ready = false;
    while (!ready && peer.waitForReadyRead(20000)) ready = peer.readAll().contains("ready");
    ASSERT_TRUE(ready);
    err = Run(&code);
    // The helper's input is closed, then it gets 20 seconds to end before it is killed.
    peer.closeWriteChannel();
    if (!peer.waitForFinished(20000)) peer.kill();
    // Exit code 1 for the refusal, and no question is asked while the player runs.
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(err.contains("[不能卸载] 请先关闭Velmora Player")) << qPrintable(err);
    EXPECT_FALSE(err.contains("确认卸载")) << qPrintable(err);
    EXPECT_EQ(Registry(), registry);
}

// Another program held letter "a" of the open-with list when the player came: the player took
// "b", and its entry goes from there, the order keeping the other letter.
TEST_F(UninstallTest, TheOpenWithEntryGoesUnderWhateverLetterThePlayerTook) {
    const QString openWith = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.ogg\\OpenWithList";
    // Another program already holds letter "a" and leads the order.
    SetValue(RootKey::CurrentUser, openWith, "a", "other.exe");
    SetValue(RootKey::CurrentUser, openWith, "MRUList", "a");
    // The association takes the next free letter "b" and puts it first in the order, as the next
    // two assertions show.
    TAssociations("/opt/velmora/velmora").AssociateFileType("ogg", QString());
    TRegistry user(RootKey::CurrentUser);
    ASSERT_TRUE(user.OpenKeyReadOnly("\\" + openWith));
    ASSERT_EQ(user.ReadString("b"), "velmora3.exe");
    ASSERT_EQ(user.ReadString("MRUList"), "ba");

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    ASSERT_TRUE(user.OpenKeyReadOnly("\\" + openWith));
    // Only the other letter and the order remain, and the order drops the player's "b", going from
    // "ba" back to "a".
    EXPECT_EQ(user.GetValueNames(), QStringList({"a", "MRUList"}));
    EXPECT_EQ(user.ReadString("a"), "other.exe");
    EXPECT_EQ(user.ReadString("MRUList"), "a");
}

// With nothing of anybody else's, nothing of the player's is left in the config folder: no
// registry files of empty trees, no defaults file it made, no folder of its own.
TEST_F(UninstallTest, EmptiedRegistryFilesAndTheDefaultsThePlayerMadeGo) {
    PlayerValues();
    platform::DesktopAssociations associations;
    // An extension association through DesktopAssociations writes mimeapps.list, which no one else
    // had.
    ASSERT_TRUE(associations.AssociateExtension("kpl", install_ + "velmora"));
    ASSERT_TRUE(QFileInfo::exists(root_.file("home/.config/mimeapps.list")));
    const QString registry = root_.file("home/.config/velmora/registry/");
    // The registry files and their lock exist before the run, as the values written by
    // PlayerValues made them.
    ASSERT_TRUE(QFileInfo::exists(registry + "HKEY_CLASSES_ROOT.reg"));
    ASSERT_TRUE(QFileInfo::exists(registry + "HKEY_CURRENT_USER.lock"));

    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);

    // The player's config folder is removed once its registry trees hold nothing; on failure the
    // CURRENT_USER registry file is printed.
    EXPECT_FALSE(QFileInfo::exists(root_.file("home/.config/velmora")))
        << root_.read("home/.config/velmora/registry/HKEY_CURRENT_USER.reg").constData();
    // The defaults file goes because the player created it and nothing else is left in it.
    EXPECT_FALSE(QFileInfo::exists(root_.file("home/.config/mimeapps.list")));
    EXPECT_FALSE(QFileInfo::exists(root_.file("home/.local/share/mime")));
    EXPECT_FALSE(QFileInfo::exists(root_.file("home/.local/share/icons")));
}

TEST_F(UninstallTest, RegistryFilesOfATreeStillInUseStay) {
    OtherProgramValues();
    PlayerValues();
    // Other programs' values keep every tree in use, so all three registry files stay after the
    // run.
    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::Done);
    const QString registry = root_.file("home/.config/velmora/registry/");
    for (const char* root : {"HKEY_CURRENT_USER", "HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE"})
        EXPECT_TRUE(QFileInfo::exists(registry + root + ".reg")) << root;
}

// A system-wide install the user cannot write: the player kept the user's files in the per-user
// folder, and those go with the install.
TEST_F(UninstallTest, ThePerUserFolderOfASystemWideInstallGoesWithIt) {
    const QString perUser = root_.file("home/.local/share/velmora/");
    // The per-user copy of an install: shipped names, the player's own files and a hidden file.
    for (const char* file : {"setup.ini", "velmora.kpl", ".shipped", "Favor/Favor.ini", "Favor/mine.kpl",
                             "Plugins/FilePlus.ini", "Plugins/input.dll", "Plugins/Uninstall.exe", "skins/default/main.bmp"})
        Write(perUser + file);
    // A skin the user added, which must be the only thing left.
    Write(perUser + "skins/own.wsz", "the user's own skin");
    // A writable install folder does not use the per-user folder.
    EXPECT_FALSE(uninstall::UsesPerUserFolder(install_));
    EXPECT_FALSE(uninstall::UsesPerUserFolder(perUser)) << "its own uninstaller empties it as its install";

    const bool root = ::geteuid() == 0;
    // The install folder is made unwritable: immutable as root, read-and-enter only otherwise; if
    // that is not possible the test is skipped.
    if (root ? !MakeImmutable(install_, true) : !QFile::setPermissions(install_, QFile::ReadOwner | QFile::ExeOwner))
        GTEST_SKIP() << "no unwritable folders here";
    EXPECT_TRUE(uninstall::UsesPerUserFolder(install_));
    const Outcome outcome = uninstall::UninstallMain(program());
    // Write access is restored before the expectations so the fixture can clean up.
    if (root) MakeImmutable(install_, false);
    QFile::setPermissions(install_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // DoneWithFailures comes from the install folder's own files, which could not be removed.
    EXPECT_EQ(outcome, Outcome::DoneWithFailures) << "the install folder's own files could not go";
    QStringList left;
    QDirIterator it(perUser, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) left.append(it.next().mid(perUser.size()));
    left.sort();
    // Only the user's skin and its folder remain in the per-user folder.
    EXPECT_EQ(left, QStringList({"skins", "skins/own.wsz"}));
}

TEST_F(UninstallTest, ADesktopTypeThatCannotBeUndoneIsListedAndTheRestStillGoes) {
    platform::DesktopAssociations associations;
    ASSERT_TRUE(associations.AssociateExtension("mp3", install_ + "velmora"));
    ASSERT_TRUE(associations.AssociateProtocol("vmp", install_ + "velmora"));
    const QString defaults = root_.file("home/.config/mimeapps.list");
    // The defaults file is replaced by a folder of the same name, so it cannot be rewritten.
    ASSERT_TRUE(QFile::remove(defaults));
    ASSERT_TRUE(QDir().mkpath(defaults));

    // The failure with the defaults file does not stop the rest: the desktop entry, mime data and
    // install folder still go.
    EXPECT_EQ(uninstall::UninstallMain(program()), Outcome::DoneWithFailures);

    // The last box names the defaults path that could not be undone.
    EXPECT_TRUE(messages_.last().contains(defaults)) << qPrintable(messages_.last());
    EXPECT_FALSE(QFileInfo::exists(root_.file("home/.local/share/applications/velmora.desktop")));
    EXPECT_FALSE(QFileInfo::exists(root_.file("home/.local/share/mime")));
    EXPECT_FALSE(QFileInfo::exists(install_));
}

}  // namespace
