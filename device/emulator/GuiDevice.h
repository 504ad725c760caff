#pragma once
// The emulator's window: the device's screen drawn with Qt widgets. A script
// presses its own widgets through the same driver as the headless run; with
// VX_DEVICE_SNAPSHOTS naming a folder it saves every page and message it
// shows there as PNG files, as the device's screen shows them.

#include "device/emulator/EmulatorRun.h"

namespace vx::device {

Outcome RunGuiDevice(int argc, char** argv, const EmulatorOptions& options,
                     const std::vector<std::uint8_t>& image, const std::string& platform,
                     DeviceFolder& device, DeviceRegistry& registry, EmulatedInstaller& installer,
                     ScriptDriver& script, Transcript& transcript);

} // namespace vx::device
