#pragma once
// Equal-area pseudocylindrical projections of the sphere: straight
// horizontal parallels, curved meridians. Several solve an auxiliary angle
// from a fixed series start and exactly ten Newton steps, so their images
// are those of the steps, not of the exact root. Classes without an
// Unproject of their own use the iterative inverse of TWorldProjection.

#include "projections/WorldProjection.h"

namespace ovl {

/// Sanson's sinusoidal projection, poles as points.
class TPointSinusoidalIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TPointSinusoidalIsometricPseudocylinderProjection)
    /// Latitude limited to [-90, 90], longitude to [-180, 180].
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Sinusoidal projection with a pole line; the auxiliary angle is the
/// series start alone.
class TLineSinusoidalIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TLineSinusoidalIsometricPseudocylinderProjection)
    /// The closed inverse.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Kavraisky's sinusoidal projection with a pole line.
class TKavraiSinusoidalIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TKavraiSinusoidalIsometricPseudocylinderProjection)
    /// Longitude not limited; a point whose parallel has no width (beyond
    /// the map) is undefined.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Elliptic meridians, poles as points (Mollweide's construction after ten
/// Newton steps, which leave a very short pole line).
class TPointEllipticIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TPointEllipticIsometricPseudocylinderProjection)
    /// The closed inverse; a pole point gives the central longitude 0.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Elliptic meridians with a pole line; the auxiliary angle is the series
/// start alone.
class TLineEllipticIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TLineEllipticIsometricPseudocylinderProjection)
    /// The closed inverse.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Eckert IV: elliptic meridians, a pole line half as long as the equator.
class TEkkertEllipticIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TEkkertEllipticIsometricPseudocylinderProjection)
    /// The closed inverse; a pole point gives the central longitude 0.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Hoyovek's projection with the coefficients K1, K2 (both 0 work as 1).
class THoyovekIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(THoyovekIsometricPseudocylinderProjection)
};

/// The combined projection: a mix of the sinusoidal families weighted by
/// K1, K2 and 1 - K1 - K2.
class TComboIsometricPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TComboIsometricPseudocylinderProjection)
};

/// The combined projection with K1 = 0.5, K2 = 0.4 (rows hidden).
class TCombo1IsometricPseudocylinderProjection : public TComboIsometricPseudocylinderProjection {
public:
    static constexpr std::string_view TypeName = "TCombo1IsometricPseudocylinderProjection";
    TCombo1IsometricPseudocylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
};

/// The combined projection with K1 = 0.4, K2 = 0.5 (rows hidden).
class TCombo2IsometricPseudocylinderProjection : public TComboIsometricPseudocylinderProjection {
public:
    static constexpr std::string_view TypeName = "TCombo2IsometricPseudocylinderProjection";
    TCombo2IsometricPseudocylinderProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
};

/// The series start S(v) = v (1/2 + v^2 (7/96 + v^2 / 1920)) of the
/// auxiliary angles.
double PseudocylinderSeriesStart(double v);

} // namespace ovl
