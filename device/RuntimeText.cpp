#include "RuntimeText.h"

#include "TextCase.h"

namespace vx::device {

std::u16string ReplaceNoCase(std::u16string_view text, std::u16string_view name,
                             std::u16string_view value) {
    std::u16string result(text);
    if (name.empty())
        return result;
    const std::u16string upperName = UpperText(name);
    if (UpperText(value).find(upperName) != std::u16string::npos) {
        // A value holding the name would be found again for ever: replace
        // each occurrence of the original text once, left to right.
        const std::u16string upperText = UpperText(text);
        result.clear();
        std::size_t from = 0;
        for (std::size_t at; (at = upperText.find(upperName, from)) != std::u16string::npos;
             from = at + name.size())
            result.append(text.substr(from, at - from)).append(value);
        result.append(text.substr(from));
        return result;
    }
    // Search again from the start after each replacement, as the device does.
    // Replacements can build new occurrences across their edges; the bounds
    // keep such a text from running for ever.
    constexpr std::size_t kMaxRounds = 1u << 16;
    constexpr std::size_t kMaxUnits = 1u << 24;
    std::size_t rounds = 0;
    for (std::size_t at; rounds < kMaxRounds && result.size() < kMaxUnits &&
                         (at = UpperText(result).find(upperName)) != std::u16string::npos;
         ++rounds)
        result.replace(at, name.size(), value);
    return result;
}

std::u16string FormatSpace(std::uint64_t bytes) {
    std::string text;
    if (bytes < 1024) {
        text = std::to_string(bytes) + " bytes";
    } else {
        double d = static_cast<double>(bytes) / 1024.0;
        const char* unit = " Kb";
        if (d >= 1024.0) {
            d /= 1024.0;
            unit = " Mb";
            if (d >= 1024.0) {
                d /= 1024.0;
                unit = " Gb";
            }
        }
        text = std::to_string(static_cast<std::uint64_t>(d)) + unit;
    }
    return std::u16string(text.begin(), text.end());
}

} // namespace vx::device
