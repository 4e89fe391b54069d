#pragma once
// Reading every record of a dataset for a control without moving it for good.

#include <functional>

namespace ovl {

class TDataSet;

/// Calls `each` on the records of `dataSet` from the first on, while it
/// answers true, with the dataset's controls disabled; the active record is
/// brought back afterwards, also when `each` or the dataset raises.
void WalkRecords(TDataSet& dataSet, const std::function<bool()>& each);

} // namespace ovl
