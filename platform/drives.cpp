// Drives from the mount table and the optical devices; folder listings for the folder scan.
#include "platform/drives.h"

#include "platform/file_names.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <numeric>

#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

// Set only by SetFakeDrives; while it holds a list, LogicalDrives returns that list instead of
// reading the system.
std::optional<QList<Drive>>& FakeDrives() {
    static std::optional<QList<Drive>> fake;
    return fake;
}

// The drives of the last query: a later listing of an audio CD's root shows its tracks.
QList<Drive>& LastDrives() {
    // Written by each LogicalDrives call and cleared by SetFakeDrives; ListFolder reads it to
    // recognise an audio-CD root.
    static QList<Drive> last;
    return last;
}

// The mount table escapes blanks and backslashes as three octal digits ("\040").
QString UnescapeMountField(const QByteArray& field) {
    QByteArray out;
    out.reserve(field.size());
    for (int i = 0; i < field.size(); ++i) {
        // An escape needs three characters after the backslash; a shorter tail or digits that are
        // not octal are copied unchanged. Example: My\040Disk reads 040 as 32 and gives "My Disk".
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            // Three octal digits can reach 511; a code above one byte is kept as plain text.
            if (ok && code < 256) {
                out.append(char(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

QString WithSlash(QString path) {
    if (!path.endsWith(u'/')) path += u'/';
    return path;
}

bool IsOpticalDevice(const QString& device) {
    const QString real = QFileInfo(device).canonicalFilePath();
    // Both the given and the resolved name are checked, so a link that points at /dev/sr0 counts
    // too.
    for (const QString& name : {device, real}) {
        if (name.startsWith(QLatin1String("/dev/sr")) || name.startsWith(QLatin1String("/dev/scd")) ||
            name.startsWith(QLatin1String("/dev/cdrom")))
            return true;
    }
    return false;
}

bool IsRemoteType(const QString& type) {
    static const QSet<QString> remote = {"nfs",  "nfs4",       "cifs",      "smb3", "smbfs",
                                         "9p",   "fuse.sshfs", "glusterfs", "ceph", "afs"};
    return remote.contains(type);
}

// sdb1 is removable when its disk sdb says so.
bool IsRemovableDevice(const QString& device) {
    // Links are resolved first, so a link to sdb1 yields the kernel's block name sdb1.
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    if (name.isEmpty()) return false;
    const QString block = QStringLiteral("/sys/class/block/") + name;
    // The partition's own flag is tried first, then its parent disk's; the first file that opens
    // decides, and none means not removable.
    for (const QString& flag : {block + "/removable", block + "/../removable"}) {
        QFile file(flag);
        if (file.open(QIODevice::ReadOnly)) return file.readAll().trimmed() == "1";
    }
    return false;
}

DriveType TypeOf(const QString& device, const QString& fsType) {
    static const QSet<QString> optical = {"iso9660", "udf", "cddafs"};
    // Optical wins over everything; only /dev devices can be removable, fixed or RAM disks, and
    // any other source, such as tmpfs or proc, is Unknown and left out by MountedDrives.
    if (optical.contains(fsType) || IsOpticalDevice(device)) return DriveType::CdRom;
    if (IsRemoteType(fsType)) return DriveType::Remote;
    if (!device.startsWith(QLatin1String("/dev/"))) return DriveType::Unknown;
    if (device.startsWith(QLatin1String("/dev/ram")) || device.startsWith(QLatin1String("/dev/zram")))
        return DriveType::RamDisk;
    return IsRemovableDevice(device) ? DriveType::Removable : DriveType::Fixed;
}

// The audio tracks of the disc in an optical drive, from its table of contents; none when the
// drive is empty, not ready or holds data only.
QList<int> AudioTracks(const QString& device) {
    QList<int> tracks;
    // O_NONBLOCK lets the drive open even with no disc in it.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return tracks;
    cdrom_tochdr header{};
    // Only a drive that reports a ready disc is asked for its table of contents.
    if (::ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT) == CDS_DISC_OK && ::ioctl(fd, CDROMREADTOCHDR, &header) == 0) {
        // Tracks run from the header's first to its last number, capped at 99 as a CD allows.
        for (int track = header.cdth_trk0; track <= header.cdth_trk1 && track <= 99; ++track) {
            cdrom_tocentry entry{};
            entry.cdte_track = static_cast<__u8>(track);
            entry.cdte_format = CDROM_MSF;
            // Data tracks carry the data bit in their control field and are skipped, so a mixed
            // disc lists only its audio tracks.
            if (::ioctl(fd, CDROMREADTOCENTRY, &entry) == 0 && !(entry.cdte_ctrl & CDROM_DATA_TRACK))
                tracks.append(track);
        }
    }
    ::close(fd);
    return tracks;
}

QList<Drive> MountedDrives(QSet<QString>* opticalDevices) {
    QList<Drive> drives;
    QFile mounts(QStringLiteral("/proc/self/mounts"));
    if (!mounts.open(QIODevice::ReadOnly)) return drives;
    QSet<QString> roots;
    for (const QByteArray& line : mounts.readAll().split('\n')) {
        // Device, mount point and file-system type are the first three space-separated fields,
        // which is why blanks inside them arrive escaped.
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3) continue;
        const QString device = UnescapeMountField(fields[0]);
        const QString root = WithSlash(UnescapeMountField(fields[1]));
        const DriveType type = TypeOf(device, QString::fromUtf8(fields[2]));
        // The first mount seen at a root is kept; later ones at the same root are skipped.
        if (type == DriveType::Unknown || roots.contains(root)) continue;
        if (type == DriveType::CdRom) {
            const QString real = QFileInfo(device).canonicalFilePath();
            // Stored under the resolved name, so LogicalDrives can skip mounted /dev/sr devices.
            opticalDevices->insert(real.isEmpty() ? device : real);
        }
        roots.insert(root);
        drives.append({root, type, {}});
    }
    return drives;
}

}  // namespace

QList<Drive> LogicalDrives() {
    // The fake list is also recorded as the last query, so ListFolder shows its audio tracks.
    if (FakeDrives()) return LastDrives() = *FakeDrives();
    QSet<QString> mountedOptical;
    QList<Drive> drives = MountedDrives(&mountedOptical);
    // QDir::System is needed for device files to be listed at all.
    const QStringList devices = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System, QDir::Name);
    for (const QString& name : devices) {
        const QString device = QStringLiteral("/dev/") + name;
        if (mountedOptical.contains(device)) continue;
        // An unmounted drive's root is its device path with a slash, such as /dev/sr0/; an empty
        // drive gets no tracks.
        drives.append({WithSlash(device), DriveType::CdRom, AudioTracks(device)});
    }
    return LastDrives() = drives;
}

void SetFakeDrives(std::optional<QList<Drive>> drives) {
    // Clearing the last query keeps ListFolder from showing tracks of a list that no longer
    // applies.
    FakeDrives() = std::move(drives);
    LastDrives().clear();
}

FileMask::FileMask(const QString& mask) : mask_(mask) {
    const QStringView tail = QStringView(mask).mid(1);
    // Only a leading star followed by plain text becomes a suffix. Example: "*.mp3" keeps ".mp3",
    // while "*.mp?" and "*" keep none and use the general match.
    if (mask.startsWith(u'*') && !tail.contains(u'*') && !tail.contains(u'?')) suffix_ = tail.toString();
}

bool FileMask::Matches(QStringView name) const {
    // Example: suffix ".mp3" matches "SONG.MP3", since the ending is compared without case.
    if (!suffix_.isEmpty()) return name.endsWith(suffix_, Qt::CaseInsensitive);
    const auto same = [](QChar a, QChar b) { return a == b || a.toCaseFolded() == b.toCaseFolded(); };
    const QStringView mask(mask_);
    // star is the last "*" seen and resume the name position it has swallowed up to; on a mismatch
    // the match restarts right after that star with one more character taken.
    qsizetype m = 0, n = 0, star = -1, resume = 0;
    // Example: "*.mp?" against "a.mp3": the star first takes nothing, "." fails on "a", the star
    // takes "a", then ".mp" matches and "?" takes "3".
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            resume = n;
        } else if (m < mask.size() && (mask[m] == u'?' || same(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (star >= 0) {  // let the last "*" take one character more
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    // Stars left at the mask's end match nothing, so "a*" matches "a"; any other mask left over
    // fails.
    return m == mask.size();
}

QString AudioTrackName(int track) {
    // Two digits with a leading zero: 7 gives Track07.cda.
    return QStringLiteral("Track%1.cda").arg(track, 2, 10, QLatin1Char('0'));
}

QList<FolderEntry> ListFolder(const QString& folder, QString* error) {
    QList<FolderEntry> entries;
    const QString root = WithSlash(folder);
    // The folder gets a trailing slash first, so "/dev/sr0" and "/dev/sr0/" both find the drive;
    // its tracks come back in table order without sorting.
    for (const Drive& drive : LastDrives()) {
        if (drive.root != root || drive.audioTracks.isEmpty()) continue;
        for (int track : drive.audioTracks) entries.append({AudioTrackName(track), false, false, false});
        return entries;
    }
    // Read through the file-name stand-in: Qt's listing leaves out names that are not UTF-8.
    QList<FolderName> names;
    ReadFolderNames(root, &names, error);
    QList<QString> keys;
    for (FolderName& found : names)
        entries.append({std::move(found.name), found.folder, found.link, false, found.special});
    // hidden is set here for every entry, from a leading dot, after the names are read.
    for (FolderEntry& entry : entries) entry.hidden = entry.name.startsWith(u'.');
    // NTFS orders a folder by upper-cased names, compared by code unit.
    QList<int> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    keys.reserve(entries.size());
    for (const FolderEntry& entry : entries) keys.append(entry.name.toUpper());
    // Keys compare by UTF-16 code unit, and the sort is stable. Example: "b.mp3", "A.mp3", "_x"
    // give B.MP3, A.MP3, _X; "_" sorts after the letters, so the order is A.mp3, b.mp3, _x, and
    // "a" and "A" keep their read order.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    QList<FolderEntry> sorted;
    sorted.reserve(entries.size());
    for (int i : order) sorted.append(std::move(entries[i]));
    return sorted;
}

}  // namespace platform
