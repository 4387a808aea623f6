// Pop-up menus built from MenuPlus.ini: nesting by level character, radio items, separators,
// shortcut texts, the favourites submenu, and the shared pop-up's rebuilds.
#include <QActionGroup>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "player/browser/form5.h"
#include "player/playlist/playlist_box.h"
#include "tests/fifo_watchdog.h"
#include "tests/menu_test_support.h"

namespace {

// Lines for menus 1, 2 and 3. Expected action names are a letter for the menu (a for 1, c for 3,
// and so on) followed by the id. The tests below expect a51 to hold a94 and a104, and a104 to hold
// a36 to a38.
const QStringList kMainMenu{
    u"1.11=关于#F1%1"_qs,
    u"1.20=-"_qs,
    u"1.51=播放控制"_qs,
    u"1.94=上一首#Ctrl+←%1"_qs,
    u"1.104=播放"_qs,
    u"1.36=低一级甲#Alt+Shift+Q"_qs,
    u"1.37=低一级乙"_qs,
    u"1.38=低一级单选"_qs,
    u"1.112=单选一"_qs,
    u"1.122=单选二#ctrl+esc"_qs,
    u"1.120=停止#Ctrl+S%1"_qs,
    u"3.11=第1.5版#F2%001"_qs,
    u"2.1=视频菜单"_qs,
    u"1.251=收藏夹"_qs,
    u"1.264=添加到收藏夹"_qs,
    u"1.274=整理收藏夹"_qs,
    u"1.281=帮助"_qs,
};

}  // namespace

TEST_F(MenuTest, LevelsNestItemsAndRadioItemsShareAGroup) {
    WriteMenus(kMainMenu);
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    EXPECT_EQ(Names(popup), (QStringList{u"a11"_qs, u"a20"_qs, u"a51"_qs, u"a112"_qs, u"a122"_qs, u"a120"_qs,
                                         u"a251"_qs, u"a281"_qs}));
    // Index 1 is the "-" line, a separator. Index 2 is a51, which carries a submenu.
    EXPECT_TRUE(popup->actions()[1]->isSeparator());
    QAction* control = popup->actions()[2];
    ASSERT_NE(control->menu(), nullptr);
    EXPECT_EQ(Names(control->menu()), (QStringList{u"a94"_qs, u"a104"_qs}));
    QAction* play = control->menu()->actions()[1];
    ASSERT_NE(play->menu(), nullptr);
    EXPECT_EQ(Names(play->menu()), (QStringList{u"a36"_qs, u"a37"_qs, u"a38"_qs}));

    QAction* radioOne = popup->actions()[3];
    QAction* radioTwo = popup->actions()[4];
    EXPECT_TRUE(radioOne->isCheckable());
    ASSERT_NE(radioOne->actionGroup(), nullptr);
    EXPECT_EQ(radioOne->actionGroup(), radioTwo->actionGroup());
    EXPECT_TRUE(radioOne->actionGroup()->isExclusive());
    EXPECT_FALSE(radioOne->isChecked()) << "a radio item's state comes only from the item states";
    EXPECT_NE(play->menu()->actions()[2]->actionGroup(), radioOne->actionGroup());

    // A rebuild frees every item of the last build, those of the submenus too.
    const qsizetype made = popup->findChildren<QAction*>(Qt::FindDirectChildrenOnly).size();
    Ctrl->Menu->DropMenus();
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    EXPECT_EQ(popup->findChildren<QAction*>(Qt::FindDirectChildrenOnly).size(), made);
}

// Shortcuts appear only as text after a tab. Key names are normalised, so Alt+Shift+Q shows as
// Shift+Alt+Q and ctrl+esc as Ctrl+Esc, and the trailing % part is dropped. No action gets a real
// QKeySequence.
TEST_F(MenuTest, ShortcutTextOnlyForKeysTheMenusCanName) {
    WriteMenus(kMainMenu);
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    EXPECT_EQ(Find(popup, u"a11"_qs)->text(), u"关于\tF1"_qs);
    EXPECT_EQ(Find(popup, u"a120"_qs)->text(), u"停止\tCtrl+S"_qs);
    EXPECT_EQ(Find(popup, u"a36"_qs)->text(), u"低一级甲\tShift+Alt+Q"_qs);
    EXPECT_EQ(Find(popup, u"a122"_qs)->text(), u"单选二\tCtrl+Esc"_qs);
    EXPECT_EQ(Find(popup, u"a94"_qs)->text(), u"上一首"_qs) << "the arrows have no shortcut name";
    for (QAction* action : popup->findChildren<QAction*>()) EXPECT_TRUE(action->shortcut().isEmpty());
}

TEST_F(MenuTest, ALineOfAnotherMenuIsNotPulledInByItsCaption) {
    WriteMenus(kMainMenu);
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    EXPECT_EQ(Find(popup, u"a11"_qs)->text(), u"关于\tF1"_qs);
    for (QAction* action : popup->findChildren<QAction*>()) EXPECT_NE(action->text(), u"第1.5版\tF2"_qs);
}

// Of the four listed names, only the first and last have a .kpl inside Favor. The third points
// outside Favor, and the second's file sits in a lower-case folder, so neither is shown. Shown
// entries are a1000 actions after the separator, each holding its name in data().
TEST_F(MenuTest, FavouritesFollowTheirSeparatorOnlyForExistingLists) {
    WriteMenus(kMainMenu);
    WriteLines("Favor/Favor.ini", {u"甲"_qs, u"缺"_qs, u"../escape"_qs, u"乙"_qs});
    dir_.write("Favor/甲.kpl", "");
    dir_.write("Favor/乙.kpl", "");
    dir_.write("escape.kpl", "");
    dir_.write("favor/缺.kpl", "");  // another folder on a case-sensitive disk
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    QMenu* favourites = Find(popup, u"a251"_qs)->menu();
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(Names(favourites), (QStringList{u"a264"_qs, u"a274"_qs, u"a1000"_qs, u"a1000"_qs, u"a1000"_qs}));
    EXPECT_TRUE(favourites->actions()[2]->isSeparator());
    EXPECT_EQ(favourites->actions()[3]->data().toString(), u"甲"_qs);
    EXPECT_EQ(favourites->actions()[4]->data().toString(), u"乙"_qs);
    EXPECT_EQ(Find(popup, u"a281"_qs)->menu(), nullptr) << "the next line starts a new top-level item";
}

// With no Favor.ini, the separator after a274 still appears, with no entries after it.
TEST_F(MenuTest, FavouritesSeparatorStandsWithoutAFavouritesFile) {
    WriteMenus(kMainMenu);
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    QMenu* favourites = Find(popup, u"a251"_qs)->menu();
    ASSERT_NE(favourites, nullptr);
    EXPECT_EQ(Names(favourites), (QStringList{u"a264"_qs, u"a274"_qs, u"a1000"_qs}));
}

// A FIFO named Favor.ini or MenuPlus.ini is refused at once: a blocking open would wait for a
// writer, and the player with it, from the first right click on.
TEST_F(MenuTest, FifosNamedLikeTheMenuFilesAreNotWaitedOn) {
    WriteMenus(kMainMenu);
    QDir().mkpath(dir_.file("Favor"));
    // Made reports whether the FIFO could be created. Run performs the build under the watchdog,
    // and Released tells whether the build had to be freed from a wait.
    testing_support::FifoWatchdog favourites(dir_.file("Favor/Favor.ini"));
    ASSERT_TRUE(favourites.Made());
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    bool built = false;
    favourites.Run([&] { built = Ctrl->Menu->BuildMenu(popup, u"1"_qs); });
    EXPECT_FALSE(favourites.Released()) << "the favourites submenu waited on the FIFO";
    // The favourites FIFO is treated like a missing Favor.ini: the build succeeds with only the
    // separator.
    ASSERT_TRUE(built);
    EXPECT_EQ(Names(Find(popup, u"a251"_qs)->menu()), (QStringList{u"a264"_qs, u"a274"_qs, u"a1000"_qs}));

    // Removes the real file written by WriteMenus so the FIFO can take its name.
    QFile::remove(dir_.file("Plugins/MenuPlus.ini"));
    testing_support::FifoWatchdog menus(dir_.file("Plugins/MenuPlus.ini"));
    ASSERT_TRUE(menus.Made());
    QMenu* other = Ctrl->Menu->PopupMenu(2);
    menus.Run([&] { built = Ctrl->Menu->BuildMenu(other, u"2"_qs); });
    EXPECT_FALSE(menus.Released()) << "the menu build waited on the FIFO";
    // For the menu file itself, the build fails and adds nothing to the pop-up.
    EXPECT_FALSE(built);
    EXPECT_TRUE(Names(other).isEmpty());
}

// The id "5 " has a space, so the build stops there and returns false. It keeps a11 from before,
// never reaches 1.61, and records one message.
TEST_F(MenuTest, AnInvalidNameEndsTheBuildAndKeepsWhatCameBefore) {
    WriteMenus({u"1.11=关于"_qs, u"1.5 =坏"_qs, u"1.61=之后"_qs});
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    EXPECT_FALSE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    EXPECT_EQ(Names(popup), QStringList{u"a11"_qs});
    EXPECT_EQ(messages_.size(), 1);
}

// With no menu file, PopupAt returns nullptr, shows nothing and records one message. Writing the
// file afterwards lets the next PopupAt build the menu.
TEST_F(MenuTest, AMissingFileIsReportedAndTheNextPopupTriesAgain) {
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    // Nothing goes up: an empty menu once popped up leaves its later pop-ups unmapped on X11.
    EXPECT_EQ(Ctrl->Menu->PopupAt(u"1"_qs, QPoint(10, 10)), nullptr);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(popup->actions().isEmpty());
    EXPECT_EQ(messages_.size(), 1);
    WriteMenus(kMainMenu);
    Ctrl->Menu->PopupAt(u"1"_qs, QPoint(10, 10));
    // PopupAt showed the menu, so it is hidden again before the next check.
    popup->hide();
    EXPECT_EQ(Names(popup).value(0), u"a11"_qs);
}

// Menus 5 and 8 get the same QMenu. PopupAt rebuilds it only when the requested menu differs from
// LastShared; otherwise the same actions are kept.
TEST_F(MenuTest, TheSharedPopupIsRebuiltOnlyForAnotherMenu) {
    WriteMenus({u"5.11=本地"_qs, u"5.21=网络"_qs, u"6.11=标题"_qs});
    QMenu* shared = Ctrl->Menu->PopupMenu(5);
    EXPECT_EQ(shared, Ctrl->Menu->PopupMenu(8));
    Ctrl->Menu->PopupAt(u"5"_qs, QPoint(0, 0));
    shared->hide();
    EXPECT_EQ(Names(shared), (QStringList{u"e11"_qs, u"e21"_qs}));
    const QAction* first = shared->actions()[0];
    Ctrl->Menu->PopupAt(u"5"_qs, QPoint(0, 0));
    shared->hide();
    EXPECT_EQ(shared->actions()[0], first) << "the same menu again only refreshes its states";
    Ctrl->Menu->PopupAt(u"6"_qs, QPoint(0, 0));
    shared->hide();
    EXPECT_EQ(Names(shared), QStringList{u"f11"_qs});
    EXPECT_EQ(Ctrl->Menu->LastShared, u"6"_qs);
}

// Only a21, its child a33, grandchild a47 and the empty-id action a find a place. Items is
// expected to hold exactly four null entries for lines left out.
TEST_F(MenuTest, ItemsWithoutAPlaceAreLeftOut) {
    WriteMenus({u"1.13=无父"_qs, u"1.19=无处"_qs, u"1.26=无子级父"_qs, u"1.21=顶"_qs, u"1.39=无处"_qs, u"1.33=子"_qs,
                u"1.47=孙"_qs, u"1.=空"_qs, u"1.5=无级"_qs});
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    EXPECT_EQ(Names(popup), (QStringList{u"a21"_qs, u"a"_qs}));
    QMenu* sub = popup->actions()[0]->menu();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Names(sub), QStringList{u"a33"_qs});
    EXPECT_EQ(Names(sub->actions()[0]->menu()), QStringList{u"a47"_qs});
    EXPECT_EQ(Ctrl->Menu->Items.count(nullptr), 4);
}

// Building a menu turns on the main window's XPMenu1 painter and sets it as the pop-up's style.
TEST_F(MenuTest, ABuiltMenuSwitchesTheMainWindowsFlatPainterOn) {
    WriteMenus(kMainMenu);
    ASSERT_NE(form_->XPMenu1, nullptr);
    EXPECT_FALSE(form_->XPMenu1->Active()) << "the painter starts inactive";
    QMenu* popup = Ctrl->Menu->PopupMenu(1);
    ASSERT_TRUE(Ctrl->Menu->BuildMenu(popup, u"1"_qs));
    EXPECT_TRUE(form_->XPMenu1->Active());
    EXPECT_EQ(popup->style(), form_->XPMenu1) << "the main window's pop-up is drawn by the painter";
}

// The states each pop-up computes for its items: the window ticks and the list item of menu 1, the
// entries of menu 3, the display ticks of menu 7 and the station items of menu 8.
class MenuStatesTest : public MenuTest {
protected:
    // Builds the menu only when the item is missing, then calls UpdateItem so each read reflects
    // current state. Returns nullptr when the name is not in the menu.
    QAction* Item(int menu, const QString& name) {
        QMenu* popup = Ctrl->Menu->PopupMenu(menu);
        if (!Find(popup, name)) Ctrl->Menu->BuildMenu(popup, QString::number(menu));
        QAction* item = Find(popup, name);
        if (item) Ctrl->Menu->UpdateItem(item);
        return item;
    }
};

// Each check changes one input (AppOnTop, window visibility, list contents, the two display
// settings or the tree selection) and reads the item again through Item.
TEST_F(MenuStatesTest, MainPlaylistDisplayAndBrowserMenus) {
    WriteMenus({u"1.140=总在最前"_qs, u"1.150=主窗口"_qs, u"1.160=播放列表"_qs, u"1.170=均衡器"_qs,
                u"1.190=视频窗口"_qs, u"1.220=电台"_qs, u"1.260=清空"_qs, u"3.10=播放"_qs, u"3.20=删除"_qs,
                u"7.10=扩展名"_qs, u"7.20=无路径"_qs, u"7.30=路径"_qs, u"8.20=编辑"_qs, u"8.30=删除"_qs});
    WaitForBrowser();
    // An empty list disables a260 in menu 1 and both entries of menu 3; a single entry enables all
    // three.
    ListBox1->SetItems({});
    form_->AppOnTop = 1;
    EXPECT_TRUE(Item(1, u"a140"_qs)->isChecked());
    form_->AppOnTop = 0;
    EXPECT_FALSE(Item(1, u"a140"_qs)->isChecked());
    EXPECT_EQ(Item(1, u"a150"_qs)->isChecked(), form_->isVisible());
    EXPECT_EQ(Item(1, u"a160"_qs)->isChecked(), PlaylistWindow && PlaylistWindow->isVisible());
    EXPECT_EQ(Item(1, u"a170"_qs)->isChecked(), EqualizerWindow && EqualizerWindow->isVisible());
    EXPECT_FALSE(Item(1, u"a190"_qs)->isChecked()) << "no video window";
    Form5->show();
    EXPECT_TRUE(Item(1, u"a220"_qs)->isChecked());
    Form5->hide();
    EXPECT_FALSE(Item(1, u"a220"_qs)->isChecked());
    EXPECT_FALSE(Item(1, u"a260"_qs)->isEnabled()) << "an empty list";
    EXPECT_FALSE(Item(3, u"c10"_qs)->isEnabled());
    EXPECT_FALSE(Item(3, u"c20"_qs)->isEnabled());
    ListBox1->SetItems({u"<?/m/a.mp3?>"_qs});
    EXPECT_TRUE(Item(1, u"a260"_qs)->isEnabled());
    EXPECT_TRUE(Item(3, u"c10"_qs)->isEnabled());
    EXPECT_TRUE(Item(3, u"c20"_qs)->isEnabled());

    // g10 follows ShowFileExt. g20 and g30 follow ShowFilePath, g20 checked at 0 and g30 at 1.
    Ctrl->WriteInteger(u"ShowFileExt"_qs, 1);
    Ctrl->WriteInteger(u"ShowFilePath"_qs, 0);
    EXPECT_TRUE(Item(7, u"g10"_qs)->isChecked());
    EXPECT_TRUE(Item(7, u"g20"_qs)->isChecked());
    EXPECT_FALSE(Item(7, u"g30"_qs)->isChecked());
    Ctrl->WriteInteger(u"ShowFileExt"_qs, 0);
    Ctrl->WriteInteger(u"ShowFilePath"_qs, 1);
    EXPECT_FALSE(Item(7, u"g10"_qs)->isChecked());
    EXPECT_FALSE(Item(7, u"g20"_qs)->isChecked());
    EXPECT_TRUE(Item(7, u"g30"_qs)->isChecked());

    QTreeWidget* tree = Form5->TreeView1;
    // With no current tree item, both station items are disabled. A top-level category enables
    // only h30, and a child station enables both.
    tree->setCurrentItem(nullptr);
    EXPECT_FALSE(Item(8, u"h20"_qs)->isEnabled());
    EXPECT_FALSE(Item(8, u"h30"_qs)->isEnabled());
    // Constructed with the tree or a parent item, each QTreeWidgetItem is inserted into the tree,
    // which then owns it.
    auto* category = new QTreeWidgetItem(tree, QStringList{u"分类"_qs});
    auto* station = new QTreeWidgetItem(category, QStringList{u"电台"_qs});
    tree->setCurrentItem(category);
    EXPECT_FALSE(Item(8, u"h20"_qs)->isEnabled()) << "a category cannot be edited as a station";
    EXPECT_TRUE(Item(8, u"h30"_qs)->isEnabled());
    tree->setCurrentItem(station);
    EXPECT_TRUE(Item(8, u"h20"_qs)->isEnabled());
    EXPECT_TRUE(Item(8, u"h30"_qs)->isEnabled());
}
