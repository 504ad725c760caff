#pragma once
// Turns the device runtime, linked by GNU ld as a 32-bit little-endian ELF
// executable for ARM, MIPS or SH, into the Windows CE PE image the device
// loads. No PE linker exists for these processors, so the ELF is linked the
// way the PE must look:
//
//   - the linker script (device/ce/elf/wince.ld) places the sections at the
//     image base plus whole 4 KiB pages, the first page left for the headers;
//   - every imported function is a small thunk that jumps through its slot
//     "__imp_NAME"; the slots of one library lie together and end with a zero
//     word at "__vxiat_end_LIBRARY" (device/ce/elf/ImportThunks.cmake), so
//     they are the library's import address table as they stand;
//   - --emit-relocs keeps the relocations, from which the base relocations
//     come: ARM ABS32, MIPS 32/HI16/LO16/26 and SH DIR32.
//
// The PE gets one section per ELF section, the import directory (by name)
// after the last slot, and a .reloc section.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vx::runtimes {

inline constexpr std::uint16_t kElfArm = 40;
inline constexpr std::uint16_t kElfMips = 8;
inline constexpr std::uint16_t kElfSh = 42;

inline constexpr std::uint16_t kPeMachineArm = 0x01C0;
inline constexpr std::uint16_t kPeMachineMips = 0x0166; // R4000, little-endian
inline constexpr std::uint16_t kPeMachineSh3 = 0x01A2;
inline constexpr std::uint16_t kPeMachineSh4 = 0x01A6;

// PE base relocation types.
enum class BaseReloc : std::uint8_t {
    None = 0,    // nothing to do: PC-relative or no address at all
    High = 1,    // (not made; listed for readers)
    Low = 2,     // low 16 bits of the address
    HighLow = 3, // a whole 32-bit address
    HighAdj = 4, // high 16 bits, rounded by the low half in the next entry
    JmpAddr = 5, // MIPS jump target (26 bits, in words)
    Unsupported = 0xFF,
};

// What an ELF relocation of the machine turns into on the device.
BaseReloc BaseRelocFor(std::uint16_t elfMachine, std::uint32_t relocType);

struct ElfToPeOptions {
    std::uint16_t Machine = 0; // 0: ARM, MIPS or SH4 from the ELF's machine
    std::uint32_t ImageBase = 0x10000;
    std::uint16_t SubsystemMajor = 4;
    std::uint16_t SubsystemMinor = 20;
    // Which library each importable name comes from ("LocalAlloc" →
    // "COREDLL.dll"); a slot of any other name is refused.
    std::map<std::string, std::string> Exports;
};

struct ElfToPeResult {
    std::vector<std::uint8_t> Image; // empty on failure
    std::string Error;
};

ElfToPeResult ElfToPe(const std::vector<std::uint8_t>& elf, const ElfToPeOptions& options);

// Reads "LIBRARY NAME" lines ('#' starts a comment line) into name → library.
std::map<std::string, std::string> ParseExportList(const std::string& text);

} // namespace vx::runtimes
