#pragma once
// The emulator's transcript: every window, page, message, the Installing
// page's lines and the application installer's start, as text. The headless
// device and the window write the same lines, so a script gives the same
// transcript in both.

#include "device/DevicePlatform.h"

#include <ostream>
#include <string>
#include <vector>

namespace vx::device {

// The page's name for the transcript and the script's errors.
const char* PageName(std::uint8_t bit);

class Transcript {
public:
    explicit Transcript(std::ostream& out) : out_(out) {}
    std::ostream& Out() { return out_; }

    void Window(const std::u16string& caption);
    // rootFolders: the Destination tree's first level (Destination page only).
    void Page(const PageView& page, const std::vector<std::u16string>& rootFolders);
    void InstallingPage(const InstallingView& page);
    void ComponentLine(const std::u16string& name);
    void Progress(std::uint32_t position, std::uint32_t range);
    void Message(const std::u16string& text, const std::u16string& caption, MessageIcon icon);
    void Answer(MessageAnswer answer);
    void Link(const std::u16string& target);
    void DebugOutput(const std::u16string& text);
    void InstallerRun(const std::u16string& commandLine);
    void Folders(const std::u16string& path, const std::vector<std::u16string>& names);
    // The text of the last error message the device showed; empty when none.
    const std::u16string& LastError() const { return lastError_; }

private:
    std::ostream& out_;
    std::u16string lastError_;
};

} // namespace vx::device
