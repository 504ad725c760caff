#pragma once
// How the device shows text, for the mock-up and the caption editor: its
// font (Tahoma, drawn with the closest installed sans where it is missing).
// The pixel sizes of the device's font sizes are DeviceHtmlSizePixels.

#include <QFont>

namespace vx {

inline constexpr char kDeviceFontFamily[] = "Tahoma";

// Maps Tahoma to the closest installed sans font, once per process, so every
// QFont naming it (also inside rich text) draws with that font.
void MapDeviceFonts();

// The device font at a pixel size.
QFont DeviceFont(int pixelSize, bool bold = false);

} // namespace vx
