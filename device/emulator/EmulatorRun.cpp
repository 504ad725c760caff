#include "device/emulator/EmulatorRun.h"

#include "device/TextCase.h"
#include "device/emulator/HeadlessDevice.h"
#include "format/SetupPackageFormat.h"
#include "project/SystemFuncs.h"
#include "runtimes/RuntimeImage.h"

#include <algorithm>
#include <cstring>

namespace vx::device {

namespace fs = std::filesystem;

bool ParseEmulatorArgs(int argc, char** argv, EmulatorOptions& o, std::string& error) {
    if (argc >= 2 && argv[1][0] == '-') {
        error = std::string("unknown option '") + argv[1] + "'";
        return false;
    }
    if (argc < 3 || std::strcmp(argv[1], "run") != 0) {
        error = "expected \"run SETUP.exe\"";
        return false;
    }
    o.SetupFile = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--gui") {
            o.Gui = true;
        } else if (arg == "--device") {
            if (!value(text))
                return false;
            o.DeviceDir = text;
        } else if (arg == "--cpu") {
            if (!value(o.Cpu))
                return false;
            std::transform(o.Cpu.begin(), o.Cpu.end(), o.Cpu.begin(), ::toupper);
            if (o.Cpu != "ARM" && o.Cpu != "MIPS" && o.Cpu != "SH3" && o.Cpu != "SH4" &&
                o.Cpu != "X86") {
                error = "unknown processor \"" + o.Cpu + "\"";
                return false;
            }
        } else if (arg == "--free-space") {
            if (!value(text))
                return false;
            if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
                text.size() > 19) {
                error = "--free-space needs a number of bytes";
                return false;
            }
            o.FreeSpace = std::stoull(text);
        } else if (arg == "--args") {
            if (!value(o.Args))
                return false;
        } else if (arg == "--script") {
            if (!value(o.Script))
                return false;
        } else {
            error = "unknown option '" + arg + "'";
            return false;
        }
    }
    if (o.DeviceDir.empty()) {
        error = "--device DIR is required";
        return false;
    }
    return true;
}

namespace {

// The runtime image part of the setup package (all of a file without trailer).
std::vector<std::uint8_t> ReadImage(const fs::path& file, bool& ok) {
    constexpr std::uint64_t kMaxImage = 16u << 20;
    format::FileSource source;
    ok = source.Open(file.string());
    if (!ok)
        return {};
    std::uint32_t dataOffset = 0;
    std::uint64_t size = source.Size();
    if (format::ReadTrailer(source, dataOffset) == format::FormatError::None)
        size = dataOffset;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, kMaxImage)));
    ok = source.Seek(0) && source.ReadExact(bytes.data(), bytes.size());
    return bytes;
}

// The runtime does not look at the installer's result; the emulator does:
// each refusal is told at the end of the transcript, and the run fails.
int WithInstallerResult(const EmulatedInstaller& installer, int status, std::ostream& out,
                        std::ostream& err) {
    for (const std::string& why : installer.Refusals()) {
        out << "[installer] refused: " << why << "\n";
        err << "veltrix-device: the installer refused: " << why << "\n";
    }
    return installer.Refusals().empty() || status != 0 ? status : kExitInstallerRefused;
}

void MakeStandardFolders(const fs::path& root) {
    std::error_code ec;
    for (const char* f :
         {"Windows/Start Menu/Programs", "Windows/Desktop", "Program Files", "My Documents"})
        fs::create_directories(root / f, ec);
}

} // namespace

int RunEmulator(const EmulatorOptions& o, const CabinetReader& reader, std::ostream& out,
                std::ostream& err, const GuiRunner& gui) {
    bool read = false;
    const auto image = ReadImage(o.SetupFile, read);
    if (!read) {
        format::FileSource probe;
        probe.Open(o.SetupFile.string());
        err << "veltrix-device: cannot read " << o.SetupFile.string() << " ("
            << InputErrorText(probe.Error(), 0) << ")\n";
        return 3;
    }
    runtimes::RuntimeImageInfo info;
    if (!runtimes::ReadRuntimeImageInfo(image.data(), image.size(), info) ||
        info.processor.empty()) {
        err << "veltrix-device: " << o.SetupFile.string()
            << " is not a Windows CE program for a known processor\n";
        return 3;
    }
    const std::string cpu = o.Cpu.empty() ? info.processor : o.Cpu;
    if (cpu != info.processor) {
        err << "veltrix-device: " << o.SetupFile.filename().string() << " is built for "
            << info.processor << " and cannot run on this " << cpu << " device\n";
        return 3;
    }
    const std::string platform = info.platform.empty() ? "_PPC" : info.platform;

    std::error_code ec;
    fs::create_directories(o.DeviceDir, ec);
    if (!fs::is_directory(o.DeviceDir, ec)) {
        err << "veltrix-device: cannot use " << o.DeviceDir.string() << " as the device folder\n";
        return 2;
    }
    MakeStandardFolders(o.DeviceDir);
    DeviceFolder device(o.DeviceDir);
    DeviceRegistry registry;
    if (!registry.Open(o.DeviceDir / kRegistryFileName)) {
        err << "veltrix-device: the registry file " << (o.DeviceDir / kRegistryFileName).string()
            << " is not a REGEDIT4 file\n";
        return 2;
    }
    std::vector<ScriptAction> script;
    std::string error;
    if (!ParseScript(o.Script, script, error)) {
        err << "veltrix-device: " << error << "\n";
        return 2;
    }
    EmulatedInstaller installer(device, registry, reader, out);
    Transcript transcript(out);
    ScriptDriver driver(std::move(script), transcript);
    out << "[device] " << cpu << " " << platform << ", folder " << o.DeviceDir.string() << "\n";
    Outcome outcome;
    if (o.Gui) {
        if (!gui) {
            err << "veltrix-device: this build has no window; run it without --gui\n";
            return 2;
        }
        outcome = gui(o, image, platform, device, registry, installer, driver, transcript);
    } else {
        HeadlessDevice headless(o.SetupFile, device, registry, installer, o.FreeSpace, driver,
                                transcript);
        SetupRuntime runtime(headless);
        outcome = headless.Run(runtime, FromUtf8(o.Args));
    }
    out << "[outcome] " << OutcomeText(outcome) << "\n";
    if (!driver.Error().empty())
        err << "veltrix-device: script " << driver.Error() << "\n";
    // What stopped the setup, for those who read only stderr.
    if (outcome != Outcome::Installed && !transcript.LastError().empty())
        err << "veltrix-device: the setup stopped: " << ToUtf8(transcript.LastError()) << "\n";
    return WithInstallerResult(installer, driver.ExitStatus(outcome), out, err);
}

} // namespace vx::device
