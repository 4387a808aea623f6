// The playlist box's inputs and orders: arguments, files, playlist files, folder and CD scans,
// the six sort modes and the time total, on the box of a main window over a private install folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QtCore/qtestsupport_core.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/drives.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "platform/text_file.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/app/form1.h"
#include "player/playlist/list_loader.h"
#include "player/playlist/playlist_box.h"
#include "player/playlist/playlist_files.h"
#include "player/playlist/playlist_item.h"
#include "player/playlist/saved_list.h"
#include "player/playback/run.h"
#include "tests/fifo_watchdog.h"
#include "tests/test_support.h"

namespace {

// Fixture for every test here: each test gets a new main window over a fresh temporary install
// folder, so the playlist, saved list and settings start empty and no state carries over to the
// next test.
class PlaylistBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plugin setup gives the file masks that scans and .m3u loads go by. Later tests show
        // the *.wma;*.mid line excluded, and .dat files taken only above a size: in the
        // folder-scan test a 4 MiB one is skipped and a 6 MiB one kept.
        dir_.write("Plugins/FilePlus.ini",
                   "[decode_setup]\r\nDECODE0=*.MP3;*.wav\r\nDECODE1=*.cda\r\nDECODE2=*.wma;*.mid\r\n"
                   "DECODE3=*.avi;*.dat\r\n");
        // The form is given the install folder with a trailing slash, and later tests expect paths
        // built on it, such as the skins folder.
        form_ = new TForm1(dir_.path() + "/");
        // The box is reached through the ListBox1 global that the form fills. A QPointer becomes
        // null if the window deletes the box, instead of dangling.
        box_ = ListBox1;
        ASSERT_NE(box_, nullptr);
        // With UseReverse, each new entry goes on top. With AutoPlayNewFile, an addFile asked to
        // play starts the new entry. Tests that need the other order set these again.
        box_->UseReverse = true;
        box_->AutoPlayNewFile = true;
    }
    void TearDown() override {
        // QuietClose is set before close(). The fixture owns the form and deletes it itself.
        form_->QuietClose = true;
        form_->close();
        delete form_;
        // The fake drives and the message recorder are process-wide, so they are reset here, or
        // the next test would see them.
        platform::SetFakeDrives(std::nullopt);
        platform::SetMessageRecorder({});
    }
    QStringList Paths() const {
        QStringList paths;
        for (const QString& entry : box_->Items()) paths << playlist::PathField(entry).toString();
        return paths;
    }
    // A file of `bytes` bytes (sparse), its folders made.
    QString Touch(const QString& name, qint64 bytes = 0) const {
        // Writing an empty file makes its folders. resize then extends it without writing data, so
        // the large .dat files cost no disk.
        dir_.write(name, "");
        QFile(dir_.file(name)).resize(bytes);
        return dir_.file(name);
    }
    // Writes through the same text writer the player uses. An ASSERT in a void helper leaves only
    // the helper, and gtest still marks the test failed.
    void Lines(const QString& name, const QStringList& lines) const {
        QString error;
        ASSERT_TRUE(platform::WriteTextLines(dir_.file(name), lines, &error)) << error.toStdString();
    }

    // Owns the temporary install folder and removes it when the fixture is destroyed.
    testing_support::TempFolder dir_;
    TForm1* form_ = nullptr;
    QPointer<TListBox1> box_;
};

// Rows a, b, c, with c playing at 2. An entry added on top pushes c to 3, and the selection and
// highlight are cleared, because row numbers no longer match.
TEST_F(PlaylistBoxTest, AddFileGoesToTheTopAndThePlayingEntryMovesDown) {
    box_->SetItems({"<?/m/a.mp3?>", "<?/m/b.mp3?>", "<?/m/c.mp3?>"});
    Ctrl->Run->Index = 2;
    box_->LastSelected = 1;
    box_->addFile("/m/new.mp3", false);
    EXPECT_EQ(box_->Item(0), "<?/m/new.mp3?>");
    EXPECT_EQ(Ctrl->Run->Index, 3);
    EXPECT_EQ(box_->LastSelected, -1);
    EXPECT_EQ(box_->ItemIndex(), -1);
    // Text already in entry form is kept as given. With play set and AutoPlayNewFile on, the new
    // top row 0 becomes the playing one.
    box_->addFile("<*Radio*><?mms://h/s?>", true);
    EXPECT_EQ(box_->Item(0), "<*Radio*><?mms://h/s?>") << "an entry stays as it is";
    EXPECT_EQ(Ctrl->Run->Index, 0) << "played";

    // Without UseReverse the entry is appended and played at Count()-1.
    box_->UseReverse = false;
    box_->addFile("/m/last.mp3", true);
    EXPECT_EQ(box_->Item(box_->Count() - 1), "<?/m/last.mp3?>");
    EXPECT_EQ(Ctrl->Run->Index, box_->Count() - 1);
    // With AutoPlayNewFile off, the play flag does nothing. The index stays on last.mp3, which is
    // now one row above the end.
    box_->AutoPlayNewFile = false;
    box_->addFile("/m/quiet.mp3", true);
    EXPECT_EQ(Ctrl->Run->Index, box_->Count() - 2);
}

// An existing .m3u or .pls handed to addFile replaces every row instead of becoming a row, and the
// replacement leaves nothing playing.
TEST_F(PlaylistBoxTest, ExistingListFileReplacesThePlaylist) {
    // The #EXTM3U header and the backslash-relative line leave no row. The other three lines
    // arrive reversed, because UseReverse puts each on top.
    Lines("l.m3u", {"#EXTM3U", "music\\rel.mp3", "/m/1.mp3", "C:\\m\\2.wav", "http://h/play?id=3.mp3"});
    // Of the .pls lines only File1 gives a row; Title1 and Length1 do not.
    Lines("l.pls", {"[playlist]", "File1=http://h/x.mp3", "Title1=x.mp3", "Length1=9"});
    box_->SetItems({"<?/m/old.mp3?>"});
    Ctrl->Run->Index = 0;
    box_->addFile(dir_.file("l.m3u"), true);
    EXPECT_EQ(Paths(), (QStringList{"http://h/play?id=3.mp3", "C:\\m\\2.wav", "/m/1.mp3"})) << "each line on top";
    EXPECT_EQ(Ctrl->Run->Index, -1);
    box_->addFile(dir_.file("l.pls"), false);
    EXPECT_EQ(Paths(), QStringList{"http://h/x.mp3"});
    // A list name that does not exist is not read; it is added like any other file.
    box_->addFile(dir_.file("gone.m3u"), false);
    EXPECT_EQ(box_->Item(0), "<?" + dir_.file("gone.m3u") + "?>") << "a missing list is an entry";
}

// A .kpl opened in place of the rows keeps its lines as they stand, but when appended only real
// entries arrive.
TEST_F(PlaylistBoxTest, KplReplaceKeepsEveryLineAndAppendTakesTheLinesFromTheLast) {
    Lines("a.kpl", {"<?/m/a.mp3?><#01:00#>", "", "<?/m/nested.KPL?>", "<?/m/c.mp3?><#123:04#>"});
    // Replace mode: all four lines become rows, even the empty one and the one naming a missing
    // .KPL.
    box_->loadList(dir_.file("a.kpl"), true);
    EXPECT_EQ(box_->Count(), 4) << "the empty line too";
    // Only the 01:00 of a.mp3 enters the total, giving 60 seconds.
    EXPECT_EQ(box_->TotalSeconds, 60) << "123:04 is shown, never counted";

    box_->SetItems({"<?/m/x.mp3?>"});
    // Append with UseReverse: the lines go on top from the last one back, so a.mp3 ends first and
    // the file's order holds above x. The empty line and the nested.KPL line give no row.
    box_->loadList(dir_.file("a.kpl"), false);
    EXPECT_EQ(Paths(), (QStringList{"/m/a.mp3", "/m/c.mp3", "/m/x.mp3"}));
    box_->UseReverse = false;
    box_->SetItems({"<?/m/x.mp3?>"});
    // Append without UseReverse also starts from the last line, so the file's order comes out
    // reversed after x.
    box_->loadList(dir_.file("a.kpl"), false);
    EXPECT_EQ(Paths(), (QStringList{"/m/x.mp3", "/m/c.mp3", "/m/a.mp3"})) << "appended from the last line";
}

// A list file's lines go in one by one, where UseReverse puts each new entry, and afterwards no
// entry is the playing one.
TEST_F(PlaylistBoxTest, AppendedListsGoInLineByLineAndLeaveNoPlayingEntry) {
    // The #EXTM3U and #EXTINF lines are skipped, and 2.wma is dropped by the masks.
    Lines("l.m3u", {"#EXTM3U", "#EXTINF:10,One", "/m/1.mp3", "/m/2.wma", "/m/3.mp3"});
    Lines("l.pls", {"[playlist]", "File1=/m/p1.mp3", "Title1=p1", "File2=/m/p2.mp3"});
    box_->SetItems({"<?/m/old0.mp3?>", "<?/m/old1.mp3?>"});
    Ctrl->Run->Index = 1;
    // Lines taken first to last, each on top: 1 goes up, then 3 above it. The previous playing row
    // is cleared rather than moved.
    box_->loadList(dir_.file("l.m3u"), false);
    EXPECT_EQ(Paths(), (QStringList{"/m/3.mp3", "/m/1.mp3", "/m/old0.mp3", "/m/old1.mp3"}));
    EXPECT_EQ(Ctrl->Run->Index, -1);
    box_->UseReverse = false;
    Ctrl->Run->Index = 0;
    // loadList2 appends a .pls; without UseReverse the File entries follow in order after the four
    // existing rows.
    box_->loadList2(dir_.file("l.pls"));
    EXPECT_EQ(Paths().mid(4), (QStringList{"/m/p1.mp3", "/m/p2.mp3"}));
    EXPECT_EQ(Ctrl->Run->Index, -1);
}

// A list named in a list gives its own entries in its place.
TEST_F(PlaylistBoxTest, ListNamedInAListIsReadInItsPlace) {
    Lines("inner.m3u", {"/m/i1.mp3", "/m/i2.mp3"});
    // The inner list sits between two songs of the outer .kpl, and its two songs must take that
    // same place.
    Lines("outer.kpl", {"/m/first.mp3", dir_.file("inner.m3u"), "/m/last.mp3"});
    box_->SetItems({"<?/m/x.mp3?>"});
    box_->loadList(dir_.file("outer.kpl"), false);
    EXPECT_EQ(Paths(), (QStringList{"/m/first.mp3", "/m/i1.mp3", "/m/i2.mp3", "/m/last.mp3", "/m/x.mp3"}));
}

// Seven lists of eleven lines, each naming the next one twice: read once each, not 127 times,
// and every reference gives the whole list.
TEST_F(PlaylistBoxTest, ListsNamedOverAndOverAreReadOncePerLoad) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // List k holds nine songs with two lines naming list k+1 inserted. After both inserts, those
    // lines follow songs 2 and 5, so each nested list is expanded mid-file.
    for (int k = 0; k < 7; ++k) {
        QStringList lines;
        for (int t = 0; t < 9; ++t) lines << QString("/m/%1-%2.mp3").arg(k).arg(t);
        if (k < 6) lines.insert(3, dir_.file(QString("%1.m3u").arg(k + 1)));
        if (k < 6) lines.insert(7, dir_.file(QString("%1.m3u").arg(k + 1)));
        Lines(QString("%1.m3u").arg(k), lines);
    }
    // File order without UseReverse lets the first five rows show list 1 expanded right after 0-2.
    box_->UseReverse = false;
    box_->loadList(dir_.file("0.m3u"), true);
    // 9 entries in the last list, then 2 x the next list + 9 in each before it.
    EXPECT_EQ(box_->Count(), 1143);
    EXPECT_EQ(Paths().mid(0, 5), (QStringList{"/m/0-0.mp3", "/m/0-1.mp3", "/m/0-2.mp3", "/m/1-0.mp3", "/m/1-1.mp3"}));
    EXPECT_TRUE(shown.isEmpty()) << "nothing was cut short";
}

// A chain of lists deeper than the player follows is cut, and the user is told once.
TEST_F(PlaylistBoxTest, DeepChainOfListsIsCutAndSaidOnce) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // 2000 lists, each holding one song and the name of the next, is far deeper than the loader's
    // maxDepth.
    constexpr int kChain = 2000;
    for (int k = 0; k < kChain; ++k) {
        QFile file(dir_.file(QString("c%1.m3u").arg(k)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Raw CRLF bytes are written directly. Each QFile closes at the end of its loop pass, so
        // every list is complete before the load.
        file.write(QString("/m/%1.mp3\r\n%2\r\n").arg(k).arg(dir_.file(QString("c%1.m3u").arg(k + 1))).toUtf8());
    }
    box_->loadList(dir_.file("c0.m3u"), true);
    const playlist::ListLoadLimits limits;
    // One song from each list from c0 to c(maxDepth), so maxDepth + 1 rows. Deeper lists are never
    // opened.
    EXPECT_EQ(box_->Count(), limits.maxDepth + 1);
    EXPECT_EQ(Paths().first(), QString("/m/%1.mp3").arg(limits.maxDepth)) << "each line went on top";
    ASSERT_EQ(shown.size(), 1);
    // A single message for the whole cut, checked by one word it must hold, not by its full text.
    EXPECT_TRUE(shown[0].contains("嵌套")) << shown[0].toStdString();
}

// Entries are saved one per line: only a line feed inside a name or argument could split an entry
// or smuggle a second one into the saved list, and a NUL names no file. Every other character a
// Linux name may hold stays, and a .kpl's lines become entries unchanged, whatever their length.
TEST_F(PlaylistBoxTest, OnlyLineFeedsAndNulsKeepATextFromBeingAnEntry) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // Each of these three inputs holds a line feed and gives no row. The later empty-message check
    // shows they are dropped without a message.
    box_->addFile("/m/a\nb.mp3", true);
    box_->addParam("/m/x.mp3\r\n<?/m/evil.mp3?>");
    box_->addParam("vmp://x<ONE>www.host.cn/a\n.mp3");
    EXPECT_EQ(box_->Count(), 0);
    box_->UseReverse = false;
    // A BEL inside a name stays, and the tab at the end of the second line is trimmed.
    dir_.write("l.m3u", "/m/bell\x07.mp3\r\n/m/ok.mp3\t\r\n");
    box_->loadList(dir_.file("l.m3u"), false);
    EXPECT_EQ(Paths(), (QStringList{"/m/bell\x07.mp3", "/m/ok.mp3"})) << "only the ends of a line are trimmed";
    // The scan gets three files: one with a line feed in its name, which is skipped, one with a
    // tab, and one whose name holds the entry markers.
    Touch("t/bad\nname.mp3");
    Touch("t/tab\tname.mp3");
    Touch("t/<?odd?>.mp3");
    box_->SearchFile(dir_.file("t"), false);
    EXPECT_EQ(Paths().mid(2), (QStringList{dir_.file("t/<?odd?>.mp3"), dir_.file("t/tab\tname.mp3")}))
        << "a name holding the path markers is a path too";
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    // Written as .kpl and read back in replace mode, the rows must come back identical,
    // marker-like name included.
    ASSERT_TRUE(playlist::WriteKpl(dir_.file("saved.kpl"), box_->Items()));
    const QStringList saved = box_->Items();
    box_->loadList(dir_.file("saved.kpl"), true);
    EXPECT_EQ(box_->Items(), saved);
    EXPECT_EQ(Paths().value(2), dir_.file("t/<?odd?>.mp3")) << "read back, it is still that path";

    // A .kpl opened in place of the rows keeps every line as it stands but one holding a NUL.
    const QString longLine = "<?/m/" + QString(40000, 'a') + ".mp3?>";
    // The byte array is built with an explicit length of 16 so the NUL inside the last line is
    // kept, not taken as the end of the string.
    dir_.write("lines.kpl", "<?/m/k.mp3?>\r\n\x01\x02.mp3\r\n<?/m/tab\t.mp3?>\x1b[0m\r\n" + longLine.toUtf8() + "\r\n" +
                                QByteArray("<?/m/n\0l.mp3?>\r\n", 16));
    box_->loadList(dir_.file("lines.kpl"), true);
    // The BEL-free control bytes, the escape sequence and the 40000-character line all stay; only
    // the NUL line is dropped, with one message counting it.
    EXPECT_EQ(box_->Items(), (QStringList{"<?/m/k.mp3?>", "\x01\x02.mp3", "<?/m/tab\t.mp3?>\x1b[0m", longLine}));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "已跳过 1 个含换行符或空字符、不能作为文件名的条目。");
    // A file that is not text at all (a NUL near its start) is refused whole; the rows stay.
    dir_.write("bytes.kpl", QByteArray("<?/m/b.mp3?>\r\n\x01\x02\x00\xff.mp3\r\n", 21));
    box_->loadList(dir_.file("bytes.kpl"), true);
    EXPECT_EQ(box_->Count(), 4);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "无法读取" + dir_.file("bytes.kpl") + "：这不是文本文件") << shown[1].toStdString();
}

// Lists saved as UTF-16 ("Unicode" in Windows editors), with a byte-order mark or without, are
// text like any other: no NULs in entries, no silently empty load.
TEST_F(PlaylistBoxTest, Utf16ListsAreReadAsText) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // Builds UTF-16 bytes by hand, one code unit at a time, high byte first for big-endian. A
    // byte-order mark goes in front only when asked.
    const auto utf16 = [](const QString& text, bool bigEndian, bool mark) {
        QByteArray bytes = mark ? QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE") : QByteArray();
        for (const QChar c : text) {
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
        }
        return bytes;
    };
    const QString m3u = u"#EXTM3U\r\n/音乐/歌.mp3\r\nhttp://h/s.mp3\r\n"_qs;
    box_->UseReverse = false;  // the lines in file order
    // All four combinations, both byte orders with and without a mark, must decode to the same two
    // paths. The #EXTM3U header leaves no row.
    for (const bool bigEndian : {false, true}) {
        for (const bool mark : {true, false}) {
            dir_.write("u16.m3u", utf16(m3u, bigEndian, mark));
            box_->loadList(dir_.file("u16.m3u"), true);
            EXPECT_EQ(Paths(), (QStringList{"/音乐/歌.mp3", "http://h/s.mp3"})) << bigEndian << mark;
        }
    }
    // A little-endian .kpl with a mark keeps its entries whole, title and time markers included.
    dir_.write("u16.kpl", utf16(u"<?/音乐/歌.mp3?><#03:25#>\r\n<*台*><?http://h/s?>\r\n"_qs, false, true));
    box_->loadList(dir_.file("u16.kpl"), true);
    EXPECT_EQ(box_->Items(), (QStringList{u"<?/音乐/歌.mp3?><#03:25#>"_qs, u"<*台*><?http://h/s?>"_qs}));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// A path or URL longer than any real one is still what the list holds: kept, not dropped.
TEST_F(PlaylistBoxTest, LongTextsBecomeEntriesAsTheyStand) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // kMaxEntryChars characters plus the folder and extension, so the path is longer than that
    // constant, yet each route below keeps it.
    const QString longPath = "/m/" + QString(playlist::kMaxEntryChars, 'a') + ".mp3";
    box_->UseReverse = false;
    // Added directly, then through an .m3u line, then inside a .kpl entry. Each route must keep
    // the text as given.
    box_->addFile(longPath, false);
    EXPECT_EQ(Paths(), QStringList{longPath});
    dir_.write("long.m3u", (longPath + "\r\n/m/ok.mp3\r\n").toUtf8());
    box_->loadList(dir_.file("long.m3u"), true);
    EXPECT_EQ(Paths(), (QStringList{longPath, "/m/ok.mp3"}));
    dir_.write("long.kpl", ("<?" + longPath + "?>\r\n<?/m/k.mp3?>\r\n").toUtf8());
    box_->loadList(dir_.file("long.kpl"), true);
    EXPECT_EQ(box_->Items(), (QStringList{"<?" + longPath + "?>", "<?/m/k.mp3?>"}));
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// Root reads every folder: the scan runs with this thread's power to pass permissions lowered.
class WithoutFolderPowers {
public:
    // capget reads the calling thread's capability sets into saved_. If it fails, nothing is
    // lowered and the destructor does nothing.
    WithoutFolderPowers() {
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        // Both capability bits are below 32, so clearing them in the first data word is enough.
        // Only the effective set changes, and the permitted set still allows restoring.
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    // The saved sets are written back only when the capset call succeeded, so a failed lowering is
    // never followed by a restore.
    ~WithoutFolderPowers() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
    }
    // Not copyable, so the saved sets are restored exactly once.
    WithoutFolderPowers(const WithoutFolderPowers&) = delete;
    WithoutFolderPowers& operator=(const WithoutFolderPowers&) = delete;

private:
    // Version 3 uses two data words. A pid of 0 means the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

// Folders a scan cannot read are skipped and said once for the whole scan, each with its reason.
TEST_F(PlaylistBoxTest, UnreadableFoldersOfAScanAreSaidOnce) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // Two unreadable folders, one at the top and one nested, beside files that are still readable.
    for (const char* name : {"s/a.mp3", "s/locked/x.mp3", "s/deep/locked/y.mp3", "s/deep/z.mp3"}) Touch(name);
    for (const char* name : {"s/locked", "s/deep/locked"})
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.file(name)).constData(), 0), 0);
    box_->UseReverse = false;
    {
        // The powers are lowered only for the scan's scope and come back before the permissions
        // are restored.
        const WithoutFolderPowers lowered;
        box_->SearchFile(dir_.file("s"), true);
    }
    // Permissions are restored so the temporary folder can be deleted afterwards.
    for (const char* name : {"s/locked", "s/deep/locked"}) ::chmod(QFile::encodeName(dir_.file(name)).constData(), 0755);
    EXPECT_EQ(Paths(), (QStringList{dir_.file("s/a.mp3"), dir_.file("s/deep/z.mp3")}));
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    // The message counts both folders and lists each with its reason, the nested one first.
    EXPECT_EQ(shown[0], "有 2 个文件夹无法读取，已跳过：\n" + dir_.file("s/deep/locked/") + "：没有权限\n" +
                            dir_.file("s/locked/") + "：没有权限");
}

TEST_F(PlaylistBoxTest, MediaPlayerTypesAreNeitherListedNorScanned) {
    // The .wma and the upper-case .MID are dropped by the excluded mask line, as is .txt, which no
    // mask matches. Only d.mp3 is left.
    Lines("l.m3u", {"/m/a.wma", "/m/b.MID", "/m/c.txt", "/m/d.mp3"});
    box_->loadList(dir_.file("l.m3u"), true);
    EXPECT_EQ(Paths(), (QStringList{"/m/d.mp3"}));
    Touch("t/song.mid");
    Touch("t/song.mp3");
    box_->UseReverse = false;
    // A scan applies the same exclusion: song.mid is skipped and song.mp3 appended.
    box_->SearchFile(dir_.file("t"), false);
    EXPECT_EQ(Paths(), (QStringList{"/m/d.mp3", dir_.file("t/song.mp3")}));
}

TEST_F(PlaylistBoxTest, ListsNamingThemselvesOrEachOtherAreReadOnce) {
    // A list naming itself: the second mention is skipped, so only its song loads and the load
    // ends.
    Lines("self.m3u", {dir_.file("self.m3u"), "/m/s.mp3"});
    box_->loadList(dir_.file("self.m3u"), true);
    EXPECT_EQ(Paths(), QStringList{"/m/s.mp3"});

    Lines("a.m3u", {"/m/a.mp3", dir_.file("b.m3u")});
    Lines("b.m3u", {"/m/b.mp3", dir_.file("a.kpl")});
    // a.kpl names a.m3u, which names b.m3u, which names a.kpl again and closes the cycle. Appended
    // on top of s.mp3, each list is read once.
    Lines("a.kpl", {dir_.file("a.m3u")});
    box_->loadList(dir_.file("a.kpl"), false);
    EXPECT_EQ(Paths(), (QStringList{"/m/a.mp3", "/m/b.mp3", "/m/s.mp3"})) << "b's mention of a.kpl was skipped";
    // The record of lists already read lasts for one load only, so reading self.m3u again works.
    box_->loadList(dir_.file("self.m3u"), true);
    EXPECT_EQ(Paths(), QStringList{"/m/s.mp3"}) << "a list read before can be read again";
}

TEST_F(PlaylistBoxTest, UnreadableListLeavesTheRowsAndSaysWhy) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // Folders with list names: loading each must fail and say so, without changing the rows.
    QDir().mkpath(dir_.file("folder.m3u"));
    QDir().mkpath(dir_.file("folder.kpl"));
    box_->SetItems({"<?/m/keep.mp3?>"});
    box_->loadList(dir_.file("folder.m3u"), true);
    box_->loadList(dir_.file("folder.kpl"), true);
    EXPECT_EQ(Paths(), QStringList{"/m/keep.mp3"});
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains("folder.kpl"));
}

TEST_F(PlaylistBoxTest, ChineseNamesRoundTripInGb18030AndUtf8) {
    const QString entry = "<?/音乐/北京.mp3?><*北京欢迎你*><#04:01#>";
    // A GB18030 .kpl gives back the entry with path, title and time intact.
    dir_.write("gb.kpl", platform::EncodeGb18030(entry + "\r\n"));
    box_->loadList(dir_.file("gb.kpl"), true);
    EXPECT_EQ(box_->Items(), QStringList{entry});
    // A UTF-8 file with a byte-order mark and bare LF line ends, then a GB18030 file with
    // upper-case .MP3. Both are appended on top, so the newest is first.
    dir_.write("u8.m3u", QString("\xEF\xBB\xBF/音乐/上海.mp3\n").toUtf8());
    dir_.write("gb.m3u", platform::EncodeGb18030("/音乐/中国.MP3\r\n"));
    box_->loadList(dir_.file("u8.m3u"), false);
    box_->loadList(dir_.file("gb.m3u"), false);
    EXPECT_EQ(Paths(), (QStringList{"/音乐/中国.MP3", "/音乐/上海.mp3", "/音乐/北京.mp3"}));
    ASSERT_TRUE(playlist::WriteKpl(dir_.file("out.kpl"), box_->Items()));
    // The .m3u keeps only paths, so its round trip is checked on Paths() in file order, without
    // UseReverse.
    ASSERT_TRUE(playlist::WriteM3u(dir_.file("out.m3u"), box_->Items()));
    const QStringList saved = box_->Items();
    box_->loadList(dir_.file("out.kpl"), true);
    EXPECT_EQ(box_->Items(), saved);
    box_->UseReverse = false;
    box_->loadList(dir_.file("out.m3u"), true);
    EXPECT_EQ(Paths(), (QStringList{"/音乐/中国.MP3", "/音乐/上海.mp3", "/音乐/北京.mp3"}));
}

TEST_F(PlaylistBoxTest, AddParamRoutes) {
    platform::TRegistry reg;
    // Opens the player's registry key, creating it if absent, and puts a path in ParamStr for
    // "<ALL>" to collect.
    ASSERT_TRUE(reg.OpenKey("Software\\Velmora", true));
    reg.WriteString("ParamStr", "/m/handed.mp3");
    box_->addParam("<ALL>");
    EXPECT_EQ(Paths(), QStringList{"/m/handed.mp3"});
    EXPECT_FALSE(reg.ValueExists("ParamStr")) << "read once";
    box_->addParam("<ALL>");
    box_->addParam("");
    box_->addParam("vmp://list<ALL>http://h/a.mp3");
    box_->addParam("VMP://other");
    box_->addParam("vmp://x<ONE>a.b/c");  // http://a.b/c: 12 characters, dropped
    EXPECT_EQ(box_->Count(), 1);
    box_->addParam("vmp://x<ONE>www.host.cn/a.mp3");
    box_->addParam("Vmp://x<ONE>mms://host/live");
    EXPECT_EQ(Paths(), (QStringList{"mms://host/live", "http://www.host.cn/a.mp3", "/m/handed.mp3"}));

    dir_.write("in/Cool.WSZ", "new");
    dir_.write("skins/cool.wsz", "old");
    dir_.write("in/Other.wsz", "other");
    // A skin whose name matches an existing one in any case is not copied over it. A .wsz that is
    // not a zip archive is not copied either.
    box_->addParam(dir_.file("in/Cool.WSZ"));
    box_->addParam(dir_.file("in/Other.wsz"));
    // A .wsz given as a URL is not a skin install; it becomes an ordinary entry.
    box_->addParam("http://h/web.wsz");
    EXPECT_EQ(dir_.read("skins/cool.wsz"), "old") << "a skin of that name is kept";
    EXPECT_FALSE(QFileInfo::exists(dir_.file("skins/Other.wsz"))) << "no zip archive: not copied in";
    EXPECT_EQ(Ctrl->ReadString("SkinsPath", ""), dir_.path() + "/skins/");
    EXPECT_EQ(Paths().first(), "http://h/web.wsz");
}

TEST_F(PlaylistBoxTest, SortsReverseAndShuffleKeepThePlayingEntry) {
    // Two rows with times and two without, c playing at row 0, and row 3 highlighted.
    box_->SetItems({"<?/m/c.mp3?><#03:00#>", "<?/m/b.ogg?>", "<?/m/d.mp3?><#01:00#>", "<?/m/A.wav?>"});
    Ctrl->Run->Index = 0;
    box_->LastSelected = 3;
    // Mode 4: rows without a time first, then by time. Ties go by entry text with case ignored, so
    // A.wav sorts before b.ogg. The playing c, with the longest time, ends at 3.
    box_->listSorted(4);
    EXPECT_EQ(Paths(), (QStringList{"/m/A.wav", "/m/b.ogg", "/m/d.mp3", "/m/c.mp3"}))
        << "no time first, then by the entry text, case ignored";
    EXPECT_EQ(Ctrl->Run->Index, 3);
    EXPECT_EQ(box_->LastSelected, 3) << "a row number, as the highlight stays on its row";
    // Mode 2 gives the opposite order of mode 4. The playing c goes back to 0.
    box_->listSorted(2);
    EXPECT_EQ(Paths(), (QStringList{"/m/c.mp3", "/m/d.mp3", "/m/b.ogg", "/m/A.wav"}));
    EXPECT_EQ(Ctrl->Run->Index, 0);

    box_->SetItems({"<?/m/中国.mp3?>", "<?/m/上海.mp3?>", "<*北京*><?http://h/x?>"});
    // Mode 1 sorts by shown title. A <*title*> marker wins over the file name, and Han titles go
    // by pinyin.
    box_->listSorted(1);
    EXPECT_EQ(box_->GetTitle(0), "北京") << "Han by pinyin: b < s < z";
    EXPECT_EQ(box_->GetTitle(1), "上海");
    EXPECT_EQ(box_->GetTitle(2), "中国");

    box_->SetItems({"<?/1?>", "<?/2?>", "<?/3?>", "<?/4?>", "<?/5?>"});
    Ctrl->Run->Index = 1;
    // Mode 5 reverses the rows: the playing row 1 becomes 5 - 1 - 1 = 3.
    box_->listSorted(5);
    EXPECT_EQ(Paths(), (QStringList{"/5", "/4", "/3", "/2", "/1"}));
    EXPECT_EQ(Ctrl->Run->Index, 3);
    // Mode 6 shuffles. Over twenty rounds the playing index must follow "/2" wherever it lands,
    // and sorting the result shows no row was lost or doubled.
    for (int round = 0; round < 20; ++round) {
        box_->listSorted(6);
        ASSERT_EQ(box_->Item(Ctrl->Run->Index), "<?/2?>");
    }
    QStringList shuffled = Paths();
    shuffled.sort();
    EXPECT_EQ(shuffled, (QStringList{"/1", "/2", "/3", "/4", "/5"}));
    // An empty list in modes 5 and 6, and the unknown mode 9, must leave nothing behind and not
    // fail.
    box_->SetItems({});
    box_->listSorted(5);
    box_->listSorted(6);
    box_->listSorted(9);
    EXPECT_EQ(box_->Count(), 0);
}

TEST_F(PlaylistBoxTest, TimesTitlesAndWidth) {
    // Only 03:25, 205 seconds, is counted. The 123:04 placed before the path is not, and the URL
    // row has no time.
    box_->SetItems({"<?/m/a.mp3?><#03:25#>", "<#123:04#><?/m/b.mp3?>", "<?http://h/dir/?>"});
    box_->RefreshAllTime();
    EXPECT_EQ(box_->TotalSeconds, 205);
    // After these two calls the total is 0; index 7 is past the three rows.
    box_->ChangeTime(0, true);
    box_->ChangeTime(7, false);
    EXPECT_EQ(box_->TotalSeconds, 0);
    EXPECT_EQ(box_->GetTitle(0), "a");
    // A URL ending in a slash has no file stem, so its title is empty.
    EXPECT_EQ(box_->GetTitle(2), "");

    const int before = box_->width();
    // With no PlaylistWindow set, initListWidth has nothing to measure and leaves the width alone.
    box_->initListWidth();
    EXPECT_EQ(box_->width(), before) << "no playlist window, nothing to fit";
    QWidget window;
    QWidget panel(&window);
    panel.resize(240, 100);
    PlaylistWindow = &window;
    box_->setParent(&panel);
    box_->resize(10, 28);
    box_->SetItems({"<?/1?>", "<?/2?>"});
    box_->initListWidth();
    // Two rows: the box fills the panel's 240. Three rows in the same height: it grows at least 15
    // beyond that.
    EXPECT_EQ(box_->width(), 240);
    box_->SetItems({"<?/1?>", "<?/2?>", "<?/3?>"});
    box_->initListWidth();
    EXPECT_GE(box_->width(), 240 + 15) << "room for the clipped native scroll bar";
    // The box is unparented before the panel leaves scope, because a Qt parent deletes its
    // children and the fixture still owns this box.
    box_->setParent(nullptr);
    PlaylistWindow = nullptr;
}

TEST_F(PlaylistBoxTest, FolderScanOrdersByMaskBeforeSubFoldersAndSkipsLinksAndHiddenFolders) {
    Touch("t/b.MP3");
    Touch("t/c.mp3");
    Touch("t/.dot.mp3");
    Touch("t/a.wav");
    Touch("t/readme.txt");
    Touch("t/clip.AVI");
    // A 4 MiB and a 6 MiB .dat, of which only the larger is taken.
    Touch("t/small.dat", 4 << 20);
    Touch("t/big.dat", 6 << 20);
    Touch("t/a/inner.mp3");
    Touch("t/.cache/hidden.mp3");
    Touch("t/l.m3u");
    Lines("t/l.m3u", {"/m/listed.mp3"});
    // A folder named like a song and a symlink from t back to t. Following that link would revisit
    // t without end.
    QDir().mkpath(dir_.file("t/folder.mp3"));
    ASSERT_TRUE(QFile::link(dir_.file("t"), dir_.file("t/loop")));
    const QString t = dir_.file("t/");
    // Files come grouped in mask order: the *.MP3 group, case ignored, then .wav, .AVI and the
    // large .dat. Sub-folder files come last. The hidden file stays, while the hidden folder,
    // link, text file, small .dat and list are left out.
    const QStringList expected = {t + ".dot.mp3", t + "b.MP3", t + "c.mp3", t + "a.wav", t + "clip.AVI",
                                  t + "big.dat", t + "a/inner.mp3"};

    box_->UseReverse = false;
    box_->SearchFile(dir_.file("t"), true);
    EXPECT_EQ(Paths(), expected);

    box_->SetItems({"<?/m/playing.mp3?>"});
    Ctrl->Run->Index = 0;
    box_->UseReverse = true;
    // With AddListFile on, a list found by the scan is loaded, not skipped.
    Ctrl->WriteBool("AddListFile", true);
    box_->SearchFile(t, false);
    // Without recursion, the six top-level files go on top one by one, so they appear reversed.
    // The list is loaded at its place in the scan, which puts its song above them.
    QStringList reversed = expected.mid(0, 6);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(Paths(), QStringList{"/m/listed.mp3"} + reversed + QStringList{"/m/playing.mp3"})
        << "the list is appended at its place; no sub-folder without recurse";
    EXPECT_EQ(Ctrl->Run->Index, -1) << "a list loaded leaves no playing entry";
}

TEST_F(PlaylistBoxTest, ClosingCaptionStopsTheScan) {
    // 600 files, so the scan runs long enough to let events in, plus a sub-folder that is scanned
    // only after all of them.
    for (int i = 0; i < 600; ++i) Touch(QString("t/%1.mp3").arg(i, 3, 10, QChar('0')));
    Touch("t/sub/late.mp3");
    // Set to the caption the scan stops on, before it starts, so it adds nothing.
    Form1->SetCaption("正在退出...");
    box_->SearchFile(dir_.file("t/"), true);
    EXPECT_EQ(box_->Count(), 0);

    Form1->SetCaption("dispForm1");
    // The timer fires only once the scan runs the event loop, so the caption changes partway
    // through. The scan then stops between its first and last file, before the sub-folder.
    QTimer::singleShot(0, [] { Form1->SetCaption("正在退出..."); });
    box_->SearchFile(dir_.file("t/"), true);
    EXPECT_GT(box_->Count(), 0);
    EXPECT_LT(box_->Count(), 600);
    EXPECT_FALSE(Paths().contains(dir_.file("t/sub/late.mp3")));
}

TEST_F(PlaylistBoxTest, ChangesDuringAScanKeepBothOrders) {
    for (int i = 0; i < 600; ++i) Touch(QString("t/%1.mp3").arg(i, 3, 10, QChar('0')));
    box_->UseReverse = false;
    int playing = -1;
    // While the scan runs events, the timer appends one entry with play set and records the
    // playing index at that moment.
    QTimer::singleShot(0, [&] {
        box_->addFile("/m/timer.mp3", true);
        playing = Ctrl->Run->Index;
    });
    box_->SearchFile(dir_.file("t/"), true);
    QStringList paths = Paths();
    // 600 scanned files plus the timer's one.
    ASSERT_EQ(paths.size(), 601);
    const int at = int(paths.indexOf("/m/timer.mp3"));
    EXPECT_GT(at, 0) << "added while the scan ran";
    EXPECT_LT(at, 600);
    EXPECT_EQ(playing, at);
    // Scan entries appended after it do not move the playing index, and removing the timer's row
    // leaves the scan's 600 in file order.
    EXPECT_EQ(Ctrl->Run->Index, at) << "entries appended after it leave it in place";
    paths.removeAt(at);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(paths[i], dir_.file(QString("t/%1.mp3").arg(i, 3, 10, QChar('0'))));
}

TEST_F(PlaylistBoxTest, CdScanCoversOpticalDrivesOnlyWithAudioTracks) {
    Touch("disc/video.avi");
    Touch("disk/not-optical.mp3");
    // A fixed drive, a CD-ROM backed by a folder, and a CD-ROM with audio tracks 2 and 3. The fake
    // list replaces the real drives until TearDown resets it.
    platform::SetFakeDrives(QList<platform::Drive>{{dir_.file("disk/"), platform::DriveType::Fixed, {}},
                                                   {dir_.file("disc/"), platform::DriveType::CdRom, {}},
                                                   {"/dev/fake-sr9/", platform::DriveType::CdRom, {2, 3}}});
    box_->SetItems({"<?/m/playing.mp3?>"});
    Ctrl->Run->Index = 0;
    box_->SearchCDROM();
    // The fixed drive gives nothing. Tracks become two-digit TrackNN.cda entries, each placed on
    // top, and the folder drive gives its files.
    EXPECT_EQ(Paths(), (QStringList{"/dev/fake-sr9/Track03.cda", "/dev/fake-sr9/Track02.cda",
                                    dir_.file("disc/video.avi"), "/m/playing.mp3"}));
    // Three rows went on top, so the playing row moved from 0 to 3.
    EXPECT_EQ(Ctrl->Run->Index, 3) << "the playing entry moved down with every entry on top";
}

// The saved list follows the rows: a burst of changes (a large load, a scan, entries one by one,
// renames and drags) is one write of the whole list once the rows are still, never one per change.
TEST_F(PlaylistBoxTest, ABurstOfChangesToALargeListIsOneWriteOfTheSavedList) {
    TSavedList* const saved = box_->SavedList();
    ASSERT_NE(saved, nullptr);
    // The saved list is a .kpl at the top of the install folder, and Writes() counts its writes.
    EXPECT_EQ(saved->Path(), dir_.file("velmora.kpl"));
    const int before = saved->Writes();
    QStringList large;
    // 100000 lines in the list, 600 scanned files and 300 single adds give 100900 rows. The
    // renames and the swap leave the count as it is.
    for (int i = 0; i < 100000; ++i) large << QString("<?/big/%1.mp3?>").arg(i);
    Lines("big.kpl", large);
    for (int i = 0; i < 600; ++i) Touch(QString("t/%1.mp3").arg(i, 3, 10, QChar('0')));

    box_->loadList(dir_.file("big.kpl"), true);
    box_->SearchFile(dir_.file("t/"), true);  // lets the message loop run as it goes
    for (int i = 0; i < 300; ++i) box_->addFile(QString("/one/%1.mp3").arg(i), false);
    for (int i = 0; i < 50; ++i) box_->Model()->Replace(i, box_->Item(i) + "<#03:25#>");
    box_->Model()->Swap(0, 1);
    ASSERT_EQ(box_->Count(), 100900);
    EXPECT_EQ(saved->Writes(), before) << "nothing written while the rows change";

    // qWaitFor runs the event loop, which lets the delayed save fire. Up to 20 seconds are allowed
    // for the one write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved->Writes() > before; }, 20000));
    EXPECT_EQ(saved->Writes(), before + 1);
    EXPECT_FALSE(saved->SavePending()) << "no second write is waiting";
    QStringList written;
    // The file read back must equal the final rows, so that single write covered every change.
    ASSERT_TRUE(playlist::ReadKpl(dir_.file("velmora.kpl"), &written));
    EXPECT_EQ(written, box_->Items());
}

// A rename, or the length an entry learns on its first play, changes no row count: it is written
// all the same, so a crash afterwards does not lose it.
TEST_F(PlaylistBoxTest, ARenameOrALengthAloneIsWrittenToTheSavedList) {
    TSavedList* const saved = box_->SavedList();
    ASSERT_NE(saved, nullptr);
    box_->SetItems({"<?/m/a.mp3?>", "<?/m/b.mp3?>"});
    // Wait for the save from SetItems to finish, so the checks below see only the rename's write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saved->SavePending(); }, 20000));
    QStringList written;
    // Returns the rows read back from the saved list, or an empty list if the file cannot be read.
    const auto writtenNow = [&] { return playlist::ReadKpl(dir_.file("velmora.kpl"), &written) ? written : QStringList(); };
    ASSERT_EQ(writtenNow(), box_->Items());

    box_->SelectOnly(1);
    box_->BeginRename();
    ASSERT_TRUE(box_->RenameEdit);
    box_->RenameEdit->setText("新名字");
    // 13 is the Return key, which commits the rename. The new name is added to the entry as a
    // <*title*> marker.
    box_->OnRenameKeyUp(13);
    ASSERT_EQ(box_->Item(1), "<?/m/b.mp3?><*新名字*>");
    // The row count is unchanged, yet the new text must still reach the file.
    EXPECT_TRUE(QTest::qWaitFor([&] { return writtenNow().value(1) == box_->Item(1); }, 20000))
        << "the rename never reached the file: " << written.join(u'|').toStdString();

    box_->Model()->Replace(0, box_->Item(0) + "<#03:25#>");  // what the first play writes
    EXPECT_TRUE(QTest::qWaitFor([&] { return writtenNow().value(0) == "<?/m/a.mp3?><#03:25#>"; }, 20000))
        << "the length never reached the file: " << written.join(u'|').toStdString();
}

}  // namespace

// ---- list files read safely --------------------------------------------------------------------

namespace safe_reading {

using testing_support::FifoWatchdog;

// A FIFO named like a list is there, so it goes to the reader, which refuses it at once and says
// why; the rows stay. Opening it would wait for a writer, with the player frozen.
TEST_F(PlaylistBoxTest, FifoNamedLikeAListIsRefusedAtOnce) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    box_->SetItems({"<?/m/keep.mp3?>"});
    FifoWatchdog m3u(dir_.file("x.m3u"));
    FifoWatchdog kpl(dir_.file("x.kpl"));
    ASSERT_TRUE(m3u.Made() && kpl.Made());
    // addFile on an existing .m3u goes to the list reader, as in the replace test, so the FIFO
    // reaches the reader.
    m3u.Run([&] { box_->addFile(dir_.file("x.m3u"), false); });
    kpl.Run([&] { box_->loadList(dir_.file("x.kpl"), true); });
    // Each load runs under its watchdog. Neither watchdog may report Released, and the one row
    // stays.
    EXPECT_FALSE(m3u.Released() || kpl.Released()) << "a load waited on the FIFO";
    EXPECT_EQ(Paths(), QStringList{"/m/keep.mp3"});
    ASSERT_EQ(shown.size(), 2);
    // Two messages, one per FIFO, and the first names the .m3u with its reason.
    EXPECT_TRUE(shown[0].contains(dir_.file("x.m3u")) && shown[0].contains("不是普通文件")) << shown[0].toStdString();
}

// A scan passes FIFOs by, list or not: nothing in them could be played or read.
TEST_F(PlaylistBoxTest, ScanSkipsFifosWithoutOpeningThem) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // With AddListFile on, the FIFO named .m3u would be a list the scan loads if it were not
    // passed by.
    Ctrl->WriteBool("AddListFile", true);
    Touch("t/real.mp3");
    FifoWatchdog list(dir_.file("t/x.m3u"));
    FifoWatchdog song(dir_.file("t/pipe.mp3"));
    ASSERT_TRUE(list.Made() && song.Made());
    list.Run([&] { box_->SearchFile(dir_.file("t"), false); });
    EXPECT_FALSE(list.Released()) << "the scan waited on the FIFO";
    // Only the regular file is added. Neither FIFO gives a row or a message.
    EXPECT_EQ(Paths(), QStringList{dir_.file("t/real.mp3")});
    EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
}

// A list file is read up to its bound, in whole lines, and the user is told it was cut.
TEST_F(PlaylistBoxTest, ListLargerThanItsBoundLoadsItsHeadAndSaysSo) {
    QStringList shown;
    platform::SetMessageRecorder([&](const QString& text, const QString&, platform::MessageIcon) { shown << text; });
    // Long enough lines that the bytes, not the entries of one load, run out first.
    const QByteArray line = "/m/" + QByteArray(191, 'a') + ".mp3\r\n";  // 200 bytes
    // The byte bound must allow fewer lines than the per-load entry limit, or the wrong limit
    // would cut first.
    ASSERT_LT(playlist::kMaxListFileBytes / line.size(), playlist::ListLoadLimits{}.maxEntries);
    // Writing whole blocks of 1000 drops up to 999 of the extra 1000 lines, yet at least one line
    // more than the byte bound holds is still written.
    const qint64 lines = playlist::kMaxListFileBytes / line.size() + 1000;
    {
        QFile file(dir_.file("big.m3u"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block = line.repeated(1000);
        for (qint64 i = 0; i < lines / 1000; ++i) ASSERT_EQ(file.write(block), block.size());
    }
    // An old saved list, so the test can show the failed save below leaves it untouched.
    dir_.write("velmora.kpl", "<?/m/old.mp3?>\r\n");
    box_->loadList(dir_.file("big.m3u"), true);
    // Exactly the whole 200-byte lines that fit in the bound; the partly read line is not kept.
    EXPECT_EQ(box_->Count(), playlist::kMaxListFileBytes / line.size());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "播放列表文件过大，只读取了其中的一部分（至多 64 MB、500000 行）：" + dir_.file("big.m3u"));
    // As entries ("<?" path "?>") the head is past the bound: saved, it would read back cut.
    QString error;
    // As entries, each line gains "<?" and "?>", 4 more bytes. The same rows now exceed the bound,
    // so the save refuses instead of writing a file that would read back cut.
    EXPECT_FALSE(box_->SavedList()->SaveNow(&error));
    EXPECT_EQ(error, "播放列表超过 64 MB 或 500000 行，保存后无法完整读回，没有写入 " + box_->SavedList()->Path() +
                         "（原有文件保持不变）。");
    EXPECT_EQ(dir_.read("velmora.kpl"), "<?/m/old.mp3?>\r\n") << "the saved list stays as it was";

    // A .kpl of short lines is bounded by its lines.
    shown.clear();
    {
        QFile file(dir_.file("big.kpl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // kMaxListFileLines + 10 lines of 14 bytes stay far below the byte bound, so the line
        // limit cuts first.
        ASSERT_TRUE(file.write(QByteArray("<?/m/a.mp3?>\r\n").repeated(playlist::kMaxListFileLines + 10)) > 0);
    }
    box_->loadList(dir_.file("big.kpl"), true);
    EXPECT_EQ(box_->Count(), playlist::kMaxListFileLines);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "播放列表文件过大，只读取了其中的一部分（至多 64 MB、500000 行）：" + dir_.file("big.kpl"));

    // A .kpl of long lines is bounded by its bytes: every entry is a whole line, the cut one is not
    // kept (an .m3u's mask filter would drop a cut line anyway: a .kpl keeps what it reads).
    shown.clear();
    // 5 + 187 + 6 + 2 = 200 bytes, the same size as the .m3u lines above, so the byte bound cuts
    // at the same count.
    const QByteArray entry = "<?/m/" + QByteArray(187, 'k') + ".mp3?>\r\n";  // 200 bytes
    {
        QFile file(dir_.file("long.kpl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray block = entry.repeated(1000);
        for (qint64 i = 0; i < lines / 1000; ++i) ASSERT_EQ(file.write(block), block.size());
    }
    box_->loadList(dir_.file("long.kpl"), true);
    ASSERT_EQ(box_->Count(), playlist::kMaxListFileBytes / entry.size());
    // The last row is a whole line without its CRLF, so no cut line was kept.
    EXPECT_EQ(box_->Item(box_->Count() - 1), QString::fromLatin1(entry.chopped(2)));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0], "播放列表文件过大，只读取了其中的一部分（至多 64 MB、500000 行）：" + dir_.file("long.kpl"));
}

// Short Cyrillic names in UTF-8 are valid GB18030 too ("ҺҺ" reads as two Han characters): the
// reading under which the listed files exist wins; with no file to tell, the system's rule holds.
TEST_F(PlaylistBoxTest, Utf8ListWhoseNamesAlsoReadAsGb18030FindsItsFiles) {
    // Touch returns the full path. Its UTF-8 bytes are what the lists hold.
    const QString cyrillic = Touch("t/ҺҺ.mp3");
    const QByteArray utf8Path = cyrillic.toUtf8();
    // Guards the premise: the platform decoder must read these bytes as something other than the
    // Cyrillic name.
    ASSERT_NE(platform::DecodeText(utf8Path), cyrillic) << "the bytes must be ambiguous for this test";
    dir_.write("u8.m3u", utf8Path + "\r\n");
    dir_.write("u8.kpl", "<?" + utf8Path + "?>\r\n");
    // Both the .m3u and the .kpl pick the UTF-8 reading, because the file exists under that name.
    box_->loadList(dir_.file("u8.m3u"), true);
    EXPECT_EQ(Paths(), QStringList{cyrillic});
    box_->loadList(dir_.file("u8.kpl"), true);
    EXPECT_EQ(Paths(), QStringList{cyrillic});

    // The same bytes naming a file that exists under its GB18030 reading stay GB18030.
    const QString han = platform::DecodeText(utf8Path);
    // mid strips the install folder and its slash, so Touch makes the file under the Han reading.
    // The Cyrillic file is then removed, so only the GB18030 reading names a file.
    Touch(han.mid(dir_.path().size() + 1));
    QFile::remove(cyrillic);
    box_->loadList(dir_.file("u8.m3u"), true);
    EXPECT_EQ(Paths(), QStringList{han});
}

}  // namespace safe_reading
