#include "platform/in_place_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_names.h"
#include "platform/reasons.h"

namespace platform {

namespace {

constexpr int kOpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// A file its owner may not write gets owner write for the open alone and its mode back before a
// byte is written: the descriptor keeps its write access. Restoring it only once the write was
// done left a killed save's file writable for good. What is left: a kill between the chmod and
// the fchmod, the length of one open call, still leaves the file writable.
int OpenWritable(const QByteArray& name, int* err) {
    int fd = ::open(name.constData(), kOpenFlags);
    *err = errno;
    if (fd >= 0 || *err != EACCES) return fd;
    struct stat before;
    if (::stat(name.constData(), &before) != 0 || (before.st_mode & S_IWUSR)) return -1;
    const mode_t mode = before.st_mode & 07777;
    if (::chmod(name.constData(), mode | S_IWUSR) != 0) return -1;  // not ours: EACCES stands
    fd = ::open(name.constData(), kOpenFlags);
    *err = errno;
    const bool restored = fd >= 0 ? ::fchmod(fd, mode) == 0 : ::chmod(name.constData(), mode) == 0;
    if (restored) return fd;
    *err = errno;
    if (fd >= 0) ::close(fd);
    ::chmod(name.constData(), mode);  // one more try; the failure stands either way
    return -1;
}

// Every byte straight to the file: 0, or the errno that stopped it.
int WriteAll(int fd, const QByteArray& bytes, off_t at) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), at + done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : ENOSPC;
        done += n;
    }
    return 0;
}

}  // namespace

InPlaceFile::InPlaceFile(const QString& path) : path_(path) {
    int err = 0;
    const int fd = OpenWritable(NativePath(path), &err);
    if (fd < 0) {
        error_ = path + QStringLiteral("：") + ErrnoReason(err);
        return;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        error_ = path + QStringLiteral("：不是普通文件");
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = status.st_size;
}

// Closed unchecked: the sync after each write has already said whether its bytes reached the disk.
InPlaceFile::~InPlaceFile() {
    if (fd_ >= 0) ::close(fd_);
}

QByteArray InPlaceFile::read(qint64 at, qint64 bytes) const {
    QByteArray out(std::max<qint64>(0, std::min(bytes, size_ - at)), '\0');
    const ssize_t n = out.isEmpty() ? 0 : ::pread(fd_, out.data(), size_t(out.size()), at);
    out.truncate(n < 0 ? 0 : n);
    return out;
}

bool InPlaceFile::write(qint64 at, const QByteArray& bytes, QString* error) {
    const qint64 oldSize = size_;
    const QByteArray old = read(at, bytes.size());
    int failed = WriteAll(fd_, bytes, at);
    if (!failed && ::fsync(fd_) != 0 && errno != EINVAL) failed = errno;
    if (!failed) {
        size_ = std::max(size_, at + bytes.size());
        return true;
    }
    // A full disk took part of an append (a stray "TAG..." piece grew the song) and a buffered
    // cut-back then failed too: the old bytes go back on the descriptor itself.
    int undo = WriteAll(fd_, old, at);
    if (!undo && ::ftruncate(fd_, oldSize) != 0) undo = errno;
    *error = path_ + QStringLiteral("：") + ErrnoReason(failed);
    if (undo) *error += QStringLiteral("；文件未能恢复原样：") + ErrnoReason(undo);
    return false;
}

}  // namespace platform
