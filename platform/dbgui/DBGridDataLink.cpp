/*
 * Forwards the data source's events to the grid, dropping them while FQuiet is set.
 */
#include "platform/dbgui/DBGridDataLink.h"

#include "platform/dbgui/CustomDBGrid.h"

namespace ovl {

void TDBGridDataLink::ActiveChanged()
{
    if (!FQuiet)
        FGrid.LinkActiveChanged();
}

void TDBGridDataLink::DataSetChanged()
{
    if (!FQuiet)
        FGrid.LinkDataSetChanged();
}

void TDBGridDataLink::DataSetScrolled(int)
{
    if (!FQuiet)
        FGrid.LinkScrolled();
}

void TDBGridDataLink::LayoutChanged()
{
    // A new field layout gets the same treatment in the grid as opening or closing the dataset.
    if (!FQuiet)
        FGrid.LinkActiveChanged();
}

void TDBGridDataLink::RecordChanged(TField* field)
{
    if (!FQuiet)
        FGrid.LinkRecordChanged(field);
}

void TDBGridDataLink::EditingChanged()
{
    if (!FQuiet)
        FGrid.LinkEditingChanged();
}

void TDBGridDataLink::UpdateData()
{
    // Passed on even in quiet mode, unlike the other events.
    FGrid.LinkUpdateData();
}

} // namespace ovl
