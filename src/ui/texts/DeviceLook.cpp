#include "ui/texts/DeviceLook.h"

#include "ui/texts/RichTextDocument.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <vector>

namespace vx {
namespace {

// The device viewer's list indent, in pixels.
constexpr int kDeviceListIndent = 16;

void ToDevicePixels(QTextCharFormat& format) {
    const double points =
        format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 8;
    format.clearProperty(QTextFormat::FontPointSize);
    format.setProperty(QTextFormat::FontPixelSize, DevicePixelSize(points));
}

} // namespace

int DevicePixelSize(double points) {
    return static_cast<int>(std::lround(DeviceStepPoints(DeviceSizeStep(points)) * 96.0 / 72.0));
}

QTextDocument* CloneForDevice(const QTextDocument& doc, int width) {
    MapDeviceFont();
    QTextDocument* copy = doc.clone();
    copy->setDocumentMargin(0);
    copy->setIndentWidth(kDeviceListIndent);
    copy->setDefaultFont(DeviceFont(DevicePixelSize(8)));
    // Gathered first: changing formats merges fragments under the iterator.
    struct Span {
        int position, length;
        QTextCharFormat format;
    };
    std::vector<Span> spans;
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = copy->begin(); block.isValid(); block = block.next()) {
        blocks.push_back(block);
        for (auto it = block.begin(); !it.atEnd(); ++it)
            spans.push_back(
                {it.fragment().position(), it.fragment().length(), it.fragment().charFormat()});
    }
    QTextCursor cursor(copy);
    for (Span& span : spans) {
        ToDevicePixels(span.format);
        cursor.setPosition(span.position);
        cursor.setPosition(span.position + span.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(span.format);
    }
    for (const QTextBlock& block : blocks) {
        QTextCharFormat format = block.charFormat();
        ToDevicePixels(format);
        QTextCursor(block).setBlockCharFormat(format);
    }
    copy->setTextWidth(width);
    return copy;
}

} // namespace vx
