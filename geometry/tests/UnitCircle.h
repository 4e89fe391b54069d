#pragma once
// The unit circle as the curves the tests flatten and measure.

#include "geometry/curves/Ellipses.h"
#include "geometry/primitives/Parallelograms.h"

namespace ovl::test {

/// The circle of radius 1 about the origin as one closed chain of 13 cubic
/// Bezier points.
inline TModelPointDynArray UnitCircle()
{
    const TEllipseBezierPoints e =
        ParallelogramEllipseBeziers(ModelRectToParallelogram(ModelRect(-1, -1, 1, 1)));
    return {e.begin(), e.end()};
}

} // namespace ovl::test
