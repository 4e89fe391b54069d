#pragma once
// The pages of the item dialog.

namespace ovl {

/// The pages of the item dialog, in their order.
enum TItemSheet {
    isGeneral,
    isView,
    isBinary,
    isSubTable,
    isCheck,
    isLookup,
    isMemo,
    isRichEdit,
    isImage,
    isString,
    isRadio,
    isInteger,
    isFloat,
    isDateTime,
};
/// The number of pages.
inline constexpr int ItemSheetCount = isDateTime + 1;

} // namespace ovl
