#include "ui/shell/DevicePreview.h"

#include "builder/PreviewBuild.h"
#include "ui/common/CoreTexts.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowProgress.h"
#include "ui/common/WizardPage.h"

#include <QInputDialog>
#include <QProcess>

#include <deque>
#include <filesystem>

namespace vx {
namespace {

std::deque<std::optional<TPackageProcessor>>& QueuedProcessors() {
    static std::deque<std::optional<TPackageProcessor>> queue;
    return queue;
}

// The build's progress and status go to the status bar and its error to a
// message box; the wizard, its pages and the build report stay as they are.
class PreviewProgress : public BuildProgress {
public:
    explicit PreviewProgress(PageShell& shell) : shell_(shell) {}
    void SetMax(std::uint32_t max) override { shell_.Progress().SetMax(max); }
    void SetPosition(std::uint32_t position) override { shell_.Progress().SetPosition(position); }
    void SetStatus(const Wording& text) override { shell_.Progress().SetStatus(text); }
    void ReportError(const std::u16string& text, const Wording& detail) override {
        shell_.Messages().Show(CoreTexts::ErrorWithDetail(text, detail), MsgIcon::Error);
    }

private:
    PageShell& shell_;
};

QStringList ToQt(const std::vector<std::string>& words) {
    QStringList list;
    for (const auto& w : words)
        list << QString::fromStdString(w);
    return list;
}

} // namespace

TDevicePreview::TDevicePreview(PageShell& shell, QWidget* owner) : shell_(shell), owner_(owner) {}

TDevicePreview::~TDevicePreview() {
    std::error_code ec;
    for (const auto& folder : folders_)
        std::filesystem::remove_all(folder, ec);
}

bool TDevicePreview::Run() {
    ProjectState& project = shell_.Project();
    const std::vector<TPackageProcessor> planned = PlannedProcessors(project);
    if (planned.empty()) {
        shell_.Messages().Show(tr("Add the Windows CE packages of your software before you preview "
                                  "your setup package on the device.")
                                   .toStdU16String(),
                               MsgIcon::Warning);
        return false;
    }
    const std::optional<TPackageProcessor> processor = PickProcessor(planned);
    if (!processor)
        return false;

    PreviewFolders folders;
    if (!MakePreviewFolders(folders)) {
        shell_.Messages().Show(
            tr("Veltrix could not make a temporary folder for the preview.").toStdU16String(),
            MsgIcon::Error);
        return false;
    }
    folders_.push_back(folders.root);

    std::string setupPackage;
    PreviewProgress progress(shell_);
    shell_.Progress().Begin(tr("Building the setup package to preview...").toStdU16String(), 100);
    const BuildResult result =
        BuildPreviewPackage(project, *processor, folders.setup, progress, setupPackage);
    shell_.Progress().End();
    if (result != BuildResult::Ok) {
        // The build has shown its message; nothing of it is kept (a full
        // temporary folder is no place for a partial preview).
        std::error_code ec;
        std::filesystem::remove_all(folders.root, ec);
        folders_.pop_back();
        return false;
    }

    const QStringList args = ToQt(PreviewDeviceArguments(setupPackage, folders.device));
    if (!Launcher()(QString::fromStdString(DeviceEmulatorPath()), args)) {
        shell_.Messages().Show(
            tr("Veltrix could not start the device emulator (veltrix-device).").toStdU16String(),
            MsgIcon::Error);
        return false;
    }
    return true;
}

std::optional<TPackageProcessor>
TDevicePreview::PickProcessor(const std::vector<TPackageProcessor>& planned) {
    if (!QueuedProcessors().empty()) {
        const auto answer = QueuedProcessors().front();
        QueuedProcessors().pop_front();
        return answer;
    }
    if (planned.size() == 1)
        return planned.front();
    QStringList names;
    for (TPackageProcessor p : planned)
        names << QString::fromStdU16String(ProcessorName(p));
    bool ok = false;
    const QString chosen = QInputDialog::getItem(owner_, QStringLiteral("Veltrix"),
                                                 tr("Preview the setup package of the processor:"),
                                                 names, 0, false, &ok);
    if (!ok)
        return std::nullopt;
    return planned[static_cast<std::size_t>(names.indexOf(chosen))];
}

void TDevicePreview::QueueProcessor(std::optional<TPackageProcessor> answer) {
    QueuedProcessors().push_back(answer);
}

void TDevicePreview::ResetSeam() {
    QueuedProcessors().clear();
    Launcher() = [](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args);
    };
}

TDevicePreview::LaunchFunction& TDevicePreview::Launcher() {
    static LaunchFunction launch = [](const QString& program, const QStringList& args) {
        return QProcess::startDetached(program, args);
    };
    return launch;
}

} // namespace vx
