// A real full disk for a test: a small tmpfs mounted over a folder and filled to its last byte.
// Mounting needs root, which is how CI runs; elsewhere Mounted() is false and Reason() says why,
// for the test's skip.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testing_support {

class SmallTmpfs {
public:
    SmallTmpfs(const QString& folder, qint64 bytes) : folder_(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) == 0;
        if (!mounted_)
            reason_ = "a small tmpfs cannot be mounted here (needs root): " + QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return mounted_; }
    std::string Reason() const { return reason_.toStdString(); }

    // Writes a file of that name until the disk refuses another byte. True once it is full.
    bool Fill(const QString& name) const {
        const QByteArray path = folder_ + '/' + QFile::encodeName(name);
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {}
        while (::write(fd, block.constData(), 1) > 0) {}
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }

private:
    QByteArray folder_;
    bool mounted_ = false;
    QString reason_;
};

}  // namespace testing_support
