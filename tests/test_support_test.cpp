// The shared test machinery: readable Qt values in failures, pictures kept from failed checks,
// and media encoded once and handed out as private copies.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/stat.h>

#include "platform/message_box.h"
#include "tests/media_fixtures.h"
#include "tests/skin_test_support.h"
#include "tests/test_support.h"

using ::testing::PrintToString;
using testing_support::TempFolder;

// The shared main reads every box a test opens: an English sentence fails the test, while paths,
// addresses, file names and the program's name may stand in a Chinese text.
TEST(MessageBoxLanguage, AnEnglishSentenceInABoxFailsTheTestAndPathsDoNot) {
    // A recorder that does nothing takes these boxes, and it is set back to empty at the end so
    // later tests are not affected.
    platform::SetMessageRecorder([](const QString&, const QString&, platform::MessageIcon) {});
    // EXPECT_NONFATAL_FAILURE wants exactly one non-fatal failure whose message holds the given
    // text; the check installed by the shared main is what adds it.
    EXPECT_NONFATAL_FAILURE(platform::ShowMessage("无法读取设置文件：Cannot read /a/setup.ini: it is a pipe", "错误"),
                            "English in a box");
    EXPECT_NONFATAL_FAILURE(platform::ShowMessage("页面[列表收藏夹]出错：Invalid name", "信息提示"), "English");
    EXPECT_NONFATAL_FAILURE(platform::AskOkCancel("Not a valid file name", "错误"), "English");
    // Not wrapped: these must add no failure, since a path with spaces, the program's name, an
    // address and a registry key are not English sentences.
    platform::ShowMessage("无法读取/home/u/My Music/a song.mp3：这是一个文件夹", "错误");
    platform::ShowMessage("Velmora Player的安装文件夹“/opt/velmora”是系统文件夹", "不能卸载");
    platform::ShowMessage("无法连接 http://radio.example/live stream.mp3 和 HKEY_CURRENT_USER\\Software\\Velmora", "连接失败");
    platform::SetMessageRecorder({});
}

TEST(QtPrinters, TextShowsItsCharactersAndEscapes) {
    // The quote is escaped, CR and LF show as \r\n, and the three UTF-8 bytes of the Chinese
    // character pass through unchanged.
    EXPECT_EQ(PrintToString(QString::fromUtf8("a\"b\r\n\xE4\xB8\xAD")), "\"a\\\"b\\r\\n\xE4\xB8\xAD\"");
    EXPECT_EQ(PrintToString(QString()), "QString(null)");
    EXPECT_EQ(PrintToString(QString("")), "\"\"");
    // 0xB0 is outside ASCII and 0x01 is a control byte, so both print as hex, while the tab gets
    // its short escape.
    EXPECT_EQ(PrintToString(QByteArray("x\xB0\x01\t", 4)), "b\"x\\xB0\\x01\\t\"") << "bytes of any encoding";
    EXPECT_EQ(PrintToString(QStringList{"a", "b"}), "{ \"a\", \"b\" }") << "lists reach the text printer";
    EXPECT_EQ(PrintToString(QChar('z')), "'z' (U+007A)");
    // U+0001 cannot be printed, so nothing stands between the quotes.
    EXPECT_EQ(PrintToString(QChar(0x1)), "'' (U+0001)");
}

TEST(QtPrinters, GeometryColoursAndImagesReadAsValues) {
    EXPECT_EQ(PrintToString(QRect(1, 2, 30, 40)), "QRect(1,2 30x40)");
    EXPECT_EQ(PrintToString(QRectF(0.5, 2, 3, 4)), "QRectF(0.5,2 3x4)");
    EXPECT_EQ(PrintToString(QPoint(-3, 7)), "QPoint(-3,7)");
    EXPECT_EQ(PrintToString(QPointF(1.5, 2)), "QPointF(1.5,2)");
    EXPECT_EQ(PrintToString(QSize(275, 116)), "QSize(275x116)");
    EXPECT_EQ(PrintToString(QSizeF(2.5, 1)), "QSizeF(2.5x1)");
    EXPECT_EQ(PrintToString(QColor(255, 0, 16)), "QColor(#ff0010)");
    EXPECT_EQ(PrintToString(QColor(0, 0, 0, 128)), "QColor(#80000000)") << "alpha shown when not opaque";
    EXPECT_EQ(PrintToString(QColor()), "QColor(invalid)");
    EXPECT_EQ(PrintToString(QImage(2, 3, QImage::Format_RGB32)), "QImage(2x3, Format_RGB32)");
    EXPECT_EQ(PrintToString(QImage()), "QImage(null)");
}

TEST(QtPrinters, AFailedComparisonNamesBothValues) {
    // The expected text is the second value as the QString printer writes it, which shows that
    // both sides of a failed comparison go through that printer.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QString("abc"), QString("abd")), "\"abd\"");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QRect(0, 0, 1, 1), QRect(0, 0, 2, 1)), "QRect(0,0 2x1)");
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QColor(Qt::red), QColor(Qt::blue)), "QColor(#0000ff)");
}

TEST(PictureChecks, PixelIsSaysWhatItFound) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_TRUE(testing_support::PixelIs(image, 3, 3, Qt::red));
    const auto wrong = testing_support::PixelIs(image, 1, 2, QColor(0, 255, 0));
    EXPECT_FALSE(wrong);
    EXPECT_STREQ(wrong.message(), "pixel (1,2) is #ff0000, expected #00ff00");
    // x = 4 is one past the last column of a picture 4 wide, so the check fails instead of reading
    // outside it.
    EXPECT_FALSE(testing_support::PixelIs(image, 4, 0, Qt::red)) << "outside the picture";
}

TEST(PictureChecks, SameImageNamesTheFirstDifference) {
    QImage drawn(3, 2, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QImage expected = drawn.copy();
    EXPECT_TRUE(testing_support::SameImage(drawn, expected));
    drawn.setPixel(2, 1, qRgb(0, 0, 0));
    // Pixel (2,1) is changed first, yet (1,1) is reported: the search runs left to right along
    // each row, not in the order of the edits.
    drawn.setPixel(1, 1, qRgb(1, 2, 3));
    EXPECT_STREQ(testing_support::SameImage(drawn, expected).message(),
                 "first difference at (1,1): drawn #010203, expected #ffffff");
    // When the sizes differ, the sizes are reported and no pixels are compared.
    EXPECT_STREQ(testing_support::SameImage(drawn, QImage(3, 3, QImage::Format_RGB32)).message(),
                 "drawn 3x2, expected 3x3");
}

TEST(PictureChecks, SavingTwiceKeepsOneFilePerDistinctPicture) {
    QImage image(5, 5, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString first = testing_support::SavePicture(image, "kept");
    // The file is named after the suite, the test and the tag.
    EXPECT_TRUE(first.endsWith("/PictureChecks.SavingTwiceKeepsOneFilePerDistinctPicture-kept.png")) << qPrintable(first);
    EXPECT_EQ(QImage(first).pixelColor(2, 2), QColor(Qt::green));
    // Identical content returns the path already written.
    EXPECT_EQ(testing_support::SavePicture(image, "kept"), first) << "the same picture is not written again";
    image.fill(Qt::blue);
    const QString second = testing_support::SavePicture(image, "kept");
    // Different content under the same tag gets a "-2" suffix instead of replacing the first file.
    EXPECT_TRUE(second.endsWith("-kept-2.png")) << qPrintable(second);
    EXPECT_EQ(QImage(first).pixelColor(2, 2), QColor(Qt::green)) << "the first stays";
    QFile::remove(first);
    QFile::remove(second);
}

TEST(PictureChecks, APassingTestKeepsNoPicture) {
    QImage image(2, 2, QImage::Format_RGB32);
    { testing_support::KeepPicturesOnFailure keep{{"unused", &image}}; }
    EXPECT_FALSE(QFile::exists(testing_support::PicturesFolder() + "/PictureChecks.APassingTestKeepsNoPicture-unused.png"));
}

// Run only as a second process by the test below: it fails on purpose.
TEST(FailingOnPurpose, DISABLED_LeavesPictures) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    // A red canvas does not come from the skin, so this comparison fails; the test below expects
    // it to leave picture1.png in red.
    EXPECT_EQ(skin_test::OriginAt(image, 1, 1), skin_test::From(skin_test::Main, 1, 1));
    // Filled again after the check: picture1.png must show red, the picture the failed check saw,
    // not this blue.
    image.fill(Qt::blue);  // the saved picture must be what the check saw
    QImage later(3, 3, QImage::Format_RGB32);
    later.fill(Qt::yellow);
    // Made last, so the test has already failed when the keeper goes away and saves the yellow
    // picture as "guarded".
    testing_support::KeepPicturesOnFailure keep{{"guarded", &later}};
}

TEST(PictureChecks, AFailedCheckLeavesThePictureItSaw) {
    // Files with this stem belong to the disabled test the child process runs.
    const QString stem = testing_support::PicturesFolder() + "/FailingOnPurpose.DISABLED_LeavesPictures-";
    QDir().mkpath(testing_support::PicturesFolder());
    // An empty file planted before the run; the child must remove it when its test starts.
    QFile stale(stem + "stale.png");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    QProcess self;
    // The program runs itself again; the disabled test runs only with
    // --gtest_also_run_disabled_tests, and the filter makes it the only test.
    self.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=FailingOnPurpose.DISABLED_LeavesPictures"});
    // Sixty seconds at most, so a child that hangs fails this test instead of hanging the run.
    ASSERT_TRUE(self.waitForFinished(60000));
    const QString output = QString::fromUtf8(self.readAllStandardOutput());
    // A nonzero exit code shows that the child's test really failed.
    EXPECT_NE(self.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("picture saved: " + stem + "picture1.png")) << output.toStdString();
    EXPECT_EQ(QImage(stem + "picture1.png").pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(QImage(stem + "guarded.png").pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_FALSE(QFile::exists(stem + "stale.png")) << "pictures of an earlier run go when the test starts";
    // Removed so the pictures folder does not pile up files between runs.
    for (const char* name : {"picture1.png", "guarded.png"}) QFile::remove(stem + name);
}

class FailingSkinOnPurpose : public skin_test::SkinFixture {};
TEST_F(FailingSkinOnPurpose, DISABLED_LeavesTheMainWindow) {
    Open();
    // The fixture is expected to save its main window when the test fails; this failure sets that
    // off.
    ADD_FAILURE() << "on purpose";
}

TEST(PictureChecks, AFailedSkinTestLeavesTheMainWindow) {
    QProcess self;
    self.start(QCoreApplication::applicationFilePath(),
               {"--gtest_also_run_disabled_tests", "--gtest_filter=FailingSkinOnPurpose.DISABLED_LeavesTheMainWindow"});
    ASSERT_TRUE(self.waitForFinished(60000));
    const QString path =
        testing_support::PicturesFolder() + "/FailingSkinOnPurpose.DISABLED_LeavesTheMainWindow-main-window.png";
    const QImage saved(path);
    // The saved window must be 275x116, and the same pixel must come from the main skin picture.
    EXPECT_EQ(saved.size(), QSize(275, 116)) << self.readAllStandardOutput().toStdString();
    EXPECT_EQ(skin_test::OriginAt(saved, 100, 50), skin_test::From(skin_test::Main, 100, 50)) << "drawn from the skin";
    QFile::remove(path);
}

namespace {

QByteArray Read(const QString& path) {
    QFile f(path);
    // An unreadable file reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ino_t Inode(const QString& path) {
    struct stat s {};
    // 0 stands for a file that cannot be stat'ed.
    return ::stat(QFile::encodeName(path).constData(), &s) == 0 ? s.st_ino : 0;
}

}  // namespace

TEST(SharedMedia, EachCallerGetsItsOwnCopyOfOneEncoding) {
    TempFolder a, b;
    const QString first = MakeMedia(a.path(), "tone", MediaKind::Wav, 0.2);
    ASSERT_EQ(first, a.file("tone.wav"));
    const QByteArray made = Read(first);
    ASSERT_GT(made.size(), 1000);
    // One copy is overwritten before the next caller asks for the same encoding.
    a.write("tone.wav", "edited by a test");
    const QString second = MakeMedia(b.path(), "other", MediaKind::Wav, 0.2);
    ASSERT_EQ(second, b.file("other.wav"));
    // The second caller still gets the bytes first made, so each file is a copy of its own, not a
    // link to shared storage.
    EXPECT_EQ(Read(second), made) << "an edit to one copy must not reach the next";
}

TEST(SharedMedia, ALengthOrKindMakesItsOwnFile) {
    TempFolder folder;
    const QByteArray shortTone = Read(MakeMedia(folder.path(), "short", MediaKind::Wav, 0.2));
    const QByteArray longTone = Read(MakeMedia(folder.path(), "long", MediaKind::Wav, 0.5));
    // The extra 0.3 seconds must add more than 40000 bytes, which shows the length picks a
    // separate encoding.
    EXPECT_GT(longTone.size(), shortTone.size() + 40000);
    const QByteArray flac = Read(MakeMedia(folder.path(), "short", MediaKind::Flac, 0.2));
    // Each kind has its own header: FLAC files start with "fLaC", WAV files with "RIFF".
    EXPECT_TRUE(flac.startsWith("fLaC"));
    EXPECT_TRUE(shortTone.startsWith("RIFF"));
}

TEST(SharedMedia, AnExistingFileIsReplacedAndTheEncodingReused) {
    TempFolder folder;
    // A file left there earlier must be replaced by the encoding.
    folder.write("tone.wav", "old");
    const QString path = MakeMedia(folder.path(), "tone", MediaKind::Wav, 0.2);
    EXPECT_TRUE(Read(path).startsWith("RIFF"));
    const QDir shared(VELMORA_TEST_MEDIA_DIR);
    const QStringList files = shared.entryList({"*.wav"}, QDir::Files);
    QString source;
    // The kept encoding is found by content among the WAV files in the shared folder.
    for (const QString& name : files)
        if (Read(shared.filePath(name)) == Read(path)) source = shared.filePath(name);
    ASSERT_FALSE(source.isEmpty()) << "the encoding is kept where other test processes find it";
    const ino_t before = Inode(source);
    MakeMedia(folder.path(), "again", MediaKind::Wav, 0.2);
    // An unchanged inode shows the kept file was not written again for the second request.
    EXPECT_EQ(Inode(source), before) << "not encoded again";
}
