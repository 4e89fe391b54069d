#include "shapes/overlay/PolygonOperations.h"

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/ShapeBuffers.h"

#include <utility>

namespace ovl {
namespace {

TOverlayTriangulationFactory& Registered()
{
    static TOverlayTriangulationFactory Factory;
    return Factory;
}

/// The regions of Operation from Self (id 1) and Polygon (id 2).
void AddRegions(IOverlayTriangulation& Trn, TShapeMultipart& Self, TShapeMultipart& Polygon,
                TOverlayOperation Operation)
{
    const TOverlayAreaKind Kind = Operation == oopAnd ? oakBoundaryComZ : oakRegionZ;
    int Id = 1;
    for (TShapeMultipart* Figure : {&Self, &Polygon}) {
        const int Area = Trn.AddPolygonFigure(*Figure, Figure->HasZ());
        Trn.SetAreaKind(Area, Kind);
        if (Operation != oopAnd)
            Trn.SetAreaId(Area, Id);
        ++Id;
    }
}

/// Builds, retrying with coarser snapping while the segments do not
/// converge.
void BuildWithRetries(IOverlayTriangulation& Trn, TShapeMultipart& Self, TShapeMultipart& Polygon,
                      TOverlayOperation Operation, int NecessaryPrecision, int MinimalPrecision)
{
    int Digits = NecessaryPrecision;
    while (true) {
        Trn.Clear();
        AddRegions(Trn, Self, Polygon, Operation);
        Trn.SetUseProgress(false);
        try {
            Trn.Build();
        } catch (const EOverlaySegmentsLoop&) {
            if (Digits > MinimalPrecision)
                throw;
            Trn.SetRoundFlatDigits(++Digits);
            continue;
        }
        // A build that neither completes nor raises would loop for ever.
        if (!Trn.Built())
            throw EShapeError(SPolygonTriangulationFailed);
        return;
    }
}

/// Tag 1 on the triangles that belong to the union or the difference.
void TagTriangles(IOverlayTriangulation& Trn, TOverlayOperation Operation)
{
    const int Count = Trn.TriangleCount();
    for (int i = 0; i < Count; ++i) {
        const int Areas = Trn.TriangleAreaCount(i);
        const bool Taken =
            Operation == oopOr ? Areas >= 1 : Areas == 1 && Trn.TriangleAreaId(i, 0) == 1;
        Trn.SetTriangleTag(i, Taken ? 1 : 0);
    }
}

} // namespace

const TOverlayTriangulationFactory& OverlayTriangulationFactory()
{
    return Registered();
}

void RegisterOverlayTriangulation(TOverlayTriangulationFactory Factory)
{
    Registered() = std::move(Factory);
}

std::unique_ptr<TShapeMultipart>
TriangulatedPolygonOverlay(TShapeMultipart* Self, TShapeMultipart* Polygon,
                           TOverlayOperation Operation, int NecessaryPrecision,
                           int MinimalPrecision, const TOverlayTriangulationFactory& Factory)
{
    if (!Self || !Polygon || !Factory)
        return PolygonOverlay(Self, Polygon, Operation);
    std::unique_ptr<IOverlayTriangulation> Trn = Factory();
    try {
        BuildWithRetries(*Trn, *Self, *Polygon, Operation, NecessaryPrecision, MinimalPrecision);
        if (Operation == oopAnd)
            return Trn->ExtractBorder(true);
        TagTriangles(*Trn, Operation);
        return Trn->ExtractPolygon(false);
    } catch (const EShapeError&) {
        throw;
    } catch (const Exception& E) {
        // Failure must not read as an empty result.
        throw EShapeError(std::string(SPolygonTriangulationFailed) + ": " + E.Message());
    }
}

std::unique_ptr<TShapeMultipart> PolygonAnd(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                            int NecessaryPrecision, int MinimalPrecision)
{
    return TriangulatedPolygonOverlay(Self, Polygon, oopAnd, NecessaryPrecision, MinimalPrecision,
                                      OverlayTriangulationFactory());
}

std::unique_ptr<TShapeMultipart> PolygonOr(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                           int NecessaryPrecision, int MinimalPrecision)
{
    return TriangulatedPolygonOverlay(Self, Polygon, oopOr, NecessaryPrecision, MinimalPrecision,
                                      OverlayTriangulationFactory());
}

std::unique_ptr<TShapeMultipart> PolygonDif(TShapeMultipart* Self, TShapeMultipart* Polygon,
                                            int NecessaryPrecision, int MinimalPrecision)
{
    return TriangulatedPolygonOverlay(Self, Polygon, oopDif, NecessaryPrecision, MinimalPrecision,
                                      OverlayTriangulationFactory());
}

std::unique_ptr<TShapeMultipart> MakeWindingBuffer(TShapeMultipart& Figure, double Distance,
                                                   int SegmentCount)
{
    const bool Polygon = Figure.GetBaseShapeType() == stPolygon;
    std::unique_ptr<TShapeMultipart> Buffer =
        CreateContoursBuffer(Figure.GetAllPoints(), Polygon, SegmentCount, Distance);
    if (!Polygon)
        return Buffer;
    // Both engines read rings even-odd, while the outline overlaps itself
    // where it turns: the union takes the outline's winding region.
    if (Buffer && !OverlayTriangulationFactory())
        return WindingUnion(*Buffer, Figure);
    if (Buffer)
        Buffer = WindingPolygon(*Buffer);
    return PolygonOr(&Figure, Buffer.get());
}

} // namespace ovl

namespace ovl {

std::unique_ptr<TShapeMultipart> TShapeMultipart::PolygonOverlay(TShapeMultipart* Polygon,
                                                                 TOverlayOperation Operation)
{
    return ovl::PolygonOverlay(this, Polygon, Operation);
}

std::unique_ptr<TShapeMultipart>
TShapeMultipart::PolygonAnd(TShapeMultipart* Polygon, int NecessaryPrecision, int MinimalPrecision)
{
    return ovl::PolygonAnd(this, Polygon, NecessaryPrecision, MinimalPrecision);
}

std::unique_ptr<TShapeMultipart>
TShapeMultipart::PolygonOr(TShapeMultipart* Polygon, int NecessaryPrecision, int MinimalPrecision)
{
    return ovl::PolygonOr(this, Polygon, NecessaryPrecision, MinimalPrecision);
}

std::unique_ptr<TShapeMultipart>
TShapeMultipart::PolygonDif(TShapeMultipart* Polygon, int NecessaryPrecision, int MinimalPrecision)
{
    return ovl::PolygonDif(this, Polygon, NecessaryPrecision, MinimalPrecision);
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::PolygonXor(TShapeMultipart* Polygon)
{
    return ovl::PolygonOverlay(this, Polygon, oopXor);
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::PolygonFragment(TShapeMultipart* Polygon)
{
    return ovl::PolygonOverlay(this, Polygon, oopFragment);
}

std::unique_ptr<TShapeMultipart> TShapeMultipart::MakeWindingBuffer(double Distance,
                                                                    int SegmentCount)
{
    return ovl::MakeWindingBuffer(*this, Distance, SegmentCount);
}

} // namespace ovl
