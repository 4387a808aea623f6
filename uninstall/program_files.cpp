/*
 * Finds the install folder from the uninstaller's own path, refuses install folders that are
 * system, home or user folders, and deletes the shipped files through a FileRemover rooted at that
 * folder. FileRemover acts on a path only when its link-resolved parent lies under the root,
 * judges each entry with lstat so links are removed rather than followed, and collects failures as
 * text with a reason instead of stopping. DeleteProgramFiles removes contents before their
 * folders, and a folder that still holds something stays without a failure. RemoveProgramItself
 * and DeletePerUserFolder end by removing the Plugins folder and then the root, each only if
 * empty.
 */
#include "uninstall/program_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "names/shell_names.h"
#include "platform/install_folder.h"
#include "platform/reasons.h"

namespace uninstall {

namespace {

QString Name(const char16_t* text) { return QString::fromUtf16(text); }

// The trailing slash makes prefix tests compare whole path parts: "/opt/a/" is not a prefix of
// "/opt/ab/".
QString WithSlash(QString folder) {
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

// canonicalFilePath follows links and gives an empty string for a path that does not exist, so
// callers treat empty as missing.
QString Resolved(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical;
}

// A folder that does not exist yet is still to be protected.
QString ResolvedOrClean(const QString& path) {
    if (path.isEmpty()) return {};
    const QString resolved = Resolved(path);
    return resolved.isEmpty() ? QDir::cleanPath(path) : resolved;
}

// True when folder is other or one of its ancestors: "/home" against "/home/ann" compares "/home/"
// with "/home/ann/" and holds. An empty other protects nothing.
bool IsSameOrAbove(const QString& folder, const QString& other) {
    if (other.isEmpty()) return false;
    const QString a = WithSlash(folder), b = WithSlash(other);
    return b.startsWith(a);
}

// Folders of the system itself, besides the root's own children (all of which count).
constexpr std::array kSystemFolders = {
    "/usr/bin",   "/usr/sbin",       "/usr/lib",       "/usr/lib32",     "/usr/lib64",
    "/usr/libx32", "/usr/libexec",   "/usr/include",   "/usr/share",     "/usr/src",
    "/usr/games", "/usr/local",      "/usr/local/bin", "/usr/local/sbin", "/usr/local/lib",
    "/usr/local/share", "/usr/local/include", "/usr/local/etc", "/var/lib", "/var/cache",
    "/var/log",   "/var/tmp",        "/var/spool",     "/var/mail",      "/var/opt",
    "/var/local", "/var/backups",    "/etc/opt"};

QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// lstat does not follow a final link, so a link is judged as itself.
bool LinkStat(const QString& path, struct stat* st) { return ::lstat(Bytes(path).constData(), st) == 0; }

// The Plugins folder's shipped files, in the order they go.
QStringList PluginsFiles() {
    const QString p = PluginsFolder() + u'/';
    return {p + "BCSCode.dll",          p + "BCSPlus.ini",
            p + "cdrun.dll",            p + "change.dll",
            p + "EQPlus.ini",           p + "explain.dll",
            p + "FilePlus.ini",         p + "input.dll",
            Name(names::kMenuExtPlayPage), Name(names::kMenuExtPlayAllPage),
            p + "MenuPlus.ini",         p + "output.dll",
            p + "Run.htm",              p + "skins.dll",
            p + "velmora.htm",          p + "SWFLASH.OCX"};
}

}  // namespace

QString PluginsFolder() { return Name(names::kUninstallProgram).section(u'/', 0, 0); }

// For "<install>/<Plugins>/program" this gives "<install>/" with a trailing slash; empty when the
// program does not resolve or sits elsewhere.
QString InstallFolderOf(const QString& programPath) {
    const QString program = Resolved(programPath);
    if (program.isEmpty()) return {};
    const QFileInfo own(QFileInfo(program).absolutePath());
    // Exactly the Plugins folder: a folder that merely has "plugins" somewhere in its path is not
    // an install.
    if (own.fileName() != PluginsFolder()) return {};
    const QString parent = own.absolutePath();
    return parent.isEmpty() ? QString() : WithSlash(parent);
}

// Returns a label naming the kind of protected folder, or empty when the folder may be used. The
// root and each of its direct children count as system folders.
QString UnsafeInstallFolder(const QString& folder) {
    const QString path = QDir::cleanPath(folder);
    if (path == QStringLiteral("/") || QFileInfo(path).absolutePath() == QStringLiteral("/"))
        return QStringLiteral("系统文件夹");
    for (const char* system : kSystemFolders) {
        if (path == QLatin1String(system)) return QStringLiteral("系统文件夹");
    }
    // Refused only when the install folder is home itself or above it; a folder inside home passes
    // this check.
    const QString home = ResolvedOrClean(QDir::homePath());
    if (IsSameOrAbove(path, home)) return QStringLiteral("主文件夹");
    for (auto location : {QStandardPaths::GenericConfigLocation, QStandardPaths::GenericDataLocation,
                          QStandardPaths::GenericCacheLocation, QStandardPaths::DesktopLocation}) {
        const QString base = ResolvedOrClean(QStandardPaths::writableLocation(location));
        // A location with no writable path gives an empty base and is skipped.
        if (!base.isEmpty() && IsSameOrAbove(path, base)) return QStringLiteral("用户文件夹");
    }
    return {};
}

// root_ is cleaned and ends in a slash so ParentInside can compare by prefix.
FileRemover::FileRemover(const QString& installFolder) : root_(WithSlash(QDir::cleanPath(installFolder))) {}

// A missing parent, or one that is a link leading out of the root, fails the prefix test.
bool FileRemover::ParentInside(const QString& path) const {
    const QString parent = Resolved(QFileInfo(path).absolutePath());
    return !parent.isEmpty() && WithSlash(parent).startsWith(root_);
}

void FileRemover::Fail(const QString& path, int error) {
    failures_.append(QStringLiteral("%1（%2）").arg(QDir::toNativeSeparators(path), platform::PathReason(path, error)));
}

void FileRemover::RemoveFile(const QString& relative) {
    const QString path = root_ + relative;
    struct stat st;
    if (!LinkStat(path, &st)) return;
    if (S_ISDIR(st.st_mode)) return;  // a folder under a file's name is not ours
    if (!ParentInside(path)) return;  // reached through a link to elsewhere
    // ENOENT means the file is already gone, which counts as removed.
    if (::unlink(Bytes(path).constData()) != 0 && errno != ENOENT) Fail(path, errno);
}

void FileRemover::RemoveFolder(const QString& relative) {
    const QString path = root_ + relative;
    struct stat st;
    if (!LinkStat(path, &st) || !ParentInside(path)) return;
    // A link or file under a folder's name is unlinked, never followed; ENOTEMPTY or EEXIST means
    // the folder still holds something and stays without a failure.
    const int result = S_ISDIR(st.st_mode) ? ::rmdir(Bytes(path).constData()) : ::unlink(Bytes(path).constData());
    if (result != 0 && errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST) Fail(path, errno);
}

void FileRemover::RemoveFilesIn(const QString& relative, const QString& suffix) {
    const QString folder = root_ + relative;
    struct stat st;
    // A link in place of the folder leads outside: its files are not ours.
    if (!LinkStat(folder, &st) || !S_ISDIR(st.st_mode) || !ParentInside(folder)) return;
    DIR* dir = ::opendir(Bytes(folder).constData());
    if (!dir) {
        Fail(folder, errno);
        return;
    }
    // Names are collected and the directory closed before any removal; each goes through
    // RemoveFile, so subfolders and links leading out are skipped there.
    QStringList entries;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QStringLiteral(".") && name != QStringLiteral("..") && name.endsWith(suffix)) entries.append(name);
    }
    ::closedir(dir);
    for (const QString& name : entries) RemoveFile(relative + u'/' + name);
}

void FileRemover::RemoveInstallFolder() {
    // rmdir only removes an empty folder, so anything left inside keeps the install folder.
    if (::rmdir(Bytes(root_).constData()) != 0 && errno != ENOENT && errno != ENOTEMPTY && errno != EEXIST)
        Fail(root_, errno);
}

void DeleteProgramFiles(FileRemover& remover) {
    const QString defaultSkin = Name(names::kDefaultSkinFolder);
    // Files go before their folders so that each RemoveFolder can find them empty.
    remover.RemoveFilesIn(defaultSkin);
    remover.RemoveFolder(defaultSkin);
    // The install ships no skin archives in the skins folder (the built-in skin is a library in
    // Plugins), so the folder goes at once, and stays when the user added skins of their own.
    remover.RemoveFolder(Name(names::kSkinsFolder));

    const QString favourites = Name(names::kFavouritesFolder);
    remover.RemoveFilesIn(favourites, QStringLiteral(".kpl"));
    remover.RemoveFile(favourites + QStringLiteral("/Favor.ini"));
    remover.RemoveFolder(favourites);

    for (const QString& file : PluginsFiles()) remover.RemoveFile(file);

    // "$temp.swf" is what a projector movie leaves when the player did not end normally.
    for (const QString& file : {QStringLiteral("setup.ini"), QStringLiteral("velmora.ini"),
                                QStringLiteral("velmora.kpl"), Name(names::kPlayerProgram),
                                QStringLiteral("Velmora Player.bmp"),
                                QStringLiteral("$temp.swf")})
        remover.RemoveFile(file);
    for (const char16_t* page : names::kHelpPages) remover.RemoveFile(Name(page));
    remover.RemoveFile(Name(names::kSeededRecord));
    remover.RemoveFolder(Name(names::kHelpFolder));
    platform::RemoveSaveLeftovers(remover.InstallFolder());
}

bool UsesPerUserFolder(const QString& installFolder) {
    // False when the install folder is the per-user folder itself; otherwise true when the install
    // folder cannot be written.
    if (WithSlash(QDir::cleanPath(installFolder)) == ResolvedOrClean(platform::PerUserInstallFolder()) + u'/') return false;
    return ::access(Bytes(installFolder).constData(), W_OK) != 0;
}

void DeletePerUserFolder(Failures* failures) {
    const QString folder = platform::PerUserInstallFolder();
    if (!QFileInfo(folder).isDir()) return;
    // The folder is resolved before the remover is built, so a linked per-user folder is rooted at
    // its target.
    FileRemover remover(ResolvedOrClean(folder));
    DeleteProgramFiles(remover);
    // The first start seeded the whole Plugins folder, the uninstaller among it.
    remover.RemoveFile(Name(names::kUninstallProgram));
    remover.RemoveFolder(PluginsFolder());
    remover.RemoveInstallFolder();
    *failures += remover.failures();
}

void RemoveProgramItself(FileRemover& remover, const QString& programPath) {
    // The program is removed only when its resolved path lies under the install root; the
    // remainder after the root is its relative name.
    const QString program = Resolved(programPath);
    if (!program.isEmpty() && program.startsWith(remover.InstallFolder()))
        remover.RemoveFile(program.mid(remover.InstallFolder().size()));
    remover.RemoveFolder(PluginsFolder());
    remover.RemoveInstallFolder();
}

}  // namespace uninstall
