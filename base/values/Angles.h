#pragma once
// Normalisation of angles, orientation of three points, direction angles of
// vectors and segments, vertex and bisector angles and the main direction of
// outlines.
//
// Angles are radians counter-clockwise from +X (Y up) unless a name says
// degrees; an azimuth is measured clockwise from +Y (north). Undefined values
// (NaN or 1.7e308) pass through the normalisations unchanged.

#include "records/GeometryArrays.h"

#include <numbers>

namespace ovl {

class ICoordinateConvertor;

/// Degrees in one radian.
inline constexpr double DegreesPerRadian = 180.0 / std::numbers::pi;

/// Subtracts whole turns toward zero so that -360 < a < 360.
void ReduceDegrees(long double& a);
/// Subtracts whole turns toward zero so that -2*pi < a < 2*pi.
void ReduceRadians(long double& a);
/// a brought into [0, 360).
double NormalizeDegrees(double a);
/// a brought into [0, 2*pi).
double NormalizeRadians(double a);
/// a brought into (-pi, pi].
double NormalizeRadiansSigned(double a);
/// Floating modulus of a by 2*pi: [0, 2*pi).
double NormalizeAngleRad(double a);
/// Longitude brought into [-pi, pi).
double NormalizeLongitudeRad(double a);
/// Latitude brought into [-pi/2, pi/2).
double NormalizeLatitudeRad(double a);

/// Orientation of A, O, B: the cross product C = (A - O) x (B - O) <= 0.
/// With Y up this holds when B lies left of or on the line A->O.
bool IsNotLeftTurn(const TModelPoint& a, const TModelPoint& o, const TModelPoint& b);
/// C >= 0.
bool IsNotRightTurn(const TModelPoint& a, const TModelPoint& o, const TModelPoint& b);
/// 0 when C is 0, 1 when C < 0, -1 when C > 0.
int GetTurnSign(const TModelPoint& a, const TModelPoint& o, const TModelPoint& b);

/// Direction of the vector v: atan2(v.Y, v.X), in [0, 2*pi) when positive;
/// UndefinedValue for a NaN coordinate; 0 for a zero vector.
double GetModelVectorAngle(const TModelPoint& v, bool positive = false);
/// Direction of the vector (x, y), as GetModelVectorAngle.
double GetVectorAngle(double x, double y, bool positive = false);
/// Direction of p1->p2, as GetModelVectorAngle.
double GetSegmentAngle(const TModelPoint& p1, const TModelPoint& p2, bool positive = false);
/// Direction of p1->p2 for device points; 0 for equal points.
double GetPointsAngle(const TPoint& p1, const TPoint& p2, bool positive = false);
/// Direction of (y, -x): the vector turned a quarter turn clockwise.
double GetNormalAngle(double x, double y, bool positive = false);
/// GetNormalAngle in degrees.
double GetVectorAngleDegrees(double x, double y, bool positive = false);
/// Azimuth of p1->p2 in [0, 2*pi).
double SegmentAzimuth(const TModelPoint& p1, const TModelPoint& p2);
/// Angle at v between the rays v->p1 and v->p2, in [0, 2*pi): mode 0 (and any
/// other) counter-clockwise from v->p1 to v->p2, mode 1 clockwise, mode 2 the
/// smaller of the two.
double GetVertexAngle(const TModelPoint& p1, const TModelPoint& v, const TModelPoint& p2,
                      int mode = 0);
/// Smallest interior angle of the triangle.
double GetTriangleMinAngle(const TModelPoint& a, const TModelPoint& b, const TModelPoint& c);
/// Monotonic substitute of the signed angle from vector a to vector b, in
/// (-2, 2]: 0 same direction, 1 a quarter turn counter-clockwise, 2 opposite,
/// -1 a quarter turn clockwise.
double GetPseudoAngle(const TModelPoint& a, const TModelPoint& b);
/// Bisector direction at v of the path p1->v->p2, in [0, 2*pi): mode 1 into
/// the smaller angle, mode 0 away from it, mode 2 to the right of the path,
/// other modes to its left. UndefinedValue when a direction is undefined.
double GetBisectorAngle(const TModelPoint& p1, const TModelPoint& v, const TModelPoint& p2,
                        int mode);
/// Direction a at p carried through the convertor, in [0, 2*pi).
double ConvertDirectionAt(const TModelPoint& p, ICoordinateConvertor& convertor, double a);
/// ConvertDirectionAt the origin.
double ConvertDirection(ICoordinateConvertor& convertor, double a);
/// Length-weighted mean direction modulo a quarter turn of all segments, in
/// [0, pi/2]; 0 when there is no segment of non-zero length.
double GetMainDirection(const TModelPointDynMatrix& parts, bool closed);

} // namespace ovl
