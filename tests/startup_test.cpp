// Start-up and shut-down with real processes: one instance per user, the hand-over of a later
// start's argument, the stale mark of a crashed instance, and the orderly close on SIGTERM.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/registry.h"
#include "platform/session.h"
#include "platform/text_file.h"
#include "player/app/project1.h"
#include "tests/test_support.h"

namespace {

const QString kMain = QStringLiteral("dispForm1");

struct Options {
    bool realMessageBoxes = false;
    bool noDisplay = false;  // as from a shell outside the desktop
    QString workingFolder;
    QString rawArgument;  // printf %b escapes: the first argument as bytes that need not be UTF-8
    rlim_t fileSizeLimit = 0;  // writes past it fail as on a full disk
    bool keepErrors = false;   // stderr is kept for the test to read, not forwarded
    bool firstStart = false;  // config and data folders not made yet; standard error kept
};

Options RealMessageBoxes() {
    Options o;
    o.realMessageBoxes = true;
    return o;
}
Options NoDisplay() {
    Options o;
    o.noDisplay = true;
    return o;
}
Options WorkingIn(const QString& folder) {
    Options o;
    o.workingFolder = folder;
    return o;
}

// A private install folder holding a copy of the program, so every run has its own setup.ini
// and velmora.kpl.
class PlayerInstall {
public:
    PlayerInstall() {
        const QString program = dir_.file("velmora");
        QFile::copy(QStringLiteral(VELMORA_PROGRAM), program);
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        dir_.write("Plugins/FilePlus.ini", "[DECODE_SETUP]\r\nDECODE0=*.mp3\r\n");
    }
    ~PlayerInstall() {
        for (QProcess* p : processes_) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    QProcess* Start(const QStringList& args = {}, const Options& options = Options()) {
        auto* p = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (options.realMessageBoxes) environment.remove("VELMORA_MESSAGES_TO_STDERR");
        if (options.noDisplay)
            for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        p->setProcessEnvironment(environment);
        if (!options.workingFolder.isEmpty()) p->setWorkingDirectory(options.workingFolder);
        p->setProgram(dir_.file("velmora"));
        p->setArguments(args);
        if (!options.rawArgument.isEmpty()) {
            p->setProgram("/bin/sh");
            p->setArguments({"-c", "exec \"$0\" \"$(printf '%b' \"$1\")\"", dir_.file("velmora"), options.rawArgument});
        }
        if (options.firstStart) {
            environment.insert("XDG_CONFIG_HOME", dir_.file("first/config"));
            environment.insert("XDG_DATA_HOME", dir_.file("first/data"));
            p->setProcessEnvironment(environment);
        }
        p->setProcessChannelMode(options.keepErrors || options.firstStart ? QProcess::SeparateChannels
                                                                          : QProcess::ForwardedErrorChannel);
        if (const rlim_t limit = options.fileSizeLimit) {
            p->setChildProcessModifier([limit] {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit low{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &low);
            });
        }
        p->start();
        p->waitForStarted(10000);
        processes_.append(p);
        return p;
    }
    const testing_support::TempFolder& dir() const { return dir_; }
    QStringList Lines(const QString& name) const {
        QStringList lines;
        platform::ReadTextLines(dir_.file(name), &lines);
        return lines;
    }

private:
    testing_support::TempFolder dir_;
    QList<QProcess*> processes_;
};

bool WaitForWindow(bool present, int ms = 20000) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (bool(platform::FindWindow(kMain)) == present) return true;
        QThread::msleep(20);
    }
    return false;
}

bool Finish(QProcess* p, int ms = 20000) { return p->waitForFinished(ms) && p->exitStatus() == QProcess::NormalExit; }

void Terminate(QProcess* p) {
    p->terminate();  // SIGTERM: the main window closes in order
    ASSERT_TRUE(Finish(p));
    EXPECT_EQ(p->exitCode(), 0);
}

TEST(SingleInstance, SecondStartHandsItsArgumentOverAndSigtermSavesIt) {
    PlayerInstall install;
    QProcess* first = install.Start();
    ASSERT_TRUE(WaitForWindow(true));
    const QString longPath = "/音乐/" + QString(300, QChar('x')) + ".mp3";
    // The longest text that fits the atom and the shortest that does not.
    const QString path254 = "/" + QString(249, QChar('y')) + ".mp3";
    const QString path255 = "/" + QString(250, QChar('z')) + ".mp3";
    for (const QString& arg : {QStringLiteral("/music/a.mp3"), longPath, path254, path255}) {
        QProcess* second = install.Start({arg});
        ASSERT_TRUE(Finish(second)) << "the second start must end by itself";
        EXPECT_EQ(second->exitCode(), 0);
    }
    QProcess* bare = install.Start();
    ASSERT_TRUE(Finish(bare)) << "a second start without argument only brings the player up";
    EXPECT_EQ(first->state(), QProcess::Running);
    Terminate(first);

    EXPECT_EQ(install.Lines("velmora.kpl"),
              (QStringList{"<?" + path255 + "?>", "<?" + path254 + "?>", "<?" + longPath + "?>", "<?/music/a.mp3?>"}))
        << "new entries go to the top; paths of 254, 255 and 300 characters arrive whole";
    const QStringList setup = install.Lines("setup.ini");
    ASSERT_FALSE(setup.isEmpty());
    EXPECT_EQ(setup.first(), "[Initialise]");
    for (const char* key : {"MA_L=", "MA_T=", "MA_H="}) EXPECT_EQ(setup.filter(key).size(), 1) << key;
    EXPECT_TRUE(setup.filter("MA_W").isEmpty()) << "the main window's width is never written";
    EXPECT_FALSE(platform::GlobalFindAtom(kRunningAtom)) << "the running mark goes with the player";
    EXPECT_FALSE(platform::FindWindow(kMain));
}

TEST(SingleInstance, SavedPlaylistComesBackAtTheNextStart) {
    PlayerInstall install;
    install.dir().write("velmora.kpl", QByteArray("<?/a/\xB8\xE8.mp3?><*\xB8\xE8*>\r\n\r\n<?http://h/x?>\r\n"));
    QProcess* player = install.Start();
    ASSERT_TRUE(WaitForWindow(true));
    Terminate(player);
    EXPECT_EQ(install.dir().read("velmora.kpl"), QByteArray("<?/a/\xB8\xE8.mp3?><*\xB8\xE8*>\r\n\r\n<?http://h/x?>\r\n"))
        << "entries, the empty one included, survive byte for byte";
}

TEST(SingleInstance, HandedOverEntriesOutliveAKill) {
    PlayerInstall install;
    install.dir().write("velmora.kpl", "<?/old.mp3?>\r\n");
    QProcess* player = install.Start();
    ASSERT_TRUE(WaitForWindow(true));
    QProcess* second = install.Start({"/music/new.mp3"});
    ASSERT_TRUE(Finish(second));
    const QStringList expected{"<?/music/new.mp3?>", "<?/old.mp3?>"};
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && install.Lines("velmora.kpl") != expected) QThread::msleep(50);
    player->kill();  // SIGKILL: no close, no save at close
    player->waitForFinished(10000);
    EXPECT_EQ(install.Lines("velmora.kpl"), expected) << "the list was saved shortly after the hand-over";
}

TEST(SingleInstance, SigtermClosesAnOpenMessageBoxAndStillSaves) {
    PlayerInstall install;
    // The type has no engine: the player shows its box and waits for an OK nobody presses.
    QProcess* player = install.Start({"/m/thing.xyz"}, RealMessageBoxes());
    ASSERT_TRUE(WaitForWindow(true));
    QThread::msleep(500);
    Terminate(player);
    EXPECT_EQ(install.Lines("velmora.kpl"), QStringList{"<?/m/thing.xyz?>"});
}

// What a file manager does with five selected files: five starts at the same moment.
TEST(SingleInstance, FilesOpenedAtOnceLeaveOnePlayerHoldingEveryFile) {
    for (int trial = 0; trial < 5; ++trial) {
        PlayerInstall install;
        QStringList expected;
        QList<QProcess*> starts;
        for (int i = 0; i < 5; ++i) {
            const QString file = QStringLiteral("/music/t%1-%2.mp3").arg(trial).arg(i);
            expected << "<?" + file + "?>";
            starts << install.Start({file});
        }
        QList<QProcess*> running = starts;
        QDeadlineTimer deadline(60000);
        while (running.size() > 1 && !deadline.hasExpired()) {
            for (QProcess* p : running)
                if (p->waitForFinished(20)) {
                    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
                    EXPECT_EQ(p->exitCode(), 0);
                    running.removeOne(p);
                    break;
                }
        }
        ASSERT_EQ(running.size(), 1) << "trial " << trial << ": exactly one player survives";
        ASSERT_TRUE(WaitForWindow(true));
        Terminate(running.first());
        QStringList saved = install.Lines("velmora.kpl");
        saved.sort();
        EXPECT_EQ(saved, expected) << "trial " << trial << ": every file reaches the one player";
    }
}

TEST(SingleInstance, StartWithAFileAddsItToTheSavedList) {
    PlayerInstall install;
    install.dir().write("velmora.kpl", "<?/old/1.mp3?>\r\n<?/old/2.mp3?>\r\n");
    QProcess* player = install.Start({"/m/new.mp3"});
    ASSERT_TRUE(WaitForWindow(true));
    Terminate(player);
    EXPECT_EQ(install.Lines("velmora.kpl"), (QStringList{"<?/m/new.mp3?>", "<?/old/1.mp3?>", "<?/old/2.mp3?>"}));
}

TEST(SingleInstance, StartWithTwoFilesAddsTheFirstToTheSavedList) {
    PlayerInstall install;
    install.dir().write("velmora.kpl", "<?/old/1.mp3?>\r\n<?/old/2.mp3?>\r\n");
    QProcess* player = install.Start({"/m/a.mp3", "/m/b.mp3"});
    ASSERT_TRUE(WaitForWindow(true));
    Terminate(player);
    EXPECT_EQ(install.Lines("velmora.kpl"), (QStringList{"<?/m/a.mp3?>", "<?/old/1.mp3?>", "<?/old/2.mp3?>"}))
        << "only the first argument is the player's, and the saved list stays";
}

// An argument names a file by its bytes: GBK bytes (a file from a Windows disk) are saved as those
// same bytes, read under their GB18030 reading, not as U+FFFD.
TEST(SingleInstance, AnArgumentInGbkBytesIsSavedUnderItsOwnBytes) {
    PlayerInstall install;
    Options gbk;
    gbk.rawArgument = "/m/gbk\\0326\\0320\\0316\\0304.mp3";
    QProcess* player = install.Start({}, gbk);
    ASSERT_TRUE(WaitForWindow(true));
    Terminate(player);
    EXPECT_EQ(install.dir().read("velmora.kpl"), "<?/m/gbk\xD6\xD0\xCE\xC4.mp3?>\r\n");
    EXPECT_EQ(install.Lines("velmora.kpl"), QStringList{u"<?/m/gbk中文.mp3?>"_qs});
}

// What a file manager passes for %u: a list at the first start, a file at the second.
TEST(SingleInstance, FileUrlsArriveAsLocalPaths) {
    PlayerInstall install;
    testing_support::TempFolder music;
    music.write("我的 列表.kpl", "<?/m/listed.mp3?>\r\n");
    const QString listUrl = QUrl::fromLocalFile(music.file("我的 列表.kpl")).toString(QUrl::FullyEncoded);
    ASSERT_TRUE(listUrl.contains("%20")) << listUrl.toStdString();
    QProcess* player = install.Start({listUrl});
    ASSERT_TRUE(WaitForWindow(true));
    QProcess* second = install.Start({"file:///m/%E6%AD%8C%201.mp3"});
    ASSERT_TRUE(Finish(second));
    EXPECT_EQ(second->exitCode(), 0);
    Terminate(player);
    EXPECT_EQ(install.Lines("velmora.kpl"), (QStringList{"<?/m/歌 1.mp3?>", "<?/m/listed.mp3?>"}))
        << "the list file was read and the handed file added under its own name";
}

// The second start returns once the player has the argument, not once someone answers the box
// that the argument brings up there.
TEST(SingleInstance, HandOverIsAnsweredWhileItsEntryWaitsOnABox) {
    PlayerInstall install;
    QProcess* player = install.Start({}, RealMessageBoxes());
    ASSERT_TRUE(WaitForWindow(true));
    for (const char* path : {"/m/first.xyz", "/m/second.xyz"}) {  // no engine plays .xyz: a box each
        QProcess* second = install.Start({path});
        ASSERT_TRUE(Finish(second)) << path;
        EXPECT_EQ(second->exitCode(), 0) << path << ": not answered, so not handed over";
    }
    Terminate(player);
    EXPECT_EQ(install.Lines("velmora.kpl"), (QStringList{"<?/m/second.xyz?>", "<?/m/first.xyz?>"}));
}

TEST(SingleInstance, RelativeArgumentsAreTakenFromTheCallersFolder) {
    PlayerInstall install;
    testing_support::TempFolder first, second;
    QProcess* player = install.Start({"a.mp3"}, WorkingIn(first.path()));
    ASSERT_TRUE(WaitForWindow(true));
    QProcess* handing = install.Start({"sub/../b.mp3"}, WorkingIn(second.path()));
    ASSERT_TRUE(Finish(handing));
    Terminate(player);
    EXPECT_EQ(install.Lines("velmora.kpl"), (QStringList{"<?" + second.file("b.mp3") + "?>", "<?" + first.file("a.mp3") + "?>"}));
}

TEST(SingleInstance, SecondStartWithoutADisplayStillHandsOver) {
    PlayerInstall install;
    QProcess* player = install.Start();
    ASSERT_TRUE(WaitForWindow(true));
    QProcess* shell = install.Start({"/m/from-shell.mp3"}, NoDisplay());
    ASSERT_TRUE(Finish(shell)) << "a hand-over needs no display";
    EXPECT_EQ(shell->exitCode(), 0);
    Terminate(player);
    EXPECT_EQ(install.Lines("velmora.kpl"), QStringList{"<?/m/from-shell.mp3?>"});
}

// Another user made the session folder first (a shared runtime folder): every start had a session
// of its own, so two players ran on one install folder and the list kept the last one's entries.
TEST(SingleInstance, ASessionFolderOfAnotherUserStillGivesOnePlayer) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    testing_support::TempFolder shared;
    ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
    ASSERT_TRUE(QDir(shared.path()).mkdir("velmora"));
    ASSERT_EQ(::chown(QFile::encodeName(shared.file("velmora")).constData(), 65534, 65534), 0);
    struct RuntimeFolder {
        QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        ~RuntimeFolder() { qputenv("XDG_RUNTIME_DIR", saved); }
    } restore;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    {
        PlayerInstall install;
        QProcess* first = install.Start();
        ASSERT_TRUE(WaitForWindow(true));
        QProcess* second = install.Start({"/music/b.mp3"});
        EXPECT_TRUE(Finish(second)) << "the second start became a second player";
        EXPECT_EQ(second->exitCode(), 0);
        Terminate(first);
        EXPECT_EQ(install.Lines("velmora.kpl"), QStringList{"<?/music/b.mp3?>"});
        EXPECT_NE(platform::SessionDirectory(), shared.file("velmora"));
        EXPECT_FALSE(platform::SessionDirectory().isEmpty());
    }
}

// With no session folder of ours anywhere a start cannot tell whether a player runs: it runs, and
// says that two players would save over each other's list.
TEST(SingleInstance, WithoutAnySessionFolderOfOursThePlayerSaysSo) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    testing_support::TempFolder shared;
    ::chmod(QFile::encodeName(shared.path()).constData(), 01777);
    for (const QString& taken : {QString("velmora"), "velmora-" + QString::number(::getuid())}) {
        ASSERT_TRUE(QDir(shared.path()).mkdir(taken));
        ASSERT_EQ(::chown(QFile::encodeName(shared.file(taken)).constData(), 65534, 65534), 0);
    }
    shared.write("cache", "a file where the cache folder would go");
    struct Environment {
        QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), cache = qgetenv("XDG_CACHE_HOME");
        ~Environment() {
            qputenv("XDG_RUNTIME_DIR", runtime);
            if (cache.isEmpty()) qunsetenv("XDG_CACHE_HOME");
            else qputenv("XDG_CACHE_HOME", cache);
        }
    } restore;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(shared.file("cache")));
    PlayerInstall install;
    Options keep;
    keep.keepErrors = true;
    QProcess* player = install.Start({}, keep);
    const QString said = "[Velmora Player] 无法使用会话文件夹 " + shared.file("velmora") +
                         "（也没有可用的替代文件夹），无法确认是否已有播放器在运行。同时运行的两个播放器会互相覆盖播放列表和设置。";
    QString errors;
    QDeadlineTimer deadline(20000);
    while (!errors.contains(said) && player->state() == QProcess::Running && !deadline.hasExpired()) {
        player->waitForReadyRead(100);
        errors += QString::fromUtf8(player->readAllStandardError());
    }
    EXPECT_TRUE(errors.contains(said)) << errors.toStdString();
    Terminate(player);
}

TEST(StartArgument, RelativePathsBecomeAbsoluteAndOtherFormsStayAsGiven) {
    EXPECT_EQ(AbsoluteArgument("song.mp3", "/home/u/Music"), "/home/u/Music/song.mp3");
    EXPECT_EQ(AbsoluteArgument("../a/./b.mp3", "/home/u/Music"), "/home/u/a/b.mp3");
    EXPECT_EQ(AbsoluteArgument("歌 1.mp3", "/音乐"), "/音乐/歌 1.mp3");
    for (const QString& kept : {QString(), QStringLiteral("/abs/x.mp3"), QStringLiteral("http://h/s.mp3"),
                                QStringLiteral("mms://h/s"), QStringLiteral("<:1234"), QStringLiteral("<?/a.mp3?>"),
                                QStringLiteral("vmp://<ONE>h/x.mp3"), QStringLiteral("VMP://<ALL>a<ONE>b"),
                                QStringLiteral("x<ALL>y")})
        EXPECT_EQ(AbsoluteArgument(kept, "/home/u"), kept);
}

TEST(StartArgument, LocalFileUrlsBecomePathsAndOtherFileUrlsStayAsGiven) {
    EXPECT_EQ(AbsoluteArgument("file:///%E6%88%91%E7%9A%84%20%E5%88%97%E8%A1%A8.kpl", "/home/u"), "/我的 列表.kpl");
    EXPECT_EQ(AbsoluteArgument("file:///音乐/歌 1.mp3", "/home/u"), "/音乐/歌 1.mp3") << "unescaped, as typed";
    EXPECT_EQ(AbsoluteArgument("FILE://localhost/a%23b%25.mp3", "/home/u"), "/a#b%.mp3");
    EXPECT_EQ(AbsoluteArgument("file:/a/b.mp3", "/home/u"), "/a/b.mp3");
    EXPECT_EQ(AbsoluteArgument("file:///a%0Ab.mp3", "/home/u"), "/a\nb.mp3") << "the player refuses it aloud";
    for (const QString& kept : {QStringLiteral("file://server/share/a.mp3"), QStringLiteral("file:///a.mp3#t=10"),
                                QStringLiteral("file:///a.mp3?x=1"), QStringLiteral("http://h/a%20b.mp3")})
        EXPECT_EQ(AbsoluteArgument(kept, "/home/u"), kept) << "no local file: " << kept.toStdString();
}

// GStreamer is readied beside the windows only for an entry that plays at once: a list or a skin
// given at start loads no media libraries it may not need.
TEST(StartArgument, OnlyAnEntryToPlayReadiesTheMediaLibraries) {
    for (const QString& plays : {QStringLiteral("/m/a.mp3"), QStringLiteral("/m/B.OGG"), QStringLiteral("/m/noext"),
                                 QStringLiteral("http://h/s.mp3"), QStringLiteral("mms://h/s"),
                                 QStringLiteral("vmp://<ONE>h/x.mp3"), QStringLiteral("/cd/Track01.cda")})
        EXPECT_TRUE(StartPlaysAtOnce(plays)) << plays.toStdString();
    for (const QString& waits : {QString(), QStringLiteral("/m/list.m3u"), QStringLiteral("/m/list.PLS"),
                                 QStringLiteral("/m/velmora.kpl"), QStringLiteral("/s/skin.wsz"),
                                 QStringLiteral("vmp://<ALL>a<ONE>b"), QStringLiteral("<ALL>")})
        EXPECT_FALSE(StartPlaysAtOnce(waits)) << waits.toStdString();
}

bool HoldsSessionFile(qint64 pid, const QString& name);

// A first start finds no registry, settings or lists of its own yet, which is no failure: nothing
// of it is logged, and what a start does log names its file.
TEST(StartUp, AFirstStartLogsNothingOfFilesNotThereYet) {
    PlayerInstall install;
    Options first;
    first.firstStart = true;
    QProcess* player = install.Start({}, first);
    ASSERT_TRUE(WaitForWindow(true));
    Terminate(player);
    const QString errors = QString::fromLocal8Bit(player->readAllStandardError());
    for (const QString& line : errors.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith("velmora: ")) continue;
        EXPECT_TRUE(line.contains('/')) << "names no file: " << line.toStdString();
        EXPECT_FALSE(line.contains("此文件或目录不存在") || line.contains("No such file or directory")) << line.toStdString();
    }
}

// The lock holder here stands in for a player that ends before its window was ever ready.
TEST(SingleInstance, WaitingStartBecomesThePlayerWhenTheFirstEndsUnready) {
    PlayerInstall install;
    auto holder = std::make_unique<platform::SessionLock>(QString::fromLatin1(kInstanceLockName));
    ASSERT_EQ(holder->TryAcquire(), platform::SessionLock::State::Acquired);
    QProcess* waiting = install.Start({"/m/late.mp3"});
    // It has tried the lock once it holds the lock's file open.
    const QString lock = QString::fromLatin1(kInstanceLockName) + ".lock";
    QDeadlineTimer deadline(20000);
    while (!HoldsSessionFile(waiting->processId(), lock) && !deadline.hasExpired()) QThread::msleep(5);
    ASSERT_TRUE(HoldsSessionFile(waiting->processId(), lock)) << "it never tried the lock";
    holder.reset();
    ASSERT_TRUE(WaitForWindow(true));
    Terminate(waiting);
    EXPECT_EQ(install.Lines("velmora.kpl"), QStringList{"<?/m/late.mp3?>"});
}

// A running player whose window goes while it takes the hand-over was closing: the second start
// ends without handing over, and does not become the player.
TEST(SingleInstance, SecondStartWhoseWindowVanishesDuringTheHandOverEnds) {
    PlayerInstall install;
    platform::SessionLock holder{QString::fromLatin1(kInstanceLockName)};
    ASSERT_EQ(holder.TryAcquire(), platform::SessionLock::State::Acquired);
    platform::SessionWindow window;
    bool asked = false;
    ASSERT_TRUE(window.Publish(kMain, [&](quint32 msg, quintptr, qintptr) -> qintptr {
        if (msg != 1001) return 0;
        asked = true;
        window.Withdraw();  // gone before it answers
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return 0;
    }));
    QProcess* second = install.Start({"/m/late.mp3"});
    const QDeadlineTimer deadline(20000);
    while (second->state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(asked);
    ASSERT_EQ(second->state(), QProcess::NotRunning) << "it waited to become the player";
    EXPECT_EQ(second->exitCode(), 1) << "the argument was not handed over";
    EXPECT_FALSE(platform::FindWindow(kMain));
    EXPECT_TRUE(install.Lines("velmora.kpl").isEmpty());
}

TEST(SingleInstance, StaleMarkWithoutWindowDoesNotBlockAStart) {
    PlayerInstall install;
    const platform::Atom stale = platform::GlobalAddAtom(kRunningAtom);
    ASSERT_NE(stale, 0);
    QProcess* player = install.Start();
    ASSERT_TRUE(WaitForWindow(true)) << "a crashed instance's mark must not stop the next start";
    Terminate(player);
    EXPECT_FALSE(platform::GlobalFindAtom(kRunningAtom));
}

// The second start's side alone, against a window of this test process standing in for the
// running player: what exactly travels over the atom and the registry.
struct Received {
    QString atomText;
    QString paramStr;
    int messages = 0;
    int exitCode = -1;
    QString errors;
};

Received SendFromSecondStart(const QString& argument, const Options& options = Options()) {
    Received got;
    platform::SessionWindow window;
    window.Publish(kMain, [&](quint32 msg, quintptr, qintptr lParam) -> qintptr {
        if (msg != 1001) return 0;
        ++got.messages;
        got.atomText = platform::GlobalGetAtomName(static_cast<platform::Atom>(lParam), 1000);
        platform::TRegistry reg;
        if (reg.OpenKey("Software\\Velmora", false)) got.paramStr = reg.ReadString("ParamStr");
        return 0;
    });
    platform::SessionLock instance{QString::fromLatin1(kInstanceLockName)};
    EXPECT_EQ(instance.TryAcquire(), platform::SessionLock::State::Acquired);
    const platform::Atom running = platform::GlobalAddAtom(kRunningAtom);
    PlayerInstall install;
    QProcess* second = install.Start({argument}, options);
    QDeadlineTimer deadline(20000);
    while (second->state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(second->state(), QProcess::NotRunning);
    got.exitCode = second->exitCode();
    got.errors = QString::fromUtf8(second->readAllStandardError());
    platform::GlobalDeleteAtom(running);
    return got;
}

// An argument too long for the atom travels through the registry. On a full disk that write
// failed unseen, "<ALL>" was sent anyway, the running player added nothing and the start ended
// with 0: the start now says so in its box and fails.
TEST(HandOver, ALongArgumentTheRegistryCannotTakeIsSaidAndTheStartFails) {
    const QString longPath = "/music/" + QString(300, QChar('x')) + ".mp3";
    Options full;
    full.fileSizeLimit = 256;
    full.keepErrors = true;
    const Received got = SendFromSecondStart(longPath, full);
    EXPECT_EQ(got.messages, 0) << "nothing is sent that would carry nothing";
    EXPECT_EQ(got.exitCode, 1);
    EXPECT_TRUE(got.errors.contains("[Velmora Player] 无法把参数交给正在运行的播放器，它没有被加入播放列表：\n" + longPath +
                                    "\n无法写入"))
        << got.errors.toStdString();
    platform::TRegistry reg;
    if (reg.OpenKey("Software\\Velmora", false)) {
        EXPECT_NE(reg.ReadString("ParamStr"), longPath);
    }
}

TEST(HandOver, AllListsTravelThroughTheRegistryAndTheAtomSaysAll) {
    const QString list = "vmp://<ALL>http://a/1.mp3<ONE>http://b/2.mp3";
    const Received got = SendFromSecondStart(list);
    EXPECT_EQ(got.messages, 1);
    EXPECT_EQ(got.atomText, "<ALL>");
    EXPECT_EQ(got.paramStr, list);
}

TEST(HandOver, PlainArgumentTravelsInTheAtomAndIsDeletedAfterTheSend) {
    const Received got = SendFromSecondStart("/music/歌.mp3");
    EXPECT_EQ(got.messages, 1);
    EXPECT_EQ(got.atomText, "/music/歌.mp3");
    EXPECT_FALSE(platform::GlobalFindAtom("/music/歌.mp3"));
}

// Whether process `pid` holds the session file `name` open.
bool HoldsSessionFile(qint64 pid, const QString& name) {
    const QString target = platform::SessionDirectory() + "/" + name;
    const QString fds = QString("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fds).entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget(fds + "/" + fd) == target) return true;
    return false;
}

// Two later starts with long arguments share the registry value: the one that comes while the
// other's hand-over is under way waits its turn, or it would overwrite the other's argument
// before the running player read it.
TEST(HandOver, ALaterStartWaitsItsTurnBeforeWritingTheRegistry) {
    Received got;
    platform::SessionWindow window;
    window.Publish(kMain, [&](quint32 msg, quintptr, qintptr) -> qintptr {
        if (msg != 1001) return 0;
        ++got.messages;
        platform::TRegistry reg;
        if (reg.OpenKey("Software\\Velmora", false)) got.paramStr = reg.ReadString("ParamStr");
        return 0;
    });
    platform::SessionLock instance{QString::fromLatin1(kInstanceLockName)};
    ASSERT_EQ(instance.TryAcquire(), platform::SessionLock::State::Acquired);
    const platform::Atom running = platform::GlobalAddAtom(kRunningAtom);
    // This test stands in for the start whose hand-over is under way.
    platform::SessionLock turn(QStringLiteral("handover"));
    ASSERT_EQ(turn.TryAcquire(), platform::SessionLock::State::Acquired);
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Velmora", true));
        reg.WriteString("ParamStr", "the other start's list");
    }
    const QString list = "vmp://<ALL>http://a/1.mp3<ONE>http://b/2.mp3";
    PlayerInstall install;
    QProcess* second = install.Start({list});
    QDeadlineTimer deadline(20000);
    while (!HoldsSessionFile(second->processId(), "handover.lock") && second->state() != QProcess::NotRunning &&
           !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_TRUE(HoldsSessionFile(second->processId(), "handover.lock")) << "it never asked for its turn";
    // A while with the turn taken: nothing may come, nothing may be written.
    QDeadlineTimer held(1500);
    while (!held.hasExpired() && got.messages == 0) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(got.messages, 0) << "it handed over without its turn";
    {
        platform::TRegistry reg;
        ASSERT_TRUE(reg.OpenKey("Software\\Velmora", false));
        EXPECT_EQ(reg.ReadString("ParamStr"), "the other start's list") << "it wrote over the other's argument";
    }
    turn.Release();
    while (second->state() != QProcess::NotRunning && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(got.messages, 1);
    EXPECT_EQ(got.paramStr, list);
    platform::GlobalDeleteAtom(running);
}

}  // namespace
