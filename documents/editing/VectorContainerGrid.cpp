// Grid snapping of the editing view. Whether it is on belongs to the vector
// composition, so that every view of the document and the document file
// agree; the nodes are those the view draws as its grid.

#include "documents/composition/VectorComposition.h"
#include "documents/editing/VectorContainer.h"
#include "geometry/transforms/CoordinateTransformator.h"

#include <cmath>

namespace ovl {

namespace {

/// Whether step can space grid nodes.
bool UsableStep(double step)
{
    return step > 0 && std::isfinite(step);
}

} // namespace

bool TVectorContainer::SnapToGrid() const
{
    const auto* composition = dynamic_cast<const TVectorComposition*>(Composition());
    return composition != nullptr && composition->SnapToGrid();
}

void TVectorContainer::SetSnapToGrid(bool value)
{
    if (auto* composition = dynamic_cast<TVectorComposition*>(Composition()))
        composition->SetSnapToGrid(value);
}

void TVectorContainer::PointSnapToGrid(TFlatPoint& point, bool forceSnap)
{
    if (!forceSnap && !SnapToGrid())
        return;
    const double sx = UsedGridSizeX();
    const double sy = UsedGridSizeY();
    if (!UsableStep(sx) || !UsableStep(sy) || !std::isfinite(point.X) || !std::isfinite(point.Y))
        return;
    const TFlatPoint node{std::round(point.X / sx) * sx, std::round(point.Y / sy) * sy};
    if (!forceSnap) {
        // Snapping only near a node leaves the free placing between nodes
        // to the user: the point jumps within the pick tolerance alone.
        const auto* composition = dynamic_cast<const TVectorComposition*>(Composition());
        TCoordinateTransformator* t = CurrentTransformator(nullptr);
        if (composition != nullptr && composition->SnapToGridOnlyNear() && t != nullptr &&
            !(std::hypot(node.X - point.X, node.Y - point.Y) <= t->DeltaFlatPixels()))
            return;
    }
    point = node;
}

} // namespace ovl
