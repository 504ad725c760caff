#pragma once
// Reads what the device's loader reads from a Windows CE PE image: the
// headers, the sections, the imports by name and the base relocations. The
// CPU harness loads images with it, and the image checks look at them.

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

struct PeSectionInfo {
    std::string Name;
    std::uint32_t Rva = 0, VirtualSize = 0, RawOffset = 0, RawSize = 0, Characteristics = 0;
};

struct PeImport {
    std::string Library; // as the image names it, e.g. "COREDLL.dll"
    std::string Name;
    std::uint32_t SlotRva = 0; // its import address table entry
};

struct PeBaseRelocation {
    std::uint32_t Rva = 0;
    std::uint8_t Type = 0;
    std::uint16_t Low = 0; // HIGHADJ: the low half from the following entry
};

struct PeFile {
    std::uint16_t Machine = 0, Subsystem = 0, SubsystemMajor = 0, SubsystemMinor = 0;
    std::uint32_t ImageBase = 0, EntryRva = 0, SizeOfImage = 0, SizeOfHeaders = 0;
    std::vector<PeSectionInfo> Sections;
    std::vector<PeImport> Imports;
    std::vector<PeBaseRelocation> Relocations;
};

// False with a reason when the image is not a PE32 this harness can load.
bool ReadPeFile(const std::vector<std::uint8_t>& image, PeFile& pe, std::string& error);

// The image as the loader lays it out at base: headers and sections in
// place, base relocations applied (HIGHLOW, HIGHADJ, LOW, JMPADDR).
std::vector<std::uint8_t> LayOutImage(const std::vector<std::uint8_t>& image, const PeFile& pe,
                                      std::uint32_t base);

} // namespace vxtest
