#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vxfuzz {

std::string ScratchFile(const std::uint8_t* data, std::size_t size) {
    const char* tmp = std::getenv("TMPDIR");
    static const std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrix-fuzz-" +
                                    std::to_string(::getpid()) + ".bin";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort(); // no scratch file: nothing can be fuzzed
    if (size)
        std::fwrite(data, 1, size, f);
    std::fclose(f);
    return path;
}

} // namespace vxfuzz
