#pragma once
// The pieces of the device mock-up: shapes (rectangles, circles, lines and
// invisible hit areas), single-line or word-wrapped labels in the device font,
// and the mock-up's pictures (drawn here, so nothing depends on files).
//
// Every element may carry the catalogue position it edits in its "tag"
// property (-1: none).

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace vx {

class TDeviceShape : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Rectangle, Circle, HitArea };
    TDeviceShape(Kind kind, QWidget* parent);

    void SetPen(const QColor& colour, int width);
    void SetBrush(const QColor& colour); // invalid: transparent inside
    int PenWidth() const { return penWidth_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QColor pen_ = Qt::black;
    int penWidth_ = 1;
    QColor brush_;
};

class TDeviceLabel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit TDeviceLabel(QWidget* parent);

    QString text() const { return text_; }
    void setText(const QString& text);
    void SetColour(const QColor& colour);
    void SetAlignment(Qt::Alignment alignment);
    void SetWordWrap(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor colour_ = Qt::black;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap_ = false;
};

// The catalogue position an element edits (its "tag"), -1 when none.
int TagOf(const QWidget* element);
void SetTag(QWidget* element, int position);

// Pictures of the mock-up and of the pages.
QPixmap DeviceLogoPicture();  // 26 x 26, the start logo of the title bar
QPixmap DeviceClosePicture(); // 26 x 26, the title bar's OK/close button
QPixmap FolderTreePicture();  // 126 x 62, a small folder tree
QPixmap DialogsPagePicture(); // 48 x 48, the Setup Dialogs pages' picture
QPixmap DialogListPicture();  // 16 x 16, a row of the dialog list

} // namespace vx
