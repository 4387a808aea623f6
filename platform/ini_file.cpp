/*
 * Implements TIniFile over a list of lines, each classified once as a section header, a key or
 * other text; lookups walk that list for the first matching section and then the first matching
 * key. Reads go through load, which keeps a Snapshot stamped with the file's device, inode, size
 * and times, and rereads only when stat shows a change. Writes reread the file and its encoding in
 * loadForWrite, edit the line list, and save it through WriteTextLines, dropping the snapshot so
 * the next read rereads. Names are checked and values quoted so that what is written reads back
 * the same.
 */
#include "platform/ini_file.h"

#include "platform/text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Newline is not in the set: lines arrive already split.
bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\v') || c == QLatin1Char('\f');
}

// Only ASCII blanks: an ideographic space is part of a Chinese value, not padding.
QStringView TrimBlanks(QStringView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && IsBlank(s.at(begin))) ++begin;
    while (end > begin && IsBlank(s.at(end - 1))) --end;
    return s.sliced(begin, end - begin);
}

QString TrimBlanks(const QString& s) {
    const QStringView trimmed = TrimBlanks(QStringView(s));
    // When nothing is trimmed, s itself is returned instead of a new string.
    return trimmed.size() == s.size() ? s : trimmed.toString();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool IsQuote(QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); }

// Needs at least two characters and the same quote at both ends: "a' is not quoted, and neither is
// a lone quote.
bool IsQuoted(const QString& s) { return s.size() >= 2 && IsQuote(s.front()) && s.back() == s.front(); }

// Only one pair comes off: ""x"" reads as "x".
QString Unquote(const QString& s) { return IsQuoted(s) ? s.mid(1, s.size() - 2) : s; }

// Values that reading would change (outer blanks trimmed, outer quotes dropped) are written in
// double quotes, so what is written is what is read back.
QString QuoteIfNeeded(const QString& value) {
    const bool padded = !value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back()));
    // " a" is written as "\" a\"", and 'x' as "'x'", whose outer quotes reading drops to give 'x'
    // again. An empty value stays empty.
    return padded || IsQuoted(value) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

// Other covers comments, blank lines and lines that are neither a header nor a key.
enum class Kind { Other, Section, Key };

struct Entry {
    Kind kind = Kind::Other;
    QString name;   // section or key name, trimmed
    QString value;  // trimmed, quotes still on
};

// "[" without "]" is no section header; like any line without "=" it is skipped by lookups.
Entry Classify(const QString& line) {
    Entry entry;
    const QStringView text = TrimBlanks(QStringView(line));
    // A line starting with ";" is a comment.
    if (text.startsWith(QLatin1Char(';'))) return entry;
    // close > 0 needs a "]" after the "["; "[]" gives an empty name, and text after the "]" is
    // ignored.
    const qsizetype close = text.startsWith(QLatin1Char('[')) ? text.indexOf(QLatin1Char(']')) : -1;
    if (close > 0) {
        entry.kind = Kind::Section;
        entry.name = TrimBlanks(text.sliced(1, close - 1)).toString();
        return entry;
    }
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    // No "=", or "=" as the first character, makes no key.
    if (eq <= 0) return entry;
    const QStringView name = TrimBlanks(text.first(eq));
    if (name.isEmpty()) return entry;
    entry.kind = Kind::Key;
    entry.name = name.toString();
    // The value keeps its quotes; Unquote takes them off only when a value is read.
    entry.value = TrimBlanks(text.sliced(eq + 1)).toString();
    return entry;
}

// Each line classified once, however many lookups follow.
using Entries = QList<Entry>;

// Entry i always describes line i, which lets writes edit lines by entry index.
Entries Parse(const QStringList& lines) {
    Entries entries;
    entries.reserve(lines.size());
    for (const QString& line : lines) entries.append(Classify(line));
    return entries;
}

// The first section of that name: its header line and the end of its body (the next header or
// the end of the file). header < 0 when there is none.
struct Range {
    qsizetype header = -1;
    qsizetype end = -1;
};

Range FindSection(const Entries& entries, const QString& section) {
    Range range;
    const QString wanted = TrimBlanks(section);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries.at(i);
        if (entry.kind != Kind::Section) continue;
        // Once the wanted header is found, the next header of any name ends the range, so later
        // sections of the same name are never reached.
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (SameName(entry.name, wanted)) range.header = i;
    }
    // The last section of the file runs to its end.
    if (range.header >= 0) range.end = entries.size();
    return range;
}

qsizetype FindKey(const Entries& entries, const Range& range, const QString& key) {
    const QString wanted = TrimBlanks(key);
    // When there is no section (header and end both -1), the loop runs zero times and gives -1.
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const Entry& entry = entries.at(i);
        if (entry.kind == Kind::Key && SameName(entry.name, wanted)) return i;
    }
    return -1;
}

// The first entry of each key of the first matching section, in file order.
Entries SectionEntries(const Entries& all, const QString& section) {
    Entries entries;
    const Range range = FindSection(all, section);
    QSet<QString> seen;
    // The header test in the condition yields no entries when the section is missing.
    for (qsizetype i = range.header + 1; range.header >= 0 && i < range.end; ++i) {
        const Entry& entry = all.at(i);
        if (entry.kind != Kind::Key) continue;
        // Case folding makes "Key" and "KEY" the same key, and only the first is kept.
        const QString folded = entry.name.toCaseFolded();
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        entries.append(entry);
    }
    return entries;
}

// Also used for decimal: ParseInteger rejects any digit not below its base.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// A signed decimal, or "0x"/"$" and up to 32 bits of hex taken as a signed 32-bit word.
bool ParseInteger(const QString& s, int* out) {
    qsizetype i = 0;
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative || s.startsWith(QLatin1Char('+'))) ++i;
    int base = 10;
    // The prefix may follow a sign: "-0x10" gives -16.
    if (s.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    } else if (s.mid(i, 1) == QLatin1String("$")) {
        base = 16;
        i += 1;
    }
    // A lone sign or prefix, or an empty string, is no number, so a missing key yields the
    // default.
    if (i >= s.size()) return false;
    // The decimal limit is one higher when negative, so "-2147483648" parses while "2147483648"
    // does not.
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const int digit = HexDigit(s.at(i));
        if (digit < 0 || digit >= base) return false;
        magnitude = magnitude * base + digit;
        // Checked after each digit, so the magnitude never comes near quint64 overflow.
        if (magnitude > limit) return false;
    }
    // Hex is taken as a 32-bit word: 0x80000000 becomes -2147483648.
    qint64 value = base == 16 ? qint64(qint32(quint32(magnitude))) : qint64(magnitude);
    if (negative) value = -value;
    // "-$80000000" would be 2147483648 and is refused; "-$FFFFFFFF" is -(-1), that is 1.
    if (value < INT_MIN || value > INT_MAX) return false;
    *out = int(value);
    return true;
}

bool HasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// Names that would not read back as the same section or key are refused instead of written.
QString CheckNames(const QString& section, const QString& key) {
    // A "]" would end the header early, "=" would split the key elsewhere, and a leading ";" or
    // "[" would read as a comment or header. Names reach here already trimmed.
    if (section.isEmpty() || HasLineBreak(section) || section.contains(QLatin1Char(']')))
        return QStringLiteral("无效的节名“%1”").arg(section);
    if (key.isEmpty() || HasLineBreak(key) || key.contains(QLatin1Char('=')) ||
        key.startsWith(QLatin1Char(';')) || key.startsWith(QLatin1Char('[')))
        return QStringLiteral("无效的键名“%1”").arg(key);
    return {};
}

// What tells one version of a file from another: a rename puts a new inode in place (and the
// snapshot holds the old one open, so its number cannot come back), an edit in place changes the
// size or the times.
struct FileStamp {
    // The default stamp has exists false, so two stats of a missing file compare equal.
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};

    static FileStamp Of(const struct stat& st) {
        return FileStamp{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    }
    bool operator==(const FileStamp& o) const {
        const auto same = [](timespec a, timespec b) {
            return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
        };
        // Times compare to the nanosecond.
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && same(mtime, o.mtime) &&
               same(ctime, o.ctime);
    }
};

}  // namespace

struct TIniFile::Snapshot {
    Entries entries;
    FileStamp stamp;
    bool reusable = false;  // false after a failed read: try again next time
    QString readError;      // why the file that is there could not be read
    int fd = -1;

    Snapshot() = default;
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    ~Snapshot() {
        if (fd >= 0) ::close(fd);
    }
};

TIniFile::TIniFile(const QString& fileName) : fileName_(fileName) {}

// A missing or unreadable file reads as empty. The file is read again only when it changed.
std::shared_ptr<const TIniFile::Snapshot> TIniFile::load() const {
    const QByteArray name = QFile::encodeName(fileName_);
    struct stat st;
    // A failed stat gives the default stamp, which counts as no file.
    const FileStamp now = ::stat(name.constData(), &st) == 0 ? FileStamp::Of(st) : FileStamp{};
    // A missing file stays cached as empty until its stamp changes, that is, until it appears.
    if (cache_ && cache_->reusable && cache_->stamp == now) return cache_;
    auto snapshot = std::make_shared<Snapshot>();
    // The new snapshot is cached before reading, so the outcome of a failed read is kept too, with
    // reusable saying whether to retry.
    cache_ = snapshot;
    QByteArray bytes;
    ReadInfo read;
    ReadOptions options;
    options.keepOpen = true;
    if (!ReadFileBytes(fileName_, &bytes, nullptr, options, &read)) {
        // Missing counts as a good read of an empty file; an unreadable file gets reusable false
        // and is read again on the next call.
        snapshot->reusable = read.missing;
        if (!read.missing) snapshot->readError = read.reason;
        return cache_;
    }
    snapshot->fd = read.descriptor;
    snapshot->entries = Parse(SplitLines(DecodeText(bytes)));
    // The stamp comes from the read's own status, so it matches the version actually parsed even
    // if the file changed after the stat above.
    snapshot->stamp = FileStamp::Of(read.status);
    snapshot->reusable = true;
    return cache_;
}

// Unlike reading, a write must not treat an unreadable file as empty: that would replace the
// user's file with a single key.
bool TIniFile::loadForWrite(QStringList* lines) {
    lines->clear();
    // A file that is not there yet will be written as GB18030.
    encoding_ = TextEncoding::Gb18030;
    if (!QFileInfo::exists(fileName_)) return true;
    QString error;
    // ReadTextLines records the file's encoding in encoding_, so save writes it back the same way.
    if (ReadTextLines(fileName_, lines, &error, &encoding_)) return true;
    lastError_ = error;
    return false;
}

bool TIniFile::save(const QStringList& lines) {
    // Dropped before writing, so even after a failed write the next read goes back to the file.
    cache_.reset();
    if (!WriteTextLines(fileName_, lines, &lastError_, encoding_)) return false;
    lastError_.clear();
    return true;
}

QString TIniFile::ReadError() const { return load()->readError; }

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const auto file = load();
    const Range range = FindSection(file->entries, section);
    if (range.header < 0) return def;
    const qsizetype at = FindKey(file->entries, range, key);
    return at < 0 ? def : Unquote(file->entries.at(at).value);
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    int value = def;
    // The empty default makes a missing key fail to parse and so give def.
    return ParseInteger(ReadString(section, key, QString()), &value) ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    // Any nonzero integer is true; text such as "true" parses as no integer and gives def.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Trimmed here so the names written are the names Classify reads back.
    const QString name = TrimBlanks(section);
    const QString ident = TrimBlanks(key);
    lastError_ = CheckNames(name, ident);
    if (lastError_.isEmpty() && HasLineBreak(value)) lastError_ = QStringLiteral("值中不能有换行");
    QStringList lines;
    if (!lastError_.isEmpty() || !loadForWrite(&lines)) return false;
    const QString stored = QuoteIfNeeded(value);
    const Entries entries = Parse(lines);
    const Range range = FindSection(entries, name);
    const qsizetype at = range.header < 0 ? -1 : FindKey(entries, range, ident);
    if (at >= 0) {
        // The key keeps its spelling from the file and the value is replaced: "  Volume = 5"
        // becomes "Volume=7".
        lines[at] = entries.at(at).name + QLatin1Char('=') + stored;
    } else if (range.header >= 0) {
        // The new key goes after the last non-blank line of the section: with the header at 3,
        // "a=1" at 4, a blank at 5 and the end at 6, it goes in at 5, so the blank line stays
        // before the next section.
        qsizetype insertAt = range.header + 1;
        for (qsizetype i = insertAt; i < range.end; ++i)
            if (!TrimBlanks(lines.at(i)).isEmpty()) insertAt = i + 1;
        lines.insert(insertAt, ident + QLatin1Char('=') + stored);
    } else {
        // A new section is set apart by a blank line unless the file already ends with one.
        if (!lines.isEmpty() && !TrimBlanks(lines.last()).isEmpty()) lines.append(QString());
        lines.append(QLatin1Char('[') + name + QLatin1Char(']'));
        lines.append(ident + QLatin1Char('=') + stored);
    }
    return save(lines);
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    for (const Entry& entry : SectionEntries(load()->entries, section)) keys.append(entry.name);
    return keys;
}

QStringList TIniFile::ReadSections() const {
    QStringList sections;
    QSet<QString> seen;
    for (const Entry& entry : load()->entries) {
        if (entry.kind != Kind::Section || seen.contains(entry.name.toCaseFolded())) continue;
        seen.insert(entry.name.toCaseFolded());
        sections.append(entry.name);
    }
    return sections;
}

QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList values;
    for (const Entry& entry : SectionEntries(load()->entries, section))
        values.append(entry.name + QLatin1Char('=') + Unquote(entry.value));
    return values;
}

bool TIniFile::EraseSection(const QString& section) {
    QStringList lines;
    if (!loadForWrite(&lines)) return false;
    const QString wanted = TrimBlanks(section);
    QStringList kept;
    bool inside = false;
    for (const QString& line : lines) {
        const Entry entry = Classify(line);
        // inside changes at every header, so every section of that name goes with its lines, while
        // lines before the first header stay.
        if (entry.kind == Kind::Section) inside = SameName(entry.name, wanted);
        if (!inside) kept.append(line);
    }
    lastError_.clear();
    // When nothing was removed, nothing is written and true is returned.
    return kept.size() == lines.size() || save(kept);
}

bool TIniFile::DeleteKey(const QString& section, const QString& key) {
    QStringList lines;
    if (!loadForWrite(&lines)) return false;
    const Entries entries = Parse(lines);
    const Range range = FindSection(entries, section);
    const QString wanted = TrimBlanks(key);
    bool removed = false;
    // Walking backwards, removeAt never shifts lines still to be checked; only the first matching
    // section is searched.
    for (qsizetype i = range.end - 1; range.header >= 0 && i > range.header; --i) {
        const Entry& entry = entries.at(i);
        if (entry.kind != Kind::Key || !SameName(entry.name, wanted)) continue;
        lines.removeAt(i);
        removed = true;
    }
    lastError_.clear();
    // When no line went, the file is not written.
    return !removed || save(lines);
}

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(load()->entries, section).header >= 0;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const auto file = load();
    const Range range = FindSection(file->entries, section);
    return range.header >= 0 && FindKey(file->entries, range, key) >= 0;
}

}  // namespace platform
