/*
 * Answers the map view's questions about layers by walking one chain: composition, active page,
 * active layer. The current layer is not cached here, so a null at any link ends in a null result
 * or an early return. A change of layer goes to the page first; the event, the block extent and
 * the repaint follow once the page has taken it. A content picture set by a descendant takes the
 * place of the inherited one until it is reset to null.
 */
#include "documents/editing/LayeredContainer.h"

#include "documents/composition/CompositionPage.h"
#include "figures/gui/AdjustPointDrawing.h"
#include "geometry/primitives/RectMath.h"
#include "platform/gdi/Bitmap.h"

namespace ovl {

TLayeredContainer::TLayeredContainer(TMapViewUnit& unit, QWidget* parent)
    : TCustomContainer(unit, parent)
{
}

TLayeredContainer::~TLayeredContainer() = default;

TLayeredComposition* TLayeredContainer::GetLayeredComposition() const
{
    // Gives null both when no composition is shown and when the one shown is not layered, so
    // callers need a single test.
    return dynamic_cast<TLayeredComposition*>(Composition());
}

TCompositionLayer* TLayeredContainer::CurrentLayer() const
{
    const TLayeredComposition* composition = GetLayeredComposition();
    const TCompositionPage* page = composition != nullptr ? composition->ActivePage() : nullptr;
    return page != nullptr ? page->ActiveLayer() : nullptr;
}

void TLayeredContainer::SetCurrentLayer(TCompositionLayer* Value)
{
    const TLayeredComposition* composition = GetLayeredComposition();
    TCompositionPage* page = composition != nullptr ? composition->ActivePage() : nullptr;
    if (page == nullptr)
        return;
    TCompositionLayer* old = page->ActiveLayer();
    if (Value == old)
        return;
    // The page may decline the layer, so its state is read back instead of relying on Value, and
    // listeners are told the layer that is really active.
    page->SetActiveLayer(Value);
    if (page->ActiveLayer() == old)
        return; // the page refused it: nothing was selected
    LayerSelected(old, page->ActiveLayer());
    UpdateBlockExtent();
    viewport()->update();
}

void TLayeredContainer::LayerSelected(TCompositionLayer* OldLayer, TCompositionLayer* NewLayer)
{
    if (OnLayerSelected)
        OnLayerSelected(*this, OldLayer, NewLayer);
}

void TLayeredContainer::RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param,
                                       int RendererTagEx)
{
    if (OnRefreshLegend)
        OnRefreshLegend(*this, RefreshMode, Param, RendererTagEx);
}

void TLayeredContainer::ZoomToSelectedLayers()
{
    const TLayeredComposition* composition = GetLayeredComposition();
    const TCompositionPage* page = composition != nullptr ? composition->ActivePage() : nullptr;
    if (page == nullptr)
        return;
    const TFlatRect extent = page->SelectedLayersExtent();
    // An empty extent offers nothing to zoom to, so the view stays where it is.
    if (IsEmptyModelRect(extent))
        return;
    ZoomToRect(InflateFlatRectRel(extent, 0.05), ScaleXY(), asNormal);
}

TCoordinateTransformator* TLayeredContainer::CurrentTransformator(TLayeredContainer* View,
                                                                  TCompositionLayer* Layer)
{
    return View != nullptr ? View->CurrentTransformator(static_cast<const void*>(Layer)) : nullptr;
}

bool TLayeredContainer::IsVisibleCurrentLayer() const
{
    TCompositionLayer* layer = CurrentLayer();
    if (layer == nullptr)
        return false;
    // Asking for the view's transformator re-aims it, which changes no
    // state a caller sees.
    auto& self = const_cast<TLayeredContainer&>(*this);
    return layer->CanShow(self.CurrentTransformator(nullptr), false, nullptr);
}

TUndoManager* TLayeredContainer::GetCurrentUndoManager() const
{
    TCompositionLayer* layer = CurrentLayer();
    return layer != nullptr ? layer->GetUndoManager() : nullptr;
}

TBitmap& TLayeredContainer::Content()
{
    return FLayerContent ? *FLayerContent : TCustomContainer::Content();
}

void TLayeredContainer::SetLayerContent(std::unique_ptr<TBitmap> value)
{
    // Destroys the picture held before, so a reference to it taken earlier from Content() dangles
    // after this call.
    FLayerContent = std::move(value);
}

void TLayeredContainer::DrawFigureAdjustPoints(TCanvas& Canvas, const TFlatRect* FrameRect,
                                               const TAdjustPointDynArray* Points)
{
    // The ovl:: prefix reaches the free function; the bare name would find this member, which
    // hides it.
    ovl::DrawFigureAdjustPoints(&Canvas, TCustomContainer::CurrentTransformator(nullptr), true,
                                false, false, FrameRect, nullptr, Points);
}

} // namespace ovl
