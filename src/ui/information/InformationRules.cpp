#include "ui/information/InformationRules.h"

#include "project/CodePage.h"

#include <algorithm>

namespace vx {

namespace {

constexpr char16_t kSoftwareNameVariable[] = u"%SOFTWARENAME%";
constexpr char16_t kCompanyNameVariable[] = u"%COMPANYNAME%";

char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

bool ContainsNoCase(std::u16string_view text, std::u16string_view upperNeedle) {
    const auto it = std::search(text.begin(), text.end(), upperNeedle.begin(), upperNeedle.end(),
                                [](char16_t a, char16_t b) { return AsciiUpper(a) == b; });
    return it != text.end();
}

// Checks one name field: empty, then either variable inside it.
std::optional<std::u16string> CheckName(std::u16string_view name, std::u16string_view fieldName) {
    // The name is stored as 8-bit text on its way to the device; only a
    // field that is empty there too is empty.
    if (WideToAnsi(name).empty())
        return u"You need to type the " + std::u16string(fieldName) + u" field to continue.";
    if (ContainsNoCase(name, kSoftwareNameVariable))
        return u"You cannot include the %SoftwareName% variable in the " +
               std::u16string(fieldName) + u" field.";
    if (ContainsNoCase(name, kCompanyNameVariable))
        return u"You cannot include the %CompanyName% variable in the " +
               std::u16string(fieldName) + u" field.";
    return std::nullopt;
}

} // namespace

std::optional<TMainInfoProblem> CheckMainInformation(std::u16string_view softwareName,
                                                     std::u16string_view companyName,
                                                     std::u16string_view installDir) {
    if (auto message = CheckName(softwareName, u"software name"))
        return TMainInfoProblem{TMainInfoField::SoftwareName, *message};
    if (auto message = CheckName(companyName, u"company name"))
        return TMainInfoProblem{TMainInfoField::CompanyName, *message};
    if (installDir.empty())
        return TMainInfoProblem{TMainInfoField::InstallDir,
                                u"You need to type the custom directory field to continue."};
    return std::nullopt;
}

TScreenChoice ScreenChoiceOf(TDevicePlatform platform) {
    if (platform == dpPocketPC4)
        return {0, true};
    if (platform > dpPocketPC4)
        return {dpVertical, false};
    return {platform, false};
}

TDevicePlatform PlatformOf(int screenIndex, bool windowsMobile2003) {
    if (screenIndex <= 0 || screenIndex >= kScreenSizeCount)
        return windowsMobile2003 ? dpPocketPC4 : dpPocketPC;
    return TDevicePlatform(screenIndex);
}

std::u16string ScreenSizeInfo(int screenIndex) {
    switch (screenIndex) {
    case 1:
        return u"Compatible with all Windows CE devices. It is a good choice for H/PC's.\n"
               u"366 x 226 pixels";
    case 2:
        return u"Compatible with all Windows CE devices. It is a good choice for Palm-size "
               u"PC's.\n216 x 240 pixels";
    default:
        return u"Compatible only with Pocket PC's. It does not support SH4 processor.";
    }
}

} // namespace vx
