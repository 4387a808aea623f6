/*
 * Implements the shared test helpers: temporary folders whose fixture files are written and read
 * by relative name, a scope guard that sets aside the calling thread's root powers over file
 * modes, a switch for a file's immutable flag, the path of helper programs, and GoogleTest
 * printers for Qt values. The text and byte printers share one escaping routine, so quotes and
 * control characters show plainly in a failure. TempFolder and AsOrdinaryUser hold state only
 * while they live; the other helpers keep none.
 */
#include "tests/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <cstdio>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <ostream>
#include <linux/capability.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <unistd.h>

namespace testing_support {

// When the temporary location cannot be written, QTemporaryDir is invalid; throwing here stops a
// test before it writes fixtures into a folder that does not exist.
TempFolder::TempFolder() : dir_(QDir::tempPath() + "/velmora-test-XXXXXX") {
    if (!dir_.isValid()) throw std::runtime_error("cannot make a temporary folder");
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const {
    const QString path = file(name);
    // A name may hold subfolders, such as "a/b.ini"; "a" is made first, or the open below would
    // fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // Truncate, so rewriting a fixture with shorter bytes leaves no tail of the old content.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::runtime_error("cannot write fixture");
    f.write(bytes);
}

// Capabilities are per thread: only the test's own thread loses the override.
static bool GetCaps(__user_cap_header_struct* header, __user_cap_data_struct* data) {
    *header = {_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the header reads two 32-bit data words, which is why callers pass data[2]; pid
    // 0 names the calling thread.
    return ::syscall(SYS_capget, header, data) == 0;
}

AsOrdinaryUser::AsOrdinaryUser() {
    __user_cap_header_struct header;
    __user_cap_data_struct data[2] = {};
    if (!GetCaps(&header, data)) return;
    // Only the low word is saved and restored: both capabilities cleared below have numbers under
    // 32, so they live in data[0].
    saved_ = data[0].effective;
    // Only the effective set is narrowed; the permitted set keeps both powers, so the destructor
    // can raise them again.
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    // True only when something was actually cleared and capset accepted it; for an ordinary user
    // the mask changes nothing, capset is not called, and the destructor does nothing.
    changed_ = data[0].effective != saved_ && ::syscall(SYS_capset, &header, data) == 0;
}

AsOrdinaryUser::~AsOrdinaryUser() {
    __user_cap_header_struct header;
    __user_cap_data_struct data[2] = {};
    // The current sets are read again, so the high word and the other sets go back as they are
    // now; only the low effective word is replaced.
    if (!changed_ || !GetCaps(&header, data)) return;
    data[0].effective = saved_;
    ::syscall(SYS_capset, &header, data);
}

QByteArray TempFolder::read(const QString& name) const {
    QFile f(file(name));
    // A missing or unreadable file reads as empty, just like an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool MakeImmutable(const QString& path, bool on) {
    // The flags are read and set through a descriptor, and read-only access is enough for these
    // ioctls; O_CLOEXEC keeps it from helper processes started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    // Read, change one bit, write back, so every other flag on the file is kept.
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // Set only when the read succeeded, so flags that were never read are never written.
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// Joins a compile-time folder with the name; whether the file exists is not checked.
QString helperProgram(const QString& name) { return QString(VELMORA_TEST_HELPERS_DIR) + "/" + name; }

}  // namespace testing_support

namespace {

// Control bytes and quotes escaped, so "\r\n" and a trailing blank are visible in a failure.
void PutEscaped(std::ostream& out, char c) {
    switch (c) {
    case '\n': out << "\\n"; return;
    case '\r': out << "\\r"; return;
    case '\t': out << "\\t"; return;
    case '"': out << "\\\""; return;
    case '\\': out << "\\\\"; return;
    default: break;
    }
    // Other control bytes and DEL become \xNN, e.g. 0x01 prints as \x01; bytes from 0x80 up are
    // passed through, so UTF-8 text still reads as its characters.
    if (uchar(c) < 0x20 || c == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", uchar(c));
        out << hex;
    } else {
        out << c;
    }
}

}  // namespace

QT_BEGIN_NAMESPACE

void PrintTo(const QString& text, std::ostream* out) {
    // A null string and an empty one compare equal in Qt, so they are printed differently:
    // QString(null) against "".
    if (text.isNull()) {
        *out << "QString(null)";
        return;
    }
    *out << '"';
    for (const char c : text.toUtf8()) PutEscaped(*out, c);
    *out << '"';
}

// Bytes outside ASCII may be in any encoding (GBK as often as UTF-8), so they are shown as hex.
void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << "b\"";
    for (const char c : bytes) {
        // ASCII bytes go through the same escaping as text; every other byte prints as hex, e.g.
        // 0xB0 as \xB0.
        if (uchar(c) < 0x80) {
            PutEscaped(*out, c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", uchar(c));
            *out << hex;
        }
    }
    *out << '"';
}

void PrintTo(QChar c, std::ostream* out) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(c.unicode()));
    *out << '\'';
    // A character that cannot be printed leaves the quotes empty, and only the code names it, e.g.
    // '' (U+0001).
    if (c.isPrint()) *out << QString(c).toStdString();
    *out << "' (" << code << ")";
}

void PrintTo(const QPoint& p, std::ostream* out) { *out << "QPoint(" << p.x() << "," << p.y() << ")"; }
void PrintTo(const QPointF& p, std::ostream* out) { *out << "QPointF(" << p.x() << "," << p.y() << ")"; }
void PrintTo(const QSize& s, std::ostream* out) { *out << "QSize(" << s.width() << "x" << s.height() << ")"; }
void PrintTo(const QSizeF& s, std::ostream* out) { *out << "QSizeF(" << s.width() << "x" << s.height() << ")"; }

void PrintTo(const QRect& r, std::ostream* out) {
    *out << "QRect(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
void PrintTo(const QRectF& r, std::ostream* out) {
    *out << "QRectF(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}

void PrintTo(const QColor& c, std::ostream* out) {
    if (!c.isValid()) {
        *out << "QColor(invalid)";
        return;
    }
    // Opaque colours print as #rrggbb; any other alpha puts it first, e.g. alpha 128 gives
    // #80000000.
    const bool opaque = c.alpha() == 255;
    *out << "QColor(" << c.name(opaque ? QColor::HexRgb : QColor::HexArgb).toStdString() << ")";
}

void PrintTo(const QImage& image, std::ostream* out) {
    if (image.isNull()) {
        *out << "QImage(null)";
        return;
    }
    // The format's name comes from Qt's meta-enum; a value without a name prints as "?".
    const char* format = QMetaEnum::fromType<QImage::Format>().valueToKey(image.format());
    *out << "QImage(" << image.width() << "x" << image.height() << ", " << (format ? format : "?") << ")";
}

QT_END_NAMESPACE
