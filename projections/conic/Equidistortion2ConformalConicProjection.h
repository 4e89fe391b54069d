#pragma once

#include "projections/WorldProjection.h"
#include "projections/conic/ConeProjection.h"
#include "projections/conic/ConicCommon.h"

namespace ovl {

/// Conformal cone with equal distortion on two main parallels derived from
/// the extreme ones by the control coefficient K (stored as "K1").
class TEquidistortion2ConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistortion2ConformalConicProjection)
    /// The K row (id of the base K1 row) goes into the control coefficient;
    /// it is not remembered for new projections.
    void SetProperty(std::int32_t id, double value) override;
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// The control coefficient K (not the base K1).
    double ControlCoefficient() const { return FK1; }
    void SetControlCoefficient(double k) { FK1 = k; }
    /// The K row is hidden (the coefficient is fixed by the class).
    bool NoParams() const { return FNoParams; }

protected:
    double OwnParameter() const override { return FK1; }
    double FK1 = 7; // NOLINT(readability-identifier-naming) hides the base K1 on purpose
    bool FNoParams = false;
};

} // namespace ovl
