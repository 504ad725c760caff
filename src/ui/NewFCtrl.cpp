#include "ui/NewFCtrl.h"

#include "ui/PageParts.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QStorageInfo>
#include <QStyledItemDelegate>

#include <algorithm>

namespace vx {

namespace {

constexpr int kPathRole = Qt::UserRole;
constexpr int kLevelRole = Qt::UserRole + 1;

// Entries are indented 4 pixels per level plus 4.
class TIndentDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static int Indent(const QModelIndex& index) { return 4 * index.data(kLevelRole).toInt() + 4; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem shifted = option;
        shifted.rect.setLeft(option.rect.left() + Indent(index));
        QStyledItemDelegate::paint(painter, shifted, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.rwidth() += Indent(index);
        size.setHeight(std::max(size.height(), 18));
        return size;
    }
};

// "/a/b/" and "/a/b" name the same folder; the root stays "/".
QString CleanDirectory(const QString& directory) {
    return QDir::cleanPath(QDir(directory).absolutePath());
}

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

// ---- TNewDirectoryListBox ----

TNewDirectoryListBox::TNewDirectoryListBox(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new TIndentDelegate(this));
    setIconSize(QSize(16, 16));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { SetDirectory(PathOf(item)); });
}

QString TNewDirectoryListBox::PathOf(const QListWidgetItem* item) {
    return item ? item->data(kPathRole).toString() : QString();
}

bool TNewDirectoryListBox::SetDirectory(const QString& directory) {
    const QString clean = CleanDirectory(directory);
    if (!QFileInfo(clean).isDir())
        return false;
    FDirectory = clean;
    Rebuild();
    if (FDirLabel)
        FDirLabel->setText(FDirectory);
    if (FDriveCombo)
        FDriveCombo->SelectVolumeOf(FDirectory);
    emit Changed();
    return true;
}

void TNewDirectoryListBox::AddEntry(const QString& name, const QString& path, int level,
                                    const char* picture) {
    auto* item = new QListWidgetItem(QIcon(UiPicture(picture)), name, this);
    item->setData(kPathRole, path);
    item->setData(kLevelRole, level);
}

void TNewDirectoryListBox::Rebuild() {
    clear();
    const QStringList parts = FDirectory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const bool atRoot = parts.isEmpty();
    AddEntry(QStringLiteral("/"), QStringLiteral("/"), 0,
             atRoot ? "folder-current" : "folder-open");
    QString path;
    for (int i = 0; i < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        AddEntry(parts[i], path, i + 1, i + 1 == parts.size() ? "folder-current" : "folder-open");
    }
    QListWidgetItem* current = item(count() - 1);
    const int childLevel = int(parts.size()) + 1;
    const QDir dir(FDirectory);
    for (const QString& child : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                              QDir::Name | QDir::IgnoreCase | QDir::LocaleAware))
        AddEntry(child, dir.filePath(child), childLevel, "folder-closed");
    setCurrentItem(current);
}

void TNewDirectoryListBox::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && currentItem() && PathOf(currentItem()) != FDirectory) {
        SetDirectory(PathOf(currentItem()));
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

// ---- TNewDriveComboBox ----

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
