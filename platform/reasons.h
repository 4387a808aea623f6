// The reasons the user reads in a box, in the interface's language. The system's own wording
// (strerror, Qt's file errors, D-Bus names) is English and goes to the log; the box gets one of a
// few Chinese reasons, and the path as it is.
#pragma once

#include <QString>

class QFileDevice;

namespace platform {

// A Chinese reason for a system error number. Nothing is logged: an expected failure (a file
// that is not there yet) says nothing, and a real one is logged with its path (PathReason).
QString ErrnoReason(int err);
// ErrnoReason for a real failure on `path`: the path and the system's own words are logged.
QString PathReason(const QString& path, int err);
// A Chinese reason for a failed open, read or write of a Qt file, from its error and the errno
// the failure left; the file's name and its own English text are logged.
QString FileReason(const QFileDevice& file);

QString CannotRead(const QString& path, const QString& reason = {});
QString CannotWrite(const QString& path, const QString& reason = {});
QString CannotCreate(const QString& path);
QString CannotDelete(const QString& path, const QString& reason = {});
QString CannotRename(const QString& path, const QString& reason = {});
QString CannotLock(const QString& path, const QString& reason = {});

// True when the text holds an English sentence: two Latin words in a row, or one word that only
// an English reason would use, once paths, addresses, file names and the program's name are taken
// out. The test build's message boxes fail a test on such a text.
bool HasEnglishSentence(const QString& text);

}  // namespace platform
