// vxdocpdf: turns a Markdown document into a PDF at build time, with Qt's own
// Markdown reader and PDF writer (no window, no further dependency).
// Usage: vxdocpdf INPUT.md OUTPUT.pdf TITLE
//
// Images are read relative to the document. A missing image becomes a framed
// placeholder with its file name, so the document builds before its
// screenshots exist.

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

// Widest image on an A4 page at the writer's resolution, less the margins.
constexpr int kMaxImageWidth = 620;
constexpr int kResolution = 96;

QImage Placeholder(const QString& name) {
    QImage image(480, 270, QImage::Format_RGB32);
    image.fill(QColor(0xee, 0xf1, 0xf5));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x8a, 0x96, 0xa8), 2, Qt::DashLine));
    painter.drawRect(image.rect().adjusted(1, 1, -2, -2));
    painter.setPen(QColor(0x44, 0x50, 0x60));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Screenshot: %1").arg(name));
    return image;
}

class Document : public QTextDocument {
public:
    explicit Document(const QString& folder) : folder_(folder) {}

protected:
    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::ImageResource)
            return QTextDocument::loadResource(type, name);
        QImage image(folder_ + QLatin1Char('/') + name.path());
        if (image.isNull())
            image = Placeholder(name.path());
        if (image.width() > kMaxImageWidth)
            image = image.scaledToWidth(kMaxImageWidth, Qt::SmoothTransformation);
        return image;
    }

private:
    QString folder_;
};

// Code blocks on a tinted ground, and wrapped rather than cut at the margin.
void StyleCodeBlocks(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.nonBreakableLines())
            continue;
        format.setNonBreakableLines(false);
        format.setBackground(QColor(0xf2, 0xf4, 0xf7));
        format.setLeftMargin(6);
        QTextCursor(block).setBlockFormat(format);
    }
}

bool ReadText(const QString& path, QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "Usage: vxdocpdf INPUT.md OUTPUT.pdf TITLE\n");
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QString markdown;
    if (!ReadText(input, markdown)) {
        std::fprintf(stderr, "vxdocpdf: cannot read %s\n", argv[1]);
        return 1;
    }

    Document document(QFileInfo(input).absolutePath());
    QFont font = document.defaultFont();
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setMarkdown(markdown);
    StyleCodeBlocks(document);

    QPdfWriter writer(output);
    writer.setTitle(QString::fromLocal8Bit(argv[3]));
    writer.setCreator(QStringLiteral("Veltrix"));
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));
    document.print(&writer);
    if (QFileInfo(output).size() == 0) {
        std::fprintf(stderr, "vxdocpdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
