#include "ui/texts/DeviceLook.h"

#include "device/look/DeviceFont.h"

namespace vx {

// The face is chosen once, in the device look, so the mock-up and the
// emulator's window draw the same stand-in for Tahoma.
void MapDeviceFonts() { look::MapDeviceFont(); }

QFont DeviceFont(int pixelSize, bool bold) { return look::DeviceFont(pixelSize, bold); }

} // namespace vx
