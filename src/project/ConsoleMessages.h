#pragma once
// User messages without a window: each message is one line "Veltrix: <text>"
// on stderr (or the stream given), answered at once with OK or, for a
// question, with the box's default button (Yes).

#include "project/Sinks.h"

#include <iosfwd>

namespace vx {

class ConsoleMessages : public UserMessages {
public:
    ConsoleMessages();
    explicit ConsoleMessages(std::ostream& out) : out_(out) {}
    MsgAnswer Show(const std::u16string& text, MsgIcon icon,
                   MsgButtons buttons = MsgButtons::Ok) override;

private:
    std::ostream& out_;
};

} // namespace vx
