// The dispatcher: command texts, clicks, the pending command, and the rows of menus 0, 1, 3 and 5
// on a main window over a private install folder.
#include <QCoreApplication>

#include "player/display/display.h"
#include "player/playback/run.h"
#include "player/playlist/playlist_box.h"
#include "player/skin/skin_sprites.h"
#include "player/video/form4.h"
#include "tests/menu_test_support.h"

namespace {

// Builds a throwaway QAction that carries only an item name and passes it to DoCommand, the entry
// point that menu items reach. The action is a local that dies on return, and the tests read
// calls_ right after, so on this path the item is expected to have run before DoCommand returns.
void Click(const QString& itemName) {
    QAction item;
    item.setObjectName(itemName);
    Ctrl->Menu->DoCommand(&item);
}

// Builds one playlist row: the path between <? and ?>, then, only when a time is given, the time
// between <# and #>. Entry("/a.mp3", "00:10") gives "<?/a.mp3?><#00:10#>". Rows with a time feed
// TotalSeconds, and rows without one count as having no length.
QString Entry(const QString& path, const QString& time = QString()) {
    return u"<?"_qs + path + u"?>"_qs + (time.isEmpty() ? QString() : u"<#"_qs + time + u"#>"_qs);
}

class MenuCommandTest : public MenuTest {
protected:
    // The assertion stops a test at once if showing the main window gave no playlist window or
    // list box. AutoPlayNewFile is cleared before any test sets entries, so filling the list
    // leaves Run->Index at whatever each test assigns.
    void SetUp() override {
        MenuTest::SetUp();
        form_->show();
        ASSERT_TRUE(PlaylistWindow && ListBox1);
        ListBox1->AutoPlayNewFile = false;
    }
    // RefreshAllTime follows SetItems so that TotalSeconds matches the new rows before any command
    // runs; the deletion and filter tests take that sum as their starting point.
    void Entries(const QStringList& entries) {
        ListBox1->SetItems(entries);
        ListBox1->RefreshAllTime();
    }
};

}  // namespace

// "5" and ".5" name no menu.item pair and show nothing. "1.x" has a menu but an item that fails
// number conversion: it shows one message and leaves Pending empty, so the later click on a61 runs
// the address item and no leftover command.
TEST_F(MenuCommandTest, TextsWithoutAMenuDoNothingAndABadNumberLeavesNothingPending) {
    Ctrl->Menu->Execute(u"5"_qs);
    Ctrl->Menu->Execute(u".5"_qs);
    EXPECT_TRUE(messages_.isEmpty());
    Ctrl->Menu->Execute(u"1.x"_qs);
    EXPECT_EQ(messages_.size(), 1) << "a conversion error is shown";
    EXPECT_TRUE(Ctrl->Menu->Pending.isEmpty());
    Click(u"a61"_qs);
    EXPECT_EQ(calls_, QStringList{u"address"_qs}) << "the next click runs its own item";
}

TEST_F(MenuCommandTest, AClickDuringAModalCommandRunsItsOwnItem) {
    // The hook clears itself before clicking, so a click that reached ShowAbout again could not
    // recurse. The expected order, about then address, shows the nested click ran its own item
    // while 1.1 was still running.
    targets_->DuringAbout = [this] {
        targets_->DuringAbout = nullptr;
        Click(u"a61"_qs);
    };
    Ctrl->Menu->Execute(u"1.1"_qs);
    EXPECT_EQ(calls_, (QStringList{u"about"_qs, u"address"_qs}));
}

TEST_F(MenuCommandTest, AMenuClickRunsAfterTheMenuHasClosed) {
    // The line "1.61=网址" becomes an item whose trigger only schedules the command: calls_ stays
    // empty until processEvents runs the queued work, after the popup would have closed.
    WriteMenus({u"1.61=网址"_qs});
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    popup->actions().value(0)->trigger();
    EXPECT_TRUE(calls_.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(calls_, QStringList{u"address"_qs});
}

TEST_F(MenuCommandTest, VolumeStepsStopAtTheEnds) {
    // From 98, 0.2 raises the volume and must stop at 100; from 2, 0.3 lowers it and must stop at
    // 0, never passing either bound.
    Ctrl->Volume = 98;
    Ctrl->Menu->Execute(u"0.2"_qs);
    EXPECT_EQ(Ctrl->Volume, 100);
    Ctrl->Volume = 2;
    Ctrl->Menu->Execute(u"0.3"_qs);
    EXPECT_EQ(Ctrl->Volume, 0);
}

TEST_F(MenuCommandTest, VolumeStepsShowTheHeldThumb) {
    TDisplay& display = *Ctrl->Display;
    // Thumbs of plain colours, so the picture tells which one was copied.
    display.VolumeBmp = QImage(68, 440, QImage::Format_RGB32);
    display.VolumeBmp.fill(Qt::black);
    // Paints the normal thumb rectangle green and the held thumb rectangle red in the volume
    // bitmap, leaving the rest black.
    for (const auto& [rect, colour] : {std::pair{sliders::kThumbNormal, QColor(Qt::green)},
                                       std::pair{sliders::kThumbHeld, QColor(Qt::red)}})
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) display.VolumeBmp.setPixelColor(x, y, colour);
    // For both the raise and lower command, starting from 50, the MainBuffer pixel at the centre
    // of the thumb's destination for the new volume must be red, the held thumb's colour, and not
    // the normal green.
    for (const QString& command : {u"0.2"_qs, u"0.3"_qs}) {
        Ctrl->Volume = 50;
        Ctrl->Menu->Execute(command);
        const QPoint thumb = sliders::VolumeThumbDest(sliders::VolumeThumb(Ctrl->Volume)).center();
        EXPECT_EQ(display.MainBuffer.pixelColor(thumb), QColor(Qt::red)) << command.toStdString();
    }
}

// 0.10 and 0.11 move the selection up and down, while 0.12 and 0.13 jump to the first and last
// row. From no selection (-1), 0.10 stays at -1 but 0.11 selects row 0 and sets LastSelected too.
// At row 0 up stays put, 0.13 goes to 2, down at 2 stays put, and 0.12 returns to 0.
TEST_F(MenuCommandTest, RowMovesStayInsideThePlaylist) {
    Entries({Entry(u"/a.mp3"_qs), Entry(u"/b.mp3"_qs), Entry(u"/c.mp3"_qs)});
    ListBox1->SetItemIndex(-1);
    Ctrl->Menu->Execute(u"0.10"_qs);
    EXPECT_EQ(ListBox1->ItemIndex(), -1);
    Ctrl->Menu->Execute(u"0.11"_qs);
    EXPECT_EQ(ListBox1->ItemIndex(), 0);
    EXPECT_EQ(ListBox1->LastSelected, 0);
    Ctrl->Menu->Execute(u"0.10"_qs);
    EXPECT_EQ(ListBox1->ItemIndex(), 0);
    Ctrl->Menu->Execute(u"0.13"_qs);
    EXPECT_EQ(ListBox1->ItemIndex(), 2);
    Ctrl->Menu->Execute(u"0.11"_qs);
    EXPECT_EQ(ListBox1->ItemIndex(), 2);
    Ctrl->Menu->Execute(u"0.12"_qs);
    EXPECT_EQ(ListBox1->ItemIndex(), 0);
}

// 3.4 deletes row LastSelected. With rows a (10 s), b (20 s), c and d, and c playing at index 2,
// deleting b leaves 3 rows, moves the playing index to 1 and takes 20 off TotalSeconds. Deleting
// row 1 again removes c itself, so the index becomes -1. From a, d, deleting row 1 leaves a and
// pulls LastSelected back to 0. LastSelected 5, past the end, removes nothing.
TEST_F(MenuCommandTest, DeletingAnEntryKeepsThePlayingIndexOnItsEntry) {
    Entries({Entry(u"/a.mp3"_qs, u"00:10"_qs), Entry(u"/b.mp3"_qs, u"00:20"_qs), Entry(u"/c.mp3"_qs),
             Entry(u"/d.mp3"_qs)});
    const int total = ListBox1->TotalSeconds;
    Ctrl->Run->Index = 2;
    ListBox1->LastSelected = 1;
    Ctrl->Menu->Execute(u"3.4"_qs);
    EXPECT_EQ(ListBox1->Count(), 3);
    EXPECT_EQ(Ctrl->Run->Index, 1) << "still the entry /c.mp3";
    EXPECT_EQ(ListBox1->TotalSeconds, total - 20);
    ListBox1->LastSelected = 1;
    Ctrl->Menu->Execute(u"3.4"_qs);
    EXPECT_EQ(Ctrl->Run->Index, -1) << "the playing entry went";
    ListBox1->LastSelected = 1;
    Ctrl->Menu->Execute(u"3.4"_qs);
    EXPECT_EQ(ListBox1->Items(), QStringList{Entry(u"/a.mp3"_qs, u"00:10"_qs)});
    EXPECT_EQ(ListBox1->LastSelected, 0);
    ListBox1->LastSelected = 5;
    Ctrl->Menu->Execute(u"3.4"_qs);
    EXPECT_EQ(ListBox1->Count(), 1);
}

// With a, the network address (60 s) and b, and index 1 playing, 5.1 leaves only the address,
// which moves the playing index to 0 and TotalSeconds to 60. 5.3 then removes that row too, giving
// an empty list, index -1 and a zero total.
TEST_F(MenuCommandTest, RemovalFiltersMoveThePlayingIndex) {
    Entries({Entry(u"/a.mp3"_qs), Entry(u"http://x/s"_qs, u"01:00"_qs), Entry(u"/b.mp3"_qs)});
    Ctrl->Run->Index = 1;
    Ctrl->Menu->Execute(u"5.1"_qs);
    EXPECT_EQ(ListBox1->Items(), QStringList{Entry(u"http://x/s"_qs, u"01:00"_qs)});
    EXPECT_EQ(Ctrl->Run->Index, 0);
    EXPECT_EQ(ListBox1->TotalSeconds, 60);
    Ctrl->Menu->Execute(u"5.3"_qs);
    EXPECT_EQ(ListBox1->Count(), 0);
    EXPECT_EQ(Ctrl->Run->Index, -1);
    EXPECT_EQ(ListBox1->TotalSeconds, 0);
}

// On an empty playlist 1.26 calls nothing. With two rows and no selection it offers GetTitle(0),
// the first row's title, to AddToFavourites.
TEST_F(MenuCommandTest, AddToFavouritesProposesTheFirstTitleWithNothingSelected) {
    Ctrl->Menu->Execute(u"1.26"_qs);
    EXPECT_TRUE(calls_.isEmpty()) << "an empty playlist proposes nothing";
    Entries({Entry(u"/歌一.mp3"_qs), Entry(u"/歌二.mp3"_qs)});
    ListBox1->SetItemIndex(-1);
    Ctrl->Menu->Execute(u"1.26"_qs);
    EXPECT_EQ(calls_, QStringList{u"favourite "_qs + ListBox1->GetTitle(0)});
}

// a1000 with data 旧 names a favourite list file. While Favor/旧.kpl is absent, the click leaves the
// one-row playlist as it was. Once the file exists, the same click replaces the playlist.
TEST_F(MenuCommandTest, AFavouriteLoadsItsListOnlyWhileTheFileExists) {
    Entries({Entry(u"/a.mp3"_qs)});
    QAction favourite;
    favourite.setObjectName(u"a1000"_qs);
    favourite.setData(u"旧"_qs);
    Ctrl->Menu->DoCommand(&favourite);
    EXPECT_EQ(ListBox1->Count(), 1) << "a list deleted since the menu was built";
    WriteLines("Favor/旧.kpl", {u"[playlist]"_qs});
    Ctrl->Menu->DoCommand(&favourite);
    EXPECT_NE(ListBox1->Items(), QStringList{Entry(u"/a.mp3"_qs)}) << "the favourite replaced the playlist";
    Ctrl->Menu->Execute(u"1.100"_qs);
}

// 1.12 drops Position and Length, set here to non-zero values, both to 0.
TEST_F(MenuCommandTest, StopRunsFromItsCommand) {
    Ctrl->Run->Position = 1234;
    Ctrl->Run->Length = 5000;
    Ctrl->Menu->Execute(u"1.12"_qs);
    EXPECT_EQ(Ctrl->Run->Position, 0);
    EXPECT_EQ(Ctrl->Run->Length, 0);
}

// Form4 starts absent, so item 9 of menu 2 has no window and records nothing. Once
// BuildVideoWindow creates Form4, the same text opens settings page 4.
TEST_F(MenuCommandTest, MenusWhoseWindowIsMissingDoNothing) {
    ASSERT_FALSE(Form4);
    Ctrl->Menu->Execute(u"2.9"_qs);
    EXPECT_TRUE(calls_.isEmpty());
    Ctrl->Display->BuildVideoWindow(true);
    ASSERT_TRUE(Form4);
    Ctrl->Menu->Execute(u"2.9"_qs);
    EXPECT_EQ(calls_, QStringList{u"settings 4"_qs});
}

// 1.22 closes the open browser and stores its geometry under MB_L, MB_T, MB_W and MB_H. Form5
// becomes null at once while the widget waits for deferred deletion, so those events are flushed
// before the second 1.22 builds a new browser, which must come back at the stored rectangle.
TEST_F(MenuCommandTest, TheBrowserClosedByItsCommandComesBackWhereItWas) {
    WaitForBrowser();
    const QRect place(123, 45, 300, 400);
    Form5->setGeometry(place);
    ASSERT_EQ(Form5->geometry(), place);
    Ctrl->Menu->Execute(u"1.22"_qs);
    ASSERT_FALSE(Form5);
    EXPECT_EQ(QRect(Ctrl->ReadInteger(u"MB_L"_qs, 0), Ctrl->ReadInteger(u"MB_T"_qs, 0), Ctrl->ReadInteger(u"MB_W"_qs, 0),
                    Ctrl->ReadInteger(u"MB_H"_qs, 0)),
              place);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Ctrl->Menu->Execute(u"1.22"_qs);
    ASSERT_TRUE(Form5);
    EXPECT_EQ(Form5->geometry(), place);
}

TEST_F(MenuCommandTest, TheMainMenuHotkeyPopsItUpBesideTheMainWindow) {
    // 0.1 opens menu 1 built from these lines, whose items are named a11 and a121 after 1.11 and
    // 1.121. The popup is hidden at the end so it does not stay open past the test.
    WriteMenus({u"1.11=关于"_qs, u"1.121=停止"_qs});
    Ctrl->Menu->Execute(u"0.1"_qs);
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    EXPECT_EQ(Names(popup), (QStringList{u"a11"_qs, u"a121"_qs}));
    EXPECT_TRUE(popup->isVisible());
    popup->hide();
}

TEST_F(MenuCommandTest, ThePlayersOwnTargetsRunWithoutTheDialogs) {
    Ctrl->Menu->SetTargets(nullptr);  // what the player has before the program installs more
    ASSERT_TRUE(PlaylistWindow->isVisible());
    // With the player's own targets in place of RecordingTargets, 1.16 stores PL_Open as "0" and
    // leaves the playlist window hidden or gone.
    Ctrl->Menu->Execute(u"1.16"_qs);
    EXPECT_EQ(Ctrl->ReadString("PL_Open", ""), "0") << "the menu item clicks the PL button";
    EXPECT_FALSE(PlaylistWindow && PlaylistWindow->isVisible());
    EXPECT_FALSE(Ctrl->Menu->Targets().LyricsLoaded());
    Ctrl->Menu->Targets().SetLyricsLiteral(false);  // no lyrics loaded: nothing to redraw
}

namespace {

// 1.14 flips AppOnTop from 0 to 1 and back, stores each value under AppOnTop, and passes each one
// to SetWindowsOnTop, recorded as on top 1 then on top 0.
TEST_F(MenuCommandTest, AlwaysOnTopTogglesTheFlagTheSettingAndTheWindows) {
    Form1->AppOnTop = 0;
    Ctrl->Menu->Execute(u"1.14"_qs);
    EXPECT_EQ(Form1->AppOnTop, 1);
    EXPECT_EQ(Ctrl->ReadInteger(u"AppOnTop"_qs, -1), 1);
    Ctrl->Menu->Execute(u"1.14"_qs);
    EXPECT_EQ(Form1->AppOnTop, 0);
    EXPECT_EQ(Ctrl->ReadInteger(u"AppOnTop"_qs, -1), 0);
    EXPECT_EQ(targets_->Also, QStringList({u"on top 1"_qs, u"on top 0"_qs}));
}

TEST_F(MenuCommandTest, VideoWindowCommandBuildsShowsLoadsLyricsAndHides) {
    // An empty MenuPlus.ini is written first because creating the video window reads it, and a
    // missing file makes creation show a message.
    dir_.write("Plugins/MenuPlus.ini", "");
    TRun& run = *Ctrl->Run;
    run.VideoWidth = 0;
    run.Length = 0;
    // 1.19 toggles the video window. With no video size yet it sets 360 by 268, and with Length 0
    // there is no track, so LoadLyrics is not called.
    Ctrl->Menu->Execute(u"1.19"_qs);
    ASSERT_TRUE(Form4);
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(QSize(run.VideoWidth, run.VideoHeight), QSize(360, 268)) << "no video size yet";
    EXPECT_FALSE(targets_->Also.contains(u"load lyrics"_qs)) << "no track: no lyrics to look for";
    Ctrl->Menu->Execute(u"1.19"_qs);
    ASSERT_TRUE(Form4);
    EXPECT_FALSE(Form4->isVisible());
    // With a track and a known 320 by 240 size, showing the window keeps the width and calls
    // LoadLyrics once. With Lyrics set, the next show does not call it again.
    run.Length = 5000;
    run.VideoWidth = 320;
    run.VideoHeight = 240;
    Ctrl->Menu->Execute(u"1.19"_qs);
    EXPECT_TRUE(Form4->isVisible());
    EXPECT_EQ(run.VideoWidth, 320);
    EXPECT_EQ(targets_->Also.count(u"load lyrics"_qs), 1);
    Form4->hide();
    targets_->Lyrics = true;
    Ctrl->Menu->Execute(u"1.19"_qs);
    EXPECT_EQ(targets_->Also.count(u"load lyrics"_qs), 1) << "lyrics already loaded";
    run.Length = 0;
}

TEST_F(MenuCommandTest, SortCommandsOrderThePlaylist) {
    const QString c = Entry(u"/z/c.mp3"_qs, u"00:30"_qs), a = Entry(u"/y/a.ogg"_qs, u"00:10"_qs),
                  b = Entry(u"/x/b.wav"_qs, u"00:20"_qs);
    struct Sort {
        int item;
        QStringList before, after;
    };
    // Each row runs 6.item on before and expects after. The rows are c (/z, mp3, 30 s), a (/y,
    // ogg, 10 s) and b (/x, wav, 20 s). 6.2 gives c, a, b from both starts, the order of their
    // extensions. 6.3 gives b, a, c, the order of their folders. 6.5 turns a, c, b into b, c, a,
    // the reverse.
    const Sort sorts[] = {{1, {c, a, b}, {a, b, c}}, {2, {c, a, b}, {c, a, b}}, {2, {a, b, c}, {c, a, b}},
                          {3, {c, a, b}, {b, a, c}}, {4, {c, b, a}, {a, b, c}}, {5, {a, c, b}, {b, c, a}}};
    for (const auto& [item, before, order] : sorts) {
        Entries(before);
        Ctrl->Menu->Execute(u"6."_qs + QString::number(item));
        EXPECT_EQ(ListBox1->Items(), order) << "6." << item;
    }
    Entries({c, a, b});
    // 6.6 may leave any order, so both lists are sorted before comparing and only the set of rows
    // is checked.
    Ctrl->Menu->Execute(u"6.6"_qs);
    QStringList shuffled = ListBox1->Items(), all{c, a, b};
    shuffled.sort();
    all.sort();
    EXPECT_EQ(shuffled, all) << "the same entries";
    Entries({c, a, b});
    Ctrl->Menu->Execute(u"6.7"_qs);
    EXPECT_EQ(ListBox1->Items(), QStringList({c, a, b})) << "no row";
}

TEST_F(MenuCommandTest, DisplayCommandsSetTheExtensionAndPathFlags) {
    // 7.1 toggles ShowFileExt in both the setting and the list box. 7.3 sets ShowFilePath and
    // keeps it on when repeated, and 7.2 clears it.
    Ctrl->Menu->Execute(u"7.1"_qs);
    EXPECT_EQ(Ctrl->ReadInteger(u"ShowFileExt"_qs, -1), 1);
    EXPECT_TRUE(ListBox1->ShowFileExt);
    Ctrl->Menu->Execute(u"7.1"_qs);
    EXPECT_EQ(Ctrl->ReadInteger(u"ShowFileExt"_qs, -1), 0);
    EXPECT_FALSE(ListBox1->ShowFileExt);
    Ctrl->Menu->Execute(u"7.3"_qs);
    EXPECT_EQ(Ctrl->ReadInteger(u"ShowFilePath"_qs, -1), 1);
    EXPECT_TRUE(ListBox1->ShowFilePath);
    Ctrl->Menu->Execute(u"7.3"_qs);
    EXPECT_TRUE(ListBox1->ShowFilePath) << "7.3 sets, it does not toggle";
    Ctrl->Menu->Execute(u"7.2"_qs);
    EXPECT_EQ(Ctrl->ReadInteger(u"ShowFilePath"_qs, -1), 0);
    EXPECT_FALSE(ListBox1->ShowFilePath);
}

}  // namespace

namespace {

// Previous, play, next and play-selected move the playing index; the removal filters for network
// addresses and for entries without a length keep what they must.
TEST_F(MenuCommandTest, PlayRowsMoveThePlayingIndexAndFiltersKeepTheirEntries) {
    Entries({Entry(u"/m/a.xyz"_qs), Entry(u"/m/b.xyz"_qs), Entry(u"/m/c.xyz"_qs)});  // no engine plays them
    // From playing index 1, 1.13 goes to 2 and 1.9 back to 1. 3.1 plays row LastSelected 0, and
    // 1.10 plays LastSelected 2.
    Ctrl->Run->Index = 1;
    Ctrl->Menu->Execute(u"1.13"_qs);
    EXPECT_EQ(Ctrl->Run->Index, 2) << "next";
    Ctrl->Menu->Execute(u"1.9"_qs);
    EXPECT_EQ(Ctrl->Run->Index, 1) << "previous";
    ListBox1->LastSelected = 0;
    Ctrl->Menu->Execute(u"3.1"_qs);
    EXPECT_EQ(Ctrl->Run->Index, 0) << "the selected entry";
    ListBox1->LastSelected = 2;
    Ctrl->Menu->Execute(u"1.10"_qs);
    EXPECT_EQ(Ctrl->Run->Index, 2) << "play starts the selected entry when nothing is paused";

    // With /b.mp3 playing at index 2, 5.2 drops the address and the index follows b to 1. 5.4 then
    // drops b, which has no time, so the index becomes -1 and only a's 30 seconds remain in
    // TotalSeconds.
    Entries({Entry(u"/a.mp3"_qs, u"00:30"_qs), Entry(u"http://x/s"_qs), Entry(u"/b.mp3"_qs)});
    Ctrl->Run->Index = 2;
    Ctrl->Menu->Execute(u"5.2"_qs);
    EXPECT_EQ(ListBox1->Items(), (QStringList{Entry(u"/a.mp3"_qs, u"00:30"_qs), Entry(u"/b.mp3"_qs)}))
        << "network addresses go";
    EXPECT_EQ(Ctrl->Run->Index, 1);
    Ctrl->Menu->Execute(u"5.4"_qs);
    EXPECT_EQ(ListBox1->Items(), QStringList{Entry(u"/a.mp3"_qs, u"00:30"_qs)}) << "entries without a length go";
    EXPECT_EQ(Ctrl->Run->Index, -1);
    EXPECT_EQ(ListBox1->TotalSeconds, 30);
}

// Rows that open a page, a dialog or a window.
TEST_F(MenuCommandTest, RowsThatOpenPagesDialogsAndTheMainWindow) {
    // Item 27 of menu 1 opens settings page 14, and item 3 of menu 3 asks for file information.
    Ctrl->Menu->Execute(u"1.27"_qs);
    EXPECT_TRUE(calls_.contains(u"settings 14"_qs)) << calls_.join(u'|').toStdString();
    Ctrl->Menu->Execute(u"3.3"_qs);
    EXPECT_TRUE(targets_->Also.contains(u"file information"_qs)) << targets_->Also.join(u'|').toStdString();
    Ctrl->Display->BuildVideoWindow(true);  // menu 2 is the video window's
    ASSERT_TRUE(Form4);
    // The main window is hidden and calls_ cleared, so 2.1 is seen to call AnimateToTray with hide
    // false, recorded as from tray, and to make the window visible again.
    form_->hide();
    calls_.clear();
    Ctrl->Menu->Execute(u"2.1"_qs);
    EXPECT_TRUE(calls_.contains(u"from tray"_qs)) << calls_.join(u'|').toStdString();
    EXPECT_TRUE(form_->isVisible());
}

}  // namespace
