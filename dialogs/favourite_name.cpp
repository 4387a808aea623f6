/*
 * A single naming dialog works in two modes. Mode 0 stores the current playlist as a new
 * favourite, and Mode 1 renames the selected entry of a favourites list widget. OpenAdd or
 * OpenRename sets the mode before the dialog is shown, and showEvent picks the texts from it.
 * Button2Click validates the name through NameAccepted, writes through Save to the favourite
 * store, and on a rename RenameInList rebuilds the widget.
 */
#include "dialogs/favourite_name.h"

#include <QApplication>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QStyle>

#include "dialogs/dialog_window.h"
#include "dialogs/favourite_store.h"
#include "platform/message_box.h"
#include "player/commands/menu.h"
#include "player/core/ctrl.h"
#include "player/playlist/playlist_box.h"
#include "ui_favourite_name.h"

namespace {

// The text is checked through the platform first; only a Yes answer returns true.
bool AskYesNo(const QString& text, const QString& caption) {
    platform::CheckMessageText(text, caption);
    return QMessageBox::question(nullptr, caption, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void NameError(const QString& text) {
    platform::ShowMessage(text, QStringLiteral("命名错误"), platform::MessageIcon::Information);
}

}  // namespace

// Ask holds the overwrite question and is AskYesNo unless it is replaced.
TForm11::TForm11(QWidget* parent) : QDialog(parent), Ask(AskYesNo), ui_(std::make_unique<Ui::TForm11>()) {
    ui_->setupUi(this);
    // The player's own icon beside the heading; a folder where the program has none yet.
    const QIcon own = QApplication::windowIcon();
    const QIcon icon = own.isNull() ? style()->standardIcon(QStyle::SP_DirIcon) : own;
    ui_->Image1->setPixmap(icon.pixmap(32, 32));
    ui_->Image1->setFixedSize(32, 32);
    // The name has a row of its own: beside the two buttons the box was some 50 pixels wide and
    // cut a title as short as "Song 004".
    dialogs::MakeFixedDialog(*this);
    dialogs::CentreAtEachShow(*this, dialogs::Centre::Screen);
    // The store joins names straight onto this folder. With an InstallFolder such as "/opt/p/",
    // the name "Rock" becomes the file "/opt/p/Favor/Rock.kpl".
    if (Ctrl) FavorFolder = Ctrl->InstallFolder + QStringLiteral("Favor/");
    connect(ui_->Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->Button2, &QPushButton::clicked, this, &TForm11::Button2Click);
    // Pressing Enter in the edit works the same as the second button.
    connect(ui_->Edit1, &QLineEdit::returnPressed, this, &TForm11::Button2Click);
}

TForm11::~TForm11() = default;

// Clearing favourites_ makes sure add mode never touches a list widget.
void TForm11::OpenAdd(const QString& name) {
    Mode = 0;
    favourites_ = nullptr;
    ui_->Edit1->setText(name);
}

// The edit starts with the selected item's text, or empty when nothing is selected.
void TForm11::OpenRename(QListWidget* favourites) {
    Mode = 1;
    favourites_ = favourites;
    ui_->Edit1->setText(favourites && favourites->currentItem() ? favourites->currentItem()->text() : QString());
}

// The texts are set here rather than in OpenAdd or OpenRename, so each showing follows the current
// Mode. The whole name is selected so that typing replaces it.
void TForm11::showEvent(QShowEvent* event) {
    const bool add = Mode == 0;
    setWindowTitle(add ? QStringLiteral("加入收藏夹") : QStringLiteral("更改列表名称"));
    ui_->Label2->setText(add ? QStringLiteral("加入收藏") : QStringLiteral("更改名称"));
    ui_->Label1->setText(add ? QStringLiteral("把当前播放列表命名为：") : QStringLiteral("把当前播放列表重命名为："));
    ui_->Edit1->setFocus();
    ui_->Edit1->selectAll();
    QDialog::showEvent(event);
}

// Each invalid name shows its own error box and returns false. A valid name whose .kpl file
// already exists is accepted only when Ask answers yes.
bool TForm11::NameAccepted(const QString& name) {
    switch (dialogs::CheckFavouriteName(name)) {
    case dialogs::FavouriteNameProblem::Empty: NameError(QStringLiteral("名字不能为空、请重新输入！  ")); return false;
    case dialogs::FavouriteNameProblem::Minus: NameError(QStringLiteral("名字不能命名为减号、请重新输入！  ")); return false;
    case dialogs::FavouriteNameProblem::Forbidden:
        NameError(QStringLiteral("名字不能含有 \\/:*?\"<>| 这些符号、请重新输入！  "));
        return false;
    case dialogs::FavouriteNameProblem::Dots:
        NameError(QStringLiteral("名字不能是“.”或“..”、请重新输入！  "));
        return false;
    case dialogs::FavouriteNameProblem::Control:
        NameError(QStringLiteral("名字不能含有换行、制表符等控制字符、请重新输入！  "));
        return false;
    case dialogs::FavouriteNameProblem::None: break;
    }
    if (!QFileInfo::exists(dialogs::FavouriteFile(FavorFolder, name))) return true;
    return Ask(QStringLiteral("这个名称已存在，是否覆盖？   "), QStringLiteral("确认覆盖"));
}

// Add mode writes the playlist box's items, or an empty list when there is no box. Rename mode
// takes the selected item's text as the old name and updates the widget only after the files have
// changed. Any failure shows the store's error text.
bool TForm11::Save(const QString& name) {
    QString error;
    bool saved = false;
    if (Mode == 0) {
        saved = dialogs::AddFavourite(FavorFolder, name, ListBox1 ? ListBox1->Items() : QStringList(), &error);
    } else {
        saved = dialogs::RenameFavourite(FavorFolder, favourites_->currentItem()->text(), name, &error);
        if (saved) RenameInList(name);
    }
    if (!saved) platform::ShowMessage(error, QStringLiteral("错误"), platform::MessageIcon::Error);
    return saved;
}

// Example: items [A, B, C] with row 0 renamed to B give [B, C], and the selection follows B to row
// 0.
void TForm11::RenameInList(const QString& name) {
    QStringList names;
    for (int i = 0; i < favourites_->count(); ++i) names << favourites_->item(i)->text();
    names = dialogs::RenamedList(names, favourites_->currentRow(), name);
    favourites_->clear();
    favourites_->addItems(names);
    favourites_->setCurrentRow(int(names.indexOf(name)));
}

// In rename mode, having no selection cancels the dialog. A name that differs only in case from
// the current one closes as a success without touching any files.
void TForm11::Button2Click() {
    const QString name = ui_->Edit1->text();
    if (Mode == 1) {
        if (!favourites_ || !favourites_->currentItem()) return reject();
        if (name.toLower() == favourites_->currentItem()->text().toLower()) return accept();
    }
    if (!NameAccepted(name) || !Save(name)) return;
    // Menus are dropped only after a save has succeeded.
    if (Ctrl && Ctrl->Menu) Ctrl->Menu->DropMenus();
    accept();
}
