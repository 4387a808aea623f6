// The .lrc reader, the word marks and the search for a song's lyrics file.
#include <gtest/gtest.h>

#include "platform/text_file.h"
#include "player/lyrics/lrc_file.h"
#include "tests/fifo_watchdog.h"
#include "tests/test_support.h"

using lyrics::TLrcMark;
using lyrics::TLrcTime;
using testing_support::TempFolder;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Ten pixels per character: marks become easy to read.
int TenPerChar(const QString& text) { return int(text.size()) * 10; }

TEST(LrcTimeTags, AcceptsTheTimeFormsAndRejectsTheRest) {
    // Minutes and seconds may each carry a fraction: "01:23.45" is 60000 + 23450 = 83450 ms and
    // "1.5:20" is 90000 + 20000 = 110000 ms. A missing fraction means whole seconds, so "1:5" is
    // 65000.
    EXPECT_EQ(lyrics::TimeTagMs(u"01:23.45"), 83450);
    EXPECT_EQ(lyrics::TimeTagMs(u"1:5"), 65000);
    EXPECT_EQ(lyrics::TimeTagMs(u"1.5:20"), 110000);
    EXPECT_EQ(lyrics::TimeTagMs(u"00:00"), 0);
    // Refused: non-time tags, offset tags, more than one point, an empty part, a point at either
    // end of a number, signs and a leading blank.
    for (const char16_t* notTime : {u"ar:name", u"01:2.3.4", u"offset:100", u"offset:-300", u":10", u"01:",
                                    u"0110", u"", u".5:1", u"1:5.", u"-1:00", u"1:+5", u" 1:05"}) {
        EXPECT_FALSE(lyrics::TimeTagMs(notTime).has_value()) << QString::fromUtf16(notTime).toStdString();
    }
}

TEST(LrcTimeTags, IsTimeNumberAllowsOneInnerPointOnly) {
    // An empty string passes here, while ":10" and "01:" are refused by TimeTagMs above.
    EXPECT_TRUE(lyrics::IsTimeNumber(u""));
    EXPECT_TRUE(lyrics::IsTimeNumber(u"0123"));
    EXPECT_TRUE(lyrics::IsTimeNumber(u"12.5"));
    EXPECT_FALSE(lyrics::IsTimeNumber(u".5"));
    EXPECT_FALSE(lyrics::IsTimeNumber(u"5."));
    EXPECT_FALSE(lyrics::IsTimeNumber(u"1.2.3"));
    EXPECT_FALSE(lyrics::IsTimeNumber(u"1a"));
}

TEST(LrcTimeTags, ValuesTooLargeForThirtyTwoBitsAreHeldToSixtyHours) {
    // kMaxLyricsMs is sixty hours. "3600:00", which is 3600 minutes, reaches it exactly, and
    // "3599:59.999" is 215,999,999 ms, one below. Larger values, even with 20 digits or a
    // 400-character minute field, are held at the cap.
    EXPECT_EQ(lyrics::TimeTagMs(u"99999999999:00"), lyrics::kMaxLyricsMs);
    EXPECT_EQ(lyrics::TimeTagMs(u"0:99999999999999999999.5"), lyrics::kMaxLyricsMs);
    EXPECT_EQ(lyrics::TimeTagMs(QString(400, QLatin1Char(0x39)) + QStringLiteral(":0")), lyrics::kMaxLyricsMs);
    EXPECT_EQ(lyrics::TimeTagMs(u"3600:00"), lyrics::kMaxLyricsMs);
    EXPECT_EQ(lyrics::TimeTagMs(u"3599:59.999"), lyrics::kMaxLyricsMs - 1);
}

// Each leading time tag gives one entry of time and line index, in the order written and not
// sorted, so [00:50] comes before [00:10]. Blanks and non-time tags such as [ar:…] between leading
// tags don't end them. Each stored line is trimmed at both ends, and a line with no time tag is
// kept without an entry.
TEST(LrcGrammar, SeveralLeadingTagsGiveOneTimeEachInFileOrder) {
    const lyrics::TLrcData data = lyrics::ParseLrcLines(
        {U("[00:50.00][00:10.00]La"), U("  [00:20] [ar:Someone]  [00:30]Two tags and a blank  "), U("[ti:Title]")});
    ASSERT_EQ(data.Lines.size(), 3);
    EXPECT_EQ(data.Lines[1], U("[00:20] [ar:Someone]  [00:30]Two tags and a blank"));
    const std::vector<TLrcTime> expected{{50000, 0}, {10000, 0}, {20000, 1}, {30000, 1}};
    EXPECT_EQ(data.Times, expected);
}

TEST(LrcGrammar, OffsetAndMalformedTagsAreIgnored) {
    const lyrics::TLrcData data = lyrics::ParseLrcLines({U("[offset:500]"), U("[01:2.3.4]x"), U("[:10]x"), U("[01:]x"),
                                                         U("[00:05 unclosed"), U("text [00:06] later"),
                                                         U("[00:07]ok[00:08]word")});
    // Only tags before the first text give times: [00:08] after "ok" and the tag after "text" give
    // none, so the one entry is [00:07] on line index 6.
    const std::vector<TLrcTime> expected{{7000, 6}};
    EXPECT_EQ(data.Times, expected);
}

TEST(LrcGrammar, LeadingTagsEndAtTheFirstText) {
    qsizetype start = 0;
    // start receives the index of the first text, here 7 for 'c'; a string opening with ']' has no
    // leading tags.
    EXPECT_EQ(lyrics::LeadingTags(u"[a] [b]c[d]", &start), (QStringList{U("a"), U("b")}));
    EXPECT_EQ(start, 7);
    EXPECT_TRUE(lyrics::LeadingTags(u"]x[00:01]").isEmpty());
}

TEST(LrcGrammar, CrLfAndLfLineEndsReadAlike) {
    const lyrics::TLrcData crlf = lyrics::ParseLrc("[00:01]one\r\n[00:02]two\r\n");
    const lyrics::TLrcData lf = lyrics::ParseLrc("[00:01]one\n[00:02]two");
    // A final line end adds no empty line: both inputs give two lines.
    EXPECT_EQ(crlf.Lines, (QStringList{U("[00:01]one"), U("[00:02]two")}));
    EXPECT_EQ(lf.Lines, crlf.Lines);
    EXPECT_EQ(lf.Times, crlf.Times);
}

TEST(LrcGrammar, Gb18030AndUtf8FilesGiveTheSameLyrics) {
    const QString text = U("[00:01.00]月亮代表我的心\r\n[00:03]　全角空白留下");
    // The same text in GB18030, in UTF-8 and in UTF-8 after a byte-order mark gives equal lines,
    // and the full-width space after [00:03] is kept as text.
    const lyrics::TLrcData gb = lyrics::ParseLrc(platform::EncodeGb18030(text));
    const lyrics::TLrcData utf8 = lyrics::ParseLrc(text.toUtf8());
    const lyrics::TLrcData marked = lyrics::ParseLrc(QByteArray("\xEF\xBB\xBF") + text.toUtf8());
    EXPECT_EQ(gb.Lines, (QStringList{U("[00:01.00]月亮代表我的心"), U("[00:03]　全角空白留下")}));
    EXPECT_EQ(utf8.Lines, gb.Lines);
    EXPECT_EQ(marked.Lines, gb.Lines);
}

TEST(LrcGrammar, HostileBytesParseWithoutHarm) {
    QByteArray bytes;
    // Two thousand junk lines, each with a bare '\r' before "\r\n", then 100,000 '[' with no line
    // end, give exactly 2001 lines and no times.
    for (int i = 0; i < 2000; ++i) bytes += "[[[]]][99999999999999999999:9][\xFF\xFE:\x80]\r\r\n";
    bytes += QByteArray(100000, '[');
    const lyrics::TLrcData data = lyrics::ParseLrc(bytes);
    EXPECT_EQ(data.Lines.size(), 2001);
    EXPECT_TRUE(data.Times.empty());
}

// What a line costs to measure and draw grows with its length: a hostile line of millions of
// characters keeps its times and no more text than a window shows.
TEST(LrcGrammar, AHugeLineKeepsItsTimesAndAWindowsWorthOfText) {
    const QString huge = QString(3000000, QChar(0x957F));
    const lyrics::TLrcData data = lyrics::ParseLrc(
        (U("[00:01.00][00:09]") + huge + U("\n[00:02]") + QString(2000000, QChar(u'W')) + U("\n[00:03]短")).toUtf8());
    ASSERT_EQ(data.Lines.size(), 3);
    // Only the text after the tags is cut to kMaxLyricLineChars; 7 below is the length of
    // "[00:02]".
    EXPECT_EQ(data.Lines[0], U("[00:01.00][00:09]") + huge.left(lyrics::kMaxLyricLineChars));
    EXPECT_EQ(data.Lines[1].size(), 7 + lyrics::kMaxLyricLineChars);
    EXPECT_EQ(data.Lines[2], U("[00:03]短"));
    // Every tag time survives the cut, in order.
    const std::vector<lyrics::TLrcTime> times{{1000, 0}, {9000, 0}, {2000, 1}, {3000, 2}};
    EXPECT_EQ(data.Times, times);
    // A character outside the basic plane is two UTF-16 units: the cut never splits one.
    const QString wide = U("a") + QString::fromUcs4(U"\U0001F600").repeated(lyrics::kMaxLyricLineChars);
    const QString cut = lyrics::ParseLrc((U("[00:01]") + wide).toUtf8()).Lines[0].mid(7);
    // Cutting 'a' plus surrogate pairs at kMaxLyricLineChars would end on a lone high surrogate,
    // so one unit fewer is kept.
    EXPECT_EQ(cut, wide.left(lyrics::kMaxLyricLineChars - 1));
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(LrcGrammar, EndLineHasNoLeadingZeros) {
    // Only whole minutes and seconds are written, and milliseconds are dropped: 245000 is 4 min 5
    // s, 3725999 is 62 min 5.999 s and shows as 62:5, and a negative time shows as 0:0.
    EXPECT_EQ(lyrics::EndLine(245000), U("[4:5]"));
    EXPECT_EQ(lyrics::EndLine(3725999), U("[62:5]"));
    EXPECT_EQ(lyrics::EndLine(-5), U("[0:0]"));
}

TEST(LrcWords, WordTagsMarkTheWidthOfTheTextBeforeThem) {
    // Each mark pairs a time with the width of the text before it: "Hello " is 6 characters, so
    // [00:12] marks 60. The list opens with {0, 0} and closes with {0, 110}, the width of all 11
    // characters, and the leading [00:10] is a line time, not a mark.
    const lyrics::TParsedLine line = lyrics::ParseWords(U("[00:10]Hello [00:12]world"), TenPerChar);
    EXPECT_EQ(line.Text, U("Hello world"));
    const std::vector<TLrcMark> expected{{0, 0}, {12000, 60}, {0, 110}};
    EXPECT_EQ(line.Marks, expected);
}

TEST(LrcWords, OtherTagsAreRemovedWithoutMarksAndTheTextIsTrimmed) {
    // Widths are taken before the trim. " ab " before [0:2] is 4 characters, giving 40, and the
    // end mark is 130 for 13 characters, though the trimmed text holds 12. A stray ']' and an
    // unclosed "[tail" stay as text.
    const lyrics::TParsedLine line = lyrics::ParseWords(U("[00:01][ar:x] a[bad]b [0:2]c ] [tail"), TenPerChar);
    EXPECT_EQ(line.Text, U("ab c ] [tail"));
    const std::vector<TLrcMark> expected{{0, 0}, {2000, 40}, {0, 130}};
    EXPECT_EQ(line.Marks, expected);
}

TEST(LrcWords, ALineWithoutWordTagsWipesEvenly) {
    // With no word tags, only the start and the full width of the two characters, 20, are marked.
    const lyrics::TParsedLine line = lyrics::ParseWords(U("[00:01][00:05]歌词"), TenPerChar);
    const std::vector<TLrcMark> expected{{0, 0}, {0, 20}};
    EXPECT_EQ(line.Marks, expected);
}

TEST(LrcSearch, FlagsChooseBesideTheSongThenTheLyricsFolder) {
    QStringList asked;
    QStringList present{U("/music/a.lrc"), U("/lyricsa.b.lrc"), U("/lyricsa.lrc")};
    auto exists = [&](const QString& path) {
        asked.append(path);
        return present.contains(path);
    };
    // The folder string goes in front of the song's name with no separator, and only the last
    // extension is replaced. With these strings, "11000" finds the file beside the song, while
    // "10010" passes over it although it exists and takes "/lyricsa.lrc".
    EXPECT_EQ(lyrics::FindLyricsFile(U("/music/a.mp3"), {U("11000"), U("/lyrics")}, exists), U("/music/a.lrc"));
    EXPECT_EQ(lyrics::FindLyricsFile(U("/music/a.mp3"), {U("10010"), U("/lyrics")}, exists), U("/lyricsa.lrc"));
    // Nothing is beside "a.b.mp3", so "11010" falls to the folder: "/lyrics" with "a.b" gives
    // "/lyricsa.b.lrc".
    EXPECT_EQ(lyrics::FindLyricsFile(U("/music/a.b.mp3"), {U("11010"), U("/lyrics")}, exists), U("/lyricsa.b.lrc"));
    asked.clear();
    // With "10000" no path is asked about at all, and a one-character flag string with no folder
    // also finds nothing.
    EXPECT_EQ(lyrics::FindLyricsFile(U("/music/a.mp3"), {U("10000"), U("/lyrics")}, exists), QString());
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(lyrics::FindLyricsFile(U("/music/a.mp3"), {U("1"), QString()}, exists), QString());
}

TEST(LrcSearch, OnceFoundTheFileBesideTheSongIsTheOneLoaded) {
    TempFolder dir;
    dir.write("song.lrc", "[00:01]beside\r\n");
    dir.write("lyr_song.lrc", "[00:02]folder\r\n");
    dir.write("lyr_other.lrc", "[00:02]folder\r\n");
    lyrics::TLrcData data;
    // With these flags the song.lrc next to song.mp3 is loaded rather than lyr_song.lrc. The end
    // line comes from the length, where 245000 gives "[4:5]" with its own time entry on the last
    // line.
    ASSERT_TRUE(lyrics::LoadSongLyrics(dir.file("song.mp3"), {U("10010"), dir.file("lyr_")}, 245000, &data));
    EXPECT_EQ(data.Lines, (QStringList{U("[00:01]beside"), U("[4:5]")}));
    const std::vector<TLrcTime> expected{{1000, 0}, {245000, 1}};
    EXPECT_EQ(data.Times, expected);
    // A song with only a folder file loads that file; under "10000" below, nothing loads.
    ASSERT_TRUE(lyrics::LoadSongLyrics(dir.file("other.mp3"), {U("10010"), dir.file("lyr_")}, 245000, &data));
    EXPECT_EQ(data.Lines, (QStringList{U("[00:02]folder"), U("[4:5]")}));
    EXPECT_FALSE(lyrics::LoadSongLyrics(dir.file("song.mp3"), {U("10000"), dir.file("lyr_")}, 245000, &data));
}

TEST(LrcSearch, AFolderOrUnreadableFileLoadsNothing) {
    TempFolder dir;
    dir.write("x/keep", "");
    lyrics::TLrcData data;
    QString error;
    // A folder fails and fills the error text; a missing file fails too, here with no error string
    // passed.
    EXPECT_FALSE(lyrics::LoadLrcFile(dir.file("x"), &data, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(lyrics::LoadLrcFile(dir.file("missing.lrc"), &data));
}

// A FIFO named like a lyrics file is refused at once: opening it would wait for a writer.
TEST(LrcSearch, AFifoIsRefusedWithoutWaiting) {
    TempFolder dir;
    testing_support::FifoWatchdog fifo(dir.file("song.lrc"));
    ASSERT_TRUE(fifo.Made());
    lyrics::TLrcData data;
    QString error;
    bool loaded = true;
    fifo.Run([&] { loaded = lyrics::LoadLrcFile(dir.file("song.lrc"), &data, &error); });
    EXPECT_FALSE(fifo.Released()) << "the lyrics load waited on the FIFO";
    EXPECT_FALSE(loaded);
    // The error text says the path is not a regular file.
    EXPECT_TRUE(error.contains("不是普通文件")) << error.toStdString();
}

}  // namespace
