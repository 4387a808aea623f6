// The controller's start-up order and the main window's hand-over, drop and close handlers,
// in-process against a private install folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMimeData>
#include <QUrl>
#include <fcntl.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>
#include <limits>

#include "platform/file_drop.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/session.h"
#include "platform/text_file.h"
#include "player/core/ctrl.h"
#include "player/app/form1.h"
#include "player/playlist/playlist_box.h"
#include "player/playlist/playlist_files.h"
#include "player/playlist/saved_list.h"
#include "player/playback/run.h"
#include "tests/fifo_watchdog.h"
#include "tests/test_support.h"

namespace {

// Runs the event loop until every timer of up to `delayMs` started before the call has had its
// turn: timers fire in the order they fall due, and this one falls due after them all, however
// slow the machine.
void LetDelaysPass(int delayMs) {
    bool due = false;
    // The single shot waits twice the delay, so it falls due after every shorter timer started
    // before it.
    QTimer::singleShot(delayMs * 2, Qt::PreciseTimer, [&due] { due = true; });
    // The extra ten minutes only bound the wait: the assertion fails only if the event loop never
    // runs this timer.
    ASSERT_TRUE(QTest::qWaitFor([&due] { return due; }, delayMs * 2 + 600000));
}

// Passed to LetDelaysPass after a settings change, so that any delayed settings save has had its
// turn before the file is checked.
constexpr int kSettingsSaveDelayMs = 300;

// Each test gets its own install folder with a decoder list in Plugins/FilePlus.ini.
// InitReadsSettingsAndDecoderListsInto checks how it is read: lowercased, each pattern ending in
// ";", and an empty or missing key giving ";".
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("Plugins/FilePlus.ini",
                   "[decode_setup]\r\nDECODE0=*.MP3;*.wav\r\nDECODE3=*.AVI;*.Mpg\r\nDECODE5=\r\n");
    }
    // QuietClose is set before closing a window a test left open. The recorder is cleared because
    // the tests' recorders capture locals by reference, and those locals die with the test.
    void TearDown() override {
        if (form_) {
            form_->QuietClose = true;
            form_->close();
        }
        delete form_;
        platform::SetMessageRecorder({});
    }
    // The trailing "/" is part of the folder the controller keeps as InstallFolder.
    TForm1* Open() {
        form_ = new TForm1(dir_.path() + "/");
        return form_;
    }
    // ReadTextLines' result is ignored, so an unreadable or missing file gives an empty list. The
    // failed-save test relies on this when it checks that setup.ini is not empty.
    QStringList Lines(const QString& name) const {
        QStringList lines;
        platform::ReadTextLines(dir_.file(name), &lines);
        return lines;
    }

    testing_support::TempFolder dir_;
    // Owned by the fixture and deleted in TearDown. Tests that make a second window hand it over
    // through this pointer.
    TForm1* form_ = nullptr;
};

TEST_F(MainWindowTest, InitReadsSettingsAndDecoderListsInto) {
    dir_.write("setup.ini", "ConnectTimeOut=5\r\nTimeOrder=0\r\nVideoControl=10000011\r\n");
    Open();
    EXPECT_EQ(Ctrl->InstallFolder, dir_.path() + "/");
    EXPECT_EQ(Ctrl->Decode0List, "*.mp3;*.wav;");
    EXPECT_EQ(Ctrl->Decode3List, "*.avi;*.mpg;");
    EXPECT_EQ(Ctrl->Decode5List, ";") << "an empty value";
    EXPECT_EQ(Ctrl->Decode1List, ";") << "a missing key";
    // ConnectTimeOut=5 is read as seconds and kept as 5 × 1000 = 5000 ms.
    EXPECT_EQ(Ctrl->Run->Timeout, 5000) << "seconds in the file, milliseconds in the player";
    EXPECT_FALSE(Ctrl->Run->TimeOrder);
    EXPECT_EQ(Ctrl->Run->LrcFileControl, "11000") << "the default of a missing key";
    EXPECT_EQ(Ctrl->Run->VideoControl, "10000011");

    // The desktop set-up, which records the folder, runs after the window's first paint.
    const QDeadlineTimer deadline(30000);
    // Polls in 10 ms steps for up to 30 s until the first-run set-up has run, since it waits for
    // the first paint.
    while (form_->FirstRunSetupPending() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    platform::TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Velmora", false));
    EXPECT_EQ(reg.ReadString("WorkPath"), dir_.path() + "/") << "a new install folder is recorded";
}

TEST_F(MainWindowTest, StoredPlaceIsUsedAndHugeTimeoutIsClamped) {
    // 2147484 s is 2147484000 ms: past the largest int, so 32-bit arithmetic would go negative.
    dir_.write("setup.ini", "MA_L=40\r\nMA_T=50\r\nMA_H=14\r\nConnectTimeOut=2147484\r\n");
    Open();
    // MA_L and MA_T give the window's position and MA_H its height.
    EXPECT_EQ(form_->pos(), QPoint(40, 50));
    EXPECT_EQ(form_->height(), 14);
    EXPECT_EQ(Ctrl->Run->Timeout, std::numeric_limits<int>::max());
}

TEST_F(MainWindowTest, NegativeTimeoutIsClampedToZero) {
    dir_.write("setup.ini", "ConnectTimeOut=-3\r\n");
    Open();
    // −3 s would be −3000 ms, and it is clamped up to 0.
    EXPECT_EQ(Ctrl->Run->Timeout, 0);
}

TEST_F(MainWindowTest, StartArgumentJoinsTheSavedListInsteadOfReplacingIt) {
    dir_.write("setup.ini", "AutoPlayNewFile=0\r\n");
    dir_.write("velmora.kpl", "<?/old/1.mp3?>\r\n<?/old/2.mp3?>\r\n");
    form_ = new TForm1(dir_.path() + "/", "/m/new.mp3");
    // With AutoPlayNewFile=0 the argument is placed at the head of the two saved entries, each
    // kept in "<?path?>" form.
    EXPECT_EQ(ListBox1->Items(), (QStringList{"<?/m/new.mp3?>", "<?/old/1.mp3?>", "<?/old/2.mp3?>"}));
}

TEST_F(MainWindowTest, LeftoversOfAKilledSaveAreRemovedAtStart) {
    // Only a saved file's exact name plus a six-character letter-and-digit suffix is a leftover.
    // The kept names show the limits: ".bak" is too short, "Ab12Cde" is too long, notes.txt is not
    // a saved file, "ab-12c" has a hyphen, and "Setup.ini" differs in case.
    for (const char* name : {"setup.ini.Ab12Cd", "velmora.kpl.x9Y8z7", ".shipped.q1W2e3", "setup.ini.bak",
                             "setup.ini.Ab12Cde", "notes.txt.Ab12Cd", "velmora.kpl.ab-12c", "Setup.ini.Ab12Cd"})
        dir_.write(name, "x");
    Open();
    for (const char* gone : {"setup.ini.Ab12Cd", "velmora.kpl.x9Y8z7", ".shipped.q1W2e3"})
        EXPECT_FALSE(QFile::exists(dir_.file(gone))) << gone;
    for (const char* kept :
         {"setup.ini.bak", "setup.ini.Ab12Cde", "notes.txt.Ab12Cd", "velmora.kpl.ab-12c", "Setup.ini.Ab12Cd"})
        EXPECT_TRUE(QFile::exists(dir_.file(kept))) << kept << " is not a save's leftover";
}

TEST_F(MainWindowTest, TemporariesOfKilledWritesAreRemovedAtStartInEveryFolderTheyLandIn) {
    // The names the atomic writer gives its temporaries, beside each file a save rewrites, and the
    // staging folder of a killed skin install.
    const QStringList gone{"velmora.kpl.saving-01a9b3c4.velmora-tmp", "setup.ini.saving-0000ffee.velmora-tmp",
                           "Plugins/BCSPlus.ini.saving-12345678.velmora-tmp",
                           "Favor/rock.kpl.saving-a1b2c3d4.velmora-tmp", "skins/.installing-Ab12Cd/main.bmp",
                           "skins/.installing-Ab12Cd/sub/eqmain.bmp"};
    // A file of the user's that only looks like a temporary is the user's.
    const QStringList kept{"velmora.kpl.saving-",     "Favor/draft.kpl.saving-abc123", "notes.saving-a1b2c3d4",
                           "Favor/rock.kpl",          "skins/.installing-Ab12C/main.bmp",
                           "skins/installing-Ab12Cd/main.bmp"};
    // Every kept name misses part of the pattern: the eight hex digits, the closing suffix, the
    // exact six-character staging suffix, the leading dot, or a file the writer saves.
    for (const QString& name : gone + kept) dir_.write(name, "x");
    // The registry files sit outside the temporary install folder, so the test creates them there
    // and removes what it keeps itself.
    const QString registry = platform::TRegistry::StorageFolder() + "/";
    QDir().mkpath(registry);
    // Two registry root files with the temporary suffix are removed. A file with another base
    // name, a short hex part or a different kind of suffix is kept.
    const QStringList registryGone{"HKEY_CLASSES_ROOT.reg.saving-0000003f.velmora-tmp",
                                   "HKEY_CURRENT_USER.reg.saving-9ff0a000.velmora-tmp"};
    const QStringList registryKept{"HKEY_CURRENT_USER.reg.damaged-20260101", "mine.reg.saving-0000003f.velmora-tmp",
                                   "HKEY_CURRENT_USER.reg.saving-3k"};
    for (const QString& name : registryGone + registryKept) {
        QFile file(registry + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Open();
    for (const QString& name : gone) EXPECT_FALSE(QFile::exists(dir_.file(name))) << qPrintable(name);
    // The whole staging folder goes, not only the files inside it.
    EXPECT_FALSE(QFileInfo::exists(dir_.file("skins/.installing-Ab12Cd")));
    for (const QString& name : kept) EXPECT_TRUE(QFile::exists(dir_.file(name))) << qPrintable(name);
    for (const QString& name : registryGone) EXPECT_FALSE(QFile::exists(registry + name)) << qPrintable(name);
    for (const QString& name : registryKept) {
        EXPECT_TRUE(QFile::exists(registry + name)) << qPrintable(name);
        QFile::remove(registry + name);
    }
}

// Favor, Plugins or a staging name that is a link leads to the user's own folder: nothing there
// is ours to clean.
TEST_F(MainWindowTest, TheStartUpCleanUpNeverGoesThroughALink) {
    testing_support::TempFolder mine;
    const QStringList users{"draft.kpl.saving-1a2b3c4d.velmora-tmp", "main.bmp"};
    for (const QString& name : users) mine.write(name, "the user's own");
    QDir().mkpath(dir_.file("skins"));
    for (const char* link : {"Favor", "Plugins", "skins/.installing-Ab12Cd"}) {
        // SetUp already made Plugins as a real folder, so each path is cleared before a link to
        // the user's folder takes its place.
        QDir(dir_.file(link)).removeRecursively();
        ASSERT_TRUE(QFile::link(mine.path(), dir_.file(link))) << link;
    }
    Open();
    for (const QString& name : users) EXPECT_EQ(mine.read(name), "the user's own") << qPrintable(name);
}

// A saved list read only in part was written back at close as its head: the tail was lost.
TEST_F(MainWindowTest, SavedListReadOnlyInPartIsNeverWrittenOver) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // Ten lines past kMaxListFileLines, so the read stops at the limit and the list is only partly
    // read.
    const QByteArray bytes = QByteArray("<?/m/a.mp3?>\r\n").repeated(playlist::kMaxListFileLines + 10);
    dir_.write("velmora.kpl", bytes);
    Open();
    EXPECT_EQ(ListBox1->Count(), playlist::kMaxListFileLines) << "the head is shown";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "播放列表文件过大，只读取了其中的一部分（至多 64 MB、500000 行）：" + dir_.file("velmora.kpl") +
                            "\n为免丢失其余条目，本次运行中播放列表的改动都不会保存到该文件。");
    // Adding an entry would normally make the list due for saving, but the file still holds every
    // original byte after the close.
    ListBox1->addFile("/m/new.mp3", false);
    form_->QuietClose = true;
    form_->close();
    EXPECT_EQ(dir_.read("velmora.kpl"), bytes) << "the whole list is still in the file";
}

// Ctrl is global: the second window's controller replaces it. Deleting the first window frees only
// the controller it made, seen through the QPointer to its Run.
TEST_F(MainWindowTest, EachMainWindowFreesTheControllerItMade) {
    Open();
    QPointer<QObject> firstRun = Ctrl->Run.get();
    auto* second = new TForm1(dir_.path() + "/");
    TCtrl* const secondCtrl = Ctrl;
    QPointer<QObject> secondRun = Ctrl->Run.get();
    ASSERT_NE(firstRun, secondRun);
    delete form_;
    form_ = second;
    EXPECT_TRUE(firstRun.isNull()) << "the first window's controller goes with it";
    EXPECT_EQ(Ctrl, secondCtrl) << "the later window's controller stays the global one";
    EXPECT_FALSE(secondRun.isNull());
    form_->QuietClose = true;
    form_->close();
    delete form_;
    form_ = nullptr;
    // Closing and deleting the last window frees its controller and clears the global pointer.
    EXPECT_TRUE(secondRun.isNull());
    EXPECT_EQ(Ctrl, nullptr);
}

TEST_F(MainWindowTest, CloseWritesPlaceListAndSettingsButNeverTheWidth) {
    Open();
    form_->move(31, 42);
    // The empty line and the radio entry must come back verbatim in the saved list.
    ListBox1->SetItems({"<?/m/一.mp3?><#03:25#>", "", "<*Radio*><?mms://h/s?>"});
    form_->close();
    const QStringList setup = Lines("setup.ini");
    EXPECT_EQ(setup.first(), "[Initialise]");
    EXPECT_TRUE(setup.contains("MA_L=31"));
    EXPECT_TRUE(setup.contains("MA_T=42"));
    EXPECT_TRUE(setup.contains("MA_H=116"));
    EXPECT_TRUE(setup.contains("MB_Open=1")) << "the browser was open";
    // No MA_W key is written: only the place and the height are stored.
    EXPECT_TRUE(setup.filter("MA_W").isEmpty());
    EXPECT_EQ(Lines("velmora.kpl"), (QStringList{"<?/m/一.mp3?><#03:25#>", "", "<*Radio*><?mms://h/s?>"}));
    EXPECT_EQ(form_->Caption(), "正在退出...");
    // The window is looked up by its window class name, which a later start uses to find a running
    // player.
    EXPECT_FALSE(platform::FindWindow("dispForm1")) << "a closed player is not found by a later start";
}

TEST_F(MainWindowTest, ChangedSettingsReachTheFileWithoutWaitingForTheCloseAndStopThere) {
    Open();
    Ctrl->WriteString("LrcFontColor", "255");
    Ctrl->WriteInteger("ConnectTimeOut", 9);
    // Settings changed during the run reach setup.ini within 10 s, with no close needed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines("setup.ini").contains("ConnectTimeOut=9"); }, 10000))
        << "a crash after a change loses nothing";
    EXPECT_TRUE(Lines("setup.ini").contains("LrcFontColor=255"));
    form_->close();
    // After the close's save the file is the player's last word: later writes stay in memory.
    Ctrl->WriteString("LrcFontColor", "1");
    LetDelaysPass(kSettingsSaveDelayMs);
    EXPECT_TRUE(Lines("setup.ini").contains("LrcFontColor=255"));
}

TEST_F(MainWindowTest, FailedPlaylistSaveIsReportedAndTheSettingsStillSaved) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    Open();
    // A folder at the list file's path makes the playlist save fail.
    dir_.write("velmora.kpl/in-the-way", "");  // a folder where the playlist file goes
    ListBox1->SetItems({"<?/a.mp3?>"});
    form_->QuietClose = false;
    form_->close();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("velmora.kpl"));
    // The settings file is written even though the list save failed before it, and only one
    // message is shown.
    EXPECT_FALSE(Lines("setup.ini").isEmpty());
}

// A run from an install folder nothing can be written to was told so at its start: the close's
// failed saves are not reported a second time (it said "无法写入…velmora.kpl" besides).
TEST_F(MainWindowTest, ARunToldAtItsStartThatNothingCanBeSavedSaysNothingMoreAtTheClose) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    dir_.write("velmora.kpl", "<?/old/1.mp3?>\r\n");
    Open();
    // Marks the run as told at start that saves are refused. The folder is then made owner read
    // and execute only, so every write at the close fails.
    form_->SavesRefused = true;
    ListBox1->addFile("/m/new.mp3", false);
    const auto writable = QFileInfo(dir_.path()).permissions();
    QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
    form_->QuietClose = false;
    {
        const testing_support::AsOrdinaryUser ordinary;  // root obeys the folder's mode too
        form_->close();
    }
    // Write permission is restored before the checks, so the temporary folder can still be removed
    // whatever they find.
    QFile::setPermissions(dir_.path(), writable);
    EXPECT_EQ(shown, QStringList());
    EXPECT_EQ(dir_.read("velmora.kpl"), "<?/old/1.mp3?>\r\n");
}

TEST_F(MainWindowTest, UnreadableSettingsAreNeverWrittenOverAndTheUserIsToldOnce) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    const QByteArray mine = "[Initialise]\r\nShuffle=1\r\nLrcFontSize=30\r\n";
    dir_.write("setup.ini", mine);
    // With no permissions setup.ini cannot be read; AsOrdinaryUser keeps root from bypassing that.
    QFile::setPermissions(dir_.file("setup.ini"), {});
    {
        const testing_support::AsOrdinaryUser ordinary;
        Open();
    }
    // Repeat is not in the unread file, so the default passed in, true, comes back.
    EXPECT_TRUE(Ctrl->ReadBool("Repeat", true)) << "the run goes on with the defaults";
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("setup.ini")) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains("不会保存"));
    // A changed setting plus a wait long enough for a delayed save still leaves the user's file
    // untouched.
    Ctrl->WriteBool("Shuffle", false);
    LetDelaysPass(kSettingsSaveDelayMs);
    form_->QuietClose = false;
    form_->close();
    EXPECT_EQ(shown.size(), 1) << "said once, at start; the close has nothing new to say";
    EXPECT_EQ(dir_.read("setup.ini"), mine) << "the user's settings outlive the run";
}

TEST_F(MainWindowTest, UnreadableSavedListIsNeverWrittenOver) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    QByteArray mine;
    for (int i = 0; i < 1000; ++i) mine += "<?/m/" + QByteArray::number(i) + ".mp3?>\r\n";
    dir_.write("velmora.kpl", mine);
    QFile::setPermissions(dir_.file("velmora.kpl"), {});
    {
        const testing_support::AsOrdinaryUser ordinary;
        Open();
    }
    // The unreadable list shows as empty. Adding an entry and closing must still not replace the
    // 1,000 entries in the file.
    EXPECT_EQ(ListBox1->Count(), 0);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains("velmora.kpl")) << shown.first().toStdString();
    ListBox1->addFile("/m/new.mp3", false);
    form_->QuietClose = false;
    form_->close();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(dir_.read("velmora.kpl"), mine) << "the 1,000 entries outlive the run";
}

TEST_F(MainWindowTest, ListChangesReachTheFileWithoutWaitingForTheCloseAndStopThere) {
    dir_.write("velmora.kpl", "<?/old.mp3?>\r\n");
    Open();
    const platform::Atom atom = platform::GlobalAddAtom("/music/new.mp3");
    // The hand-over passes the path as an atom. The atom is deleted only after WMHandOver returns,
    // and the new entry goes to the list's head.
    form_->WMHandOver(atom);
    platform::GlobalDeleteAtom(atom);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines("velmora.kpl").size() == 2; }, 10000))
        << "a crash after a hand-over loses nothing";
    EXPECT_EQ(Lines("velmora.kpl"), (QStringList{"<?/music/new.mp3?>", "<?/old.mp3?>"}));
    form_->close();
    // Emptying the list after the close and waiting the list's save delay must leave the two saved
    // lines.
    ListBox1->SetItems({});
    LetDelaysPass(TSavedList::kSaveDelayMs);
    EXPECT_EQ(Lines("velmora.kpl").size(), 2) << "the close's save is the run's last word";
}

TEST_F(MainWindowTest, HandOverTrimsTheAtomTextAndAddsTheEntry) {
    Open();
    // Leading space and tab and the trailing CR LF are trimmed from the atom text.
    const platform::Atom atom = platform::GlobalAddAtom(" \t/music/歌.mp3\r\n");
    form_->WMHandOver(atom);
    form_->WMHandOver(0);  // a start without argument adds nothing
    platform::GlobalDeleteAtom(atom);
    // The entry is added from the event loop after WMHandOver returns, so events are processed
    // before checking.
    QCoreApplication::processEvents();
    EXPECT_EQ(ListBox1->Items(), QStringList{"<?/music/歌.mp3?>"});
}

// The second start waits for the handler's return: a box that adding the entry opens must not
// stand between it and its reply.
TEST_F(MainWindowTest, HandOverReturnsBeforeItsEntryCanOpenABoxAndKeepsTheOrder) {
    Open();
    // True only while WMHandOver runs. The recorder notes, for each box shown, whether it appeared
    // inside the handler.
    bool inHandOver = false;
    QList<bool> shownInHandOver;
    platform::SetMessageRecorder(
        [&](const QString&, const QString&, platform::MessageIcon) { shownInHandOver << inHandOver; });
    for (const char* path : {"/m/1.xyz", "/m/2.xyz", "/m/3.xyz"}) {  // no engine plays .xyz
        const platform::Atom atom = platform::GlobalAddAtom(path);
        inHandOver = true;
        form_->WMHandOver(atom);
        inHandOver = false;
        platform::GlobalDeleteAtom(atom);
    }
    QCoreApplication::processEvents();
    ASSERT_FALSE(shownInHandOver.isEmpty()) << "playing an entry no engine takes says so";
    EXPECT_FALSE(shownInHandOver.contains(true)) << "a box was shown before the sender had its reply";
    // Each hand-over goes to the list's head, so the three arrive reversed.
    EXPECT_EQ(ListBox1->Items(), (QStringList{"<?/m/3.xyz?>", "<?/m/2.xyz?>", "<?/m/1.xyz?>"}))
        << "hand-overs are added in the order they came";
}

TEST_F(MainWindowTest, ArgumentWithALineEndIsRefusedAloudButAListFileSoNamedIsRead) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    dir_.write("two\nlines.kpl", "<?/m/from-list.mp3?>\r\n");
    // The start argument has a line feed in it. The message shows it escaped as "\n" and nothing
    // is added.
    form_ = new TForm1(dir_.path() + "/", "/m/first\nsecond.mp3");
    ASSERT_EQ(shown.size(), 1) << "the start's argument is not dropped without a word";
    EXPECT_TRUE(shown.first().contains("/m/first\\nsecond.mp3")) << shown.first().toStdString();
    EXPECT_TRUE(ListBox1->Items().isEmpty());

    const platform::Atom atom = platform::GlobalAddAtom("/m/a\tb.mp3");
    form_->WMHandOver(atom);
    platform::GlobalDeleteAtom(atom);
    QCoreApplication::processEvents();
    ASSERT_EQ(shown.size(), 2) << "nor is a hand-over's";
    EXPECT_TRUE(shown.last().contains("/m/a\\tb.mp3")) << shown.last().toStdString();

    // A list file's name may hold a line feed. It is read for its entries and is not kept as an
    // entry itself.
    const platform::Atom list = platform::GlobalAddAtom(dir_.file("two\nlines.kpl"));
    form_->WMHandOver(list);
    platform::GlobalDeleteAtom(list);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.size(), 2) << "a list file is read, not kept, whatever its name holds";
    EXPECT_EQ(ListBox1->Items(), QStringList{"<?/m/from-list.mp3?>"});
}

TEST_F(MainWindowTest, DroppedFilesFirstAddsEveryItemInOrder) {
    dir_.write("setup.ini", "UseReverse=0\r\n");
    Open();
    // When a file is first, each dropped item is added as it stands, the folder path included, in
    // the order dropped.
    form_->finishDropped({"/m/a.mp3", "/m/folder", "/m/b.ogg"});
    EXPECT_EQ(ListBox1->Items(), (QStringList{"<?/m/a.mp3?>", "<?/m/folder?>", "<?/m/b.ogg?>"}));
}

// A folder dropped first is the only thing scanned (its subfolders too); the other items are
// passed by.
TEST_F(MainWindowTest, DroppedFolderFirstScansOnlyThatFolder) {
    dir_.write("setup.ini", "UseReverse=0\r\n");
    for (const char* name : {"first/a.mp3", "first/sub/b.mp3", "second/c.mp3", "d.mp3"}) dir_.write(name, "");
    Open();
    form_->finishDropped({dir_.file("first"), dir_.file("second"), dir_.file("d.mp3")});
    // Only first/ is scanned, its subfolder included, and the entries are its files' absolute
    // paths.
    EXPECT_EQ(ListBox1->Items(), (QStringList{"<?" + dir_.file("first/a.mp3") + "?>", "<?" + dir_.file("first/sub/b.mp3") + "?>"}));
}

// A file manager drags a name as the escaped bytes it has on disk: GBK bytes arrive under their
// GB18030 reading, not as U+FFFD.
TEST_F(MainWindowTest, ADroppedGbkNameArrivesReadable) {
    dir_.write("setup.ini", "UseReverse=0\r\n");
    // The name is built and created from raw bytes with ::open, so no QString encoding step
    // touches it before the drop.
    const QByteArray raw = QFile::encodeName(dir_.path()) + "/gbk\xD6\xD0\xCE\xC4.mp3";
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    Open();
    QMimeData mime;
    // The URL percent-encodes those bytes but keeps "/" as is, as a file manager's drag would.
    mime.setUrls({QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))});
    // What the window's drop filter hands over (Qt delivers a drop only after a real drag).
    form_->finishDropped(platform::FileDropTarget::PathsOf(&mime));
    EXPECT_EQ(ListBox1->Items(), QStringList{"<?" + dir_.path() + u"/gbk中文.mp3?>"_qs});
    // The title is the file name without its folder or extension.
    EXPECT_EQ(ListBox1->GetTitle(0), u"gbk中文"_qs);
}

// A dropped FIFO is nothing to play, and opening it would wait for a writer: it is passed by.
TEST_F(MainWindowTest, DroppedFifosArePassedBy) {
    dir_.write("setup.ini", "UseReverse=0\r\n");
    Open();
    testing_support::FifoWatchdog song(dir_.file("pipe.mp3"));
    ASSERT_TRUE(song.Made());
    // The drop runs under the watchdog. The FIFO is skipped without being opened, and only b.ogg
    // is added.
    song.Run([&] { form_->finishDropped({dir_.file("pipe.mp3"), "/m/b.ogg"}); });
    EXPECT_FALSE(song.Released());
    EXPECT_EQ(ListBox1->Items(), (QStringList{"<?/m/b.ogg?>"}));
}

}  // namespace
