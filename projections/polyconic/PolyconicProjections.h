#pragma once
// Pseudoconic, polyconic and pseudoazimuthal projections of the Earth. The
// classes without an Unproject of their own use the iterative inverse of
// TWorldProjection.
// Project raises EProjectionError for an invalid Earth model before writing
// any point; other arithmetic failures take the fallback constants of each
// formula, so degenerate parameters collapse parts of the map rather than
// failing.

#include "projections/WorldProjection.h"

namespace ovl {

/// Bonne's equal-area pseudoconic projection about the standard parallel;
/// parallel 0 takes the radius A B (nearly straight parallels).
class TBonnPseudoconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TBonnPseudoconicProjection)
    /// The closed inverse: the latitude from the radius about the cone's
    /// apex, the longitude from the arc along the parallel. A flat point
    /// off the map (or undefined) gives UndefinedModelPoint; longitudes lie
    /// in [-180, 180]. The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;

private:
    /// C = M(phi0) + N(phi0) cot(phi0), the arc from the equator to the
    /// apex; 0 when it cannot be computed.
    double ApexArc() const;
};

/// Stab-Werner's heart-shaped projection of the sphere; the north pole is
/// the flat origin.
class THeartPseudoconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(THeartPseudoconicProjection)
    /// The closed inverse: the latitude from the distance to the north
    /// pole's image, the longitude from the arc along the parallel. A flat
    /// point off the map (or undefined) gives UndefinedModelPoint;
    /// longitudes lie in [-180, 180]. The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Lagrange's conformal polyconic projection: K1 is the scale at the centre
/// (at least 1e-10), K2 the shape of the isocols (at least 0.0001).
class TLagrangePolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TLagrangePolyconicProjection)

    /// Closed inverse: longitude within 180/K2 degrees of the central
    /// meridian (the map repeats beyond when K2 > 1); a flat point beyond
    /// the cut goes to InvertByIteration.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// The simple (American) polyconic projection, true to scale along the
/// central meridian and the parallels.
class TSimplePolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TSimplePolyconicProjection)
    /// Newton steps in the latitude alone from the footpoint latitude of y:
    /// the point lies on its parallel's circle. Where they do not settle
    /// on the map (by the poles, far out) the iterative inverse answers.
    /// The arrays may be one memory.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// The modified simple polyconic projection: a series in the longitude
/// difference about two standard parallels; only y is scaled by k.
class TModifiedPolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TModifiedPolyconicProjection)
};

/// The equal-area polyconic projection; a point whose computation fails
/// outside its guarded steps is (0, 0).
class TAuthalicPolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TAuthalicPolyconicProjection)
};

/// The orthogonal polyconic projection; longitude differences are limited
/// to +-179.999 degrees; a point whose computation fails outside its
/// guarded steps is (0, 0).
class TOrthogonalPolyconicProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TOrthogonalPolyconicProjection)
};

/// Wiechel's pseudoazimuthal projection of the sphere about the north pole;
/// longitudes are taken as they are.
class TVihelPseudoazimuthalProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TVihelPseudoazimuthalProjection)

    /// Closed inverse: longitude in [-180, 180]; a flat point off the disc
    /// of radius 2R goes to InvertByIteration.
    void Unproject(int n, const TFlatPoint* flat, TModelPoint* model) override;
};

/// Ginzburg's pseudoazimuthal projection of the sphere about the pole point.
class TGinzburgPseudoazimuthalProjection : public TWorldProjection {
    OVL_WORLD_PROJECTION_MEMBERS(TGinzburgPseudoazimuthalProjection)

    /// True for the convex variant.
    bool Spherical() const { return FSpherical; }

protected:
    bool FSpherical = false;
};

/// Ginzburg's pseudoazimuthal projection with the effect of convexity.
class TGinzburg1PseudoazimuthalProjection : public TGinzburgPseudoazimuthalProjection {
public:
    static constexpr std::string_view TypeName = "TGinzburg1PseudoazimuthalProjection";
    TGinzburg1PseudoazimuthalProjection();
    TProjectionClass ClassType() const override;
    static TProjectionInfo GetInfo();
};

} // namespace ovl
