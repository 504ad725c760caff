#pragma once
// Rich setup texts in a QTextDocument: the RTF reader that fills one and the
// RTF writer that saves one.
//
// The reader shows what the device will show: the RTF goes through the
// device conversion (RichTextToHTML) and its HTML is read as the device's
// viewer reads it (ReadDeviceHtml), so the real group structure, the font
// and colour tables and everything the conversion skips are its business,
// and the editor can never show another picture than the device. The
// writer speaks the dialect that conversion understands; a text read and
// written again gives the device the same view.
//
// Paragraph marks: the last "\par" of a text is the document's end, as in a
// rich edit control; a document read from a text that ends without one
// remembers that (HasFinalParagraphMark). A block's char format is the
// format its text starts with, which is also what an empty paragraph shows,
// what its bullet is drawn with and what the editor types with in an empty
// block. Sizes are the device's pixel heights (DeviceSizeOf, SetDeviceSize).

#include <QString>

#include <string>
#include <string_view>

class QTextDocument;

namespace vx {

// The seven device sizes: "1" to "7" are 7 to 13 points.
inline constexpr int kDeviceSizeSteps = 7;
// The points of a step 1-7 (7 to 13); steps outside give 13.
int DeviceStepPoints(int step);

// Replaces the content of doc with the 8-bit (Windows-1252) RTF text. Never
// fails: what it does not understand it skips. doc's undo stack is cleared.
void ReadRichText(std::string_view rtf, QTextDocument& doc);
// The same for RTF kept in a wide string (reduced to Windows-1252 first).
void ReadRichText(const std::u16string& rtf, QTextDocument& doc);

// The RTF of doc: pure ASCII, characters outside it as "\'XX" (Windows-1252)
// or "\uN?".
std::string WriteRichText(const QTextDocument& doc);
std::u16string WriteRichTextWide(const QTextDocument& doc);

// Whether doc ends with a paragraph mark (see above). New documents do.
bool HasFinalParagraphMark(const QTextDocument& doc);
void SetFinalParagraphMark(QTextDocument& doc, bool on);

} // namespace vx
