#pragma once
// Small system operations shared by the project and the builder.

#include "format/ByteStream.h"
#include "project/Wording.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// Lets the window repaint during long operations without taking input. The
// window layer installs its hook; with none set this does nothing.
void ProcessPaintMessages();
void SetPaintMessagesHook(std::function<void()> hook);

// Opens a file or web address with the desktop's handler; no result.
void OpenInShell(const std::string& target);
void SetOpenInShellHook(std::function<void(const std::string&)> hook);

// Deletes a file if it exists, clearing its read-only state first. Failures
// are ignored.
void DeleteFileForced(const std::string& path);

// The program's own resources: embedded byte arrays registered at start
// (the device runtime images, type "VXRT"). When VELTRIX_RUNTIME_DIR names a
// folder, a file NAME.vxrt there takes precedence for type "VXRT".
void RegisterResource(const std::string& name, const std::string& type, const unsigned char* data,
                      std::size_t size);
bool LoadResource(const std::string& name, const std::string& type,
                  std::vector<std::uint8_t>& bytes);

// Creates (or truncates) path and writes the resource into it. False when the
// resource does not exist (errno 0) or the file cannot be written (errno says
// why).
bool SaveResourceToFile(const std::string& path, const std::string& name, const std::string& type);

// Writes all size bytes to the open file descriptor fd, going on after
// interrupted and partial writes. False when a write fails.
bool WriteAllToFd(int fd, const void* data, std::size_t size);

// Reads the whole regular file at path (format::OpenForInput) into bytes. A
// file larger than maxSize is TooLarge and not read; so is one there is no
// memory for. A file that shrank while being read keeps the bytes read.
format::InputError ReadWholeFile(const std::string& path, std::uint64_t maxSize,
                                 std::string& bytes);
format::InputError ReadWholeFile(const std::string& path, std::uint64_t maxSize,
                                 std::vector<std::uint8_t>& bytes);

// The cause of a read failure for a message: "not a regular file"...
std::string InputErrorText(format::InputError error, std::uint64_t maxSize);

// Why a file could not be replaced: the file's path, then the system's reason.
inline constexpr char16_t kCannotReachFile[] = u"Cannot reach \"%1\": %2";
inline constexpr char16_t kNotARegularFile[] = u"\"%1\" is not a regular file";
inline constexpr char16_t kCannotWriteFile[] = u"Cannot write \"%1\": %2";
inline constexpr char16_t kCannotCreateBeside[] = u"Cannot create a file beside \"%1\": %2";
inline constexpr char16_t kCannotKeepOldContent[] = u"Cannot keep the old content of \"%1\": %2";
inline constexpr char16_t kCannotRewriteFile[] = u"Cannot rewrite \"%1\": %2";

// A file replaced whole. The new content goes to a temporary file beside the
// file (a link is followed, so it keeps pointing where it points), which takes
// the file's place only once it is complete and on the disk. When the folder
// cannot take a new file but the file may be written, and the caller allows
// it, the file is rewritten in place and its old bytes put back should that
// fail. Anything but a regular file is not replaced. Until Commit succeeds,
// the user's file stays as it was; dropping the object without Commit cleans
// up. The temporary file is named ".NAME.vxtmp-PID-XXXXXX"; Begin removes
// those of the same file that processes which have ended left behind.
class FileReplacement {
public:
    enum class InPlace { Refused, Allowed };
    FileReplacement() = default;
    ~FileReplacement() { Abandon(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Begin(const std::string& path, InPlace inPlace = InPlace::Refused);
    // The file being written, positioned at its start: the temporary file, or
    // the target itself when rewritten in place.
    int Fd() const { return fd_; }
    const std::string& WorkPath() const { return workPath_; }
    // Starts writing what has been written so far to the disk without waiting
    // for it, so that Commit's sync has little left to wait for.
    void StartWriteback();
    // Puts the new content in place (after any writes through Fd or WorkPath).
    bool Commit();
    void Abandon();
    // Why Begin or Commit failed, for a detail line.
    const Wording& Cause() const { return cause_; }

private:
    bool BeginInPlace();
    bool Fail(const char16_t* cause);

    std::string target_, workPath_;
    Wording cause_;
    std::string oldBytes_; // in place: what to put back
    int fd_ = -1;
    bool inPlace_ = false;
};

// Creates the temporary file of a replacement of target (named and cleaned
// up after as FileReplacement's) and gives its path; its descriptor, or -1
// with errno.
int CreateWorkFile(const std::string& target, std::string& workPath);

// Replaces the file at path with bytes through a FileReplacement.
bool ReplaceFileContents(const std::string& path, std::string_view bytes,
                         FileReplacement::InPlace inPlace = FileReplacement::InPlace::Refused);

// Size of a file in bytes; 0 when it cannot be opened.
std::uint64_t GetFileSizeOf(const std::string& path);

// The exit status of a program that ran out of memory.
inline constexpr int kExitOutOfMemory = 70;

// Runs a program's main body: an allocation failure anywhere in it ends the
// program with "PROGRAM: out of memory" on stderr and kExitOutOfMemory
// instead of an abort. A file-size limit makes writes fail (which the
// program reports) rather than end the program.
int RunProgramMain(const char* program, const std::function<int()>& body);

// The folder of the running program, with a trailing "/".
std::string ProgramDir();

} // namespace vx
