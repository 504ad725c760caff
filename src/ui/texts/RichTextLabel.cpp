#include "ui/texts/RichTextLabel.h"

#include "ui/texts/DeviceLook.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextEdit>

#include <memory>

namespace vx {

TRichTextLabel::TRichTextLabel(QTextEdit* source, QWidget* parent)
    : QWidget(parent), source_(source) {
    setAttribute(Qt::WA_TranslucentBackground);
}

// Laid out afresh on every paint: the texts are short, and the source may
// have changed behind the label's back (the caption editor loads it).
void TRichTextLabel::paintEvent(QPaintEvent*) {
    if (!source_ || source_->document()->isEmpty())
        return;
    const std::unique_ptr<QTextDocument> doc(CloneForDevice(*source_->document(), width()));
    QPainter painter(this);
    painter.setClipRect(rect());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = rect();
    doc->documentLayout()->draw(&painter, context);
}

} // namespace vx
