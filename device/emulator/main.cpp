// veltrix-device: the device emulator. Runs a setup package on an emulated
// Windows CE device kept in a folder.

#include "app/common/CommandLine.h"
#include "device/emulator/CabinetPlan.h"
#include "device/emulator/EmulatorRun.h"
#include "project/SystemFuncs.h"
#ifdef VX_DEVICE_GUI
#include "device/emulator/WindowModule.h"
#endif

#include <iostream>

static int ProgramMain(int argc, char** argv) {
    if (const auto done =
            vx::cli::HandleHelpOrVersion({"veltrix-device", vx::device::kEmulatorHelp}, argc, argv))
        return *done;
    vx::device::EmulatorOptions options;
    std::string error;
    if (!vx::device::ParseEmulatorArgs(argc, argv, options, error)) {
        std::cerr << "veltrix-device: " << error << "; see 'veltrix-device --help'\n";
        return 2;
    }
    vx::device::GuiRunner gui;
#ifdef VX_DEVICE_GUI
    if (options.Gui && !(gui = vx::device::LoadWindowModule(argc, argv, error))) {
        std::cerr << "veltrix-device: cannot show the window: " << error << "\n";
        return 2;
    }
#endif
    return vx::device::RunEmulator(options, vx::device::ReadCabinetPlan, std::cout, std::cerr, gui);
}

int main(int argc, char** argv) {
    return vx::RunProgramMain("veltrix-device", [&] { return ProgramMain(argc, argv); });
}
