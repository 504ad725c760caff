#pragma once
// The open dialog for pictures: a file dialog with a preview of the picture
// the selection names (for an icon file, its largest image).

#include <QFileDialog>

#include <string>

class QLabel;

namespace vx {

class TOpenPictureForm : public QFileDialog {
    Q_OBJECT
public:
    TOpenPictureForm(QWidget* owner, const QString& title, const QString& filter);

    // Shows path's picture, or a note when it holds none.
    void ShowPreview(const QString& path);
    QLabel* Preview() const { return FPreview; }

private:
    QLabel* FPreview;
};

// Runs the dialog; the chosen existing file, or empty when cancelled. The
// dialog starts on initialPath when it is not empty. Answered by the
// FileDialogs test seam (kind Open) when an answer is queued.
std::string OpenPicture(QWidget* owner, const QString& title, const QString& filter,
                        const std::string& initialPath);

} // namespace vx
