/*
 * Passes the calls of the polygon overlay on to a triangulation of its own. Polygons are added
 * first and given a kind and an id through the index AddPolygonFigure returned; Build then cuts
 * the triangles, which are counted, tagged and extracted afterwards by their number in the
 * triangulation. FAreas only borrows the regions, so it has to be emptied together with the
 * triangulation.
 */
#include "triangulation/analyses/TrnOverlayTriangulation.h"

#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnOutlines.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

namespace ovl {

TTrnOverlayTriangulation::TTrnOverlayTriangulation()
    : FTrn(std::make_unique<TTriangulation>(nullptr))
{
}

TTrnOverlayTriangulation::~TTrnOverlayTriangulation() = default;

void TTrnOverlayTriangulation::Clear()
{
    // The borrowed pointers go before the regions they point to, and the next polygon gets index 0
    // again.
    FAreas.clear();
    FTrn->Clear();
}

int TTrnOverlayTriangulation::AddPolygonFigure(TShapeMultipart& Polygon, bool WithZ)
{
    TTrnArea* Area;
    // Only a polygon whose heights are not wanted needs the second path: its rings go in as plain
    // XY points, split by the point count of each ring.
    if (WithZ || !Polygon.HasZ()) {
        Area = FTrn->AddPolygonFigure(&Polygon, 0, true);
    } else {
        TIntegerDynArray PartCounts;
        const TModelPointDynArray Points = Polygon.GetAllPointsFlat(&PartCounts);
        Area = FTrn->AddPolygon(Points, PartCounts, static_cast<int>(PartCounts.size()), 0, {});
    }
    FAreas.push_back(Area);
    return static_cast<int>(FAreas.size()) - 1;
}

TTrnArea& TTrnOverlayTriangulation::Area(int Index) const
{
    // at() throws for an index that was not handed out; a negative one turns into a huge unsigned
    // value and throws too.
    return *FAreas.at(static_cast<std::size_t>(Index));
}

void TTrnOverlayTriangulation::SetAreaKind(int Index, TOverlayAreaKind Kind)
{
    // A kind other than oakBoundaryComZ ends up as takRegionZ.
    Area(Index).SetKind(Kind == oakBoundaryComZ ? takBoundaryComZ : takRegionZ);
}

void TTrnOverlayTriangulation::SetAreaId(int Index, int Id)
{
    Area(Index).SetId(Id);
}

void TTrnOverlayTriangulation::SetUseProgress(bool Value)
{
    FTrn->SetUseProgress(Value);
}

void TTrnOverlayTriangulation::SetRoundFlatDigits(int Digits)
{
    FTrn->SetRoundFlatDigits(Digits);
}

void TTrnOverlayTriangulation::Build()
{
    FTrn->Build(false);
}

bool TTrnOverlayTriangulation::Built() const
{
    return FTrn->Built();
}

int TTrnOverlayTriangulation::TriangleCount() const
{
    return FTrn->TriangleCount();
}

int TTrnOverlayTriangulation::TriangleAreaCount(int Triangle) const
{
    const TTrnTriangle* T = FTrn->TriangleAt(Triangle);
    // A deleted triangle keeps its number, so it answers 0 and a loop over its areas does nothing.
    return T->DeletedFlag() ? 0 : T->RegionCount();
}

int TTrnOverlayTriangulation::TriangleAreaId(int Triangle, int AreaIndex) const
{
    return static_cast<TTrnArea*>(FTrn->TriangleAt(Triangle)->Regions(AreaIndex))->Id();
}

void TTrnOverlayTriangulation::SetTriangleTag(int Triangle, int Tag)
{
    FTrn->TriangleAt(Triangle)->SetTag(Tag);
}

std::unique_ptr<TShapeMultipart> TTrnOverlayTriangulation::ExtractBorder(bool VisibleOnly)
{
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // free function.
    std::unique_ptr<TShapeMultipart> Border = ovl::ExtractBorder(*FTrn, VisibleOnly);
    if (Border->PartNumber() == 0)
        return nullptr;
    return Border;
}

std::unique_ptr<TShapeMultipart> TTrnOverlayTriangulation::ExtractPolygon(bool WithZ)
{
    return ovl::ExtractPolygon(*FTrn, WithZ);
}

} // namespace ovl
