/*
 * Reads, parses, builds and writes the ID3v1 block held in a file's last 128 bytes. ParseId3v1
 * cuts the fields out at fixed offsets and trims them. BuildId3v1 lays them out again in GB18030
 * through FitField, so a parsed tag rebuilds to a full 128-byte block. ReadId3v1File takes the
 * block from the file's end and hands it to the parser. WriteId3v1File overwrites the old block in
 * place, or appends a new one when asked.
 */
#include "platform/reasons.h"
#include "dialogs/id3v1_tag.h"

#include <QFile>
#include <algorithm>

#include "platform/file_names.h"
#include "platform/in_place_file.h"
#include "platform/text_file.h"

namespace dialogs {
namespace {

// Byte offsets into the block after the three "TAG" bytes, and field widths: 3+30+30+30+4+30+1
// comes to 128 bytes.
constexpr int kTitle = 3, kArtist = 33, kAlbum = 63, kYear = 93, kComment = 97, kGenre = 127;
constexpr int kTextField = 30, kYearField = 4, kCommentWithTrack = 28;

// Blanks and every control character count as padding, so NUL-filled and blank-filled fields trim
// alike.
bool IsPadding(QChar c) { return c.unicode() <= 0x20; }

QString FieldText(const QByteArray& block, int at, int length) {
    QString text = platform::DecodeText(block.mid(at, length));
    qsizetype start = 0, end = text.size();
    while (start < end && IsPadding(text[start])) ++start;
    while (end > start && IsPadding(text[end - 1])) --end;
    return text.mid(start, end - start);
}

bool Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

}  // namespace

std::optional<Id3v1Tag> ParseId3v1(const QByteArray& block) {
    if (block.size() != kId3v1Size || !block.startsWith("TAG")) return std::nullopt;
    Id3v1Tag tag;
    tag.title = FieldText(block, kTitle, kTextField);
    tag.artist = FieldText(block, kArtist, kTextField);
    tag.album = FieldText(block, kAlbum, kTextField);
    tag.year = FieldText(block, kYear, kYearField);
    // A zero at byte 125 followed by a nonzero byte 126 marks a track number; the comment then
    // shrinks to 28 bytes so the NUL is not read as text.
    const bool hasTrack = block[kComment + kCommentWithTrack] == '\0' && block[kComment + kCommentWithTrack + 1] != '\0';
    tag.comment = FieldText(block, kComment, hasTrack ? kCommentWithTrack : kTextField);
    if (hasTrack) tag.track = static_cast<unsigned char>(block[kComment + kCommentWithTrack + 1]);
    tag.genre = static_cast<unsigned char>(block[kGenre]);
    return tag;
}

// Characters are added whole until the next one would overflow. For example, "A中文" in 4 bytes
// keeps "A" (1 byte) and "中" (2 bytes), stops at "文" (5 > 4), and pads to "A中 ".
QByteArray FitField(const QString& text, int bytes) {
    QByteArray out;
    for (const char32_t code : text.toUcs4()) {
        const QByteArray one = platform::EncodeGb18030(QString::fromUcs4(&code, 1));
        if (out.size() + one.size() > bytes) break;
        out += one;
    }
    return out.leftJustified(bytes, ' ');
}

int GenreFromText(const QString& text) {
    if (text.isEmpty()) return 255;
    // The digit-only check turns away signs and blanks that toULongLong would accept.
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return 255;
    // Above 255 the genre is unknown (255), not the number's low byte: 300 would store genre 44,
    // another genre than the one typed.
    bool ok = false;
    // A number too large for 64 bits fails the conversion and also gives 255.
    const qulonglong genre = text.toULongLong(&ok);
    return ok && genre <= 255 ? int(genre) : 255;
}

QByteArray BuildId3v1(const Id3v1Tag& tag) {
    QByteArray block("TAG");
    block += FitField(tag.title, kTextField);
    block += FitField(tag.artist, kTextField);
    block += FitField(tag.album, kTextField);
    block += FitField(tag.year, kYearField);
    // Any track outside 1..255 is written as no track, with the full 30-byte comment.
    if (tag.track >= 1 && tag.track <= 255) {
        block += FitField(tag.comment, kCommentWithTrack);
        block += '\0';
        block += static_cast<char>(tag.track);
    } else {
        block += FitField(tag.comment, kTextField);
    }
    block += static_cast<char>(std::clamp(tag.genre, 0, 255));
    return block;
}

TagRead ReadId3v1File(const QString& path, Id3v1Tag* tag, QString* error) {
    // Opened by the name's own bytes: Qt's own open missed every name that is not UTF-8. A FIFO
    // named like a song held the dialog's open, and the window, until a writer came.
    QFile file;
    QString reason;
    if (!platform::OpenForReading(path, &file, &reason)) {
        Fail(error, path + QStringLiteral("：") + reason);
        return TagRead::Error;
    }
    // Too short to hold the tag: said, as any other failed read of the tag is, and nothing shown.
    if (file.size() < kId3v1Size) {
        Fail(error, path + QStringLiteral("：文件不足128字节，读取超出了文件末尾"));
        return TagRead::Error;
    }
    // A failed seek yields an empty block, so the size check below reports it as well.
    const QByteArray block = file.seek(file.size() - kId3v1Size) ? file.read(kId3v1Size) : QByteArray();
    if (block.size() != kId3v1Size) {
        Fail(error, path + QStringLiteral("：") + platform::FileReason(file));
        return TagRead::Error;
    }
    const std::optional<Id3v1Tag> found = ParseId3v1(block);
    if (!found) return TagRead::NoTag;
    if (tag) *tag = *found;
    return TagRead::Found;
}

bool WriteId3v1File(const QString& path, const Id3v1Tag& tag, bool appendWhenMissing, QString* error) {
    if (!platform::NameExists(path)) return Fail(error, path + QStringLiteral("：文件不存在"));
    if (platform::IsSpecialFile(path)) return Fail(error, path + QStringLiteral("：不是普通文件"));
    platform::InPlaceFile file(path);
    if (!file.isOpen()) return Fail(error, file.error());
    const qint64 size = file.size();
    // Only the three marker bytes are read to decide between replacing and appending.
    const bool hasTag = size >= kId3v1Size && file.read(size - kId3v1Size, 3) == "TAG";
    if (!hasTag && !appendWhenMissing) return Fail(error, path + QStringLiteral("：文件没有标签"));
    QString reason;
    // The block goes over the old tag at size-128, or at the end of the file when there is none.
    if (file.write(hasTag ? size - kId3v1Size : size, BuildId3v1(tag), &reason)) return true;
    return Fail(error, reason);
}

}  // namespace dialogs
