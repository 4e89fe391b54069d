#pragma once
// The vector layer the tests of documents and of their automation twins
// build on: it keeps the figures a test makes, each of definition id 1 or 2,
// and answers the figure-level questions from that list. The test layers
// derive from it and add what their tests look at; the four figures most of
// them start from and the dataset helpers are here too.

#include "documents/data/LayerDataset.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

/// A vector layer over figures of definition ids 1 and 2 that the test
/// adds; the layer owns them. Not registered: each test layer derived from
/// it has its own class.
class TFigureListLayer : public TVectorLayer {
public:
    using TVectorLayer::TVectorLayer;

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

    /// The layer gives no list: a dataset cannot open.
    bool NoList = false;
    /// Not empty: reading the layer's list fails with this text, as a layer
    /// whose file went.
    std::string ListFailure;

    TLayerFigureList GetAllFigures() override { return TLayerFigureList::Borrow(FAll); }
    TLayerFigureList GetDefIDFigures(int DefID, bool WantCopy) override
    {
        if (!ListFailure.empty())
            throw Exception(ListFailure);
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

protected:
    void FillDefIDList(std::vector<int>& DefIDList) override
    {
        DefIDList.push_back(1);
        DefIDList.push_back(2);
    }

    std::vector<std::unique_ptr<TFigure>> FOwned;
    TLayerFigures FAll;
    std::map<TFigure*, int> FDefIds;
};

/// A point figure at (x, y).
inline std::unique_ptr<TShapePoint> MakePoint(double x, double y)
{
    auto point = std::make_unique<TShapePoint>(nullptr);
    point->SetPosition({x, y});
    return point;
}

/// A square polygon of the given size whose lower left corner is (x, y).
inline std::unique_ptr<TShapeMultipart> MakeSquare(double x, double y, double size)
{
    return CreateRectangleShape({x, y + size, x + size, y}, 0, 5, nullptr);
}

/// A polyline through the points.
inline std::unique_ptr<TShapeMultipart> MakeLine(const TModelPointDynArray& points)
{
    auto line = CreatePolylineByType(3, nullptr);
    line->AddPart(points);
    return line;
}

/// The four figures most tests start from, owned by their layer.
struct FourFigures {
    TFigure* P1 = nullptr; ///< a point of DefId 1 at (1, 1)
    TFigure* P2 = nullptr; ///< a point of DefId 1 at (3, 5)
    TFigure* S1 = nullptr; ///< a square of DefId 2 at (10, 10), size 2
    TFigure* S2 = nullptr; ///< a square of DefId 2 at (20, 0), size 4
};

/// Adds the four figures to the layer in the order P1, P2, S1, S2.
inline FourFigures AddFourFigures(TFigureListLayer& layer)
{
    FourFigures added;
    added.P1 = &layer.Add(MakePoint(1, 1), 1);
    added.P2 = &layer.Add(MakePoint(3, 5), 1);
    added.S1 = &layer.Add(MakeSquare(10, 10, 2), 2);
    added.S2 = &layer.Add(MakeSquare(20, 0, 4), 2);
    return added;
}

/// An open dataset of the layer for DefId (not the layer's own).
inline std::unique_ptr<TLayerDataset> OpenLayerDataset(TVectorLayer* layer, int defId,
                                                       TLayerDatasetMode mode)
{
    auto dataset = std::make_unique<TLayerDataset>();
    dataset->SetLayer(layer);
    dataset->SetDefId(defId);
    dataset->SetMode(mode);
    dataset->Open();
    return dataset;
}

/// The figures of the dataset's records, walked from the first.
inline std::vector<TFigure*> DatasetRecords(TLayerDataset& dataset)
{
    std::vector<TFigure*> result;
    for (dataset.First(); !dataset.Eof(); dataset.Next())
        result.push_back(dataset.GetFigure());
    return result;
}

} // namespace ovl::test
