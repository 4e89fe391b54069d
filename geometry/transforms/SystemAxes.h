#pragma once
// The eight orientations of the model axes on the screen and the conversions
// of points and angles between them and the mathematical orientation.

#include "records/PointRecords.h"

#include <cstdint>

namespace ovl {

/// How the model axes appear on the screen; the first is the mathematical
/// orientation. The mirrored ones reverse the sense of rotation.
enum TSystemAxes : std::uint8_t {
    saXright_Yup,   ///< X right, Y up
    saXright_Ydown, ///< X right, Y down (mirrored)
    saXleft_Yup,    ///< X left, Y up (mirrored)
    saXleft_Ydown,  ///< X left, Y down
    saXup_Yright,   ///< X up, Y right (mirrored)
    saXdown_Yright, ///< X down, Y right
    saXup_Yleft,    ///< X up, Y left
    saXdown_Yleft,  ///< X down, Y left (mirrored)
};

/// True for the four mirrored orientations.
bool IsMirrorAxes(TSystemAxes axes);

/// The angle a (radians) measured in `axes` expressed in saXright_Yup. The
/// orientation is taken modulo 128; a value beyond the eight gives a unchanged.
double SystemAxesAngle(TSystemAxes axes, double a);

/// A point of saXright_Yup expressed in `axes`; undefined stays undefined.
TDoublePoint PointToSystemAxes(TSystemAxes axes, const TDoublePoint& p);
/// The inverse of PointToSystemAxes.
TDoublePoint PointFromSystemAxes(TSystemAxes axes, const TDoublePoint& p);

/// The point forms for n points; in and out may be the same memory.
void PointsToSystemAxes(TSystemAxes axes, int n, const TDoublePoint* in, TDoublePoint* out);
void PointsFromSystemAxes(TSystemAxes axes, int n, const TDoublePoint* in, TDoublePoint* out);

} // namespace ovl
