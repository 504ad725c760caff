#pragma once
// The File menu's Export and Import of the messages text file: the file
// dialog, the status protocol and the messages to the author. Import failures
// leave the project as it was.

#include <string>

class QWidget;

namespace vx {

class PageShell;

// Asks for a file name (".txt" added when it has no extension) and writes
// the messages file, ANSI or Unicode.
void ExportMessagesCommand(PageShell& shell, QWidget* owner, bool unicode);

// Asks for a messages file and reads it into the project. True when it was
// read: the project is then marked modified and the caller shows the new
// texts on the current page.
bool ImportMessagesCommand(PageShell& shell, QWidget* owner);

// The export's file name: name, with ".txt" appended when it has no
// extension.
std::string WithTextExtension(const std::string& name);

} // namespace vx
