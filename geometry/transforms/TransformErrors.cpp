/*
 * Keeps the throw in one place, behind a call that never returns.
 */
#include "geometry/transforms/TransformErrors.h"

#include "platform/rtl/Rounding.h"

namespace ovl {

void RaiseZeroDivide()
{
    throw EInvalidOp(SZeroDivide);
}

} // namespace ovl
