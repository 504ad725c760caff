#pragma once
// The device's dialog font, as both the emulator's window and the program's
// mock-up of the device draw it: Tahoma 8 point, 11 pixels on the device's
// 96-dot-per-inch screen. Where Tahoma is not installed, the closest
// installed sans face stands in for it.

#include <QFont>
#include <QString>

namespace vx::look {

inline constexpr char kDeviceFontFamily[] = "Tahoma";
inline constexpr int kDeviceFontPixels = 11;

// Maps Tahoma to its stand-in, once per process, so every QFont naming it
// (also inside rich text) draws with that face; returns the face.
QString MapDeviceFont();

// The device font at a pixel size.
QFont DeviceFont(int pixelSize = kDeviceFontPixels, bool bold = false);

} // namespace vx::look
