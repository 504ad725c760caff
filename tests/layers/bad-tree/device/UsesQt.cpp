// The device runtime reaches for Qt.
#include <QtCore/QFile>
