#pragma once
// The device emulator images: PE32 executables, one per (processor, platform)
// pair, that stand in for the device runtimes. Each carries, in its ".rsrc"
// section (language 1033): icon group 128 with a 32x32 and a 16x16
// 16-colour icon image (RT_ICON 1, 744 bytes, and RT_ICON 2, 296 bytes), the
// check-box bitmap 136, and the platform variant as RCDATA 1 (the ASCII
// suffix, such as "_PPC"). The processor is the Machine field.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vx::runtimes {

inline constexpr std::uint16_t kIconGroupId = 128;
inline constexpr std::uint16_t kCheckBoxBitmapId = 136;
inline constexpr std::uint16_t kPlatformVariantId = 1;
inline constexpr std::uint16_t kLanguageUsEnglish = 1033;

// What an image holds: the device runtime's code, or no device code at all
// (a device emulator image, made where the processor's cross compiler is
// missing). A device runtime imports from the device's libraries; an
// emulator image imports nothing.
enum class RuntimeImageKind { DeviceRuntime, EmulatorImage };
// "Windows CE device runtime" or "device emulator image (no device code)".
const char* RuntimeImageKindText(RuntimeImageKind kind);

struct RuntimeImageInfo {
    RuntimeImageKind kind = RuntimeImageKind::EmulatorImage;
    std::uint16_t machine = 0;
    std::string processor; // "ARM", "MIPS", "SH3", "SH4", "X86"
    std::string platform;  // "_PPC", "_HPC", "_PSPC", "_PPC4"
};

// Reads a PE32 device emulator image: Machine field, and the platform variant
// stored in its resources. False on anything that is not such an image (every
// offset checked). Works on a whole setup package too: only the PE structures
// are read.
bool ReadRuntimeImageInfo(const std::uint8_t* data, std::size_t size, RuntimeImageInfo& info);

// The icon images of the image's icon group 128 as stored (bitmap information
// header, palette, XOR and AND masks), in the group's order. False when
// missing or damaged.
bool ReadGroupIconImages(const std::uint8_t* data, std::size_t size,
                         std::vector<std::vector<std::uint8_t>>& images);

// The bytes of the image's bitmap resource 136 (the check-box images) as
// stored: bitmap information header, palette, bits. False when missing.
bool ReadCheckBoxBitmap(const std::uint8_t* data, std::size_t size,
                        std::vector<std::uint8_t>& bitmap);

// The sixteen (processor, platform) pairs that have a runtime, in table order.
const std::vector<std::pair<std::string, std::string>>& RuntimePairs();

// The image for a pair; empty for a pair that has none (such as "SH4", "_PPC").
std::vector<std::uint8_t> MakeRuntimeImage(const std::string& processor,
                                           const std::string& platform);

// The device runtime image for a pair: code is the runtime linked for the
// processor (a PE32 without resources); it gets the same resources and
// Windows CE version as the emulator image of the pair. Empty when the pair
// has no runtime, code is for another processor, or it cannot take them.
std::vector<std::uint8_t> MakeDeviceRuntimeImage(std::vector<std::uint8_t> code,
                                                 const std::string& processor,
                                                 const std::string& platform);

} // namespace vx::runtimes
