#pragma once
// The catalogue of the 30 setup texts: positions, default texts and the
// per-position tables, plus the message tree and dialog list the editors show.

#include "format/SetupCatalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The 30 default texts in position order (the four rich ones put together
// from the RTF header and their pieces).
std::vector<std::u16string> BuildDefaultTexts();

// body (RTF) in the fixed frame of the one-paragraph rich texts: the RTF
// header, a Tahoma 8-point paragraph, body, and "\lang1033\f1\par}".
std::u16string InRichTextFrame(std::u16string_view body);

// Per-position tables, indexed 0-29.
extern const std::array<std::uint8_t, kMessageCount> kDialogBitTable;
extern const std::array<std::uint8_t, kMessageCount> kRichTextTable;
extern const std::array<std::uint8_t, kMessageCount> kImportTable;

// The Setup Messages page's tree: groups with items naming a position.
struct MessageTreeItem {
    std::u16string caption;
    int position;
};
struct MessageTreeGroup {
    std::u16string caption;
    std::vector<MessageTreeItem> items;
};
const std::vector<MessageTreeGroup>& MessageTree();

// The Setup Dialogs page's list, in order; bit 0 marks the Installing dialog.
// Every dialog also shows the title and the Next, Back and Cancel buttons;
// nextButton is the position of its Next caption (Install on the last page).
struct DialogListRow {
    std::u16string caption;
    std::uint8_t bit;
    std::vector<int> positions;
    int nextButton = kMsgNext;
};
const std::vector<DialogListRow>& DialogList();

} // namespace vx
