/*
 * Holds four corners that describe one forced flip, and edits, streams and measures them without
 * touching any triangle itself. Corner edits run through Change, which wraps them in one undoable
 * Edit, clears the applied mark and drops the cached bounds. LoadStored takes another path: it
 * sets corners and mark as given, with no undo step. GetBounds fills the cache again on demand.
 */
#include "triangulation/edits/TrnFlips.h"

#include "base/streams/StreamHelpers.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/kernel/TrnExceptions.h"

namespace ovl {

const TFigureClassInfo& TTrnFlip::StaticClass()
{
    static const TFigureClassInfo Info(
        "TTrnFlip", &TTrnFigure::StaticClass(),
        [](IFigureEvents* AEvents) -> std::unique_ptr<TFigure> {
            return std::make_unique<TTrnFlip>(AEvents);
        },
        sizeof(TTrnFlip));
    return Info;
}

void TTrnFlip::CheckIndex(int Index)
{
    if (Index < 0 || Index > 3)
        throw ETrnException(Format(STrnFlipBadIndex, Index));
}

void TTrnFlip::LoadStored(const TModelQuadrangle& AQuadrangle, bool AApplied)
{
    FQuadrangle = AQuadrangle;
    FApplied = AApplied;
    // The bounds may have been computed from the earlier corners.
    ResetCached(FigureCacheBounds);
}

// Body must only assign corners. The mark is cleared even if they come out equal, so WriteFlips
// compares first and calls SetApplied afterwards.
template <class TChange> void TTrnFlip::Change(const TUndoCaption& Caption, TChange&& Body)
{
    CheckNotReadOnly();
    Edit(Caption, [&] {
        Body();
        FApplied = false;
    });
    ResetCached(FigureCacheBounds);
    // Callers that change the triangles in step with the flip, such as FlipAtPoint, hold a
    // TKeepBuilt around this.
    InvalidateOwner();
}

TModelPoint TTrnFlip::GetQuadranglePoint(int Index) const
{
    CheckIndex(Index);
    return FQuadrangle[static_cast<std::size_t>(Index)];
}

void TTrnFlip::SetQuadranglePoint(int Index, const TModelPoint& Point)
{
    CheckIndex(Index);
    Change(&SBreakChangePoint, [&] { FQuadrangle[static_cast<std::size_t>(Index)] = Point; });
}

void TTrnFlip::SetQuadrangle(const TModelQuadrangle& Value)
{
    Change(&SShapeChangeCoordinates, [&] { FQuadrangle = Value; });
}

// -- Streams ------------------------------------------------------------------------------------

void TTrnFlip::SaveToStream(TStream& S)
{
    WriteElementHeader(S);
    for (const TModelPoint& P : FQuadrangle) {
        WriteStreamDouble(S, P.X);
        WriteStreamDouble(S, P.Y);
    }
}

void TTrnFlip::LoadFromStream(TStream& S)
{
    Change(&SShapeChangeCoordinates, [&] { LoadElement(S); });
}

// Resets no cache and opens no undo step; LoadFromStream gets both from Change.
void TTrnFlip::LoadElement(TStream& S)
{
    ReadElementHeader(S, STrnFlipTypeName);
    // Read into a local first, so a stream that fails at the third corner leaves FQuadrangle
    // whole.
    TModelQuadrangle Corners{};
    for (TModelPoint& P : Corners) {
        P.X = ReadStreamDouble(S);
        P.Y = ReadStreamDouble(S);
    }
    FQuadrangle = Corners;
    FApplied = false;
}

// -- Geometry -----------------------------------------------------------------------------------

TModelRect TTrnFlip::GetBounds()
{
    // Valid until Change or LoadStored resets the mark.
    if (!IsCached(FigureCacheBounds)) {
        FBounds = ModelRectOfPoints(FQuadrangle.data(), 4);
        SetCached(FigureCacheBounds);
    }
    return FBounds;
}

std::unique_ptr<TShapeFigure> TTrnFlip::AsShape()
{
    return TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray(FQuadrangle.begin(), FQuadrangle.end()));
}

void TTrnFlip::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    // Converting a copy before Change means an exception from Convertor leaves the corners and the
    // applied mark as they were.
    TModelQuadrangle Corners = FQuadrangle;
    for (TModelPoint& P : Corners)
        P = Convertor.Convert(P);
    Change(&SShapeTransformCoordinates, [&] { FQuadrangle = Corners; });
}

double TTrnFlip::DistanceTo(const TModelPoint& Point, double InsideDistance)
{
    return PolygonDistance(Point, FQuadrangle.data(), 4, InsideDistance);
}

} // namespace ovl
