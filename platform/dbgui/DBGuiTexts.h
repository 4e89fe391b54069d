#pragma once
// Texts the data-aware controls show to the user.

namespace ovl::dbguitexts {

inline constexpr const char* SDeleteRecordQuestion = "Удалить запись?";
inline constexpr const char* SCellNotEditable = "Поле «%s» нельзя изменить";

} // namespace ovl::dbguitexts
