/*
 * Gives shape figures their shared behaviour on top of a flat list of points: totals, distances,
 * snapping, comparison, updates and cuts. Two helpers find the concrete kind by dynamic_cast and
 * fetch its points and M/Z values; the totals and distances build on them, and a kind they do not
 * recognise counts as having no points. Containment and intersection are handed to the multipart
 * class. Changes first check that the figure is not read-only and then run between BeginUpdate and
 * EndUpdate. The free cut functions at the end answer with the figure itself or null and create
 * nothing.
 */
#include "shapes/ShapeFigure.h"

#include "geometry/CoordinateTransformator.h"
#include "geometry/records/Tolerance.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/MemoryStream.h"
#include "shapes/ShapeError.h"
#include "shapes/ShapeMultipart.h"
#include "shapes/ShapeMultipoint.h"
#include "shapes/ShapePoint.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

// Half-lengths of the cross marker of a dragged handle, in device pixels.
constexpr int MarkerBefore = 4;
constexpr int MarkerAfter = 5;

void DrawCross(TCanvas& Canvas, TCoordinateTransformator& Transformator, const TModelPoint& At)
{
    const TPoint P = Transformator.PointModelToDevice(At);
    const TPoint Vertical[2] = {{P.X, P.Y - MarkerBefore}, {P.X, P.Y + MarkerAfter}};
    const TPoint Horizontal[2] = {{P.X - MarkerBefore, P.Y}, {P.X + MarkerAfter, P.Y}};
    Canvas.Polyline(Vertical);
    Canvas.Polyline(Horizontal);
}

// std::hypot keeps the squares of very large coordinate differences from overflowing on the way to
// the root.
double Distance(const TModelPoint& A, const TModelPoint& B)
{
    return std::hypot(A.X - B.X, A.Y - B.Y);
}

// The points of a point, multipoint or linestring; false for other kinds.
bool PointsOf(TShapeFigure& Figure, TModelPointDynArray& Points)
{
    if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
        Points.assign(1, Point->Position());
        return true;
    }
    // A multipoint without points still gives true with an empty array, so callers that index or
    // divide must test for emptiness themselves.
    if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        Points = Multipoint->GetAllPoints();
        return true;
    }
    // Points is left as it was passed in; callers that ignore the result, such as GetTotalPoints,
    // rely on having started with an empty array.
    return false;
}

// Measure and height of point Index of a point or multipoint (0 where the
// figure carries none).
void ValuesOf(TShapeFigure& Figure, int Index, double& M, double& Z)
{
    // Set first, so that an unrecognised kind yields zeros. A single point ignores Index.
    M = Z = 0;
    if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
        M = Point->GetM();
        Z = Point->GetZ();
    } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        M = Multipoint->GetPointM(Index);
        Z = Multipoint->GetPointZ(Index);
    }
}

// Compares the base type, not the full GetShapeType that Assign insists on. A null Figure, or one
// that is not a shape, passes through the cast as null and gives false.
bool IsOfBase(const TFigure* Figure, TShapeType Base)
{
    auto* Shape = dynamic_cast<const TShapeFigure*>(Figure);
    return Shape && Shape->GetBaseShapeType() == Base;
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

// Null for a null Figure and for figures that are not shapes, so the result needs a test before
// use.
TShapeFigure* AsShape(TFigure* Figure)
{
    return dynamic_cast<TShapeFigure*>(Figure);
}

// The local static is built on the first call and asks the parent for its class info then, so the
// order in which source files initialise their globals does not matter.
const TFigureClassInfo& TShapeFigure::StaticClass()
{
    static const TFigureClassInfo Info("TShapeFigure", &TFigure::StaticClass(), nullptr);
    return Info;
}

std::string TShapeFigure::GetCaption()
{
    return std::string(ShapeTypeName(GetShapeType()));
}

// -- Totals ----------------------------------------------------------------------

int TShapeFigure::TotalPointNumber()
{
    TModelPointDynArray Points;
    return PointsOf(*this, Points) ? static_cast<int>(Points.size()) : 0;
}

// An empty multipoint still counts as one part, matching GetTotalParts, which adds a part for it
// even when that part has no points.
int TShapeFigure::TotalPartNumber()
{
    TModelPointDynArray Points;
    return PointsOf(*this, Points) ? 1 : 0;
}

int TShapeFigure::TotalMPointNumber()
{
    return HasM() ? TotalPointNumber() : 0;
}

int TShapeFigure::TotalZPointNumber()
{
    return HasZ() ? TotalPointNumber() : 0;
}

// The requested value arrays always end up as long as TotalPoints, with 0 where the figure has no
// M or Z, so one index serves all three. Either pointer may be null.
void TShapeFigure::GetTotalPoints(TModelPointDynArray& TotalPoints, TDoubleDynArray* TotalMs,
                                  TDoubleDynArray* TotalZs)
{
    TotalPoints.clear();
    PointsOf(*this, TotalPoints);
    const std::size_t N = TotalPoints.size();
    if (TotalMs)
        TotalMs->assign(N, 0.0);
    if (TotalZs)
        TotalZs->assign(N, 0.0);
    for (std::size_t i = 0; i < N; ++i) {
        double M = 0, Z = 0;
        ValuesOf(*this, static_cast<int>(i), M, Z);
        if (TotalMs)
            (*TotalMs)[i] = M;
        if (TotalZs)
            (*TotalZs)[i] = Z;
    }
}

// Yields at most one part, padded so that it can serve as a line or a closed contour. Points A, B,
// C give A B C, or A B C A with PolygonParts; a multipoint of A alone gives A A, or A A A. Points,
// Ms and Zs must grow together to stay parallel.
void TShapeFigure::GetTotalParts(bool PolygonParts, TModelPointDynMatrix& TotalPoints,
                                 TDoubleDynMatrix* TotalMs, TDoubleDynMatrix* TotalZs)
{
    TotalPoints.clear();
    if (TotalMs)
        TotalMs->clear();
    if (TotalZs)
        TotalZs->clear();
    TModelPointDynArray Points;
    TDoubleDynArray Ms, Zs;
    // The outputs are already cleared here, so an unrecognised kind returns no parts rather than
    // old contents.
    if (!PointsOf(*this, Points))
        return;
    GetTotalPoints(Points, &Ms, &Zs);
    if (IsPoint(this)) {
        // A point is a degenerate part of two (a contour of three) copies.
        const std::size_t Copies = PolygonParts ? 3 : 2;
        Points.assign(Copies, Points[0]);
        Ms.assign(Copies, Ms[0]);
        Zs.assign(Copies, Zs[0]);
    } else if (Points.empty()) {
        // A contour is never handed out empty: it gets one point at the origin with zero values.
        // Without PolygonParts the part stays empty but is still added.
        if (PolygonParts) {
            Points.assign(1, TModelPoint{0, 0});
            Ms.assign(1, 0.0);
            Zs.assign(1, 0.0);
        }
    } else {
        // Doubling a lone point comes before closing the contour, which is how one point reaches
        // three copies.
        if (Points.size() == 1) {
            Points.push_back(Points[0]);
            Ms.push_back(Ms[0]);
            Zs.push_back(Zs[0]);
        }
        if (PolygonParts) {
            Points.push_back(Points[0]);
            Ms.push_back(Ms[0]);
            Zs.push_back(Zs[0]);
        }
    }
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
    // The emptiness test also guards the division by N below. The result is the plain mean of the
    // points: (0,0), (4,0), (2,6) give (2,2).
    if (!PointsOf(*this, Points) || Points.empty())
        return UndefinedModelPoint;
    TModelPoint Sum{0, 0};
    for (const TModelPoint& P : Points) {
        Sum.X += P.X;
        Sum.Y += P.Y;
    }
    const double N = static_cast<double>(Points.size());
    return {Sum.X / N, Sum.Y / N};
}

double TShapeFigure::DistanceTo(const TModelPoint& Point, double InsideDistance)
{
    TModelPointDynArray Points;
    PointsOf(*this, Points);
    // With no points this start value is returned, and as it is huge it fails ordinary "within
    // tolerance" tests. Best stands first in std::min so that a NaN distance leaves it unchanged.
    double Best = UndefinedValue;
    for (const TModelPoint& P : Points)
        Best = std::min(Best, Distance(P, Point));
    return Best;
}

double TShapeFigure::DistanceTo(TShapeFigure* Figure)
{
    if (!Figure)
        return UndefinedValue;
    TModelPointDynArray Own, Other;
    // Other only proves that Figure is of a supported kind; the distances themselves come from
    // asking Figure about each own point. Own points (0,0) and (10,0) against (10,3) give 3.
    if (!PointsOf(*this, Own) || !PointsOf(*Figure, Other))
        return UndefinedValue;
    double Best = UndefinedValue;
    for (const TModelPoint& P : Own)
        Best = std::min(Best, Figure->DistanceTo(P, 0));
    return Best;
}

// On a miss P comes back unchanged and M and Z are not written. On a hit they are written only if
// the figure carries that value, so callers should preset them. A point at (3,4) snaps from (0,0)
// with MaxDistance 5, since the limit is inclusive.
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
    }
    if (Snapped)
        *Snapped = Found >= 0;
    if (Found >= 0) {
        double FoundM = 0, FoundZ = 0;
        ValuesOf(*this, Found, FoundM, FoundZ);
        if (M && HasM())
            *M = FoundM;
        if (Z && HasZ())
            *Z = FoundZ;
    }
    return Result;
}

bool TShapeFigure::IsEqualTo(TShapeFigure* Figure, double Precision)
{
    if (!Figure || Figure->GetBaseShapeType() != GetBaseShapeType())
        return false;
    // A negative precision would reject even coinciding points, whose distance is 0.
    Precision = std::max(Precision, 0.0);
    TModelPointDynArray Own, Other;
    if (!PointsOf(*this, Own) || !PointsOf(*Figure, Other))
        return false;
    const auto AllNear = [Precision](const TModelPointDynArray& Points, TShapeFigure& To) {
        return std::all_of(Points.begin(), Points.end(),
                           [&](const TModelPoint& P) { return To.DistanceTo(P, 0) <= Precision; });
    };
    // Both directions are needed: A alone lies near {A, B}, but B has no partner in A. Order and
    // repeats do not count, so {A, B} equals {B, A, A}. Two empty figures are equal; an empty and
    // a filled one are not.
    return AllNear(Own, *Figure) && AllNear(Other, *this);
}

bool TShapeFigure::IsInside(TShapeFigure* Figure, double Precision)
{
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this))
        return Multipart->IsInsideFigure(Figure, Precision);
    TModelPointDynArray Own;
    // An empty figure must be refused here, because std::all_of is true for an empty range.
    if (!Figure || !PointsOf(*this, Own) || Own.empty())
        return false;
    return std::all_of(Own.begin(), Own.end(), [&](const TModelPoint& P) {
        return TShapeMultipart::IsPointInside(Figure, P, Precision);
    });
}

bool TShapeFigure::IsIntersectedWith(TShapeFigure* Figure, double Precision)
{
    if (auto* Multipart = dynamic_cast<TShapeMultipart*>(this))
        return Multipart->IsIntersectedWithFigure(Figure, Precision);
    return IsInside(Figure, Precision);
}

// -- Parameters ----------------------------------------------------------------------

void TShapeFigure::Assign(TFigure* Source)
{
    // A null source or one that is not a shape is ignored silently, even on a read-only figure; a
    // shape of another exact type raises.
    auto* Shape = dynamic_cast<TShapeFigure*>(Source);
    if (!Shape)
        return;
    CheckNotReadOnly();
    if (Shape->GetShapeType() != GetShapeType())
        throw EShapeError(SShapeUnsupportedFormat);
    InUpdate(&SFigureCopyParameters, [&] {
        TMemoryStream Stream;
        Shape->SaveToStream(Stream);
        // Saving leaves the position at the end of the data, so loading needs the rewind.
        Stream.SetPosition(0);
        LoadFromStream(Stream);
    });
}

void TShapeFigure::InUpdate(const TUndoCaption& Caption, const std::function<void()>& Change)
{
    // Stands outside the try block, so EndUpdate runs only after a BeginUpdate that succeeded. The
    // closing EndUpdate is outside too: if it throws, it is not called a second time.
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
    CheckNotReadOnly();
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
    // Apply runs only for a simple move or at the end of a drag; the phases between touch the
    // screen alone, so a whole drag makes one update. Without a canvas or transformator the change
    // is still applied.
    if (Phase == mppSimple || Phase == mppMoved)
        InUpdate(&SShapeMoveAdjustPoint, Apply);
}

// -- Cuts --------------------------------------------------------------------------------

namespace {

// The cut of a point by Kept; other kinds have no cut yet.
TShapeFigure* CutPoint(TShapeFigure* Figure, bool& Copy,
                       const std::function<bool(const TModelPoint&)>& Kept)
{
    // Whatever the caller passed in is overwritten: a non-null result is Figure itself, not a new
    // object to be freed separately. Null means the point was cut away or Figure is not a point.
    Copy = false;
    auto* Point = dynamic_cast<TShapePoint*>(Figure);
    return Point && Kept(Point->Position()) ? Point : nullptr;
}

} // namespace

// The cuts are named after the side they remove, so the test is for the opposite one: cutting the
// bottom keeps a point above CutLine.
TShapeFigure* CutBottom(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return CutPoint(Figure, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptAbove(P, CutLine, ExclusiveBorder);
    });
}

TShapeFigure* CutTop(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return CutPoint(Figure, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptBelow(P, CutLine, ExclusiveBorder);
    });
}

TShapeFigure* CutLeft(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return CutPoint(Figure, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptRight(P, CutLine, ExclusiveBorder);
    });
}

TShapeFigure* CutRight(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return CutPoint(Figure, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptLeft(P, CutLine, ExclusiveBorder);
    });
}

TShapeFigure* CutByLine(TShapeFigure* Figure, const TModelPoint& P1, const TModelPoint& P2,
                        bool& Copy, bool ExclusiveBorder)
{
    return CutPoint(Figure, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptByLine(P, P1, P2, ExclusiveBorder);
    });
}

// One test covers all four sides, so the point does not go through the single-side cuts in turn.
TShapeFigure* CutByRect(TShapeFigure* Figure, const TModelRect& CutRect, bool& Copy,
                        bool ExclusiveBorder)
{
    return CutPoint(Figure, Copy, [&](const TModelPoint& P) {
        return TShapePoint::KeptInRect(P, CutRect, ExclusiveBorder);
    });
}

} // namespace ovl
