#pragma once
// A device in memory for the runtime's tests: files, registry, free space and
// the installer are plain containers; every page, message and installer start
// is recorded; message answers and a hook in the message dispatch are scripted.

#include "device/DevicePlatform.h"
#include "device/TextCase.h"

#include <deque>
#include <functional>
#include <map>
#include <set>

namespace vxtest {

namespace dev = vx::device;

class FakeDevice : public dev::DevicePlatform {
public:
    struct Box {
        std::u16string Text, Caption;
        dev::MessageIcon Icon;
        dev::MessageButtons Buttons;
    };
    struct InstallerRun {
        std::u16string CommandLine;
        std::vector<std::uint8_t> Cabinet; // the temporary cabinet when it started
        std::u16string InstallFolder;      // the Install value for the cabinet, if any
        std::uint32_t AskDest = 0xFFFFFFFF;
    };

    std::vector<std::uint8_t> Own;
    bool OwnMissing = false;
    std::map<std::u16string, std::vector<std::uint8_t>> Files; // by upper-cased path
    std::set<std::u16string> Folders{u"\\"};                   // upper-cased
    std::uint64_t Free = 1u << 30;
    std::vector<std::u16string> FreeAsked;
    std::map<std::u16string, std::uint32_t> Dwords; // "KEY|NAME", upper-cased
    std::map<std::u16string, std::u16string> Texts;
    bool CreateFails = false, InstallerMissing = false;
    std::vector<InstallerRun> Runs;
    std::vector<Box> Boxes;
    std::deque<dev::MessageAnswer> Answers;
    std::vector<dev::PageView> Pages;
    int InstallingPages = 0;
    std::function<void()> OnDispatch;

    static std::u16string Key(const std::u16string& key, const std::u16string& name) {
        return dev::UpperText(key + u"|" + name);
    }

    std::unique_ptr<vx::format::ByteSource> OpenOwnFile() override {
        if (OwnMissing)
            return nullptr;
        return std::make_unique<vx::format::MemorySource>(Own);
    }
    std::unique_ptr<dev::DeviceFile> CreateFile(const std::u16string& path) override {
        if (CreateFails)
            return nullptr;
        auto& bytes = Files[dev::UpperText(path)];
        bytes.clear();
        return std::make_unique<MemoryFile>(bytes);
    }
    bool DeleteFile(const std::u16string& path) override {
        return Files.erase(dev::UpperText(path)) == 1;
    }
    bool PathExists(const std::u16string& path) override {
        const auto p = dev::UpperText(path);
        return Folders.count(p) || Files.count(p);
    }
    std::vector<dev::FolderEntry> ListFolder(const std::u16string&) override { return {}; }
    bool FreeBytes(const std::u16string& folder, std::uint64_t& bytes) override {
        FreeAsked.push_back(folder);
        bytes = Free;
        return PathExists(folder);
    }
    bool ReadRegistryDword(const std::u16string& key, const std::u16string& name,
                           std::uint32_t& value) override {
        auto it = Dwords.find(Key(key, name));
        if (it == Dwords.end())
            return false;
        value = it->second;
        return true;
    }
    bool WriteRegistryDword(const std::u16string& key, const std::u16string& name,
                            std::uint32_t value) override {
        Dwords[Key(key, name)] = value;
        return true;
    }
    bool WriteRegistryText(const std::u16string& key, const std::u16string& name,
                           const std::u16string& value) override {
        Texts[Key(key, name)] = value;
        return true;
    }
    bool RunProgram(const std::u16string&, const std::u16string& commandLine) override {
        if (InstallerMissing)
            return false;
        InstallerRun run;
        run.CommandLine = commandLine;
        run.Cabinet = Files[u"\\ECABFILE.CAB"];
        const auto installKey =
            Key(u"SOFTWARE\\Apps\\Microsoft Application Installer\\Install", u"\\eCABFILE.cab");
        if (auto it = Texts.find(installKey); it != Texts.end()) {
            run.InstallFolder = it->second;
            Texts.erase(it); // the installer takes the value
        }
        ReadRegistryDword(u"SOFTWARE\\Apps\\Microsoft Application Installer", u"fAskDest",
                          run.AskDest);
        Runs.push_back(run);
        return true;
    }
    std::uint32_t ButtonFaceColour() override { return 0xD6D3CE; }
    void SetWaitCursor(bool) override {}
    dev::MessageAnswer ShowMessage(dev::MessageOwner, const std::u16string& text,
                                   const std::u16string& caption, dev::MessageIcon icon,
                                   dev::MessageButtons buttons) override {
        Boxes.push_back({text, caption, icon, buttons});
        if (buttons == dev::MessageButtons::Ok)
            return dev::MessageAnswer::Ok;
        if (Answers.empty())
            return dev::MessageAnswer::No;
        auto a = Answers.front();
        Answers.pop_front();
        return a;
    }
    void ShowMainWindow(const std::u16string&) override {}
    void HideMainWindow() override {}
    bool ShowPage(const dev::PageView& page) override {
        Pages.push_back(page);
        return true;
    }
    void HidePage() override {}
    bool ShowInstallingPage(const dev::InstallingView&) override {
        ++InstallingPages;
        return true;
    }
    void SetComponentLine(const std::u16string&) override {}
    void SetProgress(std::uint32_t, std::uint32_t) override {}
    void DispatchPendingMessages() override {
        if (OnDispatch)
            OnDispatch();
    }
    void OpenLink(const std::u16string&) override {}
    std::vector<std::u16string> DebugLines;
    void WriteDebugOutput(const std::u16string& text) override { DebugLines.push_back(text); }

private:
    class MemoryFile : public dev::DeviceFile {
    public:
        explicit MemoryFile(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
        bool Write(const void* data, std::size_t size) override {
            const auto* p = static_cast<const std::uint8_t*>(data);
            bytes_.insert(bytes_.end(), p, p + size);
            return true;
        }
        bool Close() override { return true; }

    private:
        std::vector<std::uint8_t>& bytes_;
    };
};

} // namespace vxtest
