/*
 * Turns system error numbers and Qt file errors into a few fixed Chinese reasons, logging the
 * English originals with qWarning. It also builds the "cannot read, write, …" messages that put a
 * path and a reason together. FileReason trusts Qt's error kind for reads and writes; otherwise it
 * checks the path itself before falling back on errno. HasEnglishSentence removes path-like and
 * name-like tokens, then looks for two Latin words in a row or one listed English word.
 */
#include "platform/reasons.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtGlobal>
#include <cerrno>

namespace platform {

// Related numbers share a reason. A number not listed keeps its value in the text; 71, for
// instance, gives "系统错误（71）".
QString ErrnoReason(int err) {
    switch (err) {
        case ENOENT: return QStringLiteral("文件或文件夹不存在");
        case ENOTDIR: return QStringLiteral("路径中有一项不是文件夹");
        case EACCES:
        case EPERM: return QStringLiteral("没有权限");
        case EROFS: return QStringLiteral("磁盘是只读的");
        case ENOSPC:
        case EDQUOT: return QStringLiteral("磁盘空间不足");
        case EISDIR: return QStringLiteral("这是一个文件夹");
        case EEXIST: return QStringLiteral("已有同名的文件");
        case ENAMETOOLONG: return QStringLiteral("名称太长");
        case EBUSY:
        case ETXTBSY: return QStringLiteral("文件正在使用中");
        case EMFILE:
        case ENFILE:
        case ENOMEM: return QStringLiteral("系统资源不足");
        case EIO: return QStringLiteral("磁盘读写出错");
        case ENOTEMPTY: return QStringLiteral("文件夹不是空的");
        case EXDEV: return QStringLiteral("不能跨磁盘移动");
        case EFBIG: return QStringLiteral("文件太大");
        case ELOOP: return QStringLiteral("符号链接太多");
        // EWOULDBLOCK is what a non-blocking flock reports when another holder has the lock.
        case EWOULDBLOCK: return QStringLiteral("文件已被其他程序锁定");
        default: return QStringLiteral("系统错误（%1）").arg(err);
    }
}

QString PathReason(const QString& path, int err) {
    qWarning("velmora: %s: %s", qPrintable(path), qPrintable(qt_error_string(err)));
    return ErrnoReason(err);
}

QString FileReason(const QFileDevice& file) {
    // errno is saved first, because the logging and QFileInfo calls below may change it.
    const int err = errno;
    qWarning("velmora: %s: %s", qPrintable(file.fileName()), qPrintable(file.errorString()));
    switch (file.error()) {
        case QFileDevice::ReadError: return QStringLiteral("读取出错");
        case QFileDevice::WriteError:
        // A write or resize that ran out of space gets the disk-full reason; any other write error
        // gets a general one.
        case QFileDevice::ResizeError: return err == ENOSPC ? ErrnoReason(err) : QStringLiteral("写入出错");
        default: break;
    }
    // Qt refuses some opens (a folder) before the system is asked, leaving an older errno
    // behind: the name itself says why first.
    const QFileInfo info(file.fileName());
    const QFileInfo folder(info.absolutePath());
    // The checks run in this order: a folder in the file's place, a missing parent folder, an
    // existing file that is not both readable and writable, then a missing file in a parent that
    // cannot be written. For "/a/b/c" with no "/a/b", the missing reason wins whatever errno says.
    if (info.isDir()) return QStringLiteral("这是一个文件夹");
    if (!folder.isDir()) return QStringLiteral("文件或文件夹不存在");
    if (info.exists() && (!info.isReadable() || !info.isWritable())) return QStringLiteral("没有权限");
    if (!info.exists() && !folder.isWritable()) return QStringLiteral("没有权限");
    if (file.error() == QFileDevice::PermissionsError) return QStringLiteral("没有权限");
    // With no errno left, the reason is a general "cannot open".
    return err ? ErrnoReason(err) : QStringLiteral("无法打开");
}

static QString WithReason(const QString& head, const QString& reason) {
    // With no reason, "无法读取/a/b"; with reason R, "无法读取/a/b：R", joined by a full-width colon.
    return reason.isEmpty() ? head : head + QStringLiteral("：") + reason;
}

QString CannotRead(const QString& path, const QString& reason) { return WithReason(QStringLiteral("无法读取%1").arg(path), reason); }
QString CannotWrite(const QString& path, const QString& reason) { return WithReason(QStringLiteral("无法写入%1").arg(path), reason); }
QString CannotCreate(const QString& path) { return QStringLiteral("无法创建%1").arg(path); }
QString CannotDelete(const QString& path, const QString& reason) { return WithReason(QStringLiteral("无法删除%1").arg(path), reason); }
QString CannotRename(const QString& path, const QString& reason) { return WithReason(QStringLiteral("无法重命名%1").arg(path), reason); }
QString CannotLock(const QString& path, const QString& reason) { return WithReason(QStringLiteral("无法锁定%1").arg(path), reason); }

bool HasEnglishSentence(const QString& text) {
    QString rest = text;
    // Paths and addresses stay as they are, and so do file names and the program's own name.
    static const QRegularExpression kept(QStringLiteral(
        R"([A-Za-z][A-Za-z0-9+.-]*://\S*|\S*[/\\]\S*|\S+\.[A-Za-z0-9]{1,5}\b|Velmora Player( 3\.0)?|VELMORA PLAYER)"));
    // Each removed token becomes a space, so the words on either side of it do not join into one.
    rest.replace(kept, QStringLiteral(" "));
    static const QRegularExpression twoWords(QStringLiteral(R"(\b[A-Za-z]{2,}[ ,:;'-]+[A-Za-z]{2,}\b)"));
    static const QRegularExpression oneWord(QStringLiteral(
        R"(\b(Cannot|Could|Invalid|Error|Failed|Failure|Missing|Unknown|Not|No|not|cannot|error|failed|unable|Unable)\b)"));
    // "Permission denied" matches two words in a row, and "cannot" alone matches the word list.
    // "打开 abc.txt" is false, since the file name was removed first.
    return rest.contains(twoWords) || rest.contains(oneWord);
}

}  // namespace platform
