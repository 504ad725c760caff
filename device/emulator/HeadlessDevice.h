#pragma once
// The emulator without a window: pages, messages and the installer's work are
// written to a transcript, and a script presses the buttons. It never waits
// for input: when the script runs out while a page waits, Cancel is pressed.

#include "EmulatorPlatform.h"
#include "Script.h"
#include "SetupRuntime.h"

#include <ostream>

namespace vx::device {

class HeadlessDevice : public EmulatorPlatform {
public:
    HeadlessDevice(std::filesystem::path ownFile, DeviceFolder& device, DeviceRegistry& registry,
                   EmulatedInstaller& installer, std::optional<std::uint64_t> freeSpace,
                   std::vector<ScriptAction> script, std::ostream& out)
        : EmulatorPlatform(std::move(ownFile), device, registry, installer, freeSpace),
          script_(std::move(script)), out_(out) {}

    void Attach(SetupRuntime& runtime) { runtime_ = &runtime; }
    // Starts the runtime and plays the script; the process exit status: 0 when
    // the installation ran to its end, 1 when it did not, 2 on a script error.
    int Run(const std::u16string& args);

    void SetWaitCursor(bool) override {}
    MessageAnswer ShowMessage(MessageOwner owner, const std::u16string& text,
                              const std::u16string& caption, MessageIcon icon,
                              MessageButtons buttons) override;
    void ShowMainWindow(const std::u16string& caption) override;
    void HideMainWindow() override {}
    bool ShowPage(const PageView& page) override;
    void HidePage() override {}
    bool ShowInstallingPage(const InstallingView& page) override;
    void SetComponentLine(const std::u16string& name) override;
    void SetProgress(std::uint32_t position, std::uint32_t range) override;
    void DispatchPendingMessages() override;
    void OpenLink(const std::u16string& target) override;

protected:
    void InstallerStarting(const std::u16string& commandLine) override;

private:
    bool Apply(const ScriptAction& action, std::string& error);
    void AutoStep();
    const ScriptAction* Peek() const { return next_ < script_.size() ? &script_[next_] : nullptr; }

    std::vector<ScriptAction> script_;
    std::size_t next_ = 0;
    bool auto_ = false;
    bool windowShown_ = false;
    std::ostream& out_;
    SetupRuntime* runtime_ = nullptr;
};

// The page's name for the transcript.
const char* PageName(std::uint8_t bit);

} // namespace vx::device
