// The RTF our own rich text editing writes (the default texts, the caption
// editor's stored texts, the converter's fixtures) converts exactly as it did
// before word-processor RTF was understood. The expected outputs in
// data/RichEditConversions.txt were written by the converter as it was then.
// The only difference allowed: "\tab" now reaches the plain text.

#include "project/CodePage.h"
#include "texts/RTF2HTML.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

struct Recorded {
    std::string name, rtf, html, htmlNoLinks, text;
};

// "%XX" stands for the byte XX; everything else is itself.
std::string Unescape(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

std::vector<Recorded> ReadRecorded() {
    std::ifstream in(VX_TEXTS_DATA_DIR "/RichEditConversions.txt", std::ios::binary);
    std::vector<Recorded> all;
    std::string line;
    auto field = [](const std::string& l, std::string_view key) {
        return Unescape(std::string_view(l).substr(key.size()));
    };
    while (std::getline(in, line)) {
        if (line.rfind("name: ", 0) == 0)
            all.push_back({line.substr(6), {}, {}, {}, {}});
        else if (all.empty())
            continue;
        else if (line.rfind("rtf: ", 0) == 0)
            all.back().rtf = field(line, "rtf: ");
        else if (line.rfind("html: ", 0) == 0)
            all.back().html = field(line, "html: ");
        else if (line.rfind("html without links: ", 0) == 0)
            all.back().htmlNoLinks = field(line, "html without links: ");
        else if (line.rfind("text: ", 0) == 0)
            all.back().text = field(line, "text: ");
    }
    return all;
}

std::string WithoutTabs(std::string text) {
    std::erase(text, '\t');
    return text;
}

// Where a restored character changes more than itself.
struct Changed {
    const char* name;
    const char* why;
    std::string html;
};

const Changed kChanged[] = {
    {"tab inside a link", "the tab reaches the plain text, and a tab ends a link's word",
     "<p><font face=\"Tahoma\" size=\"2\"><a href=\"www.ab\">www.ab</a>\t.com x</font></p>\r\n"},
};

std::string ExpectedHtml(const Recorded& r) {
    for (const Changed& c : kChanged)
        if (r.name == c.name)
            return c.html;
    return r.html;
}

TEST(RichEditConversions, ConvertAsRecorded) {
    const std::vector<Recorded> all = ReadRecorded();
    ASSERT_GT(all.size(), 100u) << "data/RichEditConversions.txt not found or cut short";
    for (const Recorded& r : all) {
        EXPECT_EQ(vx::WideToUtf8(vx::RichTextToHTML(r.rtf, true, vx::IsSetupVariable)),
                  ExpectedHtml(r))
            << r.name;
        EXPECT_EQ(vx::WideToUtf8(vx::RichTextToHTML(r.rtf, false, vx::IsSetupVariable)),
                  r.htmlNoLinks)
            << r.name;
        const std::string text = vx::WideToUtf8(vx::RichTextToPlainText(r.rtf));
        EXPECT_EQ(WithoutTabs(text), r.text) << r.name;
    }
}

} // namespace
