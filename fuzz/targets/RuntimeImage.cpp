// The runtime image reader: processor and platform of a device program.
#include "runtimes/RuntimeImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vx::runtimes::RuntimeImageInfo info;
    vx::runtimes::ReadRuntimeImageInfo(data, size, info);
    return 0;
}
