#pragma once
// Slope, exposition and shading of surface normals N = (x, y, z), z up.

#include "records/GeometryTypes.h"

namespace ovl {

/// Angle between the normal and the vertical, pi/2 - atan(z/h) with
/// h = hypot(x, y); 0 for a horizontal surface or when it cannot be computed.
double NormalSlopeAngle(const TDoublePoint3D& n);
/// Slope in percent, 100*h/z, at most max; max when z is zero.
double NormalSlopePercent(const TDoublePoint3D& n, double max);
/// The slope in the given unit: radians (up to pi/2), degrees (up to 90),
/// percent (up to 1000) or per mille (up to 10000); never negative.
double NormalSlope(const TDoublePoint3D& n, TSlopeMode mode);
/// Direction of the normal's horizontal part in degrees within [0, 360),
/// counter-clockwise from +X (90 for a normal leaning toward +Y); 0 for a
/// horizontal surface.
double NormalExposition(const TDoublePoint3D& n);

/// Sets the direction of the light of this thread's shading, both in
/// degrees. Until it is set, the light comes from azimuth 135 and elevation 45.
void SetLightDirection(double azimuth, double elevation);
/// Brightness of a surface with normal n under the light: 0.2 + 0.8*c for a
/// lit surface (c the cosine to the light), 0.2*(c + 1) for one facing away;
/// 0 when it cannot be computed.
double LightIntensity(const TDoublePoint3D& n);

} // namespace ovl
