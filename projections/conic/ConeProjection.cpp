/*
 * Converts points through a cone shape cached from the projection's parameters. Both directions
 * check the Earth model first, because MakeSetup relies on a valid one, and then ask Shape() for
 * the cone. That call rebuilds the shape only when the parameter key has changed.
 */
#include "projections/conic/ConeProjection.h"

#include <cstring>

namespace ovl {

// Whatever MakeSetup reads must be in this key or come through OwnParameter; otherwise a change to
// it would leave the old shape in use.
const TConeShape& TConeProjection::Shape()
{
    // The bits, not the values: a NaN parameter then matches itself.
    const TShapeKey key{A(),
                        B(),
                        R(),
                        FPolarRadius,
                        FStandardParallel,
                        FStandardParallel1,
                        FStandardParallel2,
                        FCentralMeridian,
                        FScaleFactor,
                        FK1,
                        FK2,
                        FOriginX,
                        FOriginY,
                        OwnParameter()};
    // FShapeMade covers the first call, when the zeroed key could equal parameters that are all
    // zero.
    if (!FShapeMade || std::memcmp(key.data(), FShapeKey.data(), sizeof key) != 0) {
        FShape = TConeShape(MakeSetup());
        // Stored after the shape is built, so if MakeSetup throws, the old key still belongs to
        // the old shape.
        FShapeKey = key;
        FShapeMade = true;
    }
    return FShape;
}

void TConeProjection::Project(int n, const TModelPoint* model, TFlatPoint* flat)
{
    CheckEarthModel();
    Shape().Project(n, model, flat);
}

void TConeProjection::Unproject(int n, const TFlatPoint* flat, TModelPoint* model)
{
    CheckEarthModel();
    const TConeShape& shape = Shape();
    if (!shape.HasInverse()) {
        InvertByIteration(n, flat, model);
        return;
    }
    for (int i = 0; i < n; ++i)
        model[i] = shape.Unproject(flat[i]);
}

} // namespace ovl
