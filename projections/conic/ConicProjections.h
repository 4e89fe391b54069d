#pragma once
// Conic projections of the Earth: parallels are concentric arcs, meridians
// straight lines through their centre, the pole image. Every class but the
// perspective cone follows a law of TConeShape and inverts in closed form;
// the perspective cone inverts by the iterative inverse. Project raises
// EProjectionError for an invalid Earth model before writing any point;
// every other arithmetic failure takes a fallback constant, so a degenerate
// parameter set collapses the map onto a line or the pole instead of failing.

#include "projections/conic/ConeProjection.h"
#include "projections/WorldProjection.h"

namespace ovl {

/// Declares the members every class of a cone law has but its setup.
#define OVL_CONIC_CLASS_MEMBERS(ClassName)                                                         \
public:                                                                                            \
    static constexpr std::string_view TypeName = #ClassName;                                       \
    ClassName();                                                                                   \
    TProjectionClass ClassType() const override;                                                   \
    static TProjectionInfo GetInfo();

/// Declares the members every class of a cone law has.
#define OVL_CONIC_MEMBERS(ClassName)                                                               \
    OVL_CONIC_CLASS_MEMBERS(ClassName)                                                             \
                                                                                                   \
protected:                                                                                         \
    TConeSetup MakeSetup() const override;                                                         \
                                                                                                   \
public:

/// Conformal cone on the ellipsoid with scale factor k; standard parallels
/// at or below 0 are taken as 45, the pole image sits at P k.
class TConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TConformalConicProjection)
};

/// Lambert's conformal cone tangent at the standard parallel; the equator
/// crosses the central meridian at the flat origin.
class TLambertConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TLambertConformalConicProjection)
};

/// Conformal cone tangent at the standard parallel; the pole image lies at
/// the polar radius above the origin.
class TConeConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TConeConformalConicProjection)
};

/// Conformal cone with equal distortion on the two extreme parallels.
class TEquidistortionConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistortionConformalConicProjection)
};

/// Conformal cone with equal distortion on the extreme parallels, true to
/// scale on the standard parallel.
class TEquidistortion1ConformalConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistortion1ConformalConicProjection)
};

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

/// Equidistortion cone for a rectangular territory, K = 5.
class TEquidistortion2RectConformalConicProjection
    : public TEquidistortion2ConformalConicProjection {
    OVL_CONIC_CLASS_MEMBERS(TEquidistortion2RectConformalConicProjection)
};

/// Equidistortion cone for an oval territory, K = 4.
class TEquidistortion2OvalConformalConicProjection
    : public TEquidistortion2ConformalConicProjection {
    OVL_CONIC_CLASS_MEMBERS(TEquidistortion2OvalConformalConicProjection)
};

/// Equidistortion cone for a rhomb-shaped territory, K = 3.
class TEquidistortion2RhombConformalConicProjection
    : public TEquidistortion2ConformalConicProjection {
    OVL_CONIC_CLASS_MEMBERS(TEquidistortion2RhombConformalConicProjection)
};

/// Equidistortion cone of least distortion, K = 7.
class TEquidistortion2MinConformalConicProjection
    : public TEquidistortion2ConformalConicProjection {
    OVL_CONIC_CLASS_MEMBERS(TEquidistortion2MinConformalConicProjection)
};

/// Equal-area cone on the sphere with the control coefficients K1 (cone
/// constant) and K2.
class TAuthalicConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TAuthalicConicProjection)
};

/// Equal-area cone, least scale on the standard parallel.
class TAuthalic1ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TAuthalic1ConicProjection)
};

/// Equal-area cone true to scale on the two standard parallels.
class TAuthalic2ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TAuthalic2ConicProjection)
};

/// Equal-area cone with equal distortion on the extreme and middle
/// parallels.
class TAuthalic3ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TAuthalic3ConicProjection)
};

/// Cone equidistant along the meridians with the control coefficients K1
/// (metres added to the equator's radius) and K2 (cone constant in percent).
class TEquidistantConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistantConicProjection)
};

/// Meridian-equidistant cone tangent at the standard parallel.
class TEquidistant1ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant1ConicProjection)
};

/// Meridian-equidistant cone with equal distortion on the extreme parallels.
class TEquidistant2ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant2ConicProjection)
};

/// Meridian-equidistant cone true to scale on the two standard parallels.
class TEquidistant3ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant3ConicProjection)
};

/// Meridian-equidistant cone with equal distortion on the extreme and
/// middle parallels.
class TEquidistant4ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant4ConicProjection)
};

/// Meridian-equidistant cone that keeps the area of the belt between the
/// extreme parallels.
class TEquidistant5ConicProjection : public TConeProjection {
    OVL_CONIC_MEMBERS(TEquidistant5ConicProjection)
};

/// Perspective cone tangent at the standard parallel, seen from a point at
/// the distance D (metres, stored as "Distance") from the Earth's centre.
class TPerspectiveConicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TPerspectiveConicProjection)
    /// The distance row goes into D; it is not remembered.
    void SetProperty(std::int32_t id, double value) override;
    void SaveTo(TPropertyStream& stream) const override;
    void LoadFrom(TPropertyStream& stream) override;

    /// Distance of the projection point from the Earth's centre, metres.
    double Distance() const { return FDistance; }
    void SetDistance(double d) { FDistance = d; }

private:
    double FDistance = 10000000;
};

#undef OVL_CONIC_MEMBERS
#undef OVL_CONIC_CLASS_MEMBERS

} // namespace ovl
