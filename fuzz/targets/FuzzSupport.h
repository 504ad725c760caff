#pragma once
// What the fuzz targets share: a scratch file for the readers that take a
// path, written afresh for each input.

#include <cstddef>
#include <cstdint>
#include <string>

namespace vxfuzz {

// A file of this process holding data; its path.
std::string ScratchFile(const std::uint8_t* data, std::size_t size);

} // namespace vxfuzz
