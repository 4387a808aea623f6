/*
 * Runs a private X desktop for tests and reads the player's windows from it. The constructor makes
 * a temporary home and XDG folders, then starts in turn a session bus, an Xvfb server, openbox and
 * trayer as helpers, waiting for each to answer before the next. StartPlayer copies the built
 * install folder, writes setup.ini with the main window's place and starts the player.
 * Environment() points every child process at this desktop and its folders. The queries ask the X
 * server directly through the one Display connection x_, finding the player's windows by their
 * _NET_WM_PID and the main window by the place the setup gave it, while xdotool drives the pointer
 * and keys.
 */
#include "tests/desktop/desktop_session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/scrnsaver.h>

namespace desktop {
namespace {

// How long a helper or the player may take to start, to write its first line, or to show its main
// window.
constexpr int kStartMs = 15000;
// How long one xdotool run may take before it is killed.
constexpr int kCommandMs = 10000;
// Where the setup puts the main window, which finds it among the player's windows.
constexpr QPoint kMainPlace{150, 110};

// x_ is kept as a void pointer; every query casts it back to the Xlib display here.
Display* X(void* x) { return static_cast<Display*>(x); }

// The X errors of a window that went away between two requests are expected here.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// Reads up to 4096 32-bit items. Xlib returns format-32 data as an array of C longs even where
// long is 64 bits, so the items copy straight into unsigned longs. A missing property, a failed
// read or a type that does not match yields an empty list.
std::vector<unsigned long> Property(Display* x, unsigned long window, const char* name, Atom type) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 4096, False, type, &actualType, &format, &count,
                           &after, &data) != Success || !data)
        return values;
    // Only 32-bit properties are taken; 8- and 16-bit ones give an empty list.
    if (format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    XFree(data);
    return values;
}

// Accepts any type but keeps only 8-bit data, read as UTF-8, which is how _NET_WM_NAME is stored;
// anything else gives an empty string.
QString TextProperty(Display* x, unsigned long window, const char* name) {
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, 4096, False, AnyPropertyType, &actualType,
                           &format, &count, &after, &data) != Success || !data)
        return {};
    const QString text = format == 8 ? QString::fromUtf8(reinterpret_cast<const char*>(data), int(count)) : QString();
    XFree(data);
    return text;
}

// Depth first, visiting each descendant before its own children, but not the starting window
// itself. The child list is copied and freed before recursing. A window destroyed meanwhile makes
// XQueryTree fail, and its subtree is skipped without an error reaching the test.
void Walk(Display* x, unsigned long window, const std::function<void(unsigned long)>& visit) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(x, window, &root, &parent, &children, &count)) return;
    std::vector<unsigned long> list(children, children + count);
    if (children) XFree(children);
    for (unsigned long child : list) {
        visit(child);
        Walk(x, child, visit);
    }
}

// Rebuilds the tree under `to` by swapping the prefix: with from "/i", the entry "/i/lib/a.so"
// goes to to + "/lib/a.so". Hidden entries are included, and the first failed folder or file stops
// the copy with false.
bool CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A bare program name, looked up on PATH when QProcess starts it.
QString XvfbProgram() { return QStringLiteral("Xvfb"); }

// The first failure leaves its reason in error_ and stops here, so no later helper starts. The bus
// comes first so that every later helper inherits its address. StartX must precede the window
// manager and tray, which need displayName_ and x_.
Desktop::Desktop(Options options) {
    if (!root_.isValid()) {
        error_ = "no temporary folder";
        return;
    }
    for (const char* sub : {"home", "runtime", "config", "data", "cache", "home/Desktop"}) QDir(root_.path()).mkpath(sub);
    // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
    QFile::setPermissions(root_.path() + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Lies under XDG_CONFIG_HOME, so the player's desktop folder resolves to home/Desktop inside
    // the temporary root.
    QFile dirs(root_.path() + "/config/user-dirs.dirs");
    if (dirs.open(QIODevice::WriteOnly)) dirs.write("XDG_DESKTOP_DIR=\"" + root_.path().toUtf8() + "/home/Desktop\"\n");
    dirs.close();
    if (options.sessionBus && !StartSessionBus()) return;
    if (!StartX()) return;
    if (options.windowManager && !StartWindowManager()) return;
    if (options.tray && !StartTray()) return;
}

// The player goes first, then this connection. Helpers are killed newest first (tray, window
// manager, Xvfb, bus), so clients stop before the server they use.
Desktop::~Desktop() {
    if (player_ && player_->state() != QProcess::NotRunning) {
        player_->kill();
        player_->waitForFinished(5000);
    }
    if (x_) XCloseDisplay(X(x_));
    for (auto it = helpers_.rbegin(); it != helpers_.rend(); ++it) {
        if ((*it)->state() == QProcess::NotRunning) continue;
        (*it)->kill();
        (*it)->waitForFinished(5000);
    }
}

// Starts from the machine's environment and overrides the display, home and XDG folders, so a
// child reads and writes only inside the temporary root.
QStringList Desktop::Environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString root = root_.path();
    env.insert("DISPLAY", displayName_);
    env.insert("HOME", root + "/home");
    env.insert("XDG_RUNTIME_DIR", root + "/runtime");
    env.insert("XDG_CONFIG_HOME", root + "/config");
    env.insert("XDG_DATA_HOME", root + "/data");
    env.insert("XDG_CACHE_HOME", root + "/cache");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("VELMORA_AUDIO_SINK", "fakesink");
    env.insert("VELMORA_NO_POWER_OFF", "1");
    // No session bus of the machine's: the desktop is this test's alone.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    // Without a bus of its own, the child gets no bus address at all.
    if (!busAddress_.isEmpty()) env.insert("DBUS_SESSION_BUS_ADDRESS", busAddress_);
    env.insert("NO_AT_BRIDGE", "1");
    // Left out here, so only StartPlayer (when realMessageBoxes is false) or HandOver adds it.
    env.remove("VELMORA_MESSAGES_TO_STDERR");
    return env.toStringList();
}

// Standard error goes to the test's own output, while standard output stays readable for
// FirstLine. On success the process is kept in helpers_ for the destructor. On failure it is
// destroyed at once, error_ is set and null is returned.
QProcess* Desktop::Start(const QString& program, const QStringList& arguments) {
    auto process = std::make_unique<QProcess>();
    process->setEnvironment(Environment());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(program, arguments);
    if (!process->waitForStarted(kStartMs)) {
        error_ = program + " did not start";
        return nullptr;
    }
    helpers_.push_back(std::move(process));
    return helpers_.back().get();
}

namespace {

// The first line a helper writes to its standard output, trimmed; empty when none came in time.
QByteArray FirstLine(QProcess* helper) {
    // Reads until a newline arrives, the deadline passes or the helper exits; a partial line with
    // no newline yields empty.
    QByteArray text;
    const QDeadlineTimer deadline(kStartMs);
    while (!text.contains('\n') && !deadline.hasExpired() && helper->state() == QProcess::Running) {
        helper->waitForReadyRead(int(deadline.remainingTime()));
        text += helper->readAllStandardOutput();
    }
    return text.contains('\n') ? text.left(text.indexOf('\n')).trimmed() : QByteArray();
}

}  // namespace

// -displayfd 1 lets Xvfb pick a free display and print its number: "3\n" becomes ":3". The 24-bit
// 1024x768 screen is what Grab reads, and TCP listening is off.
bool Desktop::StartX() {
    // The server writes its display number to standard output once it accepts clients.
    QProcess* server = Start(XvfbProgram(), {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!server) return false;
    const QByteArray number = FirstLine(server);
    if (number.isEmpty()) {
        error_ = "Xvfb gave no display number";
        return false;
    }
    displayName_ = ":" + QString::fromLatin1(number);
    x_ = XOpenDisplay(displayName_.toLatin1().constData());
    if (!x_) {
        error_ = "cannot open " + displayName_;
        return false;
    }
    // Installed only once the display is open; the handler is process-wide and swallows every
    // later X error.
    XSetErrorHandler(IgnoreErrors);
    return true;
}

// --print-address=1 sends the bus address to standard output, read as the first line.
bool Desktop::StartSessionBus() {
    // The daemon writes its address to standard output once it accepts clients.
    QProcess* daemon = Start("dbus-daemon", {"--session", "--nofork", "--nosyslog", "--print-address=1"});
    if (!daemon) return false;
    busAddress_ = QString::fromLatin1(FirstLine(daemon));
    if (busAddress_.isEmpty()) {
        error_ = "dbus-daemon gave no address";
        return false;
    }
    return true;
}

// Ready once the root carries _NET_SUPPORTING_WM_CHECK, which a window manager following EWMH
// sets.
bool Desktop::StartWindowManager() {
    if (!Start("openbox", {"--sm-disable"})) return false;
    Display* x = X(x_);
    const bool up = WaitFor([x] {
        return !Property(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
    });
    if (!up) error_ = "openbox did not take the screen";
    return up;
}

// Ready once some client owns the _NET_SYSTEM_TRAY_S0 selection, which is how a system tray
// announces itself.
bool Desktop::StartTray() {
    if (!Start("trayer", {"--edge", "bottom", "--align", "right", "--SetDockType", "true", "--SetPartialStrut", "true",
                          "--widthtype", "pixel", "--width", "120", "--height", "24", "--expand", "false"}))
        return false;
    Display* x = X(x_);
    const Atom selection = XInternAtom(x, "_NET_SYSTEM_TRAY_S0", False);
    const bool up = WaitFor([x, selection] { return XGetSelectionOwner(x, selection) != 0; });
    if (!up) error_ = "trayer did not take the tray";
    return up;
}

// A 1x1 unmapped window of this connection claims the tray selection. Dock requests sent with an
// empty event mask go to the client that created the window, so they queue on x_ without any
// XSelectInput.
bool Desktop::AddTrayThatDocksNothing() {
    Display* x = X(x_);
    const ::Window root = DefaultRootWindow(x);
    const ::Window owner = XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0);
    const Atom selection = XInternAtom(x, "_NET_SYSTEM_TRAY_S0", False);
    XSetSelectionOwner(x, selection, owner, CurrentTime);
    // The announcement a tray host sends when it takes the selection; its dock requests are
    // never read.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = XInternAtom(x, "MANAGER", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = static_cast<long>(selection);
    event.xclient.data.l[2] = static_cast<long>(owner);
    XSendEvent(x, root, False, StructureNotifyMask, &event);
    XSync(x, False);
    trayOwner_ = owner;
    // Checked after the sync, so the answer reflects the server's state.
    if (XGetSelectionOwner(x, selection) == owner) return true;
    error_ = "the tray selection was not taken";
    return false;
}

// Drains every client message queued for trayOwner_ and answers whether any was a tray opcode.
// Each call therefore reports only requests that arrived since the last one. Without
// AddTrayThatDocksNothing, trayOwner_ is 0 and the answer is false.
bool Desktop::DockRequested() const {
    Display* x = X(x_);
    const Atom opcode = XInternAtom(x, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSync(x, False);
    XEvent event;
    bool asked = false;
    while (trayOwner_ && XCheckTypedWindowEvent(x, trayOwner_, ClientMessage, &event))
        asked = asked || event.xclient.message_type == opcode;
    return asked;
}

// Sends a polite terminate signal. Succeeds only if the player exits normally with code 0 within
// ms; a player that is not running gives false.
bool Desktop::StopPlayer(int ms) {
    if (!player_ || player_->state() == QProcess::NotRunning) return false;
    player_->terminate();
    return player_->waitForFinished(ms) && player_->exitStatus() == QProcess::NormalExit && player_->exitCode() == 0;
}

QSize Desktop::ScreenSize() const {
    Display* x = X(x_);
    return {DisplayWidth(x, DefaultScreen(x)), DisplayHeight(x, DefaultScreen(x))};
}

// Each start makes a fresh copy in root/player. The copied setup.ini and velmora.kpl are removed
// so only the given setup applies. The MA_L and MA_T keys put the main window at kMainPlace, where
// MainWindow looks for it.
bool Desktop::StartPlayer(const QStringList& arguments, const QByteArray& setupIni, bool realMessageBoxes) {
    const QString folder = root_.path() + "/player";
    if (!CopyTree(QStringLiteral(VELMORA_BUILT_INSTALL_DIR), folder)) {
        error_ = "cannot copy the install folder";
        return false;
    }
    QFile::remove(folder + "/setup.ini");
    QFile::remove(folder + "/velmora.kpl");
    QFile setup(folder + "/setup.ini");
    // The caller's lines follow the place, in the same CRLF form, as kSetup does with its AV_L and
    // AV_T keys.
    const QByteArray lines = QStringLiteral("MA_L=%1\r\nMA_T=%2\r\n").arg(kMainPlace.x()).arg(kMainPlace.y()).toLatin1() + setupIni;
    if (!setup.open(QIODevice::WriteOnly) || setup.write(lines) != lines.size()) {
        error_ = "cannot write setup.ini";
        return false;
    }
    setup.close();
    player_ = std::make_unique<QProcess>();
    QStringList env = Environment();
    if (!realMessageBoxes) env << "VELMORA_MESSAGES_TO_STDERR=1";
    player_->setEnvironment(env);
    // Both output channels are captured together for PlayerOutput.
    player_->setProcessChannelMode(QProcess::MergedChannels);
    player_->setWorkingDirectory(root_.path() + "/home");
    player_->start(folder + "/velmora", arguments);
    if (!player_->waitForStarted(kStartMs)) {
        error_ = "the player did not start";
        return false;
    }
    // A started process is not enough: success means the main window is found and viewable.
    if (!WaitFor([this] { return MainWindow() && MainWindow()->viewable; }, kStartMs)) {
        error_ = "the main window did not show: " + PlayerOutput();
        return false;
    }
    return true;
}

// Runs a second player from the install folder and waits up to ms for it to exit. Any exit code
// counts as long as it exits normally in time; otherwise it is killed and false is returned.
bool Desktop::HandOver(const QStringList& arguments, int ms) {
    QProcess second;
    QStringList env = Environment();
    env << "VELMORA_MESSAGES_TO_STDERR=1";
    second.setEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setWorkingDirectory(root_.path() + "/home");
    second.start(InstallFolder() + "velmora", arguments);
    if (second.waitForFinished(ms)) return second.exitStatus() == QProcess::NormalExit;
    second.kill();
    second.waitForFinished(2000);
    return false;
}

// Output is added to playerOutput_, so every call returns all that the player wrote since it
// started.
QString Desktop::PlayerOutput() {
    // No event loop runs here: what the player wrote so far is taken from the pipe by a wait.
    if (player_) {
        player_->waitForReadyRead(0);
        playerOutput_ += player_->readAll();
    }
    return QString::fromUtf8(playerOutput_);
}

// Empty when the window no longer exists. The place is in root coordinates with the size excluding
// the border.
std::optional<Window> Desktop::Describe(unsigned long id) const {
    Display* x = X(x_);
    XWindowAttributes a;
    if (!XGetWindowAttributes(x, id, &a)) return std::nullopt;
    Window w;
    w.id = id;
    int left = 0, top = 0;
    ::Window child = 0;
    XTranslateCoordinates(x, id, DefaultRootWindow(x), 0, 0, &left, &top, &child);
    w.place = QRect(left, top, a.width, a.height);
    w.viewable = a.map_state == IsViewable;
    w.unmanaged = a.override_redirect;
    const std::vector<unsigned long> state = Property(x, id, "WM_STATE", AnyPropertyType);
    // WM_STATE's first item holds the state a window manager set; without one there is none, and
    // iconic stays false.
    w.iconic = !state.empty() && state[0] == IconicState;
    ::Window owner = 0;
    w.transient = XGetTransientForHint(x, id, &owner) && owner != 0;
    w.title = TextProperty(x, id, "_NET_WM_NAME");
    return w;
}

// Searches the whole tree, so windows reparented into window-manager frames are still found. Keeps
// the player's windows whose override-redirect flag matches, that are not its tray icons and that
// are larger than 8x8, in tree order. The sync first makes recent changes visible.
std::vector<Window> Desktop::PlayerWindowsWhere(bool unmanaged) const {
    std::vector<Window> windows;
    Display* x = X(x_);
    const unsigned long pid = static_cast<unsigned long>(PlayerPid());
    if (!pid) return windows;
    XSync(x, False);
    const std::vector<unsigned long> icons = TrayIconsOfPlayer();
    Walk(x, DefaultRootWindow(x), [&](unsigned long id) {
        const std::vector<unsigned long> owner = Property(x, id, "_NET_WM_PID", XA_CARDINAL);
        if (owner.empty() || owner[0] != pid) return;
        // The tray icons live inside the tray, not on the desktop.
        if (std::find(icons.begin(), icons.end(), id) != icons.end()) return;
        if (const std::optional<Window> w = Describe(id);
            w && w->unmanaged == unmanaged && w->place.width() > 8 && w->place.height() > 8)
            windows.push_back(*w);
    });
    return windows;
}

// Menus and tips pass the window manager by; they are not the player's windows.
std::vector<Window> Desktop::PlayerWindows() const { return PlayerWindowsWhere(false); }

// The tray icon's own small window, unmanaged before a tray takes it in, is no menu: taken for
// one, it let a case type into a menu that had not opened yet.
std::optional<Window> Desktop::PopupWindow() const {
    // The first viewable override-redirect window larger than 40x40 in both directions.
    for (const Window& w : PlayerWindowsWhere(true))
        if (w.viewable && w.place.width() > 40 && w.place.height() > 40) return w;
    return std::nullopt;
}

// mainId_ persists across calls, so a main window moved later is still followed. If that window is
// destroyed, Describe gives empty.
std::optional<Window> Desktop::MainWindow() const {
    if (mainId_) return Describe(mainId_);
    // Found once, at the place the setup gave it; followed by its id from then on.
    for (const Window& w : PlayerWindows())
        if (w.place == QRect(kMainPlace, QSize(275, 116)) && w.viewable) mainId_ = w.id;
    return mainId_ ? Describe(mainId_) : std::nullopt;
}

// Every other player window exactly 275 pixels wide, the main window's width.
std::vector<Window> Desktop::GluedWindows() const {
    std::vector<Window> glued;
    const std::optional<Window> main = MainWindow();
    if (!main) return glued;
    for (const Window& w : PlayerWindows())
        if (w.id != main->id && w.place.width() == 275) glued.push_back(w);
    return glued;
}

// The first window that is not the main one, is not 275 wide and carries the player's title.
std::optional<Window> Desktop::VideoWindow() const {
    const std::optional<Window> main = MainWindow();
    if (!main) return std::nullopt;
    for (const Window& w : PlayerWindows())
        if (w.id != main->id && w.place.width() != 275 && w.title == QLatin1String("Velmora Player")) return w;
    return std::nullopt;
}

// The first viewable player window with any other title.
std::optional<Window> Desktop::DialogWindow() const {
    for (const Window& w : PlayerWindows())
        if (w.viewable && w.title != QLatin1String("Velmora Player")) return w;
    return std::nullopt;
}

// Matches a title prefix on any window of any process, taking the first in tree order.
std::optional<Window> Desktop::WindowTitled(const QString& title) const {
    Display* x = X(x_);
    std::optional<Window> found;
    XSync(x, False);
    Walk(x, DefaultRootWindow(x), [&](unsigned long id) {
        if (!found && TextProperty(x, id, "_NET_WM_NAME").startsWith(title)) found = Describe(id);
    });
    return found;
}

// EWMH lists these bottom to top; without a window manager the list is empty.
std::vector<unsigned long> Desktop::ManagedStacking() const {
    Display* x = X(x_);
    return Property(x, DefaultRootWindow(x), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
}

// Returns 0 when no window has the class "trayer"; both class strings are freed after each match.
unsigned long Desktop::TrayWindow() const {
    Display* x = X(x_);
    unsigned long found = 0;
    Walk(x, DefaultRootWindow(x), [&](unsigned long id) {
        XClassHint hint;
        if (found || !XGetClassHint(x, id, &hint)) return;
        // The panel itself; the program's leader window is of class "Trayer".
        if (QByteArray(hint.res_class) == "trayer") found = id;
        XFree(hint.res_name);
        XFree(hint.res_class);
    });
    return found;
}

// 0 when the player has no icon in the tray.
unsigned long Desktop::TrayIconOfPlayer() const {
    const std::vector<unsigned long> icons = TrayIconsOfPlayer();
    return icons.empty() ? 0 : icons.front();
}

bool Desktop::HasSkipTaskbar(unsigned long id) const { return HasState(id, "_NET_WM_STATE_SKIP_TASKBAR"); }

bool Desktop::HasState(unsigned long id, const char* state) const {
    Display* x = X(x_);
    const Atom wanted = XInternAtom(x, state, False);
    for (unsigned long atom : Property(x, id, "_NET_WM_STATE", XA_ATOM))
        if (atom == wanted) return true;
    return false;
}

// 0 when no window manager sets the property.
unsigned long Desktop::ActiveWindow() const {
    Display* x = X(x_);
    const std::vector<unsigned long> active = Property(x, DefaultRootWindow(x), "_NET_ACTIVE_WINDOW", XA_WINDOW);
    return active.empty() ? 0 : active[0];
}

std::vector<unsigned long> Desktop::MotifHints(unsigned long id) const {
    return Property(X(x_), id, "_MOTIF_WM_HINTS", AnyPropertyType);
}

bool Desktop::Allows(unsigned long id, const char* action) const {
    Display* x = X(x_);
    const Atom wanted = XInternAtom(x, action, False);
    for (unsigned long atom : Property(x, id, "_NET_WM_ALLOWED_ACTIONS", XA_ATOM))
        if (atom == wanted) return true;
    return false;
}

// Deletes the property directly, bypassing the window manager. The sync makes sure it is gone
// before the next request.
void Desktop::DropStates(unsigned long id) const {
    Display* x = X(x_);
    XDeleteProperty(x, id, XInternAtom(x, "_NET_WM_STATE", False));
    XSync(x, False);
}

// Windows inside the tray owned by the player's process; empty when there is no tray or no player.
std::vector<unsigned long> Desktop::TrayIconsOfPlayer() const {
    std::vector<unsigned long> icons;
    const unsigned long tray = TrayWindow();
    const unsigned long pid = static_cast<unsigned long>(PlayerPid());
    if (!tray || !pid) return icons;
    Display* x = X(x_);
    Walk(x, tray, [&](unsigned long id) {
        const std::vector<unsigned long> owner = Property(x, id, "_NET_WM_PID", XA_CARDINAL);
        if (!owner.empty() && owner[0] == pid) icons.push_back(id);
    });
    return icons;
}

// Polls every 20 ms on the calling thread with no event loop. The condition is checked again after
// each sleep before the deadline, so one that is already true passes even with ms 0.
bool Desktop::WaitFor(const std::function<bool()>& condition, int ms) {
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
    return true;
}

// Uses the same DISPLAY as the player. True only for a normal exit with code 0 within kCommandMs;
// otherwise it is killed.
bool Desktop::Xdotool(const QStringList& arguments) const {
    QProcess tool;
    tool.setEnvironment(Environment());
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(kCommandMs)) {
        tool.kill();
        tool.waitForFinished(2000);
        return false;
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// --sync waits until the pointer has arrived before clicking; button 3 is the right button the
// tests use for menus.
bool Desktop::Click(QPoint at, int button) const {
    return Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click",
                    QString::number(button)});
}

bool Desktop::DoubleClick(QPoint at) const {
    return Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2",
                    "--delay", "80", "1"});
}

// Eight evenly spaced moves, the last landing exactly on `to`: from (0,0) to (80,40) passes
// through (10,5), (20,10) and so on.
bool Desktop::Drag(QPoint from, QPoint to) const {
    QStringList steps = {"mousemove", "--sync", QString::number(from.x()), QString::number(from.y()), "mousedown", "1"};
    // The player follows the pointer's moves: a few steps on the way, as a hand makes them.
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (to - from) * i / 8;
        steps << "sleep" << "0.03" << "mousemove" << QString::number(p.x()) << QString::number(p.y());
    }
    steps << "sleep" << "0.05" << "mouseup" << "1";
    return Xdotool(steps);
}

// Space-separated keys become separate arguments, so "ctrl+o Return" presses two keys in turn.
bool Desktop::Key(const QString& keys, unsigned long window) const {
    QStringList arguments = {"key"};
    if (window) arguments << "--window" << QString::number(window);
    return Xdotool(arguments << keys.split(u' ', Qt::SkipEmptyParts));
}

// A zero delay turns the saver off; a positive one blanks the screen after that many idle seconds.
void Desktop::SetScreenSaverDelay(int seconds) const {
    XSetScreenSaver(X(x_), seconds, 0, PreferBlanking, AllowExposures);
    XSync(X(x_), False);
}

// Asks the MIT-SCREEN-SAVER extension whether the saver is running now.
bool Desktop::SaverActive() const {
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    const bool on = XScreenSaverQueryInfo(X(x_), DefaultRootWindow(X(x_)), info) && info->state == ScreenSaverOn;
    XFree(info);
    return on;
}

// Xvfb's 24-bit screen stores each pixel in 32 bits, which Format_RGB32 reads. The QImage only
// wraps Xlib's buffer, so a deep copy is taken before XDestroyImage frees it.
QImage Desktop::Grab() const {
    Display* x = X(x_);
    const QSize size = ScreenSize();
    XImage* image = XGetImage(x, DefaultRootWindow(x), 0, 0, unsigned(size.width()), unsigned(size.height()), AllPlanes,
                              ZPixmap);
    if (!image) return {};
    QImage picture(reinterpret_cast<const uchar*>(image->data), size.width(), size.height(), image->bytes_per_line,
                   QImage::Format_RGB32);
    const QImage copy = picture.copy();
    XDestroyImage(image);
    return copy;
}

}  // namespace desktop
