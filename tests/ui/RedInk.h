#pragma once
// How tall a red word is drawn in a picture: the tests that compare the
// editor, the mock-up and the device window colour the word they measure.

#include <QColor>
#include <QImage>

namespace vxtest {

// The rows from the first to the last that hold a red pixel (0: none).
inline int RedHeight(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 160 && c.green() < 110 && c.blue() < 110) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
        }
    return top < 0 ? 0 : bottom - top + 1;
}

} // namespace vxtest
