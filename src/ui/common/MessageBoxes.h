#pragma once
// Message boxes of the window: captioned "Veltrix", owned by one window, with
// an icon, a set of buttons and a default button. Every box the program shows
// goes through here, so a test can answer it.
//
// Test seam: QueueAnswer() puts answers in a queue; while an answer is queued
// no box is shown, the next box takes the first answer and is recorded in
// Recorded(). With SetAnswerUnqueuedWithDefault(true) a box that finds the
// queue empty is not shown either: it answers with its default button and is
// recorded too (so an unexpected box cannot hang a test).

#include "project/Sinks.h"

#include <deque>
#include <string>
#include <vector>

class QWidget;

namespace vx {

class MessageBoxes : public UserMessages {
public:
    explicit MessageBoxes(QWidget* owner) : owner_(owner) {}

    // The default button is the first one (OK or Yes).
    MsgAnswer Show(const std::u16string& text, MsgIcon icon,
                   MsgButtons buttons = MsgButtons::Ok) override;
    MsgAnswer Show(const std::u16string& text, MsgIcon icon, MsgButtons buttons,
                   MsgAnswer defaultButton);

    // ---- test seam ----
    struct Shown {
        std::u16string text;
        MsgIcon icon;
        MsgButtons buttons;
        MsgAnswer defaultButton;
    };
    static void QueueAnswer(MsgAnswer answer);
    static void SetAnswerUnqueuedWithDefault(bool on);
    // Boxes answered through the seam, oldest first.
    static std::vector<Shown>& Recorded();
    // Empties the queue and the record and turns the default answering off.
    static void ResetSeam();
    static std::size_t QueuedAnswers();
    // True when the next box would be answered by the seam.
    static bool SeamAnswers();

private:
    QWidget* owner_;
};

} // namespace vx
