#pragma once
// The worked example of a raster layer: a picture file (any format the
// picture registry reads) opened through the file manager and stretched over
// a model rectangle that the layer keeps with the document. The picture is
// read when first drawn and may be dropped again by the file manager.

#include "documents/layers/FeatureLayer.h"
#include "testsupport/documents/DataFileLayer.h"

namespace ovl {
class TFilePicture;
}

namespace ovl::test {

class TPictureLayer : public TDataFileLayer<TFeatureLayer> {
public:
    using TDataFileLayer<TFeatureLayer>::TDataFileLayer;
    /// "TPictureLayer"; made from a file it opens that file.
    static TCompositionLayerClass StaticClass();
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    /// The client's picture; nullptr without one.
    TFilePicture* Picture() const;
    /// Where the picture lies, in model units (its corners).
    const TModelRect& Area() const { return FArea; }
    void SetArea(const TModelRect& Value) { FArea = Value; }

    /// Area.
    TModelRect GetFullModelExtent() override { return FArea; }
    /// The picture stretched over the area's device rectangle.
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* Cache,
                              TCoordinateTransformator& Transformator, TTickCount TimeOverTick,
                              bool SelectedOnly, bool PaintDeselected, int& CurrentUpdateFigure,
                              int& CurrentDefId, int& CurrentRenderer,
                              bool& UpdateFinished) override;
    /// The layer's items, "Area", then the client reference.
    void SaveTo(TPropertyStream& Stream) override;
    void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode) override;

protected:
    TFileType DataFileType() const override;

private:
    TModelRect FArea{0, 1, 1, 0};
};

} // namespace ovl::test
