// Plugins/explain.dll as the player calls it, fed archives made to attack it: names that leave
// the folder, links, a gigabyte bomb (honest and lying about its size), truncated and damaged
// archives, and names from Chinese Windows without the UTF-8 flag.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "platform/shared_library.h"
#include "plugins/explain/explain_dll.h"
#include "test_support.h"
#include "tests/fifo_watchdog.h"
#include "zip_writer.h"

namespace {

using zip_writer::Entry;

std::string g_printed;
// The library's messages collect in g_printed for the tests to search, and returning the length
// reports the whole text as taken.
int Print(char* text, unsigned long length) {
    g_printed.append(text, length);
    return int(length);
}
// Plain function pointers carry no context, so the callbacks' answers live in globals that SetUp
// resets. A Replace answer of 1 overwrites an existing file and 0 keeps it.
int g_replaceAnswer = 1;
int Replace(char*) { return g_replaceAnswer; }
// A nonzero Service answer stops the unpacking with EXPLAIN_STOPPED.
int g_serviceAnswer = 0;
int Service(const char*, unsigned long) { return g_serviceAnswer; }

class ExplainUnzipTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This loads the plugin as installed by the build; library_ stays loaded for as long as
        // unzip_ is used.
        library_ = platform::SharedLibrary(QStringLiteral(VELMORA_BUILT_INSTALL_DIR "/Plugins/explain.dll"));
        unzip_ = library_.function<Wiz_SingleEntryUnzipFn>("Wiz_SingleEntryUnzip");
        ASSERT_NE(unzip_, nullptr) << library_.errorText().toStdString();
        QDir(dir_.path()).mkpath("out");
        g_printed.clear();
        g_replaceAnswer = 1;
        g_serviceAnswer = 0;
    }

    QString Out() const { return dir_.path() + "/out/"; }

    int Unzip(const std::vector<Entry>& entries) {
        // Each call overwrites a.wsz, so one test can unpack several archives in turn.
        zip_writer::Write(dir_.file("a.wsz"), zip_writer::Archive(entries));
        return UnzipFile(dir_.file("a.wsz"));
    }
    int UnzipFile(const QString& archive) {
        // The options hold pointers into these byte arrays, so the arrays must outlive the call.
        const QByteArray zipFile = QFile::encodeName(archive), folder = QFile::encodeName(Out());
        ExplainOptions options{};
        options.Options[14] = 1;
        options.ZipFile = zipFile.constData();
        options.ExtractDir = folder.constData();
        // callbacks_ is reset for each call, so NumMembers and TotalSize read afterwards belong to
        // that archive alone.
        callbacks_ = ExplainCallbacks{};
        callbacks_.Print = Print;
        callbacks_.Replace = Replace;
        callbacks_.Service = Service;
        return unzip_(0, nullptr, 0, nullptr, &options, &callbacks_);
    }

    // Every path under the temporary folder but the archives, relative to it.
    QStringList Written() const {
        QStringList found;
        // Hidden and system entries are listed, so a dotfile, FIFO or device made anywhere under
        // the folder shows up, even outside out/. Sorting makes the comparison independent of
        // directory order.
        QDirIterator it(dir_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QDir(dir_.path()).relativeFilePath(it.next());
            if (!path.endsWith(".wsz") && path != "out") found << path;
        }
        found.sort();
        return found;
    }

    testing_support::TempFolder dir_;
    platform::SharedLibrary library_;
    Wiz_SingleEntryUnzipFn unzip_ = nullptr;
    ExplainCallbacks callbacks_{};
};

TEST_F(ExplainUnzipTest, UnpacksEveryFileFlatIntoTheFolder) {
    EXPECT_EQ(Unzip({zip_writer::File("MySkin/", ""), zip_writer::File("MySkin/Main.bmp", "main picture"),
                     zip_writer::File("pledit.txt", "colours", false)}),
              EXPLAIN_OK);
    // The folder entry makes no folder and MySkin/ is dropped, so files land flat in out/.
    EXPECT_EQ(Written(), QStringList({"out/Main.bmp", "out/pledit.txt"}));
    EXPECT_EQ(dir_.read("out/Main.bmp"), "main picture");
    // Only the two files count, and TotalSize is their bytes: 12 + 7 = 19.
    EXPECT_EQ(callbacks_.NumMembers, 2u);
    EXPECT_EQ(callbacks_.TotalSize, 19u);
    // Unpacked files take the user's umask, as every file the user makes: a private one keeps
    // them private, an open one lets the group write.
    for (const auto& [mask, mode] : {std::pair{mode_t(077), 0600}, std::pair{mode_t(002), 0664}}) {
        QDir(Out()).removeRecursively();
        QDir(dir_.path()).mkpath("out");
        // The umask is restored before any assertion. Under 077 a 0666 file becomes 0600; under
        // 002 it becomes 0664.
        const mode_t old = ::umask(mask);
        const int result = Unzip({zip_writer::File("Main.bmp", "main picture")});
        ::umask(old);
        ASSERT_EQ(result, EXPLAIN_OK);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(Out() + "Main.bmp").constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode_t(mode)) << "umask " << std::oct << mask;
    }
}

// A FIFO named like a skin archive is no archive, and is refused without waiting for a writer.
TEST_F(ExplainUnzipTest, AFifoNamedLikeAnArchiveIsNotWaitedOn) {
    testing_support::FifoWatchdog fifo(dir_.file("pipe.wsz"));
    ASSERT_TRUE(fifo.Made());
    int result = EXPLAIN_OK;
    fifo.Run([&] { result = UnzipFile(dir_.file("pipe.wsz")); });
    EXPECT_FALSE(fifo.Released()) << "the archive open waited on the FIFO";
    // The FIFO is reported as no archive and nothing is written.
    EXPECT_EQ(result, EXPLAIN_NO_ARCHIVE);
    EXPECT_TRUE(QDir(Out()).isEmpty());
}

TEST_F(ExplainUnzipTest, NamesThatLeaveTheFolderAndLinksAreSkipped) {
    // This is an absolute path inside the temporary folder, so writing it would show in Written().
    const QByteArray absolute = QFile::encodeName(dir_.file("absolute.bmp"));
    // Each name that leaves out/ is skipped, in Unix or backslash form or with a drive letter, and
    // so is the symlink entry. main.bmp is still written, and the result is EXPLAIN_WARN.
    EXPECT_EQ(Unzip({zip_writer::File("../escape.bmp", "x"), zip_writer::File("skin/../../escape2.bmp", "x"),
                     zip_writer::File("..\\escape3.bmp", "x"), zip_writer::File(absolute, "x"),
                     zip_writer::File("C:\\escape4.bmp", "x"), zip_writer::Link("link.bmp", "/etc/passwd"),
                     zip_writer::File("main.bmp", "kept")}),
              EXPLAIN_WARN);
    EXPECT_EQ(Written(), QStringList({"out/main.bmp"}));
    EXPECT_NE(g_printed.find("../escape.bmp"), std::string::npos) << g_printed;
    EXPECT_NE(g_printed.find("link.bmp"), std::string::npos) << g_printed;
}

TEST_F(ExplainUnzipTest, DevicesPipesAndFoldersByAttributeAreSkipped) {
    Entry device = zip_writer::File("tty.bmp", "");
    // The upper 16 bits of the external attributes hold a Unix mode: 0020000 marks a character
    // device and 0010000 a FIFO.
    device.externalAttributes = 0020666u << 16;
    Entry pipe = zip_writer::File("pipe.bmp", "");
    pipe.externalAttributes = 0010644u << 16;
    Entry dosFolder = zip_writer::File("folder", "");
    // Made-by 0x0014 has host byte 0, MS-DOS, whose attribute bit 0x10 marks a directory.
    dosFolder.madeBy = 0x0014;
    dosFolder.externalAttributes = 0x10;
    EXPECT_EQ(Unzip({device, pipe, dosFolder, zip_writer::File("main.bmp", "kept")}), EXPLAIN_WARN);
    EXPECT_EQ(Written(), QStringList({"out/main.bmp"}));
}

TEST_F(ExplainUnzipTest, ALinkAlreadyInTheFolderIsReplacedNotFollowed) {
    dir_.write("outside.bmp", "outside");
    // out/main.bmp starts as a symlink to a file outside out/.
    ASSERT_TRUE(QFile::link(dir_.file("outside.bmp"), Out() + "main.bmp"));
    EXPECT_EQ(Unzip({zip_writer::File("main.bmp", "inside")}), EXPLAIN_OK);
    EXPECT_EQ(dir_.read("outside.bmp"), "outside");
    EXPECT_FALSE(QFileInfo(Out() + "main.bmp").isSymLink());
    EXPECT_EQ(dir_.read("out/main.bmp"), "inside");
}

TEST_F(ExplainUnzipTest, AGigabyteBombIsRefusedAndLeavesNothing) {
    const Entry bomb = zip_writer::Zeros("bomb.bmp", 1024);
    // Compressed, the bomb stays under 4 << 20 bytes, 4 MiB.
    ASSERT_LT(bomb.data.size(), 4 << 20);
    EXPECT_EQ(Unzip({zip_writer::File("main.bmp", "first"), bomb}), EXPLAIN_TOO_LARGE);
    // main.bmp, though listed first, is gone as well: a refused archive leaves nothing.
    EXPECT_EQ(Written(), QStringList());

    // The same bomb claiming a few hundred bytes: stopped by what it really inflates to.
    Entry liar = bomb;
    // The header claims 300 bytes, so only the bytes really inflated can stop it.
    liar.size = 300;
    const int result = Unzip({zip_writer::File("main.bmp", "first"), liar});
    EXPECT_TRUE(result == EXPLAIN_TOO_LARGE || result == EXPLAIN_BAD_ARCHIVE) << result;
    EXPECT_EQ(Written(), QStringList());
    // TotalSize may pass EXPLAIN_MAX_TOTAL_BYTES by at most 64u << 10, 65536 bytes.
    EXPECT_LE(callbacks_.TotalSize, EXPLAIN_MAX_TOTAL_BYTES + (64u << 10));
}

TEST_F(ExplainUnzipTest, TooManyEntriesAreRefused) {
    std::vector<Entry> entries;
    // i runs from 0 to EXPLAIN_MAX_ENTRIES inclusive, which makes one entry over the limit.
    for (int i = 0; i <= EXPLAIN_MAX_ENTRIES; ++i) entries.push_back(zip_writer::File(QByteArray::number(i), "", false));
    EXPECT_EQ(Unzip(entries), EXPLAIN_TOO_LARGE);
    EXPECT_EQ(Written(), QStringList());
}

TEST_F(ExplainUnzipTest, TruncatedDamagedAndForeignFilesFailCleanly) {
    const QByteArray whole =
        zip_writer::Archive({zip_writer::File("main.bmp", QByteArray(5000, 'm')), zip_writer::File("eqmain.bmp", "e")});
    // The cuts range from 10 bytes to 5 bytes short of the end.
    for (const int cut : {10, 100, int(whole.size()) / 2, int(whole.size()) - 5}) {
        zip_writer::Write(dir_.file("cut.wsz"), whole.left(cut));
        const int result = UnzipFile(dir_.file("cut.wsz"));
        EXPECT_TRUE(result == EXPLAIN_NO_ARCHIVE || result == EXPLAIN_BAD_ARCHIVE) << cut << ": " << result;
        EXPECT_EQ(Written(), QStringList()) << cut;
    }
    // A damaged second entry: the first one unpacked before it is taken away again.
    Entry damaged = zip_writer::File("volume.bmp", QByteArray(3000, 'v'));
    // Flipping the lowest bit makes the stored CRC disagree with the data.
    damaged.crc ^= 1;
    EXPECT_EQ(Unzip({zip_writer::File("main.bmp", "m"), damaged}), EXPLAIN_BAD_ARCHIVE);
    EXPECT_EQ(Written(), QStringList());

    dir_.write("text.wsz", "just some text, no archive");
    EXPECT_EQ(UnzipFile(dir_.file("text.wsz")), EXPLAIN_NO_ARCHIVE);
    // A missing archive gives EXPLAIN_NO_ARCHIVE just as plain text does, and Print has received
    // text by now.
    EXPECT_EQ(UnzipFile(dir_.file("missing.wsz")), EXPLAIN_NO_ARCHIVE);
    EXPECT_FALSE(g_printed.empty());
    // Null options and callbacks give EXPLAIN_BAD_ARGS.
    EXPECT_EQ(unzip_(0, nullptr, 0, nullptr, nullptr, nullptr), EXPLAIN_BAD_ARGS);
}

TEST_F(ExplainUnzipTest, NamesAreUtf8WhenTheyAreElseGb18030) {
    Entry flagged = zip_writer::File("界面.bmp", "flagged");
    flagged.utf8Flag = true;
    // The first name's bytes are not valid UTF-8 and carry no flag, so they are read as GB18030.
    // The third name is unflagged but valid UTF-8, so it stays UTF-8.
    EXPECT_EQ(Unzip({zip_writer::File("\xC6\xA4\xB7\xF4.bmp", "windows"), flagged,
                     zip_writer::File("歌词.txt", "unflagged utf-8")}),
              EXPLAIN_OK);
    EXPECT_EQ(Written(), QStringList({"out/歌词.txt", "out/界面.bmp", "out/皮肤.bmp"}));
    EXPECT_EQ(dir_.read("out/皮肤.bmp"), "windows");
}

TEST_F(ExplainUnzipTest, CallbacksDecideReplacingAndStopping) {
    dir_.write("out/main.bmp", "old");
    g_replaceAnswer = 0;
    // With Replace answering 0 the existing main.bmp is kept, yet text.bmp is unpacked and the
    // result stays EXPLAIN_OK.
    EXPECT_EQ(Unzip({zip_writer::File("main.bmp", "new"), zip_writer::File("text.bmp", "t")}), EXPLAIN_OK);
    EXPECT_EQ(dir_.read("out/main.bmp"), "old");
    EXPECT_EQ(dir_.read("out/text.bmp"), "t");

    QFile::remove(Out() + "text.bmp");
    g_replaceAnswer = 1;
    g_serviceAnswer = 1;
    // A Service answer of 1 stops the unpacking before main.bmp is replaced.
    EXPECT_EQ(Unzip({zip_writer::File("main.bmp", "new")}), EXPLAIN_STOPPED);
    EXPECT_EQ(dir_.read("out/main.bmp"), "old");
    g_serviceAnswer = 0;
    EXPECT_EQ(Unzip({zip_writer::File("main.bmp", "new")}), EXPLAIN_OK);
    EXPECT_EQ(dir_.read("out/main.bmp"), "new");
}

}  // namespace
