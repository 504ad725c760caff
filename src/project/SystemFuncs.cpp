#include "project/SystemFuncs.h"

#include "format/ByteStream.h"
#include "project/PathFuncs.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {
namespace {

// A runtime image is a few hundred kilobytes; anything far larger in the
// override folder is not one, and must not be read into memory.
constexpr std::uint64_t kMaxResourceFileSize = 64u << 20;

std::function<void()>& PaintHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(const std::string&)>& ShellHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

struct EmbeddedResource {
    const unsigned char* data;
    std::size_t size;
};

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Resource names and types ignore letter case, as the program's own
// resources always did.
using ResourceKey = std::pair<std::string, std::string>;
ResourceKey KeyOf(const std::string& name, const std::string& type) {
    return {UpperAscii(name), UpperAscii(type)};
}

std::map<ResourceKey, EmbeddedResource>& Registry() {
    static std::map<ResourceKey, EmbeddedResource> registry;
    return registry;
}

// Only plain names may form a file name in the override folder, so a name can
// never reach outside it.
bool IsPlainName(const std::string& name) {
    if (name.empty())
        return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// 1: read from the override folder; 0: no override file; -1: the file is there
// but cannot be used.
int LoadOverride(const std::string& name, std::vector<std::uint8_t>& bytes) {
    const char* dir = std::getenv("VELTRIX_RUNTIME_DIR");
    if (!dir || !*dir || !IsPlainName(name))
        return 0;
    const std::string path = std::string(dir) + "/" + name + ".vxrt";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return 0;
    format::FileSource source;
    if (!std::filesystem::is_regular_file(path, ec) || !source.Open(path) ||
        source.Size() > kMaxResourceFileSize)
        return -1;
    bytes.resize(static_cast<std::size_t>(source.Size()));
    return source.ReadExact(bytes.data(), bytes.size()) ? 1 : -1;
}

} // namespace

void ProcessPaintMessages() {
    if (PaintHook())
        PaintHook()();
}

void SetPaintMessagesHook(std::function<void()> hook) {
    PaintHook() = std::move(hook);
}

void OpenInShell(const std::string& target) {
    if (ShellHook())
        ShellHook()(target);
}

void SetOpenInShellHook(std::function<void(const std::string&)> hook) {
    ShellHook() = std::move(hook);
}

void DeleteFileForced(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return;
    // A link is removed itself; its target's permissions are not ours to change.
    if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
        ::chmod(path.c_str(), (st.st_mode & 07777) | S_IWUSR);
    ::unlink(path.c_str());
}

void RegisterResource(const std::string& name, const std::string& type, const unsigned char* data,
                      std::size_t size) {
    Registry()[KeyOf(name, type)] = {data, size};
}

bool LoadResource(const std::string& name, const std::string& type,
                  std::vector<std::uint8_t>& bytes) {
    if (UpperAscii(type) == "VXRT") {
        const int override = LoadOverride(name, bytes);
        if (override != 0)
            return override > 0;
    }
    const auto it = Registry().find(KeyOf(name, type));
    if (it == Registry().end())
        return false;
    bytes.assign(it->second.data, it->second.data + it->second.size);
    return true;
}

bool SaveResourceToFile(const std::string& path, const std::string& name, const std::string& type) {
    std::vector<std::uint8_t> bytes;
    if (!LoadResource(name, type, bytes))
        return false;
    format::FileSink sink;
    if (!sink.Open(path, format::FileSink::Mode::Create))
        return false;
    const bool written = sink.Write(bytes.data(), bytes.size());
    if (!sink.Close() || !written) {
        // A partial image is of no use to anyone; anything but a plain file
        // (a device, say) is left alone.
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(path.c_str());
        return false;
    }
    return true;
}

bool WriteAllToFd(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t GetFileSizeOf(const std::string& path) {
    // Non-blocking, so a named pipe cannot hold the program up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return 0;
    struct stat st {};
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return ok ? static_cast<std::uint64_t>(st.st_size) : 0;
}

std::string ProgramDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::current_path(ec) / "program";
    return AddBackslash(exe.parent_path().string());
}

} // namespace vx
