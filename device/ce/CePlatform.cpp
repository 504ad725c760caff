#include "device/ce/CePlatform.h"

#include <memory>

namespace vx::ce {
namespace {

// The runtime's own file, opened with read and write sharing (another program
// may hold the setup package open).
class OwnFile : public format::ByteSource {
public:
    explicit OwnFile(HANDLE file) : file_(file) {
        DWORD high = 0;
        const DWORD low = GetFileSize(file, &high);
        size_ = (std::uint64_t(high) << 32) | low;
    }
    ~OwnFile() override { CloseHandle(file_); }
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    std::size_t Read(void* data, std::size_t size) override {
        if (size > size_ - pos_)
            size = static_cast<std::size_t>(size_ - pos_);
        DWORD read = 0;
        if (size && !ReadFile(file_, data, static_cast<DWORD>(size), &read, nullptr))
            read = 0;
        pos_ += read;
        return read;
    }
    std::uint64_t Size() const override { return size_; }
    std::uint64_t Position() const override { return pos_; }
    bool Seek(std::uint64_t pos) override {
        if (pos > size_)
            return false;
        LONG high = static_cast<LONG>(pos >> 32);
        if (SetFilePointer(file_, static_cast<LONG>(pos), &high, kFileBegin) == 0xFFFFFFFFu &&
            pos != 0xFFFFFFFFu)
            return false;
        pos_ = pos;
        return true;
    }

private:
    HANDLE file_;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
};

class NewFile : public device::DeviceFile {
public:
    explicit NewFile(HANDLE file) : file_(file) {}
    ~NewFile() override { Close(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    bool Write(const void* data, std::size_t size) override {
        DWORD written = 0;
        failed_ = failed_ || file_ == kInvalidHandle ||
                  !WriteFile(file_, data, static_cast<DWORD>(size), &written, nullptr) ||
                  written != size;
        return !failed_;
    }
    bool Close() override {
        if (file_ != kInvalidHandle) {
            failed_ = !CloseHandle(file_) || failed_;
            file_ = kInvalidHandle;
        }
        return !failed_;
    }

private:
    HANDLE file_;
    bool failed_ = false;
};

// A key under HKEY_LOCAL_MACHINE, opened or created; closed with the object.
class Key {
public:
    explicit Key(const std::u16string& path) {
        DWORD disposition = 0;
        if (RegCreateKeyExW(kLocalMachine, Wide(path), 0, nullptr, 0, kKeyAllAccess, nullptr, &key_,
                            &disposition) != 0)
            key_ = nullptr;
    }
    ~Key() {
        if (key_)
            RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace

std::unique_ptr<format::ByteSource> CePlatform::OpenOwnFile() {
    wchar_t path[260];
    const DWORD length = GetModuleFileNameW(instance_, path, 260);
    if (length == 0 || length >= 260)
        return nullptr;
    const HANDLE file = CreateFileW(path, kGenericRead, kShareRead | kShareWrite, nullptr,
                                    kOpenExisting, kFileAttributeNormal, nullptr);
    if (file == kInvalidHandle)
        return nullptr;
    return std::make_unique<OwnFile>(file);
}

std::unique_ptr<device::DeviceFile> CePlatform::CreateFile(const std::u16string& path) {
    const HANDLE file = CreateFileW(Wide(path), kGenericWrite, 0, nullptr, kCreateAlways,
                                    kFileAttributeNormal, nullptr);
    if (file == kInvalidHandle)
        return nullptr;
    return std::make_unique<NewFile>(file);
}

bool CePlatform::DeleteFile(const std::u16string& path) {
    return DeleteFileW(Wide(path)) != 0;
}

bool CePlatform::PathExists(const std::u16string& path) {
    return GetFileAttributesW(Wide(path)) != kInvalidAttributes;
}

std::vector<device::FolderEntry> CePlatform::ListFolder(const std::u16string& path) {
    std::vector<device::FolderEntry> entries;
    const std::u16string pattern = path + (!path.empty() && path.back() == u'\\' ? u"*" : u"\\*");
    WIN32_FIND_DATAW data;
    const HANDLE find = FindFirstFileW(Wide(pattern), &data);
    if (find == kInvalidHandle)
        return entries;
    do {
        entries.push_back(
            {FromWide(data.cFileName), (data.dwFileAttributes & kFileAttributeDirectory) != 0});
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return entries;
}

bool CePlatform::FreeBytes(const std::u16string& folder, std::uint64_t& bytes) {
    ULARGE_INTEGER free{}, total{}, totalFree{};
    if (!GetDiskFreeSpaceExW(Wide(folder), &free, &total, &totalFree))
        return false;
    bytes = (std::uint64_t(free.high) << 32) | free.low;
    return true;
}

bool CePlatform::ReadRegistryDword(const std::u16string& key, const std::u16string& name,
                                   std::uint32_t& value) {
    const Key k(key);
    DWORD type = 0, size = sizeof value;
    return k.Get() &&
           RegQueryValueExW(k.Get(), Wide(name), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                            &size) == 0 &&
           type == kRegDword && size == sizeof value;
}

bool CePlatform::WriteRegistryDword(const std::u16string& key, const std::u16string& name,
                                    std::uint32_t value) {
    const Key k(key);
    return k.Get() && RegSetValueExW(k.Get(), Wide(name), 0, kRegDword,
                                     reinterpret_cast<const BYTE*>(&value), sizeof value) == 0;
}

bool CePlatform::WriteRegistryText(const std::u16string& key, const std::u16string& name,
                                   const std::u16string& value) {
    const Key k(key);
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(char16_t));
    return k.Get() && RegSetValueExW(k.Get(), Wide(name), 0, kRegSz,
                                     reinterpret_cast<const BYTE*>(value.c_str()), bytes) == 0;
}

bool CePlatform::RunProgram(const std::u16string& program, const std::u16string& commandLine) {
    // The command line holds the arguments only, as Windows CE takes it.
    std::u16string arguments = commandLine;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(Wide(program), reinterpret_cast<const wchar_t*>(arguments.c_str()), nullptr,
                        nullptr, 0, 0, nullptr, nullptr, nullptr, &info))
        return false;
    WaitForSingleObject(info.hProcess, kInfinite);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return true;
}

void CePlatform::WriteDebugOutput(const std::u16string& text) {
    OutputDebugStringW(Wide(text + u"\r\n"));
}

} // namespace vx::ce
