// Where the player keeps its relative files (setup.ini, velmora.kpl, Plugins/, skins/, Favor/).
#pragma once

#include <QString>

namespace platform {

struct InstallFolderChoice {
    QString folder;  // ends in "/"
    // Set only the first time the per-user folder stands in for an unwritable program folder:
    // what the user must be told once.
    QString notice;
    // No folder could be written: `folder` is the program folder, used as it stands, and the
    // notice says that nothing of the run can be saved, and why.
    bool readOnly = false;
};

// The staging folders of a skin install are made in skins/ under this prefix and six letters or
// digits; a start removes those a killed install left.
inline constexpr char kSkinStagingPrefix[] = ".installing-";

// The folder of the program file when it is writable. Otherwise the per-user folder
// $XDG_DATA_HOME/velmora/: the first time, the settings, playlist and favourites found in the
// program folder are taken over; every time, what the program ships is brought up to date
// there, except files the user has changed. When the per-user folder cannot be made or its first
// filling fails, the program folder, read-only.
InstallFolderChoice ChooseInstallFolder(const QString& programFolder);

// What ChooseInstallFolder does with an unwritable program folder, with the per-user folder
// given (tests).
InstallFolderChoice ChoosePerUserFolder(const QString& programFolder, const QString& userFolder);

// The per-user folder that stands in for an unwritable program folder: $XDG_DATA_HOME/velmora/.
QString PerUserInstallFolder();

// ChooseInstallFolder for the running program's folder, without the notice.
QString InstallFolder();

// The folder ChooseInstallFolder gives, for tests.
QString InstallFolderFor(const QString& programFolder);

// Removes the temporary files a save killed half-way leaves beside setup.ini, velmora.kpl and
// the record of seeded files, and in the Plugins and Favor folders, and the staging folders of
// killed skin installs; never through a link.
// Call only while no other player can be saving into the folder.
void RemoveSaveLeftovers(const QString& folder);

}  // namespace platform
