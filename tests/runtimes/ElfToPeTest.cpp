// vxpe's conversion of an ELF-linked device runtime into a Windows CE PE:
// which ELF relocations become which base relocations, and, on small
// programs the cross toolchains build here, that the imports are the slots
// the code calls through and that the base relocations are complete: the
// image moved by its relocations is the same program linked at the new base.

#include "runtimes/ElfToPe.h"
#include "tests/device/cpu/PeFile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vx::runtimes::BaseReloc;

TEST(ElfToPe, EachRelocationTypeHasItsBaseRelocation) {
    struct Case {
        std::uint16_t machine;
        std::uint32_t type;
        BaseReloc expected;
        const char* what;
    };
    const Case cases[] = {
        {vx::runtimes::kElfArm, 2, BaseReloc::HighLow, "R_ARM_ABS32"},
        {vx::runtimes::kElfArm, 38, BaseReloc::HighLow, "R_ARM_TARGET1 (constructor lists)"},
        {vx::runtimes::kElfArm, 28, BaseReloc::None, "R_ARM_CALL"},
        {vx::runtimes::kElfArm, 29, BaseReloc::None, "R_ARM_JUMP24"},
        {vx::runtimes::kElfArm, 40, BaseReloc::None, "R_ARM_V4BX"},
        {vx::runtimes::kElfArm, 43, BaseReloc::Unsupported, "R_ARM_MOVW_ABS_NC"},
        {vx::runtimes::kElfMips, 2, BaseReloc::HighLow, "R_MIPS_32"},
        {vx::runtimes::kElfMips, 4, BaseReloc::JmpAddr, "R_MIPS_26"},
        {vx::runtimes::kElfMips, 5, BaseReloc::HighAdj, "R_MIPS_HI16"},
        {vx::runtimes::kElfMips, 6, BaseReloc::Low, "R_MIPS_LO16"},
        {vx::runtimes::kElfMips, 10, BaseReloc::None, "R_MIPS_PC16"},
        {vx::runtimes::kElfMips, 7, BaseReloc::Unsupported, "R_MIPS_GPREL16"},
        {vx::runtimes::kElfMips, 9, BaseReloc::Unsupported, "R_MIPS_GOT16"},
        {vx::runtimes::kElfSh, 1, BaseReloc::HighLow, "R_SH_DIR32"},
        {vx::runtimes::kElfSh, 2, BaseReloc::None, "R_SH_REL32"},
        {vx::runtimes::kElfSh, 4, BaseReloc::None, "R_SH_IND12W"},
        {3, 1, BaseReloc::Unsupported, "an x86 relocation"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vx::runtimes::BaseRelocFor(c.machine, c.type), c.expected) << c.what;
}

TEST(ElfToPe, RefusesWhatIsNotAnElfExecutable) {
    EXPECT_FALSE(vx::runtimes::ElfToPe({'M', 'Z', 0, 0}, {}).Error.empty());
    EXPECT_FALSE(vx::runtimes::ElfToPe(Bytes(100, 0), {}).Error.empty());
}

// ---- small programs from the cross toolchains ----

const char* kProgram = R"(
extern "C" int MessageBoxW(void*, const wchar_t*, const wchar_t*, unsigned);
extern "C" void* LocalAlloc(unsigned, unsigned);
extern "C" void* LocalFree(void*);
int value = 7;
int* pointer = &value;
static int Twice(int x) { return 2 * x; }
int (*volatile call)(int) = Twice;
const wchar_t* const titles[] = {L"one", L"two"};
extern "C" int WinMainCRTStartup(void*, void*, const wchar_t* cmd, int show) {
    void* p = LocalAlloc(0, 4);
    return MessageBoxW(p, cmd, titles[show & 1], 0) + *pointer + call(show) + (value > 3 ? 1 : 0);
}
)";

const char* kExports = "# a list as the device runtime's\n"
                       "COREDLL.dll LocalAlloc\nCOREDLL.dll LocalFree\nCOREDLL.dll MessageBoxW\n"
                       "COMMCTRL.dll InitCommonControlsEx\n";

struct Toolchain {
    const char* name;
    const char* compiler;
    const char* flags;
    const char* linkFlags;
};

const Toolchain kToolchains[] = {
    {"ARM", "arm-none-eabi-g++",
     "-march=armv4 -marm -mfloat-abi=soft -fshort-wchar -fno-short-enums", ""},
    {"MIPS", "mipsel-linux-gnu-g++",
     "-march=mips2 -mabi=32 -EL -mno-abicalls -mno-shared -fno-pic -G0 -msoft-float "
     "-fshort-wchar -isystem " VX_SOURCE_DIR "/device/ce/elf/mips-include",
     "-static -Wl,--build-id=none"},
};

void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p) << text;
}

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Shell(const std::string& command) {
    return std::system((command + " > /dev/null 2>&1").c_str()) == 0;
}

// The program linked at base (the linker script's, moved), or empty.
Bytes Link(const Toolchain& t, const fs::path& dir, std::uint32_t base) {
    std::string script = Read(VX_SOURCE_DIR "/device/ce/elf/wince.ld");
    const std::string from = "0x10000 + 0x1000";
    const auto at = script.find(from);
    if (at == std::string::npos)
        return {};
    script.replace(at, from.size(), std::to_string(base) + " + 0x1000");
    const fs::path ld = dir / ("link-" + std::to_string(base) + ".ld");
    const fs::path elf = dir / ("program-" + std::to_string(base) + ".elf");
    Write(ld, script);
    const std::string cc = std::string(t.compiler) + " " + t.flags;
    if (!Shell(cc + " -nostdlib -nostartfiles -ffunction-sections -fdata-sections -T " +
               ld.string() + " -Wl,--emit-relocs -Wl,--gc-sections " + t.linkFlags + " " +
               (dir / "program.o").string() + " " + (dir / "thunks.o").string() + " -o " +
               elf.string()))
        return {};
    return vxtest::ReadBytes(elf);
}

class ElfToPeProgram : public ::testing::TestWithParam<Toolchain> {
protected:
    void SetUp() override {
        const Toolchain& t = GetParam();
        if (!Shell(std::string("command -v ") + t.compiler))
            GTEST_SKIP() << t.compiler << " is not installed";
        Write(dir_ / "program.cpp", kProgram);
        Write(dir_ / "exports.txt", kExports);
        Write(dir_ / "thunks.cmake", "include(" VX_SOURCE_DIR "/device/ce/elf/ImportThunks.cmake)\n"
                                     "vx_ce_import_thunks(" +
                                         std::string(t.name) + " " +
                                         (dir_ / "exports.txt").string() + " " +
                                         (dir_ / "thunks.S").string() + ")\n");
        const std::string cc = std::string(t.compiler) + " " + t.flags;
        ASSERT_TRUE(
            Shell(std::string(VX_CMAKE_COMMAND) + " -P " + (dir_ / "thunks.cmake").string()));
        ASSERT_TRUE(
            Shell(cc + " -Os -fno-exceptions -fno-rtti -ffunction-sections -fdata-sections -c " +
                  (dir_ / "program.cpp").string() + " -o " + (dir_ / "program.o").string()));
        ASSERT_TRUE(Shell(cc + " -c " + (dir_ / "thunks.S").string() + " -o " +
                          (dir_ / "thunks.o").string()));
        exports_ = vx::runtimes::ParseExportList(kExports);
    }

    vx::runtimes::ElfToPeResult Convert(const Bytes& elf, std::uint32_t base) {
        vx::runtimes::ElfToPeOptions options;
        options.ImageBase = base;
        options.Exports = exports_;
        return vx::runtimes::ElfToPe(elf, options);
    }

    vxtest::TempDir dir_;
    std::map<std::string, std::string> exports_;
};

TEST_P(ElfToPeProgram, ImportsAreTheSlotsTheCodeCallsThrough) {
    const Bytes elf = Link(GetParam(), dir_.path(), 0x10000);
    ASSERT_FALSE(elf.empty());
    const auto result = Convert(elf, 0x10000);
    ASSERT_TRUE(result.Error.empty()) << result.Error;
    vxtest::PeFile pe;
    std::string error;
    ASSERT_TRUE(vxtest::ReadPeFile(result.Image, pe, error)) << error;
    EXPECT_EQ(pe.Machine, std::string(GetParam().name) == "ARM" ? 0x01C0 : 0x0166);
    EXPECT_EQ(pe.Subsystem, 9);
    EXPECT_EQ(pe.ImageBase, 0x10000u);
    // LocalFree and the other library's name are not called: no slot, no import.
    ASSERT_EQ(pe.Imports.size(), 2u);
    EXPECT_EQ(pe.Imports[0].Library, "COREDLL.dll");
    EXPECT_EQ(pe.Imports[0].Name, "LocalAlloc");
    EXPECT_EQ(pe.Imports[1].Name, "MessageBoxW");
    EXPECT_EQ(pe.Imports[1].SlotRva, pe.Imports[0].SlotRva + 4);
    EXPECT_FALSE(pe.Relocations.empty());
}

TEST_P(ElfToPeProgram, MovedByItsRelocationsTheImageIsTheProgramLinkedThere) {
    constexpr std::uint32_t kOther = 0x00400000;
    const auto atHome = Convert(Link(GetParam(), dir_.path(), 0x10000), 0x10000);
    const auto there = Convert(Link(GetParam(), dir_.path(), kOther), kOther);
    ASSERT_TRUE(atHome.Error.empty()) << atHome.Error;
    ASSERT_TRUE(there.Error.empty()) << there.Error;
    vxtest::PeFile homePe, therePe;
    std::string error;
    ASSERT_TRUE(vxtest::ReadPeFile(atHome.Image, homePe, error)) << error;
    ASSERT_TRUE(vxtest::ReadPeFile(there.Image, therePe, error)) << error;
    const Bytes moved = vxtest::LayOutImage(atHome.Image, homePe, kOther);
    const Bytes linked = vxtest::LayOutImage(there.Image, therePe, kOther);
    ASSERT_EQ(homePe.Sections.size(), therePe.Sections.size());
    for (const auto& s : homePe.Sections) {
        if (s.Name == ".reloc")
            continue;
        SCOPED_TRACE(s.Name);
        ASSERT_LE(s.Rva + s.VirtualSize, moved.size());
        EXPECT_TRUE(std::equal(moved.begin() + s.Rva, moved.begin() + s.Rva + s.VirtualSize,
                               linked.begin() + s.Rva));
    }
}

TEST_P(ElfToPeProgram, ANameOutsideTheExportListIsRefused) {
    const Bytes elf = Link(GetParam(), dir_.path(), 0x10000);
    ASSERT_FALSE(elf.empty());
    exports_.erase("MessageBoxW");
    const auto result = Convert(elf, 0x10000);
    EXPECT_TRUE(result.Image.empty());
    EXPECT_NE(result.Error.find("MessageBoxW"), std::string::npos) << result.Error;
}

INSTANTIATE_TEST_SUITE_P(Toolchains, ElfToPeProgram, ::testing::ValuesIn(kToolchains),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
