#include "platform/dbgui/RecordWalk.h"

#include "platform/dataset/DataSet.h"

namespace ovl {

void WalkRecords(TDataSet& dataSet, const std::function<bool()>& each)
{
    dataSet.DisableControls();
    try {
        const TBookmark saved = dataSet.IsEmpty() ? TBookmark() : dataSet.GetBookmark();
        for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
            if (!each())
                break;
        if (!saved.empty())
            dataSet.GotoBookmark(saved);
    } catch (...) {
        dataSet.EnableControls();
        throw;
    }
    dataSet.EnableControls();
}

} // namespace ovl
