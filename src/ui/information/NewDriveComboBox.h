#pragma once
// The drive list of the folder dialog, linked to its folder list; it draws the
// program's own drive pictures.

#include <QComboBox>

namespace vx {

class TNewDirectoryListBox;

// The volumes of the machine: the root, the home folder's volume, removable
// media and network shares. Choosing one sets the linked folder list to its
// root; the list is read again each time it drops down, so media that
// arrived or left since are shown.
class TNewDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TNewDriveComboBox(QWidget* parent);

    void SetDirList(TNewDirectoryListBox* list) { FDirList = list; }
    // Reads the volumes again and selects the one holding directory.
    void Rebuild(const QString& directory);
    // Selects the volume that holds directory (the longest matching root).
    void SelectVolumeOf(const QString& directory);

    void showPopup() override;

private:
    int VolumeIndexOf(const QString& directory) const;
    void DriveChosen(int index);

    TNewDirectoryListBox* FDirList = nullptr;
};

} // namespace vx
