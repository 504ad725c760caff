#pragma once
// Preview on Device: builds the setup package of one processor of the project
// into a folder of its own and opens the device emulator's window on it with
// a device folder of its own, so the author walks through the real installer
// pages (texts, icon, packages) before shipping. The author's output folder
// and the project's built state stay as they are. The folders live until the
// window closes.
//
// Test seams: QueueProcessor() answers the processor question (nullopt:
// cancelled) without showing it; Launcher() starts the emulator and may be
// replaced to see its command line.

#include "project/VeltrixData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace vx {

class PageShell;

class TDevicePreview {
public:
    TDevicePreview(PageShell& shell, QWidget* owner);
    ~TDevicePreview();
    TDevicePreview(const TDevicePreview&) = delete;
    TDevicePreview& operator=(const TDevicePreview&) = delete;

    // Asks for the processor (the first one a build writes comes first),
    // builds its setup package and opens the emulator on it. True when the
    // emulator was started.
    bool Run();

    // ---- test seams ----
    static void QueueProcessor(std::optional<TPackageProcessor> answer);
    static void ResetSeam();
    using LaunchFunction = std::function<bool(const QString& program, const QStringList& args)>;
    static LaunchFunction& Launcher();

private:
    std::optional<TPackageProcessor> PickProcessor(const std::vector<TPackageProcessor>& planned);

    PageShell& shell_;
    QWidget* owner_;
    std::vector<std::string> folders_;
};

} // namespace vx
