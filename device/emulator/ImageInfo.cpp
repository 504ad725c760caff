#include "ImageInfo.h"

namespace vx::device {

std::string ProcessorOfMachine(std::uint16_t machine) {
    switch (machine) {
    case 0x01C0: // ARM
    case 0x01C2: // Thumb
    case 0x01C4: // ARMv7 Thumb-2
        return "ARM";
    case 0x0166: // MIPS R4000
    case 0x0169: // MIPS WCE v2
    case 0x0266: // MIPS16
        return "MIPS";
    case 0x01A2:
    case 0x01A3: // SH3 DSP
        return "SH3";
    case 0x01A6:
        return "SH4";
    case 0x014C:
        return "X86";
    default:
        return {};
    }
}

bool ReadImageInfo(const std::vector<std::uint8_t>& file, ImageInfo& info) {
    if (file.size() < 0x40 || file[0] != 'M' || file[1] != 'Z')
        return false;
    const std::uint32_t pe =
        file[0x3C] | (file[0x3D] << 8) | (file[0x3E] << 16) | (std::uint32_t(file[0x3F]) << 24);
    if (pe > file.size() || file.size() - pe < 6 || file[pe] != 'P' || file[pe + 1] != 'E' ||
        file[pe + 2] != 0 || file[pe + 3] != 0)
        return false;
    info.Machine = static_cast<std::uint16_t>(file[pe + 4] | (file[pe + 5] << 8));
    info.Processor = ProcessorOfMachine(info.Machine);
    return true;
}

} // namespace vx::device
