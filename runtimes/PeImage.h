#pragma once
// Writes small PE32 images: a headers block, a code section and a resource
// section built from a list of resources.
//
//   0x000  MS-DOS header and stub ("MZ", PE header offset at byte 60)
//   0x080  "PE\0\0", file header, 32-bit optional header, section table
//   0x200  .text  (RVA 0x1000)
//   0x400  .rsrc  (RVA 0x2000): directories (type, name, language), data
//          entries, then the resource data, 8-byte aligned

#include <cstdint>
#include <vector>

namespace vx::runtimes {

struct PeResource {
    std::uint16_t Type = 0;
    std::uint16_t Id = 0;
    std::uint16_t Language = 0;
    std::vector<std::uint8_t> Data;
};

// The bytes of a resource section placed at sectionRva: a three-level tree of
// numeric entries sorted by id, as resource compilers write it.
std::vector<std::uint8_t> BuildResourceSection(std::vector<PeResource> resources,
                                               std::uint32_t sectionRva);

struct PeImageRecipe {
    std::uint16_t Machine = 0;
    std::uint16_t SubsystemMajor = 0; // Windows CE version the image asks for
    std::uint16_t SubsystemMinor = 0;
    std::vector<std::uint8_t> Code; // entry point at its first byte
    std::vector<PeResource> Resources;
};

// A PE32 image with the Windows CE GUI subsystem (9).
std::vector<std::uint8_t> BuildPeImage(const PeImageRecipe& recipe);

// Gives a linked PE32 image that has no resources a ".rsrc" section built
// from resources, placed after its last section, and sets the Windows CE
// version it asks for. False (image unchanged) when the image is not PE32,
// already has resources, or has no room for one more section header.
bool AddResourceSection(std::vector<std::uint8_t>& image, std::vector<PeResource> resources,
                        std::uint16_t versionMajor, std::uint16_t versionMinor);

} // namespace vx::runtimes
