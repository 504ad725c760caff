// bench_device_runtime: the size of every runtime image (goal: 64 KiB at
// most), and the heap the X86 device runtime uses at its peak while it
// installs a large setup package without pages, run in a CPU emulator (goal:
// 1 MiB beyond its 64 KiB piece buffers, whatever the package's size).

#include "runtimes/RuntimeImage.h"
#include "tests/device/SetupPackageMaker.h"
#include "tests/device/ce/X86DeviceRun.h"
#include "tests/support/TestSupport.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Half incompressible, half text-like: both kinds of blocks.
std::vector<std::uint8_t> Payload(std::size_t size) {
    auto bytes = vxtest::PseudoRandomBytes(size, 7);
    for (std::size_t i = size / 2; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>("Windows CE setup "[i % 17]);
    return bytes;
}

} // namespace

int main() {
    std::printf("%-10s %8s  %s\n", "image", "bytes", "kind");
    for (const auto& [processor, platform] : vx::runtimes::RuntimePairs()) {
        const auto image =
            ReadAll(fs::path(VX_RUNTIME_IMAGE_DIR) / (processor + platform + ".vxrt"));
        vx::runtimes::RuntimeImageInfo info;
        const bool known = vx::runtimes::ReadRuntimeImageInfo(image.data(), image.size(), info);
        std::printf("%-10s %8zu  %s%s\n", (processor + platform).c_str(), image.size(),
                    known ? vx::runtimes::RuntimeImageKindText(info.kind) : "unreadable",
                    image.size() > 64 * 1024 ? "  (above the 64 KiB goal)" : "");
    }

    const auto x86 = ReadAll(fs::path(VX_RUNTIME_IMAGE_DIR) / "X86_HPC.vxrt");
    vx::runtimes::RuntimeImageInfo info;
    if (!vx::runtimes::ReadRuntimeImageInfo(x86.data(), x86.size(), info) ||
        info.kind != vx::runtimes::RuntimeImageKind::DeviceRuntime) {
        std::printf("\nno X86 device runtime in this build: no memory figure\n");
        return 0;
    }
    std::printf("\n%-24s %12s %14s %10s\n", "X86 /noui install of", "peak heap", "beyond 2x64KiB",
                "seconds");
    for (std::size_t mib : {1, 8, 32}) {
        vxtest::SetupPackageRecipe recipe;
        recipe.Processor = "X86";
        recipe.Platform = "_HPC";
        recipe.Image = x86;
        recipe.Dialogs = 0;
        recipe.Packages = {{u"Large", Payload(mib << 20)}, {u"Small", Payload(4096)}};
        vxtest::TempDir dir;
        const fs::path root = dir.path() / "device";
        fs::create_directories(root);
        const auto package = vxtest::MakeSetupPackage(recipe);
        std::ofstream(root / "setup.exe", std::ios::binary)
            .write(reinterpret_cast<const char*>(package.data()),
                   static_cast<std::streamsize>(package.size()));
        const auto start = std::chrono::steady_clock::now();
        const vxtest::X86Run run = vxtest::RunX86Image(package, root, u"/noui");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!run.Finished || run.ExitCode != 0) {
            std::printf("%4zu MiB package: the run failed (%s, exit %u)\n", mib, run.Error.c_str(),
                        run.ExitCode);
            return 1;
        }
        const long long beyond = static_cast<long long>(run.PeakHeapBytes) - 2 * 65536;
        std::printf("%4zu MiB setup package    %9.1f KiB %11.1f KiB %10.2f\n", mib,
                    run.PeakHeapBytes / 1024.0, beyond / 1024.0, seconds);
    }
    return 0;
}
