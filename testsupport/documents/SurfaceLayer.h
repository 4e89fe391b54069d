#pragma once
// The worked example of a surface layer: a triangulated surface (a ".trn"
// file) opened through the file manager, drawn as the outlines of its
// visible triangles; its extent is the box of its nodes.

#include "documents/layers/FeatureLayer.h"
#include "platform/rtl/Color.h"
#include "testsupport/documents/DataFileLayer.h"

namespace ovl {
class TTriangulation;
}

namespace ovl::test {

class TSurfaceLayer : public TDataFileLayer<TFeatureLayer> {
public:
    using TDataFileLayer<TFeatureLayer>::TDataFileLayer;
    /// "TSurfaceLayer"; made from a file it opens that file.
    static TCompositionLayerClass StaticClass();
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    /// The client's surface; nullptr without one.
    TTriangulation* Surface() const;
    /// The colour of the triangles' outlines (COLORREF).
    COLORREF Color() const { return FColor; }
    void SetColor(COLORREF Value) { FColor = Value; }

    /// The box of the surface's nodes; empty without any.
    TModelRect GetFullModelExtent() override;
    /// Every visible triangle's outline, then done.
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* Cache,
                              TCoordinateTransformator& Transformator, TTickCount TimeOverTick,
                              bool SelectedOnly, bool PaintDeselected, int& CurrentUpdateFigure,
                              int& CurrentDefId, int& CurrentRenderer,
                              bool& UpdateFinished) override;

protected:
    TFileType DataFileType() const override;

private:
    COLORREF FColor = RGB(0, 128, 0);
};

} // namespace ovl::test
