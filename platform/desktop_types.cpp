/*
 * Installs the player's icons and MIME package into the user's data folder, rebuilds the
 * shared-MIME database from them, and removes them again. Place copies a shipped resource only
 * when the bytes on disk differ and sets a flag when it writes. That flag and the cache's age
 * decide whether a rebuild runs. Rebuilds run either blocking or as a background process.
 * File-scope state lets MimeRebuildDeferral scopes postpone a blocking rebuild, and makes every
 * new rebuild first wait for the background process started last. Installing and removing return
 * early when no data folder can be found.
 */
#include "platform/desktop_types.h"
#include "platform/reasons.h"

#include "platform/shell_links.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <memory>
#include <utility>

#include "names/shell_names.h"

namespace platform {

namespace {

QString Name(const char16_t* name) { return QString::fromUtf16(name); }

// Empty when neither the variable nor a home folder tells it: nothing is put at the top of the
// file system.
QString DataHome() {
    // An absolute XDG_DATA_HOME wins; a relative one is ignored and HOME decides. Example: with no
    // XDG variable and HOME=/home/u//x/.. the result is /home/u/.local/share.
    const QString value = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
    const QString home = qEnvironmentVariable("HOME");
    if (!QDir::isAbsolutePath(home) || QDir::cleanPath(home) == QLatin1String("/")) return QString();
    return QDir::cleanPath(home) + QStringLiteral("/.local/share");
}

// These paths only make sense while DataHome() is not empty; the installing and removing functions
// check that first, since otherwise the paths would start at /mime and /icons.
QString MimeFolder() { return DataHome() + QStringLiteral("/mime"); }
QString IconFolder() { return DataHome() + QStringLiteral("/icons/hicolor/scalable"); }

struct Shipped {
    QString resource;
    QString target;
};

// The application icon comes first, then one icon per own MIME type; resource and target share the
// icon's name, under apps/ or mimetypes/ of the scalable hicolor theme.
QList<Shipped> Icons() {
    QList<Shipped> icons{{QStringLiteral(":/desktop/velmora.svg"),
                          IconFolder() + QStringLiteral("/apps/") + Name(names::kDesktopEntryIcon) + QStringLiteral(".svg")}};
    for (const names::OwnMimeType& type : names::kOwnMimeTypes)
        icons.append({QStringLiteral(":/desktop/") + Name(type.icon) + QStringLiteral(".svg"),
                      IconFolder() + QStringLiteral("/mimetypes/") + Name(type.icon) + QStringLiteral(".svg")});
    return icons;
}

// Stores the reason only when the caller asked for one and always returns false, so callers can
// return its result directly.
bool Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// Writes the shipped file where it belongs unless the same bytes are there; *changed says whether
// it wrote.
bool Place(const Shipped& file, bool* changed, QString* error) {
    QFile source(file.resource);
    // A resource that cannot be read stops the call before anything on disk is touched.
    if (!source.open(QIODevice::ReadOnly)) return Fail(error, QStringLiteral("程序缺少文件%1").arg(file.resource));
    const QByteArray bytes = source.readAll();
    QFile current(file.target);
    // An absent or unreadable target falls through to writing; identical bytes return success
    // without setting *changed, so a repeated install writes nothing.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes) return true;
    current.close();
    if (!MakeFoldersRecorded(QFileInfo(file.target).absolutePath()))
        return Fail(error, CannotCreate(QFileInfo(file.target).absolutePath()));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves the previous target in place.
    QSaveFile out(file.target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return Fail(error, CannotWrite(file.target, FileReason(out)));
    *changed = true;
    return true;
}

// Used both for waiting on a previous background rebuild and for letting a blocking rebuild
// finish.
constexpr int kRebuildWaitMs = 60000;

// The number of live MimeRebuildDeferral objects; while it is above zero, InstallDesktopTypes only
// records in g_rebuildWanted that a rebuild is due.
int g_deferrals = 0;
bool g_rebuildWanted = false;
// The background rebuild started last; QPointer turns null once that process is deleted, so a
// released rebuild is never waited on.
QPointer<QProcess> g_runningRebuild;

QString MimeTool() { return QStandardPaths::findExecutable(QStringLiteral("update-mime-database")); }

bool Succeeded(const QProcess& process) {
    // A crash and a nonzero exit code both count as failure.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QString RebuildFailure(const QString& folder, QProcess& process) {
    // Logs the tool's standard error for diagnosis and returns only the short message for the
    // user.
    qWarning("velmora: update-mime-database %s: %s", qPrintable(folder),
             qPrintable(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
    return QStringLiteral("无法更新文件类型数据库%1").arg(folder);
}

// The desktop reads the database built from the packages, never the packages themselves.
bool RebuildMimeDatabase(QString* error) {
    // Two runs at once over one folder would each write the caches.
    WaitForMimeDatabaseRebuild(kRebuildWaitMs);
    const QString tool = MimeTool();
    // Without the tool on the search path there is nothing to rebuild, and that counts as success.
    if (tool.isEmpty()) return true;
    QProcess process;
    process.start(tool, {MimeFolder()});
    // A run that does not end within the wait is killed and reported like a failed one.
    if (!process.waitForFinished(kRebuildWaitMs) || !Succeeded(process)) {
        process.kill();
        return Fail(error, RebuildFailure(MimeFolder(), process));
    }
    return true;
}

void RemoveFile(const QString& path, QStringList* failures) {
    // An absent file is not a failure; only a file that exists and cannot be removed is recorded.
    if (QFileInfo::exists(path) && !QFile::remove(path)) failures->append(path);
}

// The folder and its parents up to `top`, each only while empty.
void PruneEmptyFolders(QString folder, const QString& top) {
    while (folder.startsWith(top) && QDir().rmdir(folder)) folder = QFileInfo(folder).absolutePath();
}

}  // namespace

QString OwnMimeType(const QString& extension) {
    for (const names::OwnMimeType& type : names::kOwnMimeTypes)
        if (extension.compare(Name(type.extension), Qt::CaseInsensitive) == 0) return Name(type.type);
    return QString();
}

QString MimePackageFile() { return MimeFolder() + QStringLiteral("/packages/") + Name(names::kMimePackage); }

QStringList DesktopIconFiles() {
    QStringList files;
    for (const Shipped& icon : Icons()) files.append(icon.target);
    return files;
}

bool InstallDesktopIcons(QString* error) {
    // Without a data folder nothing is installed, and that is not an error.
    if (DataHome().isEmpty()) return true;
    bool changed = false;
    for (const Shipped& icon : Icons())
        if (!Place(icon, &changed, error)) return false;
    return true;
}

bool InstallDesktopTypes(QString* error) {
    if (DataHome().isEmpty()) return true;
    if (!InstallDesktopIcons(error)) return false;
    bool changed = false;
    if (!Place({QStringLiteral(":/desktop/velmora-mime.xml"), MimePackageFile()}, &changed, error)) return false;
    // A database missing or older than the package (a rebuild that failed before) is built too.
    const QFileInfo cache(MimeFolder() + QStringLiteral("/mime.cache"));
    // Skips the rebuild only when nothing was written and mime.cache exists and is not older than
    // the package; a cache older than the package means an earlier rebuild did not finish.
    if (!changed && cache.exists() && cache.lastModified() >= QFileInfo(MimePackageFile()).lastModified()) return true;
    // Inside a deferral the rebuild is only noted; the scope's owner reads Wanted() and runs one
    // rebuild for all installs in it.
    if (g_deferrals > 0) {
        g_rebuildWanted = true;
        return true;
    }
    return RebuildMimeDatabase(error);
}

// Saves the enclosing scope's flag and clears it, so Wanted() inside this scope reports only what
// happened there.
MimeRebuildDeferral::MimeRebuildDeferral() : outerWanted_(g_rebuildWanted) {
    ++g_deferrals;
    g_rebuildWanted = false;
}

// At the outermost level the flag returns to its value from before the scope, so Wanted() must be
// read before the scope ends. Example: the outer scope noted a rebuild and the inner none; after
// the inner ends the count is 1 and the flag is true again.
MimeRebuildDeferral::~MimeRebuildDeferral() {
    --g_deferrals;
    // An outer deferral still owes what an inner one noted and did not run.
    g_rebuildWanted = outerWanted_ || (g_deferrals > 0 && g_rebuildWanted);
}

bool MimeRebuildDeferral::Wanted() const { return g_rebuildWanted; }

// With no tool, done runs at once, before this returns, and the result is nullptr; otherwise the
// process is a child of owner and is handed to the caller.
QProcess* StartMimeDatabaseRebuild(QObject* owner, std::function<void(bool ok, const QString& error)> done) {
    // Waits for a background run still going, so two runs never write the caches together.
    WaitForMimeDatabaseRebuild(kRebuildWaitMs);
    const QString tool = MimeTool();
    if (tool.isEmpty()) {
        done(true, QString());
        return nullptr;
    }
    auto* process = new QProcess(owner);
    const QString folder = MimeFolder();
    // Whichever comes first (an error to start, or the end) reports once.
    auto report = std::make_shared<std::function<void(bool, const QString&)>>(std::move(done));
    // std::exchange empties the shared callback before it runs, so a second signal finds nothing
    // and returns; the process is released only after that single report.
    const auto finish = [process, folder, report](bool ok) {
        if (!*report) return;
        const auto call = std::exchange(*report, nullptr);
        call(ok, ok ? QString() : RebuildFailure(folder, *process));
        process->deleteLater();
    };
    QObject::connect(process, &QProcess::finished, process, [process, finish] { finish(Succeeded(*process)); });
    // Other errors, such as a crash, are followed by finished, which reports them; a failure to
    // start emits no finished signal.
    QObject::connect(process, &QProcess::errorOccurred, process, [finish](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) finish(false);
    });
    // Recorded before start, so a later rebuild waits for this one.
    g_runningRebuild = process;
    process->start(tool, {folder});
    return process;
}

// True when nothing is running or the run ends in time; a run still going after timeoutMs is
// killed, given one second to end, and reported as false.
bool WaitForMimeDatabaseRebuild(int timeoutMs) {
    QProcess* const running = g_runningRebuild.data();
    if (!running || running->state() == QProcess::NotRunning) return true;
    if (running->waitForFinished(timeoutMs)) return true;
    running->kill();
    running->waitForFinished(1000);
    return false;
}

void RemoveDesktopTypes(QStringList* failures) {
    if (DataHome().isEmpty()) return;
    const QString package = MimePackageFile();
    if (QFileInfo::exists(package)) {
        RemoveFile(package, failures);
        const QString packages = QFileInfo(package).absolutePath();
        // Everything in the MIME folder but the packages is built from them: with none left, the
        // whole folder is the player's leftover.
        if (QDir(packages).isEmpty()) {
            // An empty packages folder leaves only built files, so the whole MIME folder goes;
            // otherwise the database is rebuilt from the remaining packages.
            if (!QDir(MimeFolder()).removeRecursively()) failures->append(MimeFolder());
        } else if (QString error; !RebuildMimeDatabase(&error)) {
            failures->append(error);
        }
    }
    for (const QString& icon : DesktopIconFiles()) {
        RemoveFile(icon, failures);
        // Climbs from the icon's folder up to icons/ and stops at the first folder that is not
        // empty. Example: for .../icons/hicolor/scalable/apps/x.svg it tries apps, scalable,
        // hicolor and icons, never the data folder itself.
        PruneEmptyFolders(QFileInfo(icon).absolutePath(), DataHome() + QStringLiteral("/icons"));
    }
}

}  // namespace platform
