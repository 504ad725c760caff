#pragma once
// The program's file dialogs. Paths are native UTF-8; an empty result means
// the author cancelled.
//
// Test seam: QueueFileName()/QueueFileNames() queue the names the next
// dialogs return (an empty name or list: cancelled). While a name is queued no
// dialog is shown; the request is recorded in Requests(). A folder picker uses
// the same seam through TakeQueued().

#include <string>
#include <vector>

class QWidget;
class QString;

namespace vx::FileDialogs {

// filter in Qt's form, e.g. "Veltrix Project (*.vxp)". The file must exist.
std::string OpenFile(QWidget* owner, const QString& title, const QString& filter,
                     const std::string& initialPath = {});
std::vector<std::string> OpenFiles(QWidget* owner, const QString& title, const QString& filter,
                                   const std::string& initialPath = {});
// Asks before overwriting. No extension is added here: the caller decides.
std::string SaveFile(QWidget* owner, const QString& title, const QString& filter,
                     const std::string& initialPath = {});

// ---- test seam ----
enum class Kind { Open, OpenMany, Save, Folder };
struct Request {
    Kind kind;
    std::string initialPath;
};
void QueueFileName(const std::string& name);
void QueueFileNames(const std::vector<std::string>& names);
// For dialogs built elsewhere (the folder picker): true when the seam answers,
// names then holds the queued answer.
bool TakeQueued(Kind kind, const std::string& initialPath, std::vector<std::string>& names);
std::vector<Request>& Requests();
void ResetSeam();
std::size_t QueuedAnswers();

} // namespace vx::FileDialogs
