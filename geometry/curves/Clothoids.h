#pragma once
// Clothoids (transition spirals): points by Fresnel integrals, the full
// clothoid a piece belongs to, sampling into polylines and polygon tests.
//
// The local frame of a clothoid has its origin at the point of zero
// curvature, x along the tangent there and y to the left. With the clothoid
// constant A^2 = Length/Curvature, the curvature at arc length s is s/A^2.
// Curvatures are magnitudes; Right gives the turning side.

#include "records/GeometryArrays.h"

namespace ovl {

/// Fresnel integrals C(t) and S(t) of cos and sin of pi*u^2/2 from 0 to t.
void FresnelIntegrals(double t, double& c, double& s);
/// The local point at arc length s of the clothoid with constant a2 = A^2;
/// (0, 0) when either is zero.
TModelPoint ClothoidLocalPoint(double s, double a2);
/// ClothoidLocalPoint(s, length/curvature); (s, 0) for zero curvature or
/// when the point cannot be computed.
TModelPoint ClothoidPointAt(double s, double length, double curvature);
/// Tangent angle at s: s^2 * curvature/(2 * length); 0 when length is zero
/// or it cannot be computed.
double ClothoidDeflection(double s, double length, double curvature);
/// The model point at arc length s of the full clothoid.
TModelPoint ClothoidFullPoint(const TClothoidFull& c, double s);
/// n points at s = s0 + (s1 - s0)*i/(n - 1); n = 1 gives the point at s0,
/// n <= 0 none.
TModelPointDynArray SampleClothoidFull(const TClothoidFull& c, int n, double s0, double s1);
/// 1/Curvature1; +infinity when it is zero.
double ClothoidRadius(const TClothoidPart& part);
/// Arc lengths s1 and s2 from the zero-curvature point to the two ends of the
/// piece: 0 and Length for equal curvatures, else k*L/(K - k) and K*L/(K - k)
/// with k the smaller and K the larger curvature.
void ClothoidArcOffsets(const TClothoidPart& part, double& s1, double& s2);
/// The full clothoid of which the piece is the stretch [s1, s1 + Length]; for
/// a piece of decreasing curvature the full clothoid runs backwards from
/// beyond its end. False (a full clothoid of zero curvature with the piece's
/// start, direction and length, s1 = 0) when the curvatures are the same.
bool ClothoidPartToFull(const TClothoidPart& part, TClothoidFull& full, double& s1);
/// n points of the piece: along its full clothoid (from the end to the start
/// when the curvature decreases); for equal curvatures along the straight
/// line (start, end, end, ...) or the circular arc. n = 1 gives Start, n <= 0
/// nothing.
TModelPointDynArray SampleClothoidPart(const TClothoidPart& part, int n);
/// The piece sampled into n points crosses an edge of the ring or lies
/// inside it.
bool ClothoidPolylineTest(const TClothoidPart& part, const TModelPointDynArray& ring, int n);
/// The piece sampled into n points lies inside the ring.
bool ClothoidPolylineCheck(const TClothoidPart& part, const TModelPointDynArray& ring, int n);

} // namespace ovl
