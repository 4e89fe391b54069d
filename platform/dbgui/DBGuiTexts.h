#pragma once
// Texts the data-aware controls show to the user.

namespace ovl::dbguitexts {

inline constexpr const char* SDeleteRecordQuestion = "Удалить запись?";
inline constexpr const char* SCellNotEditable = "Поле «%s» нельзя изменить";
inline constexpr const char* SColumnIndex = "Индекс колонки вне диапазона (%d)";

} // namespace ovl::dbguitexts
