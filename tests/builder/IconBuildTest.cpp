// The project's icon in the built setup packages, on the real device
// emulator images.

#include "builder/BuildSetup.h"
#include "project/SystemFuncs.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "tests/builder/BuildTestSupport.h"
#include "tests/builder/CePackages.h"
#include "tests/builder/IconTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace vxtest;
using Bytes = std::vector<std::uint8_t>;

class IconBuild : public ::testing::Test {
protected:
    void SetUp() override {
        vx::RegisterRuntimeImages();
        project = TestProject(dir, vx::dpPocketPC4);
        AddPackage(project, MakeLegacyPackage(dir.path(), "all.cab", "All", 0, {1, 2, 3}),
                   vx::ppAll);
        project.IconFile = (dir / "app.ico").string();
    }

    // The runtime part of each setup package next to the image it came from:
    // same size, differing only in the bytes the icon images replaced.
    void ExpectRuntimeParts(const std::vector<Bytes>& iconImages) {
        for (const char* name : {"ARM", "X86"}) {
            SCOPED_TRACE(name);
            Bytes image;
            ASSERT_TRUE(vx::LoadResource(std::string(name) + "_PPC4", "VXRT", image));
            const auto back =
                ReadSetupPackage(dir / "out" / ("Test App." + std::string(name) + ".exe"));
            ASSERT_EQ(back.error, vx::format::FormatError::None);
            ASSERT_EQ(back.data.SetupDataOffset, image.size());
            const Bytes setup = ReadBytes(dir / "out" / ("Test App." + std::string(name) + ".exe"));
            const Bytes runtime(setup.begin(), setup.begin() + image.size());
            std::size_t changed = 0;
            for (std::size_t i = 0; i < image.size(); ++i)
                changed += runtime[i] != image[i];
            std::size_t placed = 0;
            for (const Bytes& icon : iconImages) {
                const bool found = std::search(runtime.begin(), runtime.end(), icon.begin(),
                                               icon.end()) != runtime.end();
                EXPECT_TRUE(found) << icon.size() << "-byte image";
                placed += icon.size();
            }
            EXPECT_LE(changed, placed);
            if (iconImages.empty()) {
                EXPECT_EQ(runtime, image);
            }
        }
    }

    TempDir dir;
    vx::ProjectState project;
    RecordingProgress progress;
};

TEST_F(IconBuild, SixteenColourIconLandsInBothSlots) {
    const Bytes large = MakeIconImage({32, 32, 4, 7}), small = MakeIconImage({16, 16, 4, 8});
    ASSERT_EQ(large.size(), 744u);
    ASSERT_EQ(small.size(), 296u);
    WriteBytes(dir / "app.ico", MakeIconFile(std::vector<Bytes>{large, small}));
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    ExpectRuntimeParts({large, small});
}

TEST_F(IconBuild, IconThatFailsTheTestLeavesTheDefaultIcon) {
    WriteBytes(dir / "app.ico", MakeIconFile(std::vector<IconRecipe>{{48, 48, 4, 3}}));
    ASSERT_EQ(vx::BuildSetup(project, progress, false), vx::BuildResult::Ok);
    ExpectRuntimeParts({});
}

} // namespace
