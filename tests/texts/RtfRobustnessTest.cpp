// Any byte sequence converts: random and mutated RTF, and hand-made hostile
// texts, run through both conversions (also under the sanitizers).

#include "texts/RTF2HTML.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kSeeds = {
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Tahoma;}}"
    "\\viewkind4\\uc1\\pard\\lang1046\\b\\f0\\fs18 %SoftwareName%\\par\r\n\\par\\b0\\fs16 "
    "Welcome to \\b %SoftwareName%\\b0 ! Mail me@example.com or www.example.com.\\par\r\n"
    "\\par\\fs14 Copyright (c) %CompanyName%\\lang1033\\f1\\par}",
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
    "{\\*\\generator Msftedit 5.41.21.2510;}\\pard\\qc\\cf1\\ul Title\\ulnone\\cf0\\par"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
    "\\fi-720\\li720\\cf2\\i One\\i0\\par{\\pntext\\f1\\'B7\\tab}Two http://x.org/\\par"
    "\\pard\\qr\\plain\\fs24 caf\\'e9 \\u8364? <&>\\tab end\\par}",
    // As word processors write: style sheet, list text, substitutes, fields.
    "{\\rtf1\\ansi\\deff4{\\fonttbl{\\f4\\froman Liberation Serif{\\*\\falt Times};}}"
    "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}\\pard\\plain{\\listtext\\pard\\plain "
    "\\u8226\\'95\\tab}\\ls1 \\fi-360{\\loch M\\u252\\'fcller\\uc2\\u8217\\'92\\'92s}\\par "
    "{\\pard \\fi0 pre\\u8211-dash\\~x\\_y\\line www.a.b\\rquote s {\\field{\\*\\fldinst{HYPERLINK "
    "\"http://x.org/\"}}{\\fldrslt{\\ul me@x.org}}}\\par}}",
};

const std::vector<std::string> kPieces = {
    "\\par", "\\pard", "\\pntext", "{\\*", "\\'", "\\'4", "\\u", "\\u-1?", "\\f", "\\f1", "\\fs",
    "\\fonttbl", "\\red", "\\blue", "\\cf1", "\\fi-1", "\\b", "\\b0", "\\plain", "\\qc",
    "\\deflang1033", "\\tab", "{", "}", "%", "@", "www.", "http://", " ", "\\", "99999999999", "-",
    ";", "\r\n", "\xe9", "\x80", "<", "\\ul", "\\ulnone",
    // What word processors write.
    "\\uc2", "\\uc0", "\\line", "\\~", "\\_", "\\listtext", "\\tab}", "\\stylesheet", "\\rquote",
    "\\fi-360"};

std::string Mutate(std::string text, std::mt19937& rng) {
    auto pick = [&](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n)(rng);
    };
    const int edits = 1 + static_cast<int>(pick(7));
    for (int e = 0; e < edits; ++e) {
        const std::size_t at = pick(text.size());
        switch (pick(4)) {
        case 0:
            if (at < text.size())
                text[at] = static_cast<char>(pick(255));
            break;
        case 1:
            text.insert(at, kPieces[pick(kPieces.size() - 1)]);
            break;
        case 2:
            text.erase(at, pick(16));
            break;
        case 3:
            text.insert(at, text.substr(pick(text.size()), pick(32)));
            break;
        default:
            text.resize(at);
            break;
        }
    }
    return text;
}

// What one input may produce: each byte brings at most one link tag with its
// bounded text and a few tags around it.
void ConvertAndCheck(const std::string& rtf) {
    const std::u16string html = vx::RichTextToHTML(rtf, true, vx::IsSetupVariable);
    const std::u16string noLinks = vx::RichTextToHTML(rtf, false, vx::IsSetupVariable);
    const std::u16string plain = vx::RichTextToPlainText(rtf);
    EXPECT_LE(html.size(), (rtf.size() + 1) * 4200);
    EXPECT_EQ(noLinks.find(u"<a "), std::u16string::npos);
    EXPECT_LE(plain.size(), rtf.size() * 2);
}

TEST(RtfRobustness, RandomBytes) {
    std::mt19937 rng(20261216);
    for (int i = 0; i < 2000; ++i) {
        std::string text(std::uniform_int_distribution<int>(0, 400)(rng), '\0');
        for (char& c : text)
            c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng));
        ConvertAndCheck(text);
    }
}

TEST(RtfRobustness, MutatedDocuments) {
    std::mt19937 rng(4);
    for (int i = 0; i < 4000; ++i)
        ConvertAndCheck(Mutate(kSeeds[i % kSeeds.size()], rng));
}

TEST(RtfRobustness, HostileTexts) {
    const std::string deep = std::string(200000, '{') + "A\\par" + std::string(200000, '}');
    const std::string hostile[] = {
        "",
        "}}}}A\\par{{{",
        "{\\*\\destination never closed A B C \\par",
        "{\\pntext never closed",
        "\\pard A\\'",
        "\\pard A\\'4",
        "\\",
        "\\u",
        "{\\fonttbl{\\f0",
        "{\\fonttbl{\\f0 name-without-end",
        "\\fs99999999999999999999 A\\cf-2147483649 B\\u-99999999999?\\red-1\\green-1\\blue-1",
        "\\fi\\fi\\pntext\\plain\\par",
        deep,
        std::string(100000, '%') + "\\par",
        std::string(100000, '\\'),
    };
    for (const auto& text : hostile)
        ConvertAndCheck(text);
}

TEST(RtfRobustness, LinkRestartedInsideAnEndlessWordStaysLinear) {
    // Every formatting change inside a word containing "@" starts a link with
    // the rest of the word.
    std::string rtf = "{\\rtf1\\deflang1033\\pard ";
    for (int i = 0; i < 20000; ++i)
        rtf += "\\i x\\i0 x";
    rtf += "@\\par}";
    const std::u16string html = vx::RichTextToHTML(rtf, true, vx::IsSetupVariable);
    EXPECT_LT(html.size(), 16u * 1024 * 1024);
    EXPECT_NE(html.find(u"<a href=\"mailto:"), std::u16string::npos);
}

} // namespace
