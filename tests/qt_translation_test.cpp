// Qt's own standard buttons and dialogs speak the interface's language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLocale>
#include <QRegularExpression>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/file_dialog.h"
#include "platform/qt_translation.h"
#include "tests/test_support.h"

namespace {

// box.button() returns null for a button the box was not built with, so this is only called with
// the four buttons passed to the constructor.
QString ButtonText(QMessageBox& box, QMessageBox::StandardButton which) { return box.button(which)->text(); }

TEST(QtTranslation, StandardButtonsAndTheFileDialogAreChinese) {
    // InstallQtTranslation reports false when no Qt translation could be loaded; the assert ends
    // the test before English texts are compared against Chinese ones.
    ASSERT_TRUE(platform::InstallQtTranslation()) << "qtbase_zh_CN.qm must be installed (qt6-translations-l10n)";

    QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("正文"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(ButtonText(box, QMessageBox::Ok), QStringLiteral("确定"));
    EXPECT_EQ(ButtonText(box, QMessageBox::Cancel), QStringLiteral("取消"));
    // Only the start of Yes and No is compared, so anything the translation appends after the word
    // does not fail the check.
    EXPECT_TRUE(ButtonText(box, QMessageBox::Yes).startsWith(QStringLiteral("是")));
    EXPECT_TRUE(ButtonText(box, QMessageBox::No).startsWith(QStringLiteral("否")));

    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Open);
    EXPECT_TRUE(buttons.button(QDialogButtonBox::Save)->text().contains(QStringLiteral("保存")));

    // Qt's own file dialog, the one the player shows where the desktop offers none.
    QFileDialog dialog(nullptr, QStringLiteral("保存"));
    // Qt's widget dialog must be forced, because only it has child labels that findChild can
    // reach; a native dialog would have none.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The labels are checked for the absence of the English text rather than for exact Chinese, so
    // any wording the translation picks passes.
    const auto* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_FALSE(lookIn->text().contains(QStringLiteral("Look in")));
    const auto* fileName = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(fileName, nullptr);
    EXPECT_FALSE(fileName->text().contains(QStringLiteral("File name")));
}

// The file dialog's list: types, sizes and dates in Chinese, where Debian's translation of Qt 6.4
// leaves "Folder" and "%1 File", and the C locale "bytes" and "12 Dec".
TEST(QtTranslation, TheFileDialogsListNamesTypesSizesAndDatesInChinese) {
    ASSERT_TRUE(platform::InstallQtTranslation());
    // The default QLocale decides how the model formats sizes and dates, so both it and the system
    // locale must be Chinese for the checks below to mean anything.
    EXPECT_EQ(QLocale::system().name(), "zh_CN") << "whatever the desktop's locale";
    EXPECT_EQ(QLocale().name(), "zh_CN");
    testing_support::TempFolder folder;
    QDir(folder.path()).mkdir("songs");
    folder.write("a.mp3", QByteArray(100, 'x'));
    QFileDialog dialog(nullptr, QStringLiteral("打开"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex root = model->index(folder.path());
    QModelIndex song, songs;
    // QFileSystemModel fills itself in the background, so events are pumped in 10 ms slices, at
    // most 500 times (about 5 s), until both entries exist and the file's type column is filled,
    // which can arrive after the row itself.
    for (int i = 0; i < 500 && (!song.isValid() || !songs.isValid() || model->data(song.siblingAtColumn(2)).toString().isEmpty()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        song = model->index(folder.file("a.mp3"));
        songs = model->index(folder.file("songs"));
    }
    ASSERT_TRUE(song.isValid() && songs.isValid() && root.isValid());
    EXPECT_EQ(model->data(songs.siblingAtColumn(2)).toString(), "文件夹");
    // A file's type is the MIME database's comment, in Chinese, or Qt's "%1 File" where it has none.
    const QString type = model->data(song.siblingAtColumn(2)).toString();
    // Neither Qt's English "%1 File" nor an English MIME name starting with "audio" may show
    // through.
    EXPECT_FALSE(type.contains("File") || type.contains("audio")) << type.toStdString();
    EXPECT_EQ(model->data(song.siblingAtColumn(1)).toString(), "100 字节");
    const QString date = model->data(song.siblingAtColumn(3)).toString();
    // The expected date is built from the same timestamp with a Chinese locale, so the test holds
    // on any day the file is created.
    EXPECT_EQ(date, QLocale(QLocale::Chinese, QLocale::China).toString(model->lastModified(song), QLocale::ShortFormat));
    EXPECT_FALSE(date.contains(QRegularExpression("[A-Za-z]"))) << date.toStdString();
}

// The list at the dialog's first size: each size, type and date drawn whole, sizes in the
// interface's units, and room left for the names.
TEST(QtTranslation, TheFileDialogsColumnsHoldWhatTheyShow) {
    ASSERT_TRUE(platform::InstallQtTranslation());
    // Column widths are measured with the list's font, so the interface font is set before the
    // dialog is built.
    platform::UseInterfaceFont();
    testing_support::TempFolder folder;
    folder.write("clip.ogg", QByteArray(21800, 'x'));
    folder.write("note.txt", QByteArray(512, 'x'));
    folder.write("movie.mp4", QByteArray(3 * 1024 * 1024 + 1000, 'x'));
    QFileDialog dialog(nullptr, QStringLiteral("打开"), folder.path());
    // The dialog gets the same preparation the player applies, so the widths checked below are the
    // ones users see.
    platform::PrepareFileDialog(dialog);
    dialog.show();
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(list, nullptr);
    // Finds the row whose column 0 equals the name under the list's root and returns the requested
    // column, or an empty string while the file is not listed yet.
    const auto text = [&](const QString& name, int column) {
        const QAbstractItemModel* shown = list->model();
        for (int row = 0; row < shown->rowCount(list->rootIndex()); ++row) {
            const QModelIndex at = shown->index(row, 0, list->rootIndex());
            if (at.data().toString() == name) return at.siblingAtColumn(column).data().toString();
        }
        return QString();
    };
    const QStringList names = {"clip.ogg", "note.txt", "movie.mp4"};
    const auto listed = [&] {
        for (const QString& name : names)
            if (text(name, 2).isEmpty() || text(name, 3).isEmpty()) return false;
        return true;
    };
    for (int i = 0; i < 500 && !listed(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(listed());
    // One more pass lets events posted by the last rows run before texts and widths are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(text("note.txt", 1), "512 字节");
    // 21800 bytes / 1024 = 21.29, shown as "21.3 KB"; 3·1024·1024 + 1000 = 3146728 bytes / 1048576
    // = 3.001, shown as "3.0 MB".
    EXPECT_EQ(text("clip.ogg", 1), "21.3 KB");
    EXPECT_EQ(text("movie.mp4", 1), "3.0 MB");
    const QHeaderView* header = list->header();
    for (const QString& name : names)
        for (int column = 1; column <= 3; ++column) {
            // The item's text margins, one focus frame and a pixel on each side.
            const int needed = list->fontMetrics().horizontalAdvance(text(name, column)) + 6;
            // With a 60-pixel date text, for example, the column must be at least 66 pixels wide.
            EXPECT_GE(header->sectionSize(column), needed) << name.toStdString() << " " << text(name, column).toStdString();
        }
    EXPECT_GE(header->sectionSize(0), 200) << "the names keep room";
}

TEST(QtTranslation, AMissingTranslationLeavesQtsOwnTexts) {
    testing_support::TempFolder empty;
    // Points the lookup at an empty folder so the install has nothing to load.
    platform::SetQtTranslationFolder(empty.path());
    EXPECT_FALSE(platform::InstallQtTranslation());
    QMessageBox box(QMessageBox::Information, QString(), QString(), QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    // Restores the default folder so later tests in the same process find the installed
    // translation again.
    platform::SetQtTranslationFolder({});
}

}  // namespace
