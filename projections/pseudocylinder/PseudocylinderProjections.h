#pragma once
// Arbitrary (neither conformal nor equal-area) pseudocylindrical projections:
// straight parallels, curved meridians. Five work on the sphere and invert in
// closed form through the real roots of a polynomial; the trapezoidal one
// works on the ellipsoid and inverts by iteration.

#include "projections/WorldProjection.h"

namespace ovl {

/// Kavraisky's elliptic projection, true to scale on the standard parallel.
/// A point whose square root fails is undefined.
class TKavraiEllipticPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TKavraiEllipticPseudocylinderProjection)
    /// Neither coordinate limited; a point whose division fails is
    /// undefined.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// The TsNIIGAiK (Ginzburg) projection; x is not symmetric in the longitude
/// (a fourth-power term).
class TGinzburgPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TGinzburgPseudocylinderProjection)
    /// Latitude from a cubic, longitude from a quartic (the root of least
    /// magnitude); both limited to the world.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Urmaev's sinusoidal projection for ocean maps.
class TUrmaevSinusoidalPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TUrmaevSinusoidalPseudocylinderProjection)
    /// Latitude from a cubic; longitude 0 where the parallel has no width.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Urmaev's parametric projection with the coefficients K1, K2; with either
/// of them 0 every point is undefined.
class TUrmaevPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TUrmaevPseudocylinderProjection)
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

private:
    /// The point on the cut (clamped's longitude, +-180) on whose parallel
    /// x reaches the cut, when that parallel maps within the rounding of
    /// flat's y; clamped otherwise.
    TModelPoint OnCut(const TFlatPoint& flat, const TModelPoint& clamped) const;
};

/// Michailov's projection with the coefficients K1, K2 (see GetKs) and the
/// standard parallel.
class TMichailovPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TMichailovPseudocylinderProjection)
    /// Latitude from a quadratic; both coordinates limited to the world.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
    /// The coefficients in use: K1 when above 0.001, 0.001 when in
    /// (0, 0.001], 1 when not positive; K2 likewise with 2.
    void GetKs(double& k1, double& k2) const;
};

/// Müffling's trapezoidal projection of the ellipsoid between two standard
/// parallels and two meridians (degrees); meridians are straight lines.
class TTrapezoidPseudocylinderProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TTrapezoidPseudocylinderProjection)
    /// The meridian rows (ids #21, #22, radians) set and remember the
    /// meridians; other ids go to the base.
    void SetProperty(std::int32_t id, double value) override;
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// The left meridian of the mapped area, degrees.
    double Meridian1() const { return FMeridian1; }
    /// The right meridian of the mapped area, degrees.
    double Meridian2() const { return FMeridian2; }
    void SetMeridians(double left, double right);

private:
    double FMeridian1;
    double FMeridian2;
};

} // namespace ovl
