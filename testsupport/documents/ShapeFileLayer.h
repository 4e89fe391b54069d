#pragma once
// The worked example of a vector layer: the figures of one shape file,
// opened through the file manager, drawn as outlines (polygons filled),
// with the figure list the editing view asks for. Every figure has
// definition id 1.

#include "documents/layers/VectorLayer.h"
#include "platform/rtl/Color.h"
#include "testsupport/documents/DataFileLayer.h"

namespace ovl {
class TShapeFile;
}

namespace ovl::test {

class TShapeFileLayer : public TDataFileLayer<TVectorLayer> {
public:
    using TDataFileLayer<TVectorLayer>::TDataFileLayer;
    /// "TShapeFileLayer"; made from a file it opens that file.
    static TCompositionLayerClass StaticClass();
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    /// The client's shape file; nullptr without one.
    TShapeFile* ShapeFile() const;
    /// The colour of outlines and fills (COLORREF).
    COLORREF Color() const { return FColor; }
    void SetColor(COLORREF Value) { FColor = Value; }

    /// The shape file's bounds; empty without one.
    TModelRect GetFullModelExtent() override;
    /// Every figure, in file order, then done: a real layer would slice.
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* Cache,
                              TCoordinateTransformator& Transformator, TTickCount TimeOverTick,
                              bool SelectedOnly, bool PaintDeselected, int& CurrentUpdateFigure,
                              int& CurrentDefId, int& CurrentRenderer,
                              bool& UpdateFinished) override;

    TLayerFigureList GetAllFigures() override;
    TLayerFigureList GetDefIDFigures(int DefID, bool WantCopy) override;
    int GetDefIDFigureCount(int DefID) override;
    int GetFigureDefId(TFigure* /*Figure*/) override { return 1; }

protected:
    TFileType DataFileType() const override;

private:
    TLayerFigures Figures() const;

    COLORREF FColor = RGB(0, 0, 160);
};

} // namespace ovl::test
