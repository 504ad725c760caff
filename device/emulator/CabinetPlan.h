#pragma once
// Turns a Windows CE cabinet and its setup information (read by the core's
// package analysis) into the installer's plan.

#include "device/emulator/InstallPlan.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vx::device {

// False with a reason when the file is no cabinet or has no readable setup
// information, or an entry it names cannot be extracted.
bool ReadCabinetPlan(const std::filesystem::path& cabinet, InstallPlan& plan, std::string& error);

// The setup information's named folder macros as device folders;
// "%InstallDir%" stays. In a shortcut's folder "%GamesDir%" is the Start
// menu's games folder, elsewhere the games program folder.
std::u16string DeviceFolderOfMacros(std::u16string_view text, bool shortcutFolder);

} // namespace vx::device
