/*
 * Keeps a polygon together with a mode that says how its vertices are read, and derives from the
 * two the curves used for clipping, hit tests and distances. Edits of the polygon come back
 * through FigureChanged, which drops the cached curves and reports the change; a mode switch does
 * the same itself. Queries and conversions get their outline from GetBeziers, so the mode decides
 * whether they see straight edges or curve chains. Copying and comparing go through the compact
 * byte form, which lacks the mode, so both handle the mode separately. Point and distance queries
 * treat an empty region as covering everything.
 */
#include "shapes/render/ClipRegion.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "figures/UndoManager.h"
#include "geometry/curves/CurveFlattening.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "records/RectRecords.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeStreams.h"
#include "shapes/overlay/PolygonOperations.h"
#include "shapes/render/DrawingPrimitives.h"
#include "shapes/render/Splines.h"

#include <vector>

namespace ovl {

namespace {

const std::string SmoothModeItem = "SmoothMode";
// The change bit the region reports for any change of its area.
constexpr std::uint32_t AreaChanged = 1;
// Flattening of the area's chains when converted to a polygon: at most
// this many points per chain, the default precision.
constexpr int ConvertMaxPoints = 1000;

// A null region yields the same bytes as one without points, a single zero count, which is what
// lets IsEqualTo match nullptr with an empty region.
std::vector<std::uint8_t> CompactForm(const TClipRegion* Region)
{
    TBytesStream S;
    if (Region)
        Region->SaveRegionToStream(S);
    else
        WriteStreamInteger(S, 0);
    return S.Bytes();
}

} // namespace

TClipRegion::TClipRegion(IObjectEvents* AEvents)
    : TOwnedObject(AEvents), FRegion(std::make_unique<TShapePolygon>(this))
{
    // The polygon starts empty: no undo record, no report.
    TUndoLockScope undoLock(GetUndoManager());
    FRegion->LockNotifications();
    // IsEmpty tests the part count, so a new region counts as empty only with no parts at all.
    FRegion->SetPartNumber(0);
    FRegion->UnlockNotifications();
}

std::unique_ptr<TClipRegion> TClipRegion::CreateCopy(const TClipRegion* APolygonRegion)
{
    auto Region = std::make_unique<TClipRegion>(nullptr);
    Region->Assign(APolygonRegion);
    return Region;
}

TClipRegion::~TClipRegion()
{
    // The order matters: members would otherwise die in reverse order of declaration, FBeziers
    // before FRegion. Resetting both here leaves FBeziers a valid null pointer, should the polygon
    // still call FigureChanged while it goes.
    BeforeDestruction();
    FBeziers.reset();
    FRegion.reset();
}

// Pairs BeginUpdate with EndUpdate on both ways out, so an exception from Change cannot leave the
// update open. It rolls nothing back: what Change did before throwing stays. Calls may nest, as
// when Assign runs SetSmoothMode inside its own update.
void TClipRegion::InUpdate(const TUndoCaption& Caption, const std::function<void()>& Change)
{
    BeginUpdate(Caption);
    try {
        Change();
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// -- Area -------------------------------------------------------------------------------

void TClipRegion::SetRegion(TShapeFigure* Value)
{
    if (!Value)
        Clear();
    else
        FRegion->Assign(Value);
}

void TClipRegion::Clear()
{
    FRegion->SetPartNumber(0);
}

bool TClipRegion::IsEmpty() const
{
    return FRegion->PartNumber() == 0;
}

void TClipRegion::Simplify()
{
    FRegion->PolygonSimplify(true, true);
}

void TClipRegion::SetSmoothMode(TPolySmoothMode Value)
{
    if (Value == FSmoothMode)
        return;
    InUpdate(&SClipRegionSmoothMode, [&] {
        // The old mode is handed over before the assignment below overwrites it. Undo calls this
        // same setter, so going back also drops the cache, reports the change and records its own
        // reverse step. Without an undo manager the mode simply changes.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberByte(
                FSmoothMode,
                [this](std::uint8_t Old) { SetSmoothMode(static_cast<TPolySmoothMode>(Old)); },
                &SClipRegionSmoothMode);
        FSmoothMode = Value;
        // The cached curves belong to the old mode; a psmSpline result kept here would be served
        // for psmBSpline.
        FBeziers.reset();
        AddChanges(AreaChanged);
    });
}

// The reference lasts only until the next change of polygon or mode: a smoothed result is
// destroyed then, and in the other two modes it is the live polygon itself. Copy the points before
// editing.
TShapeMultipart& TClipRegion::GetBeziers()
{
    if (FSmoothMode == psmPolyline || FSmoothMode == psmBeziers)
        return *FRegion;
    if (!FBeziers)
        FBeziers = CurveToBeziers(*FRegion, FSmoothMode == psmSpline ? skSimple : skBSpline, ecNull,
                                  false, nullptr, bePoint, 1);
    return *FBeziers;
}

void TClipRegion::FigureChanged(TFigure*, TFigureChanges)
{
    FBeziers.reset();
    AddChanges(AreaChanged);
}

// -- Copies and streams -----------------------------------------------------------------

void TClipRegion::Assign(const TClipRegion* ARegion)
{
    if (!ARegion) {
        SetRegion(nullptr);
        return;
    }
    // Through the compact form, so that a region can take its own copy.
    TBytesStream S(CompactForm(ARegion));
    // Read before the update starts. The polygon is loaded ahead of the mode, so a failing load
    // leaves the mode as it was.
    const TPolySmoothMode Mode = ARegion->SmoothMode();
    InUpdate(&SFigureCopyParameters, [&] {
        LoadRegionFromStream(S);
        SetSmoothMode(Mode);
    });
}

bool TClipRegion::IsEqualTo(const TClipRegion* ARegion) const
{
    // The compact form does not hold the mode, so it is compared here. The byte comparison that
    // follows is exact: the same outline with another starting vertex or a tiny coordinate
    // difference counts as different.
    if (ARegion && !IsEmpty() && ARegion->SmoothMode() != FSmoothMode)
        return false;
    return CompactForm(this) == CompactForm(ARegion);
}

void TClipRegion::SaveTo(TPropertyStream& Stream, bool WriteSubDir)
{
    if (FRegion->PointNumber() > 0)
        SaveShapeFigureTo(Stream, *FRegion, false, WriteSubDir);
    // Written even for the first mode: readers of an empty region see it.
    Stream.WriteInteger(SmoothModeItem, FSmoothMode, -1);
}

void TClipRegion::LoadFrom(TPropertyStream& Stream, bool ReadFromSubDir)
{
    // Read and checked before the update opens, so a bad value throws while the polygon is still
    // untouched.
    const std::int32_t Mode = Stream.ReadInteger(SmoothModeItem, psmPolyline);
    if (Mode < psmPolyline || Mode > psmBSpline)
        throw EShapeError(Format(SClipRegionBadSmoothMode, Mode));
    InUpdate(&SFigureCopyParameters, [&] {
        LoadShapeFigureFrom(Stream, *FRegion, false, ReadFromSubDir);
        SetSmoothMode(static_cast<TPolySmoothMode>(Mode));
    });
}

// One part of 4 points takes 4 + 4 + 4 * 16 + 4 + 32 = 108 bytes; an empty region takes just the 4
// of the zero count. LoadRegionFromStream relies on these sizes, so change both together.
void TClipRegion::SaveRegionToStream(TStream& S) const
{
    TIntegerDynArray Counts;
    const TModelPointDynArray Points = FRegion->GetAllPointsFlat(&Counts);
    WriteStreamInteger(S, static_cast<std::int32_t>(Points.size()));
    if (Points.empty())
        return;
    WriteStreamInteger(S, static_cast<std::int32_t>(Counts.size()));
    for (const TModelPoint& P : Points) {
        WriteStreamDouble(S, P.X);
        WriteStreamDouble(S, P.Y);
    }
    for (int Count : Counts)
        WriteStreamInteger(S, Count);
    const TModelRect Bounds = FRegion->Bounds();
    for (double V : {Bounds.Xmin, Bounds.Ymax, Bounds.Xmax, Bounds.Ymin})
        WriteStreamDouble(S, V);
}

void TClipRegion::LoadRegionFromStream(TStream& S)
{
    // Reads a count and refuses it when the rest of the stream could not hold that many items,
    // before any array is sized by it. With 40 bytes left after the count and 16 per point, 2
    // passes and 3 throws. Dividing the remainder avoids an overflowing product.
    const auto CheckedCount = [&](std::int64_t ItemSize) {
        const std::int32_t Count = ReadStreamInteger(S);
        if (Count < 0 || Count > (S.Size() - S.Position()) / ItemSize)
            throw EReadError(SStreamReadError);
        return Count;
    };
    const std::int32_t PointCount = CheckedCount(16);
    if (PointCount == 0) {
        Clear();
        return;
    }
    // Only a rough bound, since the bytes left still include the points.
    const std::int32_t PartCount = CheckedCount(4);
    TModelPointDynArray Points(static_cast<std::size_t>(PointCount));
    for (TModelPoint& P : Points) {
        P.X = ReadStreamDouble(S);
        P.Y = ReadStreamDouble(S);
    }
    TIntegerDynArray Counts(static_cast<std::size_t>(PartCount));
    for (int& Count : Counts)
        Count = ReadStreamInteger(S);
    SkipStreamBytes(S, 32); // the bounds
    // The polygon is touched only now, after everything has been read into local arrays, so a read
    // that throws leaves it unchanged.
    FRegion->SetAllPoints(Points, Counts);
}

// -- Queries ----------------------------------------------------------------------------

std::unique_ptr<TShapePolygon> TClipRegion::FlattenedArea(int MaxPoints)
{
    // Call it only in a mode other than psmPolyline: there GetBeziers returns plain vertices,
    // which would be misread as Bezier control points.
    TIntegerDynArray Counts;
    const TModelPointDynArray Chains = GetBeziers().GetAllPointsFlat(&Counts);
    TModelPointDynArray Points;
    TIntegerDynArray PointCounts;
    FlattenBezierParts(Chains.data(), Counts.data(), static_cast<int>(Counts.size()), Points,
                       PointCounts, 0, MaxPoints, true);
    return TShapeMultipart::CreateNew<TShapePolygon>(Points, PointCounts);
}

std::unique_ptr<TShapeMultipart>
TClipRegion::IntersectWithParallelogram(const TModelParallelogram& Parallelogram)
{
    const auto& C = Parallelogram.Corners;
    // The fourth corner closes the parallelogram opposite C[1]: (0,0), (10,0), (12,5) give (2,5).
    const TModelPoint P3{C[0].X + C[2].X - C[1].X, C[0].Y + C[2].Y - C[1].Y};
    std::unique_ptr<TShapeMultipart> Quadrangle =
        TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynArray{C[0], C[1], C[2], P3});
    if (FRegion->PointNumber() == 0)
        return Quadrangle;
    // Owns the flattened copy that Area may point to, so it has to outlive the PolygonAnd call.
    std::unique_ptr<TShapePolygon> Flattened;
    TShapeMultipart* Area = FRegion.get();
    if (FSmoothMode != psmPolyline) {
        Flattened = FlattenedArea(0);
        Area = Flattened.get();
    }
    return PolygonAnd(Quadrangle.get(), Area, DefaultNecessaryPrecision, DefaultMinimalPrecision);
}

std::optional<TRegion> TClipRegion::IntersectClipRgn(TDeviceContext& DC,
                                                     TCoordinateTransformator& Transformator)
{
    if (FRegion->PointNumber() == 0)
        return std::nullopt;
    std::optional<TRegion> Saved;
    // GetClipRgn answers 1 only when a clip is set; otherwise Saved stays empty, which
    // RestoreClipRgn takes as no clip.
    if (TRegion Current; DC.GetClipRgn(Current) == 1)
        Saved = std::move(Current);
    try {
        TIntegerDynArray Counts;
        const TModelPointDynArray Points = GetBeziers().GetAllPointsFlat(&Counts);
        TPointDynArray Device = Transformator.PointsModelToDevice(Points);
        std::optional<TRegion> Area;
        if (FSmoothMode == psmPolyline) {
            // A region is in device pixels: logical points shift by the
            // origins.
            const TPoint Viewport = DC.GetViewportOrgEx();
            // With a viewport origin of 100 and a window origin of 20, a logical 50 becomes pixel
            // 130.
            const TPoint Window = DC.GetWindowOrgEx();
            for (TPoint& P : Device) {
                P.X += Viewport.X - Window.X;
                P.Y += Viewport.Y - Window.Y;
            }
            // ALTERNATE fills by parity, so a part lying inside another cuts a hole whichever way
            // it winds.
            Area = TRegion::PolyPolygon(Device, Counts, ALTERNATE);
        } else if (PolyBezierContours(DC, Device, Counts, PathKeep)) {
            // The path takes logical points and shifts them itself.
            Area = DC.PathToRegion();
        }
        if (Area) {
            // Selecting a region replaces the DC's clip, so the previous one has to be intersected
            // in first or drawing could spill outside it.
            if (Saved)
                Area = TRegion::Combine(*Area, *Saved, RGN_AND);
            DC.SelectClipRgn(&*Area);
        }
    } catch (const Exception&) {
        // A clip that cannot be built leaves the old one: the layer draws unclipped rather than not
        // at all.
        RestoreClipRgn(DC, Saved);
    } catch (...) {
        RestoreClipRgn(DC, Saved);
        throw;
    }
    return Saved;
}

void TClipRegion::RestoreClipRgn(TDeviceContext& DC, const std::optional<TRegion>& OldRegion)
{
    DC.SelectClipRgn(OldRegion ? &*OldRegion : nullptr);
}

double TClipRegion::DistanceTo(const TModelPoint& Point, double InsideDistance)
{
    if (IsEmpty())
        return InsideDistance;
    // The mode test is true exactly when GetBeziers returns curve chains instead of straight
    // edges; IsPointInside passes the same test.
    return GetBeziers().DistanceToPoly(Point, ptPolygon, InsideDistance, FSmoothMode != psmPolyline,
                                       true);
}

bool TClipRegion::IsPointInside(const TModelPoint& Point)
{
    if (IsEmpty())
        return true;
    return GetBeziers().IsPointInsidePolygon(Point, FSmoothMode != psmPolyline);
}

// -- Conversions ------------------------------------------------------------------------

void TClipRegion::ConvertToBeziers()
{
    if (FSmoothMode == psmBeziers)
        return;
    InUpdate(&SClipRegionToBeziers, [&] {
        // A copy: setting the points drops the cached curves.
        const TModelPointDynMatrix Chains = FSmoothMode == psmPolyline
                                                ? FigureToBeziers(*FRegion)->GetAllPoints()
                                                : GetBeziers().GetAllPoints();
        // The chains must be taken before this and before the mode switch: under psmBeziers,
        // GetBeziers would return the raw spline vertices as if they were control points.
        FRegion->SetAllPoints(Chains);
        SetSmoothMode(psmBeziers);
    });
}

void TClipRegion::ConvertToPolygon()
{
    if (FSmoothMode == psmPolyline)
        return;
    InUpdate(&SClipRegionToPolygon, [&] {
        // Flattened while the old mode still holds, as FlattenedArea needs; the result is a
        // separate polygon, so replacing FRegion's points cannot disturb it.
        const std::unique_ptr<TShapePolygon> Flat = FlattenedArea(ConvertMaxPoints);
        FRegion->SetAllPoints(Flat->GetAllPoints());
        SetSmoothMode(psmPolyline);
    });
}

} // namespace ovl
