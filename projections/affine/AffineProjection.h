#pragma once

#include "projections/affine/CustomAffineProjection.h"

namespace ovl {

/// The general transform, edited cell by cell; starts with the remembered
/// matrix.
class TAffineProjection : public TCustomAffineProjection {
public:
    static constexpr std::string_view TypeName = "TAffineProjection";
    TAffineProjection();
    TProjectionClass ClassType() const override;
    void SetProperty(std::int32_t id, double value) override;
    void LoadFrom(TPropertyStream& stream) override;
};

} // namespace ovl
