#pragma once
// The triangulation behind the polygon operations of the shapes: both
// polygons go in as regions, the build cuts them into triangles, and the
// wanted triangles come back as an outline.

#include "shapes/overlay/PolygonTriangulation.h"

#include <memory>
#include <vector>

namespace ovl {

class TTriangulation;
class TTrnArea;

/// IOverlayTriangulation over a TTriangulation of its own (double format,
/// no events, no undo).
class TTrnOverlayTriangulation : public IOverlayTriangulation {
public:
    TTrnOverlayTriangulation();
    ~TTrnOverlayTriangulation() override;

    /// Drops regions and model; the flat snapping stays.
    void Clear() override;
    /// A new region of the polygon's rings, with its heights when WithZ and
    /// the polygon has them (height 0 otherwise).
    int AddPolygonFigure(TShapeMultipart& Polygon, bool WithZ) override;
    /// oakRegionZ becomes takRegionZ, oakBoundaryComZ takBoundaryComZ.
    void SetAreaKind(int Area, TOverlayAreaKind Kind) override;
    void SetAreaId(int Area, int Id) override;
    void SetUseProgress(bool Value) override;
    void SetRoundFlatDigits(int Digits) override;
    /// Builds without catching: a build whose region segments do not
    /// converge raises ETrnInsertingSegmentsInfiniteLoop, an
    /// EOverlaySegmentsLoop.
    void Build() override;
    bool Built() const override;
    int TriangleCount() const override;
    int TriangleAreaCount(int Triangle) const override;
    int TriangleAreaId(int Triangle, int AreaIndex) const override;
    void SetTriangleTag(int Triangle, int Tag) override;
    /// The outlines of the triangulation; nullptr instead of a polygon
    /// without parts.
    std::unique_ptr<TShapeMultipart> ExtractBorder(bool VisibleOnly) override;
    std::unique_ptr<TShapeMultipart> ExtractPolygon(bool WithZ) override;

    /// The triangulation itself.
    TTriangulation& Triangulation() { return *FTrn; }

private:
    TTrnArea& Area(int Index) const;

    std::unique_ptr<TTriangulation> FTrn;
    /// The regions in the order they were added (owned by the area set).
    std::vector<TTrnArea*> FAreas;
};

} // namespace ovl
