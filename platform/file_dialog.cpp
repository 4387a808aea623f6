#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScreen>
#include <QTreeView>

namespace platform {

namespace {

constexpr int kSizeColumn = 1;

// Qt writes sizes in the binary units of its locale ("21.3 KiB"); the list shows the
// interface's own.
class SizeInInterfaceUnits : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::DisplayRole && index.column() == kSizeColumn) {
            const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
            const QModelIndex source = mapToSource(index);
            if (files && source.isValid() && !files->isDir(source)) return FileSizeText(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

QString FileSizeText(qint64 bytes) {
    constexpr qint64 kKilo = 1024, kMega = kKilo * 1024, kGiga = kMega * 1024;
    if (bytes < kKilo) return QStringLiteral("%1 字节").arg(bytes);
    if (bytes < kMega) return QStringLiteral("%1 KB").arg(double(bytes) / kKilo, 0, 'f', 1);
    if (bytes < kGiga) return QStringLiteral("%1 MB").arg(double(bytes) / kMega, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / kGiga, 0, 'f', 1);
}

void PrepareFileDialog(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new SizeInInterfaceUnits(&dialog));
    // Qt sizes the columns for short English texts ("128.88 GB", "mp3Folder"); the name takes
    // what the others leave.
    if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = list->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Wide enough for a name beside the size, type and date columns, within the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() * 9 / 10;
        dialog.resize(dialog.size().expandedTo(QSize(760, 460)).boundedTo(room));
    }
}

}  // namespace platform
