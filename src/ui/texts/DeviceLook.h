#pragma once
// How the device shows text, for the mock-up and the caption editor: its
// font (Tahoma, drawn with the closest installed sans where it is missing)
// and the pixel sizes of the seven device font sizes.

#include "device/look/DeviceFont.h"

#include <QFont>

class QTextDocument;

namespace vx {

// The device font and its stand-in, shared with the emulator's window.
using look::DeviceFont;
using look::kDeviceFontFamily;
using look::kDeviceFontPixels;
using look::MapDeviceFont;

// The pixel height of a size in points on the device's 96-dot-per-inch
// screen, after putting it on the seven-step scale (8 points: 11 pixels).
int DevicePixelSize(double points);

// A copy of doc laid out as the device draws it: every size on the seven-step
// scale in device pixels, lists indented as the device indents them.
QTextDocument* CloneForDevice(const QTextDocument& doc, int width);

} // namespace vx
