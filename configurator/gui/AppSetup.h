#pragma once
// What the configurator program sets up before its first window.

class QApplication;

namespace ovl {

/// The program's title: the main window's caption, and the caption of the
/// windows that have none of their own.
inline constexpr const char* SConfiguratorTitle = "Конфигуратор модели данных Ostravelin";

/// Names the application, sets the log's threshold to the main events and
/// loads Qt's Russian texts (standard buttons and dialogs); answers whether
/// they were found (Debian's qt6-translations-l10n).
bool SetUpConfiguratorApplication(QApplication& app);

} // namespace ovl
