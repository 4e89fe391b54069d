#pragma once
// The clock of the map views: every deadline and wait of a view is counted on
// it, so tests can give the views a clock of their own.

#include "mapview/core/ContentTypes.h"

namespace ovl {

/// Milliseconds since some fixed moment; never wraps, never goes back.
class TTickClock {
public:
    TTickClock() = default;
    virtual ~TTickClock() = default;
    TTickClock(const TTickClock&) = delete;
    TTickClock& operator=(const TTickClock&) = delete;

    /// The current tick count in milliseconds.
    virtual TTickCount Ticks() = 0;
};

/// The monotonic clock of the system.
class TSteadyTickClock : public TTickClock {
public:
    TTickCount Ticks() override;
};

} // namespace ovl
