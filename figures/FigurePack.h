#pragma once
// Groups of figures passed between operations.

#include "base/packs/ObjectPack.h"
#include "figures/Figure.h"

namespace ovl {

/// A sorted pack of figure references, ordered by address (not by the
/// order of their set); it never owns its figures.
class TFigurePack : public TObjectPack {
public:
    TFigurePack() : TObjectPack(false, false, false) {}

    /// The figure at sorted position Index; raises when out of range.
    TFigure* GetFigure(int Index) const { return static_cast<TFigure*>(Items(Index)); }
};

} // namespace ovl
