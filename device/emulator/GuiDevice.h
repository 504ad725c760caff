#pragma once
// The emulator's window: the device's screen drawn with Qt widgets. With a
// script it presses its own buttons; with VX_DEVICE_SNAPSHOTS naming a folder
// it saves every page and message it shows there as PNG files.

#include "EmulatorRun.h"

namespace vx::device {

int RunGuiDevice(int argc, char** argv, const EmulatorOptions& options,
                 const std::vector<std::uint8_t>& image, const std::string& platform,
                 DeviceFolder& device, DeviceRegistry& registry, EmulatedInstaller& installer,
                 std::vector<ScriptAction> script, std::ostream& out);

} // namespace vx::device
