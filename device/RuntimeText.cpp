#include "device/RuntimeText.h"

#include "device/TextCase.h"

#include <algorithm>

namespace vx::device {

namespace {

bool EndsWithUpper(const std::u16string& upperText, const std::u16string& upperName) {
    return upperText.size() >= upperName.size() &&
           upperText.compare(upperText.size() - upperName.size(), upperName.size(), upperName) == 0;
}

// A value holding the name would be found again for ever: each occurrence of
// the original text is replaced once, left to right.
std::u16string ReplaceEachOnce(std::u16string_view text, std::u16string_view name,
                               std::u16string_view value, const std::u16string& upperName) {
    const std::u16string upperText = UpperText(text);
    std::u16string result;
    std::size_t from = 0;
    for (std::size_t at; result.size() < kMaxExpandedText &&
                         (at = upperText.find(upperName, from)) != std::u16string::npos;
         from = at + name.size())
        result.append(text.substr(from, at - from)).append(value);
    if (result.size() < kMaxExpandedText)
        result.append(text.substr(from));
    result.resize(std::min(result.size(), kMaxExpandedText));
    return result;
}

} // namespace

std::u16string ReplaceNoCase(std::u16string_view text, std::u16string_view name,
                             std::u16string_view value) {
    if (name.empty())
        return std::u16string(text.substr(0, kMaxExpandedText));
    const std::u16string upperName = UpperText(name);
    const std::u16string upperValue = UpperText(value);
    if (upperValue.find(upperName) != std::u16string::npos)
        return ReplaceEachOnce(text, name, value, upperName);
    // The device searches again from the start after each replacement, so a
    // replacement can make a new occurrence across its edges. Done in one
    // pass: characters move from the rest (kept reversed, so a value goes in
    // front of it cheaply) to the result; as the result never holds an
    // occurrence, one that ends at its end is the first of the whole text.
    std::u16string result, upperResult;
    std::u16string rest(text.rbegin(), text.rend());
    std::u16string upperRest = UpperText(rest);
    const std::u16string reversedValue(value.rbegin(), value.rend());
    const std::u16string reversedUpperValue(upperValue.rbegin(), upperValue.rend());
    // Each step moves one character; the budget keeps the work linear in the
    // cap whatever the replacements build.
    std::size_t budget = text.size() + 4 * kMaxExpandedText;
    while (!rest.empty() && result.size() < kMaxExpandedText && budget-- > 0) {
        result.push_back(rest.back());
        upperResult.push_back(upperRest.back());
        rest.pop_back();
        upperRest.pop_back();
        if (EndsWithUpper(upperResult, upperName)) {
            result.resize(result.size() - name.size());
            upperResult.resize(upperResult.size() - name.size());
            rest += reversedValue;
            upperRest += reversedUpperValue;
        }
    }
    result.append(rest.rbegin(), rest.rend());
    result.resize(std::min(result.size(), kMaxExpandedText));
    return result;
}

std::u16string FormatSpace(std::uint64_t bytes) {
    std::string text;
    if (bytes < 1024) {
        text = std::to_string(bytes) + " bytes";
    } else {
        // Whole units by integer division: the same figures as dividing real
        // numbers and truncating, without floating point on the device.
        std::uint64_t whole = bytes / 1024;
        const char* unit = " Kb";
        if (whole >= 1024) {
            whole /= 1024;
            unit = " Mb";
            if (whole >= 1024) {
                whole /= 1024;
                unit = " Gb";
            }
        }
        text = std::to_string(whole) + unit;
    }
    return std::u16string(text.begin(), text.end());
}

} // namespace vx::device
