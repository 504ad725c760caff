#include "ui/texts/DeviceElements.h"

#include "ui/texts/DeviceLook.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariant>

#include <functional>

namespace vx {
namespace {

const QColor kTitleBlue(0, 36, 152);

QPixmap Picture(int width, int height, const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap(width, height);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return pixmap;
}

void DrawFolder(QPainter& p, const QPointF& at, const QColor& colour) {
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    QPainterPath folder;
    folder.moveTo(at + QPointF(0, 2));
    folder.lineTo(at + QPointF(4, 2));
    folder.lineTo(at + QPointF(5, 0.5));
    folder.lineTo(at + QPointF(8, 0.5));
    folder.lineTo(at + QPointF(9, 2));
    folder.lineTo(at + QPointF(13, 2));
    folder.lineTo(at + QPointF(13, 10));
    folder.lineTo(at + QPointF(0, 10));
    folder.closeSubpath();
    p.drawPath(folder);
}

} // namespace

TDeviceShape::TDeviceShape(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    SetTag(this, -1);
}

void TDeviceShape::SetPen(const QColor& colour, int width) {
    pen_ = colour;
    penWidth_ = width;
    update();
}

void TDeviceShape::SetBrush(const QColor& colour) {
    brush_ = colour;
    update();
}

void TDeviceShape::paintEvent(QPaintEvent*) {
    if (kind_ == Kind::HitArea)
        return;
    QPainter p(this);
    const QRectF box = QRectF(rect()).adjusted(penWidth_ / 2.0, penWidth_ / 2.0, -penWidth_ / 2.0,
                                               -penWidth_ / 2.0);
    p.setPen(penWidth_ > 0 ? QPen(pen_, penWidth_) : QPen(Qt::NoPen));
    p.setBrush(brush_.isValid() ? QBrush(brush_) : QBrush(Qt::NoBrush));
    if (kind_ == Kind::Circle) {
        p.setRenderHint(QPainter::Antialiasing);
        p.drawEllipse(box);
    } else {
        p.drawRect(box);
    }
}

TDeviceLabel::TDeviceLabel(QWidget* parent) : QWidget(parent) {
    setFont(DeviceFont(kDeviceFontPixels));
    SetTag(this, -1);
}

void TDeviceLabel::setText(const QString& text) {
    text_ = text;
    update();
}

void TDeviceLabel::SetColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void TDeviceLabel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TDeviceLabel::SetWordWrap(bool on) {
    wordWrap_ = on;
    update();
}

// "&" marks the underlined letter, as on the device.
void TDeviceLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(colour_);
    p.setFont(font());
    const int flags = static_cast<int>(alignment_) | Qt::TextShowMnemonic |
                      (wordWrap_ ? Qt::TextWordWrap : Qt::TextSingleLine);
    p.drawText(rect(), flags, text_);
}

int TagOf(const QWidget* element) {
    const QVariant tag = element ? element->property("tag") : QVariant();
    return tag.isValid() ? tag.toInt() : -1;
}

void SetTag(QWidget* element, int position) {
    element->setProperty("tag", position);
}

QPixmap DeviceLogoPicture() {
    return Picture(26, 26, [](QPainter& p) {
        // Four coloured panes of a window, slightly tilted.
        const QColor panes[] = {QColor(230, 70, 40), QColor(110, 190, 50), QColor(40, 130, 230),
                                QColor(250, 190, 30)};
        p.translate(13, 13);
        p.rotate(-8);
        p.setPen(Qt::NoPen);
        for (int i = 0; i < 4; ++i) {
            p.setBrush(panes[i]);
            p.drawRoundedRect(QRectF(i % 2 ? 0.5 : -8, i / 2 ? 0.5 : -8, 7.5, 7.5), 1.5, 1.5);
        }
    });
}

QPixmap DeviceClosePicture() {
    return Picture(26, 26, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4.5, 4.5, 17, 17));
        QFont font = DeviceFont(9, true);
        p.setFont(font);
        p.drawText(QRectF(4.5, 4.5, 17, 17), Qt::AlignCenter, QStringLiteral("ok"));
    });
}

QPixmap FolderTreePicture() {
    return Picture(126, 62, [](QPainter& p) {
        const QColor yellow(246, 206, 90);
        p.setFont(DeviceFont(kDeviceFontPixels));
        const struct {
            int indent;
            const char* name;
        } rows[] = {{0, "My Device"}, {1, "Program Files"}, {2, "Application"}, {1, "Windows"}};
        for (int i = 0; i < 4; ++i) {
            const qreal y = 2 + i * 15;
            const qreal x = 2 + rows[i].indent * 12;
            if (rows[i].indent > 0) {
                p.setPen(QPen(QColor(150, 150, 150), 1, Qt::DotLine));
                p.drawLine(QPointF(x - 7, y - 6), QPointF(x - 7, y + 5));
                p.drawLine(QPointF(x - 7, y + 5), QPointF(x - 1, y + 5));
            }
            DrawFolder(p, QPointF(x, y), yellow);
            p.setPen(Qt::black);
            p.drawText(QPointF(x + 17, y + 10), QString::fromLatin1(rows[i].name));
        }
    });
}

QPixmap DialogsPagePicture() {
    return Picture(48, 48, [](QPainter& p) {
        // A handheld with a dialog on its screen.
        p.setPen(QPen(QColor(60, 60, 70), 1.5));
        p.setBrush(QColor(90, 95, 110));
        p.drawRoundedRect(QRectF(10, 2, 28, 44), 4, 4);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(13, 6, 22, 30));
        p.setBrush(kTitleBlue);
        p.drawRect(QRectF(13, 6, 22, 5));
        p.setBrush(QColor(170, 170, 170));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(15, 14 + i * 4, 18 - i * 4, 2));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(25, 30, 8, 4));
        p.setBrush(QColor(150, 150, 160));
        p.drawEllipse(QRectF(20, 38, 8, 5));
    });
}

QPixmap DialogListPicture() {
    return Picture(16, 16, [](QPainter& p) {
        p.setPen(QColor(60, 60, 70));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.setPen(Qt::NoPen);
        p.setBrush(kTitleBlue);
        p.drawRect(QRectF(2, 3, 12, 3));
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(QRectF(9, 10, 4, 2));
    });
}

} // namespace vx
