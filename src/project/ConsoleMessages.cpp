#include "project/ConsoleMessages.h"

#include "project/CodePage.h"

#include <iostream>

namespace vx {

ConsoleMessages::ConsoleMessages() : out_(std::cerr) {}

MsgAnswer ConsoleMessages::Show(const std::u16string& text, MsgIcon, MsgButtons buttons) {
    out_ << WideToUtf8(kProductName) << ": " << WideToUtf8(text) << '\n' << std::flush;
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
}

} // namespace vx
