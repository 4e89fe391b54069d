/*
 * Defines the constructors that fix a default message for some exception classes, and Abort, which
 * throws the silent one.
 */
#include "platform/rtl/Exception.h"

namespace ovl {

Exception::Exception(std::string message) : FMessage(std::move(message)) {}

Exception::~Exception() = default;

EAbort::EAbort() : Exception("Operation aborted") {}

EAbstractError::EAbstractError() : Exception("Abstract Error") {}

EInvalidCast::EInvalidCast() : Exception(SInvalidCast) {}

void Abort()
{
    throw EAbort();
}

} // namespace ovl
