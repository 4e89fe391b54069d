#pragma once
// What the checks of an overlay's answer share: the refusal they give and
// whether a ring encloses area at all.

#include "records/GeometryArrays.h"

namespace ovl {

/// Message: the engines' answers to a polygon operation contradict the
/// operands (a point beside an edge placed where the operation does not put
/// it), so no answer is given.
inline constexpr const char* SOverlayAnswerUnsure =
    "Не удалось выполнить операцию над полигонами: результат не согласуется с площадями "
    "исходных полигонов";

/// Whether Ring encloses some area: three of its points not on one line
/// (exact signs); a ring of fewer than three distinct points does not.
bool RingHasArea(const TModelPointDynArray& Ring);

} // namespace ovl
