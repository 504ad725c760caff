// The builder's plain compressor. It is the only part of the format module
// that needs zlib: the device runtime reads with our own inflater.
#include "format/SetupPackageFormat.h"

#include <zlib.h>

namespace vx::format {

bool ZlibCompress(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    uLongf outSize = compressBound(static_cast<uLong>(size));
    out.resize(outSize);
    if (compress2(out.data(), &outSize, data, static_cast<uLong>(size), 9) != Z_OK)
        return false;
    out.resize(outSize);
    return true;
}

} // namespace vx::format
