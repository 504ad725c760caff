#pragma once
// Small system operations shared by the project and the builder.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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
// resource does not exist or the file cannot be written.
bool SaveResourceToFile(const std::string& path, const std::string& name, const std::string& type);

// Writes all size bytes to the open file descriptor fd, going on after
// interrupted and partial writes. False when a write fails.
bool WriteAllToFd(int fd, const void* data, std::size_t size);

// Size of a file in bytes; 0 when it cannot be opened.
std::uint64_t GetFileSizeOf(const std::string& path);

// The folder of the running program, with a trailing "/".
std::string ProgramDir();

} // namespace vx
