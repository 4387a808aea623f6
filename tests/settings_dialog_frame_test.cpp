// The settings dialog's frame: the page tree, page switching, loading, opening at a page and the
// lifetime of the one dialog; and the general page with the connection time-out.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTreeWidget>

#include "dialogs/dialog_targets.h"
#include "dialogs/settings_dialog.h"
#include "platform/qt_translation.h"
#include "player/core/ctrl.h"
#include "player/playback/run.h"
#include "player/playlist/playlist_box.h"
#include "tests/settings_dialog_support.h"

namespace {

using SettingsFrameTest = SettingsDialogFixture;

TEST_F(SettingsFrameTest, FormHasTheTreeOfFifteenNodesAndTheirPages) {
    // The form starts with no page shown; its tree must hold the fifteen captions in this order.
    TForm8 form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Velmora Player参数设置"));
    EXPECT_EQ(form.size(), QSize(478, 355));
    EXPECT_FALSE(form.isModal());
    const QStringList expected = {"选择界面", "热键设置", "文件关联", "视频设置", "色彩调节", "特效处理", "截图控制", "动态歌词",
                                  "控制选项", "显示选项", "常规选项", "网络设置", "操作系统", "定时关机", "列表收藏夹"};
    EXPECT_EQ(NodeCaptions(form), expected);
    // Walks every item, so any collapsed node that has children fails.
    for (QTreeWidgetItemIterator it(Widget<QTreeWidget>(form, "TreeView1")); *it; ++it) EXPECT_TRUE((*it)->isExpanded() || (*it)->childCount() == 0);
    EXPECT_EQ(form.CurrentPage(), QString()) << "no page before a node is selected";
}

TEST_F(SettingsFrameTest, SelectingANodeLoadsAndShowsOnlyItsPage) {
    TForm8 form;
    // Page numbers index the caption list above: 4 is the fifth caption, 10 the eleventh.
    form.SelectPage(4);
    EXPECT_EQ(form.CurrentPage(), QStringLiteral("色彩调节"));
    EXPECT_EQ(Widget<QStackedWidget>(form, "Pages")->currentWidget()->findChild<QWidget*>(QStringLiteral("GroupBox6"))->objectName(), "GroupBox6");
    form.SelectPage(10);
    EXPECT_EQ(form.CurrentPage(), QStringLiteral("常规选项"));
    EXPECT_NE(Widget<QStackedWidget>(form, "Pages")->currentWidget()->findChild<QCheckBox*>(QStringLiteral("CheckBox34")), nullptr);
    // LoadPage takes a caption; one that no node has leaves the shown page as it was.
    form.LoadPage(QStringLiteral("no such page"));
    EXPECT_EQ(form.CurrentPage(), QStringLiteral("常规选项")) << "an unknown caption loads and shows nothing";
}

TEST_F(SettingsFrameTest, FillWritesNothingAndEachChangeWritesOnce) {
    TForm8 form;
    // Filling pages 10 and 11 puts stored or default values into their controls but must write
    // none of their keys.
    form.SelectPage(10);
    form.SelectPage(11);
    for (const char* key : {"AutoStartPlay", "AutoPlayNewFile", "UseCursor", "UseReverse", "ConnectTimeOut"})
        EXPECT_EQ(Ctrl->ReadString(key, "absent"), "absent") << key << " written by a fill";
    EXPECT_EQ(Widget<QSlider>(form, "TrackBar11")->value(), 30);
    EXPECT_EQ(Widget<QLabel>(form, "Label49")->text(), QStringLiteral("30秒"));
    // Loading is 0 again after the fills, so later changes count as the user's.
    EXPECT_EQ(form.Loading, 0);
}

TEST_F(SettingsFrameTest, GeneralBoxesFlipTheirKeysAndReachThePlayer) {
    TListBox1 box(nullptr);  // the running playlist
    // The form reaches the playlist through the global ListBox1, so it is pointed at this box
    // before the form is made.
    ListBox1 = &box;
    box.SetItems({"<?/m/old.mp3?>"});
    TForm8 form;
    form.SelectPage(10);
    EXPECT_TRUE(Widget<QCheckBox>(form, "CheckBox35")->isChecked()) << "AutoPlayNewFile defaults to on";
    Widget<QCheckBox>(form, "CheckBox35")->click();
    // The key was absent, so the box showed its default of on and the click stores "0".
    EXPECT_EQ(Ctrl->ReadString("AutoPlayNewFile", ""), "0") << "a missing key flips from its default";
    EXPECT_FALSE(box.AutoPlayNewFile) << "the running playlist stops playing what is added";
    Widget<QCheckBox>(form, "CheckBox35")->click();
    EXPECT_EQ(Ctrl->ReadString("AutoPlayNewFile", ""), "1");
    EXPECT_TRUE(box.AutoPlayNewFile);
    Widget<QCheckBox>(form, "CheckBox34")->click();
    EXPECT_EQ(Ctrl->ReadString("AutoStartPlay", ""), "1");
    // With UseReverse at its default a file goes to the top; once CheckBox26 stores "0", the next
    // one goes to the end.
    box.addFile("/m/top.mp3", false);
    Widget<QCheckBox>(form, "CheckBox26")->click();
    EXPECT_EQ(Ctrl->ReadString("UseReverse", ""), "0");
    box.addFile("/m/end.mp3", false);
    EXPECT_EQ(box.Items(), QStringList({"<?/m/top.mp3?>", "<?/m/old.mp3?>", "<?/m/end.mp3?>"}))
        << "added at the top, then, with the box cleared, at the end";
    Widget<QCheckBox>(form, "CheckBox36")->click();
    EXPECT_EQ(Ctrl->ReadString("UseCursor", ""), "0");
    // The click changes the live value on Ctrl as well as the stored key.
    EXPECT_EQ(Ctrl->SkinCursors, 0) << "skin cursors switched off at once";
    Widget<QCheckBox>(form, "CheckBox36")->click();
    EXPECT_EQ(Ctrl->SkinCursors, 1);
}

TEST_F(SettingsFrameTest, TimeOutBarStoresTextShowsSecondsAndSetsThePlaybackTimeout) {
    TForm8 form;
    form.SelectPage(11);
    // Moving the slider to 90 stores the text "90", updates the label and sets the playback
    // time-out in milliseconds: 90 * 1000 = 90000.
    Widget<QSlider>(form, "TrackBar11")->setValue(90);
    EXPECT_EQ(Ctrl->ReadString("ConnectTimeOut", ""), "90");
    EXPECT_EQ(Widget<QLabel>(form, "Label49")->text(), QStringLiteral("90秒"));
    EXPECT_EQ(Ctrl->Run->Timeout, 90000);
}

TEST_F(SettingsFrameTest, AFailedFillIsShownAndLaterChangesAreStillStored) {
    // Favor.ini that is a folder cannot be read.
    QDir().mkpath(dir_.file("Favor/Favor.ini"));
    TForm8 form;
    form.SelectPage(14);
    EXPECT_EQ(form.Loading, 0) << "the flag is cleared however the fill ended";
    const auto* box = form.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr) << "the failure is shown";
    EXPECT_EQ(box->text(), "页面[列表收藏夹]出错：无法读取" + dir_.file("Favor/Favor.ini"));
    // Another page still stores its changes after the failed fill.
    form.SelectPage(10);
    Widget<QCheckBox>(form, "CheckBox34")->click();
    EXPECT_EQ(Ctrl->ReadString("AutoStartPlay", ""), "1");
}

TEST_F(SettingsFrameTest, TheVideoPagesChoicesShowTheirWholeText) {
    // Sizes are measured with the interface font, and the form is shown so layout gives each
    // control its real width.
    platform::UseInterfaceFont();
    TForm8 form;
    form.SelectPage(3);
    form.show();
    for (const char* name : {"RadioButton5", "RadioButton6"}) {
        auto* choice = Widget<QRadioButton>(form, name);
        const QWidget* page = choice->parentWidget()->parentWidget();
        EXPECT_LE(choice->sizeHint().width(), choice->width()) << name << " loses its closing parenthesis";
        // The right edge of each choice, mapped into its page two levels up, must not pass the
        // page's right edge.
        EXPECT_LE(choice->mapTo(page, QPoint(choice->width(), 0)).x(), page->width()) << name;
    }
}

TEST_F(SettingsFrameTest, AFillFailureWithALongPathWrapsInsideTheScreen) {
    QString folder = dir_.path();
    // Twelve segments of 34 or 35 characters add 410 characters with no spaces, so the message can
    // break only at separators.
    for (int i = 0; i < 12; ++i) folder += QStringLiteral("/aratherlongfoldernamewithnobreak%1").arg(i);
    QDir().mkpath(folder + "/Favor/Favor.ini");
    // With the trailing slash, the expected path is the folder followed by /Favor/Favor.ini.
    Ctrl->InstallFolder = folder + "/";
    TForm8 form;
    form.SelectPage(14);
    auto* box = form.findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "页面[列表收藏夹]出错：无法读取" + folder + "/Favor/Favor.ini");
    const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_LE(box->width(), screen);
    // Qt caps the box at the screen: the path must break (after its separators) inside it.
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // Measured with word wrap at the label's width; a part that cannot break would make the
    // rectangle wider than the label.
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap,
                                                            label->text());
    EXPECT_LE(needed.width(), label->width()) << "the path wraps inside the box";
}

TEST_F(SettingsFrameTest, ShowingReloadsTheSelectedPageFromTheStore) {
    // The first call creates the global Form8 and shows it at page 10.
    ShowSettingsDialog(10);
    ASSERT_NE(Form8, nullptr);
    EXPECT_TRUE(Form8->isVisible());
    Widget<QPushButton>(*Form8, "Button1")->click();
    EXPECT_FALSE(Form8->isVisible()) << "closing hides";
    ASSERT_NE(Form8, nullptr) << "closing does not free";
    // Written while the dialog is hidden, so the checkbox shows it only if showing reloads the
    // page.
    Ctrl->WriteBool("AutoStartPlay", true);
    ShowSettingsDialog(-1);
    EXPECT_EQ(Form8->CurrentPage(), QStringLiteral("常规选项")) << "page < 0 keeps the page";
    EXPECT_TRUE(Widget<QCheckBox>(*Form8, "CheckBox34")->isChecked()) << "reloaded on show";
    const QPointer<TForm8> first = Form8;
    ShowSettingsDialog(14);
    EXPECT_EQ(Form8, first) << "one dialog only";
    EXPECT_EQ(Form8->CurrentPage(), QStringLiteral("列表收藏夹"));
}

TEST_F(SettingsFrameTest, TheFirstOpeningShowsNoPageUntilANodeIsChosen) {
    ShowSettingsDialog(-1);
    ASSERT_NE(Form8, nullptr);
    auto* tree = Widget<QTreeWidget>(*Form8, "TreeView1");
    // The tree taking the focus (as the first control of the window does) chooses nothing.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(tree, &focus);
    QApplication::processEvents();
    EXPECT_EQ(Form8->CurrentPage(), QString());
    // The skin list is filled only when its page loads, so an empty list means focusing the tree
    // loaded nothing.
    EXPECT_EQ(Widget<QListWidget>(*Form8, "ListBox1")->count(), 0) << "the skin page was loaded";
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tree, &down);
    EXPECT_FALSE(Form8->CurrentPage().isEmpty()) << "a node chosen by the keys shows its page";
}

TEST_F(SettingsFrameTest, ASkinChosenByTheKeysIsInstalled) {
    dir_.write("skins/Blue/main.bmp", "blue");
    dir_.write("skins/Blue/volume.bmp", "v");
    TForm8 form;
    form.SelectPage(0);
    auto* list = Widget<QListWidget>(form, "ListBox1");
    // The default entry plus the one skin folder give two rows, with row 0 selected by the fill.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_EQ(Ctrl->ReadString("SkinsName", "absent"), "absent") << "the fill installs nothing";
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Moving to Blue stores its name and fills skins/default, where balance.bmp, which Blue lacks,
    // is expected too.
    QApplication::sendEvent(list, &down);
    EXPECT_EQ(Ctrl->ReadString("SkinsName", "absent"), "Blue");
    EXPECT_TRUE(QFile::exists(dir_.file("skins/default/main.bmp")));
    EXPECT_TRUE(QFile::exists(dir_.file("skins/default/balance.bmp")));
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    // Moving back to the first row stores its caption and removes skins/default.
    QApplication::sendEvent(list, &up);
    EXPECT_EQ(Ctrl->ReadString("SkinsName", "absent"), QStringLiteral("<默认界面>"));
    EXPECT_FALSE(QDir(dir_.file("skins/default")).exists());
}

TEST_F(SettingsFrameTest, TheInstalledTargetsOpenTheDialogAtThePage) {
    TDialogTargets targets;
    // Page 8 is the ninth caption.
    targets.ShowSettingsPage(8);
    ASSERT_NE(Form8, nullptr);
    EXPECT_EQ(Form8->CurrentPage(), QStringLiteral("控制选项"));
}

TEST_F(SettingsFrameTest, ABriefUseFreesOnlyTheDialogItCreated) {
    ShowSettingsDialog(13);
    Form8->hide();  // hidden, as with a countdown running out of sight
    const QPointer<TForm8> kept = Form8;
    { TForm8Use use; EXPECT_FALSE(use.Created()); EXPECT_EQ(use.get(), kept.data()); }
    EXPECT_EQ(Form8, kept) << "a dialog it did not create survives";
    ASSERT_FALSE(kept.isNull());
    // Deleting the dialog nulls Form8, so the next use must create one, point Form8 at it and free
    // it when the use ends.
    delete kept.data();
    { TForm8Use use; EXPECT_TRUE(use.Created()); EXPECT_EQ(Form8, use.get()); }
    EXPECT_TRUE(Form8.isNull()) << "its own hidden dialog is freed again";
}

}  // namespace
