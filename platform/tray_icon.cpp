#include "platform/tray_icon.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace platform {

namespace {
std::optional<bool> fixedAnswer;
}  // namespace

bool TrayAvailable() { return fixedAnswer.value_or(QSystemTrayIcon::isSystemTrayAvailable()); }
void SetTrayAvailable(std::optional<bool> answer) { fixedAnswer = answer; }

TrayIcon::TrayIcon(QObject* parent) : QObject(parent) {}
TrayIcon::~TrayIcon() = default;

bool TrayIcon::Add(const QIcon& icon, const QString& tip, std::function<void(int)> callback) {
    tip_ = tip;
    picture_ = icon;
    callback_ = std::move(callback);
    added_ = true;
    const bool there = QSystemTrayIcon::isSystemTrayAvailable();
    // On X11 a tray that starts later (its manager takes the tray selection) gets the icon: the
    // window system adds a shown icon to every new tray.
    if (!there && QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    icon_->setToolTip(tip);
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (!callback_) return;
        if (reason == QSystemTrayIcon::Trigger) callback_(kTrayLeftButtonDown);
        else if (reason == QSystemTrayIcon::Context) callback_(kTrayRightButtonDown);
    });
    icon_->show();
    return there;
}

void TrayIcon::Remove() {
    added_ = false;
    if (icon_) icon_->hide();
    icon_.reset();
}

void TrayIcon::Modify(const QIcon& icon) {
    picture_ = icon;
    if (icon_) icon_->setIcon(icon);
}

bool TrayIcon::IsShown() const { return icon_ && icon_->isVisible(); }

bool TrayIcon::InTray() const {
    if (!added_) return false;
    if (fixedAnswer) return *fixedAnswer;
    // The icon has a place on the screen only once a tray holds it.
    return IsShown() && QSystemTrayIcon::isSystemTrayAvailable() && !icon_->geometry().isEmpty();
}

}  // namespace platform
