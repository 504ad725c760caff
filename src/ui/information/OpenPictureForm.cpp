#include "ui/information/OpenPictureForm.h"

#include "ui/common/FileDialogs.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>

namespace vx {

namespace {

constexpr int kPreviewSide = 96;

// The largest image of the file (an icon file holds several).
QImage LargestImage(const QString& path) {
    QImageReader reader(path);
    QImage largest;
    const int count = std::max(reader.imageCount(), 1);
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull() && image.width() * image.height() > largest.width() * largest.height())
            largest = image;
    }
    return largest;
}

} // namespace

TOpenPictureForm::TOpenPictureForm(QWidget* owner, const QString& title, const QString& filter)
    : QFileDialog(owner, title, QString(), filter), FPreview(new QLabel(this)) {
    setObjectName("TOpenPictureForm");
    // The preview is a widget of our own inside the dialog, so the dialog
    // must be Qt's rather than the desktop's.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    FPreview->setObjectName("imgPreview");
    FPreview->setAlignment(Qt::AlignCenter);
    FPreview->setFrameShape(QFrame::StyledPanel);
    FPreview->setMinimumSize(kPreviewSide + 8, kPreviewSide + 8);
    FPreview->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(FPreview, 1, grid->columnCount(), 1, 1, Qt::AlignTop);
    connect(this, &QFileDialog::currentChanged, this, &TOpenPictureForm::ShowPreview);
    ShowPreview(QString());
}

void TOpenPictureForm::ShowPreview(const QString& path) {
    const QImage image = QFileInfo(path).isFile() ? LargestImage(path) : QImage();
    if (image.isNull()) {
        FPreview->setPixmap(QPixmap());
        FPreview->setText(tr("No preview"));
        return;
    }
    // Small icons are shown enlarged without smoothing, so their pixels stay visible.
    const QImage shown =
        image.width() <= kPreviewSide && image.height() <= kPreviewSide
            ? image.scaled(image.size() * (kPreviewSide / std::max(image.width(), image.height())))
            : image.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio,
                           Qt::SmoothTransformation);
    FPreview->setPixmap(QPixmap::fromImage(shown));
}

std::string OpenPicture(QWidget* owner, const QString& title, const QString& filter,
                        const std::string& initialPath) {
    std::vector<std::string> names;
    if (FileDialogs::TakeQueued(FileDialogs::Kind::Open, initialPath, names))
        return names.empty() ? std::string() : names.front();
    TOpenPictureForm dialog(owner, title, filter);
    if (!initialPath.empty())
        dialog.selectFile(QString::fromStdString(initialPath));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

} // namespace vx
