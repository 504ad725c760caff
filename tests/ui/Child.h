#pragma once
// Reaching a window's widgets from a test by their object names.

#include <QObject>
#include <QtGlobal>

namespace vxtest {

// The child of parent with that object name and type; the test stops when
// there is none.
template <typename T> T* Child(const QObject& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return widget;
}

} // namespace vxtest
