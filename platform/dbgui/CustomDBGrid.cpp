/*
 * Shows a dataset as a Qt table with a row for each record, although the dataset gives access to
 * one active record at a time. The data link calls the Link methods, which recount rows and make
 * the current cell follow the active record; currentChanged moves the dataset the other way.
 * Painting walks the active record over the rows between BeginWalk and EndWalk and then puts it
 * back. Texts read on the way are remembered for times when the dataset must not move.
 * FLayoutLock, FSyncing and FWalkDepth keep these paths from setting each other off.
 */
#include "platform/dbgui/CustomDBGrid.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/DBGridColumn.h"
#include "platform/dbgui/DBGridDataLink.h"
#include "platform/dbgui/DBGridDelegate.h"
#include "platform/dbgui/DBGridHeader.h"
#include "platform/dbgui/DBGridModel.h"
#include "platform/dbgui/DBGuiTexts.h"
#include "platform/dbgui/InplaceEdit.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/ui/DialogService.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>

#include <algorithm>

namespace ovl {

namespace {

/// Rows whose texts are kept for drawing while a record is edited; beyond
/// that they are read again.
constexpr size_t RememberedRowsLimit = 4096;

} // namespace

// The grid's own headers are installed before the signals are connected, or the connections would
// belong to the headers they replace. SetOptions comes last because it applies the default options
// to both headers.
TCustomDBGrid::TCustomDBGrid(QWidget* parent, TDBGridColumns::TColumnFactory factory)
    : QTableView(parent), FDataLink(std::make_unique<TDBGridDataLink>(*this)),
      FColumns(std::make_unique<TDBGridColumns>(this, std::move(factory))),
      FModel(new TDBGridModel(*this))
{
    setHorizontalHeader(new TDBGridHeader(*this, Qt::Horizontal));
    setVerticalHeader(new TDBGridHeader(*this, Qt::Vertical));
    setModel(FModel);
    setItemDelegate(new TDBGridDelegate(*this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab is handled in keyPressEvent, where dgTabs decides whether it moves between columns.
    setTabKeyNavigation(false);
    setWordWrap(false);
    // The lines are the grid's own (DrawGridLines): the table view's are
    // drawn by a pen, whose long vertical lines the raster engine hands to
    // its threads, a dozen thread wake-ups a paint.
    setGridStyle(Qt::NoPen);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    const int rowHeight = fontMetrics().height() + 4;
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setMinimumSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section >= 0 && section < FColumns->Count())
            RunGuarded([&] { TitleClick(FColumns->Items(section)); });
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (FLayoutLock > 0 || section >= FColumns->Count())
                    return;
                // While the lock is held ColumnsChanged does not rebuild the layout, so storing
                // the width cannot reset the model in the middle of a drag.
                ++FLayoutLock;
                FColumns->Items(section).SetWidth(size);
                --FLayoutLock;
                PlaceEditor();
                ColWidthsChanged();
            });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (FLayoutLock > 0)
            return;
        // The collection keeps the order: the header's own move is
        // undone and the column moved instead.
        ++FLayoutLock;
        // This emits sectionMoved again, which the lock makes the handler ignore. A drag from 1 to
        // 3 is undone by moveSection(3, 1), and then ColumnMoved(1, 3) reorders the collection.
        horizontalHeader()->moveSection(to, from);
        --FLayoutLock;
        RunGuarded([&] { ColumnMoved(from, to); });
    });
    SetOptions(FOptions);
}

TCustomDBGrid::~TCustomDBGrid()
{
    // The link is made quiet and detached while the grid's members are all still alive.
    FDataLink->SetQuiet(true);
    FDataLink->SetDataSource(nullptr);
}

TDataSource* TCustomDBGrid::DataSource() const
{
    return FDataLink->DataSource();
}

void TCustomDBGrid::SetDataSource(TDataSource* value)
{
    if (value == DataSource())
        return;
    // Hides without committing, before the link leaves the dataset that the editor's text belongs
    // to.
    HideEditor();
    FDataLink->SetDataSource(value);
    LinkActiveChanged();
}

void TCustomDBGrid::SetOptions(TDBGridOptions value)
{
    // Row selection rules out cell editing. Asking for dgRowSelect together with dgEditing stores
    // dgRowSelect alone.
    if (value & dgRowSelect)
        value &= ~(dgEditing | dgAlwaysShowEditor);
    FOptions = value;
    horizontalHeader()->setVisible((value & dgTitles) != 0);
    verticalHeader()->setVisible((value & dgIndicator) != 0);
    horizontalHeader()->setSectionsMovable((value & dgColumnResize) != 0);
    horizontalHeader()->setSectionResizeMode((value & dgColumnResize) ? QHeaderView::Interactive
                                                                      : QHeaderView::Fixed);
    setShowGrid((value & (dgColLines | dgRowLines)) != 0);
    if (!(value & dgMultiSelect))
        FSelectedRows.Clear();
    if (!(value & dgEditing))
        HideEditor();
    viewport()->update();
}

void TCustomDBGrid::SetReadOnly(bool value)
{
    FReadOnly = value;
    if (value)
        HideEditor();
}

// Falls back to column 0 when the view has no current cell, as after a model reset; -1 means that
// there are no columns.
int TCustomDBGrid::SelectedIndex() const
{
    const int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 && FColumns->Count() > 0)
        return 0;
    return column;
}

// Goes through currentChanged, which can put the old cell back when the editor's text is refused.
// An index out of range, or a grid without rows, leaves the cell alone.
void TCustomDBGrid::SetSelectedIndex(int value)
{
    if (value < 0 || value >= FColumns->Count())
        return;
    const int row = std::max(FCurrentRow, 0);
    if (row < DataRowCount())
        setCurrentIndex(FModel->index(row, value));
}

TField* TCustomDBGrid::SelectedField() const
{
    const int index = SelectedIndex();
    return index >= 0 && index < FColumns->Count() ? FColumns->Items(index).Field() : nullptr;
}

int TCustomDBGrid::DataRowCount() const
{
    return FRowCount;
}

// --- Links ----------------------------------------------------------------------

void TCustomDBGrid::LinkActiveChanged()
{
    HideEditor();
    FSelectedRows.SetDataSet(FDataLink->Active() ? FDataLink->DataSet() : nullptr);
    if (!FDataLink->Active())
        FSelectedRows.SetDataSet(nullptr);
    for (int i = 0; i < FColumns->Count(); ++i)
        FColumns->Items(i).ResetField();
    // Columns in the default state follow the fields of whatever dataset is active; a customized
    // set, such as ColumnMoved leaves, is kept.
    if (FColumns->State() == csDefault)
        BuildDefaultColumns();
    LayoutChanged();
}

void TCustomDBGrid::BuildDefaultColumns()
{
    FColumns->BeginUpdate();
    // Cleared in either case, so an inactive link leaves the grid without default columns.
    FColumns->Clear();
    if (TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr)
        for (int i = 0; i < ds->FieldCount(); ++i)
            if (ds->Fields(i).Visible())
                FColumns->AddDefault().SetField(&ds->Fields(i));
    FColumns->EndUpdate();
}

void TCustomDBGrid::ColumnsChanged()
{
    if (FLayoutLock == 0)
        LayoutChanged();
}

void TCustomDBGrid::LayoutChanged()
{
    ApplyLayout();
}

// Recounts the rows, resets the model and sets column widths under the layout lock, so that the
// header's signals are not taken for the user's. keepTexts is for times when the dataset cannot be
// walked to read the texts again.
void TCustomDBGrid::ApplyLayout(bool keepTexts)
{
    // A reset forgets the current cell: its column is put back afterwards.
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    ++FLayoutLock;
    if (!keepTexts)
        FRowTexts.clear();
    FRowCount = 0;
    if (TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr) {
        // A negative count is taken as no rows. The record being inserted gets a row on top of the
        // count: 10 records in dsInsert make 11 rows.
        FRowCount = std::max(ds->RecordCount(), 0);
        if (ds->State() == dsInsert)
            ++FRowCount;
    }
    FModel->Reset();
    for (int i = 0; i < FColumns->Count(); ++i) {
        const TDBGridColumn& column = FColumns->Items(i);
        setColumnHidden(i, !column.Visible());
        horizontalHeader()->resizeSection(i, column.Width());
    }
    --FLayoutLock;
    if (FColumns->Count() > 0 && FRowCount > 0) {
        // Makes currentChanged return at once: restoring the cell after a reset must not commit
        // the editor or move the dataset.
        ++FSyncing;
        selectionModel()->setCurrentIndex(
            FModel->index(std::max(FCurrentRow, 0), std::min(column, FColumns->Count() - 1)),
            QItemSelectionModel::NoUpdate);
        --FSyncing;
    }
    SyncCurrent();
}

// The start and end of an insert are dealt with wholly by TrackInsert. Otherwise a changed row
// count needs a new layout, while an equal one needs just the current row and the rows in view
// refreshed.
void TCustomDBGrid::LinkDataSetChanged()
{
    if (TrackInsert())
        return;
    TDataSet* ds = FDataLink->DataSet();
    // While a record is edited the others keep the texts read before.
    const bool browsing = ds && ds->State() == dsBrowse;
    int count = ds && FDataLink->Active() ? std::max(ds->RecordCount(), 0) : 0;
    if (ds && ds->State() == dsInsert)
        ++count;
    if (count != FRowCount) {
        // Outside dsBrowse the texts are kept, because BeginWalk then refuses to move the dataset
        // and they could not be read again.
        ApplyLayout(!browsing);
    } else {
        if (browsing)
            FRowTexts.clear();
        SyncCurrent();
        RowsInViewChanged();
    }
    DataChanged();
}

// Compares the dataset's state with FInsertRow, where -1 means no insert, and acts on a change
// between the two. Returns true when it has rebuilt the grid, so callers skip their own refresh.
bool TCustomDBGrid::TrackInsert()
{
    TDataSet* ds = FDataLink->DataSet();
    const bool inserting = ds && ds->State() == dsInsert;
    if (inserting == (FInsertRow >= 0))
        return false;
    // At the end of the data the new row goes below the last: with 10 rows it is row 10, which
    // exists once ApplyLayout has counted 11. Elsewhere it takes the active row's place and pushes
    // that record down.
    if (inserting)
        FInsertRow = ds->Eof() ? FRowCount : std::max(FCurrentRow, 0);
    else
        FInsertRow = -1;
    // Rows shift around the inserted one; what was read stays and is found
    // one row lower below it.
    ApplyLayout(inserting);
    DataChanged();
    return true;
}

void TCustomDBGrid::DataChanged()
{
    // Text typed but not yet committed is left alone, since UpdateContents would overwrite it.
    if (EditorMode() && !FEditor->isModified())
        FEditor->UpdateContents();
    viewport()->update();
}

void TCustomDBGrid::LinkScrolled()
{
    const int before = FCurrentRow;
    SyncCurrent();
    if (before >= 0 && before < FRowCount)
        FModel->RowsChanged(before, before);
    // Unlike in DataChanged, the modified flag is not asked: the active record is another one now,
    // and the editor has to show its text.
    if (EditorMode())
        FEditor->UpdateContents();
}

void TCustomDBGrid::LinkRecordChanged(TField*)
{
    if (FCurrentRow >= 0 && FCurrentRow < FRowCount) {
        // During an insert the active record's texts are stored under -1, the key that TextsKey
        // gives the inserted row.
        FRowTexts.erase(FInsertRow >= 0 ? -1 : FCurrentRow);
        FModel->RowsChanged(FCurrentRow, FCurrentRow);
    }
    if (EditorMode() && !FEditor->isModified())
        FEditor->UpdateContents();
}

void TCustomDBGrid::LinkEditingChanged()
{
    if (!TrackInsert() && FCurrentRow >= 0)
        FModel->RowsChanged(FCurrentRow, FCurrentRow);
}

void TCustomDBGrid::LinkUpdateData()
{
    if (EditorMode() && FEditor->isModified()) {
        // If this throws, the modified flag stays set and the text still counts as uncommitted.
        SetEditText(FromQString(FEditor->text()));
        FEditor->setModified(false);
    }
}

int TCustomDBGrid::ActiveRow() const
{
    TDataSet* ds = FDataLink->DataSet();
    // With an empty dataset the insert row is the answer: 0 while its first record is being
    // entered, otherwise -1.
    if (!ds || !FDataLink->Active() || ds->IsEmpty())
        return FInsertRow;
    if (FInsertRow >= 0)
        return FInsertRow;
    // RecNo counts from 1 and rows from 0, so record 5 is row 4. Zero or less means that no row is
    // active.
    const int recNo = ds->RecNo();
    return recNo > 0 ? recNo - 1 : -1;
}

void TCustomDBGrid::SyncCurrent()
{
    const int before = FCurrentRow;
    // Keeps the row inside the model if the record number runs ahead of the rows counted; without
    // rows the result is -1.
    FCurrentRow = std::min(ActiveRow(), FRowCount - 1);
    ++FSyncing;
    if (FCurrentRow >= 0) {
        const int column = std::clamp(SelectedIndex(), 0, std::max(FColumns->Count() - 1, 0));
        if (FColumns->Count() > 0) {
            const QModelIndex index = FModel->index(FCurrentRow, column);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            scrollTo(index);
        }
    }
    --FSyncing;
    // The row left and the row entered both change their look, so both are reported to the views.
    if (before != FCurrentRow) {
        if (before >= 0 && before < FRowCount)
            FModel->RowsChanged(before, before);
        if (FCurrentRow >= 0)
            FModel->RowsChanged(FCurrentRow, FCurrentRow);
    }
    PlaceEditor();
}

void TCustomDBGrid::RowsInViewChanged()
{
    // Rows out of view are read when they scroll in; telling the views of
    // every record would have the indicator column walk all its sections.
    const int height = viewport()->height();
    if (FRowCount == 0 || height <= 0)
        return;
    // rowAt gives -1 where no row lies. At the lower edge that means the rows end above it, so the
    // last one is used: 5 rows in a tall grid refresh 0 to 4.
    const int first = std::max(rowAt(0), 0);
    const int last = rowAt(height - 1);
    FModel->RowsChanged(first, last < 0 ? FRowCount - 1 : last);
}

// --- Reading rows beside the active record ----------------------------------------

bool TCustomDBGrid::BeginWalk()
{
    // Walks may nest, as when ForEachRow runs inside a paint. The outermost call decides whether
    // the dataset may move and saves its position; inner calls share that. The depth is counted
    // even when the answer is false, so every BeginWalk needs its EndWalk.
    if (FWalkDepth++ > 0)
        return FWalkable;
    TDataSet* ds = FDataLink->DataSet();
    // Only a browsing dataset is moved: a record being edited or inserted has to stay the active
    // one.
    FWalkable = ds && FDataLink->Active() && ds->State() == dsBrowse && !ds->IsEmpty();
    if (FWalkable) {
        // The moves of a walk are temporary, so neither this grid nor other controls on the
        // dataset should follow them.
        FDataLink->SetQuiet(true);
        ds->DisableControls();
        FWalkOrigin = FWalkRow = FCurrentRow;
        FWalkBof = ds->Bof();
        FWalkEof = ds->Eof();
    }
    return FWalkable;
}

// Adds what MoveBy really covered, so FWalkRow stays true when the data ends early: from row 3
// towards 10 in 8 rows it stops at 7 and returns false. Without a walk just the active row can be
// read.
bool TCustomDBGrid::WalkTo(int row)
{
    if (!FWalkable)
        return row == FCurrentRow && FCurrentRow >= 0;
    const int distance = row - FWalkRow;
    if (distance != 0)
        FWalkRow += FDataLink->DataSet()->MoveBy(distance);
    return FWalkRow == row;
}

void TCustomDBGrid::EndWalk()
{
    // Inner ends leave the position to the outermost one. A refused walk has moved and disabled
    // nothing, so there is nothing to undo.
    if (--FWalkDepth > 0 || !FWalkable)
        return;
    TDataSet* ds = FDataLink->DataSet();
    // No exception may leave this block: the controls would stay disabled and the link quiet, and
    // paintEvent calls EndWalk outside its own try.
    try {
        // First and Last bring back the ends a navigator shows.
        if (FWalkBof)
            ds->First();
        else if (FWalkEof)
            ds->Last();
        else if (FWalkRow != FWalkOrigin)
            ds->MoveBy(FWalkOrigin - FWalkRow);
    } catch (...) {
        // The active record is where the walk left it; the grid follows.
        FWalkOrigin = -1;
    }
    ds->EnableControlsUnchanged();
    FDataLink->SetQuiet(false);
    FWalkable = false;
    // Without a row to go back to, the grid takes over the dataset's position as it is.
    if (FWalkOrigin < 0)
        SyncCurrent();
}

// Calls read with the dataset standing on each row that can be reached. Rows outside the grid are
// cut off, and where walking is refused the active row alone is visited. EndWalk also runs when
// read throws, so the active record is put back.
void TCustomDBGrid::ForEachRow(int first, int last, const std::function<void(int row)>& read)
{
    BeginWalk();
    try {
        for (int row = std::max(first, 0); row <= last && row < FRowCount; ++row)
            if (WalkTo(row))
                read(row);
    } catch (...) {
        EndWalk();
        throw;
    }
    EndWalk();
}

int TCustomDBGrid::TextsKey(int dataRow) const
{
    // While a record is inserted its texts are kept apart (-1), and the rows
    // after it were read when they stood one higher: the new row must not
    // take the texts of the record it pushed down.
    if (FInsertRow < 0 || dataRow < FInsertRow)
        return dataRow;
    // With the insert at row 3, row 2 keeps key 2, row 3 has -1 and row 4 has key 3, under which
    // that record was read before the insert.
    return dataRow == FInsertRow ? -1 : dataRow - 1;
}

void TCustomDBGrid::RememberText(int dataRow, int dataCol, std::string text)
{
    // The whole store is dropped, not its oldest rows; while browsing, rows are read again as they
    // are painted.
    if (FRowTexts.size() > RememberedRowsLimit)
        FRowTexts.clear();
    std::vector<std::string>& texts = FRowTexts[TextsKey(dataRow)];
    // A row is painted column by column: its slots are made at once.
    if (int(texts.size()) <= dataCol)
        texts.resize(size_t(std::max(dataCol + 1, FColumns->Count())));
    texts[size_t(dataCol)] = std::move(text);
}

const std::string* TCustomDBGrid::RememberedText(int dataRow, int dataCol) const
{
    const auto found = FRowTexts.find(TextsKey(dataRow));
    // nullptr means that the row was never read. A slot made by the resize in RememberText but not
    // filled yet gives an empty string instead. The pointer is good until the stored texts change.
    if (found == FRowTexts.end() || int(found->second.size()) <= dataCol)
        return nullptr;
    return &found->second[size_t(dataCol)];
}

// --- Drawing -----------------------------------------------------------------------

void TCustomDBGrid::paintEvent(QPaintEvent* event)
{
    // One walk spans the whole paint, so PaintCell steps from row to row without returning to the
    // active record after each cell.
    const bool walking = BeginWalk();
    try {
        // The table view draws each column line over the height of each
        // rectangle it repaints, which draws nothing over a rectangle one
        // pixel high (as a scroll leaves at the top): such a rectangle is
        // painted taller, the region still bounding the pixels changed.
        const QRegion& region = event->region();
        const bool thin = std::any_of(region.begin(), region.end(),
                                      [](const QRect& r) { return r.height() < 2; });
        if (thin) {
            for (const QRect& rect : region) {
                // One pixel is added above and below: a rectangle of height 1 at y = 0 becomes 3
                // high, from -1 to 1.
                QPaintEvent part(rect.height() < 2 ? rect.adjusted(0, -1, 0, 1) : rect);
                PaintArea(&part);
            }
        } else {
            PaintArea(event);
        }
    } catch (...) {
        // A record that cannot be read is left blank; the walk still ends.
        (void)walking;
    }
    EndWalk();
}

void TCustomDBGrid::PaintArea(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    // Runs after the cells are painted, so the lines lie on top. With any other grid style the
    // table view draws lines itself, and these would double them.
    if (!showGrid() || gridStyle() != Qt::NoPen)
        return;
    for (const QRect& rect : event->region())
        DrawGridLines(rect);
}

void TCustomDBGrid::DrawGridLines(const QRect& dirty)
{
    // The lines the table view draws with a solid pen one pixel wide, on the
    // same pixels, as filled rectangles: one line under each row and one
    // right of each column, where the sections meet `dirty`.
    const QHeaderView& rows = *verticalHeader();
    const QHeaderView& columns = *horizontalHeader();
    const bool rightToLeft = isRightToLeft();
    QRect area = dirty;
    // Ends the area at the last row's line: 5 rows of 20 pixels, not scrolled, reach down to y =
    // 99 at most.
    area.setBottom(std::min(area.bottom(), rows.length() - rows.offset() - 1));
    // From left to right this is the x of the last column's final pixel, hence the 1 taken off.
    // From right to left it is a width, measured back from the viewport's right edge.
    const int right = columns.length() - columns.offset() - (rightToLeft ? 0 : 1);
    if (rightToLeft)
        area.setLeft(std::max(area.left(), viewport()->width() - right));
    else
        area.setRight(std::min(area.right(), right));
    if (!area.isValid() || rows.count() == 0 || columns.count() == 0)
        return;
    int first = rows.visualIndexAt(area.top());
    int last = rows.visualIndexAt(area.bottom());
    if (last < 0)
        last = rows.count() - 1;
    if (first < 0 || first > last)
        return;
    while (last >= first && rows.isSectionHidden(rows.logicalIndex(last)))
        --last;
    int left = columns.visualIndexAt(area.left());
    int rightmost = columns.visualIndexAt(area.right());
    // In a right-to-left layout the left edge has the higher visual index; swapped, the loop below
    // can still count upwards.
    if (rightToLeft)
        std::swap(left, rightmost);
    if (left < 0)
        left = 0;
    if (rightmost < 0)
        rightmost = columns.count() - 1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QPainter painter(viewport());
    for (int visual = first; visual <= last; ++visual) {
        const int row = rows.logicalIndex(visual);
        if (rows.isSectionHidden(row))
            continue;
        // The last pixel line inside the row: at position 40 with height 20 that is y = 59.
        const int y = rowViewportPosition(row) + rowHeight(row) - 1;
        painter.fillRect(QRect(area.left(), y, area.width(), 1), colour);
    }
    for (int visual = left; visual <= rightmost; ++visual) {
        const int column = columns.logicalIndex(visual);
        if (columns.isSectionHidden(column))
            continue;
        // The line takes the column's last pixel, or its first in a right-to-left layout. A column
        // at 100 that is 50 wide gets x = 149 or x = 100.
        const int x = columnViewportPosition(column) + (rightToLeft ? 0 : columnWidth(column) - 1);
        painter.fillRect(QRect(x, area.top(), 1, area.height()), colour);
    }
}

QRect TCustomDBGrid::CellRect(int dataCol, int dataRow) const
{
    return visualRect(FModel->index(dataRow, dataCol));
}

// A row the dataset can stand on is read, drawn through DrawCell with its event, and remembered.
// For other rows the remembered text is drawn directly, without the event, as the active record is
// not the one being painted.
void TCustomDBGrid::PaintCell(QPainter& painter, const QRect& rect, int dataCol, int dataRow)
{
    if (dataCol < 0 || dataCol >= FColumns->Count())
        return;
    TGridDrawState state = 0;
    const bool current = dataRow == FCurrentRow;
    if (current && (dataCol == SelectedIndex() || (FOptions & dgRowSelect)))
        state |= gdSelected | (hasFocus() ? gdFocused : 0u);
    TDBGridColumn& column = FColumns->Items(dataCol);
    const bool live = current || (FWalkDepth > 0 && FWalkable);
    if (live && WalkTo(dataRow)) {
        // The field is formatted once: drawing takes the text read here.
        std::string text = ColumnCellText(column);
        // Points at a local string, so both pointers are cleared on each way out, and before the
        // string is moved into the store.
        FPaintedText = &text;
        FPaintedColumn = &column;
        try {
            DrawCell(painter, rect, dataCol, state);
        } catch (...) {
            FPaintedText = nullptr;
            FPaintedColumn = nullptr;
            throw;
        }
        FPaintedText = nullptr;
        FPaintedColumn = nullptr;
        RememberText(dataRow, dataCol, std::move(text));
        return;
    }
    // Also reached when the walk could not get to the row. A row without remembered texts gets its
    // background and nothing more.
    const std::string* text = RememberedText(dataRow, dataCol);
    painter.fillRect(rect, column.Color());
    if (text)
        WriteCellText(painter, rect, *text, column.Alignment(), column,
                      HighlightCell(dataCol, dataRow, *text, state));
}

void TCustomDBGrid::DrawCell(QPainter& painter, const QRect& rect, int dataCol,
                             TGridDrawState state)
{
    TDBGridColumn& column = FColumns->Items(dataCol);
    // The event runs after the default drawing and can paint over it; with default drawing off,
    // DrawColumnCell alone fills the cell.
    if (FDefaultDrawing)
        DefaultDrawColumnCell(painter, rect, dataCol, column, state);
    DrawColumnCell(painter, rect, dataCol, column, state);
}

void TCustomDBGrid::DrawColumnCell(QPainter& painter, const QRect& rect, int dataCol,
                                   TDBGridColumn& column, TGridDrawState state)
{
    if (OnDrawColumnCell)
        OnDrawColumnCell(*this, painter, rect, dataCol, column, state);
}

void TCustomDBGrid::DefaultDrawColumnCell(QPainter& painter, const QRect& rect, int dataCol,
                                          TDBGridColumn& column, TGridDrawState state)
{
    // PaintCell has already formatted this column's text. For a call from elsewhere, or for
    // another column, the field is formatted here, and `own` keeps that string alive for the
    // reference.
    const std::string* painted = PaintedText(column);
    const std::string own = painted ? std::string() : ColumnCellText(column);
    const std::string& text = painted ? *painted : own;
    WriteCellText(painter, rect, text, column.Alignment(), column,
                  HighlightCell(dataCol, FCurrentRow, text, state));
}

const std::string* TCustomDBGrid::PaintedText(const TDBGridColumn& column) const
{
    return FPaintedColumn == &column ? FPaintedText : nullptr;
}

void TCustomDBGrid::WriteCellText(QPainter& painter, const QRect& rect, const std::string& text,
                                  TAlignment alignment, TDBGridColumn& column, bool highlight)
{
    const QPalette& colours = palette();
    painter.fillRect(rect, highlight ? colours.color(QPalette::Highlight) : column.Color());
    // Setting a font resolves it for the device again, a tenth of a cell's
    // drawing; the painter mostly holds the column's font already.
    if (painter.font() != column.Font())
        painter.setFont(column.Font());
    painter.setPen(colours.color(highlight ? QPalette::HighlightedText : QPalette::Text));
    FShapedTexts.Draw(painter, rect.adjusted(2, 0, -2, 0), int(CellAlignment(alignment)), text);
}

std::string TCustomDBGrid::ColumnCellText(TDBGridColumn& column)
{
    const TField* field = column.Field();
    return field ? field->DisplayText() : std::string();
}

std::string TCustomDBGrid::CellText(int dataCol, int dataRow)
{
    if (dataCol < 0 || dataCol >= FColumns->Count())
        return {};
    std::string text;
    // Tells a field whose text is empty from a row that was not reached. Testing the text itself
    // would bring back an older remembered one for an empty field.
    bool read = false;
    ForEachRow(dataRow, dataRow, [&](int) {
        text = ColumnCellText(FColumns->Items(dataCol));
        read = true;
    });
    if (!read)
        if (const std::string* remembered = RememberedText(dataRow, dataCol))
            text = *remembered;
    return text;
}

bool TCustomDBGrid::HighlightCell(int, int, const std::string&, TGridDrawState state)
{
    bool result = false;
    // Asks about the record the dataset stands on, which during a walk is the one being painted.
    if ((FOptions & dgMultiSelect) && FDataLink->Active())
        result = FSelectedRows.CurrentRowSelected();
    if (!result)
        result = (state & gdSelected) && ((FOptions & dgAlwaysShowSelection) || hasFocus());
    return result;
}

void TCustomDBGrid::PaintTitle(QPainter& painter, const QRect& rect, int dataCol)
{
    if (dataCol >= 0 && dataCol < FColumns->Count())
        DrawTitleCell(painter, rect, dataCol, gdFixed);
}

void TCustomDBGrid::DrawTitleCell(QPainter& painter, const QRect& rect, int dataCol, TGridDrawState)
{
    const TDBGridColumn& column = FColumns->Items(dataCol);
    QStyleOptionHeader option;
    option.initFrom(horizontalHeader());
    option.rect = rect;
    option.section = dataCol;
    option.state |= QStyle::State_Raised;
    option.palette.setColor(QPalette::Button, column.TitleColor());
    // Draws the section's frame and background but no label; the caption follows separately in the
    // column's own title font and alignment.
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, horizontalHeader());
    DrawTitleText(painter, rect, column);
}

Qt::Alignment TCustomDBGrid::CellAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case taLeftJustify:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

void TCustomDBGrid::DrawTitleText(QPainter& painter, const QRect& rect, const TDBGridColumn& column,
                                  int shift)
{
    painter.setFont(column.TitleFont());
    painter.setPen(palette().color(QPalette::ButtonText));
    FShapedTexts.Draw(painter, rect.adjusted(2, 0, -2, 0).translated(shift, shift),
                      int(CellAlignment(column.TitleAlignment())), column.TitleCaption());
}

// --- Events ------------------------------------------------------------------------

void TCustomDBGrid::TitleClick(TDBGridColumn& column)
{
    if (OnTitleClick)
        OnTitleClick(*this, column);
}

void TCustomDBGrid::ColumnMoved(int from, int to)
{
    // Set before the move, so that a later LinkActiveChanged does not rebuild default columns and
    // lose the new order.
    FColumns->SetState(csCustomized);
    FColumns->Move(from, to);
    if (OnColumnMoved)
        OnColumnMoved(*this, from, to);
}

void TCustomDBGrid::ColWidthsChanged()
{
    if (OnColWidthsChanged)
        OnColWidthsChanged(*this);
}

void TCustomDBGrid::DblClick()
{
    if (OnDblClick)
        OnDblClick(*this);
}

void TCustomDBGrid::EditButtonClick()
{
    if (OnEditButtonClick)
        OnEditButtonClick(*this);
}

void TCustomDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    PlaceEditor();
}

void TCustomDBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    PlaceEditor();
}

void TCustomDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Changes the grid makes itself while following the dataset end here; otherwise they would
    // move the dataset again.
    if (FSyncing > 0 || !current.isValid())
        return;
    if (current.row() != FCurrentRow || current.column() != previous.column()) {
        if (!CommitEditor()) {
            // Refused text keeps the user on the previous cell. The counter stops this step back
            // from being handled as a further move, and the dataset has not moved yet.
            ++FSyncing;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
            --FSyncing;
            return;
        }
    }
    if (current.row() != FCurrentRow)
        MoveToRow(current.row());
    if (EditorMode() || (FOptions & dgAlwaysShowEditor))
        ShowEditor();
    viewport()->update();
}

void TCustomDBGrid::MoveToRow(int row)
{
    TDataSet* ds = FDataLink->DataSet();
    if (!ds || !FDataLink->Active())
        return;
    try {
        if (FInsertRow >= 0 && row != FInsertRow && !ds->Modified() && (FOptions & dgCancelOnExit))
            ds->Cancel();
        const int from = ActiveRow();
        if (from >= 0 && row != from)
            ds->MoveBy(row - from);
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
    // Also runs after a failure: the table's current cell already stands on the new row and has to
    // return to wherever the dataset is.
    SyncCurrent();
}

// The ends may come in either order: 7 and 3 select rows 3 to 7. The dataset stands on each row in
// turn, so its current bookmark is the one added.
void TCustomDBGrid::SelectRange(int from, int to)
{
    if (from > to)
        std::swap(from, to);
    ForEachRow(from, to, [this](int) { FSelectedRows.SetCurrentRowSelected(true); });
}

void TCustomDBGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Worked out before the base class handles the press, which changes the current cell. True
    // when the cell was already current and the grid had the focus, so a first click selects and
    // the next one edits.
    const bool again = index.isValid() && index.row() == FCurrentRow &&
                       index.column() == SelectedIndex() && hasFocus();
    const Qt::KeyboardModifiers mods = event->modifiers();
    QTableView::mousePressEvent(event);
    if (!index.isValid() || event->button() != Qt::LeftButton)
        return;
    // The base handler has run by now, and with it currentChanged, so the active record is the
    // pressed row unless that move was refused.
    if ((FOptions & dgMultiSelect) && FDataLink->Active()) {
        if (mods & Qt::ControlModifier) {
            FSelectedRows.SetCurrentRowSelected(!FSelectedRows.CurrentRowSelected());
        } else if ((mods & Qt::ShiftModifier) && FAnchorRow >= 0) {
            FSelectedRows.Clear();
            SelectRange(FAnchorRow, index.row());
        } else {
            FSelectedRows.Clear();
        }
        // Shift leaves the anchor where it is, so ranges start from the same row: with anchor 2,
        // Shift-clicks on 5 and then 4 select 2 to 5, then 2 to 4.
        if (!(mods & Qt::ShiftModifier))
            FAnchorRow = index.row();
        viewport()->update();
    }
    if (again && (FOptions & dgEditing) && !EditorMode())
        ShowEditor();
}

void TCustomDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (indexAt(event->position().toPoint()).isValid())
        RunGuarded([this] { DblClick(); });
}

// Keys are tried in order: opening the editor, commands to the dataset, Tab, then typed
// characters. What none of them takes goes to the table view, which does the cursor movement.
void TCustomDBGrid::keyPressEvent(QKeyEvent* event)
{
    TDataSet* ds = FDataLink->Active() ? FDataLink->DataSet() : nullptr;
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2) &&
        (FOptions & dgEditing)) {
        ShowEditor();
        return;
    }
    if (key == Qt::Key_Escape && ds && (ds->State() == dsEdit || ds->State() == dsInsert)) {
        RunGuarded([ds] { ds->Cancel(); });
        return;
    }
    if (key == Qt::Key_Insert && !ctrl && ds && !FReadOnly && (FOptions & dgEditing)) {
        RunGuarded([ds] { ds->Insert(); });
        return;
    }
    if (key == Qt::Key_Delete && ctrl && ds && !FReadOnly) {
        RunGuarded([this] { DeleteRecord(); });
        return;
    }
    if (key == Qt::Key_Tab && (FOptions & dgTabs)) {
        // Stops at the last column. Without columns this comes to -1, which SetSelectedIndex
        // ignores.
        SetSelectedIndex(std::min(SelectedIndex() + 1, FColumns->Count() - 1));
        return;
    }
    const QString text = event->text();
    if (EditorMode() && !text.isEmpty() && text.at(0).isPrint()) {
        QApplication::sendEvent(FEditor, event);
        return;
    }
    if ((FOptions & dgEditing) && !text.isEmpty() && text.at(0).isPrint() && !ctrl) {
        ShowEditor();
        // The character that opens the editor replaces its contents, because everything is
        // selected before the key is passed on. If no editable editor appears, the key is dropped.
        if (EditorMode() && !FEditor->isReadOnly()) {
            FEditor->selectAll();
            QApplication::sendEvent(FEditor, event);
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

void TCustomDBGrid::DeleteRecord()
{
    TDataSet* ds = FDataLink->DataSet();
    if (!ds || ds->IsEmpty() || !ds->CanModify())
        return;
    if ((FOptions & dgConfirmDelete) &&
        MessageDlg(dbguitexts::SDeleteRecordQuestion, mtConfirmation, mbOK | mbCancel) != mrOk)
        return;
    // Deleting brings another record under the cell, so the editor and any text not yet committed
    // go first.
    HideEditor();
    ds->Delete();
}

// --- The editor ----------------------------------------------------------------------

bool TCustomDBGrid::EditorMode() const
{
    // The widget is kept after hiding, so its visibility and not the pointer tells whether editing
    // is on.
    return FEditor && FEditor->isVisible();
}

void TCustomDBGrid::SetEditorMode(bool value)
{
    if (value) {
        ShowEditor();
    } else if (CommitEditor()) {
        HideEditor();
    }
}

TInplaceEdit* TCustomDBGrid::CreateEditor()
{
    return new TInplaceEdit(*this);
}

bool TCustomDBGrid::CanEditShow()
{
    return (FOptions & dgEditing) && !(FOptions & dgRowSelect) && FDataLink->Active() &&
           FCurrentRow >= 0 && SelectedIndex() >= 0 && isVisible();
}

// Separate from CanEditShow: a cell that cannot be changed may still show an editor, and
// SetEditText is where a change is turned down.
bool TCustomDBGrid::CanEditModify()
{
    const TDBGridColumn* column =
        SelectedIndex() >= 0 ? &FColumns->Items(SelectedIndex()) : nullptr;
    const TField* field = column ? column->Field() : nullptr;
    return !FReadOnly && FDataLink->Active() && !FDataLink->ReadOnly() && field &&
           !column->ReadOnly() && field->CanModify();
}

std::string TCustomDBGrid::GetEditText()
{
    const TField* field = SelectedField();
    // Takes Text, where painted cells use DisplayText; SetEditText hands the edited text back
    // through SetText.
    return field ? field->Text() : std::string();
}

void TCustomDBGrid::SetEditText(const std::string& text)
{
    TField* field = SelectedField();
    if (!field)
        return;
    // CommitEditor turns this exception into a message and keeps the editor open; through
    // LinkUpdateData it reaches the caller.
    if (!CanEditModify())
        throw EDatabaseError(Format(dbguitexts::SCellNotEditable, field->DisplayName()));
    if (!FDataLink->Editing() && !FDataLink->Edit())
        return;
    field->SetText(text);
}

void TCustomDBGrid::ShowEditor()
{
    if (!CanEditShow()) {
        HideEditor();
        return;
    }
    if (EditorMode()) {
        // Another cell: the editor takes its style and text.
        FEditor->UpdateContents();
        FEditor->setModified(false);
        PlaceEditor();
        return;
    }
    if (!FEditor)
        FEditor = CreateEditor();
    FEditor->UpdateContents();
    FEditor->setModified(false);
    // Shown before it is placed, because PlaceEditor does nothing while the editor is hidden.
    FEditor->show();
    PlaceEditor();
    FEditor->setFocus();
    FEditor->selectAll();
}

void TCustomDBGrid::PlaceEditor()
{
    if (!EditorMode())
        return;
    const QRect rect = CellRect(SelectedIndex(), FCurrentRow);
    if (rect.isEmpty() || !viewport()->rect().intersects(rect)) {
        // Moved and not hidden, since hiding would end EditorMode and the editor would not return
        // when its cell scrolls back. For a cell 80 wide it goes to x = -90.
        FEditor->move(-rect.width() - 10, 0); // out of sight while scrolled away
        return;
    }
    FEditor->setGeometry(rect);
}

// True means that the cell may be left: no editor is open, nothing was changed, or SetEditText
// returned normally. After an Exception the message is shown, the text stays marked as modified
// and the result is false.
bool TCustomDBGrid::CommitEditor()
{
    if (!EditorMode() || !FEditor->isModified())
        return true;
    try {
        SetEditText(FromQString(FEditor->text()));
        FEditor->setModified(false);
        return true;
    } catch (const Exception& e) {
        MessageDlg(e.Message(), mtError, mbOK);
    }
    // The editor may have been hidden by the time the message closes.
    if (FEditor->isVisible())
        FEditor->setFocus();
    return false;
}

void TCustomDBGrid::HideEditor()
{
    if (!EditorMode())
        return;
    if (FEditor->ListVisible())
        FEditor->CloseUp(false);
    // Asked before hiding, which takes the focus away. The grid claims it only if the editor had
    // it, so that no other control loses its focus.
    const bool focused = FEditor->hasFocus();
    FEditor->hide();
    if (focused)
        setFocus();
}

void TCustomDBGrid::EditorKeyDown(QKeyEvent& event)
{
    const int key = event.key();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (CommitEditor() && !(FOptions & dgAlwaysShowEditor))
            HideEditor();
        return;
    case Qt::Key_Escape:
        // Escape works in two steps: the first brings back the field's text, and with nothing
        // modified the next hides the editor and cancels the record's edit or insert.
        if (FEditor->isModified()) {
            FEditor->UpdateContents();
            FEditor->setModified(false);
            FEditor->selectAll();
        } else {
            HideEditor();
            if (TDataSet* ds = FDataLink->DataSet())
                if (ds->State() == dsEdit || ds->State() == dsInsert)
                    RunGuarded([ds] { ds->Cancel(); });
        }
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // These keys go on to the grid once the text is committed; if it is refused, the key has
        // no further effect.
        if (!CommitEditor())
            return;
        setFocus();
        keyPressEvent(&event);
        if ((FOptions & dgAlwaysShowEditor) || key == Qt::Key_Tab)
            ShowEditor();
        return;
    default:
        event.ignore();
    }
}

} // namespace ovl
