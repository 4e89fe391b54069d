/*
 * Binds the calculator to a layer's dataset, which is fetched only when a figure is set or a
 * calculation starts. Changing the layer or the definition id drops the dataset, so both are set
 * before the figure.
 */
#include "documents/layers/LayerCalculator.h"

#include "documents/data/LayerDataset.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"

namespace ovl {

TLayerCalculator::TLayerCalculator(TComponent* AOwner) : TCustomDatasetCalculator(AOwner) {}

void TLayerCalculator::SetLayer(TVectorLayer* Value)
{
    if (Value == FLayer)
        return;
    SetDataset(nullptr);
    FLayer = Value;
}

void TLayerCalculator::SetDefId(int Value)
{
    if (Value == FDefId)
        return;
    SetDataset(nullptr);
    FDefId = Value;
}

void TLayerCalculator::TakeLayerDataset()
{
    if (Dataset() == nullptr && FLayer != nullptr)
        SetDataset(FLayer->Dataset(FDefId, false));
}

void TLayerCalculator::Calculate()
{
    TakeLayerDataset();
    TCustomDatasetCalculator::Calculate();
}

void TLayerCalculator::SetFigure(TFigure* Figure)
{
    // The dataset must exist first, as it is what holds the current figure.
    TakeLayerDataset();
    if (auto* dataset = dynamic_cast<TLayerDataset*>(Dataset()))
        dataset->SetFigure(Figure);
}

// lrsNewSet accepts before looking at any figure; the other styles refuse a record without one,
// since they decide by its selection.
bool TLayerCalculator::AcceptRecord()
{
    if (FStyle == lrsNewSet)
        return true;
    auto* dataset = dynamic_cast<TLayerDataset*>(Dataset());
    TFigure* figure = dataset != nullptr ? dataset->Figure() : nullptr;
    if (figure == nullptr)
        return false;
    return FStyle == lrsAppend ? !figure->Selected() : figure->Selected();
}

} // namespace ovl
