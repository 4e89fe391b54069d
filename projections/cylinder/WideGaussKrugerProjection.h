#pragma once

#include "projections/cylinder/GaussKrugerProjection.h"

namespace ovl {

/// Gauss-Krueger by the series in the third flattening, for wide zones (no
/// scale on the central meridian).
class TWideGaussKrugerProjection : public TGaussKrugerProjection {
public:
    static constexpr std::string_view TypeName = "TWideGaussKrugerProjection";
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    /// The iterative inverse.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

} // namespace ovl
