#pragma once
// Rich setup texts: RTF as the rich edit control writes it, turned into the
// small HTML subset the device's viewer shows, into plain text, and the fixed
// frame that turns plain text back into RTF.

#include <functional>
#include <string>
#include <string_view>

namespace vx {

// Asked with a candidate setup variable (from a "%" up to and including the
// next "%", or to the end of the text); true keeps it in one piece.
using TVariableCheckEvent = std::function<bool(std::u16string_view name)>;

// The HTML of an 8-bit RTF text. The plain text the conversion walks in step
// with the RTF is derived from the same text. An empty check means none.
std::u16string RichTextToHTML(std::string_view rtf, bool allowLinks,
                              const TVariableCheckEvent& isVariable);
// The same for RTF kept in a wide string (reduced to Windows-1252 first).
std::u16string RichTextToHTML(std::u16string_view rtf, bool allowLinks,
                              const TVariableCheckEvent& isVariable);

// The text of an RTF text; paragraphs are separated by CR LF.
std::u16string RichTextToPlainText(std::string_view rtf);
std::u16string RichTextToPlainText(std::u16string_view rtf);

// Plain text in the fixed Tahoma 8-point frame, one paragraph per line. The
// result holds only characters of Windows-1252: others are written as "\u".
std::u16string PlainTextToRichText(std::u16string_view plain);

// The build's check: "%SoftwareName%" and "%CompanyName%", in any letter case.
bool IsSetupVariable(std::u16string_view name);

} // namespace vx
