#pragma once
// The navigation bar ("Project Manager"): two groups of large-icon items, one
// group open at a time, the bar's colour following the group. The window
// decides what a click does: a group header only switches the group; an item
// click asks onItemChanging first and is undone when refused.

#include <QColor>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace vx {

class TNavigationBar : public QWidget {
    Q_OBJECT
public:
    explicit TNavigationBar(QWidget* parent);

    static QColor GroupColour(int group);

    // Adds a group and returns its index; items are (caption, picture name of
    // UiPicture).
    int AddGroup(const QString& caption, const QList<QPair<QString, QString>>& items);

    int Group() const { return group_; }
    // The selected item of the open group; -1 when none.
    int Item() const;
    // Opens the group, nothing selected in it, and colours the bar.
    void SetGroup(int group);
    // Selects the item of the open group; true when the selection changed.
    bool SelectItem(int item);

    QPushButton* GroupHeader(int group) const;
    QListWidget* GroupItems(int group) const;

    // An item was clicked: return false to refuse (the selection stays).
    std::function<bool(int group, int item)> onItemChanging;
    // The selection moved to another item after an allowed click.
    std::function<void(int group, int item)> onItemChanged;

private:
    void HeaderClicked(int group);
    void ItemClicked(int group, int row);
    void MarkSelected();

    struct GroupParts {
        QPushButton* header;
        QListWidget* items;
    };
    QList<GroupParts> groups_;
    QVBoxLayout* layout_;
    int group_ = 0;
    int selected_ = -1;
};

} // namespace vx
