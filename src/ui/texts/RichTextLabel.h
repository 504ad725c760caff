#pragma once
// The mock-up's rich-text label: draws the rich text held by a hidden rich
// edit as the device shows it (the seven device sizes in device pixels, the
// device font, colours, bullets), clipped to the label's bounds.

#include <QWidget>

class QTextEdit;

namespace vx {

class TRichTextLabel : public QWidget {
    Q_OBJECT
public:
    TRichTextLabel(QTextEdit* source, QWidget* parent);

    // The text drawn, without its formatting.
    QString PlainText() const;
    // Whether web addresses and mail addresses are drawn as the device's
    // links, as the project's setting makes the device show them.
    void SetLinksShown(bool shown);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTextEdit* source_;
    bool links_ = false;
};

} // namespace vx
