/*
 * Draws, measures and edits data grid cells that may show glyphs, check boxes, pick values or
 * lookup texts instead of plain field text. The kind of cell is worked out separately in
 * ColumnText for display, GetEditText for the editor, DrawColumnCell for painting and CellWidth
 * for measuring, so a new kind has to be handled in each. DrawCell switches default drawing off
 * around the inherited call, and DrawColumnCell paints according to the setting saved there. The
 * constructor's factory makes each column a TColumn, which the static casts rely on.
 */
#include "databases/gui/grid/CustomDBXGrid.h"

#include "databases/gui/fields/ImageFieldViewForm.h"
#include "databases/gui/fields/MemoFieldViewForm.h"
#include "databases/gui/grid/DBXGridInplaceEdit.h"
#include "databases/gui/grid/GridGlyphs.h"
#include "platform/dataset/Field.h"
#include "platform/dbgui/DBGridDataLink.h"
#include "platform/dbgui/RecordWalk.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/ScopeExit.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <qdrawutil.h>

#include <algorithm>
#include <vector>

namespace ovl {

namespace {

/// Width of a glyph cell and of a check-box cell (the box alone).
constexpr int GlyphCellWidth = 16;
constexpr int CheckCellWidth = 14;
/// Reading cells to size columns stops after this long (milliseconds).
constexpr int64_t WidthReadLimitMs = 10000;

} // namespace

TCustomDBXGrid::TCustomDBXGrid(QWidget* parent)
    : TCustomDBGrid(parent, [](TDBGridColumns& owner) { return std::make_unique<TColumn>(owner); })
{
}

// The editor is hidden and the focus moved here because virtual calls made from the base
// destructor would no longer reach this class's overrides.
TCustomDBXGrid::~TCustomDBXGrid()
{
    HideEditor();
    if (hasFocus() && parentWidget())
        parentWidget()->setFocus();
}

TColumn& TCustomDBXGrid::Column(int index) const
{
    return static_cast<TColumn&>(Columns().Items(index));
}

TColumn* TCustomDBXGrid::ItemByField(const TField* field) const
{
    // Without this test a null field would match the first column that has no field.
    if (!field)
        return nullptr;
    for (int i = 0; i < Columns().Count(); ++i)
        if (Column(i).Field() == field)
            return &Column(i);
    return nullptr;
}

TColumn* TCustomDBXGrid::SelectedColumn() const
{
    // The index is checked against the present column count on each call: with index 4 and three
    // columns left the answer is nullptr.
    return FSelectedColumnIndex >= 0 && FSelectedColumnIndex < Columns().Count()
               ? &Column(FSelectedColumnIndex)
               : nullptr;
}

void TCustomDBXGrid::SetSelectedColumn(TColumn* value)
{
    SetSelectedColumnIndex(value ? value->Index() : -1);
}

void TCustomDBXGrid::SetSelectedColumnIndex(int value)
{
    // With three columns 7 becomes 2 and -5 becomes -1, meaning no selection. With no columns both
    // bounds are -1, so the range stays valid.
    value = std::clamp(value, -1, Columns().Count() - 1);
    if (value == FSelectedColumnIndex)
        return;
    FSelectedColumnIndex = value;
    // Header and cells are separate viewports, and both need repainting to show the change.
    horizontalHeader()->viewport()->update();
    viewport()->update();
}

void TCustomDBXGrid::DropDown()
{
    if (InplaceEditor())
        InplaceEditor()->DropDown();
}

// --- Texts -----------------------------------------------------------------------

std::string TCustomDBXGrid::ColumnText(TColumn& column)
{
    const TField* field = column.Field();
    if (!field)
        return {};
    // A mapped pick list takes precedence over a lookup; GetEditText keeps the same order, so the
    // editor opens on the same kind of text as the cell shows.
    if (column.PickValuesMapped())
        return column.PickText(field->DisplayText());
    if (column.ActiveLookupDataSet())
        return column.LookupText();
    return field->DisplayText();
}

std::string TCustomDBXGrid::ColumnCellText(TDBGridColumn& column)
{
    return ColumnText(static_cast<TColumn&>(column));
}

std::string TCustomDBXGrid::GetEditText()
{
    TColumn* column = SelectedIndex() >= 0 ? &Column(SelectedIndex()) : nullptr;
    const TField* field = column ? column->Field() : nullptr;
    if (!field)
        return {};
    if (column->PickValuesMapped())
        return column->PickText(field->Text());
    if (column->ActiveLookupDataSet())
        return column->LookupText();
    // The editor gets the field's Text, its form for editing, where the cell shows DisplayText.
    return field->Text();
}

// --- Drawing -----------------------------------------------------------------------

void TCustomDBXGrid::DrawCell(QPainter& painter, const QRect& rect, int dataCol,
                              TGridDrawState state)
{
    // DrawColumnCell needs the grid's real setting, but DefaultDrawing answers false during the
    // inherited call, so it is saved first. The scope exit puts it back even if painting throws.
    FOrgDefaultDrawing = DefaultDrawing();
    SetDefaultDrawing(false);
    const TScopeExit restore([this] { SetDefaultDrawing(FOrgDefaultDrawing); });
    TCustomDBGrid::DrawCell(painter, rect, dataCol, state);
}

void TCustomDBXGrid::DrawColumnCell(QPainter& painter, const QRect& rect, int dataCol,
                                    TDBGridColumn& base, TGridDrawState state)
{
    auto& column = static_cast<TColumn&>(base);
    if (FOrgDefaultDrawing) {
        const TField* field = column.Field();
        const int glyph = field ? FieldGlyphIndex(*field) : -1;
        const bool boolean = field && field->DataType() == ftBoolean;
        // A column without a field has no value to show and gets a raised panel in its own colour.
        if (!field) {
            const QBrush fill(column.Color());
            qDrawShadePanel(&painter, rect, palette(), false, 1, &fill);
        } else if (glyph >= 0 || boolean || column.IsCheckBox()) {
            const bool highlight = HighlightCell(dataCol, CurrentRow(), std::string(), state);
            painter.fillRect(rect,
                             highlight ? palette().color(QPalette::Highlight) : column.Color());
            // Booleans are drawn as the style's own check box, even if the field also has a glyph
            // index; the other kinds use a pixmap.
            if (boolean) {
                QStyleOptionButton option;
                option.initFrom(this);
                const int box = style()->pixelMetric(QStyle::PM_IndicatorWidth);
                // Centres the box by whole pixels: a 13 pixel box around centre 50 starts at 50 -
                // 6 = 44.
                option.rect =
                    QRect(rect.center().x() - box / 2, rect.center().y() - box / 2, box, box);
                const TCheckBoxState checked = column.CheckState();
                option.state |= checked == cbChecked     ? QStyle::State_On
                                : checked == cbUnchecked ? QStyle::State_Off
                                                         : QStyle::State_NoChange;
                style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
            } else {
                const TCheckBoxState check = column.CheckState();
                // A field glyph wins over the check state, and a state neither checked nor
                // unchecked shows grayed.
                const int index = glyph >= 0             ? glyph
                                  : check == cbChecked   ? ggChecked
                                  : check == cbUnchecked ? ggUnchecked
                                                         : ggGrayed;
                const QPixmap& pixmap = GridGlyph(index);
                painter.drawPixmap(rect.center().x() - pixmap.width() / 2,
                                   rect.center().y() - pixmap.height() / 2, pixmap);
            }
        } else {
            // A text already held for painting is used as it is; ColumnText is called just when
            // there is none. The local string keeps the computed text alive for the reference
            // below.
            const std::string* painted = PaintedText(column);
            const std::string own = painted ? std::string() : ColumnText(column);
            const std::string& text = painted ? *painted : own;
            WriteCellText(painter, rect, text, column.Alignment(), column,
                          HighlightCell(dataCol, CurrentRow(), text, state));
        }
    }
    // Runs last and in both drawing modes, so whatever it paints lies over the cell drawn above.
    TCustomDBGrid::DrawColumnCell(painter, rect, dataCol, column, state);
}

void TCustomDBXGrid::DrawTitleCell(QPainter& painter, const QRect& rect, int dataCol,
                                   TGridDrawState)
{
    const TColumn& column = Column(dataCol);
    const bool selected = dataCol == FSelectedColumnIndex;
    QStyleOptionHeader option;
    option.initFrom(horizontalHeader());
    option.rect = rect;
    option.section = dataCol;
    option.state |= selected ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
    option.palette.setColor(QPalette::Button, column.TitleColor());
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, horizontalHeader());
    if (selected) {
        // Styles draw a pressed section much like a raised one: the sunken
        // edge tells the selected column apart in every style.
        const QBrush fill(column.TitleColor().darker(112));
        qDrawShadePanel(&painter, rect, palette(), true, 1, &fill);
    }
    DrawTitleText(painter, rect, column, selected ? 1 : 0);
}

// A handler replaces the multi-selection test, but its false answer is not final: the selected
// cell is still highlighted while the grid has the focus or always shows its selection. With no
// active dataset this last rule alone applies.
bool TCustomDBXGrid::HighlightCell(int, int, const std::string&, TGridDrawState state)
{
    bool result = false;
    if (DataLink().Active()) {
        if (OnGetRecordSelected)
            OnGetRecordSelected(this, result);
        else if (Options() & dgMultiSelect)
            result = SelectedRows().CurrentRowSelected();
    }
    if (!result)
        result = (state & gdSelected) && ((Options() & dgAlwaysShowSelection) || hasFocus());
    return result;
}

// --- Behaviour ---------------------------------------------------------------------

void TCustomDBXGrid::TitleClick(TDBGridColumn& base)
{
    auto& column = static_cast<TColumn&>(base);
    // The selection is toggled before the inherited click, which therefore sees the new state.
    if (FColumnSelect && column.Field())
        column.SetSelected(!column.Selected());
    TCustomDBGrid::TitleClick(column);
}

void TCustomDBXGrid::DblClick()
{
    TField* field = SelectedField();
    TDataSet* ds = DataLink().Active() ? DataLink().DataSet() : nullptr;
    // Just ftMemo and ftGraphic open a viewer here; another blob type, such as ftFmtMemo, falls
    // through to the inherited double click even if a viewer could show it.
    if (field && ds && field->IsBlob() && field->DataType() == ftMemo) {
        ShowMemoFieldView(ds, field, true);
        return;
    }
    if (field && ds && field->IsBlob() && field->DataType() == ftGraphic) {
        ShowImageFieldView(ds, field, true);
        return;
    }
    TCustomDBGrid::DblClick();
}

bool TCustomDBXGrid::CanEditShow()
{
    if (!TCustomDBGrid::CanEditShow())
        return false;
    const TColumn* column = SelectedIndex() >= 0 ? &Column(SelectedIndex()) : nullptr;
    const TField* field = column ? column->Field() : nullptr;
    // With no active dataset or no field there is no cell kind to object to, so the inherited
    // consent stands.
    if (!DataLink().Active() || !field)
        return true;
    // Cells drawn as a glyph or check box have no text to edit in place.
    return FieldTypeGlyphIndex(field->DataType()) < 0 && field->DataType() != ftBoolean &&
           !column->HasCheckLists();
}

TInplaceEdit* TCustomDBXGrid::CreateEditor()
{
    return new TDBXGridInplaceEdit(*this);
}

// --- Automatic width ---------------------------------------------------------------------

int TCustomDBXGrid::CellWidth(TColumn& column)
{
    // The column must have a field, which CalculateColumnWidth ensures by leaving out those
    // without one. Glyph and check box cells have fixed widths; the rest are measured in the
    // column's font.
    const TField* field = column.Field();
    const QFontMetrics metrics(column.Font());
    auto width = [&](const std::string& text) {
        return metrics.horizontalAdvance(ToQString(text));
    };
    if (FieldTypeGlyphIndex(field->DataType()) >= 0)
        return GlyphCellWidth;
    if (column.PickValuesMapped())
        return width(column.PickText(field->DisplayText()));
    if (field->DataType() == ftBoolean || column.HasCheckLists())
        return CheckCellWidth;
    if (column.LookupDataSource())
        return width(column.LookupText());
    return width(field->DisplayText());
}

// Fits columns to their titles and the records read. A negative index takes every column with a
// field; an index past the end, or a column without a field, changes nothing.
void TCustomDBXGrid::CalculateColumnWidth(int ColumnIndex)
{
    std::vector<TColumn*> measured;
    if (ColumnIndex < 0) {
        for (int i = 0; i < Columns().Count(); ++i)
            if (Column(i).Field())
                measured.push_back(&Column(i));
    } else if (ColumnIndex < Columns().Count() && Column(ColumnIndex).Field()) {
        measured.push_back(&Column(ColumnIndex));
    }
    TDataSet* ds = DataLink().Active() ? DataLink().DataSet() : nullptr;
    if (measured.empty() || !ds)
        return;
    // Widths start from the titles, so a column is never made narrower than its caption, even when
    // its cells are short or the dataset has no records.
    std::vector<int> widths;
    for (TColumn* column : measured)
        widths.push_back(
            QFontMetrics(column->TitleFont()).horizontalAdvance(ToQString(column->TitleCaption())) +
            2);
    const int64_t start = FClock();
    WalkRecords(*ds, [&] {
        for (size_t i = 0; i < measured.size(); ++i)
            widths[i] = std::max(widths[i], CellWidth(*measured[i]));
        // The time is checked after a record has been measured, so the first one counts however
        // slow it is. On a long dataset the widths rest on the records reached within the limit.
        return FClock() - start <= WidthReadLimitMs;
    });
    // The widths are set as one batch, so the grid can answer them together. A title 40 wide
    // starts at 42; with a widest cell of 55 the column gets 55 + 4 = 59, with one of 30 it gets
    // 46.
    Columns().BeginUpdate();
    for (size_t i = 0; i < measured.size(); ++i)
        measured[i]->SetWidth(widths[i] + 4);
    Columns().EndUpdate();
}

} // namespace ovl
