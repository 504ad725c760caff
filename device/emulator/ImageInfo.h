#pragma once
// What the emulator must know of a setup package's runtime image before it
// starts it: the processor it was built for and the platform variant.

#include <cstdint>
#include <string>
#include <vector>

namespace vx::device {

struct ImageInfo {
    std::uint16_t Machine = 0;
    std::string Processor; // "ARM", "MIPS", "SH3", "SH4", "X86"; empty when unknown
    std::string Platform;  // "_PPC", "_HPC", "_PSPC", "_PPC4"; empty when unknown
};

// False when the bytes are not a PE image.
bool ReadImageInfo(const std::vector<std::uint8_t>& file, ImageInfo& info);

// The processor text of a PE Machine value; empty when it is none of them.
std::string ProcessorOfMachine(std::uint16_t machine);

} // namespace vx::device
