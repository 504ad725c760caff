#pragma once
// Files dropped from a file manager: the local files of a drag.

#include <QString>

#include <string>
#include <vector>

class QMimeData;

namespace vx {

// The local files of a drag whose names end in extension (".cab"), in the
// order given, letter case ignored.
std::vector<std::string> DroppedFiles(const QMimeData* data, const QString& extension);

} // namespace vx
