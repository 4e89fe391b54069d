#pragma once
// The options and drawing states of database grids.

namespace ovl {

/// Options of a database grid (a bit set).
enum TDBGridOption : unsigned {
    dgEditing = 1u << 0,             ///< cells may be edited
    dgAlwaysShowEditor = 1u << 1,    ///< the editor stays open on the current cell
    dgTitles = 1u << 2,              ///< the title row is shown
    dgIndicator = 1u << 3,           ///< the indicator column marks the current record
    dgColumnResize = 1u << 4,        ///< columns may be resized and moved
    dgColLines = 1u << 5,            ///< lines between columns
    dgRowLines = 1u << 6,            ///< lines between rows
    dgTabs = 1u << 7,                ///< Tab moves between cells
    dgRowSelect = 1u << 8,           ///< the whole row is selected
    dgAlwaysShowSelection = 1u << 9, ///< the selection shows without the focus
    dgConfirmDelete = 1u << 10,      ///< Ctrl+Del asks before deleting
    dgCancelOnExit = 1u << 11,       ///< leaving an unmodified insert cancels it
    dgMultiSelect = 1u << 12,        ///< several records may be selected
};
using TDBGridOptions = unsigned;

/// The options of a new grid.
inline constexpr TDBGridOptions DefaultDBGridOptions = dgEditing | dgTitles | dgIndicator |
                                                       dgColumnResize | dgColLines | dgRowLines |
                                                       dgTabs | dgConfirmDelete | dgCancelOnExit;

/// How a cell is drawn (a bit set).
enum TGridDrawStateFlag : unsigned {
    gdSelected = 1u << 0, ///< the current cell (or row with dgRowSelect)
    gdFocused = 1u << 1,  ///< the current cell while the grid has the focus
    gdFixed = 1u << 2,    ///< a title or indicator cell
};
using TGridDrawState = unsigned;

} // namespace ovl
