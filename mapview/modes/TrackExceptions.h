#pragma once
// The silent ends of a rubber-band track: both are EAbort, so the
// application shows nothing for them.

#include "platform/rtl/Exception.h"

namespace ovl {

/// The user cancelled the track (Escape, the cancel command, a right click on
/// a point track).
class EEscapeAbort : public EAbort {
public:
    EEscapeAbort() : EAbort("") {}
};

/// A drag was asked for and the user clicked.
class EPointTracked : public EAbort {
public:
    EPointTracked() : EAbort("") {}
};

[[noreturn]] inline void RaisePointTracked()
{
    throw EPointTracked();
}

} // namespace ovl
