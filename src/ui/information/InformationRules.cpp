#include "ui/information/InformationRules.h"

#include "project/CodePage.h"

#include <QCoreApplication>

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

QString Tr(const char* text) {
    return QCoreApplication::translate("vx::InformationRules", text);
}

// The three ways a name field can fail, in the words of each field.
struct NameMessages {
    const char* empty;
    const char* softwareNameVariable;
    const char* companyNameVariable;
};

constexpr NameMessages kSoftwareNameMessages = {
    QT_TRANSLATE_NOOP("vx::InformationRules",
                      "You need to type the software name field to continue."),
    QT_TRANSLATE_NOOP("vx::InformationRules",
                      "You cannot include the %SoftwareName% variable in the software name field."),
    QT_TRANSLATE_NOOP("vx::InformationRules",
                      "You cannot include the %CompanyName% variable in the software name field."),
};
constexpr NameMessages kCompanyNameMessages = {
    QT_TRANSLATE_NOOP("vx::InformationRules",
                      "You need to type the company name field to continue."),
    QT_TRANSLATE_NOOP("vx::InformationRules",
                      "You cannot include the %SoftwareName% variable in the company name field."),
    QT_TRANSLATE_NOOP("vx::InformationRules",
                      "You cannot include the %CompanyName% variable in the company name field."),
};

// Checks one name field: empty, then either variable inside it.
std::optional<std::u16string> CheckName(std::u16string_view name, const NameMessages& messages) {
    // The name is stored as 8-bit text on its way to the device; only a
    // field that is empty there too is empty.
    if (WideToAnsi(name).empty())
        return Tr(messages.empty).toStdU16String();
    if (ContainsNoCase(name, kSoftwareNameVariable))
        return Tr(messages.softwareNameVariable).toStdU16String();
    if (ContainsNoCase(name, kCompanyNameVariable))
        return Tr(messages.companyNameVariable).toStdU16String();
    return std::nullopt;
}

} // namespace

std::optional<TMainInfoProblem> CheckMainInformation(std::u16string_view softwareName,
                                                     std::u16string_view companyName,
                                                     std::u16string_view installDir) {
    if (auto message = CheckName(softwareName, kSoftwareNameMessages))
        return TMainInfoProblem{TMainInfoField::SoftwareName, *message};
    if (auto message = CheckName(companyName, kCompanyNameMessages))
        return TMainInfoProblem{TMainInfoField::CompanyName, *message};
    if (installDir.empty())
        return TMainInfoProblem{
            TMainInfoField::InstallDir,
            QCoreApplication::translate("vx::InformationRules",
                                        "You need to type the custom directory field to continue.")
                .toStdU16String()};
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
        return QCoreApplication::translate(
                   "vx::InformationRules",
                   "Compatible with all Windows CE devices. It is a good choice for H/PC's.\n"
                   "366 x 226 pixels")
            .toStdU16String();
    case 2:
        return QCoreApplication::translate(
                   "vx::InformationRules",
                   "Compatible with all Windows CE devices. It is a good choice for Palm-size "
                   "PC's.\n216 x 240 pixels")
            .toStdU16String();
    default:
        return QCoreApplication::translate(
                   "vx::InformationRules",
                   "Compatible only with Pocket PC's. It does not support SH4 processor.")
            .toStdU16String();
    }
}

} // namespace vx
