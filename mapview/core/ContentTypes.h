#pragma once
// Value types a document and the views that show it share: the phases of a
// content redraw, the tick counts of their deadlines, how a navigation is
// animated and the looks of a view's grid.

#include <cstdint>

namespace ovl {

/// How a navigation shows the change of the view.
enum TAnimationSpeed { asNone, asQuick, asNormal };

/// The phases of one content redraw.
enum TDrawPhase { dpStarting, dpDrawing, dpFinishing };

/// A tick count in milliseconds of the view's clock; it never wraps.
using TTickCount = std::uint64_t;
/// The deadline that means "no time limit".
inline constexpr TTickCount NoTimeLimit = ~TTickCount(0);

/// The grid's looks: even values draw beneath the map, odd ones above it.
enum TContainerGridType {
    cgtDotsBeneath,
    cgtDotsAbove,
    cgtCrossesBeneath,
    cgtCrossesAbove,
    cgtDashesBeneath,
    cgtDashesAbove,
    cgtLinesBeneath,
    cgtLinesAbove,
    cgtSquaresBeneath,
    cgtSquaresAbove,
};

} // namespace ovl
