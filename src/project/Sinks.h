#pragma once
// The small interfaces through which the core reports. Every operation that
// takes one accepts nullptr and then works silently.

#include "project/Wording.h"

#include <cstdint>
#include <string>

namespace vx {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetMax(std::uint32_t max) = 0;
    virtual void SetPosition(std::uint32_t position) = 0;
};

class StatusSink {
public:
    virtual ~StatusSink() = default;
    virtual void SetStatus(const Wording& text) = 0;
};

enum class MsgIcon { Information, Warning, Error, Question };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

// Message boxes: a QMessageBox in the window, a line on stderr in the
// unattended build, a scripted answer in tests. The caption is always the
// product name, "Veltrix".
class UserMessages {
public:
    virtual ~UserMessages() = default;
    virtual MsgAnswer Show(const std::u16string& text, MsgIcon icon,
                           MsgButtons buttons = MsgButtons::Ok) = 0;
};

inline constexpr char16_t kProductName[] = u"Veltrix";

} // namespace vx
