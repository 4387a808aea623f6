/*
 * Makes a window a drop target: an event filter on the window accepts drags that carry local files
 * and passes a drop's paths to the handler.
 */
#include "platform/file_drop.h"

#include "platform/file_names.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace platform {

// Parented to the window, so it lives as long as the window does.
FileDropTarget::FileDropTarget(QWidget* window, Handler handler) : QObject(window), handler_(std::move(handler)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

QStringList FileDropTarget::PathsOf(const QMimeData* data) {
    QStringList paths;
    if (!data) return paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) paths.append(PathOfFileUrl(url));
    }
    return paths;
}

bool FileDropTarget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (!PathsOf(drag->mimeData()).isEmpty()) drag->acceptProposedAction();
        // Every drag enter is consumed here; a drag without local paths is simply not accepted.
        return true;
    }
    if (event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList paths = PathsOf(drop->mimeData());
        drop->acceptProposedAction();
        // The handler is called even when the list is empty.
        if (handler_) handler_(paths);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace platform
