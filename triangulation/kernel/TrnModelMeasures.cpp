// What the model's nodes, ribs and triangles answer as figures and the
// measures of a triangle, in model units.

#include "geometry/curves/Chainage.h"
#include "geometry/curves/Ellipses.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Intersections.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/SurfaceNormals.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Rounding.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "triangulation/kernel/TrnGridMapping.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnPredicates.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

/// Messages of the model's list accessors.
constexpr const char* SRibStructIndex = "Индекс списка слишком велик (%d)";
constexpr const char* STriangleRegionIndex = "Неверный номер региона, в который входит треугольник";

// Folds an index into 0..2, negative values included: 4 gives 1, and -1 gives (-1 + 3) % 3 = 2.
// Adding 3 is needed because % keeps the sign of its left operand.
int Mod3(int i)
{
    return ((i % 3) + 3) % 3;
}

// The measures that answer 0 on any error of their own computation.
template <class TCompute> double ZeroOnError(TCompute&& Compute)
{
    // Both an exception and a NaN or infinite result come back as 0, so a caller cannot tell a
    // failed measure from one that really is zero.
    try {
        const double Value = Compute();
        return std::isfinite(Value) ? Value : 0;
    } catch (...) {
        return 0;
    }
}

TDoublePoint3D Minus(const TDoublePoint3D& A, const TDoublePoint3D& B)
{
    return {A.X - B.X, A.Y - B.Y, A.Z - B.Z};
}

double Dot(const TDoublePoint3D& A, const TDoublePoint3D& B)
{
    return A.X * B.X + A.Y * B.Y + A.Z * B.Z;
}

} // namespace

// -- Nodes ------------------------------------------------------------------------------

double TTrnNode::ModelX() const
{
    // Without a mapping the grid integer itself is the model coordinate; the other coordinate
    // getters fall back the same way.
    const TTrnGridMapping* M = Mapping();
    return M ? M->IntToModelX(FX) : FX;
}

double TTrnNode::ModelY() const
{
    const TTrnGridMapping* M = Mapping();
    return M ? M->IntToModelY(FY) : FY;
}

double TTrnNode::ModelZ() const
{
    const TTrnGridMapping* M = Mapping();
    return M ? M->IntToModelZ(FZ) : FZ;
}

// The owner is looked up once for all coordinates: the walks over a large
// model ask for them very often.
TModelPoint TTrnNode::ModelPos() const
{
    const TTrnGridMapping* M = Mapping();
    return M ? TModelPoint{M->IntToModelX(FX), M->IntToModelY(FY)}
             : TModelPoint{double(FX), double(FY)};
}

TDoublePoint3D TTrnNode::ModelPos3D() const
{
    const TTrnGridMapping* M = Mapping();
    return M ? TDoublePoint3D{M->IntToModelX(FX), M->IntToModelY(FY), M->IntToModelZ(FZ)}
             : TDoublePoint3D{double(FX), double(FY), double(FZ)};
}

// Stores the height rounded to a whole grid unit, so ModelZ may answer slightly differently from
// Value. FZError is left as it was, although it was computed from the old height.
void TTrnNode::SetModelZ(double Value)
{
    const TTrnGridMapping* M = Mapping();
    FZ = M ? M->ModelToIntZ(Value) : static_cast<std::int32_t>(Round(Value));
}

// The error is a difference of two heights, so it takes only the Z scale of the grid and no
// offset. Without a mapping, or with integer data, grid units are returned unscaled.
double TTrnNode::ModelZError() const
{
    const TTrnGridMapping* M = Mapping();
    if (!M || M->DataFormat() == tfInteger)
        return FZError;
    return FZError * M->GridHeader().MIScaleZ;
}

std::unique_ptr<TShapeFigure> TTrnNode::AsShape()
{
    return TShapePoint::CreateNew(ModelPos());
}

// A node has no interior, so the second argument is ignored.
double TTrnNode::DistanceTo(const TModelPoint& Point, double)
{
    return ModelDistance(Point, ModelPos());
}

// -- Ribs -------------------------------------------------------------------------------

TTrnFigure* TTrnRib::Structs(int Index) const
{
    // FStructs may be null while the rib belongs to no structure. That case raises the same list
    // error as an index out of range.
    if (!FStructs || Index < 0 || Index >= StructCount())
        throw EListError(Format(SRibStructIndex, Index));
    return (*FStructs)[static_cast<std::size_t>(Index)];
}

std::unique_ptr<TShapeFigure> TTrnRib::AsShape()
{
    return TShapeMultipart::CreateNew<TShapePolyline>(
        TModelPointDynArray{P[0]->ModelPos(), P[1]->ModelPos()});
}

double TTrnRib::DistanceTo(const TModelPoint& Point, double)
{
    return ModelSegmentDistance(Point, P[0]->ModelPos(), P[1]->ModelPos(), true);
}

// -- Triangles ----------------------------------------------------------------------------

TTrnFigure* TTrnTriangle::Regions(int Index) const
{
    // A missing region list and a bad index raise different exceptions: the first a plain
    // Exception, the second an EListError that names the index.
    const TTrnElementList* List = RegionList();
    if (!List)
        throw Exception(STriangleRegionIndex);
    if (Index < 0 || Index >= RegionCount())
        throw EListError(Format(SRibStructIndex, Index));
    return (*List)[static_cast<std::size_t>(Index)];
}

std::unique_ptr<TShapeFigure> TTrnTriangle::AsShape()
{
    return TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{CornerPos(0), CornerPos(1), CornerPos(2)});
}

double TTrnTriangle::DistanceTo(const TModelPoint& Point, double InsideDistance)
{
    const TModelPoint Ring[3] = {CornerPos(0), CornerPos(1), CornerPos(2)};
    // The 2 is the highest index of Ring, not its number of points.
    return PolygonDistanceHigh(Point, Ring, 2, InsideDistance);
}

// The index wraps round, which lets callers name the side opposite corner i as i + 1 and i + 2
// without reducing them: for side 2, indices 3 and 4 give corners 0 and 1.
TModelPoint TTrnTriangle::CornerPos(int i) const
{
    return P[static_cast<std::size_t>(Mod3(i))]->ModelPos();
}

// The stretching multiplies the height after it is mapped to model units, so it scales about model
// height 0 and not about the triangle.
TDoublePoint3D TTrnTriangle::CornerPos3D(int i, double ZStretching) const
{
    TDoublePoint3D Q = P[static_cast<std::size_t>(Mod3(i))]->ModelPos3D();
    Q.Z *= ZStretching;
    return Q;
}

// The added 2 makes the division by 3 round a non-negative sum up: coordinates 1, 1 and 2 give (4
// + 2) / 3 = 2, where the exact mean is 1.33.
void TTrnTriangle::CentroidInt(std::int32_t& X, std::int32_t& Y) const
{
    // 64-bit sums: three coordinates near 2^31 overflow 32 bits.
    const std::int64_t Sx = std::int64_t(P[0]->FX) + P[1]->FX + P[2]->FX + 2;
    const std::int64_t Sy = std::int64_t(P[0]->FY) + P[1]->FY + P[2]->FY + 2;
    X = static_cast<std::int32_t>(Sx / 3);
    Y = static_cast<std::int32_t>(Sy / 3);
}

// The exact mean in grid units, with its fraction kept. Converting the first term to double makes
// the whole sum a double sum, so it cannot overflow 32 bits.
void TTrnTriangle::Centroid(double& X, double& Y) const
{
    X = (double(P[0]->FX) + P[1]->FX + P[2]->FX) / 3;
    Y = (double(P[0]->FY) + P[1]->FY + P[2]->FY) / 3;
}

TModelPoint TTrnTriangle::ModelCentroid() const
{
    double X = 0;
    double Y = 0;
    Centroid(X, Y);
    // The mean is taken on the grid and mapped once, through the conversions that accept a
    // fractional grid position.
    const TTrnGridMapping* M = Mapping();
    return M ? TModelPoint{M->GridToModelX(X), M->GridToModelY(Y)} : TModelPoint{X, Y};
}

void TTrnTriangle::CircumCircle(double& X, double& Y, double& Radius) const
{
    const TModelPoint A = CornerPos(0), B = CornerPos(1), C = CornerPos(2);
    CircleThrough3Points(X, Y, Radius, A.X, A.Y, B.X, B.Y, C.X, C.Y);
}

// Starts at the middle of the side opposite corner RibIndex and moves Distance at right angles to
// it, to the left of the direction A to B with Y pointing up. For A (0, 0), B (4, 0) and Distance
// 2, v is 0.5 and the answer is (2, 2). A negative Distance goes to the other side.
TModelPoint TTrnTriangle::Perpendicular(int RibIndex, double Distance) const
{
    const TModelPoint A = CornerPos(RibIndex + 1);
    const TModelPoint B = CornerPos(RibIndex + 2);
    const double v = Distance / ModelDistance(A, B);
    return {(A.X + B.X) / 2 - (B.Y - A.Y) * v, (A.Y + B.Y) / 2 + (B.X - A.X) * v};
}

bool TTrnTriangle::IsAlmostSquareWith(const TTrnTriangle* TT, double& Deviation, int& DirectTrnLink,
                                      int& BackTrnLink, double MaxAngleDeviation) const
{
    // The outputs are set before any return, so a false answer for a null or non-adjacent triangle
    // leaves a deviation of pi and the links as found, -1 where there is none.
    Deviation = std::numbers::pi;
    DirectTrnLink = TT ? NeighbourIndex(TT) : -1;
    BackTrnLink = TT ? TT->NeighbourIndex(this) : -1;
    if (DirectTrnLink < 0 || BackTrnLink < 0)
        return false;
    const int j = DirectTrnLink;
    // Corner j lies opposite the shared edge, so the order j + 2, j, j + 1 and then the far corner
    // of TT walks the outline of the pair, with the shared edge as the diagonal. Another order
    // could make the outline cross itself.
    const TModelQuadrangle Quad{CornerPos(j + 2), CornerPos(j), CornerPos(j + 1),
                                TT->CornerPos(BackTrnLink)};
    return IsNearlyRectangular(Quad, Deviation, MaxAngleDeviation);
}

// The cross product of Q2 - Q0 and Q1 - Q0, in that order, so a triangle whose corners run
// clockwise gets a normal with positive Z. Before normalizing, its length is twice the area of the
// stretched triangle.
TDoublePoint3D TTrnTriangle::Normal(bool Normalize, double ZStretching) const
{
    const TDoublePoint3D Q0 = CornerPos3D(0), Q1 = CornerPos3D(1), Q2 = CornerPos3D(2);
    const double k = ZStretching;
    // X and Y each contain one height difference per product while Z contains none. Multiplying
    // just those two by k therefore equals stretching the heights, and the corners are taken
    // unstretched so that it is not applied twice.
    TDoublePoint3D N{((Q2.Y - Q0.Y) * (Q1.Z - Q0.Z) - (Q1.Y - Q0.Y) * (Q2.Z - Q0.Z)) * k,
                     ((Q1.X - Q0.X) * (Q2.Z - Q0.Z) - (Q2.X - Q0.X) * (Q1.Z - Q0.Z)) * k,
                     (Q2.X - Q0.X) * (Q1.Y - Q0.Y) - (Q1.X - Q0.X) * (Q2.Y - Q0.Y)};
    if (!Normalize)
        return N;
    const double Length = std::sqrt(Dot(N, N));
    // An overflowed or NaN length gives the zero vector. A zero length falls through to the last
    // return, so a caller asking for a unit normal must still expect a zero one.
    if (!std::isfinite(Length))
        return {0, 0, 0};
    if (Length > 0)
        return {N.X / Length, N.Y / Length, N.Z / Length};
    return N;
}

namespace {

// Compares the stored integer heights, so the test is exact and free of the rounding that mapped
// heights would bring.
bool IsHorizontal(const TTrnTriangle& T)
{
    return T.P[0]->FZ == T.P[1]->FZ && T.P[1]->FZ == T.P[2]->FZ;
}

} // namespace

double TTrnTriangle::SlopeAngle() const
{
    return IsHorizontal(*this) ? 0 : NormalSlopeAngle(Normal(false, 1));
}

double TTrnTriangle::SlopePercent(double Infinity) const
{
    return IsHorizontal(*this) ? 0 : NormalSlopePercent(Normal(false, 1), Infinity);
}

bool TTrnTriangle::Exposition(double& Exp, double MinSlope, TSlopeMode MinSlopeMode) const
{
    Exp = 0;
    if (IsHorizontal(*this))
        return false;
    const TDoublePoint3D N = Normal(false, 1);
    // A negative minimum counts as 0. The negated comparison below turns away a slope equal to the
    // threshold and also a NaN slope.
    const double Threshold = MinSlope < 0 ? 0 : MinSlope;
    if (!(NormalSlope(N, MinSlopeMode) > Threshold))
        return false;
    Exp = NormalExposition(N);
    return true;
}

// The unit horizontal direction of steepest ascent for a clockwise triangle. With corners (0, 0,
// 0), (0, 1, 0), (1, 0, 1) the height grows with X, the normal is (-1, 0, 1) and Dir becomes (1,
// 0).
bool TTrnTriangle::Direction(TModelPoint& Dir) const
{
    Dir = {0, 0};
    // A flat triangle has a vertical normal, so h below would be 0; it leaves here with Dir at (0,
    // 0).
    if (IsHorizontal(*this))
        return false;
    const TDoublePoint3D N = Normal(false, 1);
    const double h = std::hypot(N.X, N.Y);
    Dir = {-N.X / h, -N.Y / h};
    return true;
}

double TTrnTriangle::Intensity(double ZStretching) const
{
    return LightIntensity(Normal(true, ZStretching));
}

bool TTrnTriangle::RibIntersection(int RibIndex, const TModelPoint& P1, const TModelPoint& P2,
                                   TDoublePoint3D& Intersection) const
{
    return IntersectLineWithSegment3D({P1.X, P1.Y, 0}, {P2.X, P2.Y, 0}, CornerPos3D(RibIndex + 1),
                                      CornerPos3D(RibIndex + 2), Intersection);
}

void TTrnTriangle::LineIntersection(const TModelPoint& P1, const TModelPoint& P2,
                                    int& IntersectionCount, TDoublePoint3D& Intersection1,
                                    TDoublePoint3D& Intersection2, int* RibIndex1,
                                    int* RibIndex2) const
{
    IntersectionCount = 0;
    int Sides[2] = {-1, -1};
    for (int s = 0; s < 3; ++s) {
        if (!SegmentsCross(P1, P2, CornerPos(s + 1), CornerPos(s + 2)))
            continue;
        // A third crossing can only be a degenerate touch: keep what was found.
        if (IntersectionCount == 2)
            return;
        // RibIntersection may write to Hit and still answer false. The count then stays put, and
        // the next side that crosses reuses the same slot.
        TDoublePoint3D& Hit = IntersectionCount == 0 ? Intersection1 : Intersection2;
        if (RibIntersection(s, P1, P2, Hit))
            Sides[IntersectionCount++] = s;
    }
    // Sides are tried in index order, which says nothing about the line. The two hits are put in
    // order of distance from P1, and their side numbers must be swapped with them.
    if (IntersectionCount == 2 && ModelDistance(P1, {Intersection2.X, Intersection2.Y}) <
                                      ModelDistance(P1, {Intersection1.X, Intersection1.Y})) {
        std::swap(Intersection1, Intersection2);
        std::swap(Sides[0], Sides[1]);
    }
    // With fewer than two hits, the side number of a missing one is reported as -1.
    if (RibIndex1)
        *RibIndex1 = Sides[0];
    if (RibIndex2)
        *RibIndex2 = Sides[1];
}

void TTrnTriangle::PrismVolume(double Level, double& BelowVolume, double& BelowSquare,
                               double& AboveVolume, double& AboveSquare) const
{
    const TLevelVolumes V =
        TriangleLevelVolumes(CornerPos3D(0), CornerPos3D(1), CornerPos3D(2), Level);
    BelowVolume = V.BelowVolume;
    BelowSquare = V.BelowSquare;
    AboveVolume = V.AboveVolume;
    AboveSquare = V.AboveSquare;
}

double TTrnTriangle::RibLength(int RibIndex) const
{
    return ZeroOnError(
        [&] { return ModelDistance(CornerPos(RibIndex + 1), CornerPos(RibIndex + 2)); });
}

double TTrnTriangle::SpaceRibLength(int RibIndex, double ZStretching) const
{
    return ZeroOnError([&] {
        return Distance3D(CornerPos3D(RibIndex + 1, ZStretching),
                          CornerPos3D(RibIndex + 2, ZStretching));
    });
}

double TTrnTriangle::Perimeter() const
{
    // Each side already turns its own failure into 0, so a failing side drops out of the sum
    // instead of zeroing it. The outer guard is left with a sum that overflows.
    return ZeroOnError([&] { return RibLength(0) + RibLength(1) + RibLength(2); });
}

double TTrnTriangle::SpacePerimeter(double ZStretching) const
{
    return ZeroOnError([&] {
        return SpaceRibLength(0, ZStretching) + SpaceRibLength(1, ZStretching) +
               SpaceRibLength(2, ZStretching);
    });
}

double TTrnTriangle::Square() const
{
    return ZeroOnError([&] {
        const TModelPoint A = CornerPos(0), B = CornerPos(1), C = CornerPos(2);
        // Half the cross product of two sides in plan; fabs makes the answer independent of the
        // corner order. Corners (0, 0), (4, 0), (0, 3) give 12 / 2 = 6.
        return std::fabs((B.X - A.X) * (C.Y - A.Y) - (C.X - A.X) * (B.Y - A.Y)) / 2;
    });
}

double TTrnTriangle::SpaceSquare(double ZStretching) const
{
    return ZeroOnError([&] {
        const TDoublePoint3D Q0 = CornerPos3D(0, ZStretching);
        const TDoublePoint3D a = Minus(Q0, CornerPos3D(1, ZStretching));
        const TDoublePoint3D b = Minus(Q0, CornerPos3D(2, ZStretching));
        // The squared length of the cross product of a and b, obtained from dot products alone.
        // Perpendicular sides of 3 and 4 give 9 * 16 - 0 = 144, hence 12 / 2 = 6. For nearly
        // collinear corners rounding can push t below 0, which the next line answers with 0 before
        // the square root.
        const double t = Dot(a, a) * Dot(b, b) - Dot(a, b) * Dot(a, b);
        return t > 0 ? std::sqrt(t) / 2 : 0.0;
    });
}

double TTrnTriangle::SpaceCosAngle(int NodeIndex, double ZStretching) const
{
    return ZeroOnError([&] {
        const TDoublePoint3D Q = CornerPos3D(NodeIndex, ZStretching);
        const TDoublePoint3D u = Minus(CornerPos3D(NodeIndex + 1, ZStretching), Q);
        const TDoublePoint3D w = Minus(CornerPos3D(NodeIndex + 2, ZStretching), Q);
        // If a neighbouring corner coincides with this one the division is 0 / 0, and the guard
        // turns the NaN into a cosine of 0.
        return Dot(u, w) / (std::sqrt(Dot(u, u)) * std::sqrt(Dot(w, w)));
    });
}

double TTrnTriangle::SpaceAngle(int NodeIndex, double ZStretching) const
{
    // Rounding can carry the cosine just past 1 or -1, where acos gives NaN, hence the clamp. A
    // cosine that failed and became 0 shows here as pi / 2.
    return std::acos(std::clamp(SpaceCosAngle(NodeIndex, ZStretching), -1.0, 1.0));
}

} // namespace ovl
