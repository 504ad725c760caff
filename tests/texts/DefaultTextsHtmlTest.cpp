// The HTML every new project ships to the device: the four rich default
// texts, converted as the build converts them.

#include "project/CodePage.h"
#include "project/DefaultTexts.h"
#include "texts/RTF2HTML.h"

#include <gtest/gtest.h>

namespace {

std::string BuildHtml(int position) {
    const auto texts = vx::BuildDefaultTexts();
    return vx::WideToUtf8(
        vx::RichTextToHTML(std::u16string_view(texts.at(position)), true, vx::IsSetupVariable));
}

TEST(DefaultTextsHtml, WelcomeBody) {
    EXPECT_EQ(BuildHtml(vx::kMsgWelcomeBody),
              "<p><font face=\"Tahoma\" size=\"3\"><b>%SoftwareName%</b></font></p>\r\n"
              "<p><b><font face=\"Tahoma\" size=\"3\">&nbsp;</b></font></p>\r\n"
              "<p><font face=\"Tahoma\" size=\"2\"></b>Welcome to <b>%SoftwareName%</b>! Veltrix "
              "will install %SoftwareName% on your device. Click Next to continue or Cancel to "
              "exit.</font></p>\r\n"
              "<p><font face=\"Tahoma\" size=\"2\">&nbsp;</font></p>\r\n"
              "<p><font face=\"Tahoma\" size=\"1\">Copyright (c) %CompanyName%</font></p>\r\n");
}

TEST(DefaultTextsHtml, InstallLocationBody) {
    EXPECT_EQ(BuildHtml(vx::kMsgLocationBody),
              "<p><font face=\"Tahoma\" size=\"2\">Select where you want setup to install "
              "%SoftwareName%. Click Next to continue.</font></p>\r\n");
}

TEST(DefaultTextsHtml, ComponentsBody) {
    EXPECT_EQ(BuildHtml(vx::kMsgComponentsBody),
              "<p><font face=\"Tahoma\" size=\"2\">Select the %SoftwareName%'s components that "
              "you want setup to install on your device.</font></p>\r\n");
}

TEST(DefaultTextsHtml, ReadyToInstallBody) {
    EXPECT_EQ(BuildHtml(vx::kMsgReadyBody),
              "<p><font face=\"Tahoma\" size=\"2\">Veltrix is ready to install %SoftwareName% on "
              "your device. Click Install to continue.</font></p>\r\n");
}

TEST(DefaultTextsHtml, WelcomePlainText) {
    const auto texts = vx::BuildDefaultTexts();
    EXPECT_EQ(vx::RichTextToPlainText(std::u16string_view(texts[vx::kMsgWelcomeBody])),
              u"%SoftwareName%\r\n\r\nWelcome to %SoftwareName%! Veltrix will install "
              u"%SoftwareName% on your device. Click Next to continue or Cancel to exit.\r\n\r\n"
              u"Copyright (c) %CompanyName%");
}

} // namespace
