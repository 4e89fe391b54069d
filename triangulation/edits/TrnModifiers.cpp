/*
 * Edits, stores and measures an open line of plan points that carries a kind and a colour. Point
 * edits run through Change, which refuses a read-only line, makes the edit under an undo caption,
 * drops the cached bounds and invalidates the owner; kind and colour do the same but keep the
 * bounds. Compound edits call the simple ones from inside their own Change, so nested calls are
 * normal here. GetBounds refills the cached box when next asked, while crossings are searched on a
 * polyline built from the points.
 */
#include "triangulation/edits/TrnModifiers.h"

#include "base/streams/StreamHelpers.h"
#include "geometry/curves/CurveFlattening.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/kernel/TrnExceptions.h"

#include <algorithm>
#include <vector>

namespace ovl {

const TFigureClassInfo& TTrnModifier::StaticClass()
{
    // A function static, so the class record is built once, on first use, and its address can
    // serve as the class identity.
    static const TFigureClassInfo Info(
        "TTrnModifier", &TTrnFigure::StaticClass(),
        [](IFigureEvents* AEvents) -> std::unique_ptr<TFigure> {
            return std::make_unique<TTrnModifier>(AEvents);
        },
        sizeof(TTrnModifier));
    return Info;
}

void TTrnModifier::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= GetPointCount())
        throw EListError(Format(STrnModifierBadIndex, Index));
}

void TTrnModifier::LoadStored(TTrnModifierKind AKind, TColor AColor, TModelPointDynArray&& APoints)
{
    FKind = AKind;
    FColor = AColor;
    FPoints = std::move(APoints);
    // Change is bypassed here, so bounds cached for the former points have to be dropped by hand.
    ResetCached(FigureCacheBounds);
}

// The read-only test comes first, so a refused edit leaves no trace. The bounds are dropped after
// Body, which also discards a box that was computed while it ran.
template <class TChange> void TTrnModifier::Change(const TUndoCaption& Caption, TChange&& Body)
{
    CheckNotReadOnly();
    Edit(Caption, Body);
    ResetCached(FigureCacheBounds);
    InvalidateOwner();
}

// -- Points -------------------------------------------------------------------------------------

TModelPoint TTrnModifier::GetPoint(int Index) const
{
    CheckIndex(Index);
    return FPoints[static_cast<std::size_t>(Index)];
}

void TTrnModifier::SetPoint(int Index, const TModelPoint& Point)
{
    CheckIndex(Index);
    Change(&SBreakChangePoint, [&] { FPoints[static_cast<std::size_t>(Index)] = Point; });
}

void TTrnModifier::SetPointCount(int Value)
{
    Value = std::max(Value, 0);
    // An equal count leaves early, so it makes no undo step and does not invalidate the owner.
    if (Value == GetPointCount())
        return;
    Change(&SBreakChangeCount, [&] { FPoints.resize(static_cast<std::size_t>(Value)); });
}

// Resizes through SetPointCount, then spreads the added points over what was the last segment. The
// old end point stays the end of the line.
void TTrnModifier::SetNewPointCount(int Value)
{
    const int n = GetPointCount();
    if (std::max(Value, 0) == n)
        return;
    Change(&SBreakChangeCount, [&] {
        SetPointCount(Value);
        // With fewer than two old points there is no segment to divide, and a shrunk line needs no
        // further work.
        if (n <= 1 || Value <= n)
            return;
        // Both ends are copied first, because the loop overwrites the old last position.
        const TModelPoint A = FPoints[static_cast<std::size_t>(n - 2)];
        const TModelPoint L = FPoints[static_cast<std::size_t>(n - 1)];
        FPoints[static_cast<std::size_t>(Value - 1)] = L;
        for (int a = n - 1; a <= Value - 2; ++a) {
            // Going from 2 to 4 points, a = 1 gives t = 1/3 and a = 2 gives t = 2/3; index 3
            // already holds L.
            const double t = double(a - n + 2) / (Value - n + 1);
            FPoints[static_cast<std::size_t>(a)] = {A.X + (L.X - A.X) * t, A.Y + (L.Y - A.Y) * t};
        }
    });
}

// Surplus points are ignored. LinePoints must not be a view of this line's own points, since a
// vector cannot be assigned from a range within itself.
void TTrnModifier::SetModelPoints(int PointNumber, std::span<const TModelPoint> LinePoints)
{
    PointNumber = std::max(PointNumber, 0);
    if (LinePoints.size() < static_cast<std::size_t>(PointNumber))
        throw EListError(Format(STrnModifierBadIndex, static_cast<int>(LinePoints.size())));
    Change(&SShapeChangeCoordinates,
           [&] { FPoints.assign(LinePoints.begin(), LinePoints.begin() + PointNumber); });
}

void TTrnModifier::InsertPoint(int PointIndex, const TModelPoint& Point)
{
    // An index equal to the count is allowed and appends the point.
    if (PointIndex < 0 || PointIndex > GetPointCount())
        throw EListError(Format(STrnModifierBadIndex, PointIndex));
    Change(&SBreakInsertPoint, [&] { FPoints.insert(FPoints.begin() + PointIndex, Point); });
}

void TTrnModifier::DeletePoint(int PointIndex)
{
    if (PointIndex < 0 || PointIndex >= GetPointCount())
        return;
    Change(&SBreakDeletePoint, [&] { FPoints.erase(FPoints.begin() + PointIndex); });
}

void TTrnModifier::Validate()
{
    // Filled from the end backwards, so the indices fall and each erase leaves the later ones
    // valid. For A A B B it holds 2 and 0, and erasing them leaves A B.
    std::vector<int> Repeated;
    for (int i = GetPointCount() - 2; i >= 0; --i)
        if (SameModelPoint(FPoints[static_cast<std::size_t>(i) + 1],
                           FPoints[static_cast<std::size_t>(i)]))
            Repeated.push_back(i);
    if (Repeated.empty())
        return;
    // An edit like any other: one undo step, fresh bounds, the model dropped.
    Change(&SBreakValidate, [&] {
        for (int i : Repeated)
            FPoints.erase(FPoints.begin() + i);
    });
}

// -- Kind and colour ----------------------------------------------------------------------------

void TTrnModifier::SetKind(int Value)
{
    // Value is a plain int, so both ends are tested before the cast to the enum.
    if (Value < tmkPainter || Value > tmkBergstrich)
        throw ETrnException(STrnModifierBadKind);
    if (Value == FKind)
        return;
    CheckNotReadOnly();
    // The bounds depend on the points alone, so their cache stays valid here.
    Edit(&SModifierChangeKind, [&] { FKind = static_cast<TTrnModifierKind>(Value); });
    InvalidateOwner();
}

void TTrnModifier::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    CheckNotReadOnly();
    Edit(&SModifierChangeColor, [&] { FColor = Value; });
    InvalidateOwner();
}

// -- Crossings ----------------------------------------------------------------------------------

void TTrnModifier::FindIntersections(const TShapeMultipart* Poly, bool BezierPoly,
                                     const TPolyCrossFoundProc& CrossFoundProc,
                                     bool ReversePolyline, double BezierPrecision,
                                     int BezierMaxPointNumber)
{
    if (!Poly || !CrossFoundProc || GetPointCount() < 2)
        return;
    // A cheap test that spares flattening and searching when the boxes lie apart. The cast is
    // needed because Bounds is called on a non-const figure.
    if (!ModelRectsIntersect(const_cast<TShapeMultipart*>(Poly)->Bounds(), Bounds(), true))
        return;
    // Declared outside the block because Poly points into it until the search is done.
    std::unique_ptr<TShapePolyline> Flat;
    if (BezierPoly) {
        TIntegerDynArray Counts;
        const TModelPointDynArray Points = Poly->GetAllPointsFlat(&Counts);
        TModelPointDynArray Out;
        TIntegerDynArray OutCounts;
        // Flattening changes the number of points in a part, so the new figure is built with
        // OutCounts, not Counts.
        FlattenBezierParts(Points.data(), Counts.data(), static_cast<int>(Counts.size()), Out,
                           OutCounts, BezierPrecision, BezierMaxPointNumber, false);
        Flat = TShapeMultipart::CreateNew<TShapePolyline>(Out, OutCounts);
        Poly = Flat.get();
    }
    const std::unique_ptr<TShapePolyline> Line =
        TShapeMultipart::CreateNew<TShapePolyline>(FPoints);
    Line->FindIntersections(Poly, CrossFoundProc, ReversePolyline);
}

// -- Streams ------------------------------------------------------------------------------------

void TTrnModifier::SaveToStream(TStream& S)
{
    // The order and widths written here must match LoadElement, field for field.
    WriteElementHeader(S);
    WriteStreamByte(S, FKind);
    WriteStreamInteger(S, FColor);
    WriteStreamInteger(S, GetPointCount());
    for (const TModelPoint& P : FPoints) {
        WriteStreamDouble(S, P.X);
        WriteStreamDouble(S, P.Y);
    }
}

void TTrnModifier::LoadFromStream(TStream& S)
{
    // Loading counts as an edit: it obeys the read-only state and refreshes the bounds.
    Change(&SShapeChangeCoordinates, [&] { LoadElement(S); });
}

void TTrnModifier::LoadElement(TStream& S)
{
    ReadElementHeader(S, STrnModifierTypeName);
    const std::uint8_t Kind = ReadStreamByte(S);
    const std::int32_t Color = ReadStreamInteger(S);
    const std::int32_t n = ReadStreamInteger(S);
    // A point takes 16 bytes, two doubles. Testing the count against the rest of the stream, in 64
    // bits, keeps a damaged count from asking for a huge allocation.
    if (Kind > tmkBergstrich || n < 0 || std::int64_t(n) * 16 > S.Size() - S.Position())
        throw EReadError();
    TModelPointDynArray Points(static_cast<std::size_t>(n));
    for (TModelPoint& P : Points) {
        P.X = ReadStreamDouble(S);
        P.Y = ReadStreamDouble(S);
    }
    // Assigned only after the last read, so a stream that fails midway leaves the old kind, colour
    // and points.
    FKind = static_cast<TTrnModifierKind>(Kind);
    FColor = Color;
    FPoints = std::move(Points);
}

// -- Geometry -----------------------------------------------------------------------------------

TModelRect TTrnModifier::GetBounds()
{
    if (!IsCached(FigureCacheBounds)) {
        // An empty line has no points to measure, so it gets the fixed empty rectangle, and that
        // result is cached too.
        FBounds =
            FPoints.empty() ? EmptyModelRect : ModelRectOfPoints(FPoints.data(), GetPointCount());
        SetCached(FigureCacheBounds);
    }
    return FBounds;
}

std::unique_ptr<TShapeFigure> TTrnModifier::AsShape()
{
    return TShapeMultipart::CreateNew<TShapePolyline>(FPoints);
}

void TTrnModifier::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    // Works on a copy, so a conversion that throws leaves the line unchanged and starts no undo
    // step.
    TModelPointDynArray Points = FPoints;
    for (TModelPoint& P : Points)
        P = Convertor.Convert(P);
    Change(&SShapeTransformCoordinates, [&] { FPoints = std::move(Points); });
}

double TTrnModifier::DistanceTo(const TModelPoint& Point, double)
{
    return PolylineDistance(Point, FPoints.data(), GetPointCount(), true);
}

// -- Handles --------------------------------------------------------------------------------------

int TTrnModifier::GetAdjustPointCount()
{
    const int n = GetPointCount();
    // Points and segment middles alternate, so 3 points give 5 handles. Zero points are singled
    // out because the formula would give -1.
    return ReadOnly() || n == 0 ? 0 : 2 * n - 1;
}

TAdjustPoint TTrnModifier::GetAdjustPoint(int AdjustPointIndex, TCoordinateTransformator*)
{
    // Handle 4 is point 2; handle 3 is the middle of the segment from point 1 to point 2.
    const int k = AdjustPointIndex / 2;
    if (AdjustPointIndex % 2 != 0)
        return {MiddlePoint(GetPoint(k), GetPoint(k + 1)), atNew, false};
    const bool End = AdjustPointIndex == 0 || k == GetPointCount() - 1;
    return {GetPoint(k), End ? atContact : atMain, true};
}

void TTrnModifier::MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                                   const TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                                   TCanvas* Canvas, TCoordinateTransformator* Transformator)
{
    DragLineHandle(
        AdjustPointIndex, GetPointCount(), [&](int i) { return GetPoint(i); }, PrevPos, CurPos,
        Phase, Canvas, Transformator,
        [&](int k, bool NewPoint) {
            // The calls inside open their own Change within this one, under the drag caption. A
            // new point goes to k + 1, between the ends of segment k.
            Change(&SShapeMoveAdjustPoint, [&] {
                if (NewPoint)
                    InsertPoint(k + 1, CurPos);
                else
                    SetPoint(k, CurPos);
            });
        });
}

bool TTrnModifier::DeleteAdjustPoints(std::span<const int> Indices)
{
    // Raised for a read-only line even when no index names a point.
    CheckNotReadOnly();
    const std::vector<int> Points = EvenHandlePoints(Indices, GetPointCount());
    if (Points.empty())
        return false;
    Change(&SBreakDeleteAdjustPoints, [&] {
        // Walks the list backwards so that, with indices in rising order, deleting one point does
        // not shift those still to go.
        for (auto It = Points.rbegin(); It != Points.rend(); ++It)
            DeletePoint(*It);
    });
    return true;
}

} // namespace ovl
