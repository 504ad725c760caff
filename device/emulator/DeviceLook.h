#pragma once
// How the emulator's window looks like the device: its colours, its fonts
// (Tahoma mapped to the closest installed sans font, at the device's pixel
// sizes), texts fitted to their controls, and the screen each platform has.

#include "device/look/DeviceFont.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include <string>

namespace vx::device {

inline const QColor kButtonFace(0xC0, 0xC0, 0xC0);
// The device's dialog font, Tahoma 8 point, in pixels.
inline constexpr int kDialogFontPixels = look::kDeviceFontPixels;
// The HTML viewer's base font: its size 2 comes out at the dialog font's size.
inline constexpr int kHtmlFontPixels = 13;

// Maps Tahoma to the closest installed sans font and makes the device's
// palette and dialog font the application's; returns the family chosen.
QString SetUpDeviceLook();
QFont DeviceFont(bool bold = false);

// Where a platform's pages and bars lie on its screen. Pocket PC: a
// full-screen window between the shell's navigation bar and its menu bar;
// the others: a captioned dialog of the page's size, centred on the screen.
struct ScreenLayout {
    QSize Page;        // the page, the dialog units of its template as pixels
    QSize Window;      // the main window's client area
    int NavigationBar; // height at the top of the window, 0 when none
    int MenuBar;       // height at the bottom, 0 when none
    bool FullScreen;
};
ScreenLayout LayoutOf(const std::string& platform);

// The text as it fits in width on at most lines lines (word-wrapped): when it
// does not, name (a part of it, such as the software name) is shortened with
// an ellipsis first, so the rest (a size figure) stays; then the end.
QString FitText(const QString& text, const QString& name, const QFont& font, int width, int lines);

// A captioned window as the device draws it: the caption bar over content.
QImage WithCaptionBar(const QImage& content, const QString& caption);

} // namespace vx::device
