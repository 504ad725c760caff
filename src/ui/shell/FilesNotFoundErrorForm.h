#pragma once
// The "Files not found" dialog: the package files of the project that no
// longer exist, listed before a build is refused.

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace vx {

class TFilesNotFoundErrorForm : public QDialog {
    Q_OBJECT
public:
    // missing: already sorted without regard to case.
    TFilesNotFoundErrorForm(const std::vector<std::string>& missing, QWidget* parent);

    QLabel* imgIcon;
    QLabel* lblError1;
    QLabel* lblError2;
    QTreeWidget* tvFilesNotFound;
    QPushButton* btnOk;

protected:
    void showEvent(QShowEvent* event) override;
};

// Shows the dialog modally (a test seam answers it like a message box).
void ShowFilesNotFoundForm(const std::vector<std::string>& missing, QWidget* parent);

} // namespace vx
