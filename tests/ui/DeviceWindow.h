#pragma once
// The device emulator's window as Preview on Device starts it, run offscreen
// with the arguments the preview passed: what its Welcome page shows.

#include "builder/PreviewBuild.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStringList>

namespace vxtest {

// The Welcome page's picture, saved by the emulator into the folder shots;
// a null image when the emulator did not finish.
inline QImage DeviceWelcomePicture(const QStringList& launchArgs, const QString& shots) {
    QDir().mkpath(shots);
    QProcess device;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VX_DEVICE_SNAPSHOTS"), shots);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    device.setProcessEnvironment(env);
    device.start(QString::fromStdString(vx::DeviceEmulatorPath()),
                 launchArgs + QStringList{QStringLiteral("--script"), QStringLiteral("cancel")});
    if (!device.waitForFinished(60000))
        return {};
    return QImage(shots + QStringLiteral("/01-Welcome.png"));
}

} // namespace vxtest
