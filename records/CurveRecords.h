#pragma once
// Segment, circle, ellipse, clothoid and Bezier records, and edit handles.

#include "records/RectRecords.h"

#include <array>

namespace ovl {

/// Role of an edit handle of a figure.
enum TAdjustPointType { atMain, atSlave, atContact, atAuxilary, atNew, atHidden };

/// Segment from A to B.
struct TModelSegment {
    TModelPoint A;
    TModelPoint B;
};

/// Circle in flat coordinates.
struct TFlatCircle {
    TFlatPoint Center;
    double Radius = 0;
};

/// Circle in model coordinates.
struct TModelCircle {
    TModelPoint Center;
    double Radius = 0;
};

/// Circular arc; angles in radians.
struct TModelCircleArc {
    TModelCircle Circle;
    double StartAngle = 0;
    double FinishAngle = 0;
};

/// The ellipse inscribed in the parallelogram (it touches the midpoints of the
/// four sides).
struct TModelEllipse {
    TModelParallelogram Leader;
};

/// Elliptic arc between two points of the ellipse.
struct TModelEllipseArc {
    TModelEllipse Ellipse;
    TModelPoint Start;
    TModelPoint Finish;
};

/// Clothoid from its point of zero curvature: start point, start direction
/// (radians), length, curvature at the end, turning to the right.
struct TClothoidFull {
    TModelPoint Start;
    double Direction = 0;
    double Length = 0;
    double Curvature = 0;
    bool Right = false;
};

/// Piece of a clothoid between Curvature1 at its start and Curvature2 at its end.
struct TClothoidPart {
    TModelPoint Start;
    double Direction = 0;
    double Length = 0;
    double Curvature1 = 0;
    double Curvature2 = 0;
    bool Right = false;
};

/// Cubic a0 + a1*t + a2*t^2 + a3*t^3.
struct TPolynom3 {
    double a0 = 0;
    double a1 = 0;
    double a2 = 0;
    double a3 = 0;
};

/// Cubic Bezier segment: start, two control points, end.
struct TModelBezier3Segment {
    std::array<TModelPoint, 4> P{};
};

/// Quintic Bezier segment.
struct TModelBezier5Segment {
    std::array<TModelPoint, 6> P{};
};

/// An edit handle of a figure.
struct TAdjustPoint {
    TModelPoint Position;
    TAdjustPointType PointType = atMain;
    bool Selectable = false;
};

/// Segment from a to b.
inline TModelSegment ModelSegment(const TModelPoint& a, const TModelPoint& b)
{
    return {a, b};
}

/// Node of a flattened curve (curve flattening).
struct TDoublePoint3DLink {
    explicit TDoublePoint3DLink(const TDoublePoint3D& pos) : Pos(pos) {}
    TDoublePoint3D Pos;
};

/// Piece i of a flattened polynomial curve between parameters t1 and t2 and
/// their points P1 and P2.
struct TDoublePoint3DPolynomSegment {
    TDoublePoint3DPolynomSegment(int index, double start, double end, const TDoublePoint3D& p1,
                                 const TDoublePoint3D& p2)
        : i(index), t1(start), t2(end), P1(p1), P2(p2)
    {
    }
    int i;
    double t1;
    double t2;
    TDoublePoint3D P1;
    TDoublePoint3D P2;
};

} // namespace ovl
