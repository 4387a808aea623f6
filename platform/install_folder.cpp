#include "platform/install_folder.h"

#include "platform/file_names.h"
#include "platform/reasons.h"
#include "platform/text_file.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringView>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "names/shell_names.h"

namespace platform {

namespace {

// Path (relative to the per-user folder) and hash of every shipped file as it was copied in,
// so an upgrade can tell an untouched copy from one the user edited.
const QString kManifestName = QString::fromUtf16(names::kSeededRecord);
const char* const kShippedFolders[] = {"Plugins", "skins", "Favor"};
// What the user had in the program folder while it was writable.
const char* const kUserFiles[] = {"setup.ini", "velmora.kpl"};

QString WithSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

QByteArray FileHash(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return {};
    return hash.result().toHex();
}

using Manifest = QHash<QString, QByteArray>;

Manifest ReadManifest(const QString& path) {
    Manifest manifest;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return manifest;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const int tab = int(line.indexOf('\t'));
        if (tab > 0) manifest.insert(QString::fromUtf8(line.mid(tab + 1)), line.left(tab));
    }
    return manifest;
}

bool WriteManifest(const QString& path, const Manifest& manifest) {
    QByteArray bytes;
    QStringList names = manifest.keys();
    names.sort();
    for (const QString& name : names) bytes += manifest.value(name) + '\t' + name.toUtf8() + '\n';
    return WriteTextFile(path, bytes);
}

// The umask as the kernel applies it to new files; read, not set, so no thread sees it change.
mode_t CurrentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8) & 0777);
        }
    }
    return 022;
}

// Replaces the target in one step, so a player killed half-way never finds half a library.
// The copy is the player's own file: its mode follows the umask, not the shipped file's (a
// read-only install's 0444 made settings and lists the user could not save). Empty on success,
// else the reason.
QString CopyOver(const QString& from, const QString& to) {
    QByteArray bytes;
    ReadOptions options;
    options.maxBytes = qint64(1) << 30;
    QString error;
    if (!ReadFileBytes(from, &bytes, &error, options)) return error;
    QDir().mkpath(QFileInfo(to).absolutePath());
    // Our own writer: a short write at the flush, on a full disk, committed the cut copy.
    if (!WriteTextFile(to, bytes, &error)) return error;
    const bool program = QFileInfo(from).permissions() & QFile::ExeOwner;
    ::chmod(QFile::encodeName(to).constData(), (program ? 0777 : 0666) & ~CurrentUmask());
    return {};
}

// Files the user edits in place: settings and lists, favourites, the menu, presets, stations.
bool UserEditable(const QString& relative) {
    const QString suffix = QFileInfo(relative).suffix().toLower();
    return relative.startsWith(QLatin1String("Favor/")) || suffix == QLatin1String("ini") ||
           suffix == QLatin1String("kpl") || suffix == QLatin1String("m3u") || suffix == QLatin1String("pls");
}

// One shipped file against the user's copy. A copy still equal to what was seeded follows the
// shipped file; a copy never recorded (seeded before records were kept) follows it too unless
// it is a file the user edits.
// Empty, or the reason a missing copy could not be made.
QString SeedFile(const QString& shipped, const QString& target, const QString& relative, Manifest* manifest) {
    const QByteArray shippedHash = FileHash(shipped);
    if (shippedHash.isEmpty()) return {};
    if (!QFileInfo::exists(target)) {
        QString failure = CopyOver(shipped, target);
        if (failure.isEmpty()) manifest->insert(relative, shippedHash);
        return failure;
    }
    const QByteArray current = FileHash(target);
    if (current == shippedHash) {
        manifest->insert(relative, shippedHash);
        return {};
    }
    const auto seeded = manifest->constFind(relative);
    const bool untouched = seeded != manifest->cend() ? current == *seeded : !UserEditable(relative);
    // A failed update leaves the user's working copy: nothing is missing.
    if (untouched && CopyOver(shipped, target).isEmpty()) manifest->insert(relative, shippedHash);
    return {};
}

// Empty when every shipped file has its copy and the record is written, else the first failure.
QString Seed(const QString& from, const QString& to) {
    const QString manifestPath = to + kManifestName;
    Manifest manifest = ReadManifest(manifestPath);
    const Manifest before = manifest;
    QString failure;
    for (const char* sub : kShippedFolders) {
        const QString src = from + QLatin1String(sub);
        QDir().mkpath(to + QLatin1String(sub));
        QDirIterator it(src, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString relative = QLatin1String(sub) + file.mid(src.size());
            const QString missing = SeedFile(file, to + relative, relative, &manifest);
            if (failure.isEmpty()) failure = missing;
        }
    }
    // Without every copy the folder is not ready: no record, so the next start seeds it again.
    if (!failure.isEmpty()) return failure;
    if ((manifest != before || !QFileInfo::exists(manifestPath)) && !WriteManifest(manifestPath, manifest))
        return CannotWrite(to + kManifestName);
    return {};
}

// The first use of the per-user folder takes over what the user kept in the program folder.
// Nothing already in the per-user folder is replaced. Empty on success, else the first failure.
QString TakeOver(const QString& from, const QString& to) {
    QStringList files;
    for (const char* name : kUserFiles) files << QLatin1String(name);
    QDirIterator it(from + QStringLiteral("Favor"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(from.size());
    for (const QString& relative : files) {
        if (!QFileInfo::exists(from + relative) || QFileInfo::exists(to + relative)) continue;
        if (QString failure = CopyOver(from + relative, to + relative); !failure.isEmpty()) return failure;
    }
    return {};
}

// Makes the folder and its parents; empty when it is there and writable, else the reason.
QString MakeWritableFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    for (qsizetype slash = path.indexOf('/', 1); slash >= 0; slash = path.indexOf('/', slash + 1)) {
        if (::mkdir(path.left(slash).constData(), 0777) != 0 && errno != EEXIST) return ErrnoReason(errno);
    }
    if (::mkdir(path.constData(), 0777) != 0 && errno != EEXIST) return ErrnoReason(errno);
    return ::access(path.constData(), W_OK) == 0 ? QString() : ErrnoReason(errno);
}

// No folder can be written: the program folder as it stands, and the one thing the user must know.
InstallFolderChoice ReadOnlyChoice(const QString& program, const QString& user, const QString& why) {
    const QString notice = QStringLiteral("程序文件夹 %1 不能写入，代替它的 %2 也无法使用（%3）。"
                                          "本次运行使用程序文件夹中的皮肤、播放列表和设置，所有改动都不能保存。")
                               .arg(QDir::toNativeSeparators(program), QDir::toNativeSeparators(user), why);
    return {program, notice, true};
}

}  // namespace

QString PerUserInstallFolder() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty()) data = QDir::homePath() + QLatin1String("/.local/share");
    return WithSlash(data) + QLatin1String("velmora/");
}

InstallFolderChoice ChooseInstallFolder(const QString& programFolder) {
    const QString folder = WithSlash(programFolder);
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) return {folder, {}, false};
    return ChoosePerUserFolder(folder, PerUserInstallFolder());
}

InstallFolderChoice ChoosePerUserFolder(const QString& programFolder, const QString& userFolder) {
    const QString folder = WithSlash(programFolder);
    const QString user = WithSlash(userFolder);
    // The results were ignored: the player said it had moved what it had not, then ran from an
    // empty folder and reported failed saves at the close.
    if (const QString why = MakeWritableFolder(user); !why.isEmpty()) return ReadOnlyChoice(folder, user, why);
    // The record of seeded files exists from the first use on.
    const bool firstUse = !QFileInfo::exists(user + kManifestName);
    QString failure = firstUse ? TakeOver(folder, user) : QString();
    if (failure.isEmpty()) failure = Seed(folder, user);
    if (firstUse && !failure.isEmpty()) return ReadOnlyChoice(folder, user, failure);
    InstallFolderChoice choice{user, {}, false};
    if (firstUse) {
        choice.notice = QStringLiteral("程序文件夹 %1 不能写入，设置、播放列表和收藏改存在 %2 中"
                                       "（原有的已复制过去）。  ")
                            .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(user));
    }
    return choice;
}

QString InstallFolderFor(const QString& programFolder) { return ChooseInstallFolder(programFolder).folder; }

QString InstallFolder() { return InstallFolderFor(QCoreApplication::applicationDirPath()); }

namespace {

// A save writes "<name>.XXXXXX" beside its target and renames it over the target. Matched by
// hand: a pattern here would load and compile the regular-expression engine on every start.
bool IsSaveLeftover(const QString& name) {
    constexpr qsizetype kTagLength = 6;
    for (const QLatin1String target : {QLatin1String("setup.ini."), QLatin1String("velmora.kpl."), QLatin1String(".shipped.")}) {
        if (name.size() != target.size() + kTagLength || !name.startsWith(target)) continue;
        const QStringView tag = QStringView(name).mid(target.size());
        return std::all_of(tag.begin(), tag.end(), [](QChar c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        });
    }
    return false;
}

// Removes a folder and everything below it without following a link: a link inside is removed
// as a link, whatever it names.
void RemoveTreeAt(int parent, const char* name, int depth) {
    const bool opened = ForNamesWithoutLinks(
        parent, name, [](int, const char*) { return true; },
        [depth](int fd, const QByteArray& child) {
            struct stat st;
            if (::fstatat(fd, child.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
            if (S_ISDIR(st.st_mode) && depth < 64) RemoveTreeAt(fd, child.constData(), depth + 1);
            else ::unlinkat(fd, child.constData(), 0);
        });
    if (opened) ::unlinkat(parent, name, AT_REMOVEDIR);
}

// A skin install killed half-way left its staging folder (".installing-" and six letters or
// digits) for good, megabytes of unpacked pictures.
void RemoveSkinStagingLeftovers(const QString& skins) {
    const QByteArray prefix(kSkinStagingPrefix);
    const auto isLeftover = [&prefix](int fd, const char* entry) {
        const QByteArray name(entry);
        const QByteArray tag = name.mid(prefix.size());
        struct stat st;
        return name.startsWith(prefix) && tag.size() == 6 &&
               std::all_of(tag.begin(), tag.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }) &&
               ::fstatat(fd, entry, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
    };
    ForNamesWithoutLinks(AT_FDCWD, QFile::encodeName(skins), isLeftover,
                         [](int fd, const QByteArray& name) { RemoveTreeAt(fd, name.constData(), 0); });
}

}  // namespace

void RemoveSaveLeftovers(const QString& folder) {
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (IsSaveLeftover(name)) QFile::remove(dir.filePath(name));
    }
    // Killed saves' temporaries were kept for good, the folders the player writes lists and ini
    // files in included. Those folders are looked at without following a link (a link is the
    // user's folder, not ours); the install folder itself is the one the player chose.
    RemoveSaveTemporaries(WithSlash(folder));
    RemoveSaveTemporaries(dir.filePath(QStringLiteral("Plugins")));
    RemoveSaveTemporaries(dir.filePath(QStringLiteral("Favor")));
    RemoveSkinStagingLeftovers(dir.filePath(QStringLiteral("skins")));
}

}  // namespace platform
