#include "ui/shell/NavigationBar.h"

#include "ui/common/PageParts.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx {
namespace {

const char* kItemSheet = "QListWidget { background: transparent; border: none; color: white; }"
                         "QListWidget::item { padding: 4px; }"
                         "QListWidget::item:hover { background: rgba(255,255,255,30); }";

} // namespace

TNavigationBar::TNavigationBar(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    QFont barFont = font();
    barFont.setPointSize(9);
    setFont(barFont);
}

QColor TNavigationBar::GroupColour(int group) {
    return group == 1 ? QColor(83, 83, 182) : QColor(243, 111, 35);
}

int TNavigationBar::AddGroup(const QString& caption, const QList<QPair<QString, QString>>& items) {
    const int index = static_cast<int>(groups_.size());
    auto* header = new QPushButton(caption, this);
    header->setObjectName(QStringLiteral("barGroup%1").arg(index));
    header->setFocusPolicy(Qt::NoFocus);
    header->setFlat(false);
    connect(header, &QPushButton::clicked, this, [this, index] { HeaderClicked(index); });

    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("barItems%1").arg(index));
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::TopToBottom);
    list->setMovement(QListView::Static);
    list->setWrapping(false);
    list->setIconSize(QSize(48, 48));
    list->setUniformItemSizes(true);
    list->setWordWrap(true);
    list->setTextElideMode(Qt::ElideNone);
    // The chosen item is marked by its background (MarkSelected): a selected
    // item of an icon view would clip its wrapped caption.
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setFocusPolicy(Qt::NoFocus);
    list->setStyleSheet(kItemSheet);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (const auto& [text, picture] : items) {
        auto* item = new QListWidgetItem(QIcon(UiPicture(picture)), text, list);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        item->setSizeHint(QSize(132, 80));
    }
    connect(list, &QListWidget::itemClicked, this,
            [this, index, list](QListWidgetItem* item) { ItemClicked(index, list->row(item)); });
    layout_->addWidget(header);
    layout_->addWidget(list, 1);
    groups_.push_back({header, list});
    SetGroup(group_);
    return index;
}

int TNavigationBar::Item() const {
    return selected_;
}

void TNavigationBar::SetGroup(int group) {
    group_ = group;
    selected_ = -1;
    for (int g = 0; g < groups_.size(); ++g)
        groups_[g].items->setVisible(g == group);
    MarkSelected();
    QPalette p = palette();
    p.setColor(QPalette::Window, GroupColour(group));
    setPalette(p);
}

bool TNavigationBar::SelectItem(int item) {
    if (item == selected_)
        return false;
    selected_ = item;
    MarkSelected();
    return true;
}

void TNavigationBar::MarkSelected() {
    for (int g = 0; g < groups_.size(); ++g) {
        QListWidget* list = groups_[g].items;
        for (int row = 0; row < list->count(); ++row) {
            const bool chosen = g == group_ && row == selected_;
            list->item(row)->setBackground(chosen ? QBrush(QColor(255, 255, 255, 70))
                                                  : QBrush(Qt::NoBrush));
        }
    }
}

QPushButton* TNavigationBar::GroupHeader(int group) const {
    return groups_[group].header;
}

QListWidget* TNavigationBar::GroupItems(int group) const {
    return groups_[group].items;
}

void TNavigationBar::HeaderClicked(int group) {
    if (group != group_)
        SetGroup(group);
}

void TNavigationBar::ItemClicked(int group, int row) {
    const int before = selected_;
    const bool allowed = !onItemChanging || onItemChanging(group, row);
    // The handler may have moved the bar itself (a build, a refused entry).
    if (!allowed || group_ != group || selected_ != before || row == before)
        return;
    selected_ = row;
    MarkSelected();
    if (onItemChanged)
        onItemChanged(group, row);
}

} // namespace vx
