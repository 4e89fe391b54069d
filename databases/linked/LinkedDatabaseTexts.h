/*
 * Holds the user-visible Russian texts as compile-time constants: type names, status and error
 * messages, inspector captions and names of old records. Texts with %s or %d are patterns for
 * Format, so the kind and number of placeholders must stay in step with the arguments at each
 * call.
 */
#pragma once
// The texts of database interfaces and linked databases shown to the user.

namespace ovl {

inline constexpr const char* SNewInterfaceName = "Интерфейс";
inline constexpr const char* SDatabaseTypeName = "База данных";
inline constexpr const char* SItemTypeName = "Элемент";
inline constexpr const char* SFolderTypeName = "Папка";
inline constexpr const char* SDatasetTypeName = "Набор данных";
inline constexpr const char* SNotConnected = "Подключение к базе данных не установлено";
inline constexpr const char* SMustBeDisconnected = "База данных должна быть закрыта";
inline constexpr const char* SDatabaseOpenError = "Ошибка открытия базы данных";
inline constexpr const char* SNoConnectionComponent = "Соединение с базой данных не создано";
// The feminine endings agree with "база данных"; the dataset texts below use masculine ones for
// "набор данных", so the two pairs cannot be merged.
inline constexpr const char* SDatabaseDisconnected = "Отключена";
inline constexpr const char* SDatabaseConnected = "Подключена";
inline constexpr const char* SDatabaseConnectError = "Ошибка подключения: %s";
inline constexpr const char* SDatasetActive = "Подключен";
inline constexpr const char* SDatasetInactive = "Отключен";
// TLinkedDataset::StatusString fills this one with the database's error, and SDatasetError with
// the dataset's own stored message.
inline constexpr const char* SDatasetDatabaseError = "Ошибка подключения БД: %s";
inline constexpr const char* SDatasetError = "Ошибка подключения: %s";
inline constexpr const char* SUnknownLocation = "(Неизвестно)";
// The quotes around the file name are part of the text, so the caller passes the bare name.
inline constexpr const char* SInFileLocation = "В файле \"%s\"";
// The \r breaks the message into two lines.
inline constexpr const char* SMultipleUse =
    "%s используется более чем в одном месте\r(в картах или темах).";
inline constexpr const char* SNoStorageFormats = "Не заданы форматы хранения интерфейса БД";
inline constexpr const char* SInterfaceSaveError = "Ошибка сохранения интерфейса БД в файл \"%s\"";
// Thrown by TLinkedDataset::Open before its try block, so it reaches the caller as an exception
// and not as a status.
inline constexpr const char* SNoDatasetClass = "Свойство DatasetClass не задано";
// Thrown and caught inside TLinkedDataset::Open, so it ends up as the %s of SDatasetError.
inline constexpr const char* SDatasetNotActive = "Ошибка подключения";
// Thrown by the base SetupDetail. OpenDetail catches it and returns nullptr, so on that path the
// text is not passed on.
inline constexpr const char* SNoMasterDetail =
    "К набору данных не может быть подключен главный набор данных";
// Filled with the rejected index, which may also be negative.
inline constexpr const char* SDatasetIndexError = "Индекс списка слишком велик (%d)";
inline constexpr const char* SBadClipboardFormat = "Неверный формат буфера обмена";
inline constexpr const char* SIncompatibleDatabases =
    "Несовместимые типы баз данных. Копирование невозможно";
/// A folder nested deeper than TLinkedDatabaseFolder::MaxFolderDepth: the limit.
inline constexpr const char* SLinkedFolderTooDeep =
    "Вложенность папок базы данных больше %d уровней";
inline constexpr const char* SOldInterfaceTooLarge =
    "Интерфейс с БД в файле старого формата больше %d байт";

/// Names of the old records in version errors.
inline constexpr const char* SOldInterfaceRecord = "интерфейс с БД";
inline constexpr const char* SOldDatabaseRecord = "БД в интерфейсе";
// Passed to ReadStreamVersion by the base item; TLinkedDataset passes its class name for its own
// record instead.
inline constexpr const char* SOldItemRecord = "элемент БД";
inline constexpr const char* SOldFolderRecord = "папка элементов БД";
inline constexpr const char* SOldBrowserItemsRecord = "элементы просмотра";
inline constexpr const char* SOldCalcFieldsRecord = "вычисляемые поля";
inline constexpr const char* SOldBrowserItemRecord = "элемент просмотра";
inline constexpr const char* SOldLinkRecord = "вариант связи";
// A description and its mask, separated by the bar; translate only the part before it.
inline constexpr const char* SQueryFilesFilter = "Файлы запросов (*.sql)|*.sql";
inline constexpr const char* SQueryFilesTitle = "Выбор файла запроса";
inline constexpr const char* SQueriesNotLoaded = "Следующие файлы запросов не загружены:";
// Group caption of the base item's rows, with SNameRow as the row inside it.
inline constexpr const char* SGeneralRows = "Общие";
inline constexpr const char* SNameRow = "Название";
inline constexpr const char* SLoginPromptRow = "Диалог входа";
inline constexpr const char* SKeepConnectionRow = "Удерживать соединение";
inline constexpr const char* SConnectionCountRow = "Число подключений";
inline constexpr const char* SConnectedRow = "Подключена";
inline constexpr const char* SDatasetRows = "Набор данных";
inline constexpr const char* SDetailOnlyRow = "Подчиненный набор";
inline constexpr const char* SRememberSizeRow = "Запоминать размер окна браузера";
inline constexpr const char* SRememberStyleRow = "Запоминать стиль браузера";
// This row and the next appear for any filter support, the two after them only for fsFull.
inline constexpr const char* SFilterRow = "Фильтр";
inline constexpr const char* SFilteredRow = "Фильтр включен";
inline constexpr const char* SFilterCaseInsensRow = "Фильтр нечувствителен к регистру";
inline constexpr const char* SFilterNoPartCompRow = "Запретить частичные фильтры";
inline constexpr const char* SMainAttributes = "Основные атрибуты";
inline constexpr const char* SExtraAttributes = "Дополнительные атрибуты";
inline constexpr const char* SNoDataSource = "Источник данных не подключен к TBrowser";
inline constexpr const char* SNoFields = "В источнике данных нет полей";
inline constexpr const char* SAllFieldsAdded = "Все поля источника данных уже добавлены";
inline constexpr const char* SOldToolBarRecord = "панель инструментов";

} // namespace ovl
