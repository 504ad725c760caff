#include "ui/information/NewDriveComboBox.h"

#include "ui/common/PageParts.h"
#include "ui/information/NewDirectoryListBox.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <vector>

namespace vx {

namespace {

bool IsUnder(const QString& path, const QString& root) {
    if (root == QLatin1String("/"))
        return path.startsWith(root);
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

struct TVolume {
    QString Root;
    QString Text;
    const char* Picture;
};

bool IsNetworkType(const QByteArray& type) {
    return type.startsWith("nfs") || type == "cifs" || type.startsWith("smb") ||
           type == "fuse.sshfs" || type == "9p";
}

const char* PictureOf(const QStorageInfo& volume) {
    const QByteArray type = volume.fileSystemType();
    const QString root = volume.rootPath();
    if (IsNetworkType(type))
        return "drive-network";
    if (type == "iso9660" || type == "udf")
        return "drive-cdrom";
    if (type == "tmpfs" || type == "ramfs")
        return "drive-ram";
    if (root.startsWith("/media/") || root.startsWith("/run/media/") || root.startsWith("/mnt/"))
        return "drive-removable";
    return "drive-hard";
}

// The volumes an author would save to: the root, the home folder's, the
// current folder's, mounted media and network shares (not the system's
// pseudo file systems).
std::vector<TVolume> ReadVolumes(const QString& current) {
    std::vector<TVolume> volumes;
    auto add = [&volumes](const QStorageInfo& volume) {
        if (!volume.isValid() || !volume.isReady())
            return;
        const QString root = volume.rootPath();
        if (std::any_of(volumes.begin(), volumes.end(),
                        [&root](const TVolume& known) { return known.Root == root; }))
            return;
        const QString name = IsNetworkType(volume.fileSystemType())
                                 ? QString::fromLocal8Bit(volume.device())
                                 : volume.name();
        const QString text = name.isEmpty() ? root : QStringLiteral("%1  (%2)").arg(root, name);
        volumes.push_back({root, text, PictureOf(volume)});
    };
    add(QStorageInfo::root());
    add(QStorageInfo(QDir::homePath()));
    if (!current.isEmpty() && QFileInfo(current).isDir())
        add(QStorageInfo(current));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (root.startsWith("/media/") || root.startsWith("/run/media/") ||
            root.startsWith("/mnt/") || IsNetworkType(volume.fileSystemType()))
            add(volume);
    }
    std::sort(volumes.begin(), volumes.end(),
              [](const TVolume& a, const TVolume& b) { return a.Root < b.Root; });
    return volumes;
}

} // namespace

TNewDriveComboBox::TNewDriveComboBox(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(16, 16));
    connect(this, &QComboBox::activated, this, &TNewDriveComboBox::DriveChosen);
}

void TNewDriveComboBox::Rebuild(const QString& directory) {
    const QSignalBlocker quiet(this);
    clear();
    for (const TVolume& volume : ReadVolumes(directory))
        addItem(QIcon(UiPicture(volume.Picture)), volume.Text, volume.Root);
    SelectVolumeOf(directory);
}

int TNewDriveComboBox::VolumeIndexOf(const QString& directory) const {
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        if (IsUnder(directory, root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    return best;
}

void TNewDriveComboBox::SelectVolumeOf(const QString& directory) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(VolumeIndexOf(directory));
}

void TNewDriveComboBox::showPopup() {
    Rebuild(FDirList ? FDirList->Directory() : QDir::currentPath());
    QComboBox::showPopup();
}

void TNewDriveComboBox::DriveChosen(int index) {
    const QString root = itemData(index).toString();
    if (!FDirList || root.isEmpty())
        return;
    // Choosing the volume already shown keeps the folder; another volume
    // starts at its root.
    if (VolumeIndexOf(FDirList->Directory()) != index)
        FDirList->SetDirectory(root);
}

} // namespace vx
