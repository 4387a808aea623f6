// Playlist files: .kpl, .m3u, .pls and other text lists.
#include "player/playlist/playlist_files.h"

#include "platform/reasons.h"
#include "platform/text_file.h"
#include "player/playlist/playlist_item.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringView>
#include <algorithm>
#include <memory>
#include <optional>
#include <cerrno>
#include <unistd.h>

namespace playlist {

namespace {

bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Spaces and control characters, as a Windows string trim removes them.
QStringView TrimControls(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ') ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ') --end;
    return text.sliced(begin, end - begin);
}

// Removes a leading "File1=" (letters, digits, "="): the key of a .pls line. Cutting at the first
// "=" anywhere would break a URL with a query string or a path holding "=" into a wrong entry.
QStringView StripPlsKey(QStringView line) {
    qsizetype letters = 0;
    while (letters < line.size() && IsAsciiLetter(line[letters])) ++letters;
    qsizetype end = letters;
    while (end < line.size() && IsAsciiDigit(line[end])) ++end;
    if (letters == 0 || end == letters || end >= line.size() || line[end] != u'=') return line;
    return line.sliced(end + 1);
}

// Equal when `text` starts with `lower` (already lower-case) in any case; ASCII is compared
// directly, anything else by case folding.
bool StartsWithLower(QStringView text, QStringView lower) {
    if (text.size() < lower.size()) return false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char16_t a = text[i].unicode();
        const char16_t b = lower[i].unicode();
        if (a == b) continue;
        if (a < 0x80) {
            if (a < u'A' || a > u'Z' || a + (u'a' - u'A') != b) return false;
        } else if (QChar::toCaseFolded(a) != QChar::toCaseFolded(b)) {
            return false;
        }
    }
    return true;
}

bool HoldsKpl(QStringView line) {
    for (qsizetype dot = line.indexOf(u'.'); dot >= 0; dot = line.indexOf(u'.', dot + 1))
        if (StartsWithLower(line.sliced(dot), u".kpl")) return true;
    return false;
}

// Finds whether any mask text (the mask without its leading "*") occurs in a line, in any case,
// without lower-casing the line: only positions holding a possible first character are tried.
class MaskMatcher {
public:
    explicit MaskMatcher(const QStringList& masks) {
        for (const QString& mask : masks) {
            const QString needle = (mask.startsWith(u'*') ? mask.sliced(1) : mask).toLower();
            if (needle.isEmpty()) continue;
            needles_.append(needle);
            for (const QChar c : {needle[0], needle[0].toUpper()}) {
                if (c.unicode() < 0x80) asciiFirsts_[c.unicode()] = true;
                else if (!otherFirsts_.contains(c)) otherFirsts_.append(c);
            }
        }
    }

    bool matches(QStringView line) const {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t c = line[i].unicode();
            if (c < 0x80 ? !asciiFirsts_[c] : !otherFirsts_.contains(QChar(c))) continue;
            const QStringView rest = line.sliced(i);
            for (const QString& needle : needles_)
                if (StartsWithLower(rest, needle)) return true;
        }
        return false;
    }

private:
    QStringList needles_;
    bool asciiFirsts_[0x80] = {};
    QString otherFirsts_;
};

// How many of the (at most 256) non-ASCII paths a list text names exist: pure ASCII names read
// the same under every decoding and tell nothing.
int CountExisting(const QString& text, bool kpl, const QStringList& masks) {
    int tried = 0;
    int found = 0;
    const auto check = [&](QStringView path) {
        if (tried >= 256 || QtPrivate::isAscii(path)) return;
        ++tried;
        if (QFileInfo::exists(path.toString())) ++found;
    };
    if (kpl) ForEachLine(text, [&](QStringView line) { check(PathField(line)); });
    else ForEachListPath(text, masks, check);
    return found;
}

}  // namespace

QStringList BuildMaskList(const QString& decode0, const QString& decode1, const QString& decode5,
                          const QString& decode3, const QString& decode4) {
    const QString all = QStringList{decode0, decode1, decode5, decode3, decode4,
                                    QStringLiteral("*.kpl;*.m3u;*.pls;")}
                            .join(u';')
                            .toLower();
    QStringList masks;
    for (QStringView piece : QStringView(all).split(u';')) {
        piece = piece.trimmed();  // hand-edited lists may read "*.mp3; *.wma"
        if (piece.size() <= 2 || piece == u"*.exe") continue;
        const QString mask = piece.toString();
        if (!masks.contains(mask)) masks.append(mask);
    }
    return masks;
}

void ForEachLine(QStringView text, const std::function<void(QStringView)>& take) {
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0) end = text.size();
        qsizetype lineEnd = end;
        if (end < text.size() && lineEnd > start && text[lineEnd - 1] == u'\r') --lineEnd;
        take(text.sliced(start, lineEnd - start));
        start = end + 1;
    }
}

namespace {

void TakeListPath(const MaskMatcher& matcher, QStringView line, const std::function<void(QStringView)>& take) {
    const QStringView path = TrimControls(StripPlsKey(TrimControls(line)));
    const bool located = line.contains(u":\\") || line.contains(u"://") || path.startsWith(u'/');
    if (located && !path.isEmpty() && matcher.matches(line)) take(path);
}

}  // namespace

void ForEachListPath(QStringView text, const QStringList& masks, const std::function<void(QStringView)>& take) {
    const MaskMatcher matcher(masks);
    ForEachLine(text, [&](QStringView line) { TakeListPath(matcher, line, take); });
}

std::function<void(QStringView)> ListPathFilter(const QStringList& masks, std::function<void(QStringView)> take) {
    auto matcher = std::make_shared<const MaskMatcher>(masks);
    return [matcher, take = std::move(take)](QStringView line) { TakeListPath(*matcher, line, take); };
}

QStringList FilterListText(QStringView text, const QStringList& masks) {
    QStringList paths;
    ForEachListPath(text, masks, [&](QStringView path) { paths.append(path.toString()); });
    return paths;
}

bool IsKplAppendLine(QStringView line) { return line.contains(u'.') && !HoldsKpl(line); }

QString ListFileCutNote(const QString& path) {
    return QStringLiteral("播放列表文件过大，只读取了其中的一部分（至多 %1 MB、%2 行）：%3")
        .arg(kMaxListFileBytes >> 20)
        .arg(kMaxListFileLines)
        .arg(path);
}

namespace {

// UTF-16 lists (as Windows editors save "Unicode" text) were read byte by byte: NULs in every
// entry of a .kpl, nothing at all from an .m3u. No GB18030 or UTF-8 text holds a NUL byte; UTF-16
// text of paths and URLs holds one in most characters, on the odd bytes (little-endian) or on the
// even ones (big-endian).
std::optional<QStringDecoder::Encoding> Utf16Encoding(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xFE")) return QStringDecoder::Utf16LE;
    if (bytes.startsWith("\xFE\xFF")) return QStringDecoder::Utf16BE;
    const qsizetype sample = std::min<qsizetype>(bytes.size(), 1 << 16) & ~qsizetype(1);
    qsizetype evenZeros = 0;
    qsizetype oddZeros = 0;
    for (qsizetype i = 0; i < sample; i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const qsizetype units = sample / 2;
    if (oddZeros * 4 >= units && oddZeros > 8 * evenZeros) return QStringDecoder::Utf16LE;
    if (evenZeros * 4 >= units && evenZeros > 8 * oddZeros) return QStringDecoder::Utf16BE;
    return std::nullopt;
}

}  // namespace

bool IsTextHead(const QByteArray& bytes) {
    if (Utf16Encoding(bytes.first(std::min<qsizetype>(bytes.size(), 1 << 16)))) return true;
    return !bytes.first(std::min<qsizetype>(bytes.size(), kTextHeadBytes)).contains('\0');
}

QString NotTextReason() { return QStringLiteral("这不是文本文件"); }

QString DecodeListBytes(const QByteArray& bytes, bool kpl, const QStringList& masks) {
    if (const auto utf16 = Utf16Encoding(bytes)) {
        QStringDecoder decoder(*utf16);  // drops the byte-order mark
        QString text = decoder.decode(bytes);
        if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
        return text;
    }
    platform::TextEncoding found;
    const QString text = platform::DecodeText(bytes, &found);
    if (found != platform::TextEncoding::Gb18030) return text;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString utf8 = decoder.decode(bytes);
    if (decoder.hasError() || utf8 == text) return text;
    return CountExisting(utf8, kpl, masks) > CountExisting(text, kpl, masks) ? utf8 : text;
}

namespace {

constexpr qsizetype kPieceBytes = qsizetype(1) << 20;

// Reads `fd` from its start in pieces of whole lines, up to `limit` bytes; a piece ends in a line
// end, except the last.
bool ForEachPiece(int fd, qint64 limit, const std::function<void(const QByteArray&)>& take) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return false;
    QByteArray carry;
    qint64 done = 0;
    QByteArray buffer(kPieceBytes, Qt::Uninitialized);
    while (done < limit) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(std::min<qint64>(kPieceBytes, limit - done)));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        done += n;
        carry.append(buffer.constData(), n);
        const qsizetype end = carry.lastIndexOf('\n') + 1;
        if (end == 0) continue;
        take(carry.first(end));
        carry.remove(0, end);
    }
    if (!carry.isEmpty()) take(carry);
    return true;
}

// How a list's bytes read, found in one pass over its pieces; nullopt where only the whole text
// can tell (UTF-16, and valid UTF-8 without any three-byte character, which DecodeListBytes may
// read either way).
std::optional<platform::TextEncoding> PieceEncoding(int fd, qint64 limit) {
    // UTF-16 is told from the file's head as DecodeListBytes samples it, not from the first
    // piece, which ends at the first piece's last line and could read another way.
    QByteArray head(int(std::min<qint64>(limit, 1 << 16)), Qt::Uninitialized);
    const ssize_t got = ::pread(fd, head.data(), size_t(head.size()), 0);
    if (got < 0) return std::nullopt;
    head.truncate(qsizetype(got));
    if (Utf16Encoding(head)) return std::nullopt;
    const bool mark = head.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    bool ascii = true, wide = false;
    const bool read = ForEachPiece(fd, limit, [&](const QByteArray& piece) {
        for (const char b : piece) {
            ascii = ascii && static_cast<unsigned char>(b) < 0x80;
            wide = wide || static_cast<unsigned char>(b) >= 0xE0;
        }
        if (!utf8.hasError()) QString(utf8.decode(piece));  // decoded only as it becomes a text
    });
    if (!read) return std::nullopt;
    if (mark) return platform::TextEncoding::Utf8WithMark;
    if (utf8.hasError()) {
        // A broken sequence at a piece's end would eat its line end; such a file reads whole.
        bool clean = true;
        const bool again = ForEachPiece(fd, limit, [&](const QByteArray& piece) {
            clean = clean && !platform::DecodeAs(piece, platform::TextEncoding::Gb18030).contains(QChar(0xFFFD));
        });
        return again && clean ? std::optional(platform::TextEncoding::Gb18030) : std::nullopt;
    }
    if (ascii || wide) return platform::TextEncoding::Utf8;
    return std::nullopt;
}

}  // namespace

// A 200 MB list peaked near 600 MB: the whole head, its whole text and the entries at once. The
// bytes are read and decoded a piece at a time where the encoding allows.
bool ReadListLines(const QString& path, const QStringList& masks, const std::function<void(QStringView)>& take,
                   QString* error, bool* cut) {
    if (cut) *cut = false;
    platform::ReadOptions options;
    options.maxBytes = 4096;  // opened and checked here, its head read in passing; read below
    options.keepHead = true;
    options.keepOpen = true;
    platform::ReadInfo info;
    QByteArray none;
    if (!platform::ReadFileBytes(path, &none, error, options, &info)) return false;
    const int fd = info.descriptor;
    QByteArray head(1 << 16, Qt::Uninitialized);
    const ssize_t got = ::pread(fd, head.data(), size_t(head.size()), 0);
    head.truncate(qsizetype(std::max<ssize_t>(got, 0)));
    if (!IsTextHead(head)) {
        ::close(fd);
        if (error) *error = platform::CannotRead(path, NotTextReason());
        return false;
    }
    qint64 limit = info.status.st_size;
    if (limit > kMaxListFileBytes) {  // whole lines up to the bound
        limit = 0;
        ForEachPiece(fd, kMaxListFileBytes, [&](const QByteArray& piece) {
            if (piece.endsWith('\n')) limit += piece.size();
        });
        if (cut) *cut = true;
    }
    const std::optional<platform::TextEncoding> encoding = PieceEncoding(fd, limit);
    bool read = true;
    if (encoding) {
        // Only the file's own start carries its mark: a later piece that begins with the mark's
        // bytes keeps them, as the whole text would.
        bool first = true;
        read = ForEachPiece(fd, limit, [&](const QByteArray& piece) {
            const bool plain = !first && *encoding != platform::TextEncoding::Gb18030;
            if (!plain) {
                ForEachLine(platform::DecodeAs(piece, *encoding), take);
            } else {
                QStringDecoder utf8(QStringDecoder::Utf8,
                                    QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
                ForEachLine(QString(utf8.decode(piece)), take);
            }
            first = false;
        });
    } else {
        QByteArray bytes;
        read = ForEachPiece(fd, limit, [&](const QByteArray& piece) { bytes += piece; });
        ForEachLine(DecodeListBytes(bytes, LowerExtension(path) == QLatin1String(".kpl"), masks), take);
    }
    ::close(fd);
    if (!read && error) *error = QStringLiteral("无法读取 %1").arg(path);
    return read;
}

bool ReadListText(const QString& path, const QStringList& masks, QString* text, QString* error, bool* cut) {
    text->clear();
    platform::ReadOptions options;
    options.maxBytes = kMaxListFileBytes;
    options.keepHead = true;
    platform::ReadInfo info;
    QByteArray bytes;
    if (cut) *cut = false;
    if (!platform::ReadFileBytes(path, &bytes, error, options, &info)) return false;
    if (!IsTextHead(bytes)) {
        if (error) *error = platform::CannotRead(path, NotTextReason());
        return false;
    }
    if (cut) *cut = info.cut;
    *text = DecodeListBytes(bytes, LowerExtension(path) == QLatin1String(".kpl"), masks);
    return true;
}

bool ReadKpl(const QString& path, QStringList* entries, QString* error, bool* cut) {
    entries->clear();
    bool head = false;
    bool more = false;
    const bool read = ReadListLines(path, {}, [&](QStringView line) {
        if (entries->size() < kMaxListFileLines) entries->append(line.toString());
        else more = true;
    }, error, &head);
    if (!read) {
        entries->clear();
        return false;
    }
    if (cut) *cut = head || more;
    return true;
}

bool ReadListFile(const QString& path, const QStringList& masks, QStringList* paths, QString* error) {
    QString text;
    const bool ok = ReadListText(path, masks, &text, error);
    *paths = FilterListText(text, masks);
    return ok;
}

namespace {

// A list beyond the read bounds was written, and the next read took only its head: the old file
// stays instead, and the user is told why.
bool WriteListLines(const QString& path, const QStringList& lines, QString* error) {
    // Every character is at least one byte: a list plainly too large is refused before it is
    // encoded, which would cost several times its size in memory.
    qint64 leastBytes = 0;
    for (const QString& line : lines) leastBytes += line.size() + 2;
    QByteArray bytes;
    const bool fits = lines.size() <= kMaxListFileLines && leastBytes <= kMaxListFileBytes;
    if (fits) bytes = platform::EncodeTextLines(lines);
    if (!fits || bytes.size() > kMaxListFileBytes) {
        if (error) *error = ListFileTooLargeNote(path);
        return false;
    }
    return platform::WriteTextFile(path, bytes, error);
}

}  // namespace

QString ListFileTooLargeNote(const QString& path) {
    return QStringLiteral("播放列表超过 %1 MB 或 %2 行，保存后无法完整读回，没有写入 %3（原有文件保持不变）。")
        .arg(kMaxListFileBytes >> 20)
        .arg(kMaxListFileLines)
        .arg(path);
}

bool WriteKpl(const QString& path, const QStringList& entries, QString* error) {
    return WriteListLines(path, entries, error);
}

bool WriteM3u(const QString& path, const QStringList& entries, QString* error) {
    QStringList lines;
    lines.reserve(entries.size());
    for (const QString& entry : entries) lines.append(PathField(entry).toString());
    return WriteListLines(path, lines, error);
}

}  // namespace playlist
