// A page drawn: its back page first, then its own layers bottom to top in
// time slices, a partly transparent layer through an off-screen picture.

#include "base/Log.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/CompositionPaintTransformator.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/CompositionLayer.h"
#include "mapview/view/TickClock.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Format.h"

#include <cstring>
#include <vector>

namespace ovl {

namespace {

// A layer that failed while drawing: its caption, the reason.
constexpr const char* SLayerDrawFailed = "Слой \"%s\" не нарисован: %s";
// A page whose drawing failed before its layers: its caption, the reason.
constexpr const char* SPageDrawFailed = "Лист \"%s\" не нарисован: %s";

// The phase data of a page's full update.
class TCompositionPageUpdateData : public TObject {
public:
    bool FBackPageDrawed = false;
    bool FCurrentUpdateStarted = false;
    std::unique_ptr<TObject> FCurrentUpdateData;
};

// The phase data of a page's own layers.
class TCompositionDrawData : public TObject {
public:
    explicit TCompositionDrawData(TLayeredComposition* composition, TCoordinateTransformator& flat)
        : FTransformator(composition, flat)
    {
    }
    // The layers still to draw, taken from the end.
    std::vector<TCompositionLayer*> FLayers;
    bool FLayerDrawStarted = false;
    // The off-screen picture of the current layer; null when drawn directly.
    std::unique_ptr<TBitmap> FLayerContent;
    std::unique_ptr<TObject> FLayerData;
    TCompositionPaintTransformator FTransformator;
    // The layer whose failure this drawing already logged: a layer fails in
    // one refresh at most once in the log, however many phases fail.
    const TCompositionLayer* FReportedLayer = nullptr;

    // Logs why layer failed, once per drawing of the page.
    void ReportFailure(const TCompositionLayer& layer, const std::exception& error)
    {
        if (FReportedLayer == &layer)
            return;
        FReportedLayer = &layer;
        WriteToLog(Format(SLayerDrawFailed, layer.Caption(), error.what()), lpNone);
    }
};

// Keeps a page in its composition's set of pages being drawn for a scope.
class TPageUpdateScope {
public:
    TPageUpdateScope(TLayeredComposition* composition, const TCompositionPage& page)
        : FComposition(composition), FPage(page),
          FEntered(composition == nullptr || composition->EnterPageUpdate(page))
    {
    }
    ~TPageUpdateScope()
    {
        if (FEntered && FComposition != nullptr)
            FComposition->LeavePageUpdate(FPage);
    }
    TPageUpdateScope(const TPageUpdateScope&) = delete;
    TPageUpdateScope& operator=(const TPageUpdateScope&) = delete;
    bool Entered() const { return FEntered; }

private:
    TLayeredComposition* FComposition;
    const TCompositionPage& FPage;
    bool FEntered;
};

// Narrows the drawing canvas by a layer's clip regions for a scope.
class TLayerClipScope {
public:
    TLayerClipScope(TCompositionLayer& layer, TCanvas& canvas,
                    TCoordinateTransformator& transformator)
        : FDC(canvas.Handle()), FOld(layer.IntersectClipRegion(FDC, transformator))
    {
    }
    ~TLayerClipScope() { TCompositionLayer::RestoreClipRegion(FDC, std::move(FOld)); }
    TLayerClipScope(const TLayerClipScope&) = delete;
    TLayerClipScope& operator=(const TLayerClipScope&) = delete;

private:
    TDeviceContext& FDC;
    std::unique_ptr<TCompositionLayer::TClipRestoreList> FOld;
};

// A picture every pixel of which is fully transparent: what a layer leaves
// untouched keeps alpha 0, so no colour it draws is mistaken for "not drawn".
void PrepareLayerPicture(std::unique_ptr<TBitmap>& picture, const TRect& deviceRect)
{
    const int width = std::max(deviceRect.Width(), 1);
    const int height = std::max(deviceRect.Height(), 1);
    if (!picture || picture->Width() != width || picture->Height() != height ||
        picture->PixelFormat() != pf32bit)
        picture = std::make_unique<TBitmap>(width, height, pf32bit);
    for (int y = 0; y < height; ++y)
        std::memset(picture->ScanLine(y), 0, size_t(picture->BytesPerScanLine()));
}

// Blends picture onto canvas at topLeft with opacity 255 - transparency,
// each pixel weighted by the coverage the layer left in its alpha byte.
void BlendLayerPicture(TBitmap& picture, TCanvas& canvas, const TPoint& topLeft,
                       std::uint8_t transparency)
{
    if (transparency == 255)
        return;
    const int width = picture.Width();
    for (int y = 0; y < picture.Height(); ++y) {
        std::uint8_t* row = picture.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* pixel = row + size_t(x) * 4;
            const unsigned coverage = pixel[3];
            if (coverage == 255)
                continue;
            for (int c = 0; c < 3; ++c)
                pixel[c] = std::uint8_t((pixel[c] * coverage + 127) / 255);
        }
    }
    TBlendFunction blend;
    blend.SourceConstantAlpha = std::uint8_t(255 - transparency);
    blend.AlphaFormat = AC_SRC_ALPHA;
    canvas.Handle().AlphaBlend(topLeft.X, topLeft.Y, width, picture.Height(),
                               picture.Canvas().Handle(), 0, 0, width, picture.Height(), blend);
}

} // namespace

void TCompositionPage::UpdateFullContent(TCanvas& ACanvas, TCompositionCache* Cache,
                                         TCoordinateTransformator& FlatTransformator,
                                         TDrawPhase DrawPhase, TTickCount TimeOverTick,
                                         std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished)
{
    UpdateFinished = true;
    const TPageUpdateScope scope(FComposition, *this);
    if (!scope.Entered())
        return;
    switch (DrawPhase) {
    case dpStarting:
        UpdateData = std::make_unique<TCompositionPageUpdateData>();
        break;
    case dpDrawing:
        try {
            DrawFullContent(ACanvas, Cache, FlatTransformator, TimeOverTick, UpdateData,
                            UpdateFinished);
        } catch (const std::exception& error) {
            // A failing back page or hook must not take the view down with
            // it: what was drawn stays, and the log says why.
            WriteToLog(Format(SPageDrawFailed, Caption(), error.what()), lpNone);
        }
        break;
    case dpFinishing:
        UpdateData.reset();
        break;
    }
}

void TCompositionPage::DrawFullContent(TCanvas& ACanvas, TCompositionCache* Cache,
                                       TCoordinateTransformator& FlatTransformator,
                                       TTickCount TimeOverTick,
                                       std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished)
{
    auto* data = dynamic_cast<TCompositionPageUpdateData*>(UpdateData.get());
    if (data == nullptr)
        return;
    if (!data->FBackPageDrawed) {
        if (TCompositionPage* back = BackPage()) {
            if (!data->FCurrentUpdateStarted) {
                data->FCurrentUpdateStarted = true;
                back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpStarting, TimeOverTick,
                                        data->FCurrentUpdateData, UpdateFinished);
            }
            back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpDrawing, TimeOverTick,
                                    data->FCurrentUpdateData, UpdateFinished);
            if (!UpdateFinished)
                return;
            back->UpdateFullContent(ACanvas, Cache, FlatTransformator, dpFinishing, TimeOverTick,
                                    data->FCurrentUpdateData, UpdateFinished);
            data->FCurrentUpdateData.reset();
            data->FCurrentUpdateStarted = false;
        }
        data->FBackPageDrawed = true;
    }
    if (!data->FCurrentUpdateStarted) {
        data->FCurrentUpdateStarted = true;
        UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpStarting, TimeOverTick,
                          data->FCurrentUpdateData, UpdateFinished);
    }
    UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpDrawing, TimeOverTick,
                      data->FCurrentUpdateData, UpdateFinished);
    if (UpdateFinished)
        UpdateSelfContent(ACanvas, Cache, FlatTransformator, dpFinishing, TimeOverTick,
                          data->FCurrentUpdateData, UpdateFinished);
}

void TCompositionPage::UpdateSelfContent(TCanvas& ACanvas, TCompositionCache* Cache,
                                         TCoordinateTransformator& FlatTransformator,
                                         TDrawPhase DrawPhase, TTickCount TimeOverTick,
                                         std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished)
{
    UpdateFinished = true;
    switch (DrawPhase) {
    case dpStarting: {
        if (FComposition != nullptr)
            FComposition->DoBeforeContentDraw(ACanvas, FlatTransformator);
        UpdateData.reset();
        auto data = std::make_unique<TCompositionDrawData>(FComposition, FlatTransformator);
        GetLayersForDrawing(data->FLayers, nullptr, FlatTransformator.Printing());
        UpdateData = std::move(data);
        break;
    }
    case dpDrawing:
        DrawLayers(ACanvas, Cache, FlatTransformator, TimeOverTick, UpdateData.get(),
                   UpdateFinished);
        break;
    case dpFinishing:
        UpdateData.reset();
        if (FComposition != nullptr)
            FComposition->DoAfterContentDraw(ACanvas, FlatTransformator);
        break;
    }
}

void TCompositionPage::DrawLayers(TCanvas& ACanvas, TCompositionCache* Cache,
                                  TCoordinateTransformator& FlatTransformator,
                                  TTickCount TimeOverTick, TObject* UpdateData,
                                  bool& UpdateFinished)
{
    auto* data = dynamic_cast<TCompositionDrawData*>(UpdateData);
    if (data == nullptr)
        return;
    auto& paint = data->FTransformator;
    paint.SetOutputTransformator(&FlatTransformator);
    UpdateFinished = data->FLayers.empty();
    bool handled = false;
    const bool selectedOnly = FComposition != nullptr && FComposition->UpdateContentSelectedOnly();
    const bool paintDeselected = FComposition != nullptr && FComposition->UpdatePaintDeselected();
    TTickClock* clock = FComposition != nullptr ? &FComposition->PaintClock() : nullptr;
    while (!data->FLayers.empty() && (clock == nullptr || clock->Ticks() < TimeOverTick)) {
        TCompositionLayer& layer = *data->FLayers.back();
        bool draw = layer.CanShow(&FlatTransformator, false, nullptr);
        if (draw && FComposition != nullptr)
            draw = FComposition->LayerPassesFilter(layer);
        if (FComposition != nullptr && FComposition->OnLayerDrawFilter)
            FComposition->OnLayerDrawFilter(*this, layer, draw);
        bool layerFinished = true;
        if (draw) {
            paint.SetCompositionLayer(&layer);
            // Every partly transparent layer goes through a picture of its
            // own, whatever the target: a window or a printer blends too.
            const std::uint8_t transparency = layer.UsedTransparency();
            const bool offScreen = transparency != 0;
            const TRect deviceRect = FlatTransformator.DeviceRect();
            if (!data->FLayerDrawStarted) {
                data->FLayerDrawStarted = true;
                const double scale = FlatTransformator.ViewScale();
                const TFlatPoint origin = FlatTransformator.ViewOrigin();
                if (offScreen) {
                    PrepareLayerPicture(data->FLayerContent, deviceRect);
                    paint.Setup(
                        {0, 0, data->FLayerContent->Width(), data->FLayerContent->Height()},
                        {origin.X + deviceRect.Left / scale, origin.Y - deviceRect.Top / scale},
                        scale, FlatTransformator.ScaleXY(), FlatTransformator.SizeFactor());
                } else {
                    data->FLayerContent.reset();
                    paint.Setup(deviceRect, origin, scale, FlatTransformator.ScaleXY(),
                                FlatTransformator.SizeFactor());
                }
                TCanvas& target = offScreen ? data->FLayerContent->Canvas() : ACanvas;
                const TLayerClipScope clip(layer, target, paint);
                if (FComposition != nullptr)
                    FComposition->DoBeforeLayerDraw(layer, target, handled, paint);
                data->FLayerData.reset();
                try {
                    layer.UpdateContent(target, Cache, paint, dpStarting, TimeOverTick,
                                        selectedOnly, paintDeselected, data->FLayerData,
                                        layerFinished);
                } catch (const std::exception& error) {
                    // A layer that cannot start counts as drawn: the rest of
                    // the page still shows.
                    data->ReportFailure(layer, error);
                    data->FLayerData.reset();
                }
            }
            TCanvas& target = data->FLayerContent ? data->FLayerContent->Canvas() : ACanvas;
            layerFinished = true;
            {
                const TLayerClipScope clip(layer, target, paint);
                try {
                    layer.UpdateContent(target, Cache, paint, dpDrawing, TimeOverTick, selectedOnly,
                                        paintDeselected, data->FLayerData, layerFinished);
                } catch (const std::exception& error) {
                    // A layer that fails is done with, also after it said
                    // work remained: retrying it would fail again, and
                    // without a deadline forever.
                    data->ReportFailure(layer, error);
                    layerFinished = true;
                }
            }
            if (layerFinished) {
                {
                    const TLayerClipScope clip(layer, target, paint);
                    try {
                        layer.UpdateContent(target, Cache, paint, dpFinishing, TimeOverTick,
                                            selectedOnly, paintDeselected, data->FLayerData,
                                            layerFinished);
                    } catch (const std::exception& error) {
                        // Its picture so far is still worth showing.
                        data->ReportFailure(layer, error);
                    }
                    layerFinished = true;
                    data->FLayerData.reset();
                    if (FComposition != nullptr)
                        FComposition->DoAfterLayerDraw(layer, target, handled, paint);
                }
                if (data->FLayerContent) {
                    BlendLayerPicture(*data->FLayerContent, ACanvas, deviceRect.TopLeft(),
                                      transparency);
                    data->FLayerContent.reset();
                }
            }
        }
        if (!layerFinished)
            continue;
        data->FLayers.pop_back();
        data->FLayerDrawStarted = false;
        if (data->FLayers.empty()) {
            UpdateFinished = true;
            handled = true;
        }
    }
}

} // namespace ovl
