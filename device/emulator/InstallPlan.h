#pragma once
// What a Windows CE cabinet's setup information asks the application
// installer to do, in the device's terms: folders may still hold the
// "%InstallDir%" and "%CEn%" macros.

#include "device/DevicePlatform.h"
#include "device/emulator/DeviceRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::device {

struct PlanFile {
    std::u16string Folder;  // device folder, may hold macros
    std::u16string Name;    // destination name
    std::uint64_t Size = 0; // the bytes its cabinet entry holds
};

// Opens the destination of Files[index] for writing; null when it cannot.
using OpenPlanFile = std::function<std::unique_ptr<DeviceFile>(std::size_t index)>;
// Writes the bytes of every element of Files to the destination opened for
// it, in the order the bytes lie in the cabinet (one pass, nothing held in
// memory), and closes each; false with a reason when a file cannot be
// extracted or written.
using PlanFileWriter = std::function<bool(const OpenPlanFile& open, std::string& error)>;

struct PlanRegistryValue {
    std::u16string Key; // full path with its root ("HKEY_LOCAL_MACHINE\...")
    RegistryValue Value;
};

struct PlanShortcut {
    std::u16string Folder; // may hold macros
    std::u16string Name;   // the shortcut file's name
    std::u16string Target; // may hold macros
};

struct InstallPlan {
    std::u16string AppName;
    std::u16string InstallDir; // the default install folder, may hold macros
    std::vector<std::u16string> Folders;
    std::vector<PlanFile> Files;
    PlanFileWriter WriteFiles;
    std::vector<PlanRegistryValue> Registry;
    std::vector<PlanShortcut> Shortcuts;
};

} // namespace vx::device
