/*
 * Draws the composition around a layer dataset's current figure into a bitmap and keeps it in this
 * stream behind a small header. The constructor does it at once: it finds the figure, layer and
 * composition, centres the view on the figure, paints, then fills in the bitmap's length. If the
 * figure or the composition is missing it returns before writing, so the stream stays empty.
 */
#include "documents/data/FigureSnapshotStream.h"

#include "databases/browser/CustomLayerDataset.h"
#include "documents/composition/CompositionPaintTransformator.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/data/FigureSnapshotField.h"
#include "documents/layers/CompositionLayer.h"
#include "figures/Figure.h"
#include "mapview/core/MapView.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"

#include <cstdint>

namespace ovl {

namespace {

void WriteLittle16(TStream& stream, std::uint16_t value)
{
    const std::uint8_t bytes[2] = {std::uint8_t(value), std::uint8_t(value >> 8)};
    stream.WriteBuffer(bytes, 2);
}

void WriteLittle32(TStream& stream, std::uint32_t value)
{
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8),
                                   std::uint8_t(value >> 16), std::uint8_t(value >> 24)};
    stream.WriteBuffer(bytes, 4);
}

// Keeps a figure selected while it is drawn and gives it back its own
// selection afterwards, also when drawing fails.
class SelectionScope {
public:
    SelectionScope(TFigure& figure, bool select) : FFigure(figure), FWas(figure.Selected())
    {
        // With select false the figure is drawn with the selection it already has.
        if (select)
            FFigure.SetSelected(true);
    }
    ~SelectionScope() { FFigure.SetSelected(FWas); }
    SelectionScope(const SelectionScope&) = delete;
    SelectionScope& operator=(const SelectionScope&) = delete;

private:
    TFigure& FFigure;
    bool FWas;
};

} // namespace

TFigureSnapshotStream::TFigureSnapshotStream(TFigureSnapshotField& AField)
{
    auto* dataset = dynamic_cast<TCustomLayerDataset*>(AField.DataSet());
    TFigure* figure = dataset != nullptr ? dataset->Figure() : nullptr;
    TCompositionLayer* layer = dataset != nullptr ? dataset->CompositionLayer() : nullptr;
    TLayeredComposition* composition = layer != nullptr ? layer->Composition() : nullptr;
    if (figure == nullptr || composition == nullptr)
        return;
    WriteLittle16(*this, 1);
    WriteLittle16(*this, 0x0100);
    // Holds the place of the length at bytes 4 to 7, which is known only once the bitmap is
    // written.
    WriteLittle32(*this, 0);

    const int width = AField.Width();
    const int height = AField.Height();
    TBitmap bitmap(width, height);
    if (TMapView* view = composition->GetContainer()) {
        bitmap.Canvas().Brush().SetColor(view->Color());
        bitmap.Canvas().FillRect({0, 0, width, height});
    }
    const double scale = AField.MapScale() > 0 ? AField.MapScale() : 1.0;
    const TModelRect bounds = figure->Bounds();
    const TModelPoint centre{(bounds.Xmin + bounds.Xmax) / 2, (bounds.Ymin + bounds.Ymax) / 2};
    // Serves only to turn the centre into flat coordinates; the transformator that paints needs an
    // origin worked out from it.
    TCompositionPaintTransformator toFlat(composition, layer, {0, 0, width, height}, {0, 0}, scale,
                                          1, 1);
    const TFlatPoint flatCentre = toFlat.PointModelToFlat(centre);
    // Half the picture in flat units is pixels / (2 * scale): 128 pixels at scale 2 put the origin
    // 32 less in X and 32 more in Y than the centre.
    const TFlatPoint origin{flatCentre.X - width / (2 * scale),
                            flatCentre.Y + height / (2 * scale)};
    TCompositionPaintTransformator transformator(composition, {0, 0, width, height}, origin, scale,
                                                 1, 1);
    {
        SelectionScope selection(*figure, AField.SelectShape());
        composition->Paint(bitmap.Canvas(), transformator, false, false, false, 0);
    }
    bitmap.SaveToStream(*this);
    // The position is now the end of the bitmap, so a stream of 1008 bytes gives a length of 1000.
    // The last seek, back to 0, lets a reader start at the header.
    const std::uint32_t length = std::uint32_t(Position() - HeaderSize);
    SetPosition(4);
    WriteLittle32(*this, length);
    SetPosition(0);
}

} // namespace ovl
