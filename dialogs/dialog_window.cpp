/*
 * Gives the small dialogs a fixed, non-resizable frame, and recentres a window each time it is
 * shown, either on the primary screen or across the whole virtual desktop. MakeFixedDialog sets
 * the window flags and fixes the size once. CentreAtEachShow attaches a Centring filter, owned by
 * the window, that moves it on every Show event.
 */
#include "dialogs/dialog_window.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>

namespace dialogs {

namespace {

// Moves its window at the show event, which comes after a dialog has placed itself over its
// parent and before the window is mapped.
class Centring : public QObject {
public:
    Centring(QWidget& window, Centre where) : QObject(&window), window_(window), where_(where) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show) Place();
        // Returning false lets the Show event carry on to the window, so its own show handling
        // still runs after the move.
        return false;
    }

private:
    void Place() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        // Example: a 1920x1080 screen at the origin and a 400x300 frame give the position (760,
        // 390).
        const QRect area = where_ == Centre::Screen ? screen->geometry() : screen->virtualGeometry();
        const QSize size = window_.frameGeometry().size();
        window_.move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
    }

    QWidget& window_;
    Centre where_;
};

}  // namespace

void MakeFixedDialog(QDialog& dialog) {
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog.ensurePolished();
    if (QLayout* layout = dialog.layout()) layout->activate();
    dialog.setFixedSize(dialog.size().expandedTo(dialog.sizeHint()));
}

// The filter's parent is the window, so it is freed along with the window; calling this twice
// installs two filters, and both move the window.
void CentreAtEachShow(QWidget& window, Centre where) { window.installEventFilter(new Centring(window, where)); }

}  // namespace dialogs
