// Playlist entries and playlist files.
#include "player/playlist/list_loader.h"
#include "player/playlist/playlist_files.h"
#include "player/playlist/playlist_item.h"
#include "tests/test_support.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace playlist;
using testing_support::TempFolder;

TEST(PlaylistEntry, FieldsAreFoundByFirstOccurrenceInAnyOrder) {
    // The path field is "<?...?>", the time "<#...#>", and the title "<*...*>".
    const QString plain = u"<?C:\\Music\\a.mp3?><#03:25#>"_qs;
    EXPECT_EQ(PathField(plain), u"C:\\Music\\a.mp3");
    EXPECT_FALSE(HasTitle(plain));
    // With no title field, the title is the file name without its extension. "03:25" is 3 * 60 +
    // 25 = 205 seconds.
    EXPECT_EQ(GetTitle(plain), u"a");
    EXPECT_EQ(EntrySeconds(plain), 205);

    const QString link = u"<*Radio*><?mms://host/live?>"_qs;
    EXPECT_EQ(GetTitle(link), u"Radio");
    EXPECT_TRUE(TimeField(link).isEmpty());
    EXPECT_EQ(PathField(link), u"mms://host/live");

    // The first of two path fields wins.
    EXPECT_EQ(PathField(u"<?a?><?b?>"), u"a");
    EXPECT_TRUE(PathField(u"?>x<?a").isEmpty());  // closing before opening
    EXPECT_TRUE(PathField(u"<?abc").isEmpty());   // closing missing
    EXPECT_TRUE(PathField(u"<?>").isEmpty());     // markers overlap
    // A path closing marker inside the title field leaves the path empty.
    EXPECT_TRUE(PathField(u"<*a?>b*><?c?>").isEmpty());
    // An unclosed title marker still counts as a title, but an empty one.
    EXPECT_TRUE(HasTitle(u"<?x.mp3?><*untitled"));
    EXPECT_EQ(GetTitle(u"<?x.mp3?><*untitled"), u"");
    // A plain path is wrapped as a path field; an entry that already has fields is returned
    // unchanged.
    EXPECT_EQ(MakeEntry(u"/music/a.mp3"), u"<?/music/a.mp3?>");
    EXPECT_EQ(MakeEntry(u"<*T*><?x?>"), u"<*T*><?x?>");
}

// A Linux name may hold the markers: a local path is always a path, and its field reaches the
// marker that ends the entry or stands before the next field.
TEST(PlaylistEntry, LocalPathsHoldingMarkersStayPaths) {
    const QString odd = u"/m/<?odd?>.mp3"_qs;
    const QString entry = MakeEntry(odd);
    // The name's own markers stay inside the single path field.
    EXPECT_EQ(entry, u"<?/m/<?odd?>.mp3?>");
    EXPECT_EQ(PathField(entry), odd);
    EXPECT_EQ(PathField(entry + u"<#03:25#>"_qs), odd);
    EXPECT_EQ(PathField(u"<*T*>"_qs + entry), odd);
    // The file name minus ".mp3" is the title, markers and all.
    EXPECT_EQ(GetTitle(entry), u"<?odd?>");
    EXPECT_EQ(EntrySeconds(entry + u"<#03:25#>"_qs), 205);
    // No marker ends the entry or starts a field after the last "?>", so the first "?>" closes the
    // path, giving "/m/a".
    EXPECT_EQ(PathField(u"<?/m/a?>b.mp3?>junk"), u"/m/a") << "no marker ends it: the first one";
}

TEST(PlaylistEntry, TimesAreValidOnlyAsFiveCharacters) {
    // Valid means two ASCII digits, a colon, two ASCII digits; full-width digits, one or three
    // minute digits, another separator, and empty text all fail.
    EXPECT_TRUE(IsValidTime(u"03:25"));
    for (const char16_t* bad : {u"123:04", u"3:25", u"03-25", u"0a:25", u"\uFF10\uFF13:25", u""})
        EXPECT_FALSE(IsValidTime(bad)) << QString::fromUtf16(bad).toStdString();
    // Milliseconds are cut to whole seconds: 59999 ms is 59 s, "00:59". Minutes may run past two
    // digits, and a negative time shows "00:00".
    EXPECT_EQ(FormatTime(205000), u"03:25");
    EXPECT_EQ(FormatTime(59999), u"00:59");
    EXPECT_EQ(FormatTime(123 * 60000 + 4000), u"123:04");
    EXPECT_EQ(FormatTime(-5), u"00:00");

    const QStringList rows{u"<?a?><#03:25#>"_qs, u"<?b?><#123:04#>"_qs, u"<?c?>"_qs, u"<?d?><#00:05#>"_qs};
    // 205 + 5 = 210. "123:04" is not a valid five-character time, so it adds nothing.
    EXPECT_EQ(RefreshAllTime(rows), 210);  // the 123-minute entry is shown but not counted
    // Removing row 0 subtracts 205, leaving 5. Adding row 3 adds 5, giving 10. Row 1's invalid
    // time and rows 4 and -1, outside the list, leave the total unchanged.
    EXPECT_EQ(ChangeTime(210, rows, 0, true), 5);
    EXPECT_EQ(ChangeTime(5, rows, 3, false), 10);
    EXPECT_EQ(ChangeTime(5, rows, 1, false), 5);
    EXPECT_EQ(ChangeTime(5, rows, 4, false), 5);
    EXPECT_EQ(ChangeTime(5, rows, -1, true), 5);
}

TEST(PlaylistEntry, TitlesAndExtensionsOfLinuxWindowsAndUrlPaths) {
    EXPECT_EQ(GetTitle(u"<?/music/a.mp3?>"), u"a");
    // In a local path the colon stays in the title.
    EXPECT_EQ(GetTitle(u"<?/music/Live: 1999.mp3?>"), u"Live: 1999");
    EXPECT_EQ(GetTitle(u"<?http://host/dir/song.mp3?>"), u"song");
    EXPECT_EQ(GetTitle(u"<?http://host/dir/?>"), u"");
    // URL titles are cut at the last dot first, so a host's dots, a port's colon or a backslash
    // can decide the title, as these expected values show.
    EXPECT_EQ(GetTitle(u"<?http://host.example.com/dir/?>"), u"host.example") << "the last dot cuts first";
    EXPECT_EQ(GetTitle(u"<?http://host:8000/live.mp3?>"), u"8000/live") << "the port's colon cuts";
    EXPECT_EQ(GetTitle(u"<?http://www.host.com/live?>"), u"www.host");
    EXPECT_EQ(GetTitle(u"<?mms://a.b:1755/x/radio.asx?>"), u"1755/x/radio");
    EXPECT_EQ(GetTitle(u"<?http://h/play?id=3.mp3?>"), u"play?id=3");
    EXPECT_EQ(GetTitle(u"<?http://h/a\\b/song.mp3?>"), u"b/song") << "so does the last backslash";
    EXPECT_EQ(GetTitle(u"<?http://h/c:d/song.mp3?>"), u"d/song") << "the last colon cuts";
    EXPECT_EQ(GetTitle(u"<?http://radio.example.com?>"), u"radio.example");
    EXPECT_EQ(GetTitle(u"<?<:abc?>"), u"abc");
    // Empty text gives an empty title.
    EXPECT_EQ(GetTitle(u""), u"");

    // The extension runs from the last dot, case kept; LowerExtension lowercases it.
    EXPECT_EQ(PathExtension(u"C:\\Music\\A.MP3"), u".MP3");
    EXPECT_EQ(LowerExtension(u"C:\\Music\\A.MP3"), u".mp3");
    // A dot only in a folder name gives no extension for a local path, but a URL with no dot after
    // its host yields ".com/live".
    EXPECT_TRUE(PathExtension(u"/music.d/a").isEmpty());
    EXPECT_EQ(PathExtension(u"http://www.host.com/live"), u".com/live");
    EXPECT_EQ(PathExtension(u"/x/a.tar.GZ"), u".GZ");
}

// A title is drawn on every paint: one from a 20 MB line must not be measured whole.
TEST(PlaylistEntry, TitlesAreCappedWithoutCuttingACharacter) {
    const QString longName = QString(3 * kMaxTitleChars, u'a');
    // The cap holds for titles taken from local paths, from title fields and from URLs alike.
    EXPECT_EQ(GetTitle(MakeEntry(u"/m/"_qs + longName + u".mp3"_qs)).size(), kMaxTitleChars);
    EXPECT_EQ(GetTitle(u"<*"_qs + longName + u"*><?/m/a.mp3?>"_qs).size(), kMaxTitleChars);
    EXPECT_EQ(GetTitle(MakeEntry(u"http://h/"_qs + longName)).size(), kMaxTitleChars);
    // A character outside the BMP that straddles the cap is left out whole.
    const QString straddling = QString(kMaxTitleChars - 1, u'a') + u"\U00020000tail"_qs;
    // U+20000 takes two UTF-16 units, at positions kMaxTitleChars - 1 and kMaxTitleChars, so
    // keeping it would break the cap; both units are dropped.
    const QString title = GetTitle(u"<*"_qs + straddling + u"*>"_qs);
    EXPECT_EQ(title.size(), kMaxTitleChars - 1);
    EXPECT_FALSE(title.back().isHighSurrogate());
    EXPECT_EQ(GetTitle(u"<*short*>"), u"short");
}

// Only a line feed could split a saved entry and a NUL names no file: a TAB, a lone CR, an escape
// and any length are kept, as the list file holds them.
TEST(PlaylistEntry, OnlyLineFeedsAndNulsCannotBeKept) {
    EXPECT_FALSE(IsStorableEntry(u"/m/a\nb.mp3"));
    EXPECT_FALSE(IsStorableEntry(u"/m/a"_qs + QChar(0) + u".mp3"_qs));
    for (const char16_t* kept : {u"/m/a\tb.mp3", u"/m/a\rb.mp3", u"/m/\x1b[0m.mp3", u"/m/a\x7F\x85\u2028.mp3"})
        EXPECT_TRUE(IsStorableEntry(kept)) << QString::fromUtf16(kept).toStdString();
    // Twice kMaxEntryChars is still storable: length alone does not refuse an entry.
    EXPECT_TRUE(IsStorableEntry(u"/m/"_qs + QString(kMaxEntryChars * 2, u'a')));
}

TEST(PlaylistEntry, ControlCharactersAreFound) {
    // Line feed, carriage return, tab, DEL, U+0085, U+2028 and NUL are all found, unlike in
    // IsStorableEntry.
    for (const char16_t* bad : {u"/m/a\nb.mp3", u"/m/a\rb.mp3", u"\t/m/a.mp3", u"/m/a\x7F.mp3", u"/m/\x85.mp3",
                                u"/m/a\u2028b.mp3"})
        EXPECT_TRUE(HasControlCharacter(bad)) << QString::fromUtf16(bad).toStdString();
    EXPECT_TRUE(HasControlCharacter(u"/m/a"_qs + QChar(0) + u".mp3"_qs));
    // CJK text, spaces and the field markers are not control characters.
    EXPECT_FALSE(HasControlCharacter(u"/音乐/北京 欢迎你 (Live).mp3"));
    EXPECT_FALSE(HasControlCharacter(u"<*T*><?http://h/a b.mp3?><#03:25#>"));
}

TEST(PlaylistEntry, SortKeys) {
    // The title field wins when present. Without one, a local path gives its file name without the
    // extension, but a URL gives its whole path.
    EXPECT_EQ(SortKey(u"<?C:\\m\\b.mp3?><*Zed*>", SortKeyMode::Title), u"Zed");
    EXPECT_EQ(SortKey(u"<?C:\\m\\b.mp3?>", SortKeyMode::Title), u"b");
    EXPECT_EQ(SortKey(u"<?http://h/b.mp3?>", SortKeyMode::Title), u"http://h/b.mp3");
    // The extension key has no dot and keeps its case; the time key is the time field's text; both
    // are empty when the field or the dot is absent.
    EXPECT_EQ(SortKey(u"<?/m/b.MP3?>", SortKeyMode::Extension), u"MP3");
    EXPECT_EQ(SortKey(u"<?/m/b?>", SortKeyMode::Extension), u"");
    EXPECT_EQ(SortKey(u"<?/m/b.mp3?><#01:00#>", SortKeyMode::Time), u"01:00");
    EXPECT_EQ(SortKey(u"<?/m/b.mp3?>", SortKeyMode::Time), u"");
}

namespace {
QStringList Filter(const QStringList& lines, const QStringList& masks) {
    // Lines are joined with CRLF as a list file's text would be, then filtered.
    return FilterListText(lines.join(u"\r\n"), masks);
}
}  // namespace

TEST(PlaylistLists, MaskListDropsShortPiecesExeAndRepeats) {
    // Masks are lowercased and joined in argument order. "ab" and the empty piece are dropped,
    // *.exe is dropped in either case, and repeats such as the second *.mp3 are kept once. The
    // three list masks always come last.
    EXPECT_EQ(BuildMaskList(u"*.mp3;*.WMA;"_qs, u"*.rm;ab;"_qs, u""_qs, u"*.exe;*.avi;*.EXE;"_qs,
                            u"*.mp3;*.a;"_qs),
              (QStringList{u"*.mp3"_qs, u"*.wma"_qs, u"*.rm"_qs, u"*.avi"_qs, u"*.a"_qs, u"*.kpl"_qs,
                           u"*.m3u"_qs, u"*.pls"_qs}));
}

TEST(PlaylistLists, DecoderListsGiveTheMasksInTheirOrder) {
    const QStringList masks = BuildMaskList(u"*.mp3;"_qs, u"*.cda"_qs, u"*.ogg"_qs, u"*.avi"_qs, u"*.rm"_qs);
    // A last piece without a trailing semicolon still counts.
    EXPECT_EQ(masks, (QStringList{u"*.mp3"_qs, u"*.cda"_qs, u"*.ogg"_qs, u"*.avi"_qs, u"*.rm"_qs, u"*.kpl"_qs,
                                  u"*.m3u"_qs, u"*.pls"_qs}));
    // Matching ignores case, so ".OGG" passes; ".wma" and ".txt" are not in the list.
    EXPECT_EQ(Filter({u"/m/a.wma"_qs, u"C:\\m\\b.OGG"_qs, u"/m/c.txt"_qs}, masks), (QStringList{u"C:\\m\\b.OGG"_qs}));
}

TEST(PlaylistLists, LineFilterTakesLocatedLinesWithKnownExtensions) {
    const QStringList masks = BuildMaskList(u"*.mp3;"_qs, u"*.rm;"_qs, {}, {}, {});
    const QStringList pls{u"[playlist]"_qs, u"File1=C:\\x.mp3"_qs, u"Title1=x.mp3"_qs,
                          u"File2=http://h/x.mp3"_qs, u"Length2=-1"_qs, u"NumberOfEntries=2"_qs};
    // A leading "FileN=" key is removed, and the Title, Length and count lines are dropped because
    // they name no located file with a known extension.
    EXPECT_EQ(Filter(pls, masks), (QStringList{u"C:\\x.mp3"_qs, u"http://h/x.mp3"_qs}));

    const QStringList m3u{u"#EXTM3U"_qs, u"#EXTINF:100,Song"_qs, u"music\\a.mp3"_qs, u"music/a.mp3"_qs,
                          u"  /music/b.MP3 \t\r"_qs, u"C:\\a.txt"_qs, u"/music/a.mp3"_qs};
    // Comment lines and the relative "music\a.mp3" and "music/a.mp3" are dropped, surrounding
    // spaces, tabs and CR are trimmed, and the .txt line is dropped.
    EXPECT_EQ(Filter(m3u, masks), (QStringList{u"/music/b.MP3"_qs, u"/music/a.mp3"_qs}));
}

// Only a leading .pls key is removed: "=" inside a URL or path is part of it.
TEST(PlaylistLists, EqualsSignInsideAPathSurvives) {
    const QStringList masks = BuildMaskList(u"*.mp3;"_qs, {}, {}, {}, {});
    const QStringList lines{u"http://host/play?id=3.mp3"_qs, u"File3=http://host/play?id=3.mp3"_qs,
                            u"C:\\a=b\\x.mp3"_qs, u"file12=/m/a=b.mp3"_qs};
    // The key is removed whatever its case and digit count ("file12="); the "=" in a URL query or
    // a folder name stays.
    EXPECT_EQ(Filter(lines, masks),
              (QStringList{u"http://host/play?id=3.mp3"_qs, u"http://host/play?id=3.mp3"_qs,
                           u"C:\\a=b\\x.mp3"_qs, u"/m/a=b.mp3"_qs}));
}

TEST(PlaylistLists, KplAppendSkipsNestedListsAndEmptyLines) {
    // An appended line must be non-empty and have an extension, and a nested .kpl is skipped
    // whatever its case.
    EXPECT_TRUE(IsKplAppendLine(u"<?C:\\a.mp3?>"));
    for (const char16_t* skipped : {u"", u"<?D:\\other.KPL?>", u"noext"})
        EXPECT_FALSE(IsKplAppendLine(skipped)) << QString::fromUtf16(skipped).toStdString();
}

namespace {
// "<?/音乐/歌曲.mp3?><#03:25#>", an empty line, and a character outside the BMP.
const QByteArray kGbKpl = QByteArray("<?/\xD2\xF4\xC0\xD6/\xB8\xE8\xC7\xFA.mp3?><#03:25#>\r\n\r\n<?/a/\x95"
                                     "2\x82"
                                     "6.mp3?>\r\n");
const QByteArray kUtf8Kpl = QByteArray("<?/\xE9\x9F\xB3\xE4\xB9\x90/\xE6\xAD\x8C\xE6\x9B\xB2.mp3?><#03:25#>\n\n"
                                       "<?/a/\xF0\xA0\x80\x80.mp3?>");
const QStringList kEntries{u"<?/音乐/歌曲.mp3?><#03:25#>"_qs, u""_qs, u"<?/a/\U00020000.mp3?>"_qs};
}  // namespace

TEST(PlaylistFiles, KplInGb18030OrUtf8RoundTripsWithoutLoss) {
    TempFolder folder;
    // The UTF-8 copy starts with a byte-order mark.
    folder.write("gb.kpl", kGbKpl);
    folder.write("utf8.kpl", "\xEF\xBB\xBF" + kUtf8Kpl);
    for (const char* name : {"gb.kpl", "utf8.kpl"}) {
        QStringList entries;
        ASSERT_TRUE(ReadKpl(folder.file(name), &entries));
        EXPECT_EQ(entries, kEntries) << name;  // the empty line stays an entry
        ASSERT_TRUE(WriteKpl(folder.file("out.kpl"), entries));
        // Whichever encoding was read, the list is written back as the same bytes as the GB18030
        // source, with CRLF line ends.
        EXPECT_EQ(folder.read("out.kpl"), kGbKpl) << name;
    }
    // Lists are decoded a piece at a time: a long one reads as its short self over and over,
    // whichever encoding it is in.
    for (const QByteArray& one : {kGbKpl, QByteArray(kUtf8Kpl + "\n")}) {
        folder.write("long.kpl", one.repeated(60000));  // about 3 MB, several pieces
        QStringList entries;
        ASSERT_TRUE(ReadKpl(folder.file("long.kpl"), &entries));
        // 3 entries times 60000 copies is 180000. The last three and the three starting at entry
        // 90000 must match one copy.
        ASSERT_EQ(entries.size(), kEntries.size() * 60000);
        EXPECT_EQ(entries.mid(entries.size() - 3), kEntries);
        EXPECT_EQ(entries.mid(int(kEntries.size()) * 30000, 3), kEntries);
    }
    QStringList none;
    QString error;
    // A missing file fails and fills the error text; writing into a folder that does not exist
    // fails.
    EXPECT_FALSE(ReadKpl(folder.file("missing.kpl"), &none, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(WriteKpl(folder.file("no/such/folder.kpl"), kEntries));
}

// Lists longer than one piece of the reader (1 MiB) read as the whole file would: UTF-16 is told
// from the file's head, only the file's own start carries a byte-order mark, and a GB18030 file
// with broken sequences is read whole (a piece ending in one lost its line end).
TEST(PlaylistFiles, ListsLongerThanAPieceReadAsTheWholeFileWould) {
    TempFolder folder;
    constexpr int kLines = 100000;  // about 2 MB or more: several pieces
    const auto read = [&](const QByteArray& bytes) {
        folder.write("long.kpl", bytes);
        QStringList entries;
        EXPECT_TRUE(ReadKpl(folder.file("long.kpl"), &entries));
        return entries;
    };
    const QString line = u"<?/音乐/歌.mp3?>"_qs;
    QByteArray utf16;
    // Each UTF-16 unit is appended low byte first, that is, little-endian, with no byte-order
    // mark.
    for (const QChar c : line + u"\r\n"_qs) utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    EXPECT_EQ(read(utf16.repeated(kLines)), QStringList(kLines, line)) << "UTF-16 without a mark";
    EXPECT_EQ(read("\xFF\xFE" + utf16.repeated(kLines)), QStringList(kLines, line)) << "UTF-16 with a mark";

    // Every line after the first starts with the mark's bytes: whichever starts a piece keeps it.
    const QByteArray marked = "\xEF\xBB\xBF" + line.toUtf8() + "\r\n";
    const QStringList keptMarks = read(marked.repeated(kLines));
    ASSERT_EQ(keptMarks.size(), kLines);
    EXPECT_EQ(keptMarks.first(), line);
    // Only the mark at the file's very start is removed; every later line keeps it as a leading
    // U+FEFF.
    EXPECT_EQ(keptMarks.mid(1), QStringList(kLines - 1, QChar(0xFEFF) + line));

    // "\x81\x30" opens a four-byte sequence; before a lone LF at a piece's end it is cut short.
    const QByteArray broken = "<?/m/\xD6\xD0?>\x81\x30\n";
    // Each of the 100000 copies reads as the same entry, and the last line shows the file was read
    // to its end.
    EXPECT_EQ(read(broken.repeated(kLines) + "<?/m/end?>\n"), QStringList(kLines, u"<?/m/中?>\uFFFD0"_qs) << u"<?/m/end?>"_qs);
}

TEST(PlaylistFiles, M3uHoldsPathFieldsAndReadsBack) {
    TempFolder folder;
    const QStringList entries{u"<*电台*><?http://h/a.mp3?><#01:00#>"_qs, u"<?/音乐/歌曲.mp3?>"_qs};
    ASSERT_TRUE(WriteM3u(folder.file("list.m3u"), entries));
    // Only the path fields are written, one per CRLF line, in the same encoding as the GB18030
    // list above.
    EXPECT_EQ(folder.read("list.m3u"),
              QByteArray("http://h/a.mp3\r\n/\xD2\xF4\xC0\xD6/\xB8\xE8\xC7\xFA.mp3\r\n"));
    QStringList paths;
    // Read back through the .mp3 mask, both paths come out as written.
    ASSERT_TRUE(ReadListFile(folder.file("list.m3u"), BuildMaskList(u"*.mp3;"_qs, {}, {}, {}, {}), &paths));
    EXPECT_EQ(paths, (QStringList{u"http://h/a.mp3"_qs, u"/音乐/歌曲.mp3"_qs}));
}

TEST(PlaylistFiles, HostileLinesDoNotCrash) {
    // A fixed seed makes every run try the same lines.
    QRandomGenerator random(1234);
    // The alphabet mixes the field markers, a .pls key, NUL, lone surrogates and a CJK character.
    const char16_t alphabet[] = u"<?*#>:/\\.=09mpFILE \t\r\0\xD800\xDFFF\x4E2D";
    // Fixed cases: opening or closing markers only, an invalid time, a line of 1 << 20 dots, and
    // an empty .pls key.
    QStringList lines{u"<?<?<?"_qs, u"?>?>"_qs, u"<#99:99#>"_qs, QString(1 << 20, u'.'), u"File1="_qs};
    for (int i = 0; i < 2000; ++i) {
        QString line;
        for (int n = random.bounded(40); n > 0; --n) line += QChar(alphabet[random.bounded(int(std::size(alphabet)))]);
        lines << line;
    }
    // Whatever the input, the filter yields no empty path.
    for (const QString& path : Filter(lines, BuildMaskList(u"*.mp3;"_qs, {}, {}, {}, {})))
        EXPECT_FALSE(path.isEmpty());
    // The sum only keeps every call's result in use; the check is that nothing crashes.
    qint64 sum = RefreshAllTime(lines);
    for (const QString& line : lines)
        sum += GetTitle(line).size() + SortKey(line, SortKeyMode::Extension).size();
    EXPECT_GE(sum, 0);
    TempFolder folder;
    // Eight bytes: a UTF-16 mark followed by bytes that form no valid text; the read still
    // succeeds.
    folder.write("bad.m3u", QByteArray("\xFF\xFE\x00\x81\r\n\x95\x32", 8));
    QStringList read;
    EXPECT_TRUE(ReadListFile(folder.file("bad.m3u"), {u"*.mp3"_qs}, &read));
}

namespace {
void WriteList(const TempFolder& folder, const QString& name, const QStringList& lines) {
    // Lines are joined with CRLF and written as UTF-8.
    folder.write(name, lines.join(u"\r\n").toUtf8());
}
// The .m3u and .kpl masks let a line naming a list be taken as a nested list.
const QStringList kMp3{u"*.mp3"_qs, u"*.m3u"_qs, u"*.kpl"_qs};
}  // namespace

// Seven lists of eleven lines, each naming the next ten times: followed blindly that is a million
// reads and a million entries.
TEST(PlaylistLoads, EachListIsReadOnceAndBoundsCutCrossNamingShort) {
    TempFolder folder;
    // Lists 0 to 5 each hold their own mp3 and ten references to the next list; list 6 holds only
    // its mp3.
    for (int k = 0; k < 7; ++k) {
        QStringList lines{u"/m/%1.mp3"_qs.arg(k)};
        for (int n = 0; k < 6 && n < 10; ++n) lines << folder.file(u"%1.m3u"_qs.arg(k + 1));
        WriteList(folder, u"%1.m3u"_qs.arg(k), lines);
    }
    ListLoadLimits limits;
    limits.maxEntries = 20000;
    ListLoader loader(kMp3, limits);
    QStringList entries;
    ASSERT_TRUE(loader.Load(folder.file(u"0.m3u"_qs), &entries));
    // Seven reads: each list file is read once however often it is named.
    EXPECT_EQ(loader.Reads(), 7);
    // Unbounded, list 0 would give 1111111 entries (list 6 gives 1, list 5 gives 11, list 4 gives
    // 111, and so on), so the 20000 cap truncates.
    EXPECT_EQ(entries.size(), 20000);
    EXPECT_TRUE(loader.Truncated());
    QStringList start;
    // The second 6 comes from list 5's second reference to list 6.
    for (int n : {0, 1, 2, 3, 4, 5, 6, 6}) start << u"<?/m/%1.mp3?>"_qs.arg(n);
    EXPECT_EQ(entries.mid(0, 8), start) << "each list in place of its name";

    limits.maxEntries = 10000000;
    // The work bound alone stops the load, somewhere between 1 and 50000 entries.
    limits.maxWork = 50000;
    ListLoader bounded(kMp3, limits);
    ASSERT_TRUE(bounded.Load(folder.file(u"0.m3u"_qs), &entries));
    EXPECT_TRUE(bounded.Truncated());
    EXPECT_LE(entries.size(), 50000);
    EXPECT_GT(entries.size(), 0);
}

// Twelve lists, each naming the next again and again and holding nothing else: the bound on the
// lines looked at stops the load before any entry, and the note says nothing was added.
TEST(PlaylistLoads, NestedListsThatGiveNothingBeforeTheBoundSaySo) {
    TempFolder folder;
    // Each list n0 to n11 holds 200 references to the next list, and n12 is empty.
    for (int k = 0; k < 12; ++k)
        WriteList(folder, u"n%1.m3u"_qs.arg(k), QStringList(200, folder.file(u"n%1.m3u"_qs.arg(k + 1))));
    WriteList(folder, u"n12.m3u"_qs, {});
    ListLoadLimits limits;
    limits.maxWork = 1000;
    ListLoader loader(kMp3, limits);
    QStringList entries;
    ASSERT_TRUE(loader.Load(folder.file(u"n0.m3u"_qs), &entries));
    // The work bound of 1000 is spent before any entry is found.
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_TRUE(loader.Truncated());
    EXPECT_FALSE(loader.Notice().contains(u"一部分"_qs)) << loader.Notice().toStdString();
    EXPECT_TRUE(loader.Notice().contains(u"没有加入任何条目"_qs)) << loader.Notice().toStdString();
}

TEST(PlaylistLoads, DepthLoopsMissingListsAndControlCharacters) {
    TempFolder folder;
    // Five chained lists, each with its own mp3 and a reference to the next; c5.m3u is never
    // written.
    for (int k = 0; k < 5; ++k)
        WriteList(folder, u"c%1.m3u"_qs.arg(k), {u"/m/c%1.mp3"_qs.arg(k), folder.file(u"c%1.m3u"_qs.arg(k + 1))});
    ListLoadLimits limits;
    limits.maxDepth = 2;
    ListLoader deep(kMp3, limits);
    QStringList entries;
    // With depth 2 only c0, c1 and c2 are read; c2's reference to c3 is skipped and counted once.
    ASSERT_TRUE(deep.Load(folder.file(u"c0.m3u"_qs), &entries));
    EXPECT_EQ(entries, (QStringList{u"<?/m/c0.mp3?>"_qs, u"<?/m/c1.mp3?>"_qs, u"<?/m/c2.mp3?>"_qs}));
    EXPECT_EQ(deep.SkippedDeep(), 1);
    EXPECT_EQ(deep.Reads(), 3);
    EXPECT_TRUE(deep.Notice().contains(u"嵌套"_qs)) << deep.Notice().toStdString();

    WriteList(folder, u"a.m3u"_qs, {u"/m/a1.mp3"_qs, folder.file(u"b.m3u"_qs), u"/m/a2.mp3"_qs});
    WriteList(folder, u"b.m3u"_qs, {u"/m/b\x01.mp3"_qs, folder.file(u"a.m3u"_qs), u"/m/b.mp3"_qs,
                                    folder.file(u"gone.m3u"_qs)});
    ListLoader loop(kMp3);
    ASSERT_TRUE(loop.Load(folder.file(u"a.m3u"_qs), &entries));
    // b's reference back to a is skipped, so a's entries come out once, with b's entries in place
    // of b's name. gone.m3u, which does not exist, becomes an entry itself.
    EXPECT_EQ(entries, (QStringList{u"<?/m/a1.mp3?>"_qs, u"<?/m/b\x01.mp3?>"_qs, u"<?/m/b.mp3?>"_qs,
                                    u"<?"_qs + folder.file(u"gone.m3u"_qs) + u"?>"_qs, u"<?/m/a2.mp3?>"_qs}))
        << "the loop is skipped; a control character a name may hold stays; a missing list is an entry";
    EXPECT_FALSE(loop.Truncated());
    EXPECT_EQ(loop.SkippedDeep(), 0);
    EXPECT_EQ(loop.Refused(), 0);
    EXPECT_EQ(loop.Notice(), u"") << "a loop is no news";

    QString error;
    // The same loader is used again: a list file that does not exist fails, and the error names
    // it.
    EXPECT_FALSE(loop.Load(folder.file(u"none.m3u"_qs), &entries, &error));
    EXPECT_TRUE(error.contains(u"none.m3u"_qs));
}
