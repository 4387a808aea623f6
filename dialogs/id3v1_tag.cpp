#include "platform/reasons.h"
#include "dialogs/id3v1_tag.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text_file.h"

namespace dialogs {
namespace {

constexpr int kTitle = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97, kGenre = 127;
constexpr int kTextField = 30, kYearField = 4, kCommentWithTrack = 28;

bool IsPadding(QChar c) { return c.unicode() <= 0x20; }

QString FieldText(const QByteArray& block, int at, int length) {
    QString text = platform::DecodeText(block.mid(at, length));
    qsizetype start = 0, end = text.size();
    while (start < end && IsPadding(text[start])) ++start;
    while (end > start && IsPadding(text[end - 1])) --end;
    return text.mid(start, end - start);
}

QString Reason(const QFile& file) { return file.fileName() + QStringLiteral("：") + platform::FileReason(file); }
QString Reason(const QString& path, int err) { return path + QStringLiteral("：") + platform::ErrnoReason(err); }

// Opens the file for reading and writing, unbuffered. A file its owner may not write gets owner
// write for the open alone and its mode back before a byte is written: the descriptor keeps its
// write access. Restoring it later, once the write was done, left a killed save's file writable
// for good. What is left: a kill between the chmod and the fchmod, the length of one open call,
// still leaves the file writable. -1 with the errno in *err on failure.
int OpenForTagWrite(const QByteArray& name, int* err) {
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    int fd = ::open(name.constData(), kFlags);
    *err = errno;
    if (fd >= 0 || *err != EACCES) return fd;
    struct stat before;
    if (::stat(name.constData(), &before) != 0 || (before.st_mode & S_IWUSR)) return -1;
    const mode_t mode = before.st_mode & 07777;
    if (::chmod(name.constData(), mode | S_IWUSR) != 0) return -1;  // not ours: EACCES stands
    fd = ::open(name.constData(), kFlags);
    *err = errno;
    const bool restored = fd >= 0 ? ::fchmod(fd, mode) == 0 : ::chmod(name.constData(), mode) == 0;
    if (restored) return fd;
    *err = errno;
    if (fd >= 0) ::close(fd);
    ::chmod(name.constData(), mode);  // one more try; the error stands either way
    return -1;
}

// Every byte of `bytes` at `at`, straight to the file: 0, or the errno that stopped it.
int WriteAt(int fd, const QByteArray& bytes, off_t at) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    // Closed unchecked: the fsync before it has already said whether the bytes reached the disk.
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

bool Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

std::optional<Id3v1Tag> ParseId3v1(const QByteArray& block) {
    if (block.size() != kId3v1Size || !block.startsWith("TAG")) return std::nullopt;
    Id3v1Tag tag;
    tag.title = FieldText(block, kTitle, kTextField);
    tag.artist = FieldText(block, kArtist, kTextField);
    tag.album = FieldText(block, kAlbum, kTextField);
    tag.year = FieldText(block, kYear, kYearField);
    const bool hasTrack = block[kComment + kCommentWithTrack] == '\0' && block[kComment + kCommentWithTrack + 1] != '\0';
    tag.comment = FieldText(block, kComment, hasTrack ? kCommentWithTrack : kTextField);
    if (hasTrack) tag.track = static_cast<unsigned char>(block[kComment + kCommentWithTrack + 1]);
    tag.genre = static_cast<unsigned char>(block[kGenre]);
    return tag;
}

QByteArray FitField(const QString& text, int bytes) {
    QByteArray out;
    for (const char32_t code : text.toUcs4()) {
        const QByteArray one = platform::EncodeGb18030(QString::fromUcs4(&code, 1));
        if (out.size() + one.size() > bytes) break;
        out += one;
    }
    return out.leftJustified(bytes, ' ');
}

int GenreFromText(const QString& text) {
    if (text.isEmpty()) return 255;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return 255;
    // Above 255 the genre is unknown (255), not the number's low byte: 300 would store genre 44,
    // another genre than the one typed.
    bool ok = false;
    const qulonglong genre = text.toULongLong(&ok);
    return ok && genre <= 255 ? int(genre) : 255;
}

QByteArray BuildId3v1(const Id3v1Tag& tag) {
    QByteArray block("TAG");
    block += FitField(tag.title, kTextField);
    block += FitField(tag.artist, kTextField);
    block += FitField(tag.album, kTextField);
    block += FitField(tag.year, kYearField);
    if (tag.track >= 1 && tag.track <= 255) {
        block += FitField(tag.comment, kCommentWithTrack);
        block += '\0';
        block += static_cast<char>(tag.track);
    } else {
        block += FitField(tag.comment, kTextField);
    }
    block += static_cast<char>(std::clamp(tag.genre, 0, 255));
    return block;
}

TagRead ReadId3v1File(const QString& path, Id3v1Tag* tag, QString* error) {
    // A FIFO named like a song held the dialog's open, and the window, until a writer came.
    if (platform::IsSpecialFile(path)) {
        Fail(error, path + QStringLiteral("：不是普通文件"));
        return TagRead::Error;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(error, Reason(file));
        return TagRead::Error;
    }
    // Too short to hold the tag: said, as any other failed read of the tag is, and nothing shown.
    if (file.size() < kId3v1Size) {
        Fail(error, path + QStringLiteral("：文件不足128字节，读取超出了文件末尾"));
        return TagRead::Error;
    }
    if (!file.seek(file.size() - kId3v1Size)) {
        Fail(error, Reason(file));
        return TagRead::Error;
    }
    const QByteArray block = file.read(kId3v1Size);
    if (block.size() != kId3v1Size) {
        Fail(error, Reason(file));
        return TagRead::Error;
    }
    const std::optional<Id3v1Tag> found = ParseId3v1(block);
    if (!found) return TagRead::NoTag;
    if (tag) *tag = *found;
    return TagRead::Found;
}

bool WriteId3v1File(const QString& path, const Id3v1Tag& tag, bool appendWhenMissing, QString* error) {
    if (!QFile::exists(path)) return Fail(error, path + QStringLiteral("：文件不存在"));
    if (platform::IsSpecialFile(path)) return Fail(error, path + QStringLiteral("：不是普通文件"));
    int err = 0;
    const Descriptor file(OpenForTagWrite(QFile::encodeName(path), &err));
    if (file.get() < 0) return Fail(error, Reason(path, err));
    struct stat status;
    if (::fstat(file.get(), &status) != 0) return Fail(error, Reason(path, errno));
    if (!S_ISREG(status.st_mode)) return Fail(error, path + QStringLiteral("：不是普通文件"));
    const off_t size = status.st_size;
    QByteArray old(kId3v1Size, '\0');
    const bool hasTag = size >= kId3v1Size &&
                        ::pread(file.get(), old.data(), kId3v1Size, size - kId3v1Size) == kId3v1Size &&
                        old.startsWith("TAG");
    if (!hasTag && !appendWhenMissing) return Fail(error, path + QStringLiteral("：文件没有标签"));
    const off_t at = hasTag ? size - kId3v1Size : size;
    int failed = WriteAt(file.get(), BuildId3v1(tag), at);
    if (!failed && ::fsync(file.get()) != 0 && errno != EINVAL) failed = errno;
    if (!failed) return true;
    // A full disk took part of an append (a stray "TAG..." piece grew the song) and a buffered
    // cut-back then failed too: the file goes back to its old bytes on the descriptor itself.
    const int undo = hasTag ? WriteAt(file.get(), old, at) : ::ftruncate(file.get(), size) == 0 ? 0 : errno;
    if (undo)
        return Fail(error, Reason(path, failed) + QStringLiteral("；文件未能恢复原样：") + platform::ErrnoReason(undo));
    return Fail(error, Reason(path, failed));
}

}  // namespace dialogs
