// The hotkey page: every command of Plugins/MenuPlus.ini with its hotkey and windows; a click on
// a row opens the hotkey editor on it.
#include <QHeaderView>
#include <QRegularExpression>
#include <QTreeWidget>

#include "dialogs/hotkey_editor.h"
#include "dialogs/settings_dialog.h"
#include "platform/text_file.h"
#include "player/core/ctrl.h"
#include "ui_hotkey_editor.h"
#include "ui_settings_dialog.h"

void TForm8::ConnectHotkeyPage() {
    QTreeWidget* list = ui_->ListView1;
    constexpr int kWidths[] = {36, 106, 68, 43};
    for (int column = 0; column < 4; ++column) list->header()->resizeSection(column, kWidths[column]);
    connect(list, &QTreeWidget::itemClicked, this, [this] { ListView1Click(); });
}

bool TForm8::LoadHotkeyList(QString* error) {
    QStringList lines;
    if (!platform::ReadTextLines(Ctrl->InstallFolder + QStringLiteral("Plugins/MenuPlus.ini"), &lines, error))
        return false;
    QTreeWidget* list = ui_->ListView1;
    list->clear();
    // The Song face's arrows stand twice as tall as its line and ran into the rows around them:
    // a key name with an arrow is drawn in the interface's sans face, whose arrows fit the line.
    QFont arrows(QStringLiteral("MS Sans Serif"));
    arrows.setPointSize(list->font().pointSize());
    static const QRegularExpression arrow(QStringLiteral("[←↑→↓]"));
    for (const dialogs::THotkeyRow& row : dialogs::HotkeyRows(lines)) {
        auto* item = new QTreeWidgetItem(list, {row.Id, row.Action, row.Hotkey, row.Flags});
        if (row.Hotkey.contains(arrow)) item->setFont(kHotkeyKeys, arrows);
    }
    return true;
}

void TForm8::ListView1Click() {
    const QList<QTreeWidgetItem*> selected = ui_->ListView1->selectedItems();
    if (selected.isEmpty()) return;
    const QTreeWidgetItem* row = selected.first();
    if (!Form14) Form14 = new TForm14(ui_->ListView1);
    Ui::TForm14* editor = Form14->ui();
    editor->Edit1->setText(row->text(kHotkeyId));
    editor->Edit2->setText(row->text(kHotkeyAction));
    editor->Edit3->setText(row->text(kHotkeyKeys));
    Form14->InitCheckBox();
    Form14->exec();
    delete Form14.data();
}
