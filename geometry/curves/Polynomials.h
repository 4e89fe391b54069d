#pragma once
// Cubic polynomials of one parameter, and the real roots of polynomials up to
// the fourth degree.
//
// The root finders take the coefficients highest degree first, return the
// number of real roots and fill `roots` with them (the array is replaced).
// "Zero" is the geometry tolerance (|x| <= 1e-12). A computation that would
// overflow or divide by zero reports the fallback the routine names, never
// NaN or infinity.

#include "records/GeometryArrays.h"

#include <vector>

namespace ovl {

/// Cubics of several segments, one per segment.
using TPolynom3DynArray = std::vector<TPolynom3>;

/// a0 + a1*t + a2*t^2 + a3*t^3 by Horner's rule.
double EvalPolynom3(const TPolynom3& p, double t);
/// The point (x(t), y(t), 0).
TDoublePoint3D EvalPolynomPoint(const TPolynom3& x, const TPolynom3& y, double t);
/// The point (x(t), y(t), z(t)).
TDoublePoint3D EvalPolynomPoint3D(const TPolynom3& x, const TPolynom3& y, const TPolynom3& z,
                                  double t);
/// Smallest and largest value of p on [0, 1]: taken at 0, at 1 and at the
/// roots of the derivative strictly inside. Values that cannot be computed
/// are left out.
void CubicRange(const TPolynom3& p, double& min, double& max);

/// a1*x + a0 = 0: one root, none when a1 is zero or the root overflows.
int SolveLinear(double a1, double a0, TDoubleDynArray& roots);
/// a2*x^2 + a1*x + a0 = 0. Linear when a2 is zero; one root when the
/// discriminant is zero; else the two roots (-a1 - sqrt D)/(2 a2), then
/// (-a1 + sqrt D)/(2 a2). When they overflow, the linear root.
int SolveQuadratic(double a2, double a1, double a0, TDoubleDynArray& roots);
/// x^2 + a1*x + a0 = 0.
int SolveMonicQuadratic(double a1, double a0, TDoubleDynArray& roots);
/// a3*x^3 + a2*x^2 + a1*x + a0 = 0. Quadratic when a3 is zero; else the
/// monic cubic of the coefficients divided by a3, falling back to the
/// quadratic of a2, a1, a0 when the division overflows.
int SolveCubic(double a3, double a2, double a1, double a0, TDoubleDynArray& roots);
/// x^3 + a*x^2 + b*x + c = 0 by the trigonometric and Cardano forms: three
/// roots in the order of the angles theta/3, theta/3 + 2pi/3, theta/3 - 2pi/3
/// (x^3 - 6x^2 + 11x - 6 gives 1, 3, 2); one root, or two when there is a
/// double root; none when the coefficients are not finite.
int SolveMonicCubic(double a, double b, double c, TDoubleDynArray& roots);
/// x^4 + p*x^2 + q*x + r = 0. With q zero, from the roots y of
/// y^2 + p*y + r: 0 for y = 0, +sqrt(y) then -sqrt(y) for y > 0. Otherwise by
/// Ferrari's resolvent cubic, the real roots in ascending order (a double
/// root once).
int SolveDepressedQuartic(double p, double q, double r, TDoubleDynArray& roots);

} // namespace ovl
