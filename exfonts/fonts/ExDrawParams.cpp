/*
 * Resets a parameter record by assigning it a freshly default-initialized one.
 */
#include "exfonts/fonts/ExDrawParams.h"

namespace ovl {

void InitExDrawParams(TExDrawParams& Params)
{
    Params = TExDrawParams{};
}

} // namespace ovl
