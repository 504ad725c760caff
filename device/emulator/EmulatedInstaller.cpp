#include "device/emulator/EmulatedInstaller.h"

#include "device/BuiltInTexts.h"
#include "device/RuntimeText.h"
#include "device/TextCase.h"
#include "format/ByteStream.h"
#include "project/SystemFuncs.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include <sys/stat.h>
#include <unistd.h>

namespace vx::device {

namespace fs = std::filesystem;

namespace {

constexpr std::array<const char16_t*, 17> kFolderMacros = {
    u"\\Program Files",
    u"\\Windows",
    u"\\Windows\\Desktop",
    u"\\Windows\\StartUp",
    u"\\My Documents",
    u"\\Program Files\\Accessories",
    u"\\Program Files\\Communication",
    u"\\Program Files\\Games",
    u"\\Program Files\\Pocket Outlook",
    u"\\Program Files\\Office",
    u"\\Windows\\Start Menu\\Programs",
    u"\\Windows\\Start Menu\\Programs\\Accessories",
    u"\\Windows\\Start Menu\\Programs\\Communications",
    u"\\Windows\\Start Menu\\Programs\\Games",
    u"\\Windows\\Fonts",
    u"\\Windows\\Recent",
    u"\\Windows\\Start Menu",
};

constexpr char16_t kAppsKey[] = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Apps\\";

// A file on the host opened for the device.
class HostFile : public DeviceFile {
public:
    bool Open(const fs::path& path) {
        return sink_.Open(path.string(), format::FileSink::Mode::CreateNoFollow);
    }
    bool Write(const void* data, std::size_t size) override { return sink_.Write(data, size); }
    bool Close() override { return sink_.Close(); }

private:
    format::FileSink sink_;
};

// A file installed whole or not at all: its bytes go to a temporary file
// beside the destination, which takes the destination's place only on
// Commit. A destination that is anything but a plain file (a link, a folder)
// is refused. Dropped without Commit, the temporary file goes.
class StagedFile {
public:
    StagedFile() = default;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Discard(); }

    bool Open(const fs::path& path) {
        target_ = path.string();
        struct stat st {};
        if (::lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return false;
        const int fd = CreateWorkFile(target_, work_);
        if (fd < 0) {
            work_.clear();
            return false;
        }
        ::close(fd);
        return sink_.Open(work_, format::FileSink::Mode::Update);
    }
    bool Write(const void* data, std::size_t size) { return sink_.Write(data, size); }
    bool Close() { return sink_.Close(); }
    bool Commit() {
        if (!sink_.Close() || ::rename(work_.c_str(), target_.c_str()) != 0)
            return false;
        work_.clear();
        return true;
    }
    void Discard() {
        sink_.Close();
        if (!work_.empty())
            ::unlink(work_.c_str());
        work_.clear();
    }
    const std::string& Target() const { return target_; }

private:
    std::string target_, work_;
    format::FileSink sink_;
};

// What the cabinet reader writes through: the staged file the installer keeps.
class StagedFileWriter : public DeviceFile {
public:
    explicit StagedFileWriter(StagedFile& file) : file_(file) {}
    bool Write(const void* data, std::size_t size) override { return file_.Write(data, size); }
    bool Close() override { return file_.Close(); }

private:
    StagedFile& file_;
};

bool WriteFileBytes(const fs::path& path, const void* data, std::size_t size) {
    StagedFile out;
    return out.Open(path) && out.Write(data, size) && out.Commit();
}

// The destination of a plan file that a later one with the same
// destination replaces: its bytes go nowhere.
class DiscardedFile : public DeviceFile {
public:
    bool Write(const void*, std::size_t) override { return true; }
    bool Close() override { return true; }
};

} // namespace

std::u16string ResolveFolderMacros(std::u16string_view text, std::u16string_view installDir) {
    std::u16string out = ReplaceNoCase(text, u"%InstallDir%", installDir);
    // Highest numbers first, so "%CE1%" does not eat the start of "%CE10%".
    for (int n = static_cast<int>(kFolderMacros.size()); n >= 1; --n) {
        const std::string name = "%CE" + std::to_string(n) + "%";
        out = ReplaceNoCase(out, FromUtf8(name), kFolderMacros[n - 1]);
    }
    return out;
}

std::unique_ptr<DeviceFile> CreateHostFile(const fs::path& path) {
    auto file = std::make_unique<HostFile>();
    if (!file->Open(path))
        return nullptr;
    return file;
}

std::string ShortcutText(const std::u16string& target) {
    const std::u16string quoted = u"\"" + target + u"\"";
    return std::to_string(quoted.size()) + "#" + ToUtf8(quoted);
}

bool EmulatedInstaller::Fail(const std::string& why) {
    log_ << "wceload: " << why << "\n";
    refusals_.push_back(why);
    return false;
}

bool EmulatedInstaller::Run(const std::u16string& commandLine) {
    std::u16string cabinet = commandLine;
    if (cabinet.size() >= 2 && cabinet.front() == u'"' && cabinet.back() == u'"')
        cabinet = cabinet.substr(1, cabinet.size() - 2);
    if (!cabinet.empty())
        return InstallCabinet(cabinet, u"");
    const std::u16string installKey = std::u16string(kLocalMachine) + kInstallerInstallKey;
    bool all = true;
    const auto queued = registry_.Values(installKey);
    if (queued.empty())
        return Fail("nothing to install");
    for (const auto& v : queued) {
        registry_.DeleteValue(installKey, v.Name);
        all = InstallCabinet(v.Name, v.Text) && all;
    }
    return all;
}

std::optional<fs::path> EmulatedInstaller::Destination(const std::u16string& folder,
                                                       const std::u16string& name,
                                                       const std::u16string& installDir,
                                                       DeviceFolder::Listings& listings) {
    const std::u16string path = JoinDevicePath(ResolveFolderMacros(folder, installDir), name);
    auto host = device_.Map(path, listings);
    if (!host)
        Fail("refused " + ToUtf8(path) + ": outside the device");
    return host;
}

bool EmulatedInstaller::WriteFiles(const InstallPlan& plan, const std::vector<std::string>& hosts) {
    if (hosts.empty())
        return true;
    // The last file of a destination wins, as if they were written in turn.
    std::unordered_map<std::string_view, std::size_t> lastOf;
    for (std::size_t i = 0; i < hosts.size(); ++i)
        lastOf[hosts[i]] = i;
    // Every file is written beside its destination first; only when all are
    // written do they take their places, so a failed installation (a full
    // disk, a damaged cabinet) leaves the files installed before as they were.
    std::vector<std::unique_ptr<StagedFile>> staged;
    std::unordered_set<std::string> folders; // made already
    const OpenPlanFile open = [&](std::size_t index) -> std::unique_ptr<DeviceFile> {
        const fs::path host = hosts[index];
        if (lastOf[hosts[index]] != index)
            return std::make_unique<DiscardedFile>();
        std::error_code ec;
        if (folders.insert(host.parent_path().string()).second)
            fs::create_directories(host.parent_path(), ec);
        auto file = std::make_unique<StagedFile>();
        if (!file->Open(host))
            return nullptr;
        staged.push_back(std::move(file));
        return std::make_unique<StagedFileWriter>(*staged.back());
    };
    std::string error;
    if (!plan.WriteFiles || !plan.WriteFiles(open, error))
        return Fail(error.empty() ? "cannot write the files" : error);
    for (const auto& file : staged)
        if (!file->Commit())
            return Fail("cannot write " + file->Target() + ": " + std::strerror(errno));
    return true;
}

bool EmulatedInstaller::InstallCabinet(const std::u16string& cabinet,
                                       const std::u16string& chosenDir) {
    const auto cabHost = device_.Map(cabinet);
    if (!cabHost)
        return Fail("cannot find " + ToUtf8(cabinet));
    std::error_code ec;
    if (!fs::is_regular_file(*cabHost, ec))
        return Fail("cannot open " + ToUtf8(cabinet));
    InstallPlan plan;
    std::string error;
    if (!reader_ || !reader_(*cabHost, plan, error))
        return Fail(ToUtf8(cabinet) + " is not a valid Windows CE setup file" +
                    (error.empty() ? "" : ": " + error));
    std::u16string installDir =
        chosenDir.empty() ? ResolveFolderMacros(plan.InstallDir, u"") : chosenDir;
    if (const auto* ask =
            registry_.Find(std::u16string(kLocalMachine) + kInstallerKey, kAskDestValue);
        ask && ask->Dword && chosenDir.empty())
        log_ << "wceload: asks for the destination; the default is kept\n";
    log_ << "wceload: installing " << ToUtf8(plan.AppName) << " into " << ToUtf8(installDir)
         << "\n";

    // Every destination is checked before anything is written.
    // Host paths as plain strings: a package may hold thousands of files.
    DeviceFolder::Listings listings;
    std::vector<std::string> files;
    for (const auto& f : plan.Files) {
        auto host = Destination(f.Folder, f.Name, installDir, listings);
        if (!host)
            return Fail("installation refused");
        files.push_back(host->string());
    }
    std::vector<std::pair<fs::path, std::string>> shortcuts;
    for (const auto& s : plan.Shortcuts) {
        auto host = Destination(s.Folder, s.Name, installDir, listings);
        if (!host)
            return Fail("installation refused");
        shortcuts.emplace_back(*host, ShortcutText(ResolveFolderMacros(s.Target, installDir)));
    }
    std::vector<fs::path> folders;
    for (const auto& d : plan.Folders) {
        auto host = Destination(d, u"", installDir, listings);
        if (!host)
            return Fail("installation refused");
        folders.push_back(*host);
    }
    auto installHost = device_.Map(installDir, listings);
    if (!installHost)
        return Fail("installation refused: " + ToUtf8(installDir) + " is outside the device");
    folders.push_back(*installHost);

    for (const auto& d : folders)
        fs::create_directories(d, ec);
    if (!WriteFiles(plan, files))
        return false;
    for (const auto& f : plan.Files)
        log_ << "wceload: file "
             << ToUtf8(JoinDevicePath(ResolveFolderMacros(f.Folder, installDir), f.Name)) << " ("
             << f.Size << " bytes)\n";
    for (const auto& [host, text] : shortcuts) {
        fs::create_directories(host.parent_path(), ec);
        if (!WriteFileBytes(host, text.data(), text.size()))
            return Fail("cannot write " + host.string());
        log_ << "wceload: shortcut " << host.filename().string() << " -> " << text << "\n";
    }
    for (const auto& r : plan.Registry) {
        RegistryValue v = r.Value;
        if (v.Kind == RegistryValue::Type::Text || v.Kind == RegistryValue::Type::MultiText ||
            v.Kind == RegistryValue::Type::ExpandText)
            v.Text = ResolveFolderMacros(v.Text, installDir);
        if (!registry_.SetValue(r.Key, v))
            return Fail("cannot write the registry");
        log_ << "wceload: registry " << ToUtf8(r.Key) << "\\" << ToUtf8(v.Name) << "\n";
    }
    // The installed application, as the device records it.
    const std::u16string appKey = std::u16string(kAppsKey) + plan.AppName;
    RegistryValue instl{u"Instl", RegistryValue::Type::Dword, {}, 1, {}};
    RegistryValue instlDir{u"InstlDir", RegistryValue::Type::Text, installDir, 0, {}};
    if (!plan.AppName.empty() &&
        !(registry_.SetValue(appKey, instl) && registry_.SetValue(appKey, instlDir)))
        return Fail("cannot write the registry");
    log_ << "wceload: " << ToUtf8(plan.AppName) << " installed\n";
    return true;
}

} // namespace vx::device
