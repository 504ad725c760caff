#include "ui/texts/DeviceLook.h"

#include "ui/texts/RichTextDocument.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>
#include <vector>

namespace vx {
namespace {

// Tahoma's closest relatives first: narrow humanist sans faces, then the
// common grotesques.
constexpr const char* kSansCandidates[] = {
    "Tahoma", "DejaVu Sans Condensed", "Verdana",   "Liberation Sans", "Arimo",
    "Arial",  "Nimbus Sans",           "Noto Sans", "DejaVu Sans",     "FreeSans"};

// The installed family of that name, also when listed with its foundry
// ("Nimbus Sans [urw]"); empty when none is.
QString InstalledFamily(const QStringList& installed, const QString& name) {
    for (const QString& family : installed)
        if (family.compare(name, Qt::CaseInsensitive) == 0 ||
            family.startsWith(name + QStringLiteral(" ["), Qt::CaseInsensitive))
            return family;
    return {};
}

// The device viewer's list indent, in pixels.
constexpr int kDeviceListIndent = 16;

void ToDevicePixels(QTextCharFormat& format) {
    const double points =
        format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 8;
    format.clearProperty(QTextFormat::FontPointSize);
    format.setProperty(QTextFormat::FontPixelSize, DevicePixelSize(points));
}

} // namespace

void MapDeviceFonts() {
    static const bool mapped = [] {
        const QStringList installed = QFontDatabase::families();
        for (const char* candidate : kSansCandidates) {
            const QString family = InstalledFamily(installed, QString::fromLatin1(candidate));
            if (family.isEmpty())
                continue;
            if (family != QLatin1String(kDeviceFontFamily))
                QFont::insertSubstitution(QLatin1String(kDeviceFontFamily), family);
            return true;
        }
        return false;
    }();
    (void)mapped;
}

QFont DeviceFont(int pixelSize, bool bold) {
    MapDeviceFonts();
    QFont font(QString::fromLatin1(kDeviceFontFamily));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

int DevicePixelSize(double points) {
    return static_cast<int>(std::lround(DeviceStepPoints(DeviceSizeStep(points)) * 96.0 / 72.0));
}

QTextDocument* CloneForDevice(const QTextDocument& doc, int width) {
    MapDeviceFonts();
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
