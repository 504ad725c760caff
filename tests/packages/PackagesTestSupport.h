#pragma once
// Test material of the package analysis: binary setup-information files
// built from a description, cabinets written byte by byte (stored or LZX
// stored blocks, with chosen dates and duplicate or folder names), and
// extraction of real setup files from the fixture cabinets.

#include "packages/cabfiles.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vxtest {

using Bytes = std::vector<std::uint8_t>;

struct InfFile {
    std::uint16_t id, dir, number;
    std::uint32_t flags;
    std::string name;
};
struct InfKey {
    std::uint16_t id;
    std::uint32_t root; // counted from 1
    std::vector<std::uint16_t> strings;
};
struct InfValue {
    std::uint16_t id, key;
    std::uint32_t flags; // stored at +6; +4 and +5 are 0
    std::string name;
    Bytes data;
    int lengthDelta = 0; // added to the stored entry length
};
struct InfShortcut {
    std::uint16_t id, dir, folder, target, name;
};

// A binary setup-information file.
struct InfRecipe {
    std::string signature = "MSCE";
    std::uint32_t processor = 2577;
    std::array<std::uint32_t, 6> os = {4, 20, 5, 1, 0, 0}; // 0x18 .. 0x2C
    std::uint32_t word04 = 0;
    std::string appName = "Tool";
    std::string provider = "Maker";
    bool hasUnsupported = true;           // list offset not 0
    std::vector<std::string> unsupported; // texts of the list, zero-terminated each
    std::vector<std::pair<std::uint16_t, std::string>> strings;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>> dirs;
    std::vector<InfFile> files;
    std::vector<InfKey> keys;
    std::vector<InfValue> values;
    std::vector<InfShortcut> shortcuts;
    std::array<std::uint32_t, 4> trailer = {5, 0, 6, 1}; // "CE4+" only
    std::string trailerText = "Extra";
};

Bytes BuildInf(const InfRecipe& recipe);

// A cabinet entry written by hand.
struct RawEntry {
    std::string name;
    Bytes bytes;
    std::uint16_t dosDate = 0x5A21; // 2025-01-01
    std::uint16_t dosTime = 0x6000; // 12:00:00
};
enum class RawCompression { None, LzxStored };

// One folder holding the entries; checksums 0 (not checked).
Bytes BuildCabinet(const std::vector<RawEntry>& entries,
                   RawCompression compression = RawCompression::None);

// The bytes of one entry of a fixture cabinet ("" when absent).
Bytes ExtractEntry(const std::filesystem::path& cab, const std::string& name);
// Names of the fixture cabinets' setup entries (".000" or "_setup.xml").
std::string SetupEntryName(const std::filesystem::path& cab, bool binary);

std::string ReadTextFile(const std::filesystem::path& file);

} // namespace vxtest
