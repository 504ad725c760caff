#include "project/SystemFuncs.h"

#include "format/ByteStream.h"
#include "format/Utf8.h"
#include "project/PathFuncs.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <new>
#include <utility>

#include <dirent.h>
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
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return 0;
    return ReadWholeFile(path, kMaxResourceFileSize, bytes) == format::InputError::None ? 1 : -1;
}

template <class Bytes>
format::InputError ReadWhole(const std::string& path, std::uint64_t maxSize, Bytes& bytes) {
    bytes.clear();
    format::FileSource source;
    if (!source.Open(path))
        return source.Error();
    if (source.Size() > maxSize)
        return format::InputError::TooLarge;
    try {
        bytes.resize(static_cast<std::size_t>(source.Size()));
    } catch (const std::bad_alloc&) {
        return format::InputError::TooLarge;
    }
    bytes.resize(source.Read(bytes.data(), bytes.size()));
    return format::InputError::None;
}

// The file a replacement writes: a link is followed to the file it names, so
// the link stays a link.
std::string ReplacedFile(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec)
            return resolved.string();
    }
    return path;
}

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void SyncFolderOf(const std::string& file) {
    const std::string dir = ExtractFilePath(file);
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The temporary file of a replacement is ".NAME.vxtmp-PID-XXXXXX" beside the
// file: recognisable as ours, and as belonging to one process.
std::string WorkPrefix(const std::string& target) {
    return "." + ExtractFileName(target) + ".vxtmp-";
}

std::string WorkPattern(const std::string& target) {
    return ExtractFilePath(target) + WorkPrefix(target) + std::to_string(::getpid()) + "-XXXXXX";
}

// The process that wrote a temporary file named rest ("PID-XXXXXX" after the
// prefix); 0 when the name is not one of ours.
pid_t WorkOwner(std::string_view rest) {
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() != dash + 7)
        return 0;
    pid_t pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

bool ProcessEnded(pid_t pid) {
    return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes what replacements of target by processes that have ended (killed,
// or the machine stopped) left beside it: only our own plain files, named for
// this target, in its folder.
void RemoveStaleWork(const std::string& target) {
    const std::string dir = ExtractFilePath(target);
    const std::string prefix = WorkPrefix(target);
    DIR* folder = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!folder)
        return;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix)
            continue;
        const pid_t owner = WorkOwner(name.substr(prefix.size()));
        struct stat st {};
        if (owner > 0 && ProcessEnded(owner) &&
            ::fstatat(::dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

// A file rewritten in place is at most this large: its old bytes are kept in
// memory to be put back.
constexpr std::uint64_t kMaxInPlaceFileSize = 256u << 20;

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
    if (!LoadResource(name, type, bytes)) {
        errno = 0;
        return false;
    }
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
        errno = sink.Error();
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

format::InputError ReadWholeFile(const std::string& path, std::uint64_t maxSize,
                                 std::string& bytes) {
    return ReadWhole(path, maxSize, bytes);
}

format::InputError ReadWholeFile(const std::string& path, std::uint64_t maxSize,
                                 std::vector<std::uint8_t>& bytes) {
    return ReadWhole(path, maxSize, bytes);
}

std::string InputErrorText(format::InputError error, std::uint64_t maxSize) {
    switch (error) {
    case format::InputError::None:
        return {};
    case format::InputError::NotAFile:
        return "not a regular file";
    case format::InputError::TooLarge:
        return "larger than " + std::to_string(maxSize) + " bytes";
    default:
        return "cannot be opened";
    }
}

int CreateWorkFile(const std::string& target, std::string& workPath) {
    RemoveStaleWork(target);
    workPath = WorkPattern(target);
    const int fd = ::mkostemp(workPath.data(), O_CLOEXEC);
    if (fd >= 0)
        ::fchmod(fd, NewFileMode());
    return fd;
}

bool FileReplacement::Fail(const char16_t* cause) {
    cause_ = {cause, {format::Utf8ToWide(target_), format::Utf8ToWide(std::strerror(errno))}};
    return false;
}

bool FileReplacement::Begin(const std::string& path, InPlace inPlace) {
    Abandon();
    cause_ = {};
    target_ = ReplacedFile(path);
    struct stat old {};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (!exists && errno != ENOENT)
        return Fail(kCannotReachFile);
    if (exists && !S_ISREG(old.st_mode)) {
        cause_ = {kNotARegularFile, {format::Utf8ToWide(target_)}};
        return false;
    }
    if (exists && ::access(target_.c_str(), W_OK) != 0)
        return Fail(kCannotWriteFile);
    fd_ = CreateWorkFile(target_, workPath_);
    if (fd_ < 0) {
        const int err = errno;
        workPath_.clear();
        if (exists && inPlace == InPlace::Allowed && (err == EACCES || err == EPERM))
            return BeginInPlace();
        errno = err;
        return Fail(kCannotCreateBeside);
    }
    ::fchmod(fd_, exists ? (old.st_mode & 07777) : NewFileMode());
    return true;
}

bool FileReplacement::BeginInPlace() {
    if (ReadWholeFile(target_, kMaxInPlaceFileSize, oldBytes_) != format::InputError::None) {
        errno = EFBIG;
        return Fail(kCannotKeepOldContent);
    }
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat st {};
    if (fd_ < 0 || ::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        Abandon();
        return Fail(kCannotRewriteFile);
    }
    inPlace_ = true;
    workPath_ = target_;
    return true;
}

void FileReplacement::StartWriteback() {
    if (fd_ >= 0)
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
}

bool FileReplacement::Commit() {
    if (fd_ < 0)
        return false;
    if (inPlace_) {
        // The new content ends where the writes left the file position.
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd_, end) != 0 || ::fsync(fd_) != 0) {
            const int err = errno;
            Abandon();
            errno = err;
            return Fail(kCannotRewriteFile);
        }
        ::close(fd_);
        fd_ = -1;
        oldBytes_.clear();
        inPlace_ = false;
        workPath_.clear();
        return true;
    }
    bool ok = ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok || ::rename(workPath_.c_str(), target_.c_str()) != 0) {
        const int err = errno;
        Abandon();
        errno = err;
        return Fail(kCannotWriteFile);
    }
    workPath_.clear();
    SyncFolderOf(target_);
    return true;
}

void FileReplacement::Abandon() {
    if (inPlace_ && fd_ >= 0) {
        // Puts the old bytes back; nothing more can be done if that fails.
        if (::lseek(fd_, 0, SEEK_SET) == 0 &&
            WriteAllToFd(fd_, oldBytes_.data(), oldBytes_.size()) &&
            ::ftruncate(fd_, static_cast<off_t>(oldBytes_.size())) == 0)
            ::fsync(fd_);
    }
    if (fd_ >= 0)
        ::close(fd_);
    if (!inPlace_ && !workPath_.empty())
        ::unlink(workPath_.c_str());
    fd_ = -1;
    inPlace_ = false;
    workPath_.clear();
    oldBytes_.clear();
}

bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         FileReplacement::InPlace inPlace) {
    FileReplacement file;
    return file.Begin(path, inPlace) && WriteAllToFd(file.Fd(), bytes.data(), bytes.size()) &&
           file.Commit();
}

std::uint64_t GetFileSizeOf(const std::string& path) {
    std::uint64_t size = 0;
    format::InputError error;
    const int fd = format::OpenForInput(path, size, error);
    if (fd < 0)
        return 0;
    ::close(fd);
    return size;
}

int RunProgramMain(const char* program, const std::function<int()>& body) {
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return body();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "%s: out of memory\n", program);
        return kExitOutOfMemory;
    }
}

std::string ProgramDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        exe = std::filesystem::current_path(ec) / "program";
    return AddBackslash(exe.parent_path().string());
}

} // namespace vx
