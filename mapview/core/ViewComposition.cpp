/*
 * Keeps the list of views showing a document and passes layer hooks to the one set as updating;
 * with none set the hooks do nothing. PaintPicture drives UpdateContent itself, through starting,
 * drawing and finishing, with a cache of its own.
 */
#include "mapview/core/ViewComposition.h"

#include "mapview/core/MapView.h"

#include <algorithm>

namespace ovl {

TViewComposition::~TViewComposition()
{
    // The loop runs over a copy with the member already empty, so a view that calls
    // RemoveContainer from CompositionGone cannot upset the iteration.
    const std::vector<TMapView*> views = FContainers;
    FContainers.clear();
    for (TMapView* view : views)
        view->CompositionGone(this);
}

void TViewComposition::AddContainer(TMapView* item)
{
    if (item && std::find(FContainers.begin(), FContainers.end(), item) == FContainers.end())
        FContainers.push_back(item);
}

void TViewComposition::RemoveContainer(TMapView* item)
{
    std::erase(FContainers, item);
    // Otherwise the layer hooks would go on calling a view that has left.
    if (FUpdateContainer == item)
        FUpdateContainer = nullptr;
}

void TViewComposition::AddTransformationSteps(const void*, TTransformationSteps&) {}

void TViewComposition::UpdateContentSmooth(TCanvas&, TCoordinateTransformator&, TTickClock&,
                                           TTickCount, std::uint8_t, int&, bool& done, bool,
                                           TMapView*)
{
    // Reported as complete, so a caller repeating until done comes to an end.
    done = true;
}

void TViewComposition::PaintPicture(TCanvas& canvas, TCoordinateTransformator& transformator)
{
    TCompositionCache cache;
    cache.SetTransient(true); // gone after this call
    // One object serves all three phases, since UpdateContent keeps its place in it between calls.
    std::unique_ptr<TObject> updateData;
    bool finished = true;
    UpdateContent(canvas, &cache, transformator, dpStarting, NoTimeLimit, updateData, finished);
    do {
        // Set anew for each pass: a false left from the last slice would otherwise keep the loop
        // going.
        finished = true;
        UpdateContent(canvas, &cache, transformator, dpDrawing, NoTimeLimit, updateData, finished);
    } while (!finished);
    finished = true;
    UpdateContent(canvas, &cache, transformator, dpFinishing, NoTimeLimit, updateData, finished);
}

void TViewComposition::Print(TPrinter&, const std::string&, const TFlatRect&, TModelUnit) {}

void TViewComposition::BeforeLayerDraw(const void* layer, TCanvas& canvas,
                                       TCoordinateTransformator& transformator)
{
    if (FUpdateContainer)
        FUpdateContainer->DoBeforeLayerDraw(layer, canvas, transformator);
}

bool TViewComposition::UpdatingViewHasLayerHooks() const
{
    return FUpdateContainer != nullptr && FUpdateContainer->HasLayerHooks();
}

void TViewComposition::AfterLayerDraw(const void* layer, TCanvas& canvas,
                                      TCoordinateTransformator& transformator)
{
    if (FUpdateContainer)
        FUpdateContainer->DoAfterLayerDraw(layer, canvas, transformator);
}

} // namespace ovl
