#pragma once
// Qt's own texts in Russian: the standard buttons and the file, message,
// colour and font dialogs that Qt builds speak the program's language
// whatever the machine's locale.

class QCoreApplication;

namespace ovl {

class TStartupList;

/// Installs Qt's Russian translation (Debian's qt6-translations-l10n) into
/// `app`, once per application: a second call finds it installed. Answers
/// whether it is installed; when it cannot be found the log says so and Qt's
/// texts stay English.
bool InstallQtRussianTexts(QCoreApplication& app);

/// Adds the unit that installs Qt's Russian texts into the running
/// application when the program starts (nothing without one). The texts stay
/// until the application goes.
void AddQtTranslationsUnit(TStartupList& list);

} // namespace ovl
