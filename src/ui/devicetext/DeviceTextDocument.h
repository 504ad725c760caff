#pragma once
// A device view (the device HTML as the device's viewer reads it) put into a
// QTextDocument: the one drawing of rich setup texts that the caption editor,
// the mock-up's rich-text label and the emulator's HTML view share. Sizes are
// the device's pixel heights, the face the one the HTML names (the viewer's
// own Tahoma when it names none), bullets drawn at their item's size.

#include "texts/DeviceView.h"

#include <QTextCharFormat>

class QTextDocument;

namespace vx {

// The family the device's viewer uses when the HTML names none.
inline constexpr char kDeviceViewerFamily[] = "Tahoma";
// The viewer's list indent, in pixels.
inline constexpr int kDeviceListIndentPixels = 16;

// The target of a link a character belongs to (kept on the editor's
// characters too, where links are not drawn, so a link that starts inside a
// word starts there again when the text is written).
inline constexpr int kDeviceLinkProperty = QTextFormat::UserProperty + 1;

// The format of a look; with links, a link's target and its look (blue,
// underlined) are added. An empty face sets no family, so the document's
// default font (the device's) applies.
QTextCharFormat DeviceCharFormat(const DeviceLook& look, bool links);

// Replaces doc's content with view. A paragraph that holds only one blank
// (what the device writes for an empty line) becomes an empty block. The
// default font becomes the viewer's family at size 3; undo is cleared.
void FillDeviceDocument(const DeviceView& view, QTextDocument& doc, bool links);

// The HTML size 1-7 of a format: by its pixel size, else by its point size
// on the device's point scale (7 to 13 points), else 2.
int DeviceSizeOf(const QTextCharFormat& format);
// Sets the pixel height of HTML size 1-7.
void SetDeviceSize(QTextCharFormat& format, int size);

} // namespace vx
