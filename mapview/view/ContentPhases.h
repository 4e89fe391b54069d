#pragma once
// What a content redraw draws in its three phases. The refresh state decides
// which phases a slice runs; the view (or a test) says what each one draws.

#include "mapview/MapViewTypes.h"

namespace ovl {

/// The drawing side of one slice of a content redraw; lives for the slice.
class TContentPhases {
public:
    TContentPhases() = default;
    virtual ~TContentPhases() = default;
    TContentPhases(const TContentPhases&) = delete;
    TContentPhases& operator=(const TContentPhases&) = delete;

    /// The starting phase, once per redraw: the background when
    /// eraseBackground, what goes beneath the map, the listeners.
    virtual void Start(bool eraseBackground) = 0;
    /// Draws until the clock reaches deadline (a tick count; NoTimeLimit:
    /// to the end); true when the content is complete.
    virtual bool Draw(TTickCount deadline) = 0;
    /// The finishing phase, once the drawing is complete.
    virtual void Finish() = 0;
};

} // namespace ovl
