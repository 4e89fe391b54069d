#pragma once
// The extended database grid: lookup, pick-list and check-box columns, blob
// glyphs, a selected column, highlighting decided by the owner, automatic
// widths, and the memo and picture viewers on a double click.

#include "databases/gui/grid/DBXGridColumn.h"
#include "databases/gui/grid/MillisecondClock.h"
#include "platform/dbgui/CustomDBGrid.h"

#include <functional>

namespace ovl {

class TDBXGridInplaceEdit;

/// (sender, in-out selected): whether the positioned record is highlighted.
using TGetRecordSelectedEvent = std::function<void(QObject* Sender, bool& Selected)>;
/// (sender, selected): the owner's record selection is to change.
using TSetRecordSelectedEvent = std::function<void(QObject* Sender, bool Selected)>;
/// (sender, in-out cleared): the owner's selection is to be cleared.
using TClearSelectionEvent = std::function<void(QObject* Sender, bool& Cleared)>;

/// The data browsers' grid. Its columns are TColumn.
class TCustomDBXGrid : public TCustomDBGrid {
public:
    /// (editor, accept): the editor's list closed. Kept in the class: the
    /// complex edits name their own events alike.
    using TCloseUpEvent = std::function<void(QObject* Sender, bool Accept)>;
    /// (editor): the editor's list opened.
    using TDropDownEvent = std::function<void(QObject* Sender)>;

    explicit TCustomDBXGrid(QWidget* parent = nullptr);
    ~TCustomDBXGrid() override;

    /// The column at index (0..Columns().Count()-1).
    TColumn& Column(int index) const;
    /// The first column showing `field` (nullptr for nullptr or none).
    TColumn* ItemByField(const TField* field) const;

    /// Title clicks select a column (default true).
    bool ColumnSelect() const { return FColumnSelect; }
    void SetColumnSelect(bool value) { FColumnSelect = value; }
    /// The selected column (nullptr when the index is outside the columns).
    TColumn* SelectedColumn() const;
    void SetSelectedColumn(TColumn* value);
    /// -1 for none; clamped to -1..Count-1, a change repaints.
    int SelectedColumnIndex() const { return FSelectedColumnIndex; }
    void SetSelectedColumnIndex(int value);
    /// Stored for the grid's users; the grid does not act on it.
    bool DisableDelete() const { return FDisableDelete; }
    void SetDisableDelete(bool value) { FDisableDelete = value; }

    /// Opens the editor's list when the editor exists.
    void DropDown();
    /// Sizes columns to their titles and cells: one column, or all for a
    /// negative index; reads from the first record until the last or 10 s.
    void CalculateColumnWidth(int ColumnIndex);
    /// The clock of CalculateColumnWidth's limit (tests replace it).
    void SetClock(TMillisecondClock value) { FClock = std::move(value); }
    const TMillisecondClock& Clock() const { return FClock; }

    TGetRecordSelectedEvent OnGetRecordSelected;
    TSetRecordSelectedEvent OnSetRecordSelected;
    TClearSelectionEvent OnClearSelection;
    TCloseUpEvent OnInplaceEditCloseUp;
    TDropDownEvent OnInplaceEditDropDown;

    /// The text of the positioned record's cell (pick-list line, lookup text
    /// or display text).
    std::string ColumnText(TColumn& column);

protected:
    void DrawCell(QPainter& painter, const QRect& rect, int dataCol, TGridDrawState state) override;
    void DrawColumnCell(QPainter& painter, const QRect& rect, int dataCol, TDBGridColumn& column,
                        TGridDrawState state) override;
    void DrawTitleCell(QPainter& painter, const QRect& rect, int dataCol,
                       TGridDrawState state) override;
    std::string ColumnCellText(TDBGridColumn& column) override;
    bool HighlightCell(int dataCol, int dataRow, const std::string& value,
                       TGridDrawState state) override;
    void TitleClick(TDBGridColumn& column) override;
    void DblClick() override;
    bool CanEditShow() override;
    std::string GetEditText() override;
    TInplaceEdit* CreateEditor() override;

private:
    int CellWidth(TColumn& column);

    int FSelectedColumnIndex = -1;
    bool FDisableDelete = false;
    bool FColumnSelect = true;
    bool FOrgDefaultDrawing = true;
    TMillisecondClock FClock = SteadyMilliseconds;
};

} // namespace ovl
