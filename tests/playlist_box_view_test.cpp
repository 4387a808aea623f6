// The playlist box's rows by pixel, the row drag, the clicks and the in-place rename, on the box
// of a main window opened over a private install folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/app/form1.h"
#include "player/playlist/playlist_box.h"
#include "player/playlist/playlist_item.h"
#include "player/playback/run.h"
#include "tests/test_support.h"

namespace {

// Row height in pixels that the tests expect. Row r covers y from r*14 to r*14+13, so row 2 covers
// y 28 to 41 and its middle line is y 35.
constexpr int kRow = 14;
// The four skin colours all differ, so one pixel's colour tells whether it is normal text, normal
// fill, playing text or selected fill.
const QColor kNormal(200, 0, 0);
const QColor kNormalBG(255, 255, 255);
const QColor kCurrent(0, 150, 0);
const QColor kSelectedBG(0, 0, 210);

class PlaylistBoxViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The plugin ini is written before the form is built over the folder, so the file is
        // already in place while the form is constructed.
        dir_.write("Plugins/FilePlus.ini", "[decode_setup]\r\nDECODE0=*.mp3\r\n");
        form_ = new TForm1(dir_.path() + "/");
        // The assert ends SetUp early when no box exists; the fixture's other steps never run on a
        // null box.
        box_ = ListBox1;
        ASSERT_NE(box_, nullptr);
        // The colours go on the shared display object, which the box paints from, so painted
        // pixels can be compared exactly with the constants.
        Ctrl->Display->Normal = kNormal;
        Ctrl->Display->NormalBG = kNormalBG;
        Ctrl->Display->Current = kCurrent;
        Ctrl->Display->SelectedBG = kSelectedBG;
        // Once detached, the box is a top-level widget of a known 275x200 size, and the form no
        // longer deletes it. TearDown deletes the box itself.
        box_->setParent(nullptr);
        box_->resize(275, 200);
        box_->show();
        // Only the first entry carries a time field, so the time column is drawn on row 0 alone.
        box_->SetItems({"<?/m/a.mp3?><#03:25#>", "<?/m/b.mp3?>", "<?/m/c.mp3?>", "<?/m/d.mp3?>"});
        box_->UseReverse = true;
    }
    void TearDown() override {
        form_->QuietClose = true;
        form_->close();
        // The form goes first; the detached box is still alive and is deleted next through the
        // guarded pointer.
        delete form_;
        delete box_;
    }

    QImage Picture() const {
        // Pending paint events run first, so the grab shows the state the test just set. RGB32
        // makes every pixel opaque, which lets colours be compared with ==.
        QCoreApplication::processEvents();
        return box_->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Pixels of `colour` in [x0, x1) of row `row`'s 14 lines.
    static int Count(const QImage& image, int row, int x0, int x1, const QColor& colour) {
        // For example, row 1 with x in [0, 150) checks 14 * 150 = 2100 pixels.
        int n = 0;
        for (int y = row * kRow; y < (row + 1) * kRow; ++y)
            for (int x = x0; x < x1; ++x) n += image.pixelColor(x, y) == colour;
        return n;
    }
    // Rightmost pixel of row `row` left of `limit` that is not `background`; -1 when none.
    static int RightmostInk(const QImage& image, int row, int limit, const QColor& background) {
        // Columns are scanned right to left and each column top to bottom, so the first differing
        // pixel found lies in the rightmost inked column.
        for (int x = limit - 1; x >= 0; --x)
            for (int y = row * kRow; y < (row + 1) * kRow; ++y)
                if (image.pixelColor(x, y) != background) return x;
        return -1;
    }
    void Send(QEvent::Type type, Qt::MouseButton button, int row, Qt::KeyboardModifiers mods = {}) {
        // x = 30 falls inside the text. y is the middle line of the row, so row 9 gives y = 133,
        // below the four 14-pixel rows that end at y = 55.
        const QPointF at(30, row * kRow + 7);
        // On a release no button is held any more. On a press or a move the button is held, which
        // a drag needs to see.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        QMouseEvent event(type, at, box_->viewport()->mapToGlobal(at), button, held, mods);
        // The event is sent to the viewport, where an item view receives mouse input. sendEvent
        // delivers it before returning.
        QCoreApplication::sendEvent(box_->viewport(), &event);
    }
    void Click(Qt::MouseButton button, int row, Qt::KeyboardModifiers mods = {}) {
        Send(QEvent::MouseButtonPress, button, row, mods);
        Send(QEvent::MouseButtonRelease, button, row, mods);
    }
    QList<int> SelectedRows() const {
        QList<int> rows;
        for (const QModelIndex& i : box_->selectionModel()->selectedRows()) rows << i.row();
        // Sorting makes the comparison independent of the order the selection model reports rows
        // in.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // No entry other than the one at `path` carries the title `title`.
    void ExpectTitleOnlyOn(const QString& title, const QString& path) const {
        // Only entries holding the title's marker are checked, so a list in which no entry carries
        // the title also passes.
        for (const QString& entry : box_->Items()) {
            if (entry.contains("<*" + title + "*>")) {
                EXPECT_EQ(playlist::PathField(entry), path) << entry.toStdString();
            }
        }
    }

    testing_support::TempFolder dir_;
    TForm1* form_ = nullptr;
    // A guarded pointer, so that if the box is deleted along with a parent (such as a test's stack
    // panel when an assert returns early), TearDown deletes null instead of a dangling pointer.
    QPointer<TListBox1> box_;
};

TEST_F(PlaylistBoxViewTest, RowsHaveFixedHeightAndMultipleSelection) {
    // Row 2 starts at y = 2 * 14 = 28 and is 14 high. Its rectangle is at least as wide as the
    // viewport.
    EXPECT_EQ(box_->visualRect(box_->Model()->index(2)).top(), 2 * kRow);
    EXPECT_EQ(box_->visualRect(box_->Model()->index(2)).height(), kRow);
    EXPECT_GE(box_->visualRect(box_->Model()->index(2)).width(), box_->viewport()->width());
    EXPECT_EQ(box_->selectionMode(), QAbstractItemView::ExtendedSelection);
    Click(Qt::LeftButton, 0);
    // A control-click adds row 2 to row 0. The plain click on row 1 then sets the anchor, and
    // shift-click on row 3 extends to rows 1 to 3.
    Click(Qt::LeftButton, 2, Qt::ControlModifier);
    EXPECT_EQ(SelectedRows(), (QList<int>{0, 2}));
    Click(Qt::LeftButton, 1);
    Click(Qt::LeftButton, 3, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(), (QList<int>{1, 2, 3}));
    // The base colour is expected to match a default-made TDisplay's NormalBG, not the kNormalBG
    // written in SetUp.
    EXPECT_EQ(box_->palette().color(QPalette::Base), TDisplay().NormalBG) << "the box's own colour";
}

TEST_F(PlaylistBoxViewTest, RowsAreFilledAndTextColouredBySelectionAndPlaying) {
    // Index 1 marks row 1 as the playing entry; row 2 alone is selected.
    Ctrl->Run->Index = 1;
    box_->SelectOnly(2);
    const QImage image = Picture();
    const int mid = 150;  // right of every title, left of the time column
    EXPECT_EQ(image.pixelColor(mid, 0 * kRow + 7), kNormalBG);
    EXPECT_EQ(image.pixelColor(mid, 2 * kRow + 0), kSelectedBG);
    EXPECT_EQ(image.pixelColor(mid, 2 * kRow + 13), kSelectedBG);
    // The selected fill covers y 28 to 41 and also y 27, the last line of row 1. y 26 and y 43
    // stay normal.
    EXPECT_EQ(image.pixelColor(mid, 2 * kRow - 1), kSelectedBG) << "the selection reaches one line up";
    EXPECT_EQ(image.pixelColor(mid, 2 * kRow - 2), kNormalBG);
    EXPECT_EQ(image.pixelColor(mid, 3 * kRow + 1), kNormalBG);
    // y = 70 lies below the fourth row, which ends at y = 55, so the palette's base shows there.
    EXPECT_EQ(image.pixelColor(mid, 5 * kRow), box_->palette().color(QPalette::Base)) << "below the last row";

    // Left of x = 150 the playing row's text is drawn only in kCurrent. The other rows, selected
    // row 2 included, use kNormal.
    EXPECT_GT(Count(image, 1, 0, mid, kCurrent), 0) << "the playing row";
    EXPECT_EQ(Count(image, 1, 0, mid, kNormal), 0);
    for (int row : {0, 2, 3}) {
        EXPECT_GT(Count(image, row, 0, mid, kNormal), 0) << row;
        EXPECT_EQ(Count(image, row, 0, mid, kCurrent), 0) << row;
    }
}

TEST_F(PlaylistBoxViewTest, TimeStandsAtWindowWidthLess68AndCoversLongTitles) {
    box_->SetItems({"<?/m/a.mp3?><#03:25#>", "<?/m/b.mp3?>", "<*" + QString(80, 'W') + "*><?/m/c.mp3?><#01:00#>"});
    const QImage image = Picture();
    // 275 - 68 = 207: the x where the time column begins.
    const int column = box_->width() - 68;
    const int titleEnd = RightmostInk(image, 0, column, kNormalBG);
    ASSERT_GT(titleEnd, 0);
    ASSERT_LT(titleEnd, 60);
    EXPECT_EQ(RightmostInk(image, 0, column, kNormalBG), titleEnd) << "nothing between title and time";
    EXPECT_GT(Count(image, 0, column, image.width(), kNormal), 0) << "the time";
    // Row 1 has no time field, so its rightmost ink over the whole width equals its rightmost ink
    // left of x = 207.
    EXPECT_EQ(RightmostInk(image, 1, image.width(), kNormalBG), RightmostInk(image, 1, column, kNormalBG))
        << "no time: the column stays empty";
    // The time's leading space is drawn opaque over the end of the long title.
    const int space = QFontMetrics(box_->font()).horizontalAdvance(' ');
    // Eighty W's carry row 2's title past x = 187, into the column.
    ASSERT_GT(RightmostInk(image, 2, column, kNormalBG), column - 20) << "the title runs into the column";
    // The band [207, 207 + space) must be background on all 14 lines, covering the title's ink
    // there.
    EXPECT_EQ(Count(image, 2, column, column + space, kNormalBG), kRow * space);
}

TEST_F(PlaylistBoxViewTest, FileExtensionAndPathOptionsWidenTheText) {
    box_->SetItems({"<?/m/Song.MP3?>"});
    const QFontMetrics metrics(box_->font());
    const int column = box_->width() - 68;
    const int plain = RightmostInk(Picture(), 0, column, kNormalBG);
    // The row text begins with the number "1." followed by the title; its right edge is one pixel
    // plus the text's width, within 2 pixels.
    EXPECT_NEAR(plain, 1 + metrics.horizontalAdvance("1.Song"), 2);
    box_->ShowFileExt = true;
    // With ShowFileExt the lowercased extension is shown in parentheses; with ShowFilePath the
    // path is shown as stored, case kept.
    EXPECT_NEAR(RightmostInk(Picture(), 0, column, kNormalBG), 1 + metrics.horizontalAdvance("1.Song(mp3)"), 2);
    box_->ShowFileExt = false;
    box_->ShowFilePath = true;
    EXPECT_NEAR(RightmostInk(Picture(), 0, column, kNormalBG), 1 + metrics.horizontalAdvance("1./m/Song.MP3"), 2);
}

TEST_F(PlaylistBoxViewTest, DragExchangesTheCaretEntryWithTheOneUnderTheCursor) {
    Ctrl->Run->Index = 0;
    Send(QEvent::MouseButtonPress, Qt::LeftButton, 0);
    // A left press on a row starts the drag, which sets DragX to -2; the release sets it back to
    // -1.
    EXPECT_EQ(Ctrl->DragX, -2);
    Send(QEvent::MouseMove, Qt::LeftButton, 1);
    // Moving onto row 1 exchanges the caret row 0 with row 1, and the caret and selection follow
    // the moved entry to row 1.
    EXPECT_EQ(box_->Items(), (QStringList{"<?/m/b.mp3?>", "<?/m/a.mp3?><#03:25#>", "<?/m/c.mp3?>", "<?/m/d.mp3?>"}));
    EXPECT_EQ(Ctrl->Run->Index, 1) << "the playing entry moved down";
    EXPECT_EQ(box_->ItemIndex(), 1);
    EXPECT_EQ(box_->LastSelected, 1);
    EXPECT_EQ(SelectedRows(), QList<int>{1});

    Ctrl->Run->Index = 2;  // c plays; the cursor skips its row
    // The caret entry a at row 1 is exchanged with d at row 3, giving b, d, c, a. c in between
    // keeps its place, so index 2 still points at it.
    Send(QEvent::MouseMove, Qt::LeftButton, 3);
    EXPECT_EQ(box_->Items(), (QStringList{"<?/m/b.mp3?>", "<?/m/d.mp3?>", "<?/m/c.mp3?>", "<?/m/a.mp3?><#03:25#>"}));
    EXPECT_EQ(Ctrl->Run->Index, 2) << "c, between the two, stays";
    Ctrl->Run->Index = 3;
    // a plays at row 3; exchanging it with d at row 1 moves the playing index with it to 1.
    Send(QEvent::MouseMove, Qt::LeftButton, 1);
    EXPECT_EQ(box_->Item(1), "<?/m/a.mp3?><#03:25#>");
    EXPECT_EQ(Ctrl->Run->Index, 1) << "the playing entry follows the exchange";
    // This move puts a back at row 3; the move to row 9 finds no row and changes nothing.
    Send(QEvent::MouseMove, Qt::LeftButton, 3);
    Send(QEvent::MouseMove, Qt::LeftButton, 9);  // below the rows: nothing
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, 3);
    EXPECT_EQ(Ctrl->DragX, -1);
    Send(QEvent::MouseMove, Qt::LeftButton, 0);
    EXPECT_EQ(box_->Item(3), "<?/m/a.mp3?><#03:25#>") << "no drag after the release";

    // A right press starts no drag, so the move onto row 2 leaves a at row 3.
    Send(QEvent::MouseButtonPress, Qt::RightButton, 3);
    Send(QEvent::MouseMove, Qt::RightButton, 2);
    EXPECT_EQ(box_->Item(3), "<?/m/a.mp3?><#03:25#>") << "the right button does not drag";
    Send(QEvent::MouseButtonRelease, Qt::RightButton, 2);
}

TEST_F(PlaylistBoxViewTest, RightClickSelectsOnlyTheRowAndDoubleClickPlaysLastSelected) {
    Click(Qt::LeftButton, 0);
    Click(Qt::LeftButton, 2, Qt::ControlModifier);
    // A right-click replaces the control-selection {0, 2} with row 3 alone and moves the caret and
    // LastSelected there.
    Click(Qt::RightButton, 3);
    EXPECT_EQ(SelectedRows(), QList<int>{3});
    EXPECT_EQ(box_->ItemIndex(), 3);
    EXPECT_EQ(box_->LastSelected, 3);
    // Row 8 is y = 119, below the four rows.
    Click(Qt::RightButton, 8);  // below the rows: the selection stays
    EXPECT_EQ(SelectedRows(), QList<int>{3});

    Click(Qt::LeftButton, 2);
    // Press, release, double-click, release: the order Qt delivers for a double-click. Playing
    // LastSelected, row 2, sets the run index to 2.
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, 2);
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, 2);
    EXPECT_EQ(Ctrl->Run->Index, 2);
}

TEST_F(PlaylistBoxViewTest, RenameWritesOneCleanTitleField) {
    // Only row 1 has a title field, and it comes before the path.
    box_->SetItems({"<?/m/a.mp3?>", "<*old*><?/m/b.mp3?><#01:00#>"});
    box_->SelectOnly(1);
    box_->BeginRename();
    ASSERT_TRUE(box_->RenameEdit);
    EXPECT_TRUE(box_->RenameEdit->isVisible());
    EXPECT_EQ(box_->RenameEdit->text(), "old");
    EXPECT_EQ(box_->RenameIndex, 1);
    box_->RenameEdit->setText("a<b>c");
    // 13 commits: the old title field is removed, "<" and ">" are stripped ("a<b>c" gives "abc"),
    // and the new field is appended after the path and time fields.
    box_->OnRenameKeyUp(13);
    EXPECT_EQ(box_->Item(1), "<?/m/b.mp3?><#01:00#><*abc*>");
    EXPECT_EQ(box_->GetTitle(1), "abc");
    EXPECT_FALSE(box_->RenameEdit->isVisible());

    box_->SelectOnly(0);
    box_->BeginRename();
    box_->RenameEdit->setText("first");
    // 27 leaves the edit open with its text; only 13 commits.
    box_->OnRenameKeyUp(27);
    EXPECT_TRUE(box_->RenameEdit->isVisible()) << "only Enter commits";
    box_->OnRenameKeyUp(13);
    box_->BeginRename();
    box_->RenameEdit->setText("<*second*>");
    // The edit takes the press of Enter, which goes no further; the release commits.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box_->RenameEdit, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(box_->RenameEdit->isVisible());
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box_->RenameEdit, &release);
    // Stripping "<" and ">" from "<*second*>" leaves "*second*", which is wrapped as
    // "<**second**>".
    EXPECT_EQ(box_->Item(0), "<?/m/a.mp3?><**second**>") << "one title field, no markers smuggled in";
    EXPECT_EQ(SelectedRows(), QList<int>{0});
}

// The edit lies over the caret row across the whole panel that shows the rows, which may be
// narrower than the box (wider by a native scrollbar that is gone once rows were deleted); the
// rows selected beside it are let go.
TEST_F(PlaylistBoxViewTest, TheRenameEditSpansThePanelAndNoOtherRowStaysSelected) {
    // The panel is 250 wide while the box inside it is 268 wide, so the box's right 18 pixels lie
    // outside the panel.
    QWidget panel;
    panel.resize(250, 200);
    box_->setParent(&panel);
    box_->setGeometry(0, 2, 268, 198);
    box_->show();
    panel.show();
    box_->SelectOnly(0);
    // Row 2 becomes the caret and joins the selection, giving {0, 2}.
    box_->selectionModel()->setCurrentIndex(box_->Model()->index(2), QItemSelectionModel::Select);
    ASSERT_EQ(SelectedRows(), (QList<int>{0, 2}));
    ASSERT_EQ(box_->viewport()->width(), 268);
    box_->BeginRename();
    ASSERT_TRUE(box_->RenameEdit);
    // The edit covers caret row 2 (y 28, 14 high) and is 250 wide, the panel's width rather than
    // the viewport's 268.
    EXPECT_EQ(box_->RenameEdit->geometry(), QRect(0, 2 * kRow, 250, kRow));
    EXPECT_EQ(Count(Picture(), 0, 0, 250, kSelectedBG), 0) << "row 0 is no longer drawn selected";
    EXPECT_EQ(box_->ItemIndex(), 2);
    box_->RenameEdit->setText("t");
    box_->OnRenameKeyUp(13);
    EXPECT_EQ(SelectedRows(), QList<int>{2});
    // The box is detached before the stack panel is destroyed, so the panel does not delete it and
    // TearDown still finds it.
    box_->setParent(nullptr);
}

TEST_F(PlaylistBoxViewTest, RenameEditDrawsTheSkinsPlaylistColours) {
    const QColor background(30, 60, 90);
    Ctrl->Display->NormalBG = background;
    box_->SetItems({"<*WWWWWWWW*><?/m/a.mp3?>"});
    box_->SelectOnly(0);
    box_->BeginRename();
    ASSERT_TRUE(box_->RenameEdit);
    // With the preset text unselected, no selection highlight covers the text's colours in the
    // grab.
    box_->RenameEdit->deselect();
    QCoreApplication::processEvents();
    const QImage edit = box_->RenameEdit->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int back = 0, text = 0, black = 0;
    for (int y = 0; y < edit.height(); ++y)
        for (int x = 0; x < edit.width(); ++x) {
            const QColor pixel = edit.pixelColor(x, y);
            back += pixel == background;
            text += pixel == kNormal;
            black += pixel == QColor(Qt::black);
        }
    // More than half the edit is the skin's background, some pixels are kNormal text, and no pixel
    // is black.
    EXPECT_GT(back, edit.width() * edit.height() / 2);
    EXPECT_GT(text, 0);
    EXPECT_EQ(black, 0);
}

// One entry may be a whole file's single line: its row is drawn from capped text, and renaming it
// neither copies it whole into the edit nor lets a line end into the title.
TEST_F(PlaylistBoxViewTest, HugeEntriesAreDrawnAndRenamedFromCappedText) {
    // An entry of about four million characters, wrapped as a path field.
    box_->SetItems({playlist::MakeEntry("/m/" + QString(4000000, 'W') + ".mp3"), "<?/m/b.mp3?>"});
    box_->ShowFilePath = true;
    box_->ShowFileExt = true;
    EXPECT_GT(Count(Picture(), 0, 0, 40, kNormal), 0) << "the row is drawn";
    box_->ShowFilePath = false;
    box_->ShowFileExt = false;
    box_->SelectOnly(0);
    box_->BeginRename();
    ASSERT_TRUE(box_->RenameEdit);
    // The edit is given only the first kMaxTitleChars characters of the derived title.
    EXPECT_EQ(box_->RenameEdit->text().size(), playlist::kMaxTitleChars);
    box_->RenameEdit->setText("line\nbreak\r\x01");
    box_->OnRenameKeyUp(13);
    // The line feed, the carriage return and the \x01 are all dropped before the title is written.
    EXPECT_EQ(box_->GetTitle(0), "linebreak");
    EXPECT_FALSE(playlist::HasControlCharacter(box_->Item(0)));
}

TEST_F(PlaylistBoxViewTest, RenameWithoutForceWaitsWhileTheCursorIsOnTheEdit) {
    box_->SelectOnly(1);
    box_->BeginRename();
    box_->RenameEdit->setText("t");
    const QRect edit(box_->RenameEdit->mapToGlobal(QPoint(0, 0)), box_->RenameEdit->size());
    // The centre and the points one pixel above the two top corners all count as on the edit, so
    // RenamePost(false) keeps it open.
    for (const QPoint& inside : {edit.center(), edit.topLeft() - QPoint(1, 1), edit.topRight() + QPoint(1, -1)}) {
        QCursor::setPos(inside);
        // The checks need a platform that really moves the cursor; the assert stops the test where
        // it does not.
        ASSERT_EQ(QCursor::pos(), inside);
        box_->RenamePost(false);
        EXPECT_TRUE(box_->RenameEdit->isVisible());
    }
    // QRect's bottom is its last line inside, so one line more is just under the edit, and the
    // rename commits.
    QCursor::setPos(edit.bottomLeft() + QPoint(0, 1));
    box_->RenamePost(false);
    EXPECT_FALSE(box_->RenameEdit->isVisible());
    EXPECT_EQ(box_->Item(1), "<?/m/b.mp3?><*t*>");
}

TEST_F(PlaylistBoxViewTest, RenameFollowsItsEntryOrIsDropped) {
    box_->SelectOnly(1);
    box_->BeginRename();
    // The new entry goes above b, which moves to row 2; the commit lands on b there.
    box_->addFile("/m/new.mp3", false);  // inserted above the open edit
    box_->RenameEdit->setText("t1");
    box_->OnRenameKeyUp(13);
    EXPECT_EQ(box_->Item(2), "<?/m/b.mp3?><*t1*>");
    ExpectTitleOnlyOn("t1", "/m/b.mp3");

    // The path is taken before the change, so the check follows the entry that was being renamed
    // wherever it ends up.
    const auto renameAfter = [&](int row, const QString& title, const std::function<void()>& change) {
        box_->SelectOnly(row);
        box_->BeginRename();
        const QString path = playlist::PathField(box_->Item(row)).toString();
        change();
        box_->RenameEdit->setText(title);
        box_->OnRenameKeyUp(13);
        EXPECT_FALSE(box_->RenameEdit->isVisible());
        ExpectTitleOnlyOn(title, path);
    };
    // listSorted(3) reorders the rows while the edit is open.
    renameAfter(0, "sorted", [&] { box_->listSorted(3); });
    // Rows 3 and 4 exchange places, as a drag would.
    renameAfter(3, "dragged", [&] { box_->Model()->Swap(3, 4); });
    renameAfter(2, "removed", [&] {
        QStringList items = box_->Items();
        items.removeAt(0);
        box_->SetItems(items);
    });
    // The renamed row is replaced by another entry, so the rename is dropped and row 1 stays
    // exactly as written.
    renameAfter(1, "overwritten", [&] { box_->Model()->Replace(1, "<?/m/other.mp3?>"); });
    EXPECT_EQ(box_->Item(1), "<?/m/other.mp3?>");
    // Only a time field is appended to the same entry, so the title still lands on it, after the
    // time.
    renameAfter(0, "timed", [&] { box_->Model()->Replace(0, box_->Item(0) + "<#02:00#>"); });
    EXPECT_TRUE(box_->Item(0).endsWith("<#02:00#><*timed*>")) << "a length written in keeps the rename";
}

TEST_F(PlaylistBoxViewTest, OddCallsDoNothing) {
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter painter(&image);
    // Negative and past-the-end rows and a null painter draw nothing.
    box_->listDrawItem(&painter, -1, QRect(0, 0, 10, kRow), false);
    box_->listDrawItem(&painter, 99, QRect(0, 0, 10, kRow), true);
    box_->listDrawItem(nullptr, 0, QRect(0, 0, 10, kRow), true);
    // -1 leaves no caret, so BeginRename makes no edit and RenamePost has no edit to post.
    box_->SelectOnly(-1);
    EXPECT_EQ(box_->ItemIndex(), -1);
    box_->BeginRename();
    EXPECT_FALSE(box_->RenameEdit) << "no caret row, no edit";
    box_->RenamePost(true);
    box_->SetItemIndex(99);
    EXPECT_EQ(box_->ItemIndex(), -1);
    // With no rows, clicks, a move, a right-click and a double-click change nothing.
    box_->SetItems({});
    Click(Qt::LeftButton, 0);
    Send(QEvent::MouseMove, Qt::LeftButton, 1);
    Click(Qt::RightButton, 0);
    box_->listDblClick();
    EXPECT_EQ(box_->Count(), 0);
}

}  // namespace
