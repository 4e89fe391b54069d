/*
 * Answers which layers, compositions or map views show a given client or data object. The finders
 * hand one shared walk over the open compositions a test for a layer, and the mode decides what is
 * gathered for a layer that passes. The change notice runs that walk twice, first for the views to
 * redraw, then for the layers to tell.
 */
#include "documents/data/DataClientFinders.h"

#include "datafiles/DataClient.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/composition/LayeredView.h"

#include <algorithm>
#include <functional>

namespace ovl {

namespace {

// Keeps the order of first finding: a composition with three showing layers is listed once, at the
// place of the first.
template <class T> void AddOnce(std::vector<T*>& list, T* item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

bool ShowsData(const TCompositionLayer* layer, const TObject* Data)
{
    if (layer == nullptr)
        return false;
    // A slot may hold no client, so that is tested before its data are compared, by address.
    for (int c = 0; c < layer->DataClientCount(); ++c)
        if (layer->DataClient(c) != nullptr && layer->DataClient(c)->Data() == Data)
            return true;
    return false;
}

TFoundShowings FindLayersThat(const TDocumentsUnit& Unit, TFindShowingMode Mode,
                              const std::function<bool(const TCompositionLayer&)>& shows)
{
    TFoundShowings found;
    // A copy: a layer's answer must not be spoilt by a document that opens
    // or closes meanwhile.
    const std::vector<TComposition*> compositions = Unit.CompositionList();
    for (TComposition* item : compositions) {
        auto* composition = dynamic_cast<TLayeredComposition*>(item);
        if (composition == nullptr)
            continue;
        for (int p = 0; p < composition->PageCount(); ++p) {
            composition->Pages(p).ForEachLayer([&](TCompositionLayer& layer) {
                // This leaves only the callback for the one layer; the walk goes on with the next.
                if (!shows(layer))
                    return;
                switch (Mode) {
                case fsmLayers:
                    found.Layers.push_back(&layer);
                    break;
                case fsmCompositions:
                    AddOnce(found.Compositions, composition);
                    break;
                case fsmContainers:
                    for (int v = 0; v < composition->ContainerCount(); ++v)
                        AddOnce(found.Containers, composition->Containers(v));
                    break;
                }
            });
        }
    }
    return found;
}

} // namespace

TFoundShowings FindByClient(const TDocumentsUnit& Unit, const TDataClient* Client,
                            TFindShowingMode Mode)
{
    if (Client == nullptr)
        return {};
    return FindLayersThat(Unit, Mode, [Client](const TCompositionLayer& layer) {
        // Client must not be null here, hence the early return above. Another client of the same
        // type does not count, as addresses are compared.
        return layer.DataClientOfType(Client->ClientType()) == Client;
    });
}

std::vector<TCompositionLayer*> FindLayersOfClient(const TDocumentsUnit& Unit,
                                                   const TDataClient* Client)
{
    return FindByClient(Unit, Client, fsmLayers).Layers;
}

TFoundShowings FindByData(const TDocumentsUnit& Unit, const TObject* Data, TFindShowingMode Mode)
{
    if (Data == nullptr)
        return {};
    return FindLayersThat(
        Unit, Mode, [Data](const TCompositionLayer& layer) { return ShowsData(&layer, Data); });
}

void NotifyDataClientChanged(const TDocumentsUnit& Unit, TObject* Data)
{
    for (TMapView* view : FindByData(Unit, Data, fsmContainers).Containers) {
        TLayeredView* layered = TLayeredView::Of(view);
        // CurrentLayer may be null, which ShowsData answers with false. A view whose current layer
        // shows other data is passed over.
        if (layered != nullptr && ShowsData(layered->CurrentLayer(), Data))
            layered->DataChanged();
    }
    // The list is complete before the first layer is called, so the calls do not run inside the
    // walk.
    for (TCompositionLayer* layer : FindByData(Unit, Data, fsmLayers).Layers) {
        layer->FollowClientData();
        layer->ClientDataReloaded();
    }
}

} // namespace ovl
