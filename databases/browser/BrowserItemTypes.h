#pragma once
// The kinds a browser item is described by: how a field is shown and
// edited, how a link item opens its details, and how captions are made.
// Stored as their ordinal in one byte.

#include <cstdint>

namespace ovl {

/// The input view of a field. The three obsolete views are still read,
/// shown and written; the item dialog no longer offers them.
enum TFieldView : std::uint8_t {
    fvSeparator,
    fvString,
    fvInteger,
    fvFloat,
    fvDateTime,
    fvComboBox_Obsolete,
    fvListBox_Obsolete,
    fvRadioGroup,
    fvCheck,
    fvLookupCombo,
    fvLookupList_Obsolete,
    fvMemo,
    fvRichEdit,
    fvImage,
    fvBinary,
    fvLink,
};
/// The last view.
inline constexpr TFieldView LastFieldView = fvLink;

/// The kind of a link item.
enum TBrowserSubMode : std::uint8_t {
    smLink,
    smLinkEdit,
    smLinkEditDel,
    smDetails,
    smDetail,
    smManyToMany,
    smDetailSubForm,
    smDetailsSubForm,
    smDetailMTMForm,
};

/// How the browser shows a dataset.
enum TBrowserStyle : std::uint8_t {
    bsGrid,
    bsList,
};

/// Which names make a caption.
enum TDisplayLabelStyle : std::uint8_t {
    lsLogical,
    lsPhysical,
    lsLogicalPhysical,
    lsPhysicalLogical,
};

/// Which of an item's control width and height apply (scoped: smNone is
/// a surface mode's name too).
enum class TSizeMode : std::uint8_t {
    smNone,
    smWidth,
    smAll,
};

/// Where a lookup list drops down against the editor: the ordinal of the
/// grid columns' TDropDownAlign (0 left, 1 right, 2 centre), whose library
/// rests on this one's neighbours, not on it.
using TDropDownAlignOrdinal = std::uint8_t;
/// The last ordinal of TDropDownAlignOrdinal.
inline constexpr TDropDownAlignOrdinal LastDropDownAlign = 2;

} // namespace ovl
