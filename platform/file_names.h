// File names between the file system's bytes and the player's text. Linux names are bytes; names
// copied from Chinese Windows disks and old zip archives are GBK bytes, which Qt reads as U+FFFD
// (a path that opens nothing) or leaves out of a folder listing altogether. Every name that comes
// from the file system is read here, and every path the player opens is turned back here.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>

class QFile;

namespace platform {

// The text of a name or path: UTF-8 where a part between "/" is valid UTF-8; otherwise that part
// as GB18030, the player's code page. A byte neither reads as becomes U+EF80 + (byte - 0x80), a
// private-use character that turns back into that byte, so every name opens again.
QString DecodeFileName(const QByteArray& bytes);

// The bytes of a path as the file system holds them. Each non-ASCII part is its UTF-8 bytes, or,
// when only those are there, the GB18030 bytes that DecodeFileName read it from; a part that is
// not there yet is UTF-8 (what Qt and every other program writes).
QByteArray NativePath(const QString& path);

// The local path a file: URL names (its percent-encoded bytes decoded as DecodeFileName does);
// empty for any other URL.
QString PathOfFileUrl(const QUrl& url);

// The current folder, decoded as DecodeFileName does.
QString CurrentFolder();

// Whether a name is there at all (lstat on its own bytes; a dangling link counts).
bool NameExists(const QString& path);

// The size of a file named by its own bytes (stat: a link counts as what it names); -1 when it
// is not there.
qint64 FileSize(const QString& path);

// Opens a regular file by its own bytes for reading into *file, which then closes it. False, with
// the system's reason (Chinese) in *error, when it cannot be opened or is not a regular file: a
// FIFO named like a song would hold the open until a writer came.
bool OpenForReading(const QString& path, QFile* file, QString* error = nullptr);

struct FolderName {
    QString name;
    bool folder = false;   // a directory, also when reached through a symbolic link
    bool link = false;     // the entry itself is a symbolic link
    bool special = false;  // there, but neither a regular file nor a folder: a FIFO, device or socket
};

// The entries of a folder ("." and ".." left out) in the order the system lists them. False, with
// the system's reason (Chinese) in *error, when the folder cannot be read.
bool ReadFolderNames(const QString& folder, QList<FolderName>* names, QString* error = nullptr);

// For the start-up's clean-up, which must never reach the user's files through a link: opens
// `folder` (a name under the folder descriptor `parent`, or a path with AT_FDCWD) without
// following a link, and calls `act` with the folder's descriptor on each name ("." and ".." left
// out) that `pick` takes, once the listing is read. False when the folder cannot be opened.
using NameAt = std::function<bool(int folder, const char* name)>;
bool ForNamesWithoutLinks(int parent, const QByteArray& folder, const NameAt& pick,
                          const std::function<void(int folder, const QByteArray& name)>& act);

}  // namespace platform
