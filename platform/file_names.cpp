/*
 * Translates file names between raw file system bytes and QString: each part between "/" is read
 * as UTF-8, else as GB18030, and a byte neither reading takes becomes a private-use escape
 * character that turns back into that byte. DecodeFileName and DecodePart go from bytes to text,
 * and NativePath goes back, choosing per part between the UTF-8 and GB18030 forms by checking
 * which one is on disk. Convert wraps iconv for both directions, and GbBytes re-encodes text while
 * turning escapes back into raw bytes. The stat, open and listing helpers pass every path through
 * NativePath and every listed name through DecodeFileName.
 */
#include "platform/file_names.h"

#include "platform/reasons.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Only bytes 0x80 to 0xFF are ever escaped, so the characters used run from U+EF80 to U+EFFF; byte
// 0xC3, for example, becomes U+EFC3.
constexpr char16_t kEscapeBase = 0xEF00;  // a byte b >= 0x80 that no reading takes is U+EF00 + b

bool IsEscape(QChar c) { return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF; }

// Pure ASCII bytes are the same in Latin-1, UTF-8 and GB18030, so callers use this to skip
// decoding altogether.
bool IsAscii(const QByteArray& bytes) {
    for (const char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

void AppendEscape(QByteArray* utf8, unsigned char byte) {
    // The escape goes in as UTF-8 because Convert's output, and every buffer passed here, is UTF-8
    // text; U+EFC3 becomes three UTF-8 bytes.
    utf8->append(QString(QChar(char16_t(kEscapeBase + byte))).toUtf8());
}

// Converts with iconv; a byte it rejects is escaped (when `escape`) or fails the whole run.
bool Convert(const char* to, const char* from, const QByteArray& in, QByteArray* out, bool escape) {
    const iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    // Ties iconv_close to scope, so the handle is closed on every return path.
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
    // iconv takes a non-const char** only to advance it; the input bytes are not written.
    char* src = const_cast<char*>(in.constData());
    size_t left = size_t(in.size());
    char buffer[1024];
    while (left > 0) {
        char* dst = buffer;
        size_t room = sizeof buffer;
        // Whatever was converted before a stop is appended below, whether the call succeeded or
        // not.
        const size_t rc = iconv(cd, &src, &left, &dst, &room);
        // errno is saved at once so the append cannot disturb it.
        const int err = errno;
        out->append(buffer, dst - buffer);
        // A full buffer (E2BIG) just loops with the buffer emptied; any other error leaves src on
        // the byte iconv could not take.
        if (rc != size_t(-1) || err == E2BIG) continue;
        if (!escape) return false;
        // That one byte is escaped and skipped, and conversion resumes after it.
        AppendEscape(out, static_cast<unsigned char>(*src));
        ++src;
        --left;
    }
    return true;
}

// The GB18030 bytes of one part, escapes turned back into their bytes; empty when a character has
// no GB18030 form (a lone surrogate).
QByteArray GbBytes(const QString& part) {
    QByteArray bytes;
    qsizetype run = 0;
    // Runs to i == size so that the last run of ordinary characters is converted too.
    for (qsizetype i = 0; i <= part.size(); ++i) {
        if (i < part.size() && !IsEscape(part[i])) continue;
        // Each run between escapes is converted in one call; if any character has no GB18030 form,
        // the whole result is empty.
        if (i > run && !Convert("GB18030", "UTF-8", part.sliced(run, i - run).toUtf8(), &bytes, false)) return {};
        // An escape becomes its byte again: U+EFC3 minus 0xEF00 gives 0xC3.
        if (i < part.size()) bytes.append(char(part[i].unicode() - kEscapeBase));
        run = i + 1;
    }
    return bytes;
}

QString DecodePart(const QByteArray& part) {
    if (IsAscii(part)) return QString::fromLatin1(part);
    // Stateless, so each part is decoded on its own; hasError reports any invalid UTF-8 sequence.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(part);
    if (!utf8.hasError()) return text;
    QByteArray decoded;
    // The result is not checked: if iconv cannot be opened, decoded stays empty, the round trip
    // below fails and the byte-by-byte escape is used.
    Convert("UTF-8", "GB18030", part, &decoded, true);
    text = QString::fromUtf8(decoded);
    // The GB18030 text is kept only if re-encoding gives back exactly these bytes, so NativePath
    // can rebuild the name.
    if (GbBytes(text) == part) return text;
    // A GB18030 sequence whose character is itself in the escape range: every byte is escaped.
    decoded.clear();
    // ASCII bytes stay as they are and every high byte is escaped, which GbBytes turns back byte
    // for byte.
    for (const char b : part) {
        if (static_cast<unsigned char>(b) < 0x80) decoded.append(b);
        else AppendEscape(&decoded, static_cast<unsigned char>(b));
    }
    return QString::fromUtf8(decoded);
}

bool Exists(const QByteArray& path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

}  // namespace

// A "/" byte is never part of a GB18030 sequence, so each part is read on its own: a UTF-8
// folder may hold a GBK file.
QString DecodeFileName(const QByteArray& bytes) {
    if (IsAscii(bytes)) return QString::fromLatin1(bytes);
    QString text;
    qsizetype start = 0;
    // The last pass, with slash < 0, takes the tail after the final "/"; empty parts from a
    // leading or doubled "/" decode to empty text, so every separator is kept.
    for (qsizetype slash = bytes.indexOf('/'); ; slash = bytes.indexOf('/', start)) {
        const qsizetype end = slash < 0 ? bytes.size() : slash;
        text += DecodePart(bytes.sliced(start, end - start));
        if (slash < 0) break;
        text += u'/';
        start = slash + 1;
    }
    return text;
}

QByteArray NativePath(const QString& path) {
    const QByteArray utf8 = path.toUtf8();
    // An ASCII path is already its own bytes.
    if (IsAscii(utf8)) return utf8;
    QByteArray native;
    // Splitting on "/" mirrors DecodeFileName's part-by-part decoding.
    const QStringList parts = path.split(u'/');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The separator is added first, so native + part is a real path for the existence checks
        // below.
        if (i > 0) native += '/';
        const QString& part = parts[i];
        const QByteArray asUtf8 = part.toUtf8();
        const QByteArray asGb = GbBytes(part);
        // A GB18030 form is considered only when there is one, it differs from UTF-8, and
        // DecodePart reads it back as this exact text.
        const bool gbNames = !asGb.isEmpty() && asGb != asUtf8 && DecodePart(asGb) == part;
        // Escapes only come from bytes UTF-8 could not read.
        const bool escaped = std::any_of(part.begin(), part.end(), IsEscape);
        // UTF-8 wins when there is no GB18030 reading or the UTF-8 name exists; otherwise GB18030
        // wins when escaped or present; a name that is not there yet stays UTF-8. Earlier choices
        // shape the prefix used for later checks.
        if (!gbNames || (!escaped && Exists(native + asUtf8))) native += asUtf8;
        else if (escaped || Exists(native + asGb)) native += asGb;
        else native += asUtf8;
    }
    return native;
}

QString PathOfFileUrl(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // The fully encoded path is ASCII, so toLatin1 loses nothing, and the percent escapes give
    // back the raw bytes.
    return DecodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString CurrentFolder() {
    // With a null buffer, glibc's getcwd allocates one, which free releases; the result is empty
    // when getcwd fails.
    const std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), ::free);
    return cwd ? DecodeFileName(QByteArray(cwd.get())) : QString();
}

bool NameExists(const QString& path) { return Exists(NativePath(path)); }

qint64 FileSize(const QString& path) {
    struct stat st;
    return ::stat(NativePath(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

bool OpenForReading(const QString& path, QFile* file, QString* error) {
    // O_NONBLOCK keeps a FIFO's open from waiting for a writer, and O_NOCTTY keeps a terminal from
    // becoming the controlling one.
    const int fd = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    QString reason;
    struct stat st {};
    // errno is read straight after the open or fstat that failed.
    if (fd < 0 || ::fstat(fd, &st) != 0) reason = ErrnoReason(errno);
    else if (!S_ISREG(st.st_mode)) reason = QStringLiteral("不是普通文件");
    else if (file->open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) return true;
    else reason = file->errorString();
    if (fd >= 0) ::close(fd);
    if (error) *error = reason;
    return false;
}

bool ReadFolderNames(const QString& folder, QList<FolderName>* names, QString* error) {
    // The list is emptied even when the folder cannot be opened.
    names->clear();
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(NativePath(folder).constData()), ::closedir);
    if (!dir) {
        if (error) *error = ErrnoReason(errno);
        return false;
    }
    // Used by fstatat to look up each entry relative to the open folder.
    const int fd = ::dirfd(dir.get());
    for (;;) {
        // Reset so that, once readdir returns null, a nonzero errno tells a read error from the
        // end of the listing.
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) break;
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..") continue;
        FolderName found{DecodeFileName(name)};
        // The listing's own type spares a stat per file; links and unknown types are looked up.
        const unsigned char type = entry->d_type;
        struct stat st;
        if (type == DT_DIR) {
            found.folder = true;
        } else if (type != DT_REG && type != DT_LNK && type != DT_UNKNOWN) {
            found.special = true;
        } else if (type != DT_REG) {
            // The first lookup, without following, sets link; the second follows the link to
            // classify its target. A dangling link leaves folder and special false.
            found.link = ::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            if (::fstatat(fd, entry->d_name, &st, 0) == 0) {
                found.folder = S_ISDIR(st.st_mode);
                found.special = !S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode);
            }
        }
        names->append(std::move(found));
    }
    if (errno != 0) {
        if (error) *error = ErrnoReason(errno);
        return false;
    }
    return true;
}

bool ForNamesWithoutLinks(int parent, const QByteArray& folder, const NameAt& pick,
                          const std::function<void(int folder, const QByteArray& name)>& act) {
    // O_NOFOLLOW refuses a link in place of the folder, and O_DIRECTORY refuses anything but a
    // folder.
    const int fd = ::openat(parent, folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    // fdopendir takes over the descriptor only on success; otherwise it is closed here.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(fd), ::closedir);
    if (!dir) {
        ::close(fd);
        return false;
    }
    // Names are gathered first, so whatever act changes in the folder cannot alter what readdir
    // returns.
    QList<QByteArray> picked;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0 && pick(fd, entry->d_name))
            picked.append(entry->d_name);
    }
    for (const QByteArray& name : picked) act(fd, name);
    return true;
}

}  // namespace platform
