// The playlist's button strips: cell rules, pictures from a coded "pledit", the actions of the
// cells on the playlist and the playing index, and saving and opening playlist files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "platform/message_box.h"
#include "platform/text_file.h"
#include "player/actions/strips.h"
#include "player/app/form1.h"
#include "player/commands/menu.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/playback/run.h"
#include "player/playlist/playlist_box.h"
#include "tests/actions_test_support.h"
#include "tests/menu_test_support.h"
#include "tests/test_support.h"

namespace {

// Builds an entry in the list box's stored form: the path goes between "<?" and "?>", and the time
// between "<#" and "#>" only when one is given. For example, Entry("/a.mp3", "00:10") gives
// "<?/a.mp3?><#00:10#>", and Entry("/x.mp3") gives "<?/x.mp3?>", the form an opened playlist file
// holds.
QString Entry(const QString& path, const QString& time = QString()) {
    return u"<?"_qs + path + u"?>"_qs + (time.isEmpty() ? QString() : u"<#"_qs + time + u"#>"_qs);
}

// Every pixel of the coded sheet names its own place: red is x, green is y.
QImage CodedPledit() {
    // The 280 by 186 size is also the bound the layout test checks every cell's source rectangle
    // against.
    QImage sheet(280, 186, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x) sheet.setPixel(x, y, qRgb(x, y, 0));
    return sheet;
}
// The colour the coded sheet holds at (x, y), so a drawn strip pixel equal to At(x, y) was copied
// from that place on the sheet.
QRgb At(int x, int y) { return qRgb(x, y, 0); }

// Cells are 18 pixels tall and the first argument acts as the cell count. y / 18 is clamped to 0
// through count - 1: 53 gives 2, 54 gives 3, and 500 with three cells gives 2.
TEST(StripLayout, CellsUnderThePointer) {
    EXPECT_EQ(StripCellAt(4, -5), 0) << "above the strip counts as the first cell";
    EXPECT_EQ(StripCellAt(4, 17), 0);
    EXPECT_EQ(StripCellAt(4, 18), 1);
    EXPECT_EQ(StripCellAt(4, 53), 2);
    EXPECT_EQ(StripCellAt(4, 54), 3);
    EXPECT_EQ(StripCellAt(3, 36), 2);
    EXPECT_EQ(StripCellAt(3, 500), 2) << "below the last cell counts as the last";
    // For a 300 by 200 window, LIST sits at x 253 = 300 - 47 and y 134 = 200 - 66, with three
    // cells of 18 making its height of 54. REM sits at y 116 = 200 - 84, with four cells making
    // 72. Both are 25 wide: a 3-pixel bar plus a 22-pixel cell.
    EXPECT_EQ(StripGeometry(kStrips[4], 300, 200), QRect(253, 134, 25, 54)) << "LIST stands at W - 47";
    EXPECT_EQ(StripGeometry(kStrips[1], 300, 200), QRect(40, 116, 25, 72));
    // A region with no strip gives nullptr, so a caller has to check it before use.
    EXPECT_EQ(StripForRegion("lMenu6"), nullptr);
    // Checks both pictures of every cell of every strip, so no drawing reads outside the sheet.
    for (const TStripLayout& s : kStrips)
        for (int cell = 0; cell < s.Cells; ++cell)
            for (bool lit : {false, true})
                EXPECT_TRUE(QRect(0, 0, 280, 186).contains(StripCellSource(s, cell, lit))) << s.Region << cell;
}

// A suffix is added only when the name does not already end in .kpl or .m3u, in any letter case.
// Either suffix is kept whatever the filter, so ".kpl" survives filter 2. A suffix inside a folder
// name or in the middle of a name does not count.
TEST(StripSaveNames, SuffixIsTestedAtTheEnd) {
    EXPECT_EQ(StripSaveName("/m/mix", 1), "/m/mix.kpl");
    EXPECT_EQ(StripSaveName("/m/mix", 2), "/m/mix.m3u");
    EXPECT_EQ(StripSaveName("/m/mix.M3U", 1), "/m/mix.M3U");
    EXPECT_EQ(StripSaveName("/m/mix.kpl", 2), "/m/mix.kpl");
    EXPECT_EQ(StripSaveName("/m/mix.kpl.bak", 1), "/m/mix.kpl.bak.kpl") << "a .kpl inside the name is no suffix";
    EXPECT_EQ(StripSaveName("/m/a.m3u.d/list", 2), "/m/a.m3u.d/list.m3u");
}

// The playing index drops by the number of removed entries above it. It becomes -1 when the
// playing entry itself goes or nothing was playing. Example: removing rows 0 and 2 with row 3
// playing gives 3 - 2 = 1.
TEST(StripRemoval, PlayingIndexFollowsItsEntry) {
    EXPECT_EQ(PlayingAfterRemoval({true, false, true, false, false}, 3), 1) << "two removed above it";
    EXPECT_EQ(PlayingAfterRemoval({true, true, false, true}, 2), 0);
    EXPECT_EQ(PlayingAfterRemoval({false, true, true}, 1), -1) << "the playing entry itself";
    EXPECT_EQ(PlayingAfterRemoval({true, true, true}, 2), -1);
    EXPECT_EQ(PlayingAfterRemoval({false, false, true}, 0), 0) << "entries below it change nothing";
    EXPECT_EQ(PlayingAfterRemoval({true, false}, -1), -1);
}

// Each test gets a fresh form in its own temporary folder. Message boxes are recorded, and the
// strip's dialogs answer from the fields below, which a test sets before it clicks.
class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Messages are collected instead of shown, so a test can count failures without a box
        // blocking it.
        platform::SetMessageRecorder([this](const QString& text, const QString&, platform::MessageIcon) { messages_ << text; });
        form_ = new TForm1(dir_.path() + "/");
        form_->show();
        ASSERT_TRUE(PlaylistWindow && ListBox1);
        // Setting entries then does not start playback, which would move Run->Index.
        ListBox1->AutoPlayNewFile = false;
        // The coded sheet lets every drawn pixel be traced back to its place on the sheet.
        Ctrl->Display->PleditBmp = CodedPledit();
        // The save hook hands filter_ back through the out-pointer and returns saveName_. The open
        // hook returns openName_. The confirm hook logs its question and answers overwrite_.
        SetStripDialogs({[this](const QStringList&, int* filter) {
                             *filter = filter_;
                             return saveName_;
                         },
                         [this](const QStringList&) { return openName_; },
                         [this](const QString& text, const QString&) {
                             questions_ << text;
                             return overwrite_;
                         }});
    }
    void TearDown() override {
        // The menu and strip are closed before the dialogs are reset and the form they hang on is
        // deleted.
        ClosePlaylistMenu();
        SetStripDialogs({});
        form_->QuietClose = true;
        form_->close();
        delete form_;
        platform::SetMessageRecorder({});
    }
    void Entries(const QStringList& entries) {
        ListBox1->SetItems(entries);
        // Called after SetItems, since tests read TotalSeconds from the new entries.
        ListBox1->RefreshAllTime();
    }
    void Select(std::initializer_list<int> rows) {
        // Cleared first, so the selection is exactly the given rows.
        ListBox1->selectionModel()->clearSelection();
        for (int row : rows) ListBox1->selectionModel()->select(ListBox1->Model()->index(row), QItemSelectionModel::Select);
    }
    std::vector<int> Selected() const {
        // Rows come back in ascending order, matching the sorted vectors the tests compare
        // against.
        std::vector<int> rows;
        for (int row = 0; row < ListBox1->Count(); ++row)
            if (ListBox1->selectionModel()->isRowSelected(row)) rows.push_back(row);
        return rows;
    }
    // A left release on the open strip at a point of its own.
    static void ReleaseOnStrip(QPoint at) {
        TPlaylistStrip* strip = OpenStrip();
        // An ASSERT in this void helper returns only from the helper when no strip is open.
        ASSERT_TRUE(strip);
        // The event carries LeftButton as its button but no held buttons, as after a real release,
        // and a global position mapped from the strip.
        QMouseEvent release(QEvent::MouseButtonRelease, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &release);
    }
    // Opens the region's strip and releases at x 10, so y alone picks the cell through y / 18.
    void Click(const QString& region, int y) {
        OpenPlaylistMenu(region);
        ReleaseOnStrip({10, y});
    }

    testing_support::TempFolder dir_;
    TForm1* form_ = nullptr;
    QStringList messages_, questions_;
    QString saveName_, openName_;
    int filter_ = 1;
    bool overwrite_ = true;
};

TEST_F(StripTest, OpeningDrawsTheStripAndHighlightFollowsThePointer) {
    const QSize window = PlaylistWindow->size();
    OpenPlaylistMenu("lMenu2");
    // QPointer, because the strip may be deleted once another strip opens.
    QPointer<TPlaylistStrip> rem = OpenStrip();  // the strip is deleted when another opens
    ASSERT_TRUE(rem);
    EXPECT_EQ(rem->geometry(), QRect(40, window.height() - 84, 25, 72));
    // The bar is a 3 by 72 copy from (100, 111): pixel (2, 71) maps to (102, 182).
    EXPECT_EQ(rem->Image().pixel(0, 0), At(100, 111)) << "the left bar";
    EXPECT_EQ(rem->Image().pixel(2, 71), At(102, 182));
    // Cells 1 to 3 of REM start in column 54 at y 111, 130 and 149, 19 apart. Cell 0's normal
    // picture comes from (54, 168) instead.
    EXPECT_EQ(rem->Image().pixel(3, 0), At(54, 168)) << "REM's first cell has its own picture";
    // Cell 3 normal starts at (54, 149), so its last pixel (24, 71) maps to (54 + 21, 149 + 17) =
    // (75, 166).
    EXPECT_EQ(rem->Image().pixel(24, 71), At(75, 166)) << "the last cell, normal";
    // 20 / 18 gives cell 1, drawn lit from 23 pixels to the right: (77, 111).
    rem->Highlight(20);
    EXPECT_EQ(rem->Image().pixel(3, 18), At(77, 111)) << "the cell under the pointer lit";
    EXPECT_EQ(rem->Image().pixel(3, 0), At(54, 168)) << "the others normal";
    // 60 / 18 gives cell 3, lit from (77, 149). Cell 1 goes back to its normal (54, 111).
    rem->Highlight(60);
    EXPECT_EQ(rem->Image().pixel(3, 18), At(54, 111));
    EXPECT_EQ(rem->Image().pixel(3, 54), At(77, 149));

    OpenPlaylistMenu("lMenu5");
    // Posted deferred deletes are run, so the old strip is either gone or hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rem == nullptr || !rem->isVisible()) << "opening another strip closes the first";
    ASSERT_TRUE(OpenStrip());
    EXPECT_EQ(OpenStrip()->geometry().topLeft(), QPoint(window.width() - 47, window.height() - 66));
    // LIST's cell 2 in normal state comes from (204, 111 + 2 * 19) = (204, 149).
    EXPECT_EQ(OpenStrip()->Image().pixel(3, 36), At(204, 149));
}

// The three-cell strips: place, left bar and every cell's normal and lit picture, each from its
// own column of the sheet.
TEST_F(StripTest, AddSelAndMiscStripsAreDrawnFromTheirColumns) {
    const QSize window = PlaylistWindow->size();
    // left is the strip's x, bar is the sheet column of its bar, and cells is the column of its
    // normal cell pictures.
    struct Expected {
        const char* region;
        int left, bar, cells;
    };
    for (const Expected& e : {Expected{"lMenu1", 11, 48, 0}, Expected{"lMenu3", 69, 150, 104},
                              Expected{"lMenu4", 98, 200, 154}}) {
        SCOPED_TRACE(e.region);
        OpenPlaylistMenu(e.region);
        TPlaylistStrip* strip = OpenStrip();
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->geometry(), QRect(e.left, window.height() - 66, 25, 54));
        EXPECT_EQ(strip->Image().pixel(0, 0), At(e.bar, 111));
        EXPECT_EQ(strip->Image().pixel(2, 53), At(e.bar + 2, 164));
        for (int k = 0; k < 3; ++k) {
            // Puts the pointer 5 pixels into cell k.
            strip->Highlight(18 * k + 5);
            for (int j = 0; j < 3; ++j) {
                // A lit picture sits 23 pixels right of its normal one. Cell j starts at y 111 +
                // 19j and is 22 by 18. For lMenu3 with k = j = 1, pixel (3, 18) equals At(127,
                // 130).
                const int lit = j == k ? 23 : 0;
                EXPECT_EQ(strip->Image().pixel(3, 18 * j), At(e.cells + lit, 111 + 19 * j)) << "cell " << j;
                EXPECT_EQ(strip->Image().pixel(24, 18 * j + 17), At(e.cells + lit + 21, 128 + 19 * j)) << "cell " << j;
            }
        }
    }
}

// The strip holds the mouse from the press: a release anywhere acts on the cell of its height.
TEST_F(StripTest, ReleaseActsOnTheCellOfItsHeightWhereverItLands) {
    Entries({Entry("/a.mp3"), Entry("/b.mp3"), Entry("/c.mp3")});
    Select({1});
    OpenPlaylistMenu("lMenu2");
    // y 100 lies below REM's 72 pixels and clamps to cell 3, which removes the selected entries.
    ReleaseOnStrip({10, 100});
    EXPECT_EQ(ListBox1->Count(), 2) << "below REM is its last cell: the selected entry went";
    EXPECT_FALSE(OpenStrip()) << "a cell's action closes the strip";
    OpenPlaylistMenu("lMenu5");
    // x -4 is outside the strip, yet y 5 still picks cell 0, which on LIST clears the list.
    ReleaseOnStrip({-4, 5});
    EXPECT_EQ(ListBox1->Count(), 0) << "left of LIST's first cell: the playlist cleared";
}

// Through the application's mouse hook, as the user clicks: the bottom-bar button opens its strip,
// a click inside the strip is the strip's own, a press elsewhere closes it.
TEST_F(StripTest, ClicksOnThePlaylistWindowOpenUseAndCloseTheStrips) {
    QWidget* window = PlaylistWindow;
    const int w = window->width(), h = window->height();
    Entries({Entry("/a.mp3"), Entry("/b.mp3")});
    // A point inside the LIST button on the bottom bar.
    actions_test::Click(window, {w - 30, h - 20});
    ASSERT_TRUE(OpenStrip()) << "the LIST button opens its strip";
    EXPECT_EQ(OpenStrip()->Layout().Strip, TStrip::List);
    // The strip spans W - 47 to W - 22 and starts at H - 66, so this point falls 6 pixels into
    // cell 0.
    actions_test::Click(window, {w - 40, h - 60});
    EXPECT_EQ(ListBox1->Count(), 0) << "a click on the strip's first cell cleared the list";
    EXPECT_FALSE(OpenStrip());

    actions_test::Click(window, {50, h - 20});
    ASSERT_TRUE(OpenStrip());
    EXPECT_EQ(OpenStrip()->Layout().Strip, TStrip::Rem);
    // Paired with a release below, so the hook is not left holding a pressed button.
    actions_test::Press(window, {w / 2, 30});
    EXPECT_FALSE(OpenStrip()) << "a press elsewhere on the window closes the strip";
    actions_test::Release(window, {w / 2, 30});
}

// A cell that pops a menu up keeps its strip open under the menu; the strip closes with the
// menu, before the command chosen there runs.
TEST_F(StripTest, ACellsMenuKeepsItsStripOpenUntilTheMenuCloses) {
    // Supplies entries for menus 5, 6 and 7, keyed by those numbers, before any menu is built.
    dir_.write("Plugins/MenuPlus.ini", "5.11=本地文件\r\n6.11=按标题\r\n7.11=扩展名\r\n");
    Entries({Entry("/a.mp3"), Entry("http://h/b.mp3")});
    // y 5 is REM's cell 0, which pops up menu 5 instead of acting directly.
    Click("lMenu2", 5);
    QMenu* menu = Ctrl->Menu->PopupMenu(5);
    ASSERT_TRUE(menu->isVisible()) << "REM's first cell pops menu 5 up";
    QPointer<TPlaylistStrip> strip = OpenStrip();
    EXPECT_TRUE(strip && strip->isVisible()) << "the strip stays open while its menu is up";
    bool stripOpenAtCommand = true;
    // The filter rewrites the list through a model reset, so this records whether the strip was
    // still open when the command ran.
    QObject::connect(ListBox1->Model(), &QAbstractItemModel::modelReset, [&] { stripOpenAtCommand = OpenStrip() != nullptr; });
    menu->setActiveAction(menu->actions().value(0));
    // Return on the active first action chooses it as a user would.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &enter);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(OpenStrip()) << "the menu's closing closes the strip";
    // The chosen command runs only once events are processed, after the menu and strip have
    // closed.
    QCoreApplication::processEvents();
    EXPECT_EQ(ListBox1->Items(), QStringList{Entry("http://h/b.mp3")}) << "the chosen filter ran";
    EXPECT_FALSE(stripOpenAtCommand) << "after the strip had closed";

    for (int y : {5, 40}) {
        Click("lMenu4", y);
        // MISC's cell 0 pops up menu 6 and its cell 2 pops up menu 7.
        QMenu* misc = Ctrl->Menu->PopupMenu(y == 5 ? 6 : 7);
        ASSERT_TRUE(misc->isVisible()) << y;
        EXPECT_TRUE(OpenStrip()) << "MISC's menus keep the strip open too";
        misc->hide();
        EXPECT_FALSE(OpenStrip()) << "a menu closed without a choice closes the strip as well";
    }
}

TEST_F(StripTest, ClearingAndRemovingKeepThePlayingIndexHonest) {
    Entries({Entry("/a.mp3", "00:10"), Entry("/b.mp3", "00:20"), Entry("/c.mp3", "00:30"), Entry("/d.mp3", "00:40")});
    Ctrl->Run->Index = 3;
    Select({0, 2});
    // y 54 is REM's cell 3. Rows 0 and 2 lie above the playing row 3, so the index becomes 1, and
    // the total becomes 20 + 40 = 60.
    Click("lMenu2", 54);
    EXPECT_EQ(ListBox1->Items(), (QStringList{Entry("/b.mp3", "00:20"), Entry("/d.mp3", "00:40")}))
        << "a release at y 54 in REM removes the selected entries";
    EXPECT_EQ(ListBox1->TotalSeconds, 60);
    EXPECT_EQ(Ctrl->Run->Index, 1) << "two entries above the playing one went";

    Select({0});
    // y 40 is cell 2, which crops to the selection. Row 1, which was playing, is dropped, so the
    // index becomes -1.
    Click("lMenu2", 40);
    EXPECT_EQ(ListBox1->Items(), QStringList{Entry("/b.mp3", "00:20")}) << "crop keeps the selected";
    EXPECT_EQ(Ctrl->Run->Index, -1) << "the playing entry was cropped away";

    Ctrl->Run->Index = 0;
    // y 20 is cell 1, which clears the list.
    Click("lMenu2", 20);
    EXPECT_EQ(ListBox1->Count(), 0);
    EXPECT_EQ(ListBox1->TotalSeconds, 0);
    EXPECT_EQ(Ctrl->Run->Index, -1) << "no entry of an emptied list is playing";
}

TEST_F(StripTest, SelectionCells) {
    Entries({Entry("/a.mp3"), Entry("/b.mp3"), Entry("/c.mp3")});
    Select({1});
    ListBox1->LastSelected = 1;
    // SEL's cells are 0 invert, 1 none and 2 all. Only "none" is checked to reset LastSelected.
    Click("lMenu3", 0);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 2})) << "invert";
    Click("lMenu3", 40);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2})) << "all";
    Click("lMenu3", 20);
    EXPECT_TRUE(Selected().empty()) << "none";
    EXPECT_EQ(ListBox1->LastSelected, -1);
}

TEST_F(StripTest, SavingWritesKplOrM3uAndAsksBeforeOverwriting) {
    Entries({Entry("/m/a.mp3", "00:10"), Entry("<:station7"), Entry("http://h/s.mp3")});
    saveName_ = dir_.file("mix");
    filter_ = 2;
    // Filter 2 appends ".m3u". The file holds each entry's bare path on its own CRLF line, without
    // times.
    Click("lMenu5", 20);
    EXPECT_EQ(dir_.read("mix.m3u"), "/m/a.mp3\r\n<:station7\r\nhttp://h/s.mp3\r\n")
        << "the path of every entry, a station as its code";
    EXPECT_TRUE(questions_.isEmpty());

    saveName_ = dir_.file("mix.kpl.bak");
    filter_ = 1;
    Click("lMenu5", 20);
    // ".kpl" in the middle of the name is no suffix, so ".kpl" is appended and the entries are
    // written in their stored form.
    EXPECT_EQ(dir_.read("mix.kpl.bak.kpl"), platform::EncodeTextLines(ListBox1->Items())) << "entries as they stand";

    overwrite_ = false;
    saveName_ = dir_.file("mix.m3u");
    ListBox1->SetItems({Entry("/other.mp3")});
    // The file exists, so the confirm hook is asked once. With a No answer, nothing is written.
    Click("lMenu5", 20);
    EXPECT_EQ(questions_, QStringList{u"文件已存在，是否覆盖原来的文件？   "_qs});
    EXPECT_EQ(dir_.read("mix.m3u"), "/m/a.mp3\r\n<:station7\r\nhttp://h/s.mp3\r\n") << "No leaves the file untouched";
    overwrite_ = true;
    Click("lMenu5", 20);
    EXPECT_EQ(dir_.read("mix.m3u"), "/other.mp3\r\n");

    // The folder does not exist, so the write fails and exactly one message is shown.
    saveName_ = dir_.file("no-such-folder/x.kpl");
    Click("lMenu5", 20);
    EXPECT_EQ(messages_.size(), 1) << "a failed save says so";
}

TEST_F(StripTest, TheSaveDialogListsEachCaptionOnceAndSavesInTheFormatChosenThere) {
    Entries({Entry("/m/a.mp3", "00:10")});
    // Save and open use the real dialogs; only the overwrite question is stubbed.
    TStripDialogs real;  // Qt's own save dialog, answered below
    real.Confirm = [](const QString&, const QString&) { return true; };
    SetStripDialogs(real);
    QStringList shown;
    // Answered from inside the dialog's own loop once it is up. The name is typed into the name
    // box as a user types it: selectFile() leaves the box alone once the box has the focus.
    QTimer answer;
    // Runs inside the dialog's modal loop and does nothing until the dialog and its name box
    // exist. It then stops itself, so it answers only once.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!dialog || !dialog->isVisible() || !name) return;
        answer.stop();
        const auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        for (int i = 0; types && i < types->count(); ++i) shown << types->itemText(i);
        // The second filter selects the m3u format, so the save must take its format from the
        // dialog.
        dialog->selectNameFilter(dialog->nameFilters().value(1));
        dialog->setDirectory(dir_.path());
        name->setText(QStringLiteral("mix"));
        // Accepts directly, as the OK button would.
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        if (dialog->isVisible()) dialog->reject();  // never left waiting for a hand
    });
    answer.start(0);
    Click("lMenu5", 20);
    // Stopped in case no dialog ever appeared.
    answer.stop();  // no dialog came: the save returned without one
    EXPECT_EQ(shown, QStringList({u"Velmora音乐播放列表格式(*.kpl)"_qs, u"Winamp/Real/MediaPlayer兼容格式(*.m3u)"_qs}))
        << "each caption once, without its masks a second time";
    EXPECT_EQ(dir_.read("mix.m3u"), "/m/a.mp3\r\n") << "the second type chosen in the dialog";
}

TEST_F(StripTest, OpeningAPlaylistReplacesTheList) {
    Entries({Entry("/old.mp3")});
    dir_.write("list.kpl", "<?/m/x.mp3?>\r\n<?/m/y.mp3?>\r\n");
    openName_ = dir_.file("list.kpl");
    // y 40 is LIST's cell 2, which opens a file. Its lines replace the list, and the old entry
    // goes.
    Click("lMenu5", 40);
    EXPECT_EQ(ListBox1->Items(), (QStringList{"<?/m/x.mp3?>", "<?/m/y.mp3?>"}));
}

}  // namespace

namespace {

TEST_F(StripTest, AddAndMiscCellsRunTheirOwnActionsInOrder) {
    QStringList calls;
    // The recorder replaces the menu's targets. Some actions log to calls, others to Also.
    auto targets = std::make_unique<RecordingTargets>(&calls);
    RecordingTargets* recorded = targets.get();
    Ctrl->Menu->SetTargets(std::move(targets));
    Click("lMenu1", 5);
    EXPECT_EQ(calls, QStringList{u"address"_qs}) << "ADD's first cell opens an address";
    EXPECT_TRUE(recorded->Also.isEmpty());
    Click("lMenu1", 20);
    // Cell 1 asks for a folder, starting from the install folder.
    EXPECT_EQ(recorded->Also, QStringList{u"folder "_qs + Ctrl->InstallFolder + u" 请选择音乐文件存放的路径"_qs})
        << "its second adds a folder";
    bool dialog = false;
    // Fires inside the open-files dialog's modal loop and rejects it, so the click returns.
    QTimer::singleShot(0, [&dialog] {
        if (auto* open = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            dialog = true;
            open->reject();
        }
    });
    Click("lMenu1", 40);
    EXPECT_TRUE(dialog) << "its third opens files";
    // The files dialog adds nothing to calls, so the count stays at the one address call.
    EXPECT_EQ(calls.size(), 1);
    recorded->Also.clear();
    Click("lMenu4", 20);
    // MISC's cell 1 acts directly and pops up neither menu, so the strip closes.
    EXPECT_EQ(recorded->Also, QStringList{u"file information"_qs}) << "MISC's middle cell";
    EXPECT_FALSE(OpenStrip());
    EXPECT_FALSE(Ctrl->Menu->PopupMenu(6)->isVisible());
    EXPECT_FALSE(Ctrl->Menu->PopupMenu(7)->isVisible());
}

TEST_F(StripTest, InvertingAndSelectingAllKeepTheTopRow) {
    QStringList entries;
    // 80 entries are enough for the list to scroll.
    for (int i = 0; i < 80; ++i) entries << Entry(u"/m/%1.mp3"_qs.arg(i));
    Entries(entries);
    ListBox1->SetTopIndex(30);
    // The top index is read back because SetTopIndex may clamp the 30 asked for.
    const int top = ListBox1->TopIndex();
    ASSERT_GT(top, 0) << "the list scrolls";
    Select({2});
    Click("lMenu3", 0);
    EXPECT_EQ(ListBox1->TopIndex(), top) << "invert";
    // Inverting a single selection among 80 leaves 79 selected.
    EXPECT_EQ(Selected().size(), 79u);
    Click("lMenu3", 40);
    EXPECT_EQ(ListBox1->TopIndex(), top) << "select all";
    EXPECT_EQ(Selected().size(), 80u);
}

}  // namespace
