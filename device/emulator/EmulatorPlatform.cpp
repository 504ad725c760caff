#include "device/emulator/EmulatorPlatform.h"

#include "device/BuiltInTexts.h"
#include "device/TextCase.h"

#include <sys/statvfs.h>

namespace vx::device {

namespace fs = std::filesystem;

namespace {

std::u16string MachineKey(const std::u16string& key) {
    return kLocalMachine + key;
}

} // namespace

std::unique_ptr<format::ByteSource> EmulatorPlatform::OpenOwnFile() {
    auto file = std::make_unique<format::FileSource>();
    if (!file->Open(ownFile_.string()))
        return nullptr;
    return file;
}

std::unique_ptr<DeviceFile> EmulatorPlatform::CreateFile(const std::u16string& path) {
    const auto host = device_.Map(path);
    if (!host)
        return nullptr;
    return CreateHostFile(*host);
}

bool EmulatorPlatform::DeleteFile(const std::u16string& path) {
    const auto host = device_.Map(path);
    std::error_code ec;
    return host && fs::remove(*host, ec);
}

bool EmulatorPlatform::PathExists(const std::u16string& path) {
    const auto host = device_.Map(path);
    std::error_code ec;
    return host && fs::exists(*host, ec);
}

std::vector<FolderEntry> EmulatorPlatform::ListFolder(const std::u16string& path) {
    std::vector<FolderEntry> entries;
    const auto host = device_.Map(path);
    if (!host)
        return entries;
    std::error_code ec;
    for (fs::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back({FromUtf8(it->path().filename().string()), it->is_directory(ec)});
    return entries;
}

bool EmulatorPlatform::FreeBytes(const std::u16string& folder, std::uint64_t& bytes) {
    const auto host = device_.Map(folder);
    std::error_code ec;
    if (!host || !fs::exists(*host, ec))
        return false;
    if (freeSpace_) {
        bytes = *freeSpace_;
        return true;
    }
    struct statvfs st {};
    if (statvfs(host->c_str(), &st) != 0)
        return false;
    bytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
    return true;
}

bool EmulatorPlatform::ReadRegistryDword(const std::u16string& key, const std::u16string& name,
                                         std::uint32_t& value) {
    const auto* v = registry_.Find(MachineKey(key), name);
    if (!v || v->Kind != RegistryValue::Type::Dword)
        return false;
    value = v->Dword;
    return true;
}

bool EmulatorPlatform::WriteRegistryDword(const std::u16string& key, const std::u16string& name,
                                          std::uint32_t value) {
    return registry_.SetValue(MachineKey(key), {name, RegistryValue::Type::Dword, {}, value, {}});
}

bool EmulatorPlatform::WriteRegistryText(const std::u16string& key, const std::u16string& name,
                                         const std::u16string& value) {
    return registry_.SetValue(MachineKey(key), {name, RegistryValue::Type::Text, value, 0, {}});
}

bool EmulatorPlatform::RunProgram(const std::u16string& program,
                                  const std::u16string& commandLine) {
    // The device has one program the runtime starts: the application installer.
    if (!EqualNoCase(program, kInstallerPath))
        return false;
    InstallerStarting(commandLine);
    installer_.Run(commandLine);
    return true;
}

} // namespace vx::device
