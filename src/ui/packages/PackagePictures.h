#pragma once
// The pictures of the packages page and its dialogs, drawn by the program
// itself so nothing depends on an installed icon theme.

#include <QPixmap>

namespace vx {

// A closed cardboard box: the row icon of the packages list (16) and the
// picture of the package properties dialog (48).
QPixmap PackagePicture(int size);

} // namespace vx
