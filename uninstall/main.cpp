// The uninstaller: no window of its own, only its message boxes.
#include <QApplication>

#include "platform/qt_translation.h"
#include "uninstall/uninstaller.h"

// Runs the uninstaller with a Chinese locale and Qt's interface set up, then maps its outcome to
// an exit code: 0 when done or cancelled, 2 when done with failures, 1 otherwise.
int main(int argc, char** argv) {
    platform::UseChineseLocale();
    QApplication app(argc, argv);
    uninstall::SetUpInterface();
    switch (uninstall::UninstallMain(QCoreApplication::applicationFilePath())) {
        case uninstall::Outcome::Done:
        case uninstall::Outcome::Cancelled: return 0;
        case uninstall::Outcome::DoneWithFailures: return 2;
        case uninstall::Outcome::PlayerRunning:
        case uninstall::Outcome::UnsafeFolder:
        case uninstall::Outcome::NotFound: break;
    }
    return 1;
}
