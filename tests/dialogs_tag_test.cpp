// The 128-byte tag: parsing hostile blocks, building fields in GB18030, and writing a file's tag
// without touching its audio bytes, even when the write fails.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <fstream>
#include <iterator>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/id3v1_tag.h"
#include "platform/text_file.h"
#include "tests/fifo_watchdog.h"
#include "tests/file_size_limit.h"
#include "tests/test_support.h"

using dialogs::Id3v1Tag;

namespace {

QByteArray Block(const QByteArray& title, const QByteArray& comment = QByteArray(30, '\0'), char genre = 17) {
    QByteArray b = "TAG" + title.leftJustified(30, '\0') + QByteArray("Artist").leftJustified(30, '\0') +
                   QByteArray("Album").leftJustified(30, ' ') + "1999" + comment.leftJustified(30, '\0');
    b += genre;
    return b;
}

QByteArray Audio(int bytes) {
    QByteArray a;
    for (int i = 0; i < bytes; ++i) a += static_cast<char>((i * 7 + 3) & 0xff);
    return a;
}

QByteArray Sum(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// A file under the name's own bytes, which Qt's own file calls cannot reach when they are not UTF-8.
void WriteNative(const QByteArray& name, const QByteArray& bytes) {
    std::ofstream(name.toStdString(), std::ios::binary).write(bytes.constData(), bytes.size());
}
QByteArray ReadNative(const QByteArray& name) {
    std::ifstream in(name.toStdString(), std::ios::binary);
    return QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(Id3v1Parse, FieldsTrimmedOfPaddingAndGenreAsByte) {
    const auto tag = dialogs::ParseId3v1(Block("Rock"));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->title, "Rock");
    EXPECT_EQ(tag->artist, "Artist");
    EXPECT_EQ(tag->album, "Album");
    EXPECT_EQ(tag->year, "1999");
    EXPECT_EQ(tag->genre, 17);
    EXPECT_EQ(tag->track, 0);
}

TEST(Id3v1Parse, NotATagOrWrongSize) {
    QByteArray b = Block("x");
    b[0] = 't';
    EXPECT_FALSE(dialogs::ParseId3v1(b));
    EXPECT_FALSE(dialogs::ParseId3v1(Block("x").left(127)));
    EXPECT_FALSE(dialogs::ParseId3v1(QByteArray()));
}

TEST(Id3v1Parse, TrackNumberInCommentsLastTwoBytes) {
    const auto tag = dialogs::ParseId3v1(Block("t", QByteArray("note").leftJustified(28, '\0') + '\0' + char(9)));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->comment, "note");
    EXPECT_EQ(tag->track, 9);
}

TEST(Id3v1Build, GbTextCutOnCharacterBoundary) {
    // 14 two-byte characters and one more: 30 bytes hold 15, so "A" + 15 leaves a half at the end.
    const QString text = QStringLiteral("A") + QString(15, QChar(0x4E2D));
    const QByteArray field = dialogs::FitField(text, 30);
    ASSERT_EQ(field.size(), 30);
    EXPECT_EQ(field.right(1), " ") << "the cut character must not leave its first byte";
    EXPECT_EQ(platform::DecodeText(field).trimmed(), QStringLiteral("A") + QString(14, QChar(0x4E2D)));
}

TEST(Id3v1Build, RoundTripKeepsTrackAndPadsWithBlanks) {
    const Id3v1Tag in{QString(40, 'T'), QStringLiteral("歌手"), "Al", "2024", QString(30, 'c'), 200, 12};
    const QByteArray block = dialogs::BuildId3v1(in);
    ASSERT_EQ(block.size(), 128);
    const auto out = dialogs::ParseId3v1(block);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->title, QString(30, 'T'));
    EXPECT_EQ(out->artist, QStringLiteral("歌手"));
    EXPECT_EQ(out->comment, QString(28, 'c'));
    EXPECT_EQ(out->track, 12) << "a long comment must not wipe the track number";
    EXPECT_EQ(out->genre, 200);
    EXPECT_EQ(block.mid(37, 26), QByteArray(26, ' ')) << "text padding is blanks";
}

TEST(Id3v1Build, GenreText) {
    EXPECT_EQ(dialogs::GenreFromText("17"), 17);
    EXPECT_EQ(dialogs::GenreFromText("0017"), 17) << "leading zeros are the same number";
    EXPECT_EQ(dialogs::GenreFromText(""), 255);
    EXPECT_EQ(dialogs::GenreFromText("rock"), 255);
    EXPECT_EQ(dialogs::GenreFromText("300"), 255) << "never the low byte (44)";
    EXPECT_EQ(dialogs::GenreFromText("99999999999"), 255);
    EXPECT_EQ(dialogs::GenreFromText("-1"), 255);
}

class Id3v1File : public ::testing::Test {
protected:
    testing_support::TempFolder dir_;
};

TEST_F(Id3v1File, AShortFileAMissingOneAndAFifoFailToRead) {
    dir_.write("s.mp3", "TAG");
    Id3v1Tag tag;
    QString error;
    EXPECT_EQ(dialogs::ReadId3v1File(dir_.file("s.mp3"), &tag, &error), dialogs::TagRead::Error);
    EXPECT_EQ(error, dir_.file("s.mp3") + QStringLiteral("：文件不足128字节，读取超出了文件末尾"));
    EXPECT_EQ(dialogs::ReadId3v1File(dir_.file("missing.mp3"), &tag), dialogs::TagRead::Error);
    // A FIFO named like a song is refused, never opened.
    testing_support::FifoWatchdog fifo(dir_.file("f.mp3"));
    ASSERT_TRUE(fifo.Made());
    dialogs::TagRead read = dialogs::TagRead::Found;
    bool written = true;
    fifo.Run([&] {
        read = dialogs::ReadId3v1File(dir_.file("f.mp3"), &tag);
        written = dialogs::WriteId3v1File(dir_.file("f.mp3"), {"T", "", "", "", "", 1, 0}, true);
    });
    EXPECT_FALSE(fifo.Released()) << "the tag was looked for in the FIFO";
    EXPECT_EQ(read, dialogs::TagRead::Error);
    EXPECT_FALSE(written);
}

TEST_F(Id3v1File, ReplacesOnlyARealTagAndKeepsAudio) {
    const QByteArray audio = Audio(5000);
    dir_.write("a.mp3", audio + Block("Old"));
    ASSERT_TRUE(dialogs::WriteId3v1File(dir_.file("a.mp3"), {"New", "B", "C", "2000", "", 3, 0}, true));
    const QByteArray after = dir_.read("a.mp3");
    ASSERT_EQ(after.size(), audio.size() + 128);
    EXPECT_EQ(Sum(after.left(audio.size())), Sum(audio));
    Id3v1Tag tag;
    ASSERT_EQ(dialogs::ReadId3v1File(dir_.file("a.mp3"), &tag), dialogs::TagRead::Found);
    EXPECT_EQ(tag.title, "New");
    // A name in GBK bytes, as copied from a Chinese Windows disk, is read and written under its
    // own bytes, and no UTF-8 twin is made.
    const QByteArray gbk = QFile::encodeName(dir_.path()) + "/gbk\xD6\xD0\xCE\xC4.mp3";
    WriteNative(gbk, audio + Block("Old"));
    const QString shown = dir_.path() + QStringLiteral("/gbk中文.mp3");
    ASSERT_EQ(dialogs::ReadId3v1File(shown, &tag), dialogs::TagRead::Found);
    EXPECT_EQ(tag.title, "Old");
    QString error;
    ASSERT_TRUE(dialogs::WriteId3v1File(shown, {"New", "B", "C", "2000", "", 3, 0}, true, &error)) << error.toStdString();
    const QByteArray gbkAfter = ReadNative(gbk);
    ASSERT_EQ(gbkAfter.size(), audio.size() + 128);
    EXPECT_EQ(gbkAfter.mid(audio.size(), 6), "TAGNew");
    EXPECT_FALSE(QFile::exists(shown));
}

TEST_F(Id3v1File, AppendsWhenThereIsNoTagOrRefuses) {
    const QByteArray audio = Audio(300);
    dir_.write("n.mp3", audio);
    dir_.write("n.wav", audio);
    EXPECT_FALSE(dialogs::WriteId3v1File(dir_.file("n.wav"), {"T", "", "", "", "", 1, 0}, false));
    EXPECT_EQ(dir_.read("n.wav"), audio);
    ASSERT_TRUE(dialogs::WriteId3v1File(dir_.file("n.mp3"), {"T", "", "", "", "", 1, 0}, true));
    const QByteArray after = dir_.read("n.mp3");
    ASSERT_EQ(after.size(), audio.size() + 128) << "the last 128 audio bytes must not be overwritten";
    EXPECT_EQ(after.left(audio.size()), audio);
    dir_.write("tiny.mp3", "abc");
    ASSERT_TRUE(dialogs::WriteId3v1File(dir_.file("tiny.mp3"), {"T", "", "", "", "", 1, 0}, true));
    EXPECT_EQ(dir_.read("tiny.mp3").left(6), "abcTAG");
}

// A write that fails half-way (a full disk; here the file-size limit, which fails the same way)
// leaves no piece of the tag behind the audio.
TEST_F(Id3v1File, AWriteThatFailsHalfWayLeavesTheFileAsItWas) {
    const QByteArray audio = Audio(300);
    dir_.write("n.mp3", audio);
    QString error;
    {
        const testing_support::FileSizeLimit limit(audio.size() + 46);
        ASSERT_TRUE(limit.active());
        EXPECT_FALSE(dialogs::WriteId3v1File(dir_.file("n.mp3"), {"T", "", "", "", "", 1, 0}, true, &error));
    }
    EXPECT_EQ(dir_.read("n.mp3"), audio);
    EXPECT_EQ(error, dir_.file("n.mp3") + QStringLiteral("：文件太大"));
}

// The mode goes back before the first byte is written, so a kill during the write cannot leave
// the file writable. The file's events are read in their order: every change of its mode comes
// before its first change of content.
TEST_F(Id3v1File, AReadOnlyFileHasItsModeBackBeforeTheWrite) {
    dir_.write("r.mp3", Audio(200) + Block("x"));
    const QString path = dir_.file("r.mp3");
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chmod(name.constData(), 0440), 0);
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    ASSERT_GE(::inotify_add_watch(events, name.constData(), IN_ATTRIB | IN_MODIFY), 0);
    {
        const testing_support::AsOrdinaryUser user;  // as root the file opens for writing anyway
        EXPECT_TRUE(dialogs::WriteId3v1File(path, {"y", "", "", "", "", 1, 0}, true));
    }
    QString order;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(events, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            order += reinterpret_cast<inotify_event*>(at)->mask & IN_ATTRIB ? u'A' : u'M';
    ::close(events);
    // Mode changes, then writes (the queue merges repeats of one event): none after the first write.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^A+M+$")).match(order).hasMatch()) << order.toStdString();
    struct stat after;
    ASSERT_EQ(::stat(name.constData(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0440u);
    Id3v1Tag tag;
    ASSERT_EQ(dialogs::ReadId3v1File(path, &tag), dialogs::TagRead::Found);
    EXPECT_EQ(tag.title, "y");
    ::chmod(name.constData(), 0640);
}

}  // namespace
