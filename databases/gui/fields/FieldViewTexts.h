/*
 * Keeps the captions, messages, status patterns and file filters of the field viewers in one
 * place, as constants that can be included from several sources.
 */
#pragma once
// Texts of the memo and picture viewers.

namespace ovl::fieldviewtexts {

// Format fills the %s with the field's display name, so the placeholder has to stay when the text
// is changed.
inline constexpr const char* SFieldCaption = "Поле \"%s\"";
// The status line adds the space before this suffix itself.
inline constexpr const char* SReadOnlySuffix = "(только для чтения)";
inline constexpr const char* SPrintEmptyField = "Поле пустое, печать невозможна";
inline constexpr const char* SPrintNotStarted = "Не удалось начать печать";
inline constexpr const char* SToolBarItem = "Панель инструментов";
inline constexpr const char* SStatusBarItem = "Строка статуса";
inline constexpr const char* SEditCut = "Вырезать";
inline constexpr const char* SEditCopy = "Копировать";
inline constexpr const char* SEditPaste = "Вставить";
inline constexpr const char* SEditDelete = "Удалить";
inline constexpr const char* SEditLoad = "Загрузить...";
inline constexpr const char* SEditSave = "Сохранить как...";
inline constexpr const char* SEditPrint = "Печать...";
inline constexpr const char* SEditUndo = "Отменить";
inline constexpr const char* SEditSelectAll = "Выделить все";
inline constexpr const char* SMemoStatus = "В тексте %d символов";
// A filter alternates description and pattern, separated by bars; this one holds two such pairs.
inline constexpr const char* STextFilter = "Текстовые файлы (*.txt)|*.TXT|Все файлы (*.*)|*.*";
inline constexpr const char* SViewAdjustWindow = "Подогнать под изображение";
inline constexpr const char* SScaleItem = "Масштаб";
inline constexpr const char* SRecordEmpty = "Запись пустая";
inline constexpr const char* SNotAPicture = "Данные поля не являются рисунком";
// The width comes first and the height second, both as integers.
inline constexpr const char* SImageStatus = "Изображение %dx%d";
inline constexpr const char* SNoImage = "Изображения нет";
inline constexpr const char* SPictureFilter = "Рисунки Windows (*.BMP)|*.BMP";

} // namespace ovl::fieldviewtexts
