/*
 * Holds the Russian message texts for dataset and field failures as compile-time constants, one
 * definition for all units. Some are complete sentences; others are patterns whose %s and %d marks
 * are filled in order by the code that raises them, so a change to the number, kind or order of
 * the marks must be matched wherever the text is used.
 */
#pragma once
// The messages of the dataset framework, shared by its units.

namespace ovl::datasettexts {

inline constexpr const char* SFieldNotFound = "Поле «%s» не найдено";
inline constexpr const char* SFieldIndex = "Нет поля с номером %d";
inline constexpr const char* SDuplicateFieldName = "Поле с именем «%s» уже есть";
inline constexpr const char* SDataSetClosed = "Операция невозможна: набор данных закрыт";
inline constexpr const char* SDataSetOpen = "Операция невозможна: набор данных открыт";
inline constexpr const char* SNotEditing = "Набор данных не в режиме редактирования или вставки";
inline constexpr const char* SDataSetReadOnly = "Набор данных нельзя изменять";
inline constexpr const char* SDataSetEmpty = "Операция невозможна: набор данных пуст";
inline constexpr const char* SFieldReadOnly = "Поле «%s» нельзя изменять";
inline constexpr const char* SFieldRequired = "Поле «%s» должно иметь значение";
inline constexpr const char* SRecordNotFound = "Запись не найдена";
inline constexpr const char* SBookmarkNotFound = "Закладка не найдена";
inline constexpr const char* SNotSupported = "Операция не поддерживается набором данных";
inline constexpr const char* SUnknownFieldType = "Поле «%s» имеет неподдерживаемый тип %s";
inline constexpr const char* SNoDataSet = "Поле «%s» не связано с набором данных";
inline constexpr const char* SFieldAccess = "Поле «%s» нельзя использовать как %s";
inline constexpr const char* SInvalidFieldSize = "Недопустимый размер поля";
// Takes the value, the field, then the lower and upper bounds: 300, Age, 0 and 255 end in «Age»
// (0..255).
inline constexpr const char* SFieldRange = "Значение %s вне диапазона поля «%s» (%s..%s)";
// The rejected text comes first and the field second, unlike SFieldAccess, which starts with the
// field.
inline constexpr const char* SInvalidBoolText = "«%s» не является логическим значением поля «%s»";
inline constexpr const char* SInvalidDisplayValues = "Неверные тексты логических значений: «%s»";
inline constexpr const char* SCodePage = "Кодовая страница %d не поддерживается";
inline constexpr const char* SKeyValuesMismatch =
    "Число значений ключа не совпадает с числом полей";

} // namespace ovl::datasettexts
