// The rich text converters: to HTML (with and without links) and to plain text.
#include "texts/RTF2HTML.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    vx::RichTextToHTML(rtf, size % 2 == 0, vx::IsSetupVariable);
    vx::RichTextToPlainText(rtf);
    return 0;
}
