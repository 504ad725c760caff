#pragma once
// The emulator's window lives in a module of its own, loaded only when a run
// asks for the window: a run without one does not spend its start loading Qt.

#include "device/emulator/EmulatorRun.h"

#include <string>

namespace vx::device {

// The name of the module's entry, a function of the type of RunGuiDevice.
inline constexpr char kWindowEntry[] = "vx_run_gui_device";

// The window front end from the module beside the program; nothing, with
// the reason in error, when the module cannot be loaded.
GuiRunner LoadWindowModule(int argc, char** argv, std::string& error);

} // namespace vx::device
