#pragma once
// What a Windows CE cabinet's setup information asks the application
// installer to do, in the device's terms: folders may still hold the
// "%InstallDir%" and "%CEn%" macros.

#include "DeviceRegistry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx::device {

struct PlanFile {
    std::u16string Folder;           // device folder, may hold macros
    std::u16string Name;             // destination name
    std::vector<std::uint8_t> Bytes; // the cabinet entry's bytes
};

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
    std::vector<PlanRegistryValue> Registry;
    std::vector<PlanShortcut> Shortcuts;
};

} // namespace vx::device
