#include "project/Wording.h"

namespace vx {

std::u16string Filled(std::u16string_view format, const std::vector<std::u16string>& args) {
    std::u16string text;
    text.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char16_t next = i + 1 < format.size() ? format[i + 1] : u'\0';
        const std::size_t n = next >= u'1' && next <= u'9' ? std::size_t(next - u'1') : args.size();
        if (format[i] == u'%' && n < args.size()) {
            text += args[n];
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

std::u16string Wording::English() const {
    return Filled(format, args);
}

} // namespace vx
