/*
 * Runs a callback over the records, then goes back to the one that was active.
 */
#include "platform/dbgui/RecordWalk.h"

#include "platform/dataset/ControlsDisabledScope.h"
#include "platform/dataset/DataSet.h"

namespace ovl {

void WalkRecords(TDataSet& dataSet, const std::function<bool()>& each)
{
    const TControlsDisabledScope quiet(dataSet);
    // Must be taken before First moves away; an empty dataset has no record to mark.
    const TBookmark saved = dataSet.IsEmpty() ? TBookmark() : dataSet.GetBookmark();
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        if (!each())
            break;
    if (!saved.empty())
        dataSet.GotoBookmark(saved);
}

} // namespace ovl
