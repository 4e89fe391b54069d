#pragma once
// A layer that fills one flat rectangle with one colour, and can be told to
// need several slices, to fail, or to log what it was asked to draw.

#include "documents/layers/FeatureLayer.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace ovl::test {

class TSwatchLayer : public TFeatureLayer {
public:
    using TFeatureLayer::TFeatureLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TSwatchLayer",
            TGUID{0x5E7A1C00, 0x8600, 0x4A11, {0x90, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}},
            TFeatureLayer::StaticClass(), LayerCreatorOf<TSwatchLayer>(),
            LayerFileCreatorOf<TSwatchLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* /*Cache*/,
                              TCoordinateTransformator& Transformator, TTickCount /*TimeOverTick*/,
                              bool SelectedOnly, bool /*PaintDeselected*/,
                              int& /*CurrentUpdateFigure*/, int& /*CurrentDefId*/,
                              int& /*CurrentRenderer*/, bool& UpdateFinished) override
    {
        ++Slices;
        LastSelectedOnly = SelectedOnly;
        if (Log != nullptr)
            Log->push_back(Caption());
        if (OnDraw)
            OnDraw(*this);
        if (SlicesBeforeFailure >= 0 && Slices > SlicesBeforeFailure)
            throw Exception("слой не рисуется");
        // Through the layer's whole chain, as real layers draw.
        const TPoint a = Transformator.PointModelToDevice({Area.Xmin, Area.Ymax});
        const TPoint b = Transformator.PointModelToDevice({Area.Xmax, Area.Ymin});
        Canvas.Brush().SetColor(Color);
        Canvas.FillRect(
            {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)});
        UpdateFinished = Slices >= SlicesNeeded;
    }

    /// The area as the layer's extent; raises when ExtentFails.
    TModelRect GetFullModelExtent() override
    {
        if (ExtentFails)
            throw Exception("охват не вычисляется");
        return {Area.Xmin, Area.Ymax, Area.Xmax, Area.Ymin};
    }

    /// The model rectangle filled.
    TFlatRect Area{0, 10, 10, 0};
    COLORREF Color = RGB(255, 0, 0);
    /// Slices of the drawing phase before the layer reports finished.
    int SlicesNeeded = 1;
    /// Slices that succeed before every further one raises; -1: never.
    int SlicesBeforeFailure = -1;
    int Slices = 0;
    bool LastSelectedOnly = false;
    bool ExtentFails = false;
    /// Receives the caption at every slice (not owned; may be null).
    std::vector<std::string>* Log = nullptr;
    std::function<void(TSwatchLayer&)> OnDraw;
};

} // namespace ovl::test
