#include "device/emulator/CabinetPlan.h"

#include "device/RuntimeText.h"
#include "device/TextCase.h"
#include "packages/CECAB.h"
#include "project/CodePage.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sstream>
#include <unordered_map>

namespace vx::device {

namespace {

struct NamedFolder {
    const char16_t* Macro;
    const char16_t* Folder;
};

// Longer names first where one begins another.
constexpr std::array<NamedFolder, 17> kNamedFolders = {{
    {u"%ProgramFilesDir%", u"\\Program Files"},
    {u"%WinDir%", u"\\Windows"},
    {u"%DesktopDir%", u"\\Windows\\Desktop"},
    {u"%StartUpDir%", u"\\Windows\\StartUp"},
    {u"%MyDocumentsDir%", u"\\My Documents"},
    {u"%AccessoriesDir%", u"\\Program Files\\Accessories"},
    {u"%CommunicationsDir%", u"\\Program Files\\Communication"},
    {u"%OutlookDir%", u"\\Program Files\\Pocket Outlook"},
    {u"%OfficeDir%", u"\\Program Files\\Office"},
    {u"%ProgramGroupDir%", u"\\Windows\\Start Menu\\Programs"},
    {u"%ProgramsDir%", u"\\Windows\\Start Menu\\Programs"},
    {u"%FontsDir%", u"\\Windows\\Fonts"},
    {u"%StartMenuDir%", u"\\Windows\\Start Menu"},
    {u"%HelpDir%", u"\\Windows\\Help"},
    {u"%StorageCard%", u"\\Storage Card"},
    {u"%AppDataDir%", u"\\Application Data"},
    {u"%IPSMDir%", u"\\Windows\\Start Menu"},
}};

std::u16string Wide(const std::string& ansi) {
    return AnsiToWide(ansi);
}

const char16_t* RootName(std::int32_t root) {
    switch (root) {
    case rrClassesRoot:
        return u"HKEY_CLASSES_ROOT\\";
    case rrCurrentUser:
        return u"HKEY_CURRENT_USER\\";
    case rrLocalMachine:
        return u"HKEY_LOCAL_MACHINE\\";
    default:
        return u"HKEY_USERS\\";
    }
}

RegistryValue ValueOf(const TCEINFRegValue& v) {
    RegistryValue r;
    r.Name = Wide(v.ValueName);
    switch (v.DataType) {
    case rdNumber:
        r.Kind = RegistryValue::Type::Dword;
        r.Dword = static_cast<std::uint32_t>(std::strtoul(v.Data.c_str(), nullptr, 10));
        break;
    case rdBinary: {
        r.Kind = RegistryValue::Type::Binary;
        std::istringstream in(v.Data);
        unsigned byte = 0;
        while (in >> std::hex >> byte)
            r.Bytes.push_back(static_cast<std::uint8_t>(byte));
        break;
    }
    case rdMultiString:
        r.Kind = RegistryValue::Type::MultiText;
        r.Text = DeviceFolderOfMacros(Wide(v.Data), false);
        for (auto& c : r.Text)
            if (c == u';')
                c = 0;
        break;
    default:
        r.Kind = RegistryValue::Type::Text;
        r.Text = DeviceFolderOfMacros(Wide(v.Data), false);
        break;
    }
    return r;
}

// Hands the cabinet's entries to the plan files' destinations: each
// destination is opened at the first of its entries and closed after the
// last (a file may be made of several entries of the same name).
class DestinationSink : public TCABEntrySink {
public:
    DestinationSink(const std::vector<std::vector<std::size_t>>& entriesOfFile,
                    const OpenPlanFile& open)
        : open_(open), files_(entriesOfFile.size()) {
        for (std::size_t file = 0; file < entriesOfFile.size(); ++file) {
            files_[file].entriesLeft = entriesOfFile[file].size();
            for (const std::size_t entry : entriesOfFile[file])
                readersOf_[entry].push_back(file);
        }
    }

    bool Begin(std::size_t entry) override {
        current_ = &readersOf_[entry];
        for (const std::size_t file : *current_) {
            auto& f = files_[file];
            if (!f.out && !(f.out = open_(file))) {
                error_ = "cannot create the destination";
                return false;
            }
        }
        return true;
    }
    bool Write(const std::uint8_t* data, std::size_t size) override {
        for (const std::size_t file : *current_)
            if (!files_[file].out->Write(data, size)) {
                error_ = std::string("cannot write the destination: ") + std::strerror(errno);
                return false;
            }
        return true;
    }
    bool End(std::size_t) override {
        for (const std::size_t file : *current_) {
            auto& f = files_[file];
            if (--f.entriesLeft == 0 && !f.out->Close()) {
                error_ = std::string("cannot write the destination: ") + std::strerror(errno);
                return false;
            }
        }
        return true;
    }
    const std::string& Error() const { return error_; }

private:
    struct Destination {
        std::unique_ptr<DeviceFile> out;
        std::size_t entriesLeft = 0;
    };
    const OpenPlanFile& open_;
    std::vector<Destination> files_;
    std::unordered_map<std::size_t, std::vector<std::size_t>> readersOf_;
    const std::vector<std::size_t>* current_ = nullptr;
    std::string error_;
};

} // namespace

std::u16string DeviceFolderOfMacros(std::u16string_view text, bool shortcutFolder) {
    std::u16string out(text);
    out = ReplaceNoCase(out, u"%GamesDir%",
                        shortcutFolder ? u"\\Windows\\Start Menu\\Programs\\Games"
                                       : u"\\Program Files\\Games");
    for (const auto& m : kNamedFolders)
        out = ReplaceNoCase(out, m.Macro, m.Folder);
    return out;
}

bool ReadCabinetPlan(const std::filesystem::path& path, InstallPlan& plan, std::string& error) {
    auto cabinet = std::make_shared<TCABFile>();
    cabinet->CABFile = path.string();
    TCESetup setup;
    setup.Cabinet = cabinet.get();
    if (!setup.ReadCabinet(path.string())) {
        error = "no readable setup information";
        return false;
    }
    cabinet->ListContents();
    plan.AppName = Wide(setup.Project.AppName);
    plan.InstallDir = DeviceFolderOfMacros(Wide(setup.Project.DefaultInstallDir), false);

    const TSourceEntryIndex sources(setup, cabinet->CABFileContents);
    std::vector<std::vector<std::size_t>> entriesOfFile;
    std::vector<std::size_t> allEntries;
    for (std::size_t i = 0; i < setup.Files.size(); ++i) {
        const TCEINFFile& f = setup.Files[i];
        if (f.FileName.empty())
            continue;
        entriesOfFile.push_back(sources.EntriesOf(i));
        if (entriesOfFile.back().empty()) {
            error = "no cabinet entry for " + f.FileName;
            return false;
        }
        PlanFile file;
        file.Folder = DeviceFolderOfMacros(Wide(f.DestDir), false);
        file.Name = Wide(f.FileName);
        for (const std::size_t e : entriesOfFile.back()) {
            file.Size += static_cast<std::uint32_t>(cabinet->CABFileContents[e].Size);
            allEntries.push_back(e);
        }
        plan.Files.push_back(std::move(file));
    }
    // The extraction needs positions only, not the listing's copy of the names.
    TCABFileContents().swap(cabinet->CABFileContents);
    plan.WriteFiles = [cabinet, entriesOfFile, allEntries](const OpenPlanFile& open,
                                                           std::string& why) {
        DestinationSink sink(entriesOfFile, open);
        std::string entry;
        if (cabinet->ExtractEntries(allEntries, sink, &entry))
            return true;
        why = sink.Error().empty() ? "cannot extract " + entry : sink.Error() + " of " + entry;
        return false;
    };
    for (const auto& s : setup.Shortcuts) {
        if (s.LinkName.empty() || s.Target.empty())
            continue;
        PlanShortcut shortcut;
        shortcut.Folder = DeviceFolderOfMacros(Wide(s.Dir), true);
        shortcut.Name = Wide(s.LinkName) + u".lnk";
        // The target is a file of this package: its folder comes from the file list.
        const std::u16string target = Wide(s.Target);
        std::u16string folder = u"%InstallDir%";
        for (const auto& f : plan.Files)
            if (EqualNoCase(f.Name, target))
                folder = f.Folder;
        shortcut.Target = folder + u"\\" + target;
        plan.Shortcuts.push_back(std::move(shortcut));
    }
    for (const auto& v : setup.RegValues) {
        if (v.KeyPath.empty())
            continue;
        plan.Registry.push_back({RootName(v.Root) + Wide(v.KeyPath), ValueOf(v)});
    }
    return true;
}

} // namespace vx::device
