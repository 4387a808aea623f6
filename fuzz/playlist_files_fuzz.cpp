// The list readers on arbitrary files: .m3u, .pls and other text lists, and .kpl appends.
#include "fuzz_support.h"

#include "platform/text_file.h"
#include "player/playlist/playlist_files.h"

#include <QByteArray>
#include <QStringList>

namespace {

// The decoder lists as a fresh setup.ini gives them, so the masks are the ones users meet.
const QStringList& Masks() {
    static const QStringList masks = playlist::BuildMaskList(
        "*.mp3;*.mp2;*.wav;*.wma", "*.asf;*.wmv;*.avi;*.mpg", "*.rm;*.ram;*.rmvb", "*.mid;*.rmi",
        "*.cda; *.ogg ;*.exe;;*.a");
    return masks;
}

// A kept line is the trimmed line itself, perhaps without its .pls key: never longer, and it
// names a place.
void CheckKept(const QStringList& lines, const QStringList& kept) {
    FUZZ_CHECK(kept.size() <= lines.size());
    for (const QString& path : kept) {
        FUZZ_CHECK(!path.isEmpty());
        FUZZ_CHECK(path.front().unicode() > u' ' && path.back().unicode() > u' ');
    }
}

// The readers decode a list a piece (1 MiB) at a time. The input, repeated past a piece and
// shifted by its first byte, puts each of its bytes at a piece's end in some run: the .kpl read
// must give the lines the whole file's text gives.
void CheckAcrossPieces(const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    const QByteArray whole = bytes.repeated(int((1 << 20) / bytes.size() + 2)).mid(static_cast<unsigned char>(bytes[0]) % bytes.size());
    const QString path = fuzz::WriteScratchFile("long.kpl", reinterpret_cast<const uint8_t*>(whole.constData()),
                                                size_t(whole.size()));
    QStringList expected;
    if (playlist::IsTextHead(whole)) expected = platform::SplitLines(playlist::DecodeListBytes(whole, true, {}));
    QStringList entries;
    bool cut = false;
    FUZZ_CHECK(playlist::ReadKpl(path, &entries, nullptr, &cut) == playlist::IsTextHead(whole));
    FUZZ_CHECK(cut == (expected.size() > playlist::kMaxListFileLines));
    FUZZ_CHECK(entries == expected.mid(0, playlist::kMaxListFileLines));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Decoded as the file readers decode a list (UTF-16 included), with and without the masks
    // that choose between UTF-8 and GB18030 for a list of paths.
    const QString text = playlist::DecodeListBytes(bytes, false, Masks());
    const QStringList lines = platform::SplitLines(playlist::DecodeListBytes(bytes, false, {}));

    const QStringList kept = playlist::FilterListText(text, Masks());
    CheckKept(lines, kept);
    for (const QString& line : lines) {
        if (playlist::IsKplAppendLine(line)) FUZZ_CHECK(!line.contains(".kpl", Qt::CaseInsensitive) && line.contains('.'));
    }

    // The file readers must agree with the line functions they are built from; a file that is
    // not text is refused whole.
    const bool isText = playlist::IsTextHead(bytes);
    const QString path = fuzz::WriteScratchFile("list.m3u", data, size);
    QStringList fromFile;
    FUZZ_CHECK(playlist::ReadListFile(path, Masks(), &fromFile) == isText);
    FUZZ_CHECK(fromFile == (isText ? kept : QStringList()));
    QStringList entries;
    FUZZ_CHECK(playlist::ReadKpl(path, &entries) == isText);
    FUZZ_CHECK(entries == (isText ? lines : QStringList()));
    CheckAcrossPieces(bytes);

    // A mask list built from hostile decoder settings still holds only distinct, usable masks.
    const QString settings = platform::DecodeText(bytes.left(256));
    QStringList masks = playlist::BuildMaskList(settings, settings, {}, {}, settings);
    CheckKept(lines, playlist::FilterListText(text, masks));
    for (const QString& mask : masks)
        FUZZ_CHECK(mask.size() > 2 && mask != "*.exe" && mask == mask.toLower() && mask == mask.trimmed());
    FUZZ_CHECK(masks.removeDuplicates() == 0);
    return 0;
}
