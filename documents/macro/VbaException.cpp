/*
 * Turns a message text into the macro host's own exception type.
 */
#include "documents/macro/VbaException.h"

namespace ovl {

void RaiseVbaError(const std::string& Msg)
{
    throw EVbaException(Msg);
}

} // namespace ovl
