/*
 * The station browser window keeps the station file as a flat list of lines in lines_ and shows it
 * as a two-level tree. Lines of depth 0 become categories, and deeper lines become stations under
 * the category before them. IndexOf and NodeAt convert between tree nodes and line indices, so
 * they rely on the tree keeping the same order as lines_. Every edit builds a changed copy of the
 * lines and passes it to Save, which writes the file first. Only after the write succeeds do
 * lines_ and the tree change, so a refused write leaves both as they were. The window's place and
 * size are stored under the MB_ keys through Ctrl.
 */
#include "player/browser/form5.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>

#include "platform/message_box.h"
#include "platform/text_file.h"
#include "player/app/form1.h"
#include "player/browser/browser_prompts.h"
#include "player/browser/form13.h"
#include "player/browser/station_list.h"
#include "player/commands/menu.h"
#include "player/core/ctrl.h"
#include "player/display/display.h"
#include "player/display/window_placement.h"
#include "player/playlist/playlist_box.h"
#include "player/playlist/station_code.h"
#include "ui_form5.h"

namespace {

// The stored place, pulled back into reach when a smaller or moved desktop left it outside.
QRect PlaceInWorkArea(QRect place, const QRect& area) {
    // Only a window that lies wholly outside the area is moved. With an area of x 0 and width
    // 1024, a place at x 1100 with width 275 moves to x 749. A place at x -300 with width 275
    // moves to 0, while one at x -200 stays where it is.
    const int right = area.x() + area.width();
    const int bottom = area.y() + area.height();
    if (place.x() >= right) place.moveLeft(right - place.width());
    if (place.x() < -place.width()) place.moveLeft(0);
    if (place.y() >= bottom) place.moveTop(bottom - place.height());
    if (place.y() < -place.height()) place.moveTop(0);
    return place;
}

QTreeWidgetItem* NewNode(const QString& line) {
    return new QTreeWidgetItem(QStringList{stations::DisplayName(line)});
}

}  // namespace

TForm5::TForm5(QWidget* parent)
    : TSkinWindow(parent, Qt::Window | Qt::FramelessWindowHint), ui_(std::make_unique<Ui::TForm5>()) {
    ui_->setupUi(this);
    setObjectName(windowTitle());
    setWindowTitle(QStringLiteral("Velmora Player"));
    Edit1 = ui_->Edit1;
    TreeView1 = ui_->TreeView1;
    Button1 = ui_->Button1;
    Form5 = this;
    FormCreate();
}

TForm5::~TForm5() = default;

void TForm5::StorePlace() const {
    Ctrl->WriteInteger(QStringLiteral("MB_L"), x());
    Ctrl->WriteInteger(QStringLiteral("MB_T"), y());
    Ctrl->WriteInteger(QStringLiteral("MB_W"), width());
    Ctrl->WriteInteger(QStringLiteral("MB_H"), height());
}

void TForm5::FormCreate() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen, a 1024 x 768 area stands in for the desktop.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int mainLeft = Form1 ? Form1->x() : 0;
    const int mainTop = Form1 ? Form1->y() : 0;
    // With no stored place, the window opens beside the main window's right edge. The sum is taken
    // in 64 bits before it is clamped.
    const int mainWidth = Form1 ? Form1->width() : 275;
    // A hand-edited huge size made an 8192 x 8192 window (800 MB of buffers) at every start: it is
    // kept to the desktop, as the playlist window's is.
    const int w = ClampSide(Ctrl->ReadInteger(QStringLiteral("MB_W"), 275), 275, DesktopSideLimit(Qt::Horizontal, 275));
    // The height keeps a minimum of 116, while the width keeps a minimum of 275.
    const int h = ClampSide(Ctrl->ReadInteger(QStringLiteral("MB_H"), 348), 116, DesktopSideLimit(Qt::Vertical, 116));
    const QRect place(ClampPosition(Ctrl->ReadInteger(QStringLiteral("MB_L"), ClampPosition(qint64(mainLeft) + mainWidth))),
                      ClampPosition(Ctrl->ReadInteger(QStringLiteral("MB_T"), mainTop)), w, h);
    setGeometry(PlaceInWorkArea(place, area));
    setFont(QFont(QStringLiteral("宋体"), 9));
    Edit1->installEventFilter(this);
    // Mouse releases over the tree reach its viewport, not the tree itself, so the filter goes
    // there.
    TreeView1->viewport()->installEventFilter(this);
    // The box keeps its text in upper case, as the search compares it.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        // textEdited comes only from the user's typing, so the setText below does not set this off
        // again. The cursor is restored because setText moves it to the end.
        if (upper == text) return;
        const int cursor = Edit1->cursorPosition();
        Edit1->setText(upper);
        Edit1->setCursorPosition(cursor);
    });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    Ctrl->Display->BuildBrowserWindow(true);
    Ctrl->Display->PaintBrowser();
    LoadStations();
}

bool TForm5::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit1 && event->type() == QEvent::KeyRelease) {
        // Enter is acted on at key release. The event is still passed on below, because the filter
        // never consumes it.
        Edit1KeyUp(static_cast<QKeyEvent*>(event)->key());
    } else if (watched == TreeView1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A right-click over the tree pops up menu "8" at the pointer.
        if (mouse->button() == Qt::RightButton && Ctrl && Ctrl->Menu)
            Ctrl->Menu->PopupAt(QStringLiteral("8"), mouse->globalPosition().toPoint());
    }
    return TSkinWindow::eventFilter(watched, event);
}

QString TForm5::StationFile() const { return Ctrl->InstallFolder + QStringLiteral("Plugins/BCSPlus.ini"); }

void TForm5::LoadStations() {
    loadError_.clear();
    // A read failure is remembered here, and Save refuses to write while it is set.
    lines_ = stations::LoadLines(StationFile(), &loadError_);
    FillTree();
}

void TForm5::FillTree() {
    TreeView1->clear();
    QList<QTreeWidgetItem*> categories;
    QList<QTreeWidgetItem*> children;
    // Attaches the stations collected so far to the latest category. Stations that come before any
    // category get no parent and are not added.
    const auto flush = [&] {
        if (!categories.isEmpty()) categories.last()->addChildren(children);
        children.clear();
    };
    for (const QString& line : std::as_const(lines_)) {
        if (stations::Depth(line) > 0) {
            children << NewNode(line);
            continue;
        }
        flush();
        categories << NewNode(line);
    }
    flush();
    TreeView1->addTopLevelItems(categories);
}

int TForm5::IndexOf(const QTreeWidgetItem* node) const {
    if (!node) return -1;
    // Flat index: each earlier category counts 1 plus its children. With categories A (2 stations)
    // and B (3 stations), B's second station is (1+2) + 1 + 1 = 5, which is line b2 of A, a1, a2,
    // B, b1, b2.
    const QTreeWidgetItem* top = node->parent() ? node->parent() : node;
    const int row = TreeView1->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(top));
    if (row < 0) return -1;
    int index = 0;
    for (int i = 0; i < row; ++i) index += 1 + TreeView1->topLevelItem(i)->childCount();
    return node->parent() ? index + 1 + top->indexOfChild(const_cast<QTreeWidgetItem*>(node)) : index;
}

QTreeWidgetItem* TForm5::NodeAt(int index) const {
    if (index < 0) return nullptr;
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TreeView1->topLevelItem(i);
        if (index == 0) return top;
        if (index <= top->childCount()) return top->child(index - 1);
        // Index 5 in the same tree: A takes 3, leaving 2, and B's child 1 is b2.
        index -= 1 + top->childCount();
    }
    return nullptr;
}

void TForm5::Edit1KeyUp(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
    const QString text = Edit1->text().toUpper();
    if (text.isEmpty()) return;
    // A search that finds nothing yields a negative index, so NodeAt returns null and the message
    // is shown.
    QTreeWidgetItem* found = NodeAt(stations::Find(lines_, text));
    if (found) {
        TreeView1->setCurrentItem(found);
        TreeView1->setFocus();
    } else {
        platform::ShowMessage(QStringLiteral("找不到“") + text + QStringLiteral("”！　　"), QStringLiteral("没有找到"),
                              platform::MessageIcon::Information);
    }
    // The box is emptied whether or not a match was found.
    Edit1->clear();
}

void TForm5::TreeView1DblClick() {
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // Only station nodes, which have a parent, are added to the playlist; category nodes are
    // ignored.
    if (!node || !node->parent()) return;
    const int index = IndexOf(node);
    if (index < 0 || index >= lines_.size()) return;
    const QString item = stations::PlaylistItem(lines_.at(index));
    if (!item.isEmpty() && ListBox1) ListBox1->addFile(item, true);
}

bool TForm5::Save(const QStringList& lines) {
    QString error = loadError_;
    // A file that exists but could not be read shows as an empty tree; writing that would lose it.
    if (error.isEmpty() && platform::WriteTextLines(StationFile(), lines, &error)) {
        // lines_ follows the file only after a successful write.
        lines_ = lines;
        return true;
    }
    platform::ShowMessage(QStringLiteral("电台列表没有保存，什么也没有改变。\n") + error, QStringLiteral("保存失败"),
                          platform::MessageIcon::Warning);
    return false;
}

void TForm5::DeleteItem() {
    QTreeWidgetItem* node = TreeView1->currentItem();
    const int index = IndexOf(node);
    if (index < 0 || index >= lines_.size()) return;
    if (!browser::AskYesNo(QStringLiteral("确定删除“") + node->text(0) + QStringLiteral("”吗？    "),
                           QStringLiteral("确定删除")))
        return;
    // The node goes only after the file is written, so the tree stays in step with lines_.
    if (!Save(stations::Removed(lines_, index))) return;
    delete node;
}

TForm13* TForm5::EnsureEditor() {
    // One editor is made on first use and reused for every later edit or add.
    if (!form13_) form13_ = std::make_unique<TForm13>(this);
    return form13_.get();
}

void TForm5::EditItem() {
    const QTreeWidgetItem* node = TreeView1->currentItem();
    const int index = IndexOf(node);
    if (!node || !node->parent() || index < 0 || index >= lines_.size()) return;
    TForm13* editor = EnsureEditor();
    const QString& line = lines_.at(index);
    editor->Edit1->setText(node->text(0));
    const QString code = stations::CodeOf(line);
    // A station stored by code shows the address derived from that code; otherwise it shows its
    // own URL.
    editor->Edit2->setText(code.isEmpty() ? stations::UrlOf(line) : GetBCSURL(code));
    editor->Mode = TForm13::Edit;
    // Station carries the line index into the editor; AddItem passes -1.
    editor->Station = index;
    editor->exec();
}

void TForm5::AddItem() {
    TForm13* editor = EnsureEditor();
    editor->Mode = TForm13::Add;
    editor->Station = -1;
    editor->exec();
}

bool TForm5::StoreStation(int station, const QString& category, const QString& name, const QString& target) {
    const bool editing = station >= 0 && station < lines_.size();
    const QString line = stations::StationLine(name, target);
    if (editing) {
        const int current = stations::CategoryIndex(lines_, station);
        // If the category is unchanged (compared case-insensitively), the station is rewritten in
        // place at its own line.
        if (current >= 0 && stations::DisplayName(lines_.at(current)).toLower() == category.toLower())
            return RewriteStation(station, name, line);
    }
    const bool isNew = stations::FindCategory(lines_, category) < 0;
    if (isNew && !browser::AskYesNo(QStringLiteral("分类中没有包括“") + category + QStringLiteral("”，要创建该分类吗？    "),
                                    QStringLiteral("确认创建新分类")))
        return false;
    QStringList changed = lines_;
    if (editing) changed.removeAt(station);
    // A new category is appended at the end of the list together with its first station.
    if (isNew) changed << category << line;
    else changed = stations::AddedToCategory(changed, stations::FindCategory(changed, category), line);
    QTreeWidgetItem* old = editing ? NodeAt(station) : nullptr;
    if (!Save(changed)) return false;
    // The old node is deleted before the category is looked up. lines_ no longer has the moved
    // line, and the tree must lack it too for NodeAt to match.
    delete old;
    QTreeWidgetItem* home = isNew ? NewNode(category) : NodeAt(stations::FindCategory(lines_, category));
    if (isNew) TreeView1->addTopLevelItem(home);
    home->addChild(NewNode(line));
    return true;
}

bool TForm5::RewriteStation(int station, const QString& name, const QString& line) {
    QStringList changed = lines_;
    // The new line's first character gives way to as many tabs as the old line's depth; at depth 2
    // that is two tabs before the rest. The station therefore keeps its level in the file.
    changed[station] = QString(stations::Depth(lines_.at(station)), u'\t') + line.mid(1);
    if (!Save(changed)) return false;
    // Only the shown name changes, because the node stays where it is.
    if (QTreeWidgetItem* node = NodeAt(station)) node->setText(0, name);
    return true;
}
