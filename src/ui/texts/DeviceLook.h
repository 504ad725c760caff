#pragma once
// How the device shows text, for the mock-up and the caption editor: its
// font (Tahoma, drawn with the closest installed sans where it is missing)
// and the pixel sizes of the seven device font sizes.

#include <QFont>

class QTextDocument;

namespace vx {

inline constexpr char kDeviceFontFamily[] = "Tahoma";

// Maps Tahoma to the closest installed sans font, once per process, so every
// QFont naming it (also inside rich text) draws with that font.
void MapDeviceFonts();

// The device font at a pixel size.
QFont DeviceFont(int pixelSize, bool bold = false);

// The pixel height of a size in points on the device's 96-dot-per-inch
// screen, after putting it on the seven-step scale (8 points: 11 pixels).
int DevicePixelSize(double points);

// A copy of doc laid out as the device draws it: every size on the seven-step
// scale in device pixels, lists indented as the device indents them.
QTextDocument* CloneForDevice(const QTextDocument& doc, int width);

} // namespace vx
