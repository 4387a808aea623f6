// The lyrics drawing: colours, layout, outlined text and the wipe, checked by pixels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QSet>
#include <QWidget>

#include "player/lyrics/lrc_ctrl.h"
#include "player/skin/skin_window.h"
#include "tests/test_support.h"

using testing_support::TempFolder;

namespace {

// Wraps a UTF-8 literal so the Chinese sample text reaches Qt intact.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Collects the distinct colours in columns fromX up to, but not including, toX over every row,
// with alpha masked off so only RGB is compared; a negative toX means the full width, and fromX at
// or past toX gives an empty set.
QSet<QRgb> ColoursIn(const QImage& image, int fromX = 0, int toX = -1) {
    QSet<QRgb> colours;
    if (toX < 0) toX = image.width();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = fromX; x < toX; ++x) colours.insert(image.pixel(x, y) & 0xFFFFFF);
    }
    return colours;
}

class LyricsDrawing : public ::testing::Test {
protected:
    // The sizes checked below assume this 640 by 200 window: the frame inside is 640 − 14 wide and
    // 200 − 20 tall, starting at (7, 15).
    void SetUp() override { window.resize(640, 200); }
    // Lines of text chosen as the timer would, without any wipe step.
    void Show(const QString& upper, const QString& lower, TLrcSettings settings = {}) {
        ctrl->ApplySettings(settings, false);
        ctrl->UpperText = upper;
        ctrl->LowerText = lower;
        // Each width is measured with its own line's font, so the alignment checks can bound the
        // drawn text by UpperWidth and LowerWidth.
        ctrl->UpperWidth = QFontMetrics(ctrl->UpperFont).horizontalAdvance(upper);
        ctrl->LowerWidth = QFontMetrics(ctrl->LowerFont).horizontalAdvance(lower);
        ctrl->DrawLines();
    }
    // Settings hold colours in Windows order, blue in the high byte, while image pixels are RGB.
    // Converting through ToRgb and dropping alpha lets expectations be written as setting values
    // and compared with ColoursIn.
    QRgb Rgb(quint32 windowsColour) const { return lyrics::ToRgb(windowsColour) & 0xFFFFFF; }

    QWidget window;
    // Declared after window, so it is built after its parent and, as members are destroyed in
    // reverse order, deleted before the window.
    std::unique_ptr<TLrcCtrl> ctrl = std::make_unique<TLrcCtrl>(&window);
};

// Bumping changes only the lowest bit of the low byte: 0xFFFFFF becomes 0xFFFFFE and 0xFF0000
// becomes 0xFF0001, so no carry reaches another channel. A colour already unlike the background,
// such as 0x00FFFF on 0, comes back unchanged.
TEST(LyricsColours, AColourEqualToTheBackgroundFlipsItsLowestRedBitWithoutCarry) {
    EXPECT_EQ(lyrics::DistinctFromBackground(0xFFFFFF, 0xFFFFFF), 0xFFFFFEu);  // white stays near white
    EXPECT_EQ(lyrics::DistinctFromBackground(0x0000FF, 0x0000FF), 0x0000FEu);  // red stays red
    EXPECT_EQ(lyrics::DistinctFromBackground(0xFF0000, 0xFF0000), 0xFF0001u);
    EXPECT_EQ(lyrics::DistinctFromBackground(0x00FFFF, 0), 0x00FFFFu);
    EXPECT_EQ(lyrics::ToRgb(0xFF0000) & 0xFFFFFF, 0x0000FFu);  // Windows values hold blue high
}

TEST_F(LyricsDrawing, TextIsDrawnInExactlyTheLineColours) {
    Show(U("Hello 歌词"), U("Next line"));
    // Background, unsung text and its outline are the only colours allowed. Because the sets must
    // be equal, one blended edge pixel would fail the check.
    const QSet<QRgb> expected{Rgb(0), Rgb(0xFF0000), Rgb(0xFFFFFF)};
    EXPECT_EQ(ColoursIn(ctrl->UpperImage), expected);
    EXPECT_EQ(ColoursIn(ctrl->LowerImage), expected);
}

TEST_F(LyricsDrawing, TheUpperLineIsLeftAlignedAndTheLowerLineRightAligned) {
    Show(U("Upper"), U("Lower"));
    const int w = window.width();
    const QSet<QRgb> background{Rgb(0)};
    // Columns left of LeftMargin hold only background and text begins there; three columns past
    // the measured width are allowed for the outline to run over.
    EXPECT_EQ(ColoursIn(ctrl->UpperImage, 0, ctrl->LeftMargin), background);
    EXPECT_NE(ColoursIn(ctrl->UpperImage, ctrl->LeftMargin, ctrl->LeftMargin + ctrl->UpperWidth + 3), background);
    // For w = 640 the parity term (641 % 2) adds one, giving 640 − LowerWidth − 15 − LeftMargin;
    // an odd width adds nothing.
    const int lowerLeft = w - ctrl->LowerWidth - 16 + (w + 1) % 2 - ctrl->LeftMargin;
    EXPECT_EQ(ColoursIn(ctrl->LowerImage, 0, lowerLeft), background);
    EXPECT_EQ(ColoursIn(ctrl->LowerImage, lowerLeft + ctrl->LowerWidth + 3), background);
}

TEST_F(LyricsDrawing, TheWipeRecoloursExactlyTheColumnsItPasses) {
    Show(U("Wipe me"), QString());
    // WipeColumns takes a step relative to WipeColumn, not an absolute column: from 0 a step of
    // edge lands on edge, and a later step of −5 lands on edge − 5.
    ctrl->WipeColumn = 0;
    const int edge = ctrl->LeftMargin + ctrl->UpperWidth / 2;
    ctrl->WipeColumns(ctrl->UpperImage, edge);
    EXPECT_EQ(ctrl->WipeColumn, edge);
    // Left of the edge only the sung colours show, red text with a yellow outline, in place of
    // blue and white; from the edge on, no sung colour appears.
    const QSet<QRgb> sung = ColoursIn(ctrl->UpperImage, 0, edge);
    EXPECT_TRUE(sung.contains(Rgb(0x0000FF)) && sung.contains(Rgb(0x00FFFF)));
    EXPECT_FALSE(sung.contains(Rgb(0xFF0000)) || sung.contains(Rgb(0xFFFFFF)));
    const QSet<QRgb> unsung = ColoursIn(ctrl->UpperImage, edge);
    EXPECT_FALSE(unsung.contains(Rgb(0x0000FF)) || unsung.contains(Rgb(0x00FFFF)));
    ctrl->WipeColumns(ctrl->UpperImage, -5);  // going back moves the column only
    EXPECT_EQ(ctrl->WipeColumn, edge - 5);
    // The five columns stepped back over stay sung: a backward step recolours nothing.
    const QSet<QRgb> stillSung = ColoursIn(ctrl->UpperImage, edge - 5, edge);
    EXPECT_FALSE(stillSung.contains(Rgb(0xFF0000)) || stillSung.contains(Rgb(0xFFFFFF)));
}

TEST_F(LyricsDrawing, AWipePastTheImageEdgeIsClippedAndStillAdvances) {
    Show(QString(), QString());
    QImage& image = ctrl->UpperImage;
    const int w = image.width();
    // Lone pixels in the unsung font colour let single columns be checked on an empty line.
    image.setPixel(0, 1, ctrl->FontLeftColor);
    image.setPixel(w - 1, 0, ctrl->FontLeftColor);
    // From two columns before the right edge, a step of 10 recolours only columns w − 2 and w − 1
    // and still sets WipeColumn to w + 8.
    ctrl->WipeColumn = w - 2;
    ctrl->WipeColumns(image, 10);
    EXPECT_EQ(ctrl->WipeColumn, w + 8);
    EXPECT_EQ(image.pixel(w - 1, 0) & 0xFFFFFF, Rgb(0x0000FF));
    EXPECT_EQ(image.pixel(0, 1) & 0xFFFFFF, Rgb(0xFF0000));  // the next row's start is untouched
    image.setPixel(0, 0, ctrl->FontLeftColor);
    image.setPixel(3, 0, ctrl->FontLeftColor);
    // From −5 a step of 8 covers columns −5 to 2. Clipped to the image, only columns 0 to 2
    // change, so (0, 0) turns sung and (3, 0) stays unsung.
    ctrl->WipeColumn = -5;
    ctrl->WipeColumns(image, 8);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, Rgb(0x0000FF));
    EXPECT_EQ(image.pixel(3, 0) & 0xFFFFFF, Rgb(0xFF0000));
}

TEST_F(LyricsDrawing, ASungFontColourEqualToTheUnsungFrameIsWipedOnToTheSungFrame) {
    // Each pixel is read again after its font step: sung text in the unsung frame colour goes on
    // to the sung frame colour.
    TLrcSettings settings;
    settings.FontRightColor = settings.FrameLeftColor;
    Show(QString(), QString(), settings);
    QImage& image = ctrl->UpperImage;
    image.setPixel(2, 0, ctrl->FontLeftColor);
    // Pixel 3 starts in the unsung frame colour and pixel 4 in the sung font colour, which here
    // equals it, so all three pixels end in the sung frame colour.
    image.setPixel(3, 0, ctrl->FrameLeftColor);
    image.setPixel(4, 0, ctrl->FontRightColor);
    ctrl->WipeColumn = 0;
    ctrl->WipeColumns(image, 10);
    EXPECT_EQ(image.pixel(2, 0) & 0xFFFFFF, Rgb(0x00FFFF)) << "font-left, then frame-left: frame-right";
    EXPECT_EQ(image.pixel(3, 0) & 0xFFFFFF, Rgb(0x00FFFF));
    EXPECT_EQ(image.pixel(4, 0) & 0xFFFFFF, Rgb(0x00FFFF));
}

TEST_F(LyricsDrawing, TextInTheBackgroundColourIsBumpedAndStillWiped) {
    TLrcSettings settings;
    settings.BackgroundColor = 0xFF0000;  // blue, as the unsung text
    Show(U("Blue on blue"), QString(), settings);
    // The unsung font colour matches the background, so DistinctFromBackground bumps it to
    // 0xFF0001 and text pixels still differ from background pixels.
    EXPECT_EQ(ctrl->FontLeftColor & 0xFFFFFF, Rgb(0xFF0001));
    EXPECT_TRUE(ColoursIn(ctrl->UpperImage).contains(Rgb(0xFF0001)));
    ctrl->WipeColumn = 0;
    ctrl->WipeColumns(ctrl->UpperImage, ctrl->UpperImage.width());
    // A wipe over the full width leaves no pixel in the bumped colour.
    EXPECT_FALSE(ColoursIn(ctrl->UpperImage).contains(Rgb(0xFF0001)));
    // The background colour also reaches the parent window's palette.
    EXPECT_EQ(QColor::fromRgb(window.palette().color(QPalette::Window).rgb()), QColor(Qt::blue));
}

TEST_F(LyricsDrawing, TheLinesSitCentredWithASixteenCharacterBlock) {
    Show(U("x"), U("y"));
    // unit is the advance of the ideographic space U+3000 in the upper font, and sixteen units
    // make the block. LeftMargin is half the width minus eight units, but never under 7.
    const int unit = QFontMetrics(ctrl->UpperFont).horizontalAdvance(QChar(0x3000));
    const int h = ctrl->LineHeight();
    EXPECT_EQ(ctrl->LeftMargin, window.width() / 2 < 8 * unit + 7 ? 7 : window.width() / 2 - 8 * unit);
    // At a height of 200 the centred top is (180 / 2) − h + 14, that is 104 − h, and it is held at
    // 15 or more.
    EXPECT_EQ(ctrl->UpperTop, std::max((200 - 20) / 2 - h + 14, 15));
    EXPECT_EQ(ctrl->LowerTop, ctrl->UpperTop + h + 1);
    // The size asked for is sixteen units wide, and its height is two lines each two pixels
    // shorter than LineHeight.
    EXPECT_EQ(ctrl->VideoSize(), QSize(16 * unit, 2 * (h - 2)));
    // At 16 units plus 13, half the width is 8 units plus 6, which is under 8 units plus 7, so the
    // margin falls back to 7.
    window.resize(16 * unit + 13, 200);
    ctrl->Layout();
    EXPECT_EQ(ctrl->LeftMargin, 7);
}

TEST_F(LyricsDrawing, ALineTooLowIsPushedUpAboveTheBottom) {
    TLrcSettings settings;
    settings.AlignAuto = false;
    // A top of 1000 would put the lines below a 200-high window. The lower line moves to 200 − h −
    // 5 and the upper line sits one full line height above it, with no one-pixel gap; the left
    // position is used as given.
    settings.AlignTop = 1000;
    settings.AlignLeft = 30;
    Show(U("x"), U("y"), settings);
    EXPECT_EQ(ctrl->LeftMargin, 30);
    EXPECT_EQ(ctrl->LowerTop, 200 - ctrl->LineHeight() - 5);
    EXPECT_EQ(ctrl->UpperTop, ctrl->LowerTop - ctrl->LineHeight());
}

// Centred in a window just tall enough for two lines, the upper line sits at 15, not at the 14
// the centring gives; placed by hand above the frame it stops at 14.
TEST_F(LyricsDrawing, TheUpperLineStopsAtItsFloors) {
    // Settings are applied first so LineHeight reflects the default font before the window is
    // sized from it.
    ctrl->ApplySettings(TLrcSettings{}, false);
    const int h = ctrl->LineHeight();
    // At 2h + 20 high, centring gives (2h) / 2 − h + 14 = 14, and the floor of 15 overrides that.
    window.resize(640, 2 * h + 20);
    Show(U("x"), U("y"));
    ASSERT_EQ((window.height() - 20) / 2 - h + 14, 14);
    EXPECT_EQ(ctrl->UpperTop, 15);

    window.resize(640, 200);
    TLrcSettings settings;
    settings.AlignAuto = false;
    settings.AlignTop = -5;
    settings.AlignLeft = 30;
    Show(U("x"), U("y"), settings);
    EXPECT_EQ(ctrl->UpperTop, 14);
    EXPECT_EQ(ctrl->LowerTop, 14 + h + 1);
}

TEST_F(LyricsDrawing, WithABackgroundPictureTheLinesSitNearTheBottom) {
    TempFolder dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(dir.file("back.png")));
    // At 400 high the bottom placement, 400 − 2h − 26, and the centred one, 190 − h + 14, are
    // compared, and the larger wins.
    window.resize(640, 400);
    TLrcSettings settings;
    settings.UseBackgroundImage = true;
    settings.BackgroundImage = dir.file("back.png");
    ctrl->LoadBackground(settings);
    Show(U("On a picture"), QString(), settings);
    const int h = ctrl->LineHeight();
    EXPECT_EQ(ctrl->UpperTop, std::max(400 - 2 * h - 26, (400 - 20) / 2 - h + 14));
    // Picture is the frame inside, 626 by 380. The 40 by 30 image sits at its top left, filled
    // with (10, 200, 30), that is 0x0AC81E, and it is not stretched: the background colour shows
    // beside it.
    const QImage shown = ctrl->Picture();
    EXPECT_EQ(shown.size(), QSize(640 - 14, 400 - 20));
    EXPECT_EQ(shown.pixel(5, 5) & 0xFFFFFF, 0x0AC81Eu);    // the picture
    EXPECT_EQ(shown.pixel(100, 5) & 0xFFFFFF, Rgb(0));     // the background beside it
    // Picture coordinates start at the frame's top, 15 rows down the window, so the upper line's
    // band begins at UpperTop − 15.
    const QSet<QRgb> upperArea = ColoursIn(shown.copy(0, ctrl->UpperTop - 15, shown.width(), h));
    EXPECT_TRUE(upperArea.contains(Rgb(0xFF0000)));
}

TEST_F(LyricsDrawing, TheLinesCoverTheFrameInsideAndLetTheMouseThrough) {
    Show(U("x"), U("y"));
    // The control adds exactly one child widget, covering the frame inside: 7 in, 15 down, 640 −
    // 14 by 200 − 20.
    const QList<QWidget*> children = window.findChildren<QWidget*>();
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0]->geometry(), QRect(7, 15, 640 - 14, 200 - 20));
    // childAt finds no child at a point well inside that area, so mouse hits there are not taken
    // by the lines.
    EXPECT_EQ(window.childAt(100, 100), nullptr);
}

TEST_F(LyricsDrawing, AWindowTooShortForTwoLinesIsMadeTaller) {
    // A window 30 high is grown to two line heights plus 20, and the WindowGrown callback runs
    // exactly once.
    window.resize(640, 30);
    int grown = 0;
    ctrl->WindowGrown = [&grown] { ++grown; };
    ctrl->ApplySettings(TLrcSettings{}, false);
    EXPECT_EQ(window.height(), 2 * ctrl->LineHeight() + 20);
    EXPECT_EQ(grown, 1);
}

TEST_F(LyricsDrawing, ChangingTheFontRewipesTheSungLineToItsColumn) {
    Show(U("Sung line"), U("Next"));
    // State 0 marks the upper line as the one being sung, and the wipe then reaches LeftMargin +
    // 20.
    ctrl->State = 0;
    ctrl->WipeColumn = 0;
    const int reached = ctrl->LeftMargin + 20;
    ctrl->WipeColumns(ctrl->UpperImage, reached);
    TLrcSettings bigger;
    bigger.FontSize = 24;
    // Applying a larger font with true redraws the lines and redoes the wipe to the same column,
    // so left of it the sung colour is back and no unsung text remains.
    ctrl->ApplySettings(bigger, true);
    EXPECT_EQ(ctrl->WipeColumn, reached);
    EXPECT_TRUE(ColoursIn(ctrl->UpperImage, 0, reached).contains(Rgb(0x0000FF)));
    EXPECT_FALSE(ColoursIn(ctrl->UpperImage, 0, reached).contains(Rgb(0xFF0000)));
}

// The video window's own surface holds the picture an engine draws frame by frame; the lines
// lie over it and cover nothing beside their text.
class LyricsOverVideo : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(640, 200);
        window.show();
    }
    // Fills the frame inside, 626 by 180 at (7, 15), with one colour, as a video frame drawn on
    // the window's own surface.
    void DrawFrame(QColor colour) {
        QImage frame(640 - 14, 200 - 20, QImage::Format_RGB32);
        frame.fill(colour);
        window.DrawOnWindow(QRect(QPoint(7, 15), frame.size()), frame, frame.rect());
    }
    void Show(const QString& upper, const QString& lower, const TLrcSettings& settings = {}) {
        ctrl->ApplySettings(settings, false);
        ctrl->UpperText = upper;
        ctrl->LowerText = lower;
        ctrl->UpperWidth = QFontMetrics(ctrl->UpperFont).horizontalAdvance(upper);
        ctrl->LowerWidth = QFontMetrics(ctrl->LowerFont).horizontalAdvance(lower);
        ctrl->DrawLines();
    }
    // A pixel of the upper line's text, in the line image.
    QPoint TextPixel() const {
        // Rows are scanned top to bottom for the first pixel in the opaque unsung font colour.
        // (−1, −1) means none was found, and the tests stop on that before using the point.
        const QImage& image = ctrl->UpperImage;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == (ctrl->FontLeftColor | 0xFF000000u)) return {x, y};
        return {-1, -1};
    }
    // The lines widget is found by its object name.
    QWidget* View() const { return window.findChild<QWidget*>(QStringLiteral("LyricsView")); }

    // TSkinWindow provides the surface that DrawOnWindow writes to and ScreenImage returns. As in
    // the other fixture, ctrl is declared after it and so is destroyed first.
    TSkinWindow window;
    std::unique_ptr<TLrcCtrl> ctrl = std::make_unique<TLrcCtrl>(&window);
};

TEST_F(LyricsOverVideo, TheLinesAreDrawnOverTheMovingPictureAndLeaveTheRestOfItSeen) {
    Show(U("Karaoke line"), U("Next one"));
    DrawFrame(QColor(20, 180, 40));
    const QPoint text = TextPixel();
    ASSERT_GE(text.x(), 0);
    const QImage shown = window.grab().toImage();
    // A point (x, y) of the upper line image appears in the window at (7 + x, UpperTop + y).
    const int row = ctrl->UpperTop + text.y();
    EXPECT_EQ(shown.pixel(7 + text.x(), row) & 0xFFFFFF, ctrl->FontLeftColor & 0xFFFFFF);
    // Column 9 lies left of the text, so the frame colour (20, 180, 40), that is 0x14B428, shows
    // there.
    EXPECT_EQ(shown.pixel(7 + 2, row) & 0xFFFFFF, 0x14B428u) << "the frame beside the text";
    EXPECT_EQ(shown.pixel(320, ctrl->LowerTop + 1) & 0xFFFFFF, 0x14B428u) << "the frame in the lower line's row";

    // Settings applied again as they were (a resize step) leave the frame of a paused video.
    ctrl->ApplySettings(TLrcSettings{}, true);
    // ScreenImage still holds the frame after the redraw.
    EXPECT_EQ(window.ScreenImage().pixel(7 + 2, row) & 0xFFFFFF, 0x14B428u);

    // The next frame comes, and a wipe step recolours the text over it.
    DrawFrame(QColor(200, 40, 40));
    // The new frame is (200, 40, 40), that is 0xC82828. After a full-width wipe and ShowChanges
    // the text shows the sung font colour over it, and the frame shows beside it.
    ctrl->WipeColumn = 0;
    ctrl->WipeColumns(ctrl->UpperImage, ctrl->UpperImage.width());
    ctrl->ShowChanges();
    const QImage wiped = window.grab().toImage();
    EXPECT_EQ(wiped.pixel(7 + text.x(), row) & 0xFFFFFF, ctrl->FontRightColor & 0xFFFFFF);
    EXPECT_EQ(wiped.pixel(7 + 2, row) & 0xFFFFFF, 0xC82828u);
}

TEST_F(LyricsOverVideo, TheLinesWindowIsShapedToTheTextSoAVideoWindowBelowShows) {
    Show(U("Shape"), QString());
    QWidget* view = View();
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isVisible());
    const QPoint text = TextPixel();
    ASSERT_GE(text.x(), 0);
    const QRegion shape = view->mask();
    // The mask is in the view's own coordinates, whose top is window row 15, hence UpperTop − 15.
    EXPECT_TRUE(shape.contains(QPoint(text.x(), ctrl->UpperTop - 15 + text.y())));
    // Background beside the text, and a point far from it, lie outside the mask, so whatever is
    // below shows through there.
    EXPECT_FALSE(shape.contains(QPoint(2, ctrl->UpperTop - 15 + 1)));
    EXPECT_FALSE(shape.contains(QPoint(300, 2)));

    // A video window made later inside the frame goes below the lines.
    auto* video = new QWidget(&window);
    // raise puts the new widget last among its siblings, yet the check expects the view to end up
    // after it.
    video->setGeometry(7, 15, 626, 180);
    video->show();
    video->raise();
    const QObjectList order = window.children();
    EXPECT_GT(order.indexOf(view), order.indexOf(video)) << "the last child is drawn on top";

    // With both lines empty the view is hidden.
    Show(QString(), QString());
    EXPECT_FALSE(view->isVisible()) << "no text, nothing to cover";
}

TEST_F(LyricsOverVideo, TheBackgroundPictureGoesIntoTheWindowBelowTheLines) {
    TempFolder dir;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    ASSERT_TRUE(picture.save(dir.file("back.png")));
    TLrcSettings settings;
    settings.UseBackgroundImage = true;
    settings.BackgroundImage = dir.file("back.png");
    settings.BackgroundColor = 0x404040;
    ctrl->LoadBackground(settings);
    Show(U("Over a picture"), QString(), settings);
    // Here the picture goes onto the window surface itself, at the frame corner (7, 15), with the
    // background colour 0x404040 beside it, and the text is still seen on top.
    const QImage& surface = window.ScreenImage();
    EXPECT_EQ(surface.pixel(7 + 5, 15 + 5) & 0xFFFFFF, 0x0AC81Eu);
    EXPECT_EQ(surface.pixel(7 + 100, 15 + 5) & 0xFFFFFF, 0x404040u);
    const QPoint text = TextPixel();
    ASSERT_GE(text.x(), 0);
    EXPECT_EQ(window.grab().toImage().pixel(7 + text.x(), ctrl->UpperTop + text.y()) & 0xFFFFFF,
              ctrl->FontLeftColor & 0xFFFFFF);
}

}  // namespace
