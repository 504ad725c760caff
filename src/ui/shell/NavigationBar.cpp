#include "ui/shell/NavigationBar.h"

#include "ui/common/PageParts.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vx {
namespace {

const char* kItemSheet = "QListWidget { background: transparent; border: none; color: white; }"
                         "QListWidget::item { padding: 4px; }"
                         "QListWidget::item:hover { background: rgba(255,255,255,30); }";

// An item is at least this wide, with this much room beside its caption; the
// list keeps this much beside its items.
constexpr int kItemWidth = 132;
constexpr int kItemMargin = 8;
constexpr int kListMargin = 12;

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
    // Reached by Tab like any button: the bar is used by keyboard too.
    header->setFocusPolicy(Qt::TabFocus);
    header->setAccessibleDescription(tr("Opens the group of pages"));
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
    // The arrow keys move through the items, Enter or Space opens one.
    list->setFocusPolicy(Qt::StrongFocus);
    list->setAccessibleName(caption);
    list->setStyleSheet(kItemSheet);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The items are of one size (the list takes one item's size for all),
    // wide enough for the longest word of any caption.
    int width = 0;
    for (const auto& item : items)
        width = std::max(width, ItemWidth(item.first));
    for (const auto& [text, picture] : items) {
        auto* item = new QListWidgetItem(QIcon(UiPicture(picture)), text, list);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        item->setSizeHint(QSize(width, 80));
    }
    connect(list, &QListWidget::itemClicked, this,
            [this, index, list](QListWidgetItem* item) { ItemClicked(index, list->row(item)); });
    connect(list, &QListWidget::itemActivated, this,
            [this, index, list](QListWidgetItem* item) { ItemClicked(index, list->row(item)); });
    list->installEventFilter(this);
    layout_->addWidget(header);
    layout_->addWidget(list, 1);
    groups_.push_back({header, list});
    SetGroup(group_);
    return index;
}

int TNavigationBar::ItemWidth(const QString& caption) const {
    int widest = 0;
    for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    return std::max(kItemWidth, widest + 2 * kItemMargin);
}

int TNavigationBar::CaptionsWidth() const {
    int widest = 0;
    for (const GroupParts& group : groups_) {
        widest = std::max(widest, group.header->sizeHint().width());
        for (int row = 0; row < group.items->count(); ++row)
            widest = std::max(widest, group.items->item(row)->sizeHint().width() + kListMargin);
    }
    return widest;
}

// Space opens the current item, as Enter does (a list takes only Enter).
bool TNavigationBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        for (int g = 0; g < groups_.size(); ++g)
            if (watched == groups_[g].items && groups_[g].items->currentItem()) {
                ItemClicked(g, groups_[g].items->currentRow());
                return true;
            }
    return QWidget::eventFilter(watched, event);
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
            // A screen reader tells which page is open.
            list->item(row)->setData(Qt::AccessibleDescriptionRole,
                                     chosen ? tr("Current page") : QString());
        }
        // The keyboard goes on from the chosen item.
        if (g == group_ && selected_ >= 0 && list->currentRow() != selected_)
            list->setCurrentRow(selected_);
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
