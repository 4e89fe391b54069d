#pragma once
// The error of a font record that cannot be read as stored: cut short, of an
// unknown kind, or with a count its bytes cannot hold.

#include "platform/io/Stream.h"

namespace ovl {

/// A figure, figure list or item record that cannot be read; the message
/// names the record and the cause. A kind of EReadError, so that callers that
/// handle short reads handle it too.
class EExFontReadError : public EReadError {
public:
    using EReadError::EReadError;
};

} // namespace ovl
