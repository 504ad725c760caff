#include "ui/information/NewDirectoryListBox.h"

#include "ui/common/PageParts.h"
#include "ui/information/NewDriveComboBox.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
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

} // namespace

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

} // namespace vx
