#pragma once
// The figure dataset that belongs to a layer of a composition. The layer is
// only named here, so that the database side stays below the documents.

#include "figures/FigureDataset.h"

namespace ovl {

class TCompositionLayer;

/// A figure dataset that can tell its layer.
class TCustomLayerDataset : public TCustomFigureDataset {
public:
    using TCustomFigureDataset::TCustomFigureDataset;

    /// The layer whose figures are the records; nullptr here (not owned).
    virtual TCompositionLayer* GetCompositionLayer() const { return nullptr; }
    TCompositionLayer* CompositionLayer() const { return GetCompositionLayer(); }
};

} // namespace ovl
