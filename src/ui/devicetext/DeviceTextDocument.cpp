#include "ui/devicetext/DeviceTextDocument.h"

#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace vx {
namespace {

// The viewer's link colour.
const QColor kLinkColour(0, 0, 255);

QTextBlockFormat BlockFormat(const DeviceParagraph& p) {
    QTextBlockFormat format;
    format.setAlignment(p.Alignment == DeviceAlignment::Centre  ? Qt::AlignHCenter
                        : p.Alignment == DeviceAlignment::Right ? Qt::AlignRight
                                                                : Qt::AlignLeft);
    if (p.Kind == DeviceParagraphKind::InList)
        format.setIndent(p.Level);
    return format;
}

bool IsEmptyLine(const DeviceParagraph& p) {
    return p.Runs.size() == 1 && p.Runs.front().Text == u" ";
}

// Line breaks become the document's line separator.
QString RunText(const std::u16string& text) {
    QString q = QString::fromStdU16String(text);
    q.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return q;
}

} // namespace

QTextCharFormat DeviceCharFormat(const DeviceLook& look, bool links) {
    QTextCharFormat format;
    if (!look.Face.empty())
        format.setFontFamilies(QStringList{QString::fromStdU16String(look.Face)});
    SetDeviceSize(format, look.Size);
    if (look.Colour != 0)
        format.setForeground(QColor(QRgb(look.Colour)));
    format.setFontWeight(look.Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(look.Italic);
    format.setFontUnderline(look.Underline);
    if (!look.Link.empty())
        format.setProperty(kDeviceLinkProperty, QString::fromStdU16String(look.Link));
    if (links && !look.Link.empty()) {
        format.setAnchor(true);
        format.setAnchorHref(QString::fromStdU16String(look.Link));
        format.setForeground(kLinkColour);
        format.setFontUnderline(true);
    }
    return format;
}

void FillDeviceDocument(const DeviceView& view, QTextDocument& doc, bool links) {
    const bool undo = doc.isUndoRedoEnabled();
    doc.setUndoRedoEnabled(false);
    doc.clear();
    QFont font(QString::fromLatin1(kDeviceViewerFamily));
    font.setPixelSize(DeviceHtmlSizePixels(3));
    doc.setDefaultFont(font);
    doc.setIndentWidth(kDeviceListIndentPixels);
    QTextCursor cursor(&doc);
    QTextList* list = nullptr;
    int listLevel = 0;
    bool first = true;
    for (const DeviceParagraph& p : view.Paragraphs) {
        const QTextCharFormat start = DeviceCharFormat(p.StartLook, links);
        if (first) {
            cursor.setBlockFormat(BlockFormat(p));
            cursor.setBlockCharFormat(start);
        } else {
            cursor.insertBlock(BlockFormat(p), start);
        }
        first = false;
        if (p.Kind == DeviceParagraphKind::Item) {
            // Neighbouring items of one level are one list.
            if (list && listLevel == p.Level) {
                list->add(cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(QTextListFormat::ListDisc);
                format.setIndent(p.Level);
                list = cursor.createList(format);
                listLevel = p.Level;
            }
        } else {
            list = nullptr;
        }
        // An empty line shows as an empty block; its mark writes the blank
        // again. Not an item's blank, nor that of a last line without a mark.
        const bool last = &p == &view.Paragraphs.back();
        if (p.Kind == DeviceParagraphKind::Paragraph && IsEmptyLine(p) &&
            !(last && !view.LastClosed))
            continue;
        for (const DeviceRun& run : p.Runs)
            cursor.insertText(RunText(run.Text), DeviceCharFormat(run.Look, links));
    }
    doc.setUndoRedoEnabled(undo);
    doc.setModified(false);
}

int DeviceSizeOf(const QTextCharFormat& format) {
    if (format.hasProperty(QTextFormat::FontPixelSize))
        return DeviceHtmlSizeOfPixels(format.intProperty(QTextFormat::FontPixelSize));
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        // 1 to 7 points give 1, 8 to 12 give 2 to 6, anything else 7.
        const auto points = static_cast<long long>(std::trunc(format.fontPointSize()));
        return points >= 1 && points <= 7    ? 1
               : points >= 8 && points <= 12 ? static_cast<int>(points) - 6
                                             : 7;
    }
    return 2;
}

void SetDeviceSize(QTextCharFormat& format, int size) {
    format.clearProperty(QTextFormat::FontPointSize);
    format.setProperty(QTextFormat::FontPixelSize, DeviceHtmlSizePixels(size));
}

} // namespace vx
