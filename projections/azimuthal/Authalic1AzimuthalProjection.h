#pragma once

#include "projections/azimuthal/AuthalicAzimuthalProjection.h"

namespace ovl {

/// Lambert's equal-area projection true to scale on the standard parallel.
class TAuthalic1AzimuthalProjection : public TAuthalicAzimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TAuthalic1AzimuthalProjection";
    TAuthalic1AzimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override;
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

private:
    /// Fk of the standard parallel.
    void UpdateScale();
};

} // namespace ovl
