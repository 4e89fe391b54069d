#include "triangulation/kernel/TrnExceptions.h"

namespace ovl {

void RaiseTrnInternalError()
{
    throw ETrnInternalError();
}

} // namespace ovl
