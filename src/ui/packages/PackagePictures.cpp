#include "ui/packages/PackagePictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace vx {

QPixmap PackagePicture(int size) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    const QColor outline(110, 70, 25);
    p.setPen(QPen(outline, 0.8));
    // Front, side and lid of a box seen from above the right.
    p.setBrush(QColor(214, 160, 90));
    p.drawPolygon(QPolygonF({{1.5, 5.5}, {10.5, 5.5}, {10.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(QColor(180, 125, 60));
    p.drawPolygon(QPolygonF({{10.5, 5.5}, {14.5, 2.5}, {14.5, 11.5}, {10.5, 14.5}}));
    p.setBrush(QColor(235, 190, 125));
    p.drawPolygon(QPolygonF({{1.5, 5.5}, {5.5, 2.5}, {14.5, 2.5}, {10.5, 5.5}}));
    // The tape across the lid and down the front.
    p.setPen(QPen(QColor(250, 235, 200), 1.4));
    p.drawLine(QPointF(4.0, 5.5), QPointF(8.0, 2.5));
    p.drawLine(QPointF(4.0, 5.5), QPointF(4.0, 9.0));
    return picture;
}

} // namespace vx
