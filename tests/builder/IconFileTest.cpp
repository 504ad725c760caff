// The icon-file reader and the icon tests of kinds 0, 4 and 7.

#include "builder/ExeIcon.h"
#include "builder/IconsFuncs.h"
#include "tests/builder/IconTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using vxtest::IconRecipe;
using vxtest::MakeIconFile;
using vxtest::MakeIconImage;

void SetU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = std::uint8_t(value >> (8 * i));
}

TEST(IconFile, ReadsImagesWithTheirHeaderFields) {
    const auto bytes = MakeIconFile(std::vector<IconRecipe>{{32, 32, 4}, {16, 16, 4}, {48, 48, 8}});
    vx::TIconFile icon;
    ASSERT_TRUE(vx::ParseIconFile(bytes.data(), bytes.size(), icon));
    ASSERT_EQ(icon.Images.size(), 3u);
    const struct {
        std::uint32_t size;
        int side;
        std::uint32_t bits;
    } expected[] = {{744, 32, 4}, {296, 16, 4}, {40 + 1024 + 48 * 48 + 48 * 8, 48, 8}};
    std::uint32_t offset = 6 + 3 * 16;
    for (std::size_t i = 0; i < 3; ++i) {
        const vx::TIconImage& image = icon.Images[i];
        EXPECT_EQ(image.Size, expected[i].size);
        EXPECT_EQ(image.Offset, offset);
        EXPECT_EQ(image.Width, expected[i].side);
        EXPECT_EQ(image.Height, expected[i].side);
        EXPECT_EQ(image.BitsPerPixel, expected[i].bits);
        EXPECT_EQ(0, std::memcmp(icon.Bytes(image), bytes.data() + offset, image.Size));
        offset += image.Size;
    }
}

TEST(IconFile, HeaderFieldsOfOddImages) {
    // Planes times bit count; the stored height halved toward zero; fields
    // past the end of a short image read as 0.
    auto planes = MakeIconImage({16, 16, 2});
    planes[12] = 2;
    auto negative = MakeIconImage({16, 16, 4});
    SetU32(negative, 8, std::uint32_t(-33));
    const std::vector<std::uint8_t> shortImage = {40, 0, 0, 0, 16, 0, 0, 0, 32, 0};
    const auto bytes =
        MakeIconFile(std::vector<std::vector<std::uint8_t>>{planes, negative, shortImage});
    vx::TIconFile icon;
    ASSERT_TRUE(vx::ParseIconFile(bytes.data(), bytes.size(), icon));
    ASSERT_EQ(icon.Images.size(), 3u);
    EXPECT_EQ(icon.Images[0].BitsPerPixel, 4u);
    EXPECT_EQ(icon.Images[1].Height, -16);
    EXPECT_EQ(icon.Images[2].Width, 16);
    EXPECT_EQ(icon.Images[2].Height, 0);
    EXPECT_EQ(icon.Images[2].BitsPerPixel, 0u);
}

TEST(IconFile, DamagedFilesAreRefused) {
    const auto good = MakeIconFile(std::vector<IconRecipe>{{32, 32, 4}, {16, 16, 4}});
    const auto with = [&](auto change) {
        auto bytes = good;
        change(bytes);
        return bytes;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool ok;
    } cases[] = {
        {"whole", good, true},
        {"no images", {0, 0, 1, 0, 0, 0}, true},
        {"empty", {}, false},
        {"header cut short", {0, 0, 1, 0, 2}, false},
        {"reserved not 0", with([](auto& b) { b[0] = 1; }), false},
        {"a cursor", with([](auto& b) { b[2] = 2; }), false},
        {"directory cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), false},
        {"last image cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), false},
        {"offset past the end", with([](auto& b) { SetU32(b, 6 + 12, 0xFFFFFF00u); }), false},
        {"size past the end", with([](auto& b) { SetU32(b, 6 + 8, 0xFFFFFFF0u); }), false},
        {"offset plus size wraps", with([](auto& b) {
             SetU32(b, 6 + 8, 0xFFFFFFF0u);
             SetU32(b, 6 + 12, 0x20);
         }),
         false},
    };
    for (const auto& c : cases) {
        vx::TIconFile icon;
        EXPECT_EQ(vx::ParseIconFile(c.bytes.data(), c.bytes.size(), icon), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_TRUE(icon.Images.empty()) << c.name;
        }
    }
}

TEST(IconFile, IconTestsOfEachKind) {
    const struct {
        const char* name;
        std::vector<IconRecipe> images;
        bool kind0, kind4, kind7;
    } cases[] = {
        {"32 and 16, 16 colours", {{32, 32, 4}, {16, 16, 4}}, true, false, false},
        {"16 only, 16 colours", {{16, 16, 4}}, true, false, false},
        {"48 only", {{48, 48, 4}}, false, false, false},
        {"32 wide, 16 high", {{32, 16, 4}}, false, false, false},
        {"32, 256 colours", {{32, 32, 8}}, false, true, false},
        {"32 and 16, 256 colours", {{32, 32, 8}, {16, 16, 8}}, false, true, true},
        {"48, then 16 in 16 colours", {{48, 48, 8}, {16, 16, 4}}, true, false, false},
        {"32 true colour", {{32, 32, 32}}, false, false, false},
    };
    vxtest::TempDir dir;
    vx::TExeIcon exeIcon;
    exeIcon.Icon = (dir / "icon.ico").string();
    for (const auto& c : cases) {
        vxtest::WriteBytes(exeIcon.Icon, MakeIconFile(c.images));
        EXPECT_EQ(exeIcon.IconFits(vx::itSmallOrLarge4Bit), c.kind0) << c.name;
        EXPECT_EQ(exeIcon.IconFits(vx::itSmallOrLarge8Bit), c.kind4) << c.name;
        EXPECT_EQ(exeIcon.IconFits(vx::itSmallAndLarge8Bit), c.kind7) << c.name;
        EXPECT_FALSE(exeIcon.IconFits(1)) << c.name; // no other kind is known
    }
}

TEST(IconFile, NoFileOrNotAnIconFailsEveryTest) {
    vxtest::TempDir dir;
    vx::TExeIcon exeIcon;
    exeIcon.Icon = (dir / "missing.ico").string();
    EXPECT_FALSE(exeIcon.IconFits(vx::itSmallOrLarge4Bit));
    vxtest::WriteText(exeIcon.Icon, "not an icon, but text");
    EXPECT_FALSE(exeIcon.IconFits(vx::itSmallOrLarge4Bit));
    exeIcon.Icon = dir.path().string(); // a folder
    EXPECT_FALSE(exeIcon.IconFits(vx::itSmallOrLarge4Bit));
}

} // namespace
