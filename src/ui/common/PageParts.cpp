#include "ui/common/PageParts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtMath>

#include <algorithm>
#include <utility>

namespace vx {

namespace {

QFont Scaled(QFont font, double factor, bool bold) {
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    else
        font.setPixelSize(int(font.pixelSize() * factor));
    font.setBold(bold);
    return font;
}

} // namespace

QLabel* AddPageHeading(QBoxLayout* layout, QWidget* page, const char* titleName,
                       const QString& title, const char* messageName, const QString& message,
                       const QPixmap& picture) {
    auto* titleLabel = new QLabel(title, page);
    titleLabel->setObjectName(titleName);
    titleLabel->setFont(Scaled(page->font(), 1.5, true));
    auto* messageLabel = new QLabel(message, page);
    messageLabel->setObjectName(messageName);
    messageLabel->setWordWrap(true);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(titleLabel);
    texts->addWidget(messageLabel);
    texts->addStretch();

    auto* row = new QHBoxLayout;
    row->addLayout(texts, 1);
    if (!picture.isNull()) {
        auto* pictureLabel = new QLabel(page);
        pictureLabel->setPixmap(picture);
        pictureLabel->setAlignment(Qt::AlignTop | Qt::AlignRight);
        row->addWidget(pictureLabel, 0, Qt::AlignTop);
    }
    layout->addLayout(row);
    return messageLabel;
}

QLabel* BoldLabel(QWidget* parent, const char* objectName, const QString& text,
                  int pointSizeDelta) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(objectName));
    QFont font = label->font();
    font.setBold(true);
    if (pointSizeDelta != 0)
        font.setPointSize(font.pointSize() + pointSizeDelta);
    label->setFont(font);
    return label;
}

void AddSectionHeading(QBoxLayout* layout, QWidget* page, const char* name, const QString& text) {
    auto* heading = new QLabel(text, page);
    heading->setObjectName(name);
    heading->setFont(Scaled(page->font(), 1.0, true));
    auto* rule = new QFrame(page);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto* row = new QHBoxLayout;
    row->addWidget(heading);
    row->addWidget(rule, 1);
    layout->addLayout(row);
}

QToolButton* NewSmallButton(QWidget* parent, const char* name, const QString& hint,
                            const QString& picture) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(QIcon(UiPicture(picture)));
    button->setIconSize(QSize(16, 16));
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void ShowAsReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    edit->setPalette(palette);
}

void FixDialogSize(QDialog* dialog, const QSize& size) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFixedSize(size);
}

QPixmap UiPicture(const QString& name) {
    const QString base = QStringLiteral(":/veltrix/pictures/") + name;
    if (qApp->devicePixelRatio() <= 1.0)
        return QPixmap(base + QStringLiteral(".png"));
    QPixmap twice(base + QStringLiteral("@2x.png"));
    twice.setDevicePixelRatio(2.0);
    return twice;
}

QPixmap MessagePicture(MsgIcon kind, int size) {
    const auto [theme, ours] = [kind]() -> std::pair<const char*, const char*> {
        switch (kind) {
        case MsgIcon::Warning:
            return {"dialog-warning", "message-warning"};
        case MsgIcon::Error:
            return {"dialog-error", "message-error"};
        default:
            return {"dialog-information", "message-information"};
        }
    }();
    const qreal ratio = std::max<qreal>(1.0, qApp->devicePixelRatio());
    const QPixmap themed = QIcon::fromTheme(QLatin1String(theme)).pixmap(QSize(size, size), ratio);
    if (!themed.isNull() && themed.devicePixelRatio() >= ratio)
        return themed;
    QPixmap picture = UiPicture(QLatin1String(ours));
    const qreal drawn = picture.devicePixelRatio();
    if (picture.deviceIndependentSize() != QSizeF(size, size)) {
        picture = picture.scaled(QSize(size, size) * drawn, Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        picture.setDevicePixelRatio(drawn);
    }
    return picture;
}

QPixmap SharpPixmap(int width, int height) {
    const qreal ratio = std::max<qreal>(1.0, qApp->devicePixelRatio());
    QPixmap pixmap(qCeil(width * ratio), qCeil(height * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace vx
