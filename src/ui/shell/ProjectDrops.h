#pragma once
// A project file dropped on the main window is opened as Open opens it,
// asking to save first.

namespace vx {

class TVeltrixMainForm;

// Lets the window take a dropped ".vxp" file and open it once the drop is
// over, unless a long operation runs.
void AcceptProjectDrops(TVeltrixMainForm& form);

} // namespace vx
