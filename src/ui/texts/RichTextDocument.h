#pragma once
// Rich setup texts in a QTextDocument: the RTF reader that fills one and the
// RTF writer that saves one. Both speak the dialect the device conversion
// (RichTextToHTML) understands, so a text read and written again gives the
// device the same HTML.
//
// The reader follows the device conversion where the two could differ (a
// "\cfN" counts the colours defined, a "\fN" counts the font table's
// entries, "\deflang" resets the character formatting, alignment is taken at
// the start of a paragraph) and real RTF elsewhere (groups restore the
// formatting in force when they opened; bullets come from "\pntext" and
// "\listtext"; destinations it does not show are skipped). Sizes are put on
// the device's seven-step scale, so the editor shows what the device shows.
//
// Paragraph marks: the last "\par" of a text is the document's end, as in a
// rich edit control; a document read from a text that ends without one
// remembers that (HasFinalParagraphMark). A block's char format is the
// format of the mark that opened it, which is also what an empty paragraph
// shows and what the editor types with in an empty block.

#include <QString>

#include <string>
#include <string_view>

class QTextDocument;

namespace vx {

// The seven device sizes: "1" to "7" are 7 to 13 points.
inline constexpr int kDeviceSizeSteps = 7;
// The step that shows a size of points: 1 to 7 points give 1, 8 gives 2 ...
// 12 gives 6, anything else (13 and more, 0 and less) 7. Half points are cut.
int DeviceSizeStep(double points);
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
