// The entry of the window module that veltrix-device loads for --gui.

#include "device/emulator/GuiDevice.h"
#include "device/emulator/WindowModule.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) vx::device::Outcome
vx_run_gui_device(int argc, char** argv, const vx::device::EmulatorOptions& options,
                  const std::vector<std::uint8_t>& image, const std::string& platform,
                  vx::device::DeviceFolder& device, vx::device::DeviceRegistry& registry,
                  vx::device::EmulatedInstaller& installer, vx::device::ScriptDriver& script,
                  vx::device::Transcript& transcript) {
    static_assert(std::is_same_v<decltype(&vx_run_gui_device), decltype(&vx::device::RunGuiDevice)>,
                  "the entry has the type the program calls it by");
    return vx::device::RunGuiDevice(argc, argv, options, image, platform, device, registry,
                                    installer, script, transcript);
}
