// The hotkey table from Plugins/MenuPlus.ini and the key handler of the skinned windows.
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "player/app/form1.h"
#include "player/commands/menu.h"
#include "player/core/ctrl.h"
#include "player/core/key_mapping.h"
#include "player/display/display.h"

QString HotkeyKeyText(const QString& hotkey) {
    QString hot = hotkey.toLower();
    QString modifiers = QStringLiteral("000");
    if (hot.contains(QStringLiteral("shift+"))) modifiers[0] = u'1';
    if (hot.contains(QStringLiteral("alt+"))) modifiers[1] = u'1';
    if (hot.contains(QStringLiteral("ctrl+"))) modifiers[2] = u'1';
    // The key name is what follows the last prefix; "ctrl++" keeps its "+", and a text that ends
    // in a lone modifier keeps that modifier as its key, which no key name equals.
    for (qsizetype plus = hot.indexOf(u'+'); plus >= 0 && plus != hot.size() - 1; plus = hot.indexOf(u'+'))
        hot = hot.mid(plus + 1);
    return modifiers + hot.toUpper();
}

void LoadHotkeys() {
    QStringList lines;
    // No table is kept: a key press after the file has changed reads it again.
    if (!Ctrl->Menu->ReadMenuFile(&lines)) return;
    auto table = std::make_unique<QStringList>();
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        const qsizetype eq = line.indexOf(u'=');
        const qsizetype hash = line.indexOf(u'#', eq + 1);
        if (eq < 2 || line.endsWith(u'-') || hash < 0) continue;
        const qsizetype percent = line.indexOf(u'%', hash + 1);
        table->append(line.left(eq - 1));
        table->append(percent < 0 ? QStringLiteral("0000") : line.mid(percent + 1) + QStringLiteral("%0000"));
        table->append(HotkeyKeyText(line.mid(hash + 1, percent < 0 ? -1 : percent - hash - 1)));
    }
    Ctrl->Hotkeys = std::move(table);
}

int SkinWindowScope(const QWidget* window) {
    if (!window) return -1;
    if (window == Form1.data()) return 0;
    if (window == PlaylistWindow.data()) return 1;
    if (window == EqualizerWindow.data()) return 2;
    if (window == Form4.data()) return 3;
    if (window == Form5.data()) return 4;
    return -1;
}

bool SkinKeyDown(QWidget* window, quint16 key, bool shift, bool alt, bool ctrl) {
    const int scope = SkinWindowScope(window);
    if (!Ctrl || !Ctrl->Menu || scope < 0) return false;
    if (!Ctrl->Hotkeys) {
        // A file that could not be read is not read again, nor its error shown again, at every
        // key: only once it has changed (come back, or been rewritten).
        if (Ctrl->Menu->MenuFileStillFailing()) return false;
        LoadHotkeys();
    }
    if (!Ctrl->Hotkeys) return false;
    // A key without a name (Tab, Caps Lock, F13...) is no hotkey: else it would match a line whose
    // hotkey text names no key, and every such key would run that line's command.
    const QString name = KeyName(key);
    if (name.isEmpty()) return false;
    const QString keyText = QString(QChar(shift ? u'1' : u'0')) + QChar(alt ? u'1' : u'0') + QChar(ctrl ? u'1' : u'0')
        + name;
    const QStringList& table = *Ctrl->Hotkeys;
    // One key may serve different commands in different windows: the first line for this key
    // whose scope holds the window runs, once.
    for (qsizetype i = 2; i < table.size(); i += 3) {
        if (table[i].compare(keyText, Qt::CaseInsensitive) != 0) continue;
        const QString& scopes = table[i - 1];
        if (scope < scopes.size() && scopes[scope] == u'1') {
            const QString command = table[i - 2];
            Ctrl->Menu->Execute(command);
            return true;
        }
    }
    return false;
}

namespace {

// Whether a key is one that types text: it bears printable text, with neither Ctrl nor Alt held
// (keys with those are commands).
bool TypesText(const QKeyEvent& event, const TVirtualKey& key) {
    const QString text = event.text();
    return !key.Ctrl && !key.Alt && !text.isEmpty() && text.at(0).isPrint();
}

// Whether a key stays with the text box that has the focus, away from the hotkeys. The station
// browser's search box keeps only the keys that type text: a letter taken as a hotkey would be
// typed and run a command at once. Every other key (Insert, Esc, Enter, the function keys, keys
// with Ctrl or Alt) reaches the hotkeys. The video window's hidden edit exists only to hold the
// focus, so all its keys are hotkeys; other text boxes (the rename edit) keep every key.
bool StaysInTextBox(const QWidget* widget, const QKeyEvent& event, const TVirtualKey& key) {
    if (!qobject_cast<const QLineEdit*>(widget)) return false;
    if (Form4 && widget == Form4->Edit1) return false;
    if (Form5 && widget == Form5->Edit1) return TypesText(event, key);
    return true;
}

// Whether a key that ran a command goes on to the control that has the focus, as the window's key
// handler leaves the key to it (Delete in the search box also deletes a character there). Not a
// key with Ctrl or Alt into a box that edits text: Qt's line edit wipes the line on Ctrl+U, cuts
// on Ctrl+K, deletes on Ctrl+D and types the letter of an Alt key, so the one key would run its
// command and change the text typed.
bool PassedOn(const QWidget* widget, const TVirtualKey& key) {
    const auto* edit = qobject_cast<const QLineEdit*>(widget);
    return !edit || edit->isReadOnly() || (!key.Ctrl && !key.Alt);
}

// Sees every key press before the widget that has the focus, as a form with key preview does,
// and hands those of the skinned windows to SkinKeyDown.
class TSkinKeyHook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A key from the window system reaches its window before any widget, and a release ends
        // a key: either way the next press is a new key, wherever its event happens to lie.
        if (event->type() == QEvent::KeyRelease || (event->type() == QEvent::KeyPress && !watched->isWidgetType()))
            keyEvent_ = nullptr;
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        // A key the focused widget left travels up to the window; it was taken at its start. Told
        // by the widget it was taken at, not by the focus of the moment: a command or a committed
        // rename that moved the focus would make a parent look like the start, and run it twice.
        if (event == keyEvent_ && keyStart_ && widget != keyStart_ && widget->isAncestorOf(keyStart_)) return false;
        QWidget* first = QApplication::focusWidget() ? QApplication::focusWidget() : widget->window();
        if (widget != first) return false;
        keyEvent_ = event;
        keyStart_ = widget;
        const TVirtualKey key = MapKeyEvent(*static_cast<QKeyEvent*>(event));
        // A key with no virtual-key code (a media key, a letter of another script) is no hotkey.
        if (key.Key == 0 || StaysInTextBox(widget, *static_cast<QKeyEvent*>(event), key)) return false;
        const QPointer<QWidget> alive(widget);
        if (!SkinKeyDown(widget->window(), key.Key, key.Shift, key.Alt, key.Ctrl)) return false;
        // A command may have freed the widget (closing the browser): nothing is left to pass on to.
        return !alive || !PassedOn(widget, key);
    }

private:
    const QEvent* keyEvent_ = nullptr;  // the key press last taken, and the widget it was taken at
    QPointer<QWidget> keyStart_;
};

}  // namespace

void InstallSkinKeyHook() {
    // One hook for the application: it reaches the controller of the moment through Ctrl.
    static QPointer<TSkinKeyHook> hook;
    if (hook || !qApp) return;
    hook = new TSkinKeyHook(qApp);
    qApp->installEventFilter(hook);
}
