#pragma once
// The window's language: the program's own translation and Qt's (the
// standard buttons and dialogs) for the user's locale, when they exist. The
// English texts in the code are the source language, so a locale without a
// translation simply keeps them.

#include <QLocale>
#include <QString>

namespace vx {

// The folder of the program's translations, found from the program's folder
// (the build tree and an installation lay them out alike).
QString WindowTranslationsFolder();

// Installs the translations of locale on the running application; false when
// the program has none for it (Qt's own are still installed when present).
bool InstallWindowTranslations(const QLocale& locale, const QString& folder);

// Removes what InstallWindowTranslations installed (tests switch languages).
void RemoveWindowTranslations();

} // namespace vx
