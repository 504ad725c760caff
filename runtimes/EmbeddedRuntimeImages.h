#pragma once
// The sixteen device emulator images, embedded in the program at build time.

namespace vx {

// Registers every image as a resource of type "VXRT" named after its pair
// ("ARM_PPC" ... "X86_PPC4"). Call once at start.
void RegisterRuntimeImages();

} // namespace vx
