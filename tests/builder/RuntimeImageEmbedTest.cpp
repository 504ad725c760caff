// The images embedded in the program are the sixteen the generator made.

#include "project/SystemFuncs.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "runtimes/RuntimeImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(RuntimeImageEmbed, SixteenImagesAreRegisteredAsResources) {
    unsetenv("VELTRIX_RUNTIME_DIR"); // the embedded copies, not a folder's
    vx::RegisterRuntimeImages();
    for (const auto& [processor, platform] : vx::runtimes::RuntimePairs()) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(vx::LoadResource(processor + platform, "VXRT", bytes)) << processor + platform;
        vx::runtimes::RuntimeImageInfo info;
        ASSERT_TRUE(vx::runtimes::ReadRuntimeImageInfo(bytes.data(), bytes.size(), info));
        EXPECT_EQ(info.processor, processor);
        EXPECT_EQ(info.platform, platform);
        // A device runtime is made from the cross-compiled code; the others are
        // the emulator images exactly.
        if (info.kind == vx::runtimes::RuntimeImageKind::EmulatorImage) {
            EXPECT_EQ(bytes, vx::runtimes::MakeRuntimeImage(processor, platform));
        }
    }
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(vx::LoadResource("SH4_PPC", "VXRT", bytes));
}

} // namespace
