#pragma once
// The folder selection dialog: the author picks a folder from the folder list
// or types one, and may create the typed folder.

#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vx {

class TNewDirectoryListBox;
class TNewDriveComboBox;

class TSelectFolderForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectFolderForm(QWidget* owner);

    // Shows message and starts at path (the process's current folder when
    // empty); the folder list opens on it when it exists.
    void Start(const QString& message, const QString& path);
    // The edit's text; a relative text is taken inside the listed folder.
    QString ChosenPath() const;

private:
    void lstDirsChange();
    void btnCreateDirectoryClick();
    // The edit's text without one trailing "/", made absolute against the list.
    QString TypedFolder() const;

    QLabel* lblMsg;
    QLineEdit* txtDir;
    QToolButton* btnCreateDirectory;
    TNewDirectoryListBox* lstDirs;
    TNewDriveComboBox* cmbDrives;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};

// Runs the dialog modally over owner. OK: path becomes the typed or chosen
// folder (whether it exists or not) and the result is true; otherwise path
// stays and the result is false. Answered by the FileDialogs test seam (kind
// Folder) when an answer is queued.
bool SelectFolderDialog(QWidget* owner, const QString& message, std::string& path);

} // namespace vx
