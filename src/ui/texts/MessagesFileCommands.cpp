#include "ui/texts/MessagesFileCommands.h"

#include "texts/MessagesFile.h"
#include "ui/common/FileDialogs.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/WindowProgress.h"
#include "ui/common/WizardPage.h"

#include <QObject>

#include <filesystem>

namespace vx {
namespace {

const QString kTextFilter = QStringLiteral("Text File (*.txt)");

} // namespace

std::string WithTextExtension(const std::string& name) {
    return std::filesystem::path(name).has_extension() ? name : name + ".txt";
}

void ExportMessagesCommand(PageShell& shell, QWidget* owner, bool unicode) {
    const std::string chosen =
        FileDialogs::SaveFile(owner, QObject::tr("Export Messages and Dialogs"), kTextFilter);
    if (chosen.empty())
        return;
    const std::string file = WithTextExtension(chosen);
    ProjectState& project = shell.Project();
    WindowProgress& progress = shell.Progress();
    progress.Begin(u"Exporting project messages...", project.Messages.size());
    const bool written = unicode ? ExportMessagesUnicode(file, project, &progress)
                                 : ExportMessagesAnsi(file, project, &progress);
    progress.End();
    if (!written)
        shell.Messages().Show(u"Veltrix could not export your project's messages, please try to "
                              u"save it with another file name.",
                              MsgIcon::Error);
}

bool ImportMessagesCommand(PageShell& shell, QWidget* owner) {
    const std::string file =
        FileDialogs::OpenFile(owner, QObject::tr("Import Messages and Dialogs"), kTextFilter);
    if (file.empty())
        return false;
    WindowProgress& progress = shell.Progress();
    progress.Begin(u"Importing messages...", 0);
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
