// The legend rows of a folder: a row per child with its visibility, its
// caption, its settings button and the icon that tells why it is hidden.

#include "base/values/ShiftState.h"
#include "controls/inspector/Properties.h"
#include "controls/inspector/PropertyActions.h"
#include "controls/inspector/PropertyTree.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/CompositionLayerGui.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/LayerLegendRow.h"
#include "mapview/core/MapView.h"
#include "platform/rtl/Format.h"

namespace ovl {

namespace {

// The transformator of the view that shows the composition; null without.
TCoordinateTransformator* ViewTransformator(TCompositionLayer& layer)
{
    auto* composition = layer.Composition();
    auto* container = composition != nullptr ? composition->GetContainer() : nullptr;
    return container != nullptr ? &container->WindowTransformator() : nullptr;
}

// Acts on the press of a left double click, on the label or the right part of the row, and makes
// the layer of that row the active one of its page. Presses elsewhere and single clicks change
// nothing.
void RowMouse(TProperty* prop, TPropertyMouseHitTest hitTest, bool mouseDown, TMouseButton button,
              TShiftState shift)
{
    // The cast holds because GetLegendProperties attaches this handler only to rows it creates
    // with TLayerLegendRow::ClassInfo.
    auto* row = static_cast<TLayerLegendRow*>(prop);
    auto* layer = row->Layer();
    const bool onRow = hitTest == phtOnLabel || hitTest == phtOnRight;
    if (layer == nullptr || !mouseDown || button != mbLeft || (shift & ssDouble) == 0 || !onRow)
        return;
    // A folder never becomes the active layer through its row, nor does a layer that sits on no
    // page.
    if (layer->IsFolder() != 0 || layer->Page() == nullptr)
        return;
    layer->Page()->SetActiveLayer(layer);
    if (auto* tree = prop->GetTree())
        tree->viewport()->update();
}

} // namespace

// An empty result means that no reason was found, and the row's icon relies on that to hide
// itself. The parent is asked first, so when a folder and the layer's own scale both hide the
// layer, the folder is named.
std::string TFolderLayer::HiddenLayerHint(TCompositionLayer& child,
                                          TCoordinateTransformator* transformator)
{
    bool scaleRestricted = false;
    auto* parent = child.Parent();
    if (parent != nullptr && !parent->CanShow(transformator, true, &scaleRestricted))
        return Format(scaleRestricted ? SLayerHiddenByFolderScale : SLayerHiddenByFolder,
                      child.Caption());
    // The layer's own visibility shows on its check box: only its scale.
    if (!child.ScaleAllows(transformator))
        return Format(SLayerHiddenByScale, child.Caption());
    return {};
}

// Fills one level of rows and calls itself through each child for the levels below. LayerHidden
// tells whether something above this folder is switched off.
void TFolderLayer::GetLegendProperties(TProperties& Properties, bool LayerHidden)
{
    auto* composition = Composition();
    const std::int32_t rowId = composition != nullptr ? composition->Unit().LegendPropertyId(0) : 0;
    for (int i = 0; i < LayerCount(); ++i) {
        auto* child = FLayers[size_t(i)];
        // The position tells sibling rows apart (rows of equal ids are one).
        auto* row = static_cast<TLayerLegendRow*>(Properties.AddBoolean(
            child->Caption(), child->Visible(), {rowId, i + 1}, &TLayerLegendRow::ClassInfo));
        // RowMouse reads the layer back from the row, so it has to be set here.
        row->SetLayer(child, i);
        row->SetStateOnIcon(true);
        // The expanded state lives in the layer and not in the row: it is read here and written
        // back by the handler below, so it survives a rebuilt legend. These handlers keep a bare
        // pointer to the child, which must therefore outlive its rows.
        row->SetExpandedLocal(child->LegendExpanded());
        row->SetOnExpanded(
            [child](TProperty*, bool expanded) { child->SetLegendExpanded(expanded); });
        // Only hiding from above disables a row. A child that is merely unchecked itself keeps an
        // enabled row, so that its check box can switch it on again.
        if (LayerHidden)
            row->SetDisabled(true);
        row->SetImageIndex(child->GetLayerImageIndex(false));
        row->SetOnNameEdited([child](TProperty*, std::string& name) { child->SetCaption(name); });
        row->SetOnMouse([](TProperty* prop, TPropertyMouseHitTest hitTest, bool mouseDown,
                           TMouseButton button, TShiftState shift, int,
                           int) { RowMouse(prop, hitTest, mouseDown, button, shift); });
        auto* settings = row->AddButton(
            "", SettingsButtonImage,
            [child](const TPropertyButtonClickData&, bool&) { child->Gui().EditProperties(0); });
        settings->SetHint(SLayerSettingsHint);
        auto* hidden = row->AddIcon(HiddenIconImage, "");
        // The reason is worked out anew at each update, since the scale of the view can change
        // while the row stays.
        hidden->SetOnUpdate([child](TPropertyAction* action) {
            auto& icon = static_cast<TPropertyIcon&>(*action);
            icon.SetHint(HiddenLayerHint(*child, ViewTransformator(*child)));
            icon.SetVisible(!icon.Hint().empty());
        });
        // Run once at once, so that the icon starts with the right hint and visibility.
        hidden->UpdateAction();
        // Hiding adds up on the way down: with folder A unchecked, the rows inside A are disabled
        // while the row of A is not.
        child->GetLegendProperties(*row->GetSubProperties(), LayerHidden || !child->Visible());
    }
}

} // namespace ovl
