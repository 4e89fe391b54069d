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
#include "geometry/transforms/CoordinateTransformator.h"
#include "model/Figure.h"
#include "platform/gdi/Canvas.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

class TTestVectorLayer : public TVectorLayer {
public:
    using TVectorLayer::TVectorLayer;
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

    /// Adds a figure of DefId; the layer owns it.
    template <class T> T& Add(std::unique_ptr<T> figure, int defId)
    {
        T& result = *figure;
        FDefIds[&result] = defId;
        FAll.push_back(&result);
        FOwned.push_back(std::move(figure));
        return result;
    }
    /// Takes a figure out of the layer (freed with the layer).
    void Remove(TFigure* figure) { std::erase(FAll, figure); }

    bool ReadOnlySupport = false;
    /// The layer gives no list: opening fails.
    bool NoList = false;

    TLayerFigureList GetAllFigures() override { return TLayerFigureList::Borrow(FAll); }
    TLayerFigureList GetDefIDFigures(int DefID, bool WantCopy) override
    {
        if (NoList)
            return {};
        if (DefID < 0)
            return WantCopy ? TLayerFigureList::Own(FAll) : TLayerFigureList::Borrow(FAll);
        TLayerFigures list;
        for (TFigure* figure : FAll)
            if (FDefIds[figure] == DefID)
                list.push_back(figure);
        return TLayerFigureList::Own(std::move(list));
    }
    int GetFigureDefId(TFigure* Figure) override
    {
        const auto it = FDefIds.find(Figure);
        return it == FDefIds.end() ? AllDefIds : it->second;
    }
    bool FigureReadOnlySupport() override { return ReadOnlySupport; }
    void GetFiguresAtRect(const TModelRect& R, TLayerFigures& Figures) override
    {
        Figures.clear();
        for (TFigure* figure : FAll) {
            const TModelRect b = figure->Bounds();
            if (b.Xmax >= R.Xmin && b.Xmin <= R.Xmax && b.Ymax >= R.Ymin && b.Ymin <= R.Ymax)
                Figures.push_back(figure);
        }
    }
    TFigure* GetFigureAtPoint(const TModelPoint& P, double Delta, TFigureFilterFunc FilterProc,
                              void* Data) override
    {
        for (TFigure* figure : FAll)
            if ((FilterProc == nullptr || FilterProc(figure, Data)) &&
                figure->DistanceTo(P, 0) <= Delta)
                return figure;
        return nullptr;
    }
    void GetSelectedFigures(TLayerFigures& Figures) override
    {
        Figures.clear();
        for (TFigure* figure : FAll)
            if (figure->Selected())
                Figures.push_back(figure);
    }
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

protected:
    void FillDefIDList(std::vector<int>& DefIDList) override
    {
        DefIDList.push_back(1);
        DefIDList.push_back(2);
    }

protected:
    std::vector<std::unique_ptr<TFigure>> FOwned;
    TLayerFigures FAll;
    std::map<TFigure*, int> FDefIds;
};

inline std::unique_ptr<TShapePoint> MakePoint(double x, double y)
{
    auto point = std::make_unique<TShapePoint>(nullptr);
    point->SetPosition({x, y});
    return point;
}

inline std::unique_ptr<TShapeMultipart> MakeSquare(double x, double y, double size)
{
    return CreateRectangleShape({x, y + size, x + size, y}, 0, 5, nullptr);
}

inline std::unique_ptr<TShapeMultipart> MakeLine(const TModelPointDynArray& points)
{
    auto line = CreatePolylineByType(3, nullptr);
    line->AddPart(points);
    return line;
}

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
        P1 = &Layer->Add(MakePoint(1, 1), 1);
        P2 = &Layer->Add(MakePoint(3, 5), 1);
        S1 = &Layer->Add(MakeSquare(10, 10, 2), 2);
        S2 = &Layer->Add(MakeSquare(20, 0, 4), 2);
    }

    /// An open dataset of the layer for DefId (not the layer's own).
    std::unique_ptr<TLayerDataset> OpenDataset(int defId, TLayerDatasetMode mode = ldmLayerFigures)
    {
        auto dataset = std::make_unique<TLayerDataset>();
        dataset->SetLayer(Layer);
        dataset->SetDefId(defId);
        dataset->SetMode(mode);
        dataset->Open();
        return dataset;
    }

    /// The figures of the dataset's records, walked from the first.
    static std::vector<TFigure*> Records(TLayerDataset& dataset)
    {
        std::vector<TFigure*> result;
        for (dataset.First(); !dataset.Eof(); dataset.Next())
            result.push_back(dataset.Figure());
        return result;
    }

    std::unique_ptr<TVectorComposition> Composition;
    TTestVectorLayer* Layer = nullptr;
    TFigure* P1 = nullptr;
    TFigure* P2 = nullptr;
    TFigure* S1 = nullptr;
    TFigure* S2 = nullptr;
};

} // namespace ovl::test
