/*
 * Draws a picture file over a model rectangle and keeps that rectangle in the document's stream.
 * The picture is fetched from the client at each paint rather than held as a pointer, and a layer
 * without one paints nothing. Saving and loading handle the rectangle first and then pass the
 * stream to the base layers, so the two must agree on names and fallbacks.
 */
#include "testsupport/documents/PictureLayer.h"

#include "documents/data/FilePicture.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Picture.h"

#include <algorithm>

namespace ovl::test {

TCompositionLayerClass TPictureLayer::StaticClass()
{
    static const TCompositionLayerClassInfo info(
        "TPictureLayer",
        TGUID{0x3C1F5A10, 0x77E2, 0x4B0D, {0x8A, 0x41, 0x5D, 0x60, 0x0E, 0x21, 0x9B, 0x03}},
        TFeatureLayer::StaticClass(), LayerCreatorOf<TPictureLayer>(),
        [](TCompositionPage* page, TFolderLayer* parent,
           const std::string& fileName) -> TCompositionLayer* {
            // The unique_ptr frees the layer if OpenFile raises; after release the caller owns it.
            auto layer = std::make_unique<TPictureLayer>(page, parent);
            layer->OpenFile(fileName);
            return layer.release();
        });
    return &info;
}

TFileType TPictureLayer::DataFileType() const
{
    return FileManager().PictureFileType();
}

TFilePicture* TPictureLayer::Picture() const
{
    return Client() != nullptr ? dynamic_cast<TFilePicture*>(Client()->Data()) : nullptr;
}

void TPictureLayer::UpdateContentFigures(TCanvas& Canvas, TCompositionCache* /*Cache*/,
                                         TCoordinateTransformator& Transformator,
                                         TTickCount /*TimeOverTick*/, bool /*SelectedOnly*/,
                                         bool /*PaintDeselected*/, int& /*CurrentUpdateFigure*/,
                                         int& /*CurrentDefId*/, int& /*CurrentRenderer*/,
                                         bool& UpdateFinished)
{
    // Set before the early return, so a layer with no picture also reports itself finished.
    UpdateFinished = true;
    auto* picture = Picture();
    TPicture* image = picture != nullptr ? picture->GetImage() : nullptr;
    if (image == nullptr || image->Graphic() == nullptr)
        return;
    const TPoint a = Transformator.PointModelToDevice({FArea.Xmin, FArea.Ymax});
    const TPoint b = Transformator.PointModelToDevice({FArea.Xmax, FArea.Ymin});
    // The two mapped corners are sorted, because an axis may flip on the way to device units: (10,
    // 80) and (50, 20) become {10, 20, 50, 80}.
    Canvas.StretchDraw(
        {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)},
        *image->Graphic());
}

void TPictureLayer::SaveTo(TPropertyStream& Stream)
{
    Stream.WriteDouble("AreaXmin", FArea.Xmin, 0);
    Stream.WriteDouble("AreaYmax", FArea.Ymax, 1);
    Stream.WriteDouble("AreaXmax", FArea.Xmax, 1);
    Stream.WriteDouble("AreaYmin", FArea.Ymin, 0);
    TDataFileLayer<TFeatureLayer>::SaveTo(Stream);
}

void TPictureLayer::LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode)
{
    // Read before the base call, which raises when the data file cannot be read. With no stored
    // values the area is {0, 1, 1, 0}, as in a new layer.
    FArea = {Stream.ReadDouble("AreaXmin", 0), Stream.ReadDouble("AreaYmax", 1),
             Stream.ReadDouble("AreaXmax", 1), Stream.ReadDouble("AreaYmin", 0)};
    TDataFileLayer<TFeatureLayer>::LoadFrom(Stream, ErrorMode);
}

} // namespace ovl::test
