#pragma once
// How the device shows text, for the mock-up and the caption editor: its
// font (Tahoma, drawn with the closest installed sans where it is missing).
// The pixel sizes of the device's font sizes are DeviceHtmlSizePixels.

#include "device/look/DeviceFont.h"

#include <QFont>

namespace vx {

// The device font and its stand-in, shared with the emulator's window.
using look::DeviceFont;
using look::kDeviceFontFamily;
using look::kDeviceFontPixels;
using look::MapDeviceFont;

} // namespace vx
