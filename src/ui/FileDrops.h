#pragma once
// Files dropped from a file manager: Windows CE packages on the packages
// list (added as Add Package adds them) and a project on the main window
// (opened as Open opens it, asking to save first).

#include <QString>

#include <string>
#include <vector>

class QMimeData;

namespace vx {

class TVeltrixMainForm;

// The local files of a drag whose names end in extension (".cab"), in the
// order given, letter case ignored.
std::vector<std::string> DroppedFiles(const QMimeData* data, const QString& extension);

// Lets the window take a dropped ".vxp" file and open it once the drop is
// over, unless a long operation runs.
void AcceptProjectDrops(TVeltrixMainForm& form);

} // namespace vx
