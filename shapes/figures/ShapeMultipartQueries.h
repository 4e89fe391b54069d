#pragma once
// The value types of the multipart queries: distance modes, vertex angle
// tables and the callbacks that receive crossings.

#include "records/GeometryTypes.h"

#include <functional>
#include <vector>

namespace ovl {

/// Message: an operation of open lines asked of a closed figure.
inline constexpr const char* SShapePolylinesOnly =
    "Данная операция может быть применена только для полилиний";

class RingBandIndex;
/// Frees a ring index where its type is complete.
struct RingBandIndexDeleter {
    void operator()(RingBandIndex* Index) const;
};

/// How a multipart measures the distance to a point: mdmDefault follows the
/// poly type, mdmPoints to the nearest vertex, mdmPolyline to the parts as
/// open lines, mdmContour to the parts as closed rings, mdmPolygon 0 (the
/// caller's inside value) inside the rings and the ring distance outside.
enum TMultipartDistanceMode { mdmDefault, mdmPoints, mdmPolyline, mdmContour, mdmPolygon };

/// The directions at one vertex, radians counter-clockwise from +X.
struct TPointAngles {
    /// Direction of the segment arriving at the vertex, in [0, 2*pi).
    double InputSegmentDirection = 0;
    /// Direction of the segment leaving it, in [0, 2*pi).
    double OutputSegmentDirection = 0;
    /// Input minus output, in (-pi, pi].
    double Rotation = 0;
    /// Direction of the bisector on the right of the travel.
    double BisectorDirection = 0;
};
/// One entry per vertex of a part.
using TPointAnglesDynArray = std::vector<TPointAngles>;
/// One row per part.
using TPointAnglesDynMatrix = std::vector<TPointAnglesDynArray>;

/// Receives a crossing of two multiparts: its point and the direction of the
/// crossed segment of the other figure turned a quarter turn (radians).
using TPolyCrossFoundProc = std::function<void(const TModelPoint& Point, double Angle)>;
/// Receives a crossing of a multipart with a line or segment.
using TSegmentCrossFoundProc = std::function<void(const TModelPoint& Point)>;

} // namespace ovl
