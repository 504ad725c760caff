// The icon writer: the author's icon images go over the runtime image's own
// icon images, in place, and nothing else of the file changes.

#include "builder/ExeIcon.h"
#include "runtimes/RuntimeImage.h"
#include "tests/builder/IconTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

using vxtest::IconRecipe;
using vxtest::MakeIconFile;
using vxtest::MakeIconImage;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kLargeSlot = 744;
constexpr std::uint32_t kSmallSlot = 296;

std::uint32_t U32At(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

void SetU32(Bytes& b, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(value >> (8 * i));
}

Bytes Runtime() {
    return vx::runtimes::MakeRuntimeImage("ARM", "_PPC");
}

std::uint64_t SlotOf(const Bytes& exe, std::uint32_t size) {
    std::uint64_t offset = 0;
    EXPECT_EQ(vx::LocateIconSlot(exe.data(), exe.size(), size, true, offset),
              vx::IconResult::Written);
    return offset;
}

vx::TResourceSection ResourceSection(const Bytes& exe) {
    vx::TResourceSection section;
    EXPECT_TRUE(vx::FindResourceSection(exe.data(), exe.size(), section));
    return section;
}

// File offset of the resource data entry (RVA, size) of the given size.
std::size_t DataEntryOf(const Bytes& exe, std::uint32_t size) {
    const vx::TResourceSection section = ResourceSection(exe);
    for (std::size_t at = section.RawOffset; at + 8 <= exe.size(); at += 4)
        if (U32At(exe, at + 4) == size && U32At(exe, at) >= section.VirtualAddress &&
            U32At(exe, at) < section.VirtualAddress + section.Extent)
            return at;
    ADD_FAILURE() << "no data entry of " << size << " bytes";
    return 0;
}

// An executable file and an icon file in a fresh folder.
class IconWriter : public ::testing::Test {
protected:
    vxtest::TempDir dir;
    std::string exePath = (dir / "ARM_PPC.exe").string();
    Bytes original = Runtime();
    vx::TExeIcon exeIcon;

    void SetUp() override {
        vxtest::WriteBytes(exePath, original);
        exeIcon.Icon = (dir / "author.ico").string();
    }
    void UseIcon(const Bytes& icoBytes) { vxtest::WriteBytes(exeIcon.Icon, icoBytes); }
    Bytes Exe() const { return vxtest::ReadBytes(exePath); }
    // The original with image written at the slot of its size.
    Bytes WithSlot(Bytes exe, const Bytes& image) const {
        std::copy(image.begin(), image.end(),
                  exe.begin() + std::ptrdiff_t(SlotOf(original, std::uint32_t(image.size()))));
        return exe;
    }
};

TEST_F(IconWriter, SixteenColourIconFillsBothSlotsInPlace) {
    const Bytes large = MakeIconImage({32, 32, 4, 7});
    const Bytes small = MakeIconImage({16, 16, 4, 8});
    UseIcon(MakeIconFile({small, large}));
    ASSERT_TRUE(exeIcon.IconFits(vx::itSmallOrLarge4Bit));
    ASSERT_EQ(exeIcon.ApplyIcon(exePath, exePath), vx::IconResult::Written);

    const Bytes after = Exe();
    ASSERT_EQ(after.size(), original.size());
    EXPECT_EQ(after, WithSlot(WithSlot(original, large), small)); // only slot bytes changed
    std::vector<Bytes> images;
    ASSERT_TRUE(vx::runtimes::ReadGroupIconImages(after.data(), after.size(), images));
    EXPECT_EQ(images, (std::vector<Bytes>{large, small}));
}

TEST_F(IconWriter, IconsThatDoNotFitLeaveTheDefaultIcon) {
    const Bytes small = MakeIconImage({16, 16, 4, 3});
    const Bytes large = MakeIconImage({32, 32, 4, 4});
    // A 16x16 image of 8 bits per pixel stored in 296 bytes: the icon passes
    // test 4 but neither 0 nor 7, so the slot it finds is refused.
    Bytes odd8Bit = MakeIconImage({16, 16, 4, 5});
    odd8Bit[14] = 8;
    const struct {
        const char* name;
        Bytes icon;
        vx::IconResult result;
        Bytes expected;
    } cases[] = {
        {"48x48 only", MakeIconFile(std::vector<IconRecipe>{{48, 48, 4}}), vx::IconResult::Written,
         original},
        {"256 colours only", MakeIconFile(std::vector<IconRecipe>{{32, 32, 8}, {16, 16, 8}}),
         vx::IconResult::NoSlot, original},
        {"passes test 4 only, slot size", MakeIconFile({odd8Bit}), vx::IconResult::Incompatible,
         original},
        {"32x32 in 16 and 256 colours", MakeIconFile({large, MakeIconImage({32, 32, 8})}),
         vx::IconResult::NoSlot, WithSlot(original, large)},
        {"two small images: the later wins", MakeIconFile({MakeIconImage({16, 16, 4, 9}), small}),
         vx::IconResult::Written, WithSlot(original, small)},
        {"not an icon", Bytes{'t', 'e', 'x', 't'}, vx::IconResult::Written, original},
    };
    for (const auto& c : cases) {
        vxtest::WriteBytes(exePath, original);
        UseIcon(c.icon);
        EXPECT_EQ(exeIcon.ApplyIcon(exePath, exePath), c.result) << c.name;
        EXPECT_TRUE(Exe() == c.expected) << c.name;
    }
    EXPECT_FALSE(exeIcon.IconFits(vx::itSmallOrLarge4Bit)); // the last case
}

TEST_F(IconWriter, MissingFiles) {
    exeIcon.Icon = (dir / "missing.ico").string();
    EXPECT_EQ(exeIcon.ApplyIcon(exePath, exePath), vx::IconResult::Written);
    EXPECT_EQ(Exe(), original);

    UseIcon(MakeIconFile(std::vector<IconRecipe>{{16, 16, 4}}));
    const std::string missing = (dir / "missing.exe").string();
    EXPECT_EQ(exeIcon.ApplyIcon(missing, missing), vx::IconResult::IoFailure);
    EXPECT_FALSE(vxtest::fs::exists(missing));
}

TEST_F(IconWriter, TwoPathsWriteACopy) {
    const Bytes small = MakeIconImage({16, 16, 4, 2});
    UseIcon(MakeIconFile({small}));
    const std::string target = (dir / "copy.exe").string();
    ASSERT_EQ(exeIcon.ApplyIcon(exePath, target), vx::IconResult::Written);
    EXPECT_EQ(Exe(), original);
    EXPECT_EQ(vxtest::ReadBytes(target), WithSlot(original, small));
}

// Damaged executables, each with its result code, in memory and as files.
TEST_F(IconWriter, DamagedExecutablesGiveTheirCode) {
    const vx::TResourceSection rsrc = ResourceSection(original);
    const std::size_t pe = U32At(original, 60);
    const std::size_t largeEntry = DataEntryOf(original, kLargeSlot);
    const std::size_t iconTypeEntry = rsrc.RawOffset + 16 + 8; // types 2, 3, 10, 14
    ASSERT_EQ(U32At(original, iconTypeEntry), 3u);
    const auto with = [&](auto change) {
        Bytes b = original;
        change(b);
        return b;
    };
    const auto cut = [&](std::size_t size) {
        return Bytes(original.begin(), original.begin() + std::ptrdiff_t(size));
    };
    const struct {
        const char* name;
        Bytes exe;
        vx::IconResult result;
    } cases[] = {
        {"empty", {}, vx::IconResult::NoSlot},
        {"no MZ", with([](Bytes& b) { b[0] = 'X'; }), vx::IconResult::NoSlot},
        {"cut in the MS-DOS header", cut(40), vx::IconResult::NoSlot},
        {"PE offset past the end", with([](Bytes& b) { SetU32(b, 60, 0xFFFFFFF0u); }),
         vx::IconResult::NoSlot},
        {"no PE signature", with([&](Bytes& b) { b[pe + 2] = 'X'; }), vx::IconResult::NoSlot},
        {"cut in the PE header", cut(pe + 100), vx::IconResult::NoSlot},
        {"cut in the section table", cut(pe + 248 + 60), vx::IconResult::NoSlot},
        {"no .rsrc section", with([&](Bytes& b) { b[pe + 248 + 40 + 4] = 'x'; }),
         vx::IconResult::NoSlot},
        {"resource directory outside the section",
         with([&](Bytes& b) { SetU32(b, pe + 136, rsrc.VirtualAddress + 0x10000); }),
         vx::IconResult::NoSlot},
        {"cut in the root directory", cut(rsrc.RawOffset + 8), vx::IconResult::NoSlot},
        {"cut in the data entries", cut(largeEntry + 6), vx::IconResult::NoSlot},
        {"subdirectory past the end",
         with([&](Bytes& b) { SetU32(b, iconTypeEntry + 4, 0xFFFFFFF0u); }),
         vx::IconResult::NoSlot},
        {"data entry past the end",
         with([&](Bytes& b) { SetU32(b, iconTypeEntry + 4, 0x7FFFFFF0u); }),
         vx::IconResult::NoSlot},
        {"icon type loops to the root",
         with([&](Bytes& b) { SetU32(b, iconTypeEntry + 4, 0x80000000u); }),
         vx::IconResult::NoSlot},
        {"slot runs past the end", with([&](Bytes& b) {
             SetU32(b, largeEntry,
                    std::uint32_t(rsrc.VirtualAddress + b.size() - rsrc.RawOffset - 100));
         }),
         vx::IconResult::IoFailure},
        {"slot before the file", with([&](Bytes& b) { SetU32(b, largeEntry, 0); }),
         vx::IconResult::IoFailure},
        {"cut in the large slot", cut(SlotOf(original, kLargeSlot) + 10),
         vx::IconResult::IoFailure},
    };
    UseIcon(MakeIconFile(std::vector<IconRecipe>{{32, 32, 4}}));
    for (const auto& c : cases) {
        std::uint64_t offset = 0;
        EXPECT_EQ(vx::LocateIconSlot(c.exe.data(), c.exe.size(), kLargeSlot, true, offset),
                  c.result)
            << c.name;
        vxtest::WriteBytes(exePath, c.exe);
        EXPECT_EQ(exeIcon.ApplyIcon(exePath, exePath), c.result) << c.name;
        EXPECT_TRUE(Exe() == c.exe) << c.name;
    }
}

// Real device programs from Windows CE packages carry the same two slots as
// our images; icoutils, reading them independently, finds our images there.
TEST(IconWriterRealWorld, RealDeviceProgramsTakeTheIcon) {
    if (!vxtest::HaveFixtures())
        GTEST_SKIP() << "no real-world cabinets";
    if (!vxtest::HaveTool("gcab") || !vxtest::HaveTool("wrestool"))
        GTEST_SKIP() << "gcab or icoutils is not installed";
    const struct {
        const char* cabinet;
        const char* program;
        const char* largeId; // the program's RT_ICON names, as wrestool lists them
        const char* smallId;
    } cases[] = {
        {"FakeGPS.CAB", "0FakeGPS.002", "2", "3"},
        {"timepanic.cab", "00TipDev.001", "2", "3"},
        {"BenchmarkDotNet_PPC.ARM.CAB", "BENCHM~1.001", "2", "3"},
    };
    const Bytes large = MakeIconImage({32, 32, 4, 11});
    const Bytes small = MakeIconImage({16, 16, 4, 12});
    for (const auto& c : cases) {
        vxtest::TempDir dir;
        const std::string cabinet = (vxtest::FixturesDir() / "cabs" / c.cabinet).string();
        vxtest::RunCommand("gcab -x -C '" + dir.path().string() + "' '" + cabinet + "'");
        const std::string program = (dir / c.program).string();
        ASSERT_TRUE(vxtest::fs::exists(program)) << c.cabinet;
        const Bytes original = vxtest::ReadBytes(program);
        vx::TExeIcon exeIcon;
        exeIcon.Icon = (dir / "author.ico").string();
        vxtest::WriteBytes(exeIcon.Icon, MakeIconFile({large, small}));
        ASSERT_EQ(exeIcon.ApplyIcon(program, program), vx::IconResult::Written) << c.cabinet;

        const Bytes after = vxtest::ReadBytes(program);
        ASSERT_EQ(after.size(), original.size()) << c.cabinet;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            changed += after[i] != original[i];
        EXPECT_LE(changed, large.size() + small.size()) << c.cabinet;
        const auto resource = [&](const char* id) {
            const std::string text = vxtest::RunCommand("wrestool -x --raw -t3 -n" +
                                                        std::string(id) + " '" + program + "'");
            return Bytes(text.begin(), text.end());
        };
        EXPECT_EQ(resource(c.largeId), large) << c.cabinet;
        EXPECT_EQ(resource(c.smallId), small) << c.cabinet;
    }
}

// Bit-flipped and cut executables and icons: never a crash, never a write
// outside the file or outside a reported slot; ApplyIcon on the file does
// what the in-memory writer does.
TEST(IconWriterMutation, DamagedInputsNeverWriteOutside) {
    vxtest::TempDir dir;
    vx::TExeIcon exeIcon;
    exeIcon.Icon = (dir / "author.ico").string();
    const std::string exePath = (dir / "mutant.exe").string();
    const Bytes runtime = Runtime();
    const Bytes icon = MakeIconFile(std::vector<IconRecipe>{{32, 32, 4, 1}, {16, 16, 4, 2}});
    std::mt19937 random(20260105);
    int results[4] = {};
    for (int round = 0; round < 3000; ++round) {
        Bytes exe = runtime;
        Bytes ico = icon;
        Bytes& target = round % 4 == 3 ? ico : exe;
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i) {
            // Mostly the headers and the resource tree, where the offsets are.
            const std::size_t span =
                random() % 2 ? target.size() : std::min<std::size_t>(target.size(), 0x600);
            target[random() % span] ^= std::uint8_t(1u << (random() % 8));
        }
        if (round % 5 == 0)
            exe.resize(random() % exe.size());
        vx::TIconFile parsed;
        if (!vx::ParseIconFile(ico.data(), ico.size(), parsed))
            continue;
        const Bytes before = exe;
        std::vector<vx::TIconSlot> slots;
        const vx::IconResult result = vx::ApplyIconImages(exe, parsed, &slots);
        const int code = static_cast<int>(result);
        ASSERT_TRUE(code <= 0 && code >= -12 && (code == 0 || code <= -10)) << code;
        ++results[code == 0 ? 0 : -code - 9];
        ASSERT_EQ(exe.size(), before.size());
        for (std::size_t i = 0; i < exe.size(); ++i) {
            if (exe[i] == before[i])
                continue;
            bool inSlot = false;
            for (const vx::TIconSlot& slot : slots)
                inSlot = inSlot || (i >= slot.Offset && i < slot.Offset + slot.Size);
            ASSERT_TRUE(inSlot) << "byte " << i << " changed outside a slot";
        }
        if (round % 10 == 0) {
            vxtest::WriteBytes(exePath, before);
            vxtest::WriteBytes(exeIcon.Icon, ico);
            ASSERT_EQ(exeIcon.ApplyIcon(exePath, exePath), result);
            ASSERT_TRUE(vxtest::ReadBytes(exePath) == exe);
        }
    }
    // The damage must reach every outcome, or the test proves little.
    EXPECT_GT(results[0], 100);
    EXPECT_GT(results[1], 100);
    EXPECT_GT(results[2], 0);
}

} // namespace
