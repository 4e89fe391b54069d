#pragma once
// A vector layer over shape figures of two definition ids (1 and 2) in a
// vector composition: the figures are made by the tests, the layer answers
// the figure-level questions the base leaves neutral.

#include "documents/DocumentsRegistration.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/data/LayerDataset.h"
#include "documents/layers/RootLayer.h"
#include "documents/layers/VectorLayer.h"
#include "documents/tests/CompositionFixture.h"
#include "figures/Figure.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "testsupport/documents/FigureListLayer.h"

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

class TTestVectorLayer : public TFigureListLayer {
public:
    using TFigureListLayer::TFigureListLayer;
    static TCompositionLayerClass StaticClass()
    {
        static const TCompositionLayerClassInfo info(
            "TTestVectorLayer",
            TGUID{0x7A3C0F10, 0x5D2B, 0x4C61, {0x9E, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}},
            TVectorLayer::StaticClass(), LayerCreatorOf<TTestVectorLayer>(),
            LayerFileCreatorOf<TTestVectorLayer>());
        return &info;
    }
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    bool ReadOnlySupport = false;
    bool FigureReadOnlySupport() override { return ReadOnlySupport; }
    TShapeFigure* GetFigureShape(TFigure* Figure, bool& Copy) override
    {
        Copy = false;
        return dynamic_cast<TShapeFigure*>(Figure);
    }
    void TransformCoordinates(TFigure* Figure, ICoordinateConvertor& Convertor) override
    {
        ++Transformed;
        Figure->TransformCoordinates(Convertor);
    }
    double GetPrecision() override { return 0.01; }
    /// A point's one adjust point is its position, and dragging moves it.
    int GetAdjustPointCount(TFigure* Figure) override
    {
        return dynamic_cast<TShapePoint*>(Figure) != nullptr ? 1 : 0;
    }
    TAdjustPoint GetAdjustPoint(TFigure* Figure, int /*Number*/,
                                TCoordinateTransformator* /*Transformator*/) override
    {
        auto* point = dynamic_cast<TShapePoint*>(Figure);
        return point != nullptr ? TAdjustPoint{point->Position(), atMain, true} : TAdjustPoint{};
    }
    using TVectorLayer::MoveAdjustPoint;
    void MoveAdjustPoint(TFigure* Figure, int /*AdjustPointIndex*/, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                         TCanvas* /*Canvas*/, TCoordinateTransformator* /*Transformator*/) override
    {
        LastMove = {PrevPos, CurPos, Phase};
        if (auto* point = dynamic_cast<TShapePoint*>(Figure))
            point->SetPosition(CurPos);
    }
    struct AdjustMove {
        TModelPoint PrevPos;
        TModelPoint CurPos;
        TMoveAdjustPointPhase Phase = mppCancel;
    };
    AdjustMove LastMove;
    /// Fills the bounds of every visible figure, red, or blue when selected.
    void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* /*Cache*/,
                              TCoordinateTransformator& Transformator, TTickCount /*TimeOverTick*/,
                              bool /*SelectedOnly*/, bool /*PaintDeselected*/,
                              int& /*CurrentUpdateFigure*/, int& /*CurrentDefId*/,
                              int& /*CurrentRenderer*/, bool& UpdateFinished) override
    {
        for (TFigure* figure : FAll) {
            if (!figure->Visible())
                continue;
            const TModelRect b = figure->Bounds();
            const TPoint a = Transformator.PointModelToDevice({b.Xmin, b.Ymax});
            const TPoint c = Transformator.PointModelToDevice({b.Xmax, b.Ymin});
            Canvas.Brush().SetColor(figure->Selected() ? RGB(0, 0, 255) : RGB(255, 0, 0));
            Canvas.FillRect({a.X, a.Y, c.X, c.Y});
        }
        UpdateFinished = true;
    }
    int Transformed = 0;
};

/// A vector composition whose active page holds one test layer.
class VectorLayerFixture : public CompositionFixture {
protected:
    VectorLayerFixture()
    {
        RegisterDocumentLayers(Unit.LayerClasses());
        Composition = std::make_unique<TVectorComposition>(Unit);
        Composition->SetOwnUndoManager(true);
        Layer = static_cast<TTestVectorLayer*>(TTestVectorLayer::StaticClass()->Create(
            Composition->ActivePage(), &Composition->ActivePage()->Layers()));
    }

    /// Four figures: points of DefId 1 at (1, 1) and (3, 5), squares of
    /// DefId 2 at (10, 10) size 2 and (20, 0) size 4.
    void AddFourFigures()
    {
        const FourFigures added = ovl::test::AddFourFigures(*Layer);
        P1 = added.P1;
        P2 = added.P2;
        S1 = added.S1;
        S2 = added.S2;
    }

    /// An open dataset of the layer for DefId (not the layer's own).
    std::unique_ptr<TLayerDataset> OpenDataset(int defId, TLayerDatasetMode mode = ldmLayerFigures)
    {
        return OpenLayerDataset(Layer, defId, mode);
    }

    /// The figures of the dataset's records, walked from the first.
    static std::vector<TFigure*> Records(TLayerDataset& dataset) { return DatasetRecords(dataset); }

    std::unique_ptr<TVectorComposition> Composition;
    TTestVectorLayer* Layer = nullptr;
    TFigure* P1 = nullptr;
    TFigure* P2 = nullptr;
    TFigure* S1 = nullptr;
    TFigure* S2 = nullptr;
};

} // namespace ovl::test
