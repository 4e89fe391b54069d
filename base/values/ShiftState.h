#pragma once
// State of the modifier keys and mouse buttons at a click.

namespace ovl {

/// Members of a shift state; a set is an or of them (bit = 1 << order).
enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;

} // namespace ovl
