// The emulated install of a setup package holding one Windows CE cabinet,
// next to the work any installer must do (B): inflating the setup package's
// blocks to the cabinet with zlib, then extracting the cabinet with cabextract.
// Prints both times (medians), their ratio and the emulator's peak memory for
// 16, 64 and 256 MiB cabinets, MSZIP and stored, with many and with few files.
//
// The cabinets are made with gcab at run time and ordered as real Windows CE
// cabinets are: the setup file first, then the files from the highest id down.
// Their files are system executables and libraries cut into pieces.
//
//   bench_device_install [--runs N] [--limit SECONDS] [--sizes 16,64,256]
//                        [--device-exe PATH] [--identify-only] [--keep]
//
// Then identification: vxtool identify of each cabinet next to cabextract -p
// of its setup entry.
//
// A run that takes longer than the limit is stopped and shown as "> limit".

#include "SystemData.h"
#include "builder/BuildSetup.h"
#include "format/ByteStream.h"
#include "format/SetupPackageFormat.h"
#include "project/VeltrixData.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/packages/PackagesTestSupport.h"
#include "tests/support/TestSupport.h"

#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t kMiB = 1 << 20;

struct Case {
    unsigned mib;
    bool mszip;
    bool many; // one file per 32 KiB, else 4 files
};

std::uint32_t FileCount(const Case& c) {
    return c.many ? static_cast<std::uint32_t>(c.mib * kMiB / (32 * 1024)) : 4;
}

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// The binary setup file: every file goes to "\Program Files\Bench" as
// "fileN.bin", held by the cabinet entry "FN.N" (its id as extension).
Bytes SetupFile(std::uint32_t files) {
    vxtest::InfRecipe recipe;
    recipe.appName = "Bench";
    recipe.hasUnsupported = false;
    recipe.strings = {{1, "%CE1%"}, {2, "Bench"}};
    recipe.dirs = {{1, {1, 2}}};
    for (std::uint32_t id = 1; id <= files; ++id)
        recipe.files.push_back({static_cast<std::uint16_t>(id), 1, static_cast<std::uint16_t>(id),
                                0, "file" + std::to_string(id) + ".bin"});
    return recipe.files.size() == files ? vxtest::BuildInf(recipe) : Bytes{};
}

// The cabinet of the case in dir/stage; the payload is the system data cut
// into equal pieces.
bool MakeCabinet(const Case& c, const Bytes& data, const fs::path& dir, const fs::path& cab) {
    const fs::path stage = dir / "stage";
    fs::remove_all(stage);
    fs::create_directories(stage);
    const std::uint32_t files = FileCount(c);
    vxtest::WriteBytes(stage / "BENCH.000", SetupFile(files));
    const std::uint64_t total = c.mib * kMiB;
    const std::uint64_t piece = total / files;
    std::string cmd = "cd " + Quoted(stage) + " && gcab -c " + (c.mszip ? "-z " : "") +
                      Quoted(cab) + " BENCH.000";
    for (std::uint32_t id = files; id >= 1; --id) {
        const std::string name = "F" + std::to_string(id) + "." + std::to_string(id);
        const std::uint64_t at = (id - 1) * piece % (data.size() - piece);
        vxtest::WriteBytes(stage / name,
                           Bytes(data.begin() + static_cast<std::ptrdiff_t>(at),
                                 data.begin() + static_cast<std::ptrdiff_t>(at + piece)));
        cmd += " " + name;
    }
    cmd += " >/dev/null 2>&1";
    const bool made = std::system(cmd.c_str()) == 0;
    fs::remove_all(stage);
    return made;
}

// One setup package for ARM on "_PPC" holding the cabinet, made by the build.
std::optional<fs::path> MakeSetupPackage(const fs::path& cab, const fs::path& out) {
    fs::remove_all(out);
    fs::create_directories(out);
    vx::ProjectState project = vx::NewProjectState();
    project.SoftwareName = u"Bench";
    project.OutputDir = out.string();
    project.IconFile.clear();
    project.Platform = vx::dpPocketPC;
    auto p = std::make_unique<vx::TPACKAGEFILE>();
    p->FileName = cab.string();
    p->ComponentName = u"Bench";
    p->Processor = vx::ppARM;
    p->ManualProcessor = 1;
    project.Packages.push_back(std::move(p));
    vx::BuildProgress quiet;
    if (vx::BuildSetup(project, quiet, false) != vx::BuildResult::Ok)
        return std::nullopt;
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".exe")
            return e.path();
    return std::nullopt;
}

struct Child {
    double seconds = 0;
    double cpuSeconds = 0; // user + system: steadier than the time on a busy machine
    long peakKiB = 0;
    bool ok = false;
    bool timedOut = false;
};

// Runs a shell command as a child process; its time and peak memory.
Child RunChild(const std::string& cmd, double limitSeconds) {
    Child r;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return r;
    int status = 0;
    rusage usage{};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (done == pid)
            break;
        if (r.seconds > limitSeconds) {
            kill(-pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            r.timedOut = true;
            return r;
        }
        usleep(2000);
    }
    r.peakKiB = usage.ru_maxrss;
    const auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    r.cpuSeconds = sec(usage.ru_utime) + sec(usage.ru_stime);
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// B's first half: the setup package's block stream inflated to the cabinet.
bool InflateToCabinet(const fs::path& setup, const fs::path& cab) {
    vx::format::FileSource source;
    if (!source.Open(setup.string()))
        return false;
    vx::format::SetupData data;
    if (vx::format::ReadSetupData(source, data) != vx::format::FormatError::None ||
        data.Packages.empty())
        return false;
    vx::format::BlockStreamReader reader(source);
    if (reader.Open(data.Packages[0].DataOffset) != vx::format::FormatError::None)
        return false;
    vx::format::FileSink sink;
    if (!sink.Open(cab.string(), vx::format::FileSink::Mode::Create))
        return false;
    std::vector<std::uint8_t> block;
    while (!reader.AtEnd())
        if (reader.NextBlock(block) != vx::format::FormatError::None ||
            !sink.Write(block.data(), block.size()))
            return false;
    return sink.Close();
}

struct Measured {
    double ours = 0, reference = 0;
    long peakKiB = 0;
    bool ours_ok = true, timedOut = false;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Ours and B back to back, runs times; medians.
Measured Measure(const std::string& exe, const fs::path& setup, const fs::path& dir, int runs,
                 double limit) {
    std::vector<double> ours, reference;
    Measured m;
    const fs::path device = dir / "device";
    const fs::path extracted = dir / "extracted";
    const fs::path cab = dir / "inflated.cab";
    for (int i = 0; i < runs && !m.timedOut; ++i) {
        fs::remove_all(device);
        fs::create_directories(device);
        sync();
        const Child run = RunChild(Quoted(exe) + " run " + Quoted(setup) + " --device " +
                                       Quoted(device) + " --script auto >/dev/null 2>&1",
                                   limit);
        m.timedOut = run.timedOut;
        m.ours_ok =
            m.ours_ok && run.ok && fs::exists(device / "Program Files" / "Bench" / "file1.bin");
        m.peakKiB = std::max(m.peakKiB, run.peakKiB);
        ours.push_back(run.seconds);
        fs::remove_all(device);

        fs::remove_all(extracted);
        fs::create_directories(extracted);
        sync();
        const auto t0 = std::chrono::steady_clock::now();
        const bool inflated = InflateToCabinet(setup, cab);
        const Child cabextract =
            RunChild("cabextract -q -d " + Quoted(extracted) + " " + Quoted(cab), limit);
        reference.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (!inflated || !cabextract.ok)
            std::fprintf(stderr, "bench_device_install: B failed\n");
        fs::remove_all(extracted);
        fs::remove(cab);
    }
    m.ours = Median(ours);
    m.reference = Median(reference);
    return m;
}

struct Identified {
    double ours = 0, reference = 0;       // seconds
    double oursCpu = 0, referenceCpu = 0; // CPU seconds
    bool ok = true;
};

// vxtool identify and cabextract -p of the setup entry, back to back; medians.
Identified MeasureIdentify(const fs::path& cab, int runs) {
    std::vector<double> ours, reference, oursCpu, referenceCpu;
    Identified id;
    const std::string oursCmd =
        Quoted(VX_VXTOOL_EXE) + " identify " + Quoted(cab) + " >/dev/null 2>&1";
    const std::string referenceCmd =
        "cabextract -q -p -F BENCH.000 " + Quoted(cab) + " >/dev/null 2>&1";
    for (int i = 0; i < std::max(runs, 11); ++i) {
        // Taking turns at going first: neither gains from what the other left.
        Child run, ref;
        if (i % 2) {
            ref = RunChild(referenceCmd, 60);
            run = RunChild(oursCmd, 60);
        } else {
            run = RunChild(oursCmd, 60);
            ref = RunChild(referenceCmd, 60);
        }
        id.ok = id.ok && run.ok;
        ours.push_back(run.seconds);
        oursCpu.push_back(run.cpuSeconds);
        reference.push_back(ref.seconds);
        referenceCpu.push_back(ref.cpuSeconds);
    }
    id.ours = Median(ours);
    id.reference = Median(reference);
    id.oursCpu = Median(oursCpu);
    id.referenceCpu = Median(referenceCpu);
    return id;
}

std::vector<unsigned> ParseSizes(const std::string& text) {
    std::vector<unsigned> sizes;
    std::size_t at = 0;
    while (at < text.size()) {
        sizes.push_back(static_cast<unsigned>(std::strtoul(text.c_str() + at, nullptr, 10)));
        const auto comma = text.find(',', at);
        at = comma == std::string::npos ? text.size() : comma + 1;
    }
    return sizes;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 3;
    double limit = 120;
    bool keep = false;
    bool install = true;
    std::string exe = VX_DEVICE_EXE;
    std::vector<unsigned> sizes = {16, 64, 256};
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--limit" && i + 1 < argc)
            limit = std::atof(argv[++i]);
        else if (a == "--sizes" && i + 1 < argc)
            sizes = ParseSizes(argv[++i]);
        else if (a == "--device-exe" && i + 1 < argc)
            exe = argv[++i];
        else if (a == "--identify-only")
            install = false;
        else if (a == "--keep")
            keep = true;
        else {
            std::fprintf(stderr,
                         "usage: bench_device_install [--runs N] [--limit SECONDS] "
                         "[--sizes 16,64,256] [--device-exe PATH] [--identify-only] [--keep]\n");
            return 2;
        }
    }
    if (std::system("command -v cabextract >/dev/null && command -v gcab >/dev/null") != 0) {
        std::fprintf(stderr, "bench_device_install: needs gcab and cabextract\n");
        return 1;
    }
    vx::RegisterRuntimeImages();
    const fs::path dir = fs::temp_directory_path() / ("vx-install-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Bytes data = vxbench::Concatenate(vxbench::SystemBinaries(96 * kMiB), 96 * kMiB);
    if (data.size() < 64 * kMiB) {
        std::fprintf(stderr, "bench_device_install: too little system data\n");
        return 1;
    }
    // Every setup package is made first: a child forked later starts with the
    // bench's memory at that time counted in its peak, so the data goes first.
    struct Made {
        Case c;
        fs::path cab;
        fs::path setup;
    };
    std::vector<Made> made;
    for (const unsigned mib : sizes)
        for (const bool mszip : {true, false})
            for (const bool many : {true, false}) {
                const Case c{mib, mszip, many};
                const fs::path cab = dir / ("bench" + std::to_string(made.size()) + ".cab");
                if (!MakeCabinet(c, data, dir, cab)) {
                    std::fprintf(stderr, "bench_device_install: gcab failed\n");
                    return 1;
                }
                const fs::path out = dir / ("out" + std::to_string(made.size()));
                const auto setup = MakeSetupPackage(cab, out);
                if (!setup) {
                    std::fprintf(stderr, "bench_device_install: the build failed\n");
                    return 1;
                }
                made.push_back({c, cab, *setup});
            }
    Bytes().swap(data);
    malloc_trim(0);

    std::printf("medians of %d; ours: veltrix-device run SETUP --script auto; B: zlib inflate of "
                "the blocks + cabextract\n",
                runs);
    std::printf("%-28s %6s %9s %9s %8s %10s\n", "cabinet", "files", "ours s", "B s", "ratio",
                "peak MiB");
    for (const Made& one : made) {
        if (!install)
            break;
        const Case& c = one.c;
        const Measured m = Measure(exe, one.setup, dir, runs, limit);
        const std::string name = std::to_string(c.mib) + " MiB, " + (c.mszip ? "MSZIP" : "stored") +
                                 ", " + (c.many ? "many files" : "few files");
        if (m.timedOut)
            std::printf("%-28s %6u %9s %9.2f %8s %10s\n", name.c_str(), FileCount(c),
                        ("> " + std::to_string(static_cast<int>(limit))).c_str(), m.reference, "-",
                        "-");
        else
            std::printf("%-28s %6u %9.2f %9.2f %7.2fx %10.1f%s\n", name.c_str(), FileCount(c),
                        m.ours, m.reference, m.ours / m.reference,
                        static_cast<double>(m.peakKiB) / 1024.0,
                        m.ours_ok ? "" : "  (install FAILED)");
        std::fflush(stdout);
        if (!keep)
            fs::remove_all(one.setup.parent_path());
    }
    std::printf("\nidentification: vxtool identify CAB next to cabextract -p -F BENCH.000 CAB "
                "(medians of %d; CPU = user + system time of the process)\n",
                std::max(runs, 11));
    std::printf("%-28s %6s %10s %10s %6s %10s %10s %6s\n", "cabinet", "files", "ours ms",
                "cabext ms", "ratio", "ours CPU", "cabext CPU", "ratio");
    for (const Made& one : made) {
        const Case& c = one.c;
        const Identified id = MeasureIdentify(one.cab, runs);
        const std::string name = std::to_string(c.mib) + " MiB, " + (c.mszip ? "MSZIP" : "stored") +
                                 ", " + (c.many ? "many files" : "few files");
        std::printf("%-28s %6u %10.2f %10.2f %5.2fx %10.2f %10.2f %5.2fx%s\n", name.c_str(),
                    FileCount(c), id.ours * 1e3, id.reference * 1e3, id.ours / id.reference,
                    id.oursCpu * 1e3, id.referenceCpu * 1e3, id.oursCpu / id.referenceCpu,
                    id.ok ? "" : "  (identify FAILED)");
        std::fflush(stdout);
    }
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        std::printf("load average %.1f: figures are noisy while other work runs\n", load[0]);
    if (!keep)
        fs::remove_all(dir);
    return 0;
}
