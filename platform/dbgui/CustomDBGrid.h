#pragma once
// The database grid: a table view over the records of a data source, with
// columns, titles, an indicator, multi-selection and an in-place editor whose
// edits go through the dataset's Edit and Post.

#include "platform/dbgui/BookmarkList.h"
#include "platform/dbgui/DBGridColumns.h"
#include "platform/dbgui/DBGridTypes.h"
#include "platform/dbgui/ShapedTextCache.h"
#include "platform/rtl/ControlTypes.h"

#include <QTableView>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ovl {

class TDBGridColumn;
class TDBGridDataLink;
class TDBGridModel;
class TDataSource;
class TField;
class TInplaceEdit;

/// Shows a data source's dataset one record per row and one column per
/// TDBGridColumn. The dataset's active record is the current row; moving the
/// current row moves the dataset (posting a pending edit). Rows beside the
/// active record are read by moving the dataset there and back with its
/// controls disabled; while a record is edited they show the texts last read.
class TCustomDBGrid : public QTableView {
public:
    using TNotifyEvent = std::function<void(TCustomDBGrid&)>;
    using TColumnEvent = std::function<void(TCustomDBGrid&, TDBGridColumn&)>;
    using TMovedEvent = std::function<void(TCustomDBGrid&, int from, int to)>;
    /// (grid, painter, cell rectangle, data column, column, state).
    using TDrawColumnCellEvent = std::function<void(TCustomDBGrid&, QPainter&, const QRect&, int,
                                                    TDBGridColumn&, TGridDrawState)>;

    /// A grid whose columns `factory` makes (plain TDBGridColumns when empty).
    explicit TCustomDBGrid(QWidget* parent = nullptr, TDBGridColumns::TColumnFactory factory = {});
    ~TCustomDBGrid() override;

    TDataSource* DataSource() const;
    /// Shows another source (nullptr: none). Not owned.
    void SetDataSource(TDataSource* value);
    /// The grid's link to its source.
    TDBGridDataLink& DataLink() const { return *FDataLink; }
    TDBGridColumns& Columns() const { return *FColumns; }
    TDBGridOptions Options() const { return FOptions; }
    void SetOptions(TDBGridOptions value);
    /// Cells are drawn by DefaultDrawColumnCell before DrawColumnCell.
    bool DefaultDrawing() const { return FDefaultDrawing; }
    void SetDefaultDrawing(bool value) { FDefaultDrawing = value; }
    /// No cell may be edited.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value);
    /// The selected records of a multi-select grid.
    TBookmarkList& SelectedRows() { return FSelectedRows; }

    /// The current data column (-1 without columns).
    int SelectedIndex() const;
    void SetSelectedIndex(int value);
    /// The field of the current column (nullptr when none).
    TField* SelectedField() const;
    /// The current dataset row (0-based, -1 when none).
    int CurrentRow() const { return FCurrentRow; }
    /// Rows shown (the records, and the one being inserted).
    int DataRowCount() const;

    /// The editor is open over the current cell.
    bool EditorMode() const;
    /// Opens (when CanEditShow allows) or closes the editor; closing writes it.
    void SetEditorMode(bool value);
    /// The editor, nullptr before it was first needed. Owned by the grid.
    TInplaceEdit* InplaceEditor() const { return FEditor; }
    /// Writes the editor's text when modified; on a refused value shows the
    /// dataset's message, keeps the editor open and answers false.
    bool CommitEditor();
    /// Closes the editor without writing.
    void HideEditor();

    /// Draws a cell's field text as the grid does (background, text with
    /// the column's alignment and two pixels of margin).
    void DefaultDrawColumnCell(QPainter& painter, const QRect& rect, int dataCol,
                               TDBGridColumn& column, TGridDrawState state);
    /// Draws `text` in the cell (the column font, `highlight` colours).
    void WriteCellText(QPainter& painter, const QRect& rect, const std::string& text,
                       TAlignment alignment, TDBGridColumn& column, bool highlight);
    /// Qt's alignment of a cell text aligned `alignment`, centred vertically.
    static Qt::Alignment CellAlignment(TAlignment alignment);
    /// Writes a column's title caption in `rect` (its font, alignment and two
    /// pixels of margin), moved by `shift` pixels right and down.
    void DrawTitleText(QPainter& painter, const QRect& rect, const TDBGridColumn& column,
                       int shift = 0);
    /// Rectangle of a cell in the viewport (data row, data column).
    QRect CellRect(int dataCol, int dataRow) const;
    /// Reads the display texts of rows: moves the dataset there and back with
    /// its controls disabled (nothing while a record is edited). `read` is
    /// called positioned on each row of first..last that exists.
    void ForEachRow(int first, int last, const std::function<void(int row)>& read);

    TDrawColumnCellEvent OnDrawColumnCell;
    TColumnEvent OnTitleClick;
    TMovedEvent OnColumnMoved;
    TNotifyEvent OnEditButtonClick;
    TNotifyEvent OnDblClick;
    TNotifyEvent OnColWidthsChanged;

    // Entry points of the grid's own parts (model, header, delegate, editor).

    /// Paints one data cell (delegate).
    void PaintCell(QPainter& painter, const QRect& rect, int dataCol, int dataRow);
    /// Paints one title cell (header).
    void PaintTitle(QPainter& painter, const QRect& rect, int dataCol);
    /// The text of a cell as shown (model).
    std::string CellText(int dataCol, int dataRow);
    /// The grid key an editor passes on (Enter, Escape, Tab, rows).
    void EditorKeyDown(QKeyEvent& event);
    /// The ellipsis button was released over itself.
    void EditButtonClick();
    /// The text the editor starts with on the current cell (GetEditText).
    std::string CurrentEditText() { return GetEditText(); }
    /// Whether the current cell may be changed (CanEditModify).
    bool CurrentCellModifiable() { return CanEditModify(); }

protected:
    /// Draws a data cell, the record positioned: DefaultDrawColumnCell when
    /// DefaultDrawing, then DrawColumnCell.
    virtual void DrawCell(QPainter& painter, const QRect& rect, int dataCol, TGridDrawState state);
    /// Runs OnDrawColumnCell.
    virtual void DrawColumnCell(QPainter& painter, const QRect& rect, int dataCol,
                                TDBGridColumn& column, TGridDrawState state);
    /// Draws a title cell: a header section with the caption.
    virtual void DrawTitleCell(QPainter& painter, const QRect& rect, int dataCol,
                               TGridDrawState state);
    /// The text a cell shows for the positioned record (the field's display text).
    virtual std::string ColumnCellText(TDBGridColumn& column);
    /// The text PaintCell read for the cell being drawn, when `column` is
    /// that cell's column; nullptr outside a cell's drawing. Drawing code
    /// takes it instead of formatting the field once more.
    const std::string* PaintedText(const TDBGridColumn& column) const;
    /// Whether the cell's selection colours apply.
    virtual bool HighlightCell(int dataCol, int dataRow, const std::string& value,
                               TGridDrawState state);
    virtual void TitleClick(TDBGridColumn& column);
    virtual void ColumnMoved(int from, int to);
    virtual void ColWidthsChanged();
    virtual void DblClick();
    /// Whether the editor may open on the current cell.
    virtual bool CanEditShow();
    /// Whether the current cell's value may be changed.
    virtual bool CanEditModify();
    /// The text the editor starts with.
    virtual std::string GetEditText();
    /// Writes the editor's text into the current field (Edit first).
    virtual void SetEditText(const std::string& text);
    /// Makes the in-place editor.
    virtual TInplaceEdit* CreateEditor();
    /// The columns or the dataset's layout changed: lays the grid out again.
    virtual void LayoutChanged();
    /// The records changed.
    virtual void DataChanged();

    /// Paints the cells of the region, then the grid lines over them.
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TDBGridDataLink;
    friend class TDBGridColumns;
    void LinkActiveChanged();
    void LinkDataSetChanged();
    void LinkScrolled();
    void LinkRecordChanged(TField* field);
    void LinkEditingChanged();
    void LinkUpdateData();
    void ColumnsChanged();

    void BuildDefaultColumns();
    void ApplyLayout(bool keepTexts = false);
    bool TrackInsert();
    void SyncCurrent();
    void RowsInViewChanged();
    void MoveToRow(int row);
    void PlaceEditor();
    void ShowEditor();
    bool BeginWalk();
    bool WalkTo(int row);
    void EndWalk();
    int ActiveRow() const;
    int TextsKey(int dataRow) const;
    void RememberText(int dataRow, int dataCol, std::string text);
    const std::string* RememberedText(int dataRow, int dataCol) const;
    void SelectRange(int from, int to);
    void PaintArea(QPaintEvent* event);
    void DrawGridLines(const QRect& dirty);
    void DeleteRecord();

    std::unique_ptr<TDBGridDataLink> FDataLink;
    std::unique_ptr<TDBGridColumns> FColumns;
    TDBGridModel* FModel;
    TInplaceEdit* FEditor = nullptr;
    TBookmarkList FSelectedRows;
    TDBGridOptions FOptions = DefaultDBGridOptions;
    bool FDefaultDrawing = true;
    bool FReadOnly = false;
    int FCurrentRow = -1;
    int FInsertRow = -1;
    int FAnchorRow = -1;
    int FRowCount = 0;
    int FSyncing = 0;
    int FLayoutLock = 0;
    int FWalkDepth = 0;
    bool FWalkable = false;
    int FWalkOrigin = -1;
    int FWalkRow = -1;
    bool FWalkBof = false;
    bool FWalkEof = false;
    std::unordered_map<int, std::vector<std::string>> FRowTexts;
    const std::string* FPaintedText = nullptr;
    const TDBGridColumn* FPaintedColumn = nullptr;
    ShapedTextCache FShapedTexts;
};

} // namespace ovl
