// A core file that reaches for Qt.
#include <QString>
