// The ARM and MIPS setup packages run as a device runs them: the example's
// setup packages, built by the build pipeline, are loaded into a CPU emulator
// away from their image base and started with /noui; the harness answers the
// COREDLL calls. Each must start the application installer once per package
// with the temporary cabinet, holding the package's cabinet byte for byte.

#include "tests/device/cpu/CeCpu.h"
#include "tests/device/cpu/PeFile.h"

#include "builder/BuildSetup.h"
#include "format/SetupPackageFormat.h"
#include "project/ProjectFile.h"
#include "project/SystemFuncs.h"
#include "project/VeltrixData.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The example project built into a temporary folder.
class ExampleBuild {
public:
    ExampleBuild() {
        static const bool registered = (vx::RegisterRuntimeImages(), true);
        (void)registered;
        project_ = vx::NewProjectState();
        ok_ =
            vx::LoadProjectFile(project_, VX_EXAMPLES_DIR "/hello/Hello.vxp") == vx::LoadResult::Ok;
        project_.OutputDir = (dir_ / "out").string();
        fs::create_directories(project_.OutputDir);
        vx::BuildProgress progress;
        ok_ = ok_ && vx::BuildSetup(project_, progress, false) == vx::BuildResult::Ok;
    }
    bool Ok() const { return ok_; }
    fs::path Setup(vx::TPackageProcessor processor) const {
        return vx::SetupPackagePath(project_, processor);
    }
    // The original cabinet of the package with this component name.
    Bytes Cabinet(const std::u16string& component) const {
        for (const auto& p : project_.Packages)
            if (p->ComponentName == component)
                return vxtest::ReadBytes(p->FileName);
        return {};
    }
    const fs::path& Dir() const { return dir_.path(); }

private:
    vxtest::TempDir dir_;
    vx::ProjectState project_;
    bool ok_ = false;
};

const ExampleBuild& Example() {
    static const ExampleBuild build;
    return build;
}

// The setup data's package records, in order.
std::vector<vx::format::PackageRecord> Records(const Bytes& setup) {
    vx::format::MemorySource source(setup);
    vx::format::SetupData data;
    EXPECT_EQ(vx::format::ReadSetupData(source, data), vx::format::FormatError::None);
    return data.Packages;
}

struct Case {
    const char* name;
    vx::TPackageProcessor processor;
    std::uint16_t machine;
};

class CeCpu : public ::testing::TestWithParam<Case> {};

TEST_P(CeCpu, TheExamplesSetupPackageInstallsWithNoUi) {
    ASSERT_TRUE(Example().Ok());
    const Bytes setup = vxtest::ReadBytes(Example().Setup(GetParam().processor));
    vxtest::PeFile pe;
    std::string error;
    ASSERT_TRUE(vxtest::ReadPeFile(setup, pe, error)) << error;
    ASSERT_EQ(pe.Machine, GetParam().machine);
    if (pe.Imports.empty())
        GTEST_SKIP() << GetParam().name
                     << " carries a device emulator image (its cross compiler is missing)";

    vxtest::TempDir device;
    fs::create_directories(device / "windows");
    const fs::path own = device / "Hello Setup.exe";
    fs::copy_file(Example().Setup(GetParam().processor), own);
    vxtest::CeRunOptions options;
    options.DeviceRoot = device.path();
    options.OwnPath = u"\\Hello Setup.exe";
    options.CommandLine = u"/noui";
    options.LoadBase = 0x00400000; // not the image's own base: every relocation is used
    ASSERT_NE(options.LoadBase, pe.ImageBase);
    const vxtest::CeRunResult run = vxtest::RunCeImage(setup, options);

    ASSERT_TRUE(run.Finished) << run.Fault;
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.MessageBoxes.empty());
    const auto records = Records(setup);
    ASSERT_FALSE(records.empty());
    ASSERT_EQ(run.Started.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& started = run.Started[i];
        SCOPED_TRACE(std::string(records[i].ComponentName.begin(), records[i].ComponentName.end()));
        EXPECT_EQ(started.Program, u"\\windows\\wceload.exe");
        EXPECT_EQ(started.CommandLine, u"\\eCABFILE.cab");
        ASSERT_TRUE(started.HadCabinet);
        EXPECT_EQ(started.Cabinet, Example().Cabinet(records[i].ComponentName));
    }
    EXPECT_FALSE(fs::exists(device / "eCABFILE.cab")); // deleted after the last package
    std::printf("[ %s ] %zu packages installed; heap at most %llu bytes\n", GetParam().name,
                run.Started.size(), static_cast<unsigned long long>(run.HeapPeak));
}

INSTANTIATE_TEST_SUITE_P(Processors, CeCpu,
                         ::testing::Values(Case{"ARM", vx::ppARM, 0x01C0},
                                           Case{"MIPS", vx::ppMIPS, 0x0166}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
