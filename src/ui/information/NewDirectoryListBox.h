#pragma once
// The folder list of the folder dialog: the folders along the current path
// and below it, drawn with the program's own folder pictures.

#include <QListWidget>

namespace vx {

class TNewDriveComboBox;

// Shows, for its current directory, the root, each folder of the path (open
// folders), the directory itself (current folder) and its sub-folders sorted
// by name (closed folders), each indented by its depth. Double click or Return
// on an entry makes it the current directory; Return on the current directory
// itself is left to the dialog (its default button).
class TNewDirectoryListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TNewDirectoryListBox(QWidget* parent);

    QString Directory() const { return FDirectory; }
    // Rebuilds the entries, selects its volume in
    // the linked drive list and raises Changed. A folder that does not exist
    // is refused (false, nothing changes).
    bool SetDirectory(const QString& directory);

    void SetDriveCombo(TNewDriveComboBox* drives) { FDriveCombo = drives; }

    // The folder an entry stands for.
    static QString PathOf(const QListWidgetItem* item);

signals:
    void Changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Rebuild();
    void AddEntry(const QString& name, const QString& path, int level, const char* picture);

    QString FDirectory;
    TNewDriveComboBox* FDriveCombo = nullptr;
};

} // namespace vx
