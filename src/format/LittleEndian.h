#pragma once
// Little-endian fields of executables and icon files read from memory, and
// the bounds test every offset taken from such a file goes through.

#include <cstddef>
#include <cstdint>

namespace vx {

inline std::uint32_t U16At(const std::uint8_t* p) {
    return p[0] | (p[1] << 8);
}

inline std::uint32_t U32At(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

// Whether length bytes from at lie inside a buffer of size bytes.
inline bool Fits(std::size_t size, std::uint64_t at, std::uint64_t length) {
    return at <= size && length <= size - at;
}

} // namespace vx
