#pragma once
// PNG snapshots of windows under the build folder, to be looked at.

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace vxtest {

// Shows widget (when not yet shown), lets it lay out and paint, and saves
// it as NAME.png in the snapshot folder.
inline void SaveWindowSnapshot(QWidget* widget, const QString& name) {
    if (!widget->isVisible())
        widget->show();
    QCoreApplication::processEvents();
    QDir().mkpath(QStringLiteral(VX_WINDOW_SNAPSHOT_DIR));
    widget->grab().save(QStringLiteral(VX_WINDOW_SNAPSHOT_DIR "/") + name + QStringLiteral(".png"));
}

} // namespace vxtest
