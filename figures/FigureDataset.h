#pragma once
// The dataset whose records are figures: the vector layers' datasets derive
// from it and supply the record handling.

#include "platform/dataset/DataSet.h"

namespace ovl {

class TFigure;

/// A dataset with a current figure. Abstract: a descendant keeps the figure
/// of the current record.
class TCustomFigureDataset : public TDataSet {
public:
    using TDataSet::TDataSet;

    /// The figure of the current record; nullptr when there is none.
    TFigure* Figure() const { return GetFigure(); }
    virtual TFigure* GetFigure() const = 0;
    /// Makes Value (may be nullptr) the current figure.
    virtual void SetFigure(TFigure* Value) = 0;
};

} // namespace ovl
