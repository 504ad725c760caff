#pragma once
// The core's texts in the window's language. The core (Qt-free) words its
// results in English, as the console build prints them; the window knows
// each result by its identity (the core's text function asked for every
// result) and shows its own translation of it. A text the window does not
// know (a detail naming a file, an operating-system error) stays as it is.

#include "project/Wording.h"

#include <QCoreApplication>
#include <QString>

#include <string>

namespace vx {

class CoreTexts {
    Q_DECLARE_TR_FUNCTIONS(CoreTexts)
public:
    // A whole text, or a report line or failure's cause: its format in the
    // window's language, filled with the same arguments.
    static QString Translated(const Wording& line);
    // A failed build's message with its cause beneath it, both translated.
    static std::u16string ErrorWithDetail(const std::u16string& text, const Wording& detail);
};

} // namespace vx
