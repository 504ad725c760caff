// The build's speed on realistic data: one project with a 64 MiB package for
// all processors on "_HPC" (five setup packages), built as shipped and built
// the plain way (one thread, zlib level 9, every setup package compressed
// anew). Prints MB/s of package data written, their ratio, output sizes and
// the peak memory of a build with a 64 MiB and with a 256 MiB package.
//
// The package is system executables and libraries followed by a MSZIP
// cabinet of them made with gcab: what Windows CE packages hold.
//
// Then a real package, a MSZIP cabinet as Windows CE packages are: one setup
// package from it, as shipped, with level 1 for every already compressed
// piece (the rule before stored blocks), with the levels of other data for
// every piece (the build before already compressed data had its own level),
// plain zlib level 9, and NSIS (makensis) putting the file into one installer.
//
//   bench_build_speed [--keep] [--real-only]
//   (--keep leaves the package in the temporary folder; --real-only measures
//   the real package alone)

#include "SystemData.h"
#include "builder/BuildSetup.h"
#include "builder/PackageCompression.h"
#include "format/SetupPackageFormat.h"
#include "project/SystemFuncs.h"
#include "project/VeltrixData.h"

#include <libdeflate.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
constexpr std::uint64_t kMiB = 1 << 20;

void Append(std::ofstream& out, const fs::path& file, std::uint64_t& left) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> buf(1 << 20);
    while (left && in) {
        in.read(buf.data(),
                static_cast<std::streamsize>(std::min<std::uint64_t>(buf.size(), left)));
        out.write(buf.data(), in.gcount());
        left -= static_cast<std::uint64_t>(in.gcount());
    }
}

// size bytes: half system binaries as they are, half a MSZIP cabinet of more
// of them, repeated when the system has too few.
bool MakePackage(const fs::path& dir, const fs::path& package, std::uint64_t size) {
    const auto binaries = vxbench::SystemBinaries(size);
    if (binaries.empty())
        return false;
    const fs::path staging = dir / "staging";
    fs::create_directories(staging);
    std::string cmd =
        "cd '" + staging.string() + "' && gcab -c -z '" + (dir / "bins.cab").string() + "'";
    for (std::size_t i = 0; i < binaries.size(); ++i) {
        const std::string name = "f" + std::to_string(i);
        fs::copy_file(binaries[i], staging / name, fs::copy_options::overwrite_existing);
        cmd += " " + name;
    }
    cmd += " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0)
        return false;
    fs::remove_all(staging);
    std::ofstream out(package, std::ios::binary | std::ios::trunc);
    // Repeats the files until the size is reached; a pass that adds nothing
    // means the files cannot be read.
    std::uint64_t rawLeft = size / 2;
    for (std::uint64_t before = rawLeft + 1; rawLeft && rawLeft < before;) {
        before = rawLeft;
        for (const auto& b : binaries)
            Append(out, b, rawLeft);
    }
    std::uint64_t cabLeft = size - size / 2;
    for (std::uint64_t before = cabLeft + 1; cabLeft && cabLeft < before;) {
        before = cabLeft;
        Append(out, dir / "bins.cab", cabLeft);
    }
    return out && rawLeft == 0 && cabLeft == 0;
}

// The device runtime images only need to exist for the build; their size is
// that of a small runtime.
void RegisterBenchRuntimes() {
    static const Bytes image(64 * 1024, 0x90);
    for (const char* name : {"ARM_HPC", "MIPS_HPC", "SH3_HPC", "SH4_HPC", "X86_HPC"})
        vx::RegisterResource(name, "VXRT", image.data(), image.size());
}

vx::ProjectState Project(const fs::path& package, const fs::path& output,
                         vx::TPackageProcessor processor = vx::ppAll) {
    vx::ProjectState project = vx::NewProjectState();
    project.SoftwareName = u"Bench";
    project.OutputDir = output.string();
    project.IconFile.clear();
    project.Platform = vx::dpHorizontal;
    auto p = std::make_unique<vx::TPACKAGEFILE>();
    p->FileName = package.string();
    p->ComponentName = u"Bench data";
    p->Processor = processor;
    p->ManualProcessor = 1;
    project.Packages.push_back(std::move(p));
    return project;
}

// One zlib stream at level 1, 7 or 8 of libdeflate, with a compressor per
// thread as the build keeps them.
bool ZlibAtLevel(int level, const std::uint8_t* data, std::size_t size,
                 std::vector<std::uint8_t>& out) {
    using Owned = std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)>;
    thread_local Owned text(libdeflate_alloc_compressor(vx::kTextDeflateLevel),
                            libdeflate_free_compressor);
    thread_local Owned other(libdeflate_alloc_compressor(vx::kDataDeflateLevel),
                             libdeflate_free_compressor);
    thread_local Owned fast(libdeflate_alloc_compressor(1), libdeflate_free_compressor);
    libdeflate_compressor* c = level == vx::kTextDeflateLevel   ? text.get()
                               : level == vx::kDataDeflateLevel ? other.get()
                                                                : fast.get();
    out.resize(libdeflate_zlib_compress_bound(c, size));
    const std::size_t n = libdeflate_zlib_compress(c, data, size, out.data(), out.size());
    out.resize(n);
    return n != 0;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return sec(usage.ru_utime) + sec(usage.ru_stime);
}

struct Run {
    double seconds = 0;
    double cpuSeconds = 0; // of all threads: tells what other load on the machine took

    std::uint64_t outputBytes = 0;
    int code = -1;
};

Run Build(const fs::path& package, const fs::path& output, const vx::BuildOptions& options,
          vx::TPackageProcessor processor = vx::ppAll) {
    fs::remove_all(output);
    fs::create_directories(output);
    // Every build starts with nothing left to write back from the one before.
    sync();
    vx::ProjectState project = Project(package, output, processor);
    vx::BuildProgress quiet;
    Run run;
    const double cpu0 = CpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    run.code = static_cast<int>(vx::BuildSetup(project, quiet, false, options));
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    run.cpuSeconds = CpuSeconds() - cpu0;
    for (const auto& e : fs::directory_iterator(output))
        run.outputBytes += e.file_size();
    return run;
}

// The shipped build takes about half a second, so one run is at the mercy of
// whatever else the machine does: the median of five, with the fastest and
// the slowest run shown beside it.
struct Runs {
    Run median;
    double fastest = 0, slowest = 0;
};

Runs MedianOfFive(const fs::path& package, const fs::path& output,
                  const vx::BuildOptions& options = {},
                  vx::TPackageProcessor processor = vx::ppAll) {
    std::vector<Run> runs;
    for (int i = 0; i < 5; ++i)
        runs.push_back(Build(package, output, options, processor));
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.seconds < b.seconds; });
    const bool allBuilt =
        std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.code == 0; });
    Runs out{runs[2], runs.front().seconds, runs.back().seconds};
    if (!allBuilt)
        out.median.code = -1;
    return out;
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// In a fresh process, so that nothing of the other builds counts.
long PeakOfBuildIn(const fs::path& package, const fs::path& output) {
    const std::string cmd = "'" + fs::read_symlink("/proc/self/exe").string() + "' --peak '" +
                            package.string() + "' '" + output.string() + "'";
    std::FILE* child = popen(cmd.c_str(), "r");
    long kib = -1;
    if (child) {
        if (std::fscanf(child, "%ld", &kib) != 1)
            kib = -1;
        pclose(child);
    }
    return kib;
}

int PeakMode(const fs::path& package, const fs::path& output) {
    RegisterBenchRuntimes();
    const Run run = Build(package, output, {});
    std::printf("%ld\n", PeakKiB());
    return run.code;
}

// A package of copies of another, for a larger build with the same data.
bool Repeat(const fs::path& from, const fs::path& to, int times) {
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    for (int i = 0; i < times; ++i) {
        std::ifstream in(from, std::ios::binary);
        out << in.rdbuf();
    }
    return static_cast<bool>(out);
}

// A MSZIP cabinet of system binaries of about size bytes: what a real
// Windows CE package is.
bool MakeMszipCabinet(const fs::path& cab, std::uint64_t size) {
    // MSZIP shrinks executables to about a third.
    const auto binaries = vxbench::SystemBinaries(size * 3);
    if (binaries.empty())
        return false;
    std::string cmd = "gcab -c -z '" + cab.string() + "'";
    for (const auto& b : binaries)
        cmd += " '" + b.string() + "'";
    cmd += " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0 && fs::exists(cab);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// makensis putting the file into one installer with its default compressor
// (zlib): seconds, median of three; negative when makensis is missing.
struct Timed {
    double seconds = -1;
    double cpuSeconds = -1;
};

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto sec = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return sec(usage.ru_utime) + sec(usage.ru_stime);
}

Timed NsisTime(const fs::path& dir, const fs::path& file) {
    if (std::system("command -v makensis >/dev/null 2>&1") != 0)
        return {};
    std::ofstream script(dir / "bench.nsi");
    script << "OutFile \"" << (dir / "nsis.exe").string() << "\"\nRequestExecutionLevel user\n"
           << "Section\nSetOutPath $TEMP\nFile \"" << file.string() << "\"\nSectionEnd\n";
    script.close();
    const std::string cmd = "makensis -V1 '" + (dir / "bench.nsi").string() + "' >/dev/null 2>&1";
    std::vector<double> times, cpu;
    for (int i = 0; i < 3; ++i) {
        sync();
        const double cpu0 = ChildrenCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0)
            return {};
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        cpu.push_back(ChildrenCpuSeconds() - cpu0);
    }
    return {Median(times), Median(cpu)};
}

// One setup package from a real (MSZIP) package: the build as shipped, the
// same with the levels of other data (7 and 8) for every piece, plain zlib
// level 9 in one thread, and NSIS.
void RealPackage(const fs::path& dir) {
    const fs::path cab = dir / "real.cab";
    if (!MakeMszipCabinet(cab, 64 * kMiB)) {
        std::fprintf(stderr, "bench_build_speed: cannot make the MSZIP cabinet\n");
        return;
    }
    const double mb = static_cast<double>(fs::file_size(cab)) / 1e6;
    vx::BuildOptions plain;
    plain.compression = {vx::format::ZlibCompress, 1};
    vx::BuildOptions uniform;
    uniform.compression.compress = [](const std::uint8_t* data, std::size_t size,
                                      std::vector<std::uint8_t>& out) {
        return ZlibAtLevel(vx::LooksLikeText(data, size) ? vx::kTextDeflateLevel
                                                         : vx::kDataDeflateLevel,
                           data, size, out);
    };
    // The rule before stored blocks: every already compressed piece at level 1.
    vx::BuildOptions levelOne;
    levelOne.compression.compress = [](const std::uint8_t* data, std::size_t size,
                                       std::vector<std::uint8_t>& out) {
        return ZlibAtLevel(vx::LooksCompressed(data, size) ? 1
                           : vx::LooksLikeText(data, size) ? vx::kTextDeflateLevel
                                                           : vx::kDataDeflateLevel,
                           data, size, out);
    };
    const Run shipped = MedianOfFive(cab, dir / "real-shipped", {}, vx::ppARM).median;
    const Run one = MedianOfFive(cab, dir / "real-level1", levelOne, vx::ppARM).median;
    const Run before = MedianOfFive(cab, dir / "real-uniform", uniform, vx::ppARM).median;
    const Run slow = Build(cab, dir / "real-plain", plain, vx::ppARM);
    const Timed nsis = NsisTime(dir, cab);
    std::printf("\nreal package: a %.1f MB MSZIP cabinet, one setup package (ARM)\n", mb);
    const auto row = [&](const char* name, const Run& r) {
        std::printf("%-36s %7.2f s (CPU %6.2f s)  output %llu bytes (%+.3f%% vs plain)%s\n", name,
                    r.seconds, r.cpuSeconds, static_cast<unsigned long long>(r.outputBytes),
                    100.0 * (static_cast<double>(r.outputBytes) - slow.outputBytes) /
                        static_cast<double>(slow.outputBytes),
                    r.code == 0 ? "" : "  (FAILED)");
    };
    row("build as shipped (median of 5):", shipped);
    row("compressed pieces at 1 (med. 5):", one);
    row("levels 7/8 for every piece (med. 5):", before);
    row("plain (1 thread, zlib 9):", slow);
    if (nsis.seconds > 0)
        std::printf("%-36s %7.2f s (CPU %6.2f s)\n"
                    "%-36s %7.2f x  (CPU %.2f x; compressed pieces at 1: %.2f x, CPU %.2f x)\n",
                    "makensis, zlib (median of 3):", nsis.seconds, nsis.cpuSeconds,
                    "shipped / NSIS time:", shipped.seconds / nsis.seconds,
                    shipped.cpuSeconds / nsis.cpuSeconds, one.seconds / nsis.seconds,
                    one.cpuSeconds / nsis.cpuSeconds);
    else
        std::printf("makensis not installed: no NSIS figure\n");
    std::printf("%-36s %7.2f x\n", "plain / shipped time:", slow.seconds / shipped.seconds);
    for (const char* d : {"real-shipped", "real-level1", "real-uniform", "real-plain"})
        fs::remove_all(dir / d);
    fs::remove(cab);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak")
        return PeakMode(argv[2], argv[3]);
    bool keep = false, realOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        keep = keep || a == "--keep";
        realOnly = realOnly || a == "--real-only";
    }
    RegisterBenchRuntimes();
    const fs::path dir = fs::temp_directory_path() / ("vx-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    if (realOnly) {
        RealPackage(dir);
        fs::remove_all(dir);
        return 0;
    }
    const fs::path package = dir / "package.bin";
    if (!MakePackage(dir, package, 64 * kMiB)) {
        std::fprintf(stderr, "bench_build_speed: cannot make the package (gcab missing?)\n");
        return 1;
    }
    const double packageMB = 64.0 * kMiB / 1e6;
    const double writtenMB = packageMB * 5; // five setup packages hold it

    vx::BuildOptions plain;
    plain.compression = {vx::format::ZlibCompress, 1};
    plain.reuseBlockStreams = false;
    const Runs shippedRuns = MedianOfFive(package, dir / "shipped");
    const Run& shipped = shippedRuns.median;
    const Run slow = Build(package, dir / "plain", plain);
    if (shipped.code != 0 || slow.code != 0) {
        std::fprintf(stderr, "bench_build_speed: a build failed (%d, %d)\n", shipped.code,
                     slow.code);
        return 1;
    }
    std::printf("package: 64 MiB for all processors on _HPC, 5 setup packages, %u threads\n",
                std::max(1u, std::thread::hardware_concurrency()));
    const struct {
        const char* name;
        const Run& run;
    } rows[] = {{"build as shipped (median of 5):", shipped},
                {"plain (1 thread, zlib 9, no reuse):", slow}};
    for (const auto& r : rows)
        std::printf("%-36s %7.1f MB/s %7.2f s (CPU %6.2f s)  output %llu bytes\n", r.name,
                    writtenMB / r.run.seconds, r.run.seconds, r.run.cpuSeconds,
                    static_cast<unsigned long long>(r.run.outputBytes));
    std::printf("%-42s %5.2f s to %.2f s\n", "five shipped builds took:", shippedRuns.fastest,
                shippedRuns.slowest);
    std::printf("%-42s %8.1f x (CPU time: %.1f x)\n", "speed-up:", slow.seconds / shipped.seconds,
                slow.cpuSeconds / shipped.cpuSeconds);
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        std::printf("%-42s %8.1f (on %u cores: figures are lower while other work runs)\n",
                    "load average:", load[0], std::max(1u, std::thread::hardware_concurrency()));
    std::printf("%-42s %+.3f%%\n", "output against plain:",
                100.0 * (static_cast<double>(shipped.outputBytes) - slow.outputBytes) /
                    static_cast<double>(slow.outputBytes));
    fs::remove_all(dir / "shipped");
    fs::remove_all(dir / "plain");
    const fs::path large = dir / "package256.bin";
    if (!Repeat(package, large, 4))
        return 1;
    const struct {
        const char* size;
        fs::path package;
    } peaks[] = {{"64", package}, {"256", large}};
    for (const auto& p : peaks) {
        const long kib = PeakOfBuildIn(p.package, dir / "peak");
        fs::remove_all(dir / "peak");
        std::printf("peak memory, build with a %3s MiB package: %ld KiB\n", p.size, kib);
    }
    RealPackage(dir);
    if (!keep)
        fs::remove_all(dir);
    return 0;
}
