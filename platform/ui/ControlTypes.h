#pragma once
// Small value types that controls of every layer share.

namespace ovl {

/// Horizontal alignment of a control's text.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

/// A control's frame: bsSingle a sunken box, bsNone none.
enum TBorderStyle { bsNone, bsSingle };

/// State bits of an owner-drawn list or combo row (bit = 1 << order).
enum TOwnerDrawStateFlag : unsigned {
    odSelected = 1u << 0,
    odGrayed = 1u << 1,
    odDisabled = 1u << 2,
    odChecked = 1u << 3,
    odFocused = 1u << 4,
    odDefault = 1u << 5,
    odHotLight = 1u << 6,
    odInactive = 1u << 7,
    odNoAccel = 1u << 8,
    odNoFocusRect = 1u << 9,
    odComboBoxEdit = 1u << 12,
};
/// A set of TOwnerDrawStateFlag bits.
using TOwnerDrawState = unsigned;

} // namespace ovl
