#pragma once
// Which layers, documents and map views show a data client or a data
// object, and the refresh that follows when a client's data were replaced.
// The finders walk the unit's open compositions: every layered one, every
// page, every layer in tree order.

#include <vector>

namespace ovl {

class TCompositionLayer;
class TMapView;
class TDataClient;
class TDocumentsUnit;
class TLayeredComposition;
class TObject;

/// What a finder lists: each showing layer, each composition holding one
/// (once), or each map view of such a composition (once).
enum TFindShowingMode { fsmLayers = 0, fsmCompositions = 1, fsmContainers = 2 };

/// The finders' answer; only the list of the mode asked for is filled.
struct TFoundShowings {
    std::vector<TCompositionLayer*> Layers;
    std::vector<TLayeredComposition*> Compositions;
    std::vector<TMapView*> Containers;
};

/// The showings of the layers whose client of Client's file type is Client;
/// none for null.
TFoundShowings FindByClient(const TDocumentsUnit& Unit, const TDataClient* Client,
                            TFindShowingMode Mode);
/// FindByClient in mode fsmLayers.
std::vector<TCompositionLayer*> FindLayersOfClient(const TDocumentsUnit& Unit,
                                                   const TDataClient* Client);
/// The showings of the layers one of whose clients holds Data; none for null.
TFoundShowings FindByData(const TDocumentsUnit& Unit, const TObject* Data, TFindShowingMode Mode);
/// Data were replaced or reloaded: every layered view whose current layer
/// shows them draws anew, then every layer showing them hears of it.
void NotifyDataClientChanged(const TDocumentsUnit& Unit, TObject* Data);

} // namespace ovl
