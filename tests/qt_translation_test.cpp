// Qt's own standard buttons and dialogs speak the interface's language.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLocale>
#include <QRegularExpression>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt_translation.h"
#include "tests/test_support.h"

namespace {

QString ButtonText(QMessageBox& box, QMessageBox::StandardButton which) { return box.button(which)->text(); }

TEST(QtTranslation, StandardButtonsAndTheFileDialogAreChinese) {
    ASSERT_TRUE(platform::InstallQtTranslation()) << "qtbase_zh_CN.qm must be installed (qt6-translations-l10n)";

    QMessageBox box(QMessageBox::Question, QStringLiteral("标题"), QStringLiteral("正文"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(ButtonText(box, QMessageBox::Ok), QStringLiteral("确定"));
    EXPECT_EQ(ButtonText(box, QMessageBox::Cancel), QStringLiteral("取消"));
    EXPECT_TRUE(ButtonText(box, QMessageBox::Yes).startsWith(QStringLiteral("是")));
    EXPECT_TRUE(ButtonText(box, QMessageBox::No).startsWith(QStringLiteral("否")));

    QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Open);
    EXPECT_TRUE(buttons.button(QDialogButtonBox::Save)->text().contains(QStringLiteral("保存")));

    // Qt's own file dialog, the one the player shows where the desktop offers none.
    QFileDialog dialog(nullptr, QStringLiteral("保存"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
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
    for (int i = 0; i < 500 && (!song.isValid() || !songs.isValid() || model->data(song.siblingAtColumn(2)).toString().isEmpty()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        song = model->index(folder.file("a.mp3"));
        songs = model->index(folder.file("songs"));
    }
    ASSERT_TRUE(song.isValid() && songs.isValid() && root.isValid());
    EXPECT_EQ(model->data(songs.siblingAtColumn(2)).toString(), "文件夹");
    // A file's type is the MIME database's comment, in Chinese, or Qt's "%1 File" where it has none.
    const QString type = model->data(song.siblingAtColumn(2)).toString();
    EXPECT_FALSE(type.contains("File") || type.contains("audio")) << type.toStdString();
    EXPECT_EQ(model->data(song.siblingAtColumn(1)).toString(), "100 字节");
    const QString date = model->data(song.siblingAtColumn(3)).toString();
    EXPECT_EQ(date, QLocale(QLocale::Chinese, QLocale::China).toString(model->lastModified(song), QLocale::ShortFormat));
    EXPECT_FALSE(date.contains(QRegularExpression("[A-Za-z]"))) << date.toStdString();
}

TEST(QtTranslation, AMissingTranslationLeavesQtsOwnTexts) {
    testing_support::TempFolder empty;
    platform::SetQtTranslationFolder(empty.path());
    EXPECT_FALSE(platform::InstallQtTranslation());
    QMessageBox box(QMessageBox::Information, QString(), QString(), QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("OK"));
    platform::SetQtTranslationFolder({});
}

}  // namespace
