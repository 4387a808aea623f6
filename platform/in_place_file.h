// A few bytes changed inside or at the end of an existing file, in place: for the 128-byte tag at
// the end of a song, which is never rewritten whole. Either every byte lands, or the file is left
// byte for byte as it was.
#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

class InPlaceFile {
public:
    // Opens a regular file for reading and writing, unbuffered. A file its owner may not write
    // is made writable for the open alone and has its mode back before anything is written.
    explicit InPlaceFile(const QString& path);
    ~InPlaceFile();
    InPlaceFile(const InPlaceFile&) = delete;
    InPlaceFile& operator=(const InPlaceFile&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    // Why the open failed, "<path>：<reason>".
    QString error() const { return error_; }
    qint64 size() const { return size_; }
    // The bytes at `at`; fewer when the file ends or the read fails.
    QByteArray read(qint64 at, qint64 bytes) const;
    // Writes `bytes` at `at` (at most the size: a write at the size appends) and syncs them. On
    // failure (a full disk) the bytes it overwrote are put back and the file cut to its old size,
    // and false is returned with "<path>：<reason>" in *error.
    bool write(qint64 at, const QByteArray& bytes, QString* error);

private:
    QString path_;
    QString error_;
    int fd_ = -1;
    qint64 size_ = 0;
};

}  // namespace platform
