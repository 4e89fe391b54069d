/*
 * Works on vector shapes of different kinds by casting the figure to point, multipoint, multipart
 * or collection and taking the branch that fits. Most geometry starts from a flat point list made
 * by one helper, which adds up a collection's members recursively and keeps measures and heights
 * parallel to the points. Distances, equality and containment build on that list and on the
 * multipart routines. Changes to a figure run inside an update bracket that is closed on failure
 * too, after the read-only check. The free cut functions share one dispatcher, whose Copy flag
 * tells the caller who owns the result.
 */
#include "shapes/figures/ShapeFigure.h"

#include "geometry/Snapping.h"
#include "geometry/primitives/Distances.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/MemoryStream.h"
#include "records/Tolerance.h"
#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/figures/ShapeStreams.h"
#include "shapes/figures/ShapeValueRows.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

// Half-lengths of the cross marker of a dragged handle, in device pixels.
constexpr int MarkerBefore = 4;
// One more than MarkerBefore because a GDI line leaves out its end pixel: a stroke from -4 to +5
// paints -4 to +4, so the cross is even about its centre.
constexpr int MarkerAfter = 5;

// Uses the pen as DragHandle has set it up. In not mode the centre pixel is inverted by both
// strokes and so keeps its old colour.
void DrawCross(TCanvas& Canvas, TCoordinateTransformator& Transformator, const TModelPoint& At)
{
    const TPoint P = Transformator.PointModelToDevice(At);
    const TPoint Vertical[2] = {{P.X, P.Y - MarkerBefore}, {P.X, P.Y + MarkerAfter}};
    const TPoint Horizontal[2] = {{P.X - MarkerBefore, P.Y}, {P.X + MarkerAfter, P.Y}};
    Canvas.Polyline(Vertical);
    Canvas.Polyline(Horizontal);
}

// hypot avoids the overflow that squaring large coordinate differences could cause.
double Distance(const TModelPoint& A, const TModelPoint& B)
{
    return std::hypot(A.X - B.X, A.Y - B.Y);
}

// Values one per point: Source, or zeros where the figure carries none.
void FillValues(TDoubleDynArray* Values, TDoubleDynArray Source, std::size_t Count)
{
    // A null target means the caller does not want these values, so nothing is written.
    if (!Values)
        return;
    // A row of the wrong length is dropped whole, not padded: 3 points with an empty Source give
    // 0, 0, 0. Callers can thus index values and points alike.
    if (Source.size() != Count)
        Source.assign(Count, 0.0);
    *Values = std::move(Source);
}

// Every point of a point, multipoint, linestring or multipart (parts in
// order) with its measure and height (each may be nullptr; 0 where the
// figure carries none); false for other kinds.
bool FlatPointsOf(TShapeFigure& Figure, TModelPointDynArray& Points, TDoubleDynArray* Ms,
                  TDoubleDynArray* Zs)
{
    // A linestring has no branch of its own; the multipoint cast catches it.
    if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
        Points.assign(1, Point->Position());
        FillValues(Ms, {Point->GetM()}, 1);
        FillValues(Zs, {Point->GetZ()}, 1);
    } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        Points = Multipoint->GetAllPoints();
        // The values are fetched only when asked for, which spares building an array that
        // FillValues would throw away.
        FillValues(Ms, Ms ? Multipoint->GetAllMs() : TDoubleDynArray{}, Points.size());
        FillValues(Zs, Zs ? Multipoint->GetAllZs() : TDoubleDynArray{}, Points.size());
    } else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(&Figure)) {
        Points = Multipart->GetAllPointsFlat();
        FillValues(Ms, Ms ? Multipart->GetAllMsFlat() : TDoubleDynArray{}, Points.size());
        FillValues(Zs, Zs ? Multipart->GetAllZsFlat() : TDoubleDynArray{}, Points.size());
    } else if (auto* Collection = dynamic_cast<TShapeCollection*>(&Figure)) {
        Points.clear();
        FillValues(Ms, {}, 0);
        FillValues(Zs, {}, 0);
        // Recursion flattens nested collections in member order. Since FillValues gives each
        // member as many values as points, appending keeps the arrays parallel: a plain point
        // followed by a multipoint with measures 5 and 6 gives 0, 5, 6 when the point's measure is
        // 0. A member of an unknown kind adds nothing.
        for (TShapeFigure* Member : Collection->GetAllShapes()) {
            TModelPointDynArray MemberPoints;
            TDoubleDynArray MemberMs, MemberZs;
            FlatPointsOf(*Member, MemberPoints, Ms ? &MemberMs : nullptr, Zs ? &MemberZs : nullptr);
            Points.insert(Points.end(), MemberPoints.begin(), MemberPoints.end());
            if (Ms)
                Ms->insert(Ms->end(), MemberMs.begin(), MemberMs.end());
            if (Zs)
                Zs->insert(Zs->end(), MemberZs.begin(), MemberZs.end());
        }
    } else {
        // The output arrays are left as they came, so a caller that reuses them has to clear them
        // itself, as GetTotalPoints does.
        return false;
    }
    return true;
}

// Sum of Count over the members of a collection.
template <class F> int SumOverMembers(TShapeCollection& Collection, F&& Count)
{
    int Sum = 0;
    for (TShapeFigure* Member : Collection.GetAllShapes())
        Sum += Count(*Member);
    return Sum;
}

// The smallest Distance over the members of a collection.
template <class F> double MinOverMembers(TShapeCollection& Collection, F&& Distance)
{
    // UndefinedValue is both the start of the minimum and the answer for no members, which relies
    // on it being larger than any real distance. The other distance loops here rest on the same
    // rule.
    double Best = UndefinedValue;
    for (TShapeFigure* Member : Collection.GetAllShapes())
        Best = std::min(Best, Distance(*Member));
    return Best;
}

// False means a kind that has no point list; an empty figure of a known kind gives true and no
// points. Callers that need at least one point must test both.
bool PointsOf(TShapeFigure& Figure, TModelPointDynArray& Points)
{
    return FlatPointsOf(Figure, Points, nullptr, nullptr);
}

// Measure and height of point Index of a point or multipoint (0 where the
// figure carries none).
void ValuesOf(TShapeFigure& Figure, int Index, double& M, double& Z)
{
    // Set first so that both outputs are defined for other kinds as well. A multipart does not
    // come this way: SnapToMultipart takes its values from the interpolated place.
    M = Z = 0;
    if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
        M = Point->GetM();
        Z = Point->GetZ();
    } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        M = Multipoint->GetPointM(Index);
        Z = Multipoint->GetPointZ(Index);
    }
}

// Rows of Values, or rows of zeros shaped as Parts where the figure
// carries none.
TDoubleDynMatrix RowsOrZeros(TDoubleDynMatrix Values, const TModelPointDynMatrix& Parts)
{
    // Only the number of rows is compared, not their lengths. A plain figure with parts of 3 and 2
    // points has no rows and gets 0, 0, 0 and 0, 0.
    if (Values.size() == Parts.size())
        return Values;
    Values.resize(Parts.size());
    for (std::size_t i = 0; i < Parts.size(); ++i)
        Values[i].assign(Parts[i].size(), 0.0);
    return Values;
}

// The parts of a multipart; a polyline's non-empty parts closed by their
// first point again with PolygonParts.
void MultipartParts(const TShapeMultipart& Figure, bool PolygonParts, TModelPointDynMatrix& Points,
                    TDoubleDynMatrix* Ms, TDoubleDynMatrix* Zs)
{
    Points = Figure.GetAllPoints();
    // Zero rows are built even when Ms or Zs is null, because closing a part below reads the front
    // of its value rows without asking whether they were wanted.
    TDoubleDynMatrix AllMs = RowsOrZeros(Ms ? Figure.GetAllMs() : TDoubleDynMatrix{}, Points);
    TDoubleDynMatrix AllZs = RowsOrZeros(Zs ? Figure.GetAllZs() : TDoubleDynMatrix{}, Points);
    // A polygon's rings are handed out as stored. An open polyline part (0,0), (4,0), (4,3) gets a
    // fourth point (0,0) along with the first point's measure and height, so the rows stay
    // parallel; a part already closed is not closed twice.
    if (PolygonParts && !IsPolygon(&Figure))
        for (std::size_t i = 0; i < Points.size(); ++i)
            if (!Points[i].empty() && !shape_detail::IsClosedRing(Points[i])) {
                Points[i].push_back(Points[i].front());
                AllMs[i].push_back(AllMs[i].front());
                AllZs[i].push_back(AllZs[i].front());
            }
    if (Ms)
        *Ms = std::move(AllMs);
    if (Zs)
        *Zs = std::move(AllZs);
}

// Distance from P to the outline of a multipart: its open parts, or its
// closed contours for a polygon.
double OutlineDistance(const TShapeMultipart& Figure, const TModelPoint& P)
{
    return IsPolygon(&Figure) ? ContourMatrixDistance(P, Figure.GetAllPoints(), true)
                              : PolylineMatrixDistance(P, Figure.GetAllPoints(), true);
}

// Distance from P to Figure's outline: a vertex is measured to it, not
// taken as near for lying inside a polygon.
double FigureOutlineDistance(TShapeFigure& Figure, const TModelPoint& P)
{
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(&Figure))
        return OutlineDistance(*Multipart, P);
    // Members are asked through this function and not through DistanceTo, which would answer 0 for
    // a place inside a polygon member.
    if (auto* Collection = dynamic_cast<TShapeCollection*>(&Figure)) {
        double Best = UndefinedValue;
        for (TShapeFigure* Member : Collection->GetAllShapes())
            Best = std::min(Best, FigureOutlineDistance(*Member, P));
        return Best;
    }
    // What is left has no interior, so the inside distance of 0 plays no part.
    return Figure.DistanceTo(P, 0);
}

// The smallest distance from Points to Figure.
double SmallestDistance(const TModelPointDynArray& Points, TShapeFigure& Figure)
{
    // With an inside distance of 0, one point inside a polygon brings the result down to 0. No
    // points give UndefinedValue.
    double Best = UndefinedValue;
    for (const TModelPoint& P : Points)
        Best = std::min(Best, Figure.DistanceTo(P, 0));
    return Best;
}

// A null figure or one that is not a shape fails the cast and gives false. Comparing base codes
// leaves heights and measures out of the question.
bool IsOfBase(const TFigure* Figure, TShapeType Base)
{
    auto* Shape = dynamic_cast<const TShapeFigure*>(Figure);
    return Shape && Shape->GetBaseShapeType() == Base;
}

// The nearest vertex or edge point of a multipart within MaxDistance (its
// contours closed for a polygon), with the values interpolated there.
TModelPoint SnapToMultipart(TShapeMultipart& Figure, const TModelPoint& P, double MaxDistance,
                            double* M, double* Z, bool* Snapped)
{
    // The order of the last two arguments fixes the meaning of the results: measures go in first
    // and return as Value1, heights second and return as Value2. Swapping them here would swap M
    // and Z below.
    const TNearestPolyPoint Nearest = NearestPolyMatrixPoint(
        P, Figure.GetAllPoints(), IsPolygon(&Figure), MaxDistance, Figure.MsRef(), Figure.ZsRef());
    const bool Found = Nearest.Part >= 0;
    if (Snapped)
        *Snapped = Found;
    // Without a hit the caller's M and Z stay untouched, so they must not be read unless Snapped
    // is true.
    if (!Found)
        return P;
    if (M && Figure.HasM())
        *M = Nearest.Value1;
    if (Z && Figure.HasZ())
        *Z = Nearest.Value2;
    return Nearest.Point;
}

} // namespace

bool IsPoint(const TFigure* Figure)
{
    return IsOfBase(Figure, stPoint);
}
bool IsLinestring(const TFigure* Figure)
{
    return IsOfBase(Figure, stLinestring);
}
bool IsPolyline(const TFigure* Figure)
{
    return IsOfBase(Figure, stPolyline);
}
bool IsPolygon(const TFigure* Figure)
{
    return IsOfBase(Figure, stPolygon);
}
bool IsMultipoint(const TFigure* Figure)
{
    return IsOfBase(Figure, stMultipoint);
}

TShapeFigure* AsShape(TFigure* Figure)
{
    return dynamic_cast<TShapeFigure*>(Figure);
}

// The descriptor is built on first use and keeps one address for the whole run, which ClassType
// hands out as the class identity.
const TFigureClassInfo& TShapeFigure::StaticClass()
{
    static const TFigureClassInfo Info("TShapeFigure", &TFigure::StaticClass(), nullptr,
                                       sizeof(TShapeFigure));
    return Info;
}

std::string TShapeFigure::GetCaption()
{
    return std::string(ShapeTypeName(GetShapeType()));
}

// -- Totals ----------------------------------------------------------------------

int TShapeFigure::TotalPointNumber()
{
    // A shortcut that gets the count without copying the points; other kinds are counted through
    // their flat list.
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this))
        return Multipart->PointNumber();
    TModelPointDynArray Points;
    return PointsOf(*this, Points) ? static_cast<int>(Points.size()) : 0;
}

// A multipoint or linestring counts as 1 even when empty, matching the single row without points
// that GetTotalParts then gives.
int TShapeFigure::TotalPartNumber()
{
    if (auto* Collection = dynamic_cast<TShapeCollection*>(this))
        return SumOverMembers(*Collection, [](TShapeFigure& M) { return M.TotalPartNumber(); });
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this))
        return Multipart->PartNumber();
    TModelPointDynArray Points;
    return PointsOf(*this, Points) ? 1 : 0;
}

int TShapeFigure::TotalMPointNumber()
{
    auto* Collection = dynamic_cast<TShapeCollection*>(this);
    // A collection of this code is asked member by member, since its own code does not speak for
    // them: a point with a measure beside a plain multipoint of 3 gives 1. For another collection
    // HasM answers for the whole, so its total is all points or 0. TotalZPointNumber works alike.
    if (Collection && GetShapeType() == stCollectionAny)
        return SumOverMembers(*Collection, [](TShapeFigure& M) { return M.TotalMPointNumber(); });
    return HasM() ? TotalPointNumber() : 0;
}

int TShapeFigure::TotalZPointNumber()
{
    auto* Collection = dynamic_cast<TShapeCollection*>(this);
    if (Collection && GetShapeType() == stCollectionAny)
        return SumOverMembers(*Collection, [](TShapeFigure& M) { return M.TotalZPointNumber(); });
    return HasZ() ? TotalPointNumber() : 0;
}

void TShapeFigure::GetTotalPoints(TModelPointDynArray& TotalPoints, TDoubleDynArray* TotalMs,
                                  TDoubleDynArray* TotalZs)
{
    TotalPoints.clear();
    // On false the value arrays may still hold the caller's old contents and are cleared to match
    // the empty point list.
    if (!FlatPointsOf(*this, TotalPoints, TotalMs, TotalZs)) {
        if (TotalMs)
            TotalMs->clear();
        if (TotalZs)
            TotalZs->clear();
    }
}

// Clears the outputs first, then fills them in one of three ways: a multipart gives its parts, a
// collection the rows of its members, and other kinds one row made from their flat points.
void TShapeFigure::GetTotalParts(bool PolygonParts, TModelPointDynMatrix& TotalPoints,
                                 TDoubleDynMatrix* TotalMs, TDoubleDynMatrix* TotalZs)
{
    TotalPoints.clear();
    if (TotalMs)
        TotalMs->clear();
    if (TotalZs)
        TotalZs->clear();
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this)) {
        MultipartParts(*Multipart, PolygonParts, TotalPoints, TotalMs, TotalZs);
        return;
    }
    if (auto* Collection = dynamic_cast<TShapeCollection*>(this)) {
        for (TShapeFigure* Member : Collection->GetAllShapes()) {
            // Each member needs its own matrices because the nested call clears what it is given;
            // passing the caller's would lose the rows gathered so far.
            TModelPointDynMatrix Points;
            TDoubleDynMatrix Ms, Zs;
            Member->GetTotalParts(PolygonParts, Points, TotalMs ? &Ms : nullptr,
                                  TotalZs ? &Zs : nullptr);
            std::move(Points.begin(), Points.end(), std::back_inserter(TotalPoints));
            if (TotalMs)
                std::move(Ms.begin(), Ms.end(), std::back_inserter(*TotalMs));
            if (TotalZs)
                std::move(Zs.begin(), Zs.end(), std::back_inserter(*TotalZs));
        }
        return;
    }
    TModelPointDynArray Points;
    TDoubleDynArray Ms, Zs;
    // Measures and heights are collected even when the caller wants none, since the steps below
    // extend all three arrays together.
    if (!FlatPointsOf(*this, Points, &Ms, &Zs))
        return;
    if (IsPoint(this)) {
        // A point is a degenerate part of two (a contour of three) copies.
        const std::size_t Copies = PolygonParts ? 3 : 2;
        Points.assign(Copies, Points[0]);
        Ms.assign(Copies, Ms[0]);
        Zs.assign(Copies, Zs[0]);
    } else if (Points.empty()) {
        // With PolygonParts an empty figure still gives a row that has a first point, so contour
        // code finds one to start from.
        if (PolygonParts) {
            Points.assign(1, TModelPoint{0, 0});
            Ms.assign(1, 0.0);
            Zs.assign(1, 0.0);
        }
    } else {
        // Asked before a single point is doubled, because doubling makes the first and last point
        // equal. A single point P becomes P, P and, with PolygonParts and when not counted as
        // closed, P, P, P, the same as a point figure gives.
        const bool Closed = shape_detail::IsClosedRing(Points);
        if (Points.size() == 1) {
            Points.push_back(Points[0]);
            Ms.push_back(Ms[0]);
            Zs.push_back(Zs[0]);
        }
        if (PolygonParts && !Closed) {
            Points.push_back(Points[0]);
            Ms.push_back(Ms[0]);
            Zs.push_back(Zs[0]);
        }
    }
    // Points, measures and heights are pushed together, which keeps row i of each output about the
    // same part.
    TotalPoints.push_back(std::move(Points));
    if (TotalMs)
        TotalMs->push_back(std::move(Ms));
    if (TotalZs)
        TotalZs->push_back(std::move(Zs));
}

// -- Geometry ----------------------------------------------------------------------

TModelPoint TShapeFigure::Centroid()
{
    TModelPointDynArray Points;
    // The test for no points also keeps the division below away from 0.
    if (!PointsOf(*this, Points) || Points.empty())
        return UndefinedModelPoint;
    TModelPoint Sum{0, 0};
    // A repeated point counts each time it occurs: a polyline (0,0), (4,0), (4,4), (0,0) gives
    // (2,1), whereas without the last point it would give about (2.67,1.33).
    for (const TModelPoint& P : Points) {
        Sum.X += P.X;
        Sum.Y += P.Y;
    }
    const double N = static_cast<double>(Points.size());
    return {Sum.X / N, Sum.Y / N};
}

// A collection takes the nearest member, and InsideDistance matters for polygons alone. A
// linestring is measured to its vertices, not its edges: from (5,1) to a linestring (0,0), (10,0)
// the result is about 5.1, to a polyline of the same points 1.
double TShapeFigure::DistanceTo(const TModelPoint& Point, double InsideDistance)
{
    if (auto* Collection = dynamic_cast<TShapeCollection*>(this))
        return MinOverMembers(*Collection,
                              [&](TShapeFigure& M) { return M.DistanceTo(Point, InsideDistance); });
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this))
        return IsPolygon(this)
                   ? PolygonMatrixDistance(Point, Multipart->GetAllPoints(), InsideDistance)
                   : PolylineMatrixDistance(Point, Multipart->GetAllPoints(), true);
    TModelPointDynArray Points;
    // The result can be ignored: a kind without a point list leaves Points empty, and the loop
    // then yields UndefinedValue.
    PointsOf(*this, Points);
    double Best = UndefinedValue;
    for (const TModelPoint& P : Points)
        Best = std::min(Best, Distance(P, Point));
    return Best;
}

double TShapeFigure::DistanceTo(TShapeFigure* Figure)
{
    if (!Figure)
        return UndefinedValue;
    // Collections are taken apart first, this one and then the other, so the code below sees two
    // single figures. Nested collections are resolved by the recursion.
    if (auto* Collection = dynamic_cast<TShapeCollection*>(this))
        return MinOverMembers(*Collection, [&](TShapeFigure& M) { return M.DistanceTo(Figure); });
    if (auto* Collection = dynamic_cast<TShapeCollection*>(Figure))
        return MinOverMembers(*Collection, [&](TShapeFigure& M) { return DistanceTo(&M); });
    TModelPointDynArray Own, Other;
    if (!PointsOf(*this, Own) || !PointsOf(*Figure, Other))
        return UndefinedValue;
    // When the other side is made of points and this one has edges, the roles are swapped so that
    // edges count. For a polyline (0,0), (10,0) and a point (5,1) this gives 1; measuring the
    // polyline's vertices to the point would give about 5.1.
    if (IsPoint(Figure) || IsMultipoint(Figure) || IsLinestring(Figure))
        if (!IsPoint(this) && !IsMultipoint(this) && !IsLinestring(this))
            return SmallestDistance(Other, *this);
    // Vertices are measured, not crossings: polylines (0,0), (10,0) and (5,-5), (5,5) give 5
    // although they cross. Use IsIntersectedWith to ask whether shapes meet.
    const double Best = SmallestDistance(Own, *Figure);
    // Two multiparts: a vertex of either may be the nearest place.
    if (dynamic_cast<TShapeMultipart*>(this) && dynamic_cast<TShapeMultipart*>(Figure))
        return std::min(Best, SmallestDistance(Other, *this));
    return Best;
}

// Points and multipoints set Found and share the ending; a multipart returns early because its
// helper writes M, Z and Snapped itself. A collection matches no branch, so P comes back with
// Snapped false.
TModelPoint TShapeFigure::SnapPoint(const TModelPoint& P, double MaxDistance, double* M, double* Z,
                                    bool* Snapped)
{
    int Found = -1;
    TModelPoint Result = P;
    if (auto* Point = dynamic_cast<TShapePoint*>(this)) {
        if (DistanceTo(P, 0) <= MaxDistance) {
            Found = 0;
            Result = Point->Position();
        }
    } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(this)) {
        Found = Multipoint->FindNearestPoint(P, MaxDistance);
        if (Found >= 0)
            Result = Multipoint->GetPoint(Found);
    } else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this)) {
        return SnapToMultipart(*Multipart, P, MaxDistance, M, Z, Snapped);
    }
    if (Snapped)
        *Snapped = Found >= 0;
    if (Found >= 0) {
        double FoundM = 0, FoundZ = 0;
        ValuesOf(*this, Found, FoundM, FoundZ);
        // A value the figure does not carry leaves the caller's variable as it was; it is not set
        // to 0.
        if (M && HasM())
            *M = FoundM;
        if (Z && HasZ())
            *Z = FoundZ;
    }
    return Result;
}

// Compares places, not point lists: order, number of points and the heights and measures are
// ignored, so a square with an extra vertex on one side equals the plain square. Two empty figures
// of the same kind are equal, as there is no point to fail the test.
bool TShapeFigure::IsEqualTo(TShapeFigure* Figure, double Precision)
{
    if (!Figure || Figure->GetBaseShapeType() != GetBaseShapeType())
        return false;
    Precision = std::max(Precision, 0.0);
    TModelPointDynArray Own, Other;
    if (!PointsOf(*this, Own) || !PointsOf(*Figure, Other))
        return false;
    const auto AllNear = [Precision](const TModelPointDynArray& Points, TShapeFigure& To) {
        return std::all_of(Points.begin(), Points.end(), [&](const TModelPoint& P) {
            return FigureOutlineDistance(To, P) <= Precision;
        });
    };
    // Both directions are needed. For multipoints A, B and A alone, the second lies wholly on the
    // first, and only the test of B against the second shows the difference.
    return AllNear(Own, *Figure) && AllNear(Other, *this);
}

std::unique_ptr<TShapePolygon> TShapeFigure::ConvexHull(int Mode)
{
    TModelPointDynArray Points;
    // A kind without a point list leaves Points empty and so ends in the same exception as an
    // empty figure. StarHull relies on this too.
    PointsOf(*this, Points);
    return CreateConvexHullPolygon(Points, Mode);
}

std::unique_ptr<TShapePolygon> TShapeFigure::StarHull(int Mode)
{
    TModelPointDynArray Points;
    PointsOf(*this, Points);
    return CreateStarHullPolygon(Points, Mode);
}

bool TShapeFigure::IsInside(TShapeFigure* Figure, double Precision)
{
    // A collection lies inside when each member does; a figure lies inside
    // a collection when each of its points lies inside some member.
    if (auto* Collection = dynamic_cast<TShapeCollection*>(this)) {
        const auto Members = Collection->GetAllShapes();
        // all_of is true for no members, so the explicit test is what keeps an empty collection
        // from lying inside everything.
        return !Members.empty() && std::all_of(Members.begin(), Members.end(), [&](auto* M) {
            return M->IsInside(Figure, Precision);
        });
    }
    // Stands before the multipart branch, so a polyline or polygon is tested against a collection
    // by its vertices, and different vertices may lie in different members.
    if (dynamic_cast<TShapeCollection*>(Figure)) {
        TModelPointDynArray Own;
        PointsOf(*this, Own);
        return !Own.empty() && std::all_of(Own.begin(), Own.end(), [&](const TModelPoint& P) {
            return TShapeMultipart::IsPointInside(Figure, P, Precision);
        });
    }
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this))
        return Multipart->IsInsideFigure(Figure, Precision);
    TModelPointDynArray Own;
    if (!Figure || !PointsOf(*this, Own) || Own.empty())
        return false;
    return std::all_of(Own.begin(), Own.end(), [&](const TModelPoint& P) {
        return TShapeMultipart::IsPointInside(Figure, P, Precision);
    });
}

// Collections on either side are taken apart, and one meeting member is enough; an empty
// collection meets nothing.
bool TShapeFigure::IsIntersectedWith(TShapeFigure* Figure, double Precision)
{
    if (auto* Collection = dynamic_cast<TShapeCollection*>(this)) {
        const auto Members = Collection->GetAllShapes();
        return std::any_of(Members.begin(), Members.end(),
                           [&](auto* M) { return M->IsIntersectedWith(Figure, Precision); });
    }
    if (auto* Collection = dynamic_cast<TShapeCollection*>(Figure)) {
        const auto Members = Collection->GetAllShapes();
        return std::any_of(Members.begin(), Members.end(),
                           [&](auto* M) { return IsIntersectedWith(M, Precision); });
    }
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this))
        return Multipart->IsIntersectedWithFigure(Figure, Precision);
    // For a multipoint this asks for all of its points: with one of two points inside, the answer
    // is false.
    return IsInside(Figure, Precision);
}

// -- Parameters ----------------------------------------------------------------------

void TShapeFigure::Assign(TFigure* Source)
{
    // Other figures and null return before the read-only check, so they raise nothing even on a
    // read-only figure.
    auto* Shape = dynamic_cast<TShapeFigure*>(Source);
    if (!Shape)
        return;
    CheckNotReadOnly();
    // Owns the converted shape until the copy is done, as Shape then points into it. Converting
    // before the update opens means that a failed conversion leaves this figure and its undo state
    // alone.
    std::unique_ptr<TShapeFigure> Converted;
    if (Shape->GetShapeType() != GetShapeType()) {
        Converted = Shape->CloneAs(GetShapeType());
        if (!Converted)
            throw EShapeError(SShapeUnsupportedFormat);
        Shape = Converted.get();
    }
    InUpdate(&SFigureCopyParameters, [&] {
        // The source is written out in full before loading starts, so nothing read depends on an
        // object that is being changed. Writing leaves the position at the end, hence the step
        // back to 0.
        TMemoryStream Stream;
        Shape->SaveToStream(Stream);
        Stream.SetPosition(0);
        LoadFromStream(Stream);
    });
}

void TShapeFigure::SaveTo(TPropertyStream& Stream)
{
    SaveShapeFigureTo(Stream, *this, false, true);
}

void TShapeFigure::LoadFrom(TPropertyStream& Stream)
{
    TFigure::LoadFrom(Stream);
    // The two flags must stay the same as in SaveTo, or the reader would expect another form than
    // the one written.
    LoadShapeFigureFrom(Stream, *this, false, true);
}

void TShapeFigure::InUpdate(const TUndoCaption& Caption, const std::function<void()>& Change)
{
    // Stands outside the try block so that a failed opening is not closed. The closing call on
    // success is outside it as well, so an exception from there does not close the update a second
    // time.
    BeginUpdate(Caption);
    try {
        Change();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TShapeFigure::DragHandle(const TModelPoint& PrevPos, const TModelPoint& CurPos,
                              TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                              TCoordinateTransformator* Transformator,
                              const std::function<void()>& Apply)
{
    // Checked in every phase, so a drag on a read-only figure fails before a marker is drawn.
    CheckNotReadOnly();
    // A missing Canvas or Transformator suppresses the markers alone; the move below is still
    // applied.
    if (Phase != mppSimple && Canvas && Transformator) {
        Canvas->Pen().SetMode(pmNot);
        Canvas->Pen().SetStyle(psSolid);
        Canvas->Pen().SetWidth(1);
        // Drawn in not mode, a marker drawn again erases itself.
        if (Phase != mppStart)
            DrawCross(*Canvas, *Transformator, PrevPos);
        if (Phase == mppMoving)
            DrawCross(*Canvas, *Transformator, CurPos);
    }
    // The start and moving phases leave the geometry as it is, so a whole drag makes one update,
    // at its end.
    if (Phase == mppSimple || Phase == mppMoved)
        InUpdate(&SShapeMoveAdjustPoint, Apply);
}

// -- Cuts --------------------------------------------------------------------------------

namespace {

// A point stays as itself when Kept keeps it; multipoints, linestrings,
// polylines and polygons answer Cut; a collection keeps what the same cut
// keeps of its members; other kinds have no cut.
template <class TKept, class TCut>
TShapeFigure* DispatchCut(TShapeFigure* Figure, bool& Copy, const TKept& Kept, const TCut& Cut)
{
    // Cut is called with the concrete class, so it must accept both a multipoint and a multipart;
    // the callers pass generic lambdas for that. A null Figure fails all the casts and ends as
    // nullptr with Copy false.
    if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(Figure))
        return Cut(*Multipoint, Copy);
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure))
        return Cut(*Multipart, Copy);
    if (auto* Collection = dynamic_cast<TShapeCollection*>(Figure))
        return Collection->CutMembers(
            [&](TShapeFigure& Member, bool& MemberCopy) {
                // Each member has its own copy flag, because one member may come back as itself
                // while its neighbour is cut into a new figure.
                return DispatchCut(&Member, MemberCopy, Kept, Cut);
            },
            Copy);
    // Clears a true value the caller may have passed in: the point is returned as itself, and a
    // caller reading true would free a figure it does not own.
    Copy = false;
    auto* Point = dynamic_cast<TShapePoint*>(Figure);
    return Point && Kept(Point->Position()) ? Point : nullptr;
}

} // namespace

// The name tells the side that is removed, so the point test is the opposite one. With CutLine 5 a
// point at Y 7 stays, and one at Y 5 stays unless ExclusiveBorder is set. The other three side
// cuts pair up the same way.
TShapeFigure* CutBottom(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return DispatchCut(
        Figure, Copy,
        [&](const TModelPoint& P) { return TShapePoint::KeptAbove(P, CutLine, ExclusiveBorder); },
        [&](auto& Shape, bool& ShapeCopy) -> TShapeFigure* {
            return Shape.CutBottom(CutLine, ShapeCopy, ExclusiveBorder);
        });
}

TShapeFigure* CutTop(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return DispatchCut(
        Figure, Copy,
        [&](const TModelPoint& P) { return TShapePoint::KeptBelow(P, CutLine, ExclusiveBorder); },
        [&](auto& Shape, bool& ShapeCopy) -> TShapeFigure* {
            return Shape.CutTop(CutLine, ShapeCopy, ExclusiveBorder);
        });
}

TShapeFigure* CutLeft(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return DispatchCut(
        Figure, Copy,
        [&](const TModelPoint& P) { return TShapePoint::KeptRight(P, CutLine, ExclusiveBorder); },
        [&](auto& Shape, bool& ShapeCopy) -> TShapeFigure* {
            return Shape.CutLeft(CutLine, ShapeCopy, ExclusiveBorder);
        });
}

TShapeFigure* CutRight(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return DispatchCut(
        Figure, Copy,
        [&](const TModelPoint& P) { return TShapePoint::KeptLeft(P, CutLine, ExclusiveBorder); },
        [&](auto& Shape, bool& ShapeCopy) -> TShapeFigure* {
            return Shape.CutRight(CutLine, ShapeCopy, ExclusiveBorder);
        });
}

// The order of P1 and P2 chooses the side: swapping them keeps what was cut away before.
TShapeFigure* CutByLine(TShapeFigure* Figure, const TModelPoint& P1, const TModelPoint& P2,
                        bool& Copy, bool ExclusiveBorder)
{
    return DispatchCut(
        Figure, Copy,
        [&](const TModelPoint& P) { return TShapePoint::KeptByLine(P, P1, P2, ExclusiveBorder); },
        [&](auto& Shape, bool& ShapeCopy) -> TShapeFigure* {
            return Shape.CutByLine(P1, P2, ShapeCopy, ExclusiveBorder);
        });
}

// The rectangle goes whole to the shape's own cut, so Copy describes the final result and the
// caller has no figures from between the four sides to free.
TShapeFigure* CutByRect(TShapeFigure* Figure, const TModelRect& CutRect, bool& Copy,
                        bool ExclusiveBorder)
{
    return DispatchCut(
        Figure, Copy,
        [&](const TModelPoint& P) { return TShapePoint::KeptInRect(P, CutRect, ExclusiveBorder); },
        [&](auto& Shape, bool& ShapeCopy) -> TShapeFigure* {
            return Shape.CutByRect(CutRect, ShapeCopy, ExclusiveBorder);
        });
}

} // namespace ovl
