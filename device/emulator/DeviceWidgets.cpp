#include "device/emulator/DeviceWidgets.h"

#include "device/emulator/DeviceLook.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vx::device {

namespace {

constexpr int kBandHeight = 24;
constexpr int kBandTextLeft = 8;
const QColor kTitleColour(0, 0, 156);
constexpr int kTickedRole = Qt::UserRole + 1;
constexpr int kMessageMargin = 8;
constexpr int kMessageIcon = 32;

} // namespace

TitleBand::TitleBand(QWidget* parent) : QWidget(parent) {
    setFixedHeight(kBandHeight + 1);
    setObjectName("titleBand");
}

void TitleBand::SetTitle(const QString& title, const QString& name) {
    title_ = title;
    name_ = name;
    update();
}

QString TitleBand::Shown() const {
    return FitText(title_, name_, DeviceFont(true), width() - kBandTextLeft - 2, 1);
}

void TitleBand::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(0, 0, width(), kBandHeight, kButtonFace);
    p.setFont(DeviceFont(true));
    p.setPen(kTitleColour);
    p.drawText(QRect(kBandTextLeft, 0, width() - kBandTextLeft, kBandHeight),
               Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, Shown());
    p.setPen(Qt::black);
    p.drawLine(0, kBandHeight, width(), kBandHeight);
}

ShellBar::ShellBar(QWidget* parent, int height, bool navigation)
    : QWidget(parent), navigation_(navigation) {
    setFixedHeight(height);
    setObjectName(navigation ? "navigationBar" : "menuBar");
}

void ShellBar::SetCaption(const QString& caption) {
    caption_ = caption;
    update();
}

void ShellBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!navigation_) { // empty: the band and its top edge only
        p.fillRect(rect(), kButtonFace);
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, width(), 0);
        p.setPen(Qt::white);
        p.drawLine(0, 1, width(), 1);
        return;
    }
    p.fillRect(rect(), QColor(0, 0, 128));
    p.setPen(Qt::white);
    p.setFont(DeviceFont(true));
    const QRect text = rect().adjusted(6, 0, -6, 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(p.font()).elidedText(caption_, Qt::ElideRight, text.width()));
}

CheckTree::CheckTree(QWidget* parent, const CheckBoxImages* images)
    : QTreeWidget(parent), images_(images) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIconSize(QSize(16, 16));
}

QTreeWidgetItem* CheckTree::AddItem(const QString& name, std::size_t index, bool ticked) {
    auto* item = new QTreeWidgetItem(this, QStringList(name));
    item->setData(0, Qt::UserRole, static_cast<qulonglong>(index));
    item->setData(0, kTickedRole, ticked);
    if (images_)
        item->setIcon(0, ticked ? images_->Ticked : images_->Unticked);
    return item;
}

bool CheckTree::IsTicked(const QTreeWidgetItem* item) {
    return item->data(0, kTickedRole).toBool();
}

std::size_t CheckTree::IndexOf(const QTreeWidgetItem* item) {
    return static_cast<std::size_t>(item->data(0, Qt::UserRole).toULongLong());
}

void CheckTree::SetTicked(QTreeWidgetItem* item, bool ticked) {
    item->setData(0, kTickedRole, ticked);
    if (images_)
        item->setIcon(0, ticked ? images_->Ticked : images_->Unticked);
    if (onTick)
        onTick(IndexOf(item), ticked);
}

void CheckTree::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item)
        return;
    // The image sits at the item's left, after the style's margin.
    const QRect row = visualItemRect(item);
    if (event->position().x() < row.left() + iconSize().width() + 6)
        SetTicked(item, !IsTicked(item));
}

void CheckTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && currentItem()) {
        SetTicked(currentItem(), !IsTicked(currentItem()));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

DeviceMessageBox::DeviceMessageBox(QWidget* parent, const QString& caption, const QString& text,
                                   Icon icon, bool yesNo, int screenWidth)
    : QDialog(parent) {
    setObjectName("messageBox");
    setWindowTitle(caption);
    setAutoFillBackground(true);
    const QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning,
        QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxQuestion};
    auto* picture = new QLabel(this);
    picture->setPixmap(
        style()->standardIcon(pixmaps[static_cast<int>(icon)]).pixmap(kMessageIcon, kMessageIcon));
    picture->setAlignment(Qt::AlignTop);
    auto* label = new QLabel(text, this);
    label->setObjectName("lblMessage");
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    // The text takes what the screen leaves beside the icon, or less.
    const int room = screenWidth - 3 * kMessageMargin - kMessageIcon - 2;
    const QRect natural =
        label->fontMetrics().boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, text);
    label->setFixedWidth(std::min(room, std::max(natural.width() + 2, 60)));

    auto* top = new QHBoxLayout;
    top->setSpacing(kMessageMargin);
    top->addWidget(picture);
    top->addWidget(label, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    if (yesNo) {
        buttons->addWidget(AddButton(QStringLiteral("Yes"), "btnYes", true));
        buttons->addWidget(AddButton(QStringLiteral("No"), "btnNo", false));
    } else {
        buttons->addWidget(AddButton(QStringLiteral("OK"), "btnOk", true));
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMessageMargin, kMessageMargin, kMessageMargin, kMessageMargin);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addLayout(buttons);
}

QPushButton* DeviceMessageBox::AddButton(const QString& caption, const char* name, bool yes) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setMinimumWidth(56);
    connect(button, &QPushButton::clicked, this, [this, yes] {
        yes_ = yes;
        accept();
    });
    if (yes)
        button->setDefault(true);
    return button;
}

} // namespace vx::device
