#include "platform/tray_icon.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>

namespace platform {

namespace {
std::optional<bool> fixedAnswer;

// The small window the window system shows a tray icon in (on xcb Qt's own widget, docked by
// XEmbed); there is none where a tray service over the session bus holds the icon.
constexpr QLatin1StringView kTrayWidgetName("QSystemTrayIconSys");

QList<QWidget*> TrayWidgets() {
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == kTrayWidgetName) found.append(w);
    return found;
}

struct IconWindow {
    QPoint place;  // on the screen
    bool docked = false;
};

// Where the window is, and whether a tray took it in: reparented it out of the root window and
// mapped it. A tray that owns the selection but never docks the icon leaves it unmapped on the root.
std::optional<IconWindow> Describe(Display* x, const QWidget* sys) {
    const QWindow* window = sys->windowHandle();
    if (!window || !window->handle()) return std::nullopt;
    const auto id = static_cast<::Window>(window->winId());
    XWindowAttributes attributes{};
    ::Window root = 0, parent = 0, *children = nullptr, child = 0;
    unsigned count = 0;
    int left = 0, top = 0;
    if (!XGetWindowAttributes(x, id, &attributes) || !XQueryTree(x, id, &root, &parent, &children, &count))
        return std::nullopt;
    if (children) XFree(children);
    if (!XTranslateCoordinates(x, id, root, 0, 0, &left, &top, &child)) return std::nullopt;
    return IconWindow{{left, top}, attributes.map_state != IsUnmapped && parent != root};
}

// Whether the icon's window at `place` is docked. Qt makes the window only once a tray is there,
// so it is found by its place; should another icon's window share it, an undocked one there
// answers no, as a window hidden to an icon no tray shows would be lost.
bool DockedAt(QPoint place) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->display()) return false;
    bool docked = false;
    for (QWidget* w : TrayWidgets()) {
        const std::optional<IconWindow> found = Describe(x11->display(), w);
        if (!found || found->place != place) continue;
        if (!found->docked) return false;
        docked = true;
    }
    return docked;
}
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
    if (!IsShown() || !QSystemTrayIcon::isSystemTrayAvailable()) return false;
    // The icon's window has a place even when no tray took it in, so the place proves nothing;
    // trusted, it hid the windows where nothing could bring them back.
    const QRect place = icon_->geometry();
    if (place.isEmpty()) return false;
    // A tray service over the session bus holds the icon without a window of ours.
    return TrayWidgets().isEmpty() || DockedAt(place.topLeft());
}

}  // namespace platform
