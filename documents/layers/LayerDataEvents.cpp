/*
 * Ties a layer to its figure data through the data's single events slot. Follow forgets an earlier
 * tie without clearing that slot, so Release has to run first.
 */
#include "documents/layers/LayerDataEvents.h"

#include "datafiles/DataClient.h"
#include "documents/layers/CompositionLayer.h"

namespace ovl {

void TLayerDataEvents::Follow(TDataClient* Client)
{
    auto* data = Client != nullptr ? dynamic_cast<TFigureBase*>(Client->Data()) : nullptr;
    FTied = nullptr;
    if (data != nullptr && (data->Events() == nullptr || data->Events() == this)) {
        data->SetEvents(this);
        FTied = data;
    }
}

void TLayerDataEvents::Release(TDataClient* Client)
{
    // The pointer comparison must stay ahead of the FTied->Events() call, because FTied may
    // already be destroyed.
    if (FTied != nullptr && Client != nullptr && Client->Data() == FTied && FTied->Events() == this)
        FTied->SetEvents(nullptr);
    FTied = nullptr;
}

TUndoManager* TLayerDataEvents::GetUndoManager()
{
    return FLayer.GetUndoManager();
}

void TLayerDataEvents::FigureBaseChanged(TFigureBase* /*Sender*/, TFiguresChanges /*Changes*/)
{
    FLayer.AddChanges({ccObject});
}

} // namespace ovl
