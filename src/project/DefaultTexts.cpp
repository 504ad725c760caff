#include "project/DefaultTexts.h"

namespace vx {
namespace {

// The RTF header every rich default text starts with. Its font table names
// only font 0 although the bodies end with \f1: the texts are kept so.
constexpr char16_t kRtfHeader[] =
    u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}";

std::u16string WelcomeText() {
    std::u16string text = kRtfHeader;
    text += u"\\viewkind4\\uc1\\pard\\lang1046\\b\\f0\\fs18 %SoftwareName%\\par";
    text += u"\\par\\b0\\fs16 Welcome to \\b %SoftwareName%\\b0 ! Veltrix will install "
            u"%SoftwareName% on your device. Click Next to continue or Cancel to exit.\\par";
    text += u"\\par\\fs14 Copyright (c) %CompanyName%\\lang1033\\f1\\par}";
    return text;
}

} // namespace

std::u16string InRichTextFrame(std::u16string_view body) {
    std::u16string rtf = kRtfHeader;
    rtf += u"\\viewkind4\\uc1\\pard\\lang1046\\f0\\fs16 ";
    rtf += body;
    rtf += u"\\lang1033\\f1\\par}";
    return rtf;
}

std::vector<std::u16string> BuildDefaultTexts() {
    return {
        u"Installing %SoftwareName%",
        u"&Next >",
        u"&Install",
        u"< &Back",
        u"&Cancel",
        u"Welcome",
        WelcomeText(),
        u"End-user license agreement",
        u"",
        u"I accept these terms",
        u"I don't accept these terms",
        u"Install location",
        InRichTextFrame(u"Select where you want setup to install %SoftwareName%. Click Next to "
                        u"continue."),
        u"Install to default location",
        u"Install to custom location",
        u"Destination directory",
        u"%SoftwareName%'s space: <space>",
        u"%SoftwareName% components",
        InRichTextFrame(u"Select the %SoftwareName%'s components that you want setup to install "
                        u"on your device."),
        u"Ready to install",
        InRichTextFrame(u"Veltrix is ready to install %SoftwareName% on your device. Click "
                        u"Install to continue."),
        u"Installing",
        u"Unpacking components...",
        u"You need to select at least one component to continue.",
        u"Your device doesn't have free memory to install %SoftwareName%. Veltrix cannot "
        u"continue.",
        u"%SoftwareName% wasn't installed with success. Execute this setup package again to "
        u"install %SoftwareName%.",
        u"Veltrix could not install %SoftwareName% on your device. Please do a soft-reset and "
        u"then try to install it again.",
        u"Norvane Zip compression error: this setup package is corrupted.",
        u"Veltrix could not call the Microsoft Application Installer, please do a soft-reset and "
        u"try to install %SoftwareName% again.",
        u"Do you want to cancel the installation?",
    };
}

const std::array<std::uint8_t, kMessageCount> kDialogBitTable = {
    0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 8, 8, 8, 8, 16, 16, 4, 4, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const std::array<std::uint8_t, kMessageCount> kRichTextTable = {
    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const std::array<std::uint8_t, kMessageCount> kImportTable = {
    0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const std::vector<MessageTreeGroup>& MessageTree() {
    static const std::vector<MessageTreeGroup> tree = {
        {u"Buttons", {{u"Next", 1}, {u"Back", 3}, {u"Install", 2}, {u"Cancel", 4}}},
        {u"Messages",
         {{u"No Selected Components", 23}, {u"Cancel Installation", 29}, {u"Not Installed", 25}}},
        {u"Errors",
         {{u"No Free Space", 24},
          {u"Install Error", 26},
          {u"Compress Error", 27},
          {u"MS Installer Error", 28}}},
    };
    return tree;
}

const std::vector<DialogListRow>& DialogList() {
    static const std::vector<DialogListRow> list = {
        {u"Welcome dialog", 1, {5, 6}},
        {u"End-user license agreement dialog", 2, {7, 8, 9, 10}},
        {u"Software components dialog", 4, {17, 18}},
        {u"Install location dialog", 8, {11, 12, 13, 14}},
        {u"Destination directory dialog", 16, {15, 16}},
        {u"Ready to install dialog", 32, {19, 20}, kMsgInstall},
        {u"Installing dialog", 0, {21, 22}},
    };
    return list;
}

} // namespace vx
