/*
 * Keeps the user-visible Russian texts apart from the dialog code, grouped by the form that shows
 * them. They are narrow strings, which the connection form decodes as UTF-8.
 */
#pragma once
// Texts of the dialogs that linked databases show.

namespace ovl {

// TConnectionStringForm
inline constexpr const char* SConnectionCaption = "Параметры соединения";
// Row captions from top to bottom. They share a column 150 pixels wide without word wrap, so
// longer wording may be cut off.
inline constexpr const char* SConnectionProviderLabel = "Провайдер:";
inline constexpr const char* SConnectionServerLabel = "Сервер:";
inline constexpr const char* SConnectionDatabaseLabel = "База данных или файл:";
inline constexpr const char* SConnectionUserLabel = "Имя пользователя:";
inline constexpr const char* SConnectionPasswordLabel = "Пароль:";
inline constexpr const char* SConnectionWholeLabel = "Строка соединения:";
inline constexpr const char* SConnectionTest = "Проверить";
// Shown in the label that otherwise carries the connection error.
inline constexpr const char* SConnectionTestPassed = "Подключение успешно выполнено";
inline constexpr const char* SConnectionOK = "OK";
inline constexpr const char* SConnectionCancel = "Отмена";

// TDatabaseItemSelectForm
inline constexpr const char* SItemSelectCaption = "Выбор элементов базы данных";
// Button texts are separate for each dialog, so one can be reworded alone.
inline constexpr const char* SItemSelectOk = "OK";
inline constexpr const char* SItemSelectCancel = "Отмена";

// TDatabaseLoginForm
inline constexpr const char* SLoginCaption = "Подключение к базе данных";
inline constexpr const char* SLoginDatabaseLabel = "База данных:";
inline constexpr const char* SLoginUserLabel = "Имя пользователя:";
inline constexpr const char* SLoginPasswordLabel = "Пароль пользователя:";
inline constexpr const char* SLoginOK = "OK";
inline constexpr const char* SLoginCancel = "Отмена";

} // namespace ovl
