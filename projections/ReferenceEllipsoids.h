#pragma once
// The reference ellipsoids and spheres of the Earth models.

#include <array>
#include <string>

namespace ovl {

/// One reference ellipsoid: semi-axes in metres and its name.
struct TReferenceEllipsoid {
    double a;
    double b;
    const char* Name;
    /// Where it is used; an empty text when not said.
    const char* Countries;
};

/// One reference sphere: radius in metres and its name.
struct TReferenceSphere {
    double R;
    const char* Name;
};

/// Number of reference ellipsoids.
inline constexpr int ReferenceEllipsoidCount = 38;
/// Number of reference spheres.
inline constexpr int ReferenceSphereCount = 3;

/// The ellipsoids: entry 0 is the user-defined one (with the values of the
/// Krasovsky ellipsoid, entry 3); entries 1 and 2 are spheres.
const std::array<TReferenceEllipsoid, ReferenceEllipsoidCount>& ReferenceEllipsoids();
/// The spheres: entry 0 is the user-defined one.
const std::array<TReferenceSphere, ReferenceSphereCount>& ReferenceSpheres();

/// The first ellipsoid entry with these semi-axes (relative tolerance);
/// -1 when none.
int FindReferenceEllipsoid(double a, double b);
/// The sphere entry 1 or 2 with this radius; 0 (user-defined) otherwise.
int FindReferenceSphere(double r);

} // namespace ovl
