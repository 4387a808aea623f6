/*
 * Keeps favourite playlists as name.kpl files in one folder, together with Favor.ini, an index
 * with one name per line and the newest name first. Each writing operation checks the names with
 * CheckFavouriteName, loads the index, creates the folder, changes the .kpl file and then rewrites
 * the whole index. Failures come back as text through the optional error pointer. RenamedList
 * applies the same de-duplication to a plain list for the on-screen copy.
 */
#include "platform/reasons.h"
#include "dialogs/favourite_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

#include "platform/text_file.h"
#include "player/playlist/playlist_files.h"

namespace dialogs {
namespace {

const QString kIndex = QStringLiteral("Favor.ini");

// It always returns false, so callers can return Fail(...) directly; a null error pointer simply
// drops the reason.
bool Fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

// The current Favor.ini; a missing file is an empty list, an unreadable one an error.
bool LoadNames(const QString& favorFolder, QStringList* names, QString* error) {
    names->clear();
    if (!QFileInfo::exists(favorFolder + kIndex)) return true;
    return platform::ReadTextLines(favorFolder + kIndex, names, error);
}

bool MakeFolder(const QString& favorFolder, QString* error) {
    if (QDir().mkpath(favorFolder)) return true;
    return Fail(error, platform::CannotCreate(favorFolder));
}

// The loop walks backwards so that removeAt does not shift indices still to be visited, and keep
// stays even though it matches. Example: [B, A, B] with keep 0 and name B gives [B, A].
void RemoveOthers(QStringList* names, int keep, const QString& name) {
    for (int i = int(names->size()) - 1; i >= 0; --i)
        if (i != keep && names->at(i) == name) names->removeAt(i);
}

// The path goes through Qt's file-name encoding, so std::filesystem sees the same bytes Qt would
// use.
std::filesystem::path NativePath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

}  // namespace

// The checks run in a fixed order: a name with both a forbidden sign and a control character
// reports Forbidden. "." and ".." pass the sign check and are caught afterwards.
FavouriteNameProblem CheckFavouriteName(const QString& name) {
    if (name.isEmpty()) return FavouriteNameProblem::Empty;
    if (name == u"-") return FavouriteNameProblem::Minus;
    for (const QChar c : QStringLiteral("\\/:*?\"<>|"))
        if (name.contains(c)) return FavouriteNameProblem::Forbidden;
    if (name == u"." || name == u"..") return FavouriteNameProblem::Dots;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control) return FavouriteNameProblem::Control;
    return FavouriteNameProblem::None;
}

QString FavouriteFile(const QString& favorFolder, const QString& name) { return favorFolder + name + QStringLiteral(".kpl"); }

// The .kpl file is written before the index, so a failed write leaves the index unchanged.
// Prepending and then removing the others moves an existing name to the top: adding B to [A, B]
// gives [B, A].
bool AddFavourite(const QString& favorFolder, const QString& name, const QStringList& entries, QString* error) {
    if (CheckFavouriteName(name) != FavouriteNameProblem::None) return Fail(error, QStringLiteral("无效的名称：") + name);
    QStringList names;
    if (!LoadNames(favorFolder, &names, error)) return false;
    if (!MakeFolder(favorFolder, error)) return false;
    if (!playlist::WriteKpl(FavouriteFile(favorFolder, name), entries, error)) return false;
    names.prepend(name);
    RemoveOthers(&names, 0, name);
    return platform::WriteTextLines(favorFolder + kIndex, names, error);
}

bool RenameFavourite(const QString& favorFolder, const QString& oldName, const QString& newName, QString* error) {
    // The old name comes from Favor.ini, which anyone may have edited: it must not reach outside.
    for (const QString& name : {oldName, newName})
        if (CheckFavouriteName(name) != FavouriteNameProblem::None) return Fail(error, QStringLiteral("无效的名称：") + name);
    QStringList names;
    if (!LoadNames(favorFolder, &names, error)) return false;
    if (!MakeFolder(favorFolder, error)) return false;
    const QString from = FavouriteFile(favorFolder, oldName);
    const QString to = FavouriteFile(favorFolder, newName);
    std::error_code code;
    // When the old file is missing, an existing file under the new name is removed instead, so the
    // new name never keeps the old contents.
    if (QFileInfo::exists(from)) {
        // One rename replaces the file of the new name, so no step leaves both files gone.
        std::filesystem::rename(NativePath(from), NativePath(to), code);
    } else if (QFileInfo::exists(to)) {
        std::filesystem::remove(NativePath(to), code);
    }
    // A failed rename or a failed remove is reported in either case as a rename of the old file.
    if (code) return Fail(error, platform::CannotRename(from, platform::ErrnoReason(code.value())));
    // An old name that is absent from the index is appended and then replaced in place, and other
    // entries with the new name are dropped.
    int at = int(names.indexOf(oldName));
    if (at < 0) {
        names.append(newName);
        at = int(names.size()) - 1;
    }
    names[at] = newName;
    RemoveOthers(&names, at, newName);
    return platform::WriteTextLines(favorFolder + kIndex, names, error);
}

// A selection out of range returns the list unchanged.
QStringList RenamedList(QStringList names, int selected, const QString& newName) {
    if (selected < 0 || selected >= names.size()) return names;
    names[selected] = newName;
    RemoveOthers(&names, selected, newName);
    return names;
}

}  // namespace dialogs
