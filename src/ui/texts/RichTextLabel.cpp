#include "ui/texts/RichTextLabel.h"

#include "texts/DeviceView.h"
#include "texts/RTF2HTML.h"
#include "ui/devicetext/DeviceTextDocument.h"
#include "ui/texts/DeviceAccessible.h"
#include "ui/texts/DeviceLook.h"
#include "ui/texts/RichTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>

namespace vx {

TRichTextLabel::TRichTextLabel(QTextEdit* source, QWidget* parent)
    : QWidget(parent), source_(source) {
    setAttribute(Qt::WA_TranslucentBackground);
    RegisterDeviceAccessibility();
}

void TRichTextLabel::SetLinksShown(bool shown) {
    if (links_ == shown)
        return;
    links_ = shown;
    update();
}

QString TRichTextLabel::PlainText() const {
    return source_ ? source_->toPlainText() : QString();
}

// Laid out afresh on every paint: the texts are short, and the source may
// have changed behind the label's back (the caption editor loads it). The
// text goes the device's way: converted to its HTML and read as its viewer
// reads it.
void TRichTextLabel::paintEvent(QPaintEvent*) {
    if (!source_ || source_->document()->isEmpty())
        return;
    MapDeviceFont();
    const std::u16string html =
        RichTextToHTML(WriteRichText(*source_->document()), links_, IsSetupVariable);
    QTextDocument doc;
    FillDeviceDocument(ReadDeviceHtml(html), doc, links_);
    doc.setDocumentMargin(0);
    doc.setTextWidth(width());
    QPainter painter(this);
    painter.setClipRect(rect());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = rect();
    doc.documentLayout()->draw(&painter, context);
}

} // namespace vx
