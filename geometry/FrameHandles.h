#pragma once
// The handles of an interactive frame around a device rectangle and their
// cursors.
//
// Handles 0..7 run clockwise from the top-left corner 7 pixels outside the
// rectangle (0 top-left, 1 top middle, 2 top-right, 3 right middle, ...);
// handle 8 is the rotation handle 28 pixels above the top middle.

#include "records/RectRecords.h"

namespace ovl {

/// Cursor of the rotation handle (a cursor of the program).
inline constexpr int crFrameRotate = 186;

/// Position of handle index; p is unchanged for an index outside 0..8.
void FrameHandlePos(const TRect& r, int index, TPoint& p);
/// The handle nearest to p within radius (squared distance below
/// radius^2; the first of equals wins); -1 when none is that near.
int FrameHandleAt(const TRect& r, const TPoint& p, int radius);
/// The sizing cursor of a handle (the rotation cursor for 8); defaultCursor
/// for any other index.
int FrameHandleCursor(int index, int defaultCursor);

} // namespace ovl
