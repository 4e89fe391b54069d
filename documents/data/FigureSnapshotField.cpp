/*
 * Reads the figure pointer kept in the record, giving nullptr without a dataset or value.
 */
#include "documents/data/FigureSnapshotField.h"

namespace ovl {

TFigureSnapshotField::TFigureSnapshotField() = default;

TFigure* TFigureSnapshotField::Figure() const
{
    TFigure* figure = nullptr;
    if (DataSet() == nullptr || !GetData(&figure))
        return nullptr;
    return figure;
}

} // namespace ovl
