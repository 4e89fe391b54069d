#pragma once
// The map view of a layered composition: it knows the current layer (the
// active layer of the active page), takes the undo manager from it, passes
// legend refreshes to its owner and zooms to the selected layers.

#include "documents/composition/LayeredComposition.h"
#include "documents/composition/LayeredView.h"
#include "mapview/view/CustomContainer.h"
#include "records/GeometryArrays.h"

#include <functional>
#include <memory>
#include <string>

namespace ovl {

class TCompositionLayer;

class TLayeredContainer : public TCustomContainer, public TLayeredView {
public:
    using TRefreshLegendEvent =
        std::function<void(TLayeredContainer& sender, TRefreshLegendsMode RefreshMode,
                           TObject* Param, int RendererTagEx)>;
    /// OldLayer and NewLayer may be null.
    using TLayerSelectedEvent = std::function<void(
        TLayeredContainer& sender, TCompositionLayer* OldLayer, TCompositionLayer* NewLayer)>;

    explicit TLayeredContainer(TMapViewUnit& unit, QWidget* parent = nullptr);
    ~TLayeredContainer() override;
    std::string ClassName() const override { return "TLayeredContainer"; }

    /// The composition shown when it is layered; null otherwise.
    TLayeredComposition* GetLayeredComposition() const;
    TCustomContainer& MapView() override { return *this; }
    /// The active layer of the active page; null without one.
    TCompositionLayer* CurrentLayer() const override;
    const void* GetCurrentLayer() const override { return CurrentLayer(); }
    /// Makes Value the active layer of the active page; an event, a new
    /// block extent and a repaint follow only when that changed something
    /// (a layer of another page changes nothing).
    void SetCurrentLayer(TCompositionLayer* Value) override;
    /// Fires OnRefreshLegend.
    void RefreshLegends(TRefreshLegendsMode RefreshMode, TObject* Param,
                        int RendererTagEx) override;
    /// Zooms, at the view's ratio, to the selected layers' extent grown by
    /// a twentieth of its size each way; nothing when none is selected.
    void ZoomToSelectedLayers();
    using TCustomContainer::CurrentTransformator;
    /// View's transformator for Layer's model coordinates; null for a null
    /// view. The one other parts call to paint a layer in a view.
    static TCoordinateTransformator* CurrentTransformator(TLayeredContainer* View,
                                                          TCompositionLayer* Layer);
    /// A current layer exists and shows at the view's scale.
    bool IsVisibleCurrentLayer() const;
    bool IsCurrentLayerVisible() const override { return IsVisibleCurrentLayer(); }
    /// The current layer's undo manager; null without current layer.
    TUndoManager* GetCurrentUndoManager() const override;
    /// The layer content picture when a descendant set one, else the view's.
    TBitmap& Content() override;
    /// The data shown changed: the content is drawn anew.
    void DataChanged() override { RefreshContent(true, true); }
    /// Adjust points of a figure in the view's flat coordinates; FrameRect,
    /// Points may be null.
    void DrawFigureAdjustPoints(TCanvas& Canvas, const TFlatRect* FrameRect,
                                const TAdjustPointDynArray* Points);

    /// Around undoable edits of ALayer; nothing here.
    virtual void BeginUpdate(const std::string& /*UndoCaption*/, TCompositionLayer* /*ALayer*/) {}
    virtual void EndUpdate(TCompositionLayer* /*ALayer*/) {}

    TRefreshLegendEvent OnRefreshLegend;
    TLayerSelectedEvent OnLayerSelected;

protected:
    /// Fires OnLayerSelected.
    virtual void LayerSelected(TCompositionLayer* OldLayer, TCompositionLayer* NewLayer);
    /// The picture Content gives (owned; null: the view's own).
    void SetLayerContent(std::unique_ptr<TBitmap> value);

private:
    std::unique_ptr<TBitmap> FLayerContent;
};

} // namespace ovl
