// Session stand-in: atoms, windows by caption and messages, across real processes.
#include "platform/session.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <memory>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>
#include <vector>

using namespace platform;
using testing_support::TempFolder;
using testing_support::helperProgram;

namespace {

// The table file sits directly in the session folder, so tests that overwrite or replace it act on
// the same file the atom functions read and write.
QString AtomTablePath() { return SessionDirectory() + "/atoms"; }

// A session_peer publishing a window; closing its stdin ends it.
class Peer {
public:
    // Starts the helper with the caption and a path where it records what it receives, then waits
    // up to 20 seconds per read until an output chunk contains "ready"; if the helper exits or
    // stays silent first, ready_ stays false and each test asserts on it before using the window.
    Peer(const QString& caption, const QString& recordPath) {
        process_.start(helperProgram("session_peer"), {"window", caption, recordPath});
        while (process_.waitForReadyRead(20000))
            if (process_.readAll().contains("ready")) {
                ready_ = true;
                break;
            }
    }
    // Closing stdin asks the helper to end on its own; only if it still runs after 20 seconds is
    // it killed, and the last wait reaps it so no helper outlives the test.
    ~Peer() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(20000)) process_.kill();
        process_.waitForFinished();
    }
    bool ready() const { return ready_; }
    qint64 pid() const { return process_.processId(); }
    // Sends a raw signal to the helper's pid, which lets tests freeze (SIGSTOP), resume (SIGCONT)
    // or kill it behind QProcess's back.
    void Signal(int sig) { ::kill(pid_t(pid()), sig); }
    bool WaitForExit() { return process_.waitForFinished(20000); }

private:
    QProcess process_;
    // Set only by the constructor, so it tells whether the window was published at start, not
    // whether the helper still runs.
    bool ready_ = false;
};

// Reads the record as one JSON object per line: a missing file gives an empty list, blank lines
// are skipped, and a line that is not a JSON object yields an empty object, so callers check the
// count before reading fields.
QList<QJsonObject> Records(const QString& path) {
    QFile file(path);
    QList<QJsonObject> records;
    if (!file.open(QIODevice::ReadOnly)) return records;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty()) records.append(QJsonDocument::fromJson(line).object());
    return records;
}

}  // namespace

// Two adds of one name in any case share one id and two references; a delete returns 0 on success
// and the atom itself on failure.
TEST(SessionAtoms, ReferenceCountsAndCaseInsensitiveNames) {
    const Atom atom = GlobalAddAtom("Alpha Track");
    ASSERT_GE(atom, kFirstStringAtom);
    EXPECT_EQ(GlobalAddAtom("ALPHA track"), atom);
    EXPECT_EQ(GlobalFindAtom("alpha TRACK"), atom);
    EXPECT_EQ(GlobalGetAtomName(atom, 255), "Alpha Track");  // the first spelling stays

    const Atom other = GlobalAddAtom("Beta");
    EXPECT_NE(other, atom);

    // The first delete drops the count from two to one, so the name still resolves.
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtom("Alpha Track"), atom) << "one reference is left";
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtom("Alpha Track"), 0);
    EXPECT_EQ(GlobalGetAtomName(atom, 255), "");
    EXPECT_EQ(GlobalDeleteAtom(atom), atom) << "deleting a gone atom fails";
    const Atom next = GlobalAddAtom("Gamma");
    EXPECT_NE(next, atom) << "a just-deleted id is not reissued at once under another name";
    EXPECT_EQ(GlobalDeleteAtom(next), 0);
    // Beta kept its single reference through the other deletes; the last delete removes it so the
    // table ends as it began.
    EXPECT_EQ(GlobalFindAtom("Beta"), other);
    EXPECT_EQ(GlobalDeleteAtom(other), 0);
}

// Names must hold 1 to 255 characters: 256 is refused with 0, which is also the answer for an
// empty name and for id 0.
TEST(SessionAtoms, NameLimits) {
    EXPECT_EQ(GlobalAddAtom(""), 0);
    EXPECT_EQ(GlobalFindAtom(""), 0);
    EXPECT_EQ(GlobalGetAtomName(0, 255), "");
    EXPECT_EQ(GlobalAddAtom(QString(256, 'x')), 0);

    const QString longest(255, QChar(0x6B4C));  // Chinese characters count as one each
    const Atom atom = GlobalAddAtom(longest);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(GlobalGetAtomName(atom, 255), longest);
    // The second argument caps the returned name: 254 gives the first 254 characters, 0 gives an
    // empty string.
    EXPECT_EQ(GlobalGetAtomName(atom, 254), longest.left(254));
    EXPECT_EQ(GlobalGetAtomName(atom, 0), "");
    GlobalDeleteAtom(atom);

    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");  // outside the BMP
    // 255 of these are 510 UTF-16 units, yet the add succeeds, so the 255 limit counts characters,
    // not units.
    const Atom wide = GlobalAddAtom(clef.repeated(255));
    ASSERT_NE(wide, 0);
    // A cap of 2 must return two whole characters, four UTF-16 units.
    EXPECT_EQ(GlobalGetAtomName(wide, 2), clef.repeated(2)) << "a character is never cut in half";
    GlobalDeleteAtom(wide);
}

// The atoms outlive the processes that added them, and the lock keeps every count.
TEST(SessionAtoms, SimultaneousAddsFromOtherProcessesLoseNoReference) {
    // Each of the eight helpers adds the same name once and prints the id it got, so the table
    // must end with eight references if no add was lost.
    constexpr int kProcesses = 8;
    std::vector<std::unique_ptr<QProcess>> adds;
    for (int i = 0; i < kProcesses; ++i) {
        adds.push_back(std::make_unique<QProcess>());
        // All helpers are started before any is waited on, so their adds can overlap.
        adds.back()->start(helperProgram("session_peer"), {"add", "Racer"});
    }
    for (auto& add : adds) ASSERT_TRUE(add->waitForFinished(20000));
    const Atom atom = GlobalFindAtom("racer");
    ASSERT_NE(atom, 0);
    // Each helper's trimmed stdout must parse to the same id; empty or non-numeric output parses
    // as 0 and fails.
    for (auto& add : adds) EXPECT_EQ(add->readAllStandardOutput().trimmed().toUInt(), atom);
    // Seven deletes leave one reference, so the name must still resolve; the eighth removes it.
    for (int i = 0; i < kProcesses - 1; ++i) ASSERT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtom("Racer"), atom);
    EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    EXPECT_EQ(GlobalFindAtom("Racer"), 0);
}

TEST(SessionAtoms, DamagedTableReadsAsEmptyAndIsRewritten) {
    QFile table(AtomTablePath());
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is passed explicitly because the bytes begin with a NUL, which would end a plain
    // C string at once.
    table.write(QByteArray("\x00\xff{\"atoms\":[[[", 14));
    table.close();
    // The unreadable table must behave as an empty one, and the next add must replace it with a
    // readable JSON object.
    EXPECT_EQ(GlobalFindAtom("Anything"), 0);
    const Atom fresh = GlobalAddAtom("Fresh");
    ASSERT_NE(fresh, 0);
    EXPECT_EQ(GlobalFindAtom("Fresh"), fresh);
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QJsonDocument::fromJson(table.readAll()).isObject());
    table.close();
    GlobalDeleteAtom(fresh);

    // Entries that break the rules go; the sound one stays.
    ASSERT_TRUE(table.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Only the first entry should survive loading: the others have a low id, a name equal to Kept
    // in another case, zero references, a repeated id 49200, an empty name, or are not objects at
    // all.
    table.write(R"({"atoms":[{"id":49200,"refs":1,"name":"Kept"},{"id":5,"refs":1,"name":"LowId"},)"
                R"({"id":49201,"refs":1,"name":"KEPT"},{"id":49202,"refs":0,"name":"NoRefs"},)"
                R"({"id":49200,"refs":1,"name":"SameId"},{"id":49203,"refs":1,"name":""},7]})");
    table.close();
    EXPECT_EQ(GlobalFindAtom("kept"), 49200);
    for (const char* name : {"LowId", "NoRefs", "SameId"}) EXPECT_EQ(GlobalFindAtom(name), 0) << name;
    // The kept entry had one reference, so a single delete removes it.
    EXPECT_EQ(GlobalDeleteAtom(49200), 0);
}

TEST(SessionAtoms, ForeignNodesInPlaceOfTheTableNeitherBlockNorStick) {
    QFile::remove(AtomTablePath());
    // A FIFO with no writer would block an ordinary open for reading, so the lookup returning at
    // all is part of what is tested.
    ASSERT_EQ(::mkfifo(QFile::encodeName(AtomTablePath()).constData(), 0600), 0);
    EXPECT_EQ(GlobalFindAtom("Piped"), 0) << "a FIFO must not be opened for a blocking read";
    const Atom piped = GlobalAddAtom("Piped");
    EXPECT_NE(piped, 0);
    EXPECT_EQ(GlobalDeleteAtom(piped), 0);

    QFile::remove(AtomTablePath());
    // A folder at the table path cannot be opened as a file; the add and the find after it must
    // still agree on the id.
    ASSERT_TRUE(QDir().mkpath(AtomTablePath()));
    const Atom dir = GlobalAddAtom("Over A Folder");
    EXPECT_NE(dir, 0);
    EXPECT_EQ(GlobalFindAtom("Over A Folder"), dir);
    EXPECT_EQ(GlobalDeleteAtom(dir), 0);

    // Removing the session folder removes the table with it; the next add must recreate what it
    // needs.
    ASSERT_TRUE(QDir(SessionDirectory()).removeRecursively());
    const Atom again = GlobalAddAtom("After Removal");
    EXPECT_NE(again, 0) << "a missing session directory is made again";
    EXPECT_EQ(GlobalDeleteAtom(again), 0);
}

// A window of this very process is found like any other, and a send runs the callback in place: 3
// * 100 + (-4) = 296.
TEST(SessionWindows, OwnWindowIsCalledDirectlyAndFollowsItsCaption) {
    SessionWindow window;
    std::vector<quint32> seen;
    ASSERT_TRUE(window.Publish("LocalForm", [&](quint32 msg, quintptr w, qintptr l) {
        seen.push_back(msg);
        return qintptr(w) * 100 + l;
    }));
    const WindowRef ref = FindWindow("localform");
    ASSERT_FALSE(ref.isNull());
    bool ok = false;
    EXPECT_EQ(SendMessage(ref, 42, 3, -4, &ok), 296);
    EXPECT_TRUE(ok);
    EXPECT_EQ(seen, std::vector<quint32>{42});

    // The new caption replaces the old one in lookups at once.
    ASSERT_TRUE(window.SetCaption(QString::fromUtf8("正在退出...")));
    EXPECT_TRUE(FindWindow("LocalForm").isNull());
    EXPECT_FALSE(FindWindow(QString::fromUtf8("正在退出...")).isNull());

    // After withdrawing, the old ref is stale: the send reports failure through ok and the
    // callback saw only the first 42.
    window.Withdraw();
    EXPECT_TRUE(FindWindow(QString::fromUtf8("正在退出...")).isNull());
    SendMessage(ref, 42, 0, 0, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(seen.size(), 1u);
}

TEST(SessionWindows, HandOverToAnotherProcess) {
    TempFolder temp;
    const QString record = temp.file("record.jsonl");
    Peer peer("dispForm1", record);
    ASSERT_TRUE(peer.ready());
    // The lookup in upper case must return a ref carrying the helper's pid, not this process's.
    const WindowRef ref = FindWindow("DISPFORM1");
    ASSERT_FALSE(ref.isNull());
    EXPECT_EQ(ref.pid, peer.pid());

    // One plain path and one name of 255 copies of a single character, the longest an atom allows.
    for (const QString& text : {QString("/music/song one.mp3"), QString(255, QChar(0x97F3))}) {
        const Atom atom = GlobalAddAtom(text);
        ASSERT_NE(atom, 0);
        bool ok = false;
        // Message 1001 carries an atom in l; the expected reply is 2^40 plus the name length, e.g.
        // 1099511627776 + 19 for the path, so a reply wider than 32 bits must come back whole.
        EXPECT_EQ(SendMessage(ref, 1001, 0, atom, &ok), (qintptr(1) << 40) + text.size());
        EXPECT_TRUE(ok);
        // The receiver has read the name before the send returned, so deleting it now is safe.
        ASSERT_FALSE(Records(record).isEmpty());
        EXPECT_EQ(Records(record).last().value("name").toString(), text);
        EXPECT_EQ(GlobalDeleteAtom(atom), 0);
    }

    bool ok = false;
    // By the replies this file expects, 4004 answers l minus w: -5 - 7 = -12.
    EXPECT_EQ(SendMessage(ref, 4004, 7, -5, &ok), -12) << "signed values survive the trip";
    // After replying 1 to 9999 the helper exits, and its caption must no longer be found.
    EXPECT_EQ(SendMessage(ref, 9999, 0, 0, &ok), 1);
    EXPECT_TRUE(peer.WaitForExit());
    EXPECT_TRUE(FindWindow("dispForm1").isNull());
}

TEST(SessionWindows, KilledPeerIsGoneAndItsCaptionCanBePublishedAgain) {
    TempFolder temp;
    WindowRef stale;
    {
        Peer peer("dispForm1", temp.file("first.jsonl"));
        ASSERT_TRUE(peer.ready());
        stale = FindWindow("dispForm1");
        ASSERT_FALSE(stale.isNull());
        // SIGKILL gives the helper no chance to withdraw its window, so the lookup must notice the
        // dead owner itself.
        peer.Signal(SIGKILL);
        ASSERT_TRUE(peer.WaitForExit());
    }
    EXPECT_TRUE(FindWindow("dispForm1").isNull());
    // ok starts true so that only the send can make it false.
    bool ok = true;
    SendMessage(stale, 4004, 0, 0, &ok);
    EXPECT_FALSE(ok);

    Peer second("dispForm1", temp.file("second.jsonl"));
    ASSERT_TRUE(second.ready());
    const WindowRef ref = FindWindow("dispForm1");
    ASSERT_FALSE(ref.isNull());
    EXPECT_EQ(ref.pid, second.pid());
    // The caption now belongs to the new helper: its pid is returned and 4004 answers 10 - 1 = 9.
    EXPECT_EQ(SendMessage(ref, 4004, 1, 10, &ok), 9);
    EXPECT_TRUE(ok);
}

TEST(SessionWindows, HungPeerTimesOutAndIsServedAgainOnceItRuns) {
    TempFolder temp;
    Peer peer("dispForm1", temp.file("record.jsonl"));
    ASSERT_TRUE(peer.ready());
    const WindowRef ref = FindWindow("dispForm1");
    ASSERT_FALSE(ref.isNull());

    peer.Signal(SIGSTOP);
    bool ok = true;
    // A stopped helper cannot answer, so this 300 ms send must give up with ok false.
    SendMessageTimeout(ref, 4004, 0, 1, 300, &ok);
    EXPECT_FALSE(ok);
    peer.Signal(SIGCONT);
    // The peer answers the abandoned request into a closed connection and must survive that.
    EXPECT_EQ(SendMessage(ref, 4004, 1, 3, &ok), 2);
    EXPECT_TRUE(ok);
}

TEST(SessionWindows, EntriesOfDeadOrBrokenWindowsAreRemoved) {
    const QString windows = SessionDirectory() + "/windows";
    ASSERT_TRUE(QDir().mkpath(windows));
    // None of these entries has a live owner behind it; one lookup of Ghost must delete all five,
    // including the unreadable one and the one with another caption.
    const QList<QPair<QString, QByteArray>> entries = {
        {"dead", R"({"caption":"Ghost","pid":2147483000})"},
        {"nosocket", QByteArray(R"({"caption":"Ghost","pid":)") + QByteArray::number(getppid()) + "}"},
        {"group", R"({"caption":"Ghost","pid":0})"},
        {"garbage", "\x01\x02not json"},
        {"otherdead", R"({"caption":"Unrelated","pid":2147483000})"},
    };
    for (const auto& [name, bytes] : entries) {
        QFile file(windows + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    EXPECT_TRUE(FindWindow("Ghost").isNull());
    // Only files are listed, so the folder itself may remain.
    EXPECT_TRUE(QDir(windows).entryList(QDir::Files).isEmpty());
}

TEST(SessionLocks, OneHolderAtATimeAndReleaseLetsTheNextIn) {
    // Locks with one name exclude each other even inside one process; a different name is an
    // independent lock.
    SessionLock first("arbiter"), second("arbiter"), other("elsewhere");
    EXPECT_EQ(first.TryAcquire(), SessionLock::State::Acquired);
    EXPECT_EQ(second.TryAcquire(), SessionLock::State::Busy);
    // A 30 wait still reports Busy while first holds the lock, and leaves second without it.
    EXPECT_EQ(second.Acquire(30), SessionLock::State::Busy) << "a wait that runs out";
    EXPECT_FALSE(second.Held());
    EXPECT_EQ(other.TryAcquire(), SessionLock::State::Acquired) << "another name is another lock";
    first.Release();
    EXPECT_EQ(second.TryAcquire(), SessionLock::State::Acquired);
    EXPECT_TRUE(second.Held());
}

// The child starts while the lock is held and keeps running past Release, so a hold it had taken
// with it would leave next Busy.
TEST(SessionLocks, ProgramsTheHolderStartsDoNotKeepIt) {
    SessionLock holder("arbiter");
    ASSERT_EQ(holder.TryAcquire(), SessionLock::State::Acquired);
    QProcess child;
    child.start("sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    holder.Release();
    SessionLock next("arbiter");
    EXPECT_EQ(next.TryAcquire(), SessionLock::State::Acquired) << "the lock left with its holder";
    child.kill();
    child.waitForFinished();
}

// A session folder another user made first is never used; the next folder of this user's own is,
// the same one for every start, so they still meet.
TEST(SessionFolder, AFolderOfAnotherUserGivesWayToOneOfOurOwn) {
    // Giving a folder to another uid needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    TempFolder shared, cache;
    // Puts both variables back when the test ends, even after a failed assertion; a cache variable
    // that was empty is unset rather than set empty.
    struct Restore {
        QByteArray runtime = qgetenv("XDG_RUNTIME_DIR"), cache = qgetenv("XDG_CACHE_HOME");
        ~Restore() {
            qputenv("XDG_RUNTIME_DIR", runtime);
            if (cache.isEmpty()) qunsetenv("XDG_CACHE_HOME");
            else qputenv("XDG_CACHE_HOME", cache);
        }
    } restore;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(shared.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const QString uid = QString::number(::getuid());
    // Both candidate names in the runtime folder exist first and belong to another uid, so neither
    // may be used.
    for (const QString& taken : {QString("velmora"), "velmora-" + uid}) {
        ASSERT_TRUE(QDir(shared.path()).mkdir(taken));
        ASSERT_EQ(::chown(QFile::encodeName(shared.file(taken)).constData(), 65534, 65534), 0);
    }
    // With both runtime names taken, the folder falls back to one under the cache base, named with
    // this uid.
    EXPECT_EQ(SessionDirectory(), cache.file("velmora/session-" + uid));
    SessionLock first("arbiter"), second("arbiter");
    EXPECT_EQ(first.TryAcquire(), SessionLock::State::Acquired);
    EXPECT_EQ(second.TryAcquire(), SessionLock::State::Busy) << "two starts meet in the same folder";
    struct stat st {};
    // lstat checks the folder itself, not a link target, and its mode must keep other users out.
    ASSERT_EQ(::lstat(QFile::encodeName(SessionDirectory()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // Once the uid-named runtime folder is gone, it is made again for this user and wins over the
    // cache one; the preferred name stays the plain one.
    ASSERT_TRUE(QDir(shared.path()).rmdir("velmora-" + uid));
    EXPECT_EQ(SessionDirectory(), shared.file("velmora-" + uid)) << "the runtime folder comes first";
    EXPECT_EQ(PreferredSessionDirectory(), shared.file("velmora"));
}
