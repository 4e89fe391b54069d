#pragma once
// A vector layer of the benchmarks over the map view scene: it owns one
// figure per scene line and keeps their selection in the figures' own flags.
// Benchmarks derive from it for how their figures are made and drawn.

#include "bench/MapViewScene.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"

#include <memory>
#include <utility>
#include <vector>

namespace ovl::bench {

/// A vector layer over the scene's extent whose figures it owns.
class TSceneFigureLayer : public TVectorLayer {
public:
    using TVectorLayer::TVectorLayer;

    TModelRect GetFullModelExtent() override { return {0, SceneHeight, SceneWidth, 0}; }
    TLayerFigureList GetAllFigures() override { return TLayerFigureList::Borrow(FAll); }
    void SelectFigures(const std::vector<TFigure*>& Figures, bool* Need) override
    {
        for (TFigure* figure : FAll)
            figure->SetSelected(false);
        for (TFigure* figure : Figures)
            figure->SetSelected(true);
        if (Need != nullptr)
            *Need = false;
    }
    void GetSelectedFigures(TLayerFigures& Figures) override
    {
        Figures.clear();
        for (TFigure* figure : FAll)
            if (figure->Selected())
                Figures.push_back(figure);
    }
    /// The figures in the order they were added (owned by the layer).
    const TLayerFigures& All() const { return FAll; }

protected:
    /// Takes Figure as the layer's next figure.
    void AddFigure(std::unique_ptr<TFigure> Figure)
    {
        FAll.push_back(Figure.get());
        FOwned.push_back(std::move(Figure));
    }

private:
    std::vector<std::unique_ptr<TFigure>> FOwned;
    TLayerFigures FAll;
};

} // namespace ovl::bench
