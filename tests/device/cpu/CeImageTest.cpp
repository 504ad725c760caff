// Every ARM and MIPS runtime image the system carries is a genuine Windows CE
// program for its processor: its Machine, the Windows CE GUI subsystem, only
// names of the checked export list imported, base relocations that point
// into the image, and code (as the cross toolchain's disassembler reads the
// linked ELF it was written from) with no instruction the processor lacks.

#include "tests/device/cpu/PeFile.h"

#include "project/SystemFuncs.h"
#include "runtimes/ElfToPe.h"
#include "runtimes/EmbeddedRuntimeImages.h"
#include "runtimes/RuntimeImage.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Processor {
    const char* name;
    std::uint16_t machine;
    const char* elf;     // the linked runtime the images were written from
    const char* objdump; // the cross toolchain's disassembler
};

const Processor kProcessors[] = {
    {"ARM", 0x01C0, VX_CE_ARM_ELF, VX_CE_ARM_OBJDUMP},
    {"MIPS", 0x0166, VX_CE_MIPS_ELF, VX_CE_MIPS_OBJDUMP},
};

std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The device runtime images of the processor; none when it carries emulator images.
std::vector<std::pair<std::string, Bytes>> DeviceImages(const Processor& p) {
    static const bool registered = (vx::RegisterRuntimeImages(), true);
    (void)registered;
    std::vector<std::pair<std::string, Bytes>> images;
    for (const auto& [processor, platform] : vx::runtimes::RuntimePairs()) {
        Bytes image;
        if (processor != p.name || !vx::LoadResource(processor + platform, "VXRT", image))
            continue;
        vxtest::PeFile pe;
        std::string error;
        if (vxtest::ReadPeFile(image, pe, error) && !pe.Imports.empty())
            images.emplace_back(processor + platform, std::move(image));
    }
    return images;
}

std::uint32_t Word(const Bytes& image, const vxtest::PeFile& pe, std::uint32_t rva) {
    for (const auto& s : pe.Sections)
        if (rva >= s.Rva && rva + 4 <= s.Rva + s.RawSize) {
            const std::size_t at = s.RawOffset + (rva - s.Rva);
            return image[at] | image[at + 1] << 8 | image[at + 2] << 16 |
                   static_cast<std::uint32_t>(image[at + 3]) << 24;
        }
    ADD_FAILURE() << "relocation at " << rva << " lies outside the sections' data";
    return 0;
}

void ExpectRelocationsPointIntoTheImage(const Bytes& image, const vxtest::PeFile& pe) {
    ASSERT_FALSE(pe.Relocations.empty());
    const std::uint64_t low = pe.ImageBase, high = pe.ImageBase + pe.SizeOfImage;
    for (const auto& r : pe.Relocations) {
        const std::uint32_t word = Word(image, pe, r.Rva);
        std::uint64_t target = 0;
        switch (r.Type) {
        case 3: // HIGHLOW
            target = word;
            break;
        case 4: // HIGHADJ
            target = ((word & 0xFFFF) << 16) +
                     static_cast<std::uint32_t>(static_cast<std::int16_t>(r.Low));
            break;
        case 5: // JMPADDR: within the 256 MiB region of the jump
            target = ((pe.ImageBase + r.Rva + 4) & 0xF0000000u) | ((word & 0x03FFFFFF) << 2);
            break;
        case 2: // LOW: the low half alone says nothing
            continue;
        default:
            ADD_FAILURE() << "base relocation type " << int(r.Type);
            continue;
        }
        EXPECT_TRUE(target >= low && target <= high)
            << "relocation at " << std::hex << r.Rva << " holds " << target;
    }
}

// Condition codes an ARM mnemonic may end with.
bool IsCondition(const std::string& s) {
    static const std::set<std::string> c = {"",   "eq", "ne", "cs", "cc", "mi", "pl", "vs",
                                            "vc", "hi", "ls", "ge", "lt", "gt", "le", "al"};
    return c.count(s) != 0;
}

// ARMv5 and later instructions, and any Thumb code or floating point.
std::string ArmFault(const std::string& encoding, const std::string& mnemonic) {
    if (encoding.size() != 8)
        return "Thumb code";
    if (mnemonic.rfind("v", 0) == 0)
        return "floating point";
    static const char* stems[] = {
        "bx",     "blx",    "bxj",    "clz",    "ldrd",    "strd",    "pld",     "qadd",   "qsub",
        "qdadd",  "qdsub",  "bkpt",   "mcrr",   "mrrc",    "ldc2",    "stc2",    "cdp2",   "mcr2",
        "mrc2",   "ldrex",  "strex",  "rev",    "rev16",   "revsh",   "sxtb",    "sxth",   "uxtb",
        "uxth",   "sel",    "setend", "cps",    "srs",     "rfe",     "movw",    "movt",   "ubfx",
        "sbfx",   "bfi",    "bfc",    "rbit",   "mls",     "sdiv",    "udiv",    "dmb",    "dsb",
        "isb",    "smlabb", "smlabt", "smlatb", "smlatt",  "smlawb",  "smlawt",  "smulbb", "smulbt",
        "smultb", "smultt", "smulwb", "smulwt", "smlalbb", "smlalbt", "smlaltb", "smlaltt"};
    for (const char* stem : stems)
        if (mnemonic.rfind(stem, 0) == 0 && IsCondition(mnemonic.substr(std::string(stem).size())))
            return "not in ARMv4";
    return "";
}

// Anything but the MIPS I and II integer instructions (and the
// disassembler's names for some of them).
std::string MipsFault(const std::string&, const std::string& mnemonic) {
    static const std::set<std::string> allowed = {
        "add",     "addi",    "addiu", "addu",    "and",   "andi", "beq",   "beql",  "bgez",
        "bgezal",  "bgezall", "bgezl", "bgtz",    "bgtzl", "blez", "blezl", "bltz",  "bltzal",
        "bltzall", "bltzl",   "bne",   "bnel",    "break", "div",  "divu",  "j",     "jal",
        "jalr",    "jr",      "lb",    "lbu",     "lh",    "lhu",  "ll",    "lui",   "lw",
        "lwl",     "lwr",     "mfhi",  "mflo",    "mthi",  "mtlo", "mult",  "multu", "nor",
        "or",      "ori",     "sb",    "sc",      "sh",    "sll",  "sllv",  "slt",   "slti",
        "sltiu",   "sltu",    "sra",   "srav",    "srl",   "srlv", "sub",   "subu",  "sw",
        "swl",     "swr",     "sync",  "syscall", "teq",   "teqi", "tge",   "tgei",  "tgeiu",
        "tgeu",    "tlt",     "tlti",  "tltiu",   "tltu",  "tne",  "tnei",  "xor",   "xori",
        "nop",     "move",    "li",    "b",       "bal",   "beqz", "bnez",  "negu",  "neg",
        "not",     "beqzl",   "bnezl"};
    return allowed.count(mnemonic) ? "" : "not in MIPS II";
}

// Runs the disassembler over the ELF's code; every instruction the
// processor lacks, with its address.
std::vector<std::string> ForeignInstructions(const Processor& p, const fs::path& workDir) {
    const fs::path listing = workDir / (std::string(p.name) + ".dis");
    const std::string command =
        std::string(p.objdump) + " -d \"" + p.elf + "\" > \"" + listing.string() + "\"";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::istringstream lines(ReadText(listing));
    std::vector<std::string> faults;
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        // "   11000:\te92d4070 \tpush\t{r4, r5, r6, lr}"
        const auto tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        if (line.empty() || line[0] != ' ' || tab1 == std::string::npos ||
            tab2 == std::string::npos)
            continue;
        std::string encoding = line.substr(tab1 + 1, tab2 - tab1 - 1);
        encoding.erase(encoding.find_last_not_of(' ') + 1);
        std::istringstream rest(line.substr(tab2 + 1));
        std::string mnemonic;
        rest >> mnemonic;
        if (mnemonic == ".word" || mnemonic == ".short" || mnemonic == ".byte")
            continue; // ARM literal pools, known as data by the ELF's mapping symbols
        ++count;
        const std::string why = std::string(p.name) == "ARM" ? ArmFault(encoding, mnemonic)
                                                             : MipsFault(encoding, mnemonic);
        if (!why.empty())
            faults.push_back(line + "  (" + why + ")");
    }
    EXPECT_GT(count, 1000u) << "the disassembly of " << p.elf << " is too short";
    return faults;
}

// The check itself: what each processor lacks is found, what it has is not.
TEST(CeInstructionCheck, KnowsWhatEachProcessorLacks) {
    struct Case {
        bool arm;
        const char* encoding;
        const char* mnemonic;
        bool lacking;
    };
    const Case cases[] = {
        {true, "e12fff1e", "bx", true},     {true, "e12fff3e", "blxne", true},
        {true, "e16f0f11", "clz", true},    {true, "e1c020d0", "ldrd", true},
        {true, "4770", "bx", true},         {true, "ee300a00", "vadd.f32", true},
        {true, "e1a0f00e", "mov", false},   {true, "e8bd8010", "pop", false},
        {true, "e0810392", "umull", false}, {true, "9a000003", "bls", false},
        {true, "e1d300b0", "ldrh", false},  {false, "", "clz", true},
        {false, "", "mul", true},           {false, "", "movn", true},
        {false, "", "lwc1", true},          {false, "", "ld", true},
        {false, "", "daddu", true},         {false, "", "addiu", false},
        {false, "", "teq", false},          {false, "", "lwl", false},
    };
    for (const auto& c : cases) {
        const std::string why =
            c.arm ? ArmFault(c.encoding, c.mnemonic) : MipsFault(c.encoding, c.mnemonic);
        EXPECT_EQ(!why.empty(), c.lacking) << c.mnemonic << " " << c.encoding;
    }
}

class CeImage : public ::testing::TestWithParam<Processor> {};

TEST_P(CeImage, ImagesAreWindowsCeProgramsForTheirProcessor) {
    const Processor& p = GetParam();
    const auto images = DeviceImages(p);
    if (images.empty())
        GTEST_SKIP() << p.name << " carries device emulator images (its cross compiler is missing)";
    const auto exports = vx::runtimes::ParseExportList(ReadText(VX_CE_EXPORT_LIST));
    for (const auto& [name, image] : images) {
        SCOPED_TRACE(name);
        vxtest::PeFile pe;
        std::string error;
        ASSERT_TRUE(vxtest::ReadPeFile(image, pe, error)) << error;
        EXPECT_EQ(pe.Machine, p.machine);
        EXPECT_EQ(pe.Subsystem, 9); // Windows CE GUI
        EXPECT_LE(image.size(), 80u * 1024);
        for (const auto& import : pe.Imports) {
            const auto it = exports.find(import.Name);
            ASSERT_TRUE(it != exports.end()) << import.Name << " is not in the export list";
            EXPECT_EQ(it->second, import.Library) << import.Name;
        }
        ExpectRelocationsPointIntoTheImage(image, pe);
    }
}

TEST_P(CeImage, TheCodeHasNoInstructionTheProcessorLacks) {
    const Processor& p = GetParam();
    const auto images = DeviceImages(p);
    if (images.empty())
        GTEST_SKIP() << p.name << " carries device emulator images (its cross compiler is missing)";
    ASSERT_TRUE(fs::exists(p.elf)) << "the linked runtime " << p.elf << " is missing";
    // The images' code is the ELF's, as vxpe writes it out.
    vx::runtimes::ElfToPeOptions options;
    options.Exports = vx::runtimes::ParseExportList(ReadText(VX_CE_EXPORT_LIST));
    const auto written = vx::runtimes::ElfToPe(vxtest::ReadBytes(p.elf), options);
    ASSERT_TRUE(written.Error.empty()) << written.Error;
    vxtest::PeFile fromElf, shipped;
    std::string error;
    ASSERT_TRUE(vxtest::ReadPeFile(written.Image, fromElf, error)) << error;
    ASSERT_TRUE(vxtest::ReadPeFile(images.front().second, shipped, error)) << error;
    const auto text = [](const Bytes& image, const vxtest::PeFile& pe) {
        const auto& s = pe.Sections.front();
        return Bytes(image.begin() + s.RawOffset, image.begin() + s.RawOffset + s.VirtualSize);
    };
    EXPECT_EQ(text(images.front().second, shipped), text(written.Image, fromElf));

    vxtest::TempDir dir;
    const auto faults = ForeignInstructions(p, dir.path());
    EXPECT_TRUE(faults.empty()) << faults.size() << " instructions, the first: " << faults.front();
}

INSTANTIATE_TEST_SUITE_P(Processors, CeImage, ::testing::ValuesIn(kProcessors),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
