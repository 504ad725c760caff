// The runtime images: their PE structures as third-party tools and our own
// readers see them, and the files the build makes (device emulator images,
// or device runtimes for the processors whose cross compiler is installed).

#include "runtimes/RuntimeImage.h"
#include "builder/ExeIcon.h"
#include "builder/IconsFuncs.h"
#include "project/CodePage.h"
#include "project/VeltrixData.h"
#include "runtimes/DefaultArt.h"
#include "runtimes/PeImage.h"
#include "tests/builder/IconTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace rt = vx::runtimes;

const vxtest::fs::path kImageDir = VX_RUNTIME_IMAGE_DIR;
const vxtest::fs::path kProgramDir = VX_PROGRAM_DIR;

std::uint16_t MachineOf(const std::string& processor) {
    const std::pair<const char*, std::uint16_t> machines[] = {
        {"ARM", 0x01C0}, {"MIPS", 0x0166}, {"SH3", 0x01A2}, {"SH4", 0x01A6}, {"X86", 0x014C}};
    for (const auto& [name, machine] : machines)
        if (processor == name)
            return machine;
    return 0;
}

TEST(RuntimeImage, EverySixteenPairsImageReadsBack) {
    ASSERT_EQ(rt::RuntimePairs().size(), 16u);
    for (const auto& [processor, platform] : rt::RuntimePairs()) {
        const std::string name = processor + platform;
        Bytes image = rt::MakeRuntimeImage(processor, platform);
        ASSERT_FALSE(image.empty()) << name;
        const Bytes file = vxtest::ReadBytes(kImageDir / (name + ".vxrt"));
        rt::RuntimeImageInfo fileInfo;
        ASSERT_TRUE(rt::ReadRuntimeImageInfo(file.data(), file.size(), fileInfo)) << name;
        EXPECT_EQ(fileInfo.platform, platform);
        EXPECT_EQ(fileInfo.machine, MachineOf(processor)) << name;
        if (fileInfo.kind == rt::RuntimeImageKind::EmulatorImage) {
            EXPECT_EQ(image, file) << name;
        }

        // A setup package is the image with data appended: it reads the same.
        const Bytes appended = vxtest::PseudoRandomBytes(100000, 5);
        image.insert(image.end(), appended.begin(), appended.end());
        rt::RuntimeImageInfo info;
        ASSERT_TRUE(rt::ReadRuntimeImageInfo(image.data(), image.size(), info)) << name;
        EXPECT_EQ(info.machine, MachineOf(processor)) << name;
        EXPECT_EQ(info.processor, processor);
        EXPECT_EQ(info.platform, platform);

        std::vector<Bytes> icons;
        ASSERT_TRUE(rt::ReadGroupIconImages(image.data(), image.size(), icons)) << name;
        EXPECT_EQ(icons,
                  (std::vector<Bytes>{rt::DrawDefaultIconImage(32), rt::DrawDefaultIconImage(16)}));
        // The icon writer finds both slots.
        for (std::uint32_t slot : {744u, 296u}) {
            std::uint64_t offset = 0;
            EXPECT_EQ(vx::LocateIconSlot(image.data(), image.size(), slot, true, offset),
                      vx::IconResult::Written)
                << name;
        }
    }
}

// The project's processor names are the ones the runtime lookup knows.
TEST(RuntimeImage, EveryProjectProcessorNameHasARuntime) {
    for (std::uint8_t code = vx::ppARM; code < vx::ppInvalid; ++code) {
        const std::string name = vx::WideToUtf8(vx::ProcessorName(code));
        EXPECT_FALSE(rt::MakeRuntimeImage(name, "_HPC").empty()) << name;
    }
    EXPECT_TRUE(rt::MakeRuntimeImage(vx::WideToUtf8(vx::ProcessorName(vx::ppAll)), "_HPC").empty());
}

TEST(RuntimeImage, PairsWithoutARuntimeMakeNothing) {
    const std::pair<const char*, const char*> none[] = {
        {"SH4", "_PPC"}, {"MIPS", "_PPC4"}, {"SH3", "_PPC4"}, {"SH4", "_PPC4"},
        {"ARM", "_XYZ"}, {"All", "_PPC"},   {"", ""}};
    for (const auto& [processor, platform] : none)
        EXPECT_TRUE(rt::MakeRuntimeImage(processor, platform).empty()) << processor << platform;
}

TEST(RuntimeImage, ThirdPartyToolsListTheResources) {
    if (!vxtest::HaveTool("wrestool") || !vxtest::HaveTool("icotool"))
        GTEST_SKIP() << "icoutils is not installed";
    for (const auto& [processor, platform] : rt::RuntimePairs()) {
        const std::string path = (kImageDir / (processor + platform + ".vxrt")).string();
        const std::string list = vxtest::RunCommand("wrestool -l '" + path + "'");
        for (const char* resource :
             {"--type=14 --name=128 --language=1033",
              "--type=3 --name=1 --language=1033 [type=icon offset=0x",
              "--type=3 --name=2 --language=1033", "--type=2 --name=136 --language=1033"})
            EXPECT_NE(list.find(resource), std::string::npos)
                << path << " lacks " << resource << "\n"
                << list;
        EXPECT_NE(list.find("size=744"), std::string::npos);
        EXPECT_NE(list.find("size=296"), std::string::npos);
    }
    const std::string expected =
        "--icon --index=1 --width=32 --height=32 --bit-depth=4 --palette-size=16\n"
        "--icon --index=2 --width=16 --height=16 --bit-depth=4 --palette-size=16\n";
    const std::string image = (kImageDir / "ARM_PPC.vxrt").string();
    EXPECT_EQ(vxtest::RunCommand("wrestool -x -t14 -n128 '" + image + "' | icotool -l -"),
              expected);
    EXPECT_EQ(vxtest::RunCommand("icotool -l '" + (kProgramDir / "DefIcon.ico").string() + "'"),
              expected);
}

TEST(RuntimeImage, DefaultIconBesideTheProgramPassesTheIconTest) {
    const auto path = kProgramDir / "DefIcon.ico";
    ASSERT_TRUE(vxtest::fs::exists(path));
    EXPECT_EQ(vxtest::ReadBytes(path), rt::MakeDefaultIconFile());
    vx::TExeIcon icon;
    icon.Icon = path.string();
    EXPECT_TRUE(icon.IconFits(vx::itSmallOrLarge4Bit));
}

TEST(RuntimeImage, CheckBoxBitmapHoldsTwoDifferentBoxes) {
    const Bytes bitmap = rt::DrawCheckBoxBitmap();
    ASSERT_EQ(bitmap.size(), 40u + 64 + 16 * 16);
    EXPECT_EQ(bitmap[4], 32); // two 16-pixel boxes side by side
    EXPECT_EQ(bitmap[8], 16);
    bool differ = false;
    for (std::size_t row = 0; row < 16; ++row)
        differ =
            differ || std::memcmp(&bitmap[104 + row * 16], &bitmap[104 + row * 16 + 8], 8) != 0;
    EXPECT_TRUE(differ);
}

// Anything that is not such an image, and every cut of a real one, is refused
// without reading outside the bytes.
TEST(RuntimeImage, DamagedImagesAreRefused) {
    const Bytes image = rt::MakeRuntimeImage("SH3", "_HPC");
    const auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = image;
        b[at] = value;
        return b;
    };
    const std::size_t pe = image[60] | (image[61] << 8);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"random", vxtest::PseudoRandomBytes(4096, 1)},
        {"unknown machine", with(pe + 4, 0x99)},
        {"not PE32", with(pe + 24, 0x0C)},
        {"not the Windows CE GUI subsystem", with(pe + 24 + 68, 2)},
    };
    for (const auto& c : cases) {
        rt::RuntimeImageInfo info;
        EXPECT_FALSE(rt::ReadRuntimeImageInfo(c.bytes.data(), c.bytes.size(), info)) << c.name;
    }
    std::size_t firstInfo = 0, firstIcons = 0;
    for (std::size_t size = 0; size <= image.size(); ++size) {
        const Bytes cut(image.begin(), image.begin() + std::ptrdiff_t(size));
        rt::RuntimeImageInfo info;
        std::vector<Bytes> icons;
        if (rt::ReadRuntimeImageInfo(cut.data(), cut.size(), info) && firstInfo == 0)
            firstInfo = size;
        if (rt::ReadGroupIconImages(cut.data(), cut.size(), icons) && firstIcons == 0)
            firstIcons = size;
    }
    // Readable only once the resources they need are whole: the platform
    // variant "_HPC" is the last byte the info needs.
    const std::string text(image.begin(), image.end());
    EXPECT_EQ(firstInfo, text.find("_HPC") + 4);
    EXPECT_GT(firstIcons, 0x400u);
}

// A damaged group that names one large icon image many times is refused
// instead of copying it over and over.
TEST(RuntimeImage, GroupNamingOneLargeImageManyTimesIsRefused) {
    rt::PeImageRecipe recipe;
    recipe.Machine = 0x01C0;
    recipe.Code = {0};
    Bytes group = {0, 0, 1, 0, 100, 0};
    for (int i = 0; i < 100; ++i)
        group.insert(group.end(), {32, 32, 16, 0, 1, 0, 4, 0, 0, 0, 0x10, 0, 1, 0});
    recipe.Resources = {{3, 1, 1033, Bytes(1u << 20, 0x55)}, {14, 128, 1033, group}};
    const Bytes image = rt::BuildPeImage(recipe);
    std::vector<Bytes> icons;
    EXPECT_FALSE(rt::ReadGroupIconImages(image.data(), image.size(), icons));
    EXPECT_TRUE(icons.empty());
    group[4] = 2; // two copies are fine
    recipe.Resources[1].Data.assign(group.begin(), group.begin() + 6 + 2 * 14);
    const Bytes sane = rt::BuildPeImage(recipe);
    EXPECT_TRUE(rt::ReadGroupIconImages(sane.data(), sane.size(), icons));
    EXPECT_EQ(icons.size(), 2u);
}

} // namespace
