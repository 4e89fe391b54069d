/*
 * Holds the Russian captions, hints and button texts of two dialogs as constants. Being inline,
 * they can be included in several source files without clashing definitions.
 */
#pragma once
// Texts of the record picker and the question before a link is broken.

namespace ovl {

// TLinkedDatasetForm
inline constexpr const char* SPickerStyleHint = "Стиль просмотра";
inline constexpr const char* SPickerStyleButton = "Стиль";
inline constexpr const char* SPickerBindHint = "Связывание";
inline constexpr const char* SPickerBindButton = "Связь";
inline constexpr const char* SPickerClose = "Закрыть";
inline constexpr const char* SPickerOK = "OK";
inline constexpr const char* SPickerCancel = "Отмена";
// Table and list come first, then four forms and four grids, both in the order narrow, wide,
// aligned, horizontal.
inline constexpr const char* SPickerStyleTable = "Таблица";
inline constexpr const char* SPickerStyleList = "Список";
inline constexpr const char* SPickerStyleNarrowForm = "Вертикальная узкая форма";
inline constexpr const char* SPickerStyleWideForm = "Вертикальная широкая форма";
inline constexpr const char* SPickerStyleAlignedForm = "Форма с выравниванием";
inline constexpr const char* SPickerStyleHorizontalForm = "Горизонтальная форма";
inline constexpr const char* SPickerStyleNarrowGrid = "Вертикальная узкая сетка";
inline constexpr const char* SPickerStyleWideGrid = "Вертикальная широкая сетка";
inline constexpr const char* SPickerStyleAlignedGrid = "Сетка с выравниванием";
inline constexpr const char* SPickerStyleHorizontalGrid = "Горизонтальная сетка";

// TLinkUnbindForm
inline constexpr const char* SUnbindCaption = "Разрыв связи с \"%s\"";
// Says that the link can be broken with or without deleting the record in the subordinate dataset;
// the next text asks which to do. The caption above takes one C string for its %s.
inline constexpr const char* SUnbindText1 =
    "Связь можно разорвать без удаления записи в подчиненном наборе данных, либо с удалением.";
inline constexpr const char* SUnbindText2 = "Что сделать: только разорвать или удалить?.";
// Breaks the link only; the button after it stands for deleting the record too.
inline constexpr const char* SUnbindButton = "Разорвать";
inline constexpr const char* SUnbindDeleteButton = "Удалить";
inline constexpr const char* SUnbindCancelButton = "Отмена";

} // namespace ovl
