#include "device/emulator/DeviceLook.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QStyleFactory>

namespace vx::device {

namespace {

bool Fits(const QString& text, const QFontMetrics& metrics, int width, int lines) {
    const QRect box =
        metrics.boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap | Qt::AlignLeft, text);
    return box.width() <= width && box.height() <= lines * metrics.lineSpacing();
}

// The longest prefix of text, with an ellipsis, that fits.
QString ShortenEnd(const QString& text, const QFontMetrics& metrics, int width, int lines,
                   const QString& before = {}, const QString& after = {}) {
    for (qsizetype keep = text.size() - 1; keep > 0; --keep) {
        const QString candidate = before + text.left(keep).trimmed() + QChar(0x2026) + after;
        if (Fits(candidate, metrics, width, lines))
            return candidate;
    }
    return before + QChar(0x2026) + after;
}

} // namespace

QString SetUpDeviceLook() {
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    const QString family = look::MapDeviceFont();
    QApplication::setFont(DeviceFont());
    QPalette palette = QApplication::palette();
    for (auto role : {QPalette::Window, QPalette::Button, QPalette::AlternateBase})
        palette.setColor(role, kButtonFace);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 0, 128));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
    QApplication::setPalette(palette);
    return family;
}

QFont DeviceFont(bool bold) {
    return look::DeviceFont(kDialogFontPixels, bold);
}

ScreenLayout LayoutOf(const std::string& platform) {
    // Dialog units as pixels of the device's screen: 3/2 across, 13/8 down.
    auto pixels = [](int w, int h) { return QSize(w * 3 / 2, h * 13 / 8); };
    if (platform == "_HPC")
        return {pixels(240, 120), pixels(240, 120), 0, 0, false};
    if (platform == "_PSPC")
        return {pixels(140, 128), pixels(140, 128), 0, 0, false};
    // Pocket PC: a 240 x 320 screen, 26-pixel navigation and menu bars; the
    // shell sizes the page to the space between them.
    const QSize page(240, 320 - 2 * 26);
    return {page, QSize(240, 320), 26, 26, true};
}

QString FitText(const QString& text, const QString& name, const QFont& font, int width, int lines) {
    const QFontMetrics metrics(font);
    if (width <= 0 || Fits(text, metrics, width, lines))
        return text;
    const qsizetype at = name.isEmpty() ? -1 : text.indexOf(name);
    if (at >= 0) {
        const QString before = text.left(at), after = text.mid(at + name.size());
        const QString shortened = ShortenEnd(name, metrics, width, lines, before, after);
        if (Fits(shortened, metrics, width, lines))
            return shortened;
    }
    return ShortenEnd(text, metrics, width, lines);
}

QImage WithCaptionBar(const QImage& content, const QString& caption) {
    constexpr int kBar = 18;
    QImage framed(content.width() + 2, content.height() + kBar + 1, QImage::Format_RGB32);
    framed.fill(Qt::black);
    QPainter p(&framed);
    p.fillRect(1, 1, content.width(), kBar - 1, QColor(0, 0, 128));
    p.setPen(Qt::white);
    p.setFont(DeviceFont(true));
    const QRect text(5, 1, content.width() - 8, kBar - 1);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(p.font()).elidedText(caption, Qt::ElideRight, text.width()));
    p.drawImage(1, kBar, content);
    return framed;
}

} // namespace vx::device
