#include "runtimes/PeImage.h"
#include "format/ExeLayout.h"
#include "format/LittleEndian.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>

namespace vx::runtimes {

using namespace exe;

namespace {

constexpr std::uint32_t kPeOffset = 0x80;
constexpr std::uint32_t kFileAlignment = 0x200;
constexpr std::uint32_t kSectionAlignment = 0x1000;
constexpr std::uint32_t kHeadersSize = 0x200;
constexpr std::uint32_t kTextRva = 0x1000;
constexpr std::uint32_t kImageBase = 0x10000;

constexpr std::string_view kDosMessage = "Veltrix device emulator image.\r\n$";

void SetU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = std::uint8_t(v);
    out[at + 1] = std::uint8_t(v >> 8);
}

void SetU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    SetU16(out, at, v & 0xFFFF);
    SetU16(out, at + 2, v >> 16);
}

void SetBytes(std::vector<std::uint8_t>& out, std::size_t at, std::string_view bytes) {
    std::memcpy(out.data() + at, bytes.data(), bytes.size());
}

// A directory of count numeric entries at `at`; returns the first entry's offset.
std::size_t PutDirectory(std::vector<std::uint8_t>& out, std::size_t at, std::size_t count) {
    SetU16(out, at + 14, std::uint32_t(count)); // numeric entries only
    return at + kDirectoryHeaderSize;
}

void PutDosHeader(std::vector<std::uint8_t>& out) {
    SetBytes(out, 0, "MZ");
    SetU16(out, 2, 0x90);    // bytes on the last page
    SetU16(out, 4, 3);       // pages
    SetU16(out, 8, 4);       // header paragraphs
    SetU16(out, 12, 0xFFFF); // maximum extra paragraphs
    SetU16(out, 16, 0xB8);   // initial SP
    SetU16(out, 24, 0x40);   // relocation table offset
    SetU32(out, 60, kPeOffset);
    // push cs; pop ds; mov dx, message; mov ah, 9; int 21h; mov ax, 4C01h; int 21h
    constexpr std::uint8_t stub[] = {0x0E, 0x1F, 0xBA, 0x0E, 0x00, 0xB4, 0x09,
                                     0xCD, 0x21, 0xB8, 0x01, 0x4C, 0xCD, 0x21};
    std::memcpy(out.data() + 0x40, stub, sizeof stub);
    SetBytes(out, 0x40 + sizeof stub, kDosMessage);
}

struct Section {
    const char* name;
    std::uint32_t rva;
    std::uint32_t virtualSize;
    std::uint32_t rawOffset;
    std::uint32_t rawSize;
    std::uint32_t characteristics;
};

void PutSectionHeader(std::vector<std::uint8_t>& out, std::size_t at, const Section& s) {
    SetBytes(out, at, s.name);
    SetU32(out, at + 8, s.virtualSize);
    SetU32(out, at + 12, s.rva);
    SetU32(out, at + 16, s.rawSize);
    SetU32(out, at + 20, s.rawOffset);
    SetU32(out, at + 36, s.characteristics);
}

} // namespace

std::vector<std::uint8_t> BuildResourceSection(std::vector<PeResource> resources,
                                               std::uint32_t sectionRva) {
    const auto key = [](const PeResource& r) { return std::tie(r.Type, r.Id, r.Language); };
    std::sort(resources.begin(), resources.end(),
              [&](const PeResource& a, const PeResource& b) { return key(a) < key(b); });

    // Sizes first: root, one directory per type, one per (type, id); then the
    // data entries; then the data.
    std::vector<std::uint16_t> types;
    std::vector<std::size_t> firstOfName; // index of the first resource of each (type, id)
    for (std::size_t i = 0; i < resources.size(); ++i) {
        if (types.empty() || types.back() != resources[i].Type)
            types.push_back(resources[i].Type);
        if (i == 0 || resources[i].Type != resources[i - 1].Type ||
            resources[i].Id != resources[i - 1].Id)
            firstOfName.push_back(i);
    }
    const std::size_t directories = 1 + types.size() + firstOfName.size();
    const std::size_t entries = types.size() + firstOfName.size() + resources.size();
    const std::size_t dataEntries =
        directories * kDirectoryHeaderSize + entries * kDirectoryEntrySize;
    std::size_t dataAt = AlignUp(std::uint32_t(dataEntries + resources.size() * kDataEntrySize), 8);
    std::vector<std::size_t> dataOffsets;
    for (const PeResource& r : resources) {
        dataOffsets.push_back(dataAt);
        dataAt = AlignUp(std::uint32_t(dataAt + r.Data.size()), 8);
    }
    std::vector<std::uint8_t> out(dataAt, 0);

    std::size_t next = kDirectoryHeaderSize + types.size() * kDirectoryEntrySize;
    std::size_t rootEntry = PutDirectory(out, 0, types.size());
    std::size_t name = 0;
    for (std::uint16_t type : types) {
        SetU32(out, rootEntry, type);
        SetU32(out, rootEntry + 4, std::uint32_t(next) | kSubdirectoryBit);
        rootEntry += kDirectoryEntrySize;
        std::size_t names = 0;
        while (name + names < firstOfName.size() &&
               resources[firstOfName[name + names]].Type == type)
            ++names;
        const std::size_t typeDirectory = next;
        next += kDirectoryHeaderSize + names * kDirectoryEntrySize;
        std::size_t typeEntry = PutDirectory(out, typeDirectory, names);
        for (std::size_t n = name; n < name + names; ++n) {
            const std::size_t first = firstOfName[n];
            const std::size_t last =
                n + 1 < firstOfName.size() ? firstOfName[n + 1] : resources.size();
            SetU32(out, typeEntry, resources[first].Id);
            SetU32(out, typeEntry + 4, std::uint32_t(next) | kSubdirectoryBit);
            typeEntry += kDirectoryEntrySize;
            std::size_t languageEntry = PutDirectory(out, next, last - first);
            next += kDirectoryHeaderSize + (last - first) * kDirectoryEntrySize;
            for (std::size_t r = first; r < last; ++r) {
                const std::size_t dataEntry = dataEntries + r * kDataEntrySize;
                SetU32(out, languageEntry, resources[r].Language);
                SetU32(out, languageEntry + 4, std::uint32_t(dataEntry));
                languageEntry += kDirectoryEntrySize;
                SetU32(out, dataEntry, sectionRva + std::uint32_t(dataOffsets[r]));
                SetU32(out, dataEntry + 4, std::uint32_t(resources[r].Data.size()));
                std::copy(resources[r].Data.begin(), resources[r].Data.end(),
                          out.begin() + std::ptrdiff_t(dataOffsets[r]));
            }
        }
        name += names;
    }
    return out;
}

std::vector<std::uint8_t> BuildPeImage(const PeImageRecipe& recipe) {
    const Section text{".text",
                       kTextRva,
                       std::uint32_t(recipe.Code.size()),
                       kHeadersSize,
                       AlignUp(std::uint32_t(recipe.Code.size()), kFileAlignment),
                       0x60000020}; // code, execute, read
    const std::uint32_t rsrcRva = AlignUp(text.rva + text.virtualSize, kSectionAlignment);
    const std::vector<std::uint8_t> rsrcBytes = BuildResourceSection(recipe.Resources, rsrcRva);
    const Section rsrc{".rsrc",
                       rsrcRva,
                       std::uint32_t(rsrcBytes.size()),
                       text.rawOffset + text.rawSize,
                       AlignUp(std::uint32_t(rsrcBytes.size()), kFileAlignment),
                       0x40000040}; // initialised data, read
    const std::uint32_t imageSize = AlignUp(rsrc.rva + rsrc.virtualSize, kSectionAlignment);

    std::vector<std::uint8_t> out(rsrc.rawOffset + rsrc.rawSize, 0);
    PutDosHeader(out);
    const std::size_t pe = kPeOffset;
    SetBytes(out, pe, std::string_view("PE\0\0", 4));
    const std::size_t file = pe + 4;
    SetU16(out, file, recipe.Machine);
    SetU16(out, file + 2, 2); // sections
    SetU16(out, file + 16, kOptionalHeaderSize);
    SetU16(out, file + 18, 0x010F); // executable, 32-bit, relocations and symbols stripped
    const std::size_t opt = pe + kOptionalHeaderField;
    SetU16(out, opt, 0x10B); // PE32
    SetU16(out, opt + 2, 1); // linker version 1.0
    SetU32(out, opt + 4, text.rawSize);
    SetU32(out, opt + 8, rsrc.rawSize);
    SetU32(out, opt + 16, text.rva); // entry point
    SetU32(out, opt + 20, text.rva);
    SetU32(out, opt + 24, rsrc.rva);
    SetU32(out, opt + 28, kImageBase);
    SetU32(out, opt + 32, kSectionAlignment);
    SetU32(out, opt + 36, kFileAlignment);
    SetU16(out, opt + 40, recipe.SubsystemMajor); // operating system version
    SetU16(out, opt + 42, recipe.SubsystemMinor);
    SetU16(out, opt + 48, recipe.SubsystemMajor);
    SetU16(out, opt + 50, recipe.SubsystemMinor);
    SetU32(out, opt + 56, imageSize);
    SetU32(out, opt + 60, kHeadersSize);
    SetU16(out, pe + kSubsystemField, kSubsystemWindowsCeGui);
    SetU32(out, opt + 72, 0x10000);  // stack reserve
    SetU32(out, opt + 76, 0x1000);   // stack commit
    SetU32(out, opt + 80, 0x100000); // heap reserve
    SetU32(out, opt + 84, 0x1000);   // heap commit
    SetU32(out, opt + 92, 16);       // data directories
    SetU32(out, pe + kResourceDirectoryField, rsrc.rva);
    SetU32(out, pe + kResourceDirectoryField + 4, rsrc.virtualSize);
    const std::size_t sections = pe + kSectionTableField;
    PutSectionHeader(out, sections, text);
    PutSectionHeader(out, sections + kSectionHeaderSize, rsrc);
    std::copy(recipe.Code.begin(), recipe.Code.end(), out.begin() + text.rawOffset);
    std::copy(rsrcBytes.begin(), rsrcBytes.end(), out.begin() + rsrc.rawOffset);
    return out;
}

namespace {

// The place of a new section: after the last one in memory and in the file.
bool NextSectionPlace(const std::vector<std::uint8_t>& image, std::size_t table,
                      std::uint32_t count, std::uint32_t sectionAlignment,
                      std::uint32_t fileAlignment, std::uint32_t& rva, std::uint32_t& rawOffset) {
    std::uint64_t memoryEnd = 0, fileEnd = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* h = image.data() + table + i * kSectionHeaderSize;
        memoryEnd = std::max<std::uint64_t>(memoryEnd, std::uint64_t(U32At(h + 12)) +
                                                           std::max(U32At(h + 8), U32At(h + 16)));
        fileEnd = std::max<std::uint64_t>(fileEnd, std::uint64_t(U32At(h + 20)) + U32At(h + 16));
    }
    // Anything after the last section (a symbol table) would be overwritten.
    if (fileEnd != image.size() || memoryEnd > 0x7FFFFFFF)
        return false;
    rva = AlignUp(std::uint32_t(memoryEnd), sectionAlignment);
    rawOffset = AlignUp(std::uint32_t(fileEnd), fileAlignment);
    return true;
}

} // namespace

bool AddResourceSection(std::vector<std::uint8_t>& image, std::vector<PeResource> resources,
                        std::uint16_t versionMajor, std::uint16_t versionMinor) {
    if (!Fits(image.size(), 0, kPeOffsetField + 4) || image[0] != 'M' || image[1] != 'Z')
        return false;
    const std::size_t pe = U32At(image.data() + kPeOffsetField);
    if (!Fits(image.size(), pe, kSectionTableField) ||
        std::memcmp(image.data() + pe, "PE\0\0", 4) != 0)
        return false;
    const std::size_t opt = pe + kOptionalHeaderField;
    const std::uint32_t optionalSize = U16At(image.data() + pe + 4 + 16);
    const std::uint32_t count = U16At(image.data() + pe + kSectionCountField);
    const std::size_t table = opt + optionalSize;
    const std::uint32_t headersSize = U32At(image.data() + opt + 60);
    const std::uint32_t sectionAlignment = U32At(image.data() + opt + 32);
    const std::uint32_t fileAlignment = U32At(image.data() + opt + 36);
    if (U16At(image.data() + opt) != 0x10B || optionalSize < kOptionalHeaderSize ||
        U32At(image.data() + pe + kResourceDirectoryField + 4) != 0 || sectionAlignment == 0 ||
        fileAlignment == 0 || headersSize > image.size() ||
        table + (count + 1) * std::uint64_t(kSectionHeaderSize) > headersSize)
        return false;
    const std::size_t header = table + count * kSectionHeaderSize;
    if (std::any_of(image.begin() + std::ptrdiff_t(header),
                    image.begin() + std::ptrdiff_t(header + kSectionHeaderSize),
                    [](std::uint8_t b) { return b != 0; }))
        return false;
    std::uint32_t rva = 0, rawOffset = 0;
    if (!NextSectionPlace(image, table, count, sectionAlignment, fileAlignment, rva, rawOffset))
        return false;
    const std::vector<std::uint8_t> bytes = BuildResourceSection(std::move(resources), rva);
    const Section rsrc{".rsrc",
                       rva,
                       std::uint32_t(bytes.size()),
                       rawOffset,
                       AlignUp(std::uint32_t(bytes.size()), fileAlignment),
                       0x40000040}; // initialised data, read
    image.resize(rsrc.rawOffset + rsrc.rawSize, 0);
    std::copy(bytes.begin(), bytes.end(), image.begin() + rsrc.rawOffset);
    PutSectionHeader(image, header, rsrc);
    SetU16(image, pe + kSectionCountField, count + 1);
    SetU32(image, opt + 8, U32At(image.data() + opt + 8) + rsrc.rawSize);
    SetU16(image, opt + 40, versionMajor); // operating system version
    SetU16(image, opt + 42, versionMinor);
    SetU16(image, opt + 48, versionMajor); // subsystem version
    SetU16(image, opt + 50, versionMinor);
    SetU32(image, opt + 56, AlignUp(rsrc.rva + rsrc.virtualSize, sectionAlignment));
    SetU32(image, opt + 64, 0); // no checksum
    SetU32(image, pe + kResourceDirectoryField, rsrc.rva);
    SetU32(image, pe + kResourceDirectoryField + 4, rsrc.virtualSize);
    return true;
}

} // namespace vx::runtimes
