#pragma once
// Pseudoconic, polyconic and pseudoazimuthal projections of the Earth. The
// classes without an Unproject of their own use the iterative inverse of
// TWorldProjection.
// Project raises EProjectionError for an invalid Earth model before writing
// any point; other arithmetic failures take the fallback constants of each
// formula, so degenerate parameters collapse parts of the map rather than
// failing.

#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"
#include "projections/series/EllipsoidSeries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

// The family's own helpers, for its sources only: each takes them in by a
// using-directive.
namespace polyconic {

inline constexpr int ImageIndex = 1500;

/// A value of at most this magnitude counts as zero.
inline constexpr double Zero = 1e-12;

/// How far beyond the cut opposite the central meridian, degrees, a closed
/// inverse's longitude may come from the rounding of a point on the cut.
inline constexpr double OffCutLongitude = 1e-9;

/// Prime vertical radius from sin phi, metres.
inline double PrimeVertical(double a, double e2, double sinPhi)
{
    return a / std::sqrt(1 - e2 * sinPhi * sinPhi);
}

/// Lagrange's constants of one set of parameters: the conformal sphere's
/// latitude phiS follows from tan(pi/4 + phiS/2) = C U(phi)^Alpha, and the
/// map is the stereographic one of that sphere about (phiS 0, l 0), of
/// diameter M (signed: negative where the centre's phiS0 lies beyond a pole
/// of the sphere, with C negative too).
struct TLagrangeShape {
    double Alpha;
    double C;
    double M;
};

} // namespace polyconic

} // namespace ovl
