#pragma once
// What the device shows of a rich text: its HTML read the way the device's
// viewer reads it. The conversion writes flat tag sequences that need not
// nest, so the tags are switches, not a tree: each <font> puts its
// attributes over the current ones until its </font>; <b>, <i>, <u> and
// their closings switch a style on and off wherever they stand; <a href>
// starts a link until </a>. <p>, <li> and <ul> make the paragraphs.
//
// The editor, the mock-up and the emulator's window all draw from this one
// reading, so they show the same thing.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The pixel height of HTML font size 1-7 on the device's screen: the seven
// sizes are 7 to 13 points at 96 dots per inch. Sizes outside are clamped.
int DeviceHtmlSizePixels(int size);
// The size whose pixel height is nearest to pixels (the larger one on a tie).
int DeviceHtmlSizeOfPixels(double pixels);

struct DeviceLook {
    std::u16string Face;      // empty: the viewer's own font
    int Size = 3;             // HTML size 1-7
    std::uint32_t Colour = 0; // 0xRRGGBB; the viewer's text colour is black
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    std::u16string Link; // the target while inside <a href>
    bool operator==(const DeviceLook&) const = default;
};

// A run of characters of one look. "\n" is a line break (<br>); "&nbsp;"
// reads as a space.
struct DeviceRun {
    std::u16string Text;
    DeviceLook Look;
    bool operator==(const DeviceRun&) const = default;
};

enum class DeviceParagraphKind {
    Paragraph, // <p>, with its alignment
    Item,      // <li>: a bullet, always left-aligned
    InList,    // text inside a list that no <li> opened: indented, no bullet
};
enum class DeviceAlignment { Left, Right, Centre };

struct DeviceParagraph {
    DeviceParagraphKind Kind = DeviceParagraphKind::Paragraph;
    DeviceAlignment Alignment = DeviceAlignment::Left;
    int Level = 0;               // open lists around it
    std::vector<DeviceRun> Runs; // neighbouring runs always differ in look
    // The look at the paragraph's start (what an empty bullet is drawn with).
    DeviceLook StartLook;
    // The same paragraph shown: kind, alignment, level and every character
    // with its face, size, colour and styles (links are the device's own
    // reading of the words, so they are not compared).
    bool operator==(const DeviceParagraph& other) const;
};

struct DeviceView {
    std::vector<DeviceParagraph> Paragraphs;
    // Whether the last paragraph was closed (</p> or </li>): the text ended
    // with a paragraph mark.
    bool LastClosed = true;
    bool operator==(const DeviceView& other) const { return Paragraphs == other.Paragraphs; }
};

// Never fails: unknown tags are ignored, a "<" without ">" and an unknown
// entity are text. Paragraphs without characters are left out, except
// bullet items (the bullet shows).
DeviceView ReadDeviceHtml(std::u16string_view html);

// Gives the characters of into the links of the same characters in from,
// when both views show the same text in the same paragraphs; false (and into
// unchanged) otherwise. (A link's target is written into its tag unescaped,
// so a quote or ">" in a linked word can swallow text; the text is then
// taken from a reading without links.)
bool TakeLinks(const DeviceView& from, DeviceView& into);

// A readable dump of a view, for test messages.
std::string DescribeDeviceView(const DeviceView& view);

} // namespace vx
