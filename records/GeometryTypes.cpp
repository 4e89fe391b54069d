/*
 * Gives the parallel-lines exception its fixed Russian message.
 */
#include "records/GeometryTypes.h"

namespace ovl {

namespace {
// In English: "The segments are parallel".
constexpr const char* SParallelLines = "Отрезки параллельны";
} // namespace

EParallelLines::EParallelLines() : EAbort(SParallelLines) {}

} // namespace ovl
