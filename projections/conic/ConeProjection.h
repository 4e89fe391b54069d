#pragma once
// The base of the conic projections whose parallels follow one of the cone
// laws of TConeShape: the shape is made from the parameters once, and again
// only after one of them changed; the inverse is the shape's closed one.

#include "projections/WorldProjection.h"
#include "projections/conic/ConeShape.h"

#include <array>

namespace ovl {

/// A conic projection of a TConeShape. Not used by itself.
class TConeProjection : public TWorldProjection {
public:
    /// Raises EProjectionError for an invalid Earth model before writing
    /// any point.
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// The closed inverse of the shape; the iterative inverse where the
    /// shape has none (a degenerate cone). The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

protected:
    /// The cone of the current parameters (the Earth model is valid).
    virtual TConeSetup MakeSetup() const = 0;
    /// A parameter of the class the setup depends on besides the common
    /// ones; 0 where there is none.
    virtual double OwnParameter() const { return 0; }

private:
    /// The parameters the shape was made of.
    using TShapeKey = std::array<double, 14>;
    TShapeKey FShapeKey{};
    bool FShapeMade = false;
    TConeShape FShape;

    /// The shape of the current parameters, made anew when one changed.
    const TConeShape& Shape();
};

} // namespace ovl
