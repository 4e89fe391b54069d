/*
 * Owns the columns in display order and turns their change notices into calls of the grid's
 * ColumnsChanged(). New columns come from the factory, or are plain TDBGridColumn objects without
 * one. BeginUpdate() and EndUpdate() must be paired: between them a change only sets FChanged, and
 * the outermost end reports it once.
 */
#include "platform/dbgui/DBGridColumns.h"

#include "platform/dbgui/CustomDBGrid.h"
#include "platform/dbgui/DBGridColumn.h"
#include "platform/dbgui/DBGuiTexts.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"

namespace ovl {

TDBGridColumns::TDBGridColumns(TCustomDBGrid* grid, TColumnFactory factory)
    : FGrid(grid), FFactory(std::move(factory))
{
}

TDBGridColumns::~TDBGridColumns()
{
    // Columns ask their collection while going; none may notify the grid.
    ++FUpdateCount;
    FItems.clear();
}

TDBGridColumn& TDBGridColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format(dbguitexts::SColumnIndex, index));
    return *FItems[size_t(index)];
}

int TDBGridColumns::IndexOf(const TDBGridColumn* column) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == column)
            return int(i);
    return -1;
}

std::unique_ptr<TDBGridColumn> TDBGridColumns::Make()
{
    return FFactory ? FFactory(*this) : std::make_unique<TDBGridColumn>(*this);
}

TDBGridColumn& TDBGridColumns::Add()
{
    // Set before the column is added, so the grid already sees a customized collection when it is
    // notified.
    FState = csCustomized;
    return AddDefault();
}

TDBGridColumn& TDBGridColumns::AddDefault()
{
    FItems.push_back(Make());
    Changed(true);
    return *FItems.back();
}

void TDBGridColumns::Delete(int index)
{
    // Called for its range check, which raises before erase() could be given an invalid position.
    Items(index);
    FItems.erase(FItems.begin() + index);
    Changed(true);
}

void TDBGridColumns::Clear()
{
    if (FItems.empty())
        return;
    BeginUpdate();
    FItems.clear();
    Changed(true);
    EndUpdate();
}

void TDBGridColumns::Move(int from, int to)
{
    Items(from);
    Items(to);
    if (from == to)
        return;
    auto column = std::move(FItems[size_t(from)]);
    FItems.erase(FItems.begin() + from);
    // The target counts after the removal, so it is the final position: with A B C D, moving 0 to
    // 2 gives B C A D.
    FItems.insert(FItems.begin() + to, std::move(column));
    Changed(true);
}

void TDBGridColumns::SetState(TDBGridColumnsState value)
{
    if (value == FState)
        return;
    FState = value;
    if (value == csDefault)
        Changed(true);
}

void TDBGridColumns::BeginUpdate()
{
    ++FUpdateCount;
}

void TDBGridColumns::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChanged) {
        // Cleared before the grid is called, so an update bracket opened during the layout does
        // not report the same change again.
        FChanged = false;
        if (FGrid)
            FGrid->ColumnsChanged();
    }
}

void TDBGridColumns::Changed(bool)
{
    if (FUpdateCount > 0) {
        FChanged = true;
        return;
    }
    if (FGrid)
        FGrid->ColumnsChanged();
}

} // namespace ovl
