#pragma once
// The dataset calculator that callers set a dataset on.

#include "databases/calculator/CustomDatasetCalculator.h"

namespace ovl {

/// TCustomDatasetCalculator with its dataset public.
class TDatasetCalculator : public TCustomDatasetCalculator {
public:
    using TCustomDatasetCalculator::TCustomDatasetCalculator;

    /// The dataset whose fields are the names; not owned.
    TDataSet* Dataset() const { return TCustomDatasetCalculator::Dataset(); }
    void SetDataset(TDataSet* Value) { TCustomDatasetCalculator::SetDataset(Value); }
};

} // namespace ovl
