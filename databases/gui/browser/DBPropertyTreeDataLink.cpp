/*
 * Turns dataset events into full refills of the form, and focus requests into row selection.
 */
#include "databases/gui/browser/DBPropertyTreeDataLink.h"

#include "databases/gui/browser/DBPropertyTree.h"

namespace ovl {

void TDBPropertyTreeDataLink::ActiveChanged()
{
    FOwner.Refill();
}

void TDBPropertyTreeDataLink::DataSetChanged()
{
    FOwner.Refill();
}

void TDBPropertyTreeDataLink::LayoutChanged()
{
    FOwner.Refill();
}

void TDBPropertyTreeDataLink::RecordChanged(TField*)
{
    // While a row is written back, Refill returns at once, so the row outlives this event.
    FOwner.Refill();
}

void TDBPropertyTreeDataLink::FocusControl(TField** Field)
{
    if (!Field)
        return;
    TProperty* row = FOwner.FindFieldRow(*Field);
    FOwner.SetCurrent(row);
    if (row)
        *Field = nullptr;
}

} // namespace ovl
