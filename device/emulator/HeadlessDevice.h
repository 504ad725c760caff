#pragma once
// The emulator without a window: pages, messages and the installer's work are
// written to a transcript, and the script presses the buttons. It never waits
// for input.

#include "device/SetupRuntime.h"
#include "device/emulator/EmulatorPlatform.h"
#include "device/emulator/ScriptDriver.h"

#include <map>

namespace vx::device {

class HeadlessDevice : public EmulatorPlatform, private ScriptControls {
public:
    HeadlessDevice(std::filesystem::path ownFile, DeviceFolder& device, DeviceRegistry& registry,
                   EmulatedInstaller& installer, std::optional<std::uint64_t> freeSpace,
                   ScriptDriver& script, Transcript& transcript)
        : EmulatorPlatform(std::move(ownFile), device, registry, installer, freeSpace),
          script_(script), transcript_(transcript) {}

    // Starts the runtime and plays the script; the outcome.
    Outcome Run(SetupRuntime& runtime, const std::u16string& args);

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
    void WriteDebugOutput(const std::u16string& text) override { transcript_.DebugOutput(text); }

protected:
    void InstallerStarting(const std::u16string& commandLine) override;

private:
    // ---- ScriptControls: straight to the runtime ----
    void PressNext() override { runtime_->PressNext(); }
    void PressBack() override { runtime_->PressBack(); }
    void PressCancel() override { runtime_->PressCancel(); }
    void Choose(bool first) override;
    void Tick(std::size_t packageIndex, bool ticked) override;
    void TypeDestination(const std::u16string& text) override;
    bool ExpandFolder(const std::u16string& path, std::u16string& shown,
                      std::vector<std::u16string>& subfolders) override;
    bool SelectFolder(const std::u16string& path, std::u16string& shown) override;
    bool ClickLink(const std::u16string& target) override;
    void PressInstallingCancel() override { runtime_->PressInstallingCancel(); }

    // The Destination tree as the window would show it: the subfolders of each
    // expanded folder, read when first expanded; keys are shown paths.
    bool FindShown(const std::u16string& path, std::u16string& shown) const;

    ScriptDriver& script_;
    Transcript& transcript_;
    SetupRuntime* runtime_ = nullptr;
    bool windowShown_ = false;
    std::map<std::u16string, std::vector<std::u16string>> expanded_;
    std::u16string selected_; // none at first
};

} // namespace vx::device
