#include "ui/texts/MessagesFileCommands.h"

#include "texts/MessagesFile.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowProgress.h"
#include "ui/common/WizardPage.h"

#include <QCoreApplication>

#include <filesystem>

namespace vx {
namespace {

QString TextFilter() {
    return QCoreApplication::translate("vx::MessagesFileCommands", "Text File (*.txt)");
}

} // namespace

std::string WithTextExtension(const std::string& name) {
    return std::filesystem::path(name).has_extension() ? name : name + ".txt";
}

void ExportMessagesCommand(PageShell& shell, QWidget* owner, bool unicode) {
    const std::string chosen = FileDialogs::SaveFile(
        owner,
        QCoreApplication::translate("vx::MessagesFileCommands", "Export Messages and Dialogs"),
        TextFilter());
    if (chosen.empty())
        return;
    const std::string file = WithTextExtension(chosen);
    ProjectState& project = shell.Project();
    WindowProgress& progress = shell.Progress();
    progress.Begin(
        QCoreApplication::translate("vx::MessagesFileCommands", "Exporting project messages...")
            .toStdU16String(),
        project.Messages.size());
    const bool written = unicode ? ExportMessagesUnicode(file, project, &progress)
                                 : ExportMessagesAnsi(file, project, &progress);
    progress.End();
    if (!written)
        shell.Messages().Show(QCoreApplication::translate(
                                  "vx::MessagesFileCommands",
                                  "Veltrix could not export your project's messages, please try to "
                                  "save it with another file name.")
                                  .toStdU16String(),
                              MsgIcon::Error);
}

bool ImportMessagesCommand(PageShell& shell, QWidget* owner) {
    const std::string file = FileDialogs::OpenFile(
        owner,
        QCoreApplication::translate("vx::MessagesFileCommands", "Import Messages and Dialogs"),
        TextFilter());
    if (file.empty())
        return false;
    WindowProgress& progress = shell.Progress();
    progress.Begin(QCoreApplication::translate("vx::MessagesFileCommands", "Importing messages...")
                       .toStdU16String(),
                   0);
    const ImportResult result = ImportMessages(file, shell.Project());
    progress.End();
    if (result != ImportResult::Read) {
        ShowImportFailure(shell.Messages(), result);
        return false;
    }
    shell.SetModifiedFlag();
    return true;
}

} // namespace vx
