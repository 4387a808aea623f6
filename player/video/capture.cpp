// The filter settings and the captures of the current frame.
#include "player/video/capture.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>

#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "player/core/ctrl.h"
#include "player/core/settings_store.h"
#include "player/display/display.h"
#include "player/playback/run.h"
#include "player/video/form4.h"
#include "player/video/frame_filters.h"

namespace {

// Indexes into flags_ in the order of the VideoControl digits: digit i of that string switches
// flags_[i], so "000100" turns on only the RGB adjustment.
enum Flag { kBrightness, kContrast, kSaturation, kRgb, kSoften, kSharpen };

// A missing value reads as 0 and an edited one is clamped, so a stored 300 becomes 255 and -999
// becomes -255.
int FilterValue(const TSettingsStore& settings, const char* name) {
    return std::clamp(settings.ReadInteger(QLatin1String(name), 0), -255, 255);
}

// Runs a desktop setting tool; true when it ran and said it succeeded.
bool RunTool(const QString& tool, const QStringList& arguments, QByteArray* output = nullptr) {
    QProcess process;
    process.start(tool, arguments);
    // A tool that has not finished within five seconds, crashed or exited non-zero counts as a
    // failure, and its output is then not read.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    if (output) *output = process.readAllStandardOutput();
    return true;
}

// The desktop's own keys: each desktop reads its wallpaper from its own settings.
bool GsettingsWallpaper(const QString& schema, const QStringList& keys, const QString& value) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (tool.isEmpty()) return false;
    bool any = false;
    // RunTool comes before `|| any` so every key is still set after one has succeeded; the other
    // order would stop at the first success.
    for (const QString& key : keys) any = RunTool(tool, {QStringLiteral("set"), schema, key, value}) || any;
    return any;
}

// Xfce keeps one picture per monitor and workspace; every one is set.
bool XfceWallpaper(const QString& path) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xfconf-query"));
    QByteArray listed;
    // The -l listing gives one property name per line; it is the source of the monitor and
    // workspace properties to set.
    if (tool.isEmpty() || !RunTool(tool, {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-l")}, &listed))
        return false;
    bool any = false;
    for (const QByteArray& line : listed.split('\n')) {
        const QString property = QString::fromUtf8(line.trimmed());
        // Only the per-monitor image properties are touched; every other listed property is
        // skipped.
        if (!property.endsWith(QLatin1String("/last-image"))) continue;
        any = RunTool(tool, {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"), property,
                             QStringLiteral("-s"), path}) ||
              any;
    }
    return any;
}

// Success means the portal answered the call with a reply rather than an error; the empty string
// is the parent-window argument, and the options ask for no preview and the background only.
bool PortalWallpaper(const QString& path) {
    QDBusInterface portal(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
                          QStringLiteral("org.freedesktop.portal.Wallpaper"));
    if (!portal.isValid()) return false;
    const QVariantMap options{{QStringLiteral("show-preview"), false}, {QStringLiteral("set-on"), QStringLiteral("background")}};
    const QDBusMessage reply = portal.call(QStringLiteral("SetWallpaperURI"), QString(),
                                           QUrl::fromLocalFile(path).toString(), options);
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The wallpaper was reported set under desktops that never read GNOME's key (openbox, Xfce):
// it is set where the running desktop reads it, and a desktop with no known place gets none.
bool DesktopWallpaper(const QString& path) {
    const QString uri = QUrl::fromLocalFile(path).toString();
    // The variable may name several desktops separated by colons, such as "ubuntu:GNOME"; after
    // upper-casing, the first name that matches decides. Here "UBUNTU" matches nothing and "GNOME"
    // selects the GNOME keys.
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper().split(QLatin1Char(':'));
    for (const QString& desktop : desktops) {
        if (desktop == QLatin1String("GNOME") || desktop == QLatin1String("UNITY") || desktop == QLatin1String("BUDGIE") ||
            desktop == QLatin1String("PANTHEON"))
            return GsettingsWallpaper(QStringLiteral("org.gnome.desktop.background"),
                                      {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")}, uri);
        if (desktop == QLatin1String("X-CINNAMON") || desktop == QLatin1String("CINNAMON"))
            return GsettingsWallpaper(QStringLiteral("org.cinnamon.desktop.background"), {QStringLiteral("picture-uri")}, uri);
        if (desktop == QLatin1String("MATE"))
            return GsettingsWallpaper(QStringLiteral("org.mate.background"), {QStringLiteral("picture-filename")}, path);
        if (desktop == QLatin1String("XFCE")) return XfceWallpaper(path);
        if (desktop == QLatin1String("KDE")) return PortalWallpaper(path);
    }
    // An unset variable splits into one empty name, which matches nothing, so it also ends here.
    return false;
}

// One setter for the whole program; it is empty until SetWallpaperSetter installs one.
WallpaperSetter& Setter() {
    static WallpaperSetter setter;
    return setter;
}

}  // namespace

// Numbers are tried from 1 upward, padded to four digits. With folder "/cap/" and 0001 taken, the
// result is "/cap/0002.bmp"; number 10000 gives "/cap/10000.bmp".
QString NumberedCaptureName(const QString& folder, const std::function<bool(const QString&)>& exists) {
    for (qint64 n = 1;; ++n) {
        const QString name = folder + QStringLiteral("%1.bmp").arg(n, 4, 10, QLatin1Char('0'));
        if (!exists(name)) return name;
    }
}

WallpaperSetter SetWallpaperSetter(WallpaperSetter setter) { return std::exchange(Setter(), std::move(setter)); }

bool SetDesktopWallpaper(const QString& path) {
    // A non-empty installed setter replaces the desktop lookup entirely.
    if (Setter()) return Setter()(path);
    return DesktopWallpaper(path);
}

TImgVideo::TImgVideo(QObject* parent) : QObject(parent) {
    // With no controller or run, these defaults report length 0 and not paused.
    PlayingLength = [] { return Ctrl && Ctrl->Run ? Ctrl->Run->Length : 0; };
    IsPaused = [] { return Ctrl && Ctrl->Run && Ctrl->Run->Paused; };
    // This is the same inset TDspack uses for its draw area, which starts at (7, 15) of the
    // window.
    InnerArea = [] { return Form4 ? QSize(Form4->width() - 14, Form4->height() - 20) : QSize(); };
    AskSaveName = [] {
        QFileDialog dialog(nullptr);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setNameFilter(QStringLiteral("*.bmp (*.bmp)"));
        platform::PrepareFileDialog(dialog);
        // value(0) yields an empty string when nothing was selected, which callers treat as
        // cancelled.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    AskFolder = [](const QString& start) {
        QFileDialog dialog(nullptr, QStringLiteral("请选择保存的路径"), start);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        platform::PrepareFileDialog(dialog);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
}

// The capture timer is a child: it stops and goes with this object, so no tick outlives it.
TImgVideo::~TImgVideo() {
    if (timer_) timer_->stop();
}

const TSettingsStore& TImgVideo::Settings() const {
    // Used only when no store was set and there is no controller; every read then returns its
    // default.
    static const TSettingsStore empty;
    if (store_) return *store_;
    return Ctrl ? Ctrl->Settings : empty;
}

void TImgVideo::LoadSettings() { LoadSettings(Settings()); }

void TImgVideo::LoadSettings(const TSettingsStore& settings) {
    const int brightness = FilterValue(settings, "BrightnessValue");
    const int contrast = FilterValue(settings, "ContrastValue");
    const int saturation = FilterValue(settings, "SaturationValue");
    const int red = FilterValue(settings, "RGBRed");
    const int green = FilterValue(settings, "RGBGreen");
    const int blue = FilterValue(settings, "RGBBlue");
    const QString control = settings.ReadString(QStringLiteral("VideoControl"), QString());
    // A negative delay would be a sleep that never ends on the streaming thread.
    const int rate = settings.ReadInteger(QStringLiteral("VideoDisplayRate"), 100);
    // Worked example: rate 100 gives 0 ms, 50 gives 100 ms and 0 gives 200 ms. A rate of -20 would
    // give 240 and is clamped to 200; a rate of 150 would give -100 and is clamped to 0.
    frameDelay_ = std::clamp(200 - 2 * std::clamp(rate, -1000, 1000), 0, 200);
    // The streaming thread filters a frame under the frame lock: taking it here means a frame is
    // filtered wholly with the old values or wholly with the new ones, never with a mixture.
    std::lock_guard guard(FrameLock);
    brightness_ = brightness;
    contrast_ = contrast;
    saturation_ = saturation;
    red_ = red;
    green_ = green;
    blue_ = blue;
    // Example: "1101" turns on brightness, contrast and RGB. Characters past the end of the
    // string, and any character other than '1', leave the flag off.
    for (int i = 0; i < 6; ++i) flags_[i] = i < control.size() && control[i] == QLatin1Char('1') ? 1 : 0;
}

// The filters run in a fixed order (RGB, saturation, contrast, brightness, soften, sharpen),
// independent of the enum's order. The lock is not taken here; the caller holds FrameLock.
void TImgVideo::ApplyFilters(QImage* frame) const {
    namespace ff = framefilters;
    if (flags_[kRgb]) ff::AdjustRGB(frame, red_, green_, blue_);
    if (flags_[kSaturation]) ff::AdjustSaturation(frame, saturation_);
    if (flags_[kContrast]) ff::AdjustContrast(frame, contrast_);
    if (flags_[kBrightness]) ff::AdjustBrightness(frame, brightness_);
    if (flags_[kSoften]) ff::Soften(frame);
    if (flags_[kSharpen]) ff::Sharpen(frame);
}

int TImgVideo::CaptureSetting(const char* name, int def) const {
    return Settings().ReadInteger(QLatin1String(name), def);
}

QString TImgVideo::CaptureFolder() const {
    const QString install = Ctrl ? Ctrl->InstallFolder : QString();
    return Settings().ReadString(QStringLiteral("GetVideoFolder"), install);
}

// For mode 0 the size is the primary screen's (800x600 with no screen). Otherwise GetVideoType
// picks it: 1 gives the window area, 2 gives the stored width and height, and 0 gives the frame's
// size. Any other type leaves QSize() at -1x-1, which the clamp below turns into 1x1.
QImage TImgVideo::CapturePicture(int mode) {
    QSize size;
    if (mode == 0) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        size = screen ? screen->size() : QSize(800, 600);
    } else if (const int type = CaptureSetting("GetVideoType", 0); type == 1) {
        size = InnerArea();
    } else if (type == 2) {
        size = QSize(CaptureSetting("GetVideoWidth", 800), CaptureSetting("GetVideoHeight", 600));
    }
    // The frame is read under its lock: the streaming thread writes it in place.
    std::lock_guard guard(FrameLock);
    if (mode != 0 && CaptureSetting("GetVideoType", 0) == 0) size = FrameBitmap.size();
    // Hand-edited sizes (0, negative, huge) become a picture that can be made.
    size = QSize(std::clamp(size.width(), 1, kMaxCaptureSide), std::clamp(size.height(), 1, kMaxCaptureSide));
    QImage picture(size, QImage::Format_RGB888);
    // With no frame yet, the capture is a black picture of the chosen size.
    picture.fill(Qt::black);
    if (!FrameBitmap.isNull()) {
        QPainter painter(&picture);
        // The frame is stretched over the whole picture, so its aspect ratio is not kept.
        painter.drawImage(QRect(QPoint(0, 0), size), FrameBitmap);
    }
    return picture;
}

bool TImgVideo::Save(const QImage& picture, const QString& path) {
    // On failure the user is shown the path, and false tells the caller nothing was written.
    if (picture.save(path, "BMP")) return true;
    platform::ShowMessage(QStringLiteral("无法保存图片：%1").arg(path), QStringLiteral("错误"), platform::MessageIcon::Error);
    return false;
}

void TImgVideo::SaveWallpaper(const QImage& picture) {
    // With no controller, the name is relative to the working directory.
    const QString path = (Ctrl ? Ctrl->InstallFolder : QString()) + QStringLiteral("Velmora Player.bmp");
    if (!Save(picture, path)) return;
    platform::TRegistry registry;
    if (registry.OpenKey(QStringLiteral("Control Panel\\Desktop"), true)) {
        registry.WriteString(QStringLiteral("TileWallPaper"), QStringLiteral("0"));
        registry.WriteString(QStringLiteral("Wallpaper"), path);
    }
    // When the desktop refuses, the bitmap stays saved and the user is only warned.
    if (!SetDesktopWallpaper(path))
        platform::ShowMessage(QStringLiteral("图片已保存为 %1，但桌面没有接受墙纸设置。").arg(path),
                              QStringLiteral("设为墙纸"), platform::MessageIcon::Warning);
}

void TImgVideo::Capture(int mode) {
    // Mode 2 takes no picture now; the first numbered capture happens at the first timer tick.
    if (mode == 2) {
        const QString chosen = AskFolder(CaptureFolder());
        if (chosen.isEmpty()) return;
        // The trailing slash is needed because NumberedCaptureName appends the file name directly
        // to the folder.
        if (Ctrl) Ctrl->WriteString(QStringLiteral("GetVideoFolder"), chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
        // The timer is created once and reused, so choosing a folder again restarts it with the
        // current interval.
        if (!timer_) {
            timer_ = new QTimer(this);
            connect(timer_, &QTimer::timeout, this, &TImgVideo::CaptureTimer);
        }
        // Example: a stored 50 ms becomes 100 ms; a missing value gives 2000 ms.
        timer_->setInterval(std::max(kMinCaptureIntervalMs, CaptureSetting("GetVideoTime", 2000)));
        timer_->start();
        return;
    }
    const QImage picture = CapturePicture(mode);
    if (mode == 0) {
        SaveWallpaper(picture);
    } else if (mode == 1) {
        QString name = AskSaveName();
        if (name.isEmpty()) return;
        // The extension check ignores case: "shot" becomes "shot.bmp", while "a.BMP" is kept as
        // typed.
        if (!name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)) name += QStringLiteral(".bmp");
        Save(picture, name);
    } else if (mode == 3) {
        Save(picture, NumberedCaptureName(CaptureFolder(), [](const QString& path) { return QFile::exists(path); }));
    }
}

void TImgVideo::CaptureTimer() {
    if (!timer_) return;
    // When nothing is playing, the timed capture ends; only choosing a folder again with mode 2
    // restarts it.
    if (PlayingLength() <= 0) {
        timer_->stop();
        return;
    }
    // While paused, a tick is skipped but the timer keeps running, so captures resume with
    // playback.
    if (!IsPaused()) Capture(3);
}
