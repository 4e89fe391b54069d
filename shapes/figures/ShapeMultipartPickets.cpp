// Chainage along the multiparts with measures: positions and heights at a
// measure, pickets and offsets, recalculation of the measures and the
// vertical profile.

#include "base/packs/NumberPacks.h"
#include "base/values/Angles.h"
#include "geometry/Snapping.h"
#include "geometry/curves/Chainage.h"
#include "geometry/curves/Ellipses.h"
#include "geometry/primitives/PointMath.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeValueRows.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

using shape_detail::At;

inline constexpr TResStringRec SMultipartCalculateMsByPicket{
    "Расчет меры по расстоянию от начала полилинии"};
inline constexpr TResStringRec SMultipartInterpolateMsByEnds{"Расчет меры по концевым точкам"};
inline constexpr TResStringRec SMultipartInterpolateMsByNonzeros{"Расчет меры по ненулевым точкам"};
inline constexpr TResStringRec SMultipartClearMs{"Обнуление меры"};
inline constexpr TResStringRec SMultipartInsertPointByM{"Добавление точки в фигуру"};

// Serves as the starting distance in nearest searches, as the direction when none is found and as
// the profile radius of a part with fewer than three points. It is an ordinary finite number, so
// std::isnan does not catch it.
constexpr double NoValue = 1.7e308;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
/// Measures of smaller magnitude count as zero.
constexpr double ZeroMeasure = 1e-12;

/// The value rows, read through the base so that the const forms serve.
const TDoubleDynMatrix& MsOf(const TShapeMultipart& Figure)
{
    // Dereferenced without a check, so the figure must carry measure rows; the same holds for the
    // heights in ZsOf.
    return *Figure.MsRef();
}
const TDoubleDynMatrix& ZsOf(const TShapeMultipart& Figure)
{
    return *Figure.ZsRef();
}

// The tolerance is a 1e-12 share of the smaller magnitude, but no less than 1e-12. Near 5000 it is
// 5e-9, so 5000 and 5000.000000004 are the same measure; below magnitude 1 the fixed floor
// applies.
bool SameMeasure(double A, double B)
{
    return std::abs(A - B) <= std::max(std::min(std::abs(A), std::abs(B)) * 1e-12, 1e-12);
}

/// The place of a measure on a segment: part, the ends ordered by measure
/// and the fraction from Lo to Hi.
struct TMeasureSpot {
    int Part = -1;
    // Lo and Hi are vertex indices in order of measure, not of position: where measures fall along
    // the part, Lo is Hi + 1.
    int Lo = -1;
    int Hi = -1;
    double T = 0;
};

/// The first segment whose measures enclose M. A segment of two equal
/// measures holding M gives its start.
bool FindMeasureSpot(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms, double M,
                     TMeasureSpot& Spot)
{
    // Both ends of a segment count as inside, so a vertex shared by two segments is reported on
    // the earlier one. With measures 0, 100, 250, M = 100 gives vertices 0 and 1 with T = 1. A
    // segment with a NaN measure fails the comparisons and is passed over.
    for (std::size_t p = 0; p < Points.size() && p < Ms.size(); ++p) {
        const TDoubleDynArray& Row = Ms[p];
        for (std::size_t i = 0; i + 1 < Points[p].size() && i + 1 < Row.size(); ++i) {
            const double A = Row[i];
            const double B = Row[i + 1];
            // Equal measures are dealt with first because the fraction below would divide by zero.
            if (A == B) {
                if (M == A) {
                    Spot = {static_cast<int>(p), static_cast<int>(i), static_cast<int>(i + 1), 0};
                    return true;
                }
                continue;
            }
            // For falling measures 100, 40 and M = 55, Lo is the second vertex and T = (55 - 40) /
            // (100 - 40) = 0.25, counted from the second vertex back towards the first.
            const std::size_t Lo = A < B ? i : i + 1;
            const std::size_t Hi = A < B ? i + 1 : i;
            if (Row[Lo] <= M && M <= Row[Hi]) {
                Spot = {static_cast<int>(p), static_cast<int>(Lo), static_cast<int>(Hi),
                        (M - Row[Lo]) / (Row[Hi] - Row[Lo])};
                return true;
            }
        }
    }
    return false;
}

TModelPoint Lerp(const TModelPoint& A, const TModelPoint& B, double T)
{
    return {A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)};
}

/// Cumulative distances along a part from Start, in the plane or, with
/// heights, in space.
TDoubleDynArray DistancesAlong(const TModelPointDynArray& Points, const TDoubleDynArray* Zs,
                               double Start)
{
    // Points (0, 0), (3, 4), (3, 10) with Start 0 give 0, 5, 11. An empty part returns an empty
    // row before Values[0] is touched. Zs, when given, must hold a height for each point.
    TDoubleDynArray Values(Points.size());
    if (Values.empty())
        return Values;
    Values[0] = Start;
    for (std::size_t i = 1; i < Points.size(); ++i) {
        const double dx = Points[i].X - Points[i - 1].X;
        const double dy = Points[i].Y - Points[i - 1].Y;
        const double d = Zs ? std::hypot(dx, dy, (*Zs)[i] - (*Zs)[i - 1]) : std::hypot(dx, dy);
        Values[i] = Values[i - 1] + d;
    }
    return Values;
}

TDoubleDynArray Interpolated(const TModelPointDynArray& Points, const TDoubleDynArray* Zs,
                             double Start, double End)
{
    return Zs ? InterpolateValuesAlong3D(Points, *Zs, Start, End)
              : InterpolateValuesAlong(Points, Start, End);
}

} // namespace

// -- Searches -------------------------------------------------------------------------------

bool TShapeMultipartM::MByPosition(const TModelPoint& Position, double& M) const
{
    // Parts of a single point have no line to project onto, so a figure made only of these is
    // refused before the search. M is written only on success.
    const TModelPointDynMatrix& Points = GetAllPoints();
    const bool HasSegment = std::any_of(Points.begin(), Points.end(),
                                        [](const TModelPointDynArray& P) { return P.size() > 1; });
    if (!HasSegment)
        return false;
    const TNearestPolyPoint Nearest =
        NearestPolyMatrixPoint(Position, Points, false, NoValue, &MsOf(*this));
    if (Nearest.Part < 0)
        return false;
    // The measure rows went into the search as its value matrix, and the measure at the nearest
    // place comes back in Value1.
    M = Nearest.Value1;
    return true;
}

// Position lies between the segment's ends at the fraction found. LookAt is Hi moved on by one
// whole segment, so it stays ahead in the direction of growing measures even when Position is at
// Hi. For Lo (0, 0), Hi (10, 0) and T = 0.5, Position is (5, 0) and LookAt (20, 0).
bool TShapeMultipartM::PositionByM(TModelPoint& Position, TModelPoint& LookAt, double M) const
{
    TMeasureSpot Spot;
    if (!FindMeasureSpot(GetAllPoints(), MsOf(*this), M, Spot))
        return false;
    const TModelPoint& Lo = GetPoint(Spot.Part, Spot.Lo);
    const TModelPoint& Hi = GetPoint(Spot.Part, Spot.Hi);
    Position = Lerp(Lo, Hi, Spot.T);
    LookAt = {2 * Hi.X - Lo.X, 2 * Hi.Y - Lo.Y};
    return true;
}

bool TShapeMultipartM::PositionByM(TModelPoint& Position, double M) const
{
    TModelPoint LookAt;
    return PositionByM(Position, LookAt, M);
}

// Finds the vertex before which a point of measure M would go, taking the measures to grow along
// each part and from part to part. False has two meanings that callers tell apart by Index: a
// value of 0 or more means M sits on that existing vertex, while -1 means M is outside the
// measures or in a gap between parts. For parts 0, 100 and 200, 300, M = 250 gives part 1, index 1
// and true; M = 200 gives part 1, index 0 and false; M = 150 gives index -1.
bool TShapeMultipartM::LocateInsideM(int& Part, int& Index, double M) const
{
    Part = -1;
    Index = -1;
    const TDoubleDynMatrix& Ms = MsOf(*this);
    std::size_t Total = 0;
    for (const TModelPointDynArray& Points : GetAllPoints())
        Total += Points.size();
    if (Total <= 1 || M < GetStartPicket() || M > GetLastM())
        return false;
    const int Last = PartNumber() - 1;
    // The last part is the fallback, so the loop tests only the parts before it and stops at the
    // first whose final measure reaches M.
    Part = Last;
    for (int p = 0; p < Last; ++p)
        if (!Ms[At(p)].empty() && Ms[At(p)].back() >= M) {
            Part = p;
            break;
        }
    const TDoubleDynArray& Row = Ms[At(Part)];
    if (Row.empty() || M < Row.front())
        return false;
    const int Count = static_cast<int>(Row.size());
    Index = Count - 1;
    for (int i = 0; i < Count - 1; ++i)
        if (M <= Row[At(i)]) {
            Index = i;
            break;
        }
    return !SameMeasure(Row[At(Index)], M);
}

// With CheckOnly the figure stays as it is, yet Part and Index still report where the point would
// go.
bool TShapeMultipartM::InsertPointInsideByM(bool CheckOnly, int& Part, int& Index, double M)
{
    if (!LocateInsideM(Part, Index, M))
        return false;
    if (CheckOnly)
        return true;
    // The new point goes onto the line where its measure falls.
    const TDoubleDynArray& Row = (MsOf(*this))[At(Part)];
    const int Prev = std::max(Index - 1, 0);
    const double Span = Row[At(Index)] - Row[At(Prev)];
    // Equal measures at both ends would divide by zero, so the point then takes the place of the
    // earlier vertex.
    const double T = Span != 0 ? (M - Row[At(Prev)]) / Span : 0;
    const TModelPoint P = Lerp(GetPoint(Part, Prev), GetPoint(Part, Index), T);
    double Z = 0;
    // The height uses the same fraction as the plan position: a quarter of the way from 10 to 20
    // gives 12.5. A figure without heights passes 0.
    if (const TDoubleDynMatrix* Zs = ZsRef()) {
        const TDoubleDynArray& ZRow = (*Zs)[At(Part)];
        Z = ZRow[At(Prev)] + T * (ZRow[At(Index)] - ZRow[At(Prev)]);
    }
    InUpdate(&SMultipartInsertPointByM, [&] { InsertPointMZ(Part, Index, Z, M, P); });
    return true;
}

// Between vertices the direction is that of the segment; on a vertex the adjoining segments are
// averaged. The vertex case relies on LocateInsideM returning false while leaving Part and Index
// set.
bool TShapeMultipartM::GetDirectionByPicket(double& Direction, double Picket) const
{
    Direction = NoValue;
    int Part = -1;
    int Index = -1;
    if (LocateInsideM(Part, Index, Picket) && Index > 0) {
        Direction = GetSegmentAngle(GetPoint(Part, Index - 1), GetPoint(Part, Index));
        return true;
    }
    if (Part < 0 || Index < 0 || PartPointNumber(Part) < 2)
        return false;
    // On a vertex: the mean of the directions as unit vectors, so that
    // directions either side of the half turn do not average to its
    // opposite.
    const int Count = PartPointNumber(Part);
    // For directions of 170 and -170 degrees a plain mean would be 0, but the summed sines cancel
    // and the cosines add up to a negative value, giving 180. The first and last vertices have one
    // segment and take its direction.
    double Sin = 0;
    double Cos = 0;
    const auto Add = [&](int A, int B) {
        const double Angle = GetSegmentAngle(GetPoint(Part, A), GetPoint(Part, B));
        Sin += std::sin(Angle);
        Cos += std::cos(Angle);
    };
    if (Index > 0)
        Add(Index - 1, Index);
    if (Index < Count - 1)
        Add(Index, Index + 1);
    Direction = std::atan2(Sin, Cos);
    return true;
}

// Two passes compete: the first takes the segment with the smallest distance across, the second
// lets a nearer inner vertex replace it. The offset sign must agree with PointPicketToModel, which
// turns the pair back into a position.
bool TShapeMultipartM::PointModelToPicket(const TModelPoint& ModelPoint,
                                          TPicketPoint& PicketPoint) const
{
    PicketPoint = {};
    double Best = NoValue;
    bool Found = false;
    const TModelPointDynMatrix& Points = GetAllPoints();
    const TDoubleDynMatrix& Ms = MsOf(*this);
    for (std::size_t p = 0; p < Points.size(); ++p) {
        const TModelPointDynArray& Part = Points[p];
        for (std::size_t i = 0; i + 1 < Part.size(); ++i) {
            double Across = 0;
            double Along = 0;
            if (!SegmentStripOffsets(Part[i], Part[i + 1], ModelPoint, Across, Along))
                continue;
            if (std::abs(Across) < Best) {
                Best = std::abs(Across);
                PicketPoint = {Ms[p][i] + Along, -Across};
                Found = true;
            }
        }
    }
    // A point in the wedge outside a corner has no foot on either segment:
    // its distance to the corner counts.
    int NearPart = -1;
    int NearIndex = -1;
    double NearDistance = NoValue;
    for (std::size_t p = 0; p < Points.size(); ++p) {
        if (Points[p].size() <= 2)
            continue;
        for (std::size_t i = 0; i < Points[p].size(); ++i) {
            const double d = ModelDistance(Points[p][i], ModelPoint);
            if (d < NearDistance) {
                NearDistance = d;
                NearPart = static_cast<int>(p);
                NearIndex = static_cast<int>(i);
            }
        }
    }
    // End vertices are left out, so a point beyond the end of a line gets no picket from them. The
    // strict comparison keeps the segment's result on a tie. For the line (0, 0), (10, 0), (10,
    // 10) with measures 0, 10, 20, the point (13, -4) is 5 from the corner and gets picket 10 with
    // an offset of magnitude 5.
    if (NearPart >= 0 && NearIndex > 0 && NearIndex <= PartPointNumber(NearPart) - 2 &&
        Best > NearDistance) {
        const int Sign = GetTurnSign(GetPoint(NearPart, NearIndex - 1),
                                     GetPoint(NearPart, NearIndex), ModelPoint);
        PicketPoint = {Ms[At(NearPart)][At(NearIndex)], -Sign * NearDistance};
        Found = true;
    }
    return Found;
}

// The offset is laid off at a quarter turn added to the line's direction. If the measure is not
// found, ModelPoint is left alone; if only the direction is missing, it receives the point on the
// line but the result is still false.
bool TShapeMultipartM::PointPicketToModel(const TPicketPoint& PicketPoint,
                                          TModelPoint& ModelPoint) const
{
    TModelPoint Position;
    if (!PositionByM(Position, PicketPoint.Picket))
        return false;
    double Direction = NoValue;
    const bool HasDirection = GetDirectionByPicket(Direction, PicketPoint.Picket);
    ModelPoint = HasDirection ? PolarOffsetPoint(Position, PicketPoint.Offset,
                                                 Direction + std::numbers::pi / 2)
                              : Position;
    return HasDirection;
}

bool TShapeMultipartM::FindIntersectionMs(const TShapeMultipart* Poly, TDoublePack& Ms)
{
    FindIntersections(
        Poly,
        [&](const TModelPoint& Point, double) {
            TPicketPoint Picket;
            PointModelToPicket(Point, Picket);
            Ms.Add(Picket.Picket, false);
        },
        false);
    // The count covers the whole pack, including values the caller had put there before, so pass
    // an empty pack to learn about this call alone.
    return Ms.Count() > 0;
}

bool TShapeMultipartM::FindLineIntersectionMs(const TModelPoint& A, const TModelPoint& B,
                                              bool IsSegment, TDoublePack& Ms)
{
    FindLineIntersections(
        A, B,
        [&](const TModelPoint& Point) {
            TPicketPoint Picket;
            PointModelToPicket(Point, Picket);
            Ms.Add(Picket.Picket, false);
        },
        IsSegment);
    return Ms.Count() > 0;
}

// -- Recalculations -------------------------------------------------------------------------

void TShapeMultipartM::PolylineCalculateMsByPicket()
{
    // The Polyline forms pass false, so distances are taken in plan even if the figure has
    // heights.
    CalculateMsByPicket(false);
}

void TShapeMultipartM::PolylineInterpolateMsByEnds()
{
    InterpolateMsByEnds(false);
}

void TShapeMultipartM::PolylineInterpolateMsByNonzeros()
{
    InterpolateMsByNonzeros(false);
}

void TShapeMultipartM::CalculateMsByPicket(bool In3D)
{
    CheckNotReadOnly();
    // Asking for 3D on a figure without heights falls back to distances in the plane.
    const TDoubleDynMatrix* Zs = In3D ? ZsRef() : nullptr;
    InUpdate(&SMultipartCalculateMsByPicket, [&] {
        // Each part is measured from 0 on its own; the length of one part is not carried into the
        // next.
        for (int p = 0; p < PartNumber(); ++p)
            if (PartPointNumber(p) > 0)
                SetPartMs(p, DistancesAlong(GetPartPoints(p), Zs ? &(*Zs)[At(p)] : nullptr, 0));
    });
}

void TShapeMultipartM::InterpolateMsByEnds(bool In3D)
{
    CheckNotReadOnly();
    const TDoubleDynMatrix* Zs = In3D ? ZsRef() : nullptr;
    InUpdate(&SMultipartInterpolateMsByEnds, [&] {
        for (int p = 0; p < PartNumber(); ++p) {
            // Only the first and last measures of the part are used. Whatever stood between them
            // is replaced.
            const TDoubleDynArray& Row = (MsOf(*this))[At(p)];
            if (Row.empty())
                continue;
            SetPartMs(p, Interpolated(GetPartPoints(p), Zs ? &(*Zs)[At(p)] : nullptr, Row.front(),
                                      Row.back()));
        }
    });
}

// Fills each gap between two neighbouring nonzero measures from those two values. In 0, 10, 0, 0,
// 40, 0 the vertices 1 to 4 are recalculated, while the zeros at both ends stay because they have
// a known value on one side only. A genuine measure of 0 counts as unknown.
void TShapeMultipartM::InterpolateMsByNonzeros(bool In3D)
{
    CheckNotReadOnly();
    const TDoubleDynMatrix* Zs = In3D ? ZsRef() : nullptr;
    InUpdate(&SMultipartInterpolateMsByNonzeros, [&] {
        for (int p = 0; p < PartNumber(); ++p) {
            const TModelPointDynArray& Points = GetPartPoints(p);
            TDoubleDynArray Row = (MsOf(*this))[At(p)];
            // Row.size() stands for no nonzero measure met so far.
            std::size_t Prev = Row.size();
            bool Changed = false;
            for (std::size_t i = 0; i < Row.size(); ++i) {
                if (std::abs(Row[i]) <= ZeroMeasure)
                    continue;
                if (Prev < Row.size() && i > Prev + 1) {
                    const auto From = static_cast<std::ptrdiff_t>(Prev);
                    // One past i, so that the run includes both known vertices.
                    const auto To = static_cast<std::ptrdiff_t>(i + 1);
                    const TModelPointDynArray Run(Points.begin() + From, Points.begin() + To);
                    TDoubleDynArray ZRun;
                    if (Zs)
                        ZRun.assign((*Zs)[At(p)].begin() + From, (*Zs)[At(p)].begin() + To);
                    const TDoubleDynArray Values =
                        Interpolated(Run, Zs ? &ZRun : nullptr, Row[Prev], Row[i]);
                    std::copy(Values.begin(), Values.end(), Row.begin() + From);
                    Changed = true;
                }
                Prev = i;
            }
            // The work is done on a copy of the row, and a part without gaps is not written back.
            if (Changed)
                SetPartMs(p, Row);
        }
    });
}

void TShapeMultipartM::PolylineClearMs()
{
    CheckNotReadOnly();
    InUpdate(&SMultipartClearMs, [&] {
        for (int p = 0; p < PartNumber(); ++p)
            SetPartMs(p, TDoubleDynArray(At(PartPointNumber(p)), 0.0));
    });
}

// -- Heights at a measure and the vertical profile ------------------------------------------

bool TShapeMultipartMZ::ZByM(double& Z, double& LookAtZ, double M) const
{
    // The same search as in PositionByM, so height and plan position come from the same segment
    // and fraction. Heights 10 and 14 with T = 0.25 give Z = 11 and LookAtZ = 18, one segment's
    // rise beyond Hi.
    TMeasureSpot Spot;
    if (!FindMeasureSpot(GetAllPoints(), MsOf(*this), M, Spot))
        return false;
    const double Lo = GetZ(Spot.Part, Spot.Lo);
    const double Hi = GetZ(Spot.Part, Spot.Hi);
    Z = Lo + (Hi - Lo) * Spot.T;
    LookAtZ = 2 * Hi - Lo;
    return true;
}

bool TShapeMultipartMZ::ZByM(double& Z, double M) const
{
    double LookAtZ = 0;
    return ZByM(Z, LookAtZ, M);
}

bool TShapeMultipartMZ::Position3DByM(TDoublePoint3D& Position, TDoublePoint3D& LookAt,
                                      double M) const
{
    TModelPoint P;
    TModelPoint L;
    double Z = 0;
    double LZ = 0;
    // Both lookups must succeed before either output is written.
    if (!PositionByM(P, L, M) || !ZByM(Z, LZ, M))
        return false;
    Position = {P.X, P.Y, Z};
    LookAt = {L.X, L.Y, LZ};
    return true;
}

bool TShapeMultipartMZ::Position3DByM(TDoublePoint3D& Position, double M) const
{
    TDoublePoint3D LookAt;
    return Position3DByM(Position, LookAt, M);
}

// Works in the profile plane, with measure as the horizontal axis and height as the vertical. The
// radius comes from a circle through three neighbouring points and the tangent is a slope, height
// over measure. A NaN height means missing; results that cannot be found stay NaN.
void TShapeMultipartMZ::GetProfileRadiusAndTangent(int Part, int Index, double& Tangent,
                                                   double& Radius) const
{
    CheckPointIndex(Part, Index);
    Radius = NaN;
    Tangent = NaN;
    const int Count = PartPointNumber(Part);
    if (Count < 3) {
        // Fewer than three points define no circle, so the part is reported with NoValue as the
        // radius and a level tangent.
        Radius = NoValue;
        Tangent = 0;
        return;
    }
    const TDoubleDynArray& Ms = (MsOf(*this))[At(Part)];
    const TDoubleDynArray& Zs = (ZsOf(*this))[At(Part)];
    const auto Missing = [&](int i) { return std::isnan(Zs[At(i)]); };
    const auto SlopeInto = [&](int A, int B, double& Slope) {
        // With equal measures the slope would divide by zero, so Slope keeps the value it had.
        if (Ms[At(A)] != Ms[At(B)])
            Slope = (Zs[At(B)] - Zs[At(A)]) / (Ms[At(B)] - Ms[At(A)]);
    };
    // The signed radius of the circle through the window centred on C (NaN
    // when the window leaves the part or a height is missing); SetTangent
    // also takes the slope there.
    const auto Circle = [&](int C, bool SetTangent) {
        if (C < 1 || C > Count - 2 || Missing(C - 1) || Missing(C) || Missing(C + 1))
            return NaN;
        double Cx = 0;
        double Cy = 0;
        double R = 0;
        if (!CircleThrough3Points(Cx, Cy, R, Ms[At(C - 1)], Zs[At(C - 1)], Ms[At(C)], Zs[At(C)],
                                  Ms[At(C + 1)], Zs[At(C + 1)]) ||
            !std::isfinite(R)) {
            // Three points on one line have no finite circle. The tangent then comes from the
            // segment leading to C, and the radius is NaN.
            if (SetTangent)
                SlopeInto(C - 1, C, Tangent);
            return NaN;
        }
        if ((Zs[At(C - 1)] + Zs[At(C + 1)]) / 2 < Zs[At(C)])
            R = -R;
        // The tangent is at right angles to the line from the centre to the point. For (0, 0), (1,
        // 1), (2, 0) the centre is (1, 0), the angle to the middle point is 90 degrees, and a
        // quarter turn more gives a slope of 0.
        if (SetTangent)
            Tangent = std::tan(std::atan2(Zs[At(C)] - Cy, Ms[At(C)] - Cx) + std::numbers::pi / 2);
        return R;
    };
    // The first and last points have a neighbour on one side only, so they borrow the window
    // centred one point inwards.
    const int C = Index == 0 ? 1 : (Index == Count - 1 ? Count - 2 : Index);
    const bool LeftMissing = Missing(C - 1);
    const bool RightMissing = Missing(C + 1);
    if (Missing(C) || (LeftMissing && RightMissing))
        return;
    if (!LeftMissing && !RightMissing) {
        Radius = Circle(C, true);
        return;
    }
    if (RightMissing) {
        // With one neighbour missing, the slope comes from the segment that still has both
        // heights, and the circle is moved one point to that side. Circle returns NaN if the moved
        // window does not fit.
        SlopeInto(C, C - 1, Tangent);
        Radius = Circle(C - 1, false);
    } else {
        SlopeInto(C, C + 1, Tangent);
        if (C + 2 < Count && !Missing(C + 2))
            Radius = Circle(C + 1, false);
    }
    // Reached only when a neighbour's height was missing. An end point then takes the slope of its
    // own end segment in place of the one found around C.
    if (Index == 0)
        SlopeInto(0, 1, Tangent);
    else if (Index == Count - 1)
        SlopeInto(Count - 2, Count - 1, Tangent);
}

} // namespace ovl
