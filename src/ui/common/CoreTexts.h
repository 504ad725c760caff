#pragma once
// The core's texts in the window's language. The core (Qt-free) words its
// results in English, as the console build prints them; the window knows
// each result by its identity (the core's text function asked for every
// result) and shows its own translation of it. A text the window does not
// know (a detail naming a file, an operating-system error) stays as it is.

#include <QCoreApplication>
#include <QString>

#include <string>

namespace vx {

class CoreTexts {
    Q_DECLARE_TR_FUNCTIONS(CoreTexts)
public:
    static QString Translated(const std::u16string& text);
};

} // namespace vx
