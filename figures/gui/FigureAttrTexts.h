#pragma once
// Texts of the attribute dialogs, and the type items both of them show.

#include "platform/dataset/FieldType.h"

#include <string>

namespace ovl {

inline constexpr const char* SFigureAttrFormCaption = "Внутренний параметр";
inline constexpr const char* SFigureAttrsFormCaption = "Внутренние параметры элемента";
inline constexpr const char* SLabelFieldName = "Имя параметра:";
inline constexpr const char* SLabelDisplayName = "Описание:";
inline constexpr const char* SLabelType = "Тип:";
inline constexpr const char* SLabelSizePrecision = "Размер и точность:";
inline constexpr const char* SLabelDefaultValue = "Значение по умолчанию:";
inline constexpr const char* SCheckBoxVisible = "Видим в инспекторах";
inline constexpr const char* SCheckBoxReadOnly = "Запрет на изменение";
inline constexpr const char* SButtonOK = "OK";
inline constexpr const char* SButtonCancel = "Отмена";
inline constexpr const char* SYes = "Да";
inline constexpr const char* SNo = "Нет";
/// Message: paste without attributes in the clipboard.
inline constexpr const char* SAttrClipboardEmpty = "Буфер обмена не содержит атрибутов элементов";

/// The items of the type box, in its order, and the type each stands for.
struct TFigureAttrTypeItem {
    const char* Text;
    TFieldType Type;
};
inline constexpr TFigureAttrTypeItem FigureAttrTypeItems[] = {
    {"Строка", ftString},      {"Целое", ftInteger},          {"Логическое", ftBoolean},
    {"Вещественное", ftFloat}, {"Длинное целое", ftLargeint}, {"Дата", ftDate},
    {"Время", ftTime},         {"Дата и время", ftDateTime},
};

/// The item of Type; other types show as the first item ("Строка").
int FigureAttrTypeItem(TFieldType Type);

} // namespace ovl
