/*
 * Gives automation clients the editing commands of a vector map view. Members run through Get or
 * Put, which reach the view by the inherited FView link and cover the case of a view that is gone.
 * The helpers at the top translate both ways: figures and layers of the view become twins, and
 * client interfaces become program objects or null. RegisterVectorContainerTwin must run before
 * views can hand out this twin, because the view creates it through the registered
 * MakeVectorContainerTwin.
 */
#include "documents/automation/VectorContainerTwin.h"

#include "documents/automation/CompositionLayerTwin.h"
#include "documents/automation/VectorLayerTwin.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/automation/FigureTwin.h"
#include "mapview/automation/CustomContainerTwinImpl.h"
#include "typelibs/core/CollectionIntf.h"
#include "typelibs/documents/CompositionLayerIntf.h"
#include "typelibs/figures/FigureIntf.h"

namespace ovl {

// Matches the extern template declaration in the header: other units rely on this one
// instantiation, and without it they would not link. It needs the Impl header included above,
// which is why the line stands here.
template class TCCustomContainerImpl<IVectorContainer>;

namespace {

ComPtr<IFigure> FigureTwinOf(TFigure* figure)
{
    return figure != nullptr ? Com(*figure) : ComPtr<IFigure>();
}

ComPtr<IVectorLayer> VectorLayerTwinOf(TVectorLayer* layer)
{
    return layer != nullptr ? Com(*layer) : ComPtr<IVectorLayer>();
}

/// The figure of a figure twin of this program; nullptr for anything else.
TFigure* FigureOfTwin(const ComPtr<IDispatch>& intf)
{
    return intf ? FigureOfIntf(intf.As<IFigure>()) : nullptr;
}

/// The layer of a layer twin of this program; nullptr for anything else.
TCompositionLayer* LayerOfTwin(const ComPtr<IDispatch>& intf)
{
    return intf ? LayerOfInterface(intf.As<ICompositionLayer>()) : nullptr;
}

/// The figures of the figure twins among the collection's items.
TLayerFigures FiguresOfCollection(const ComPtr<IObjectCollection>& collection)
{
    // Keeps the collection's order and its duplicates. Items that are not figure twins are
    // skipped, so the result can be shorter than Count: a figure, a layer and another figure give
    // two entries. A null collection gives an empty list.
    TLayerFigures figures;
    if (!collection)
        return figures;
    const std::int32_t count = collection->Count().Value();
    for (std::int32_t i = 0; i < count; ++i)
        if (TFigure* figure = FigureOfTwin(collection->GetItem(i).Value()))
            figures.push_back(figure);
    return figures;
}

/// Layer when it belongs to the view's document; nullptr otherwise (the
/// view has no place for another document's figures).
TVectorLayer* OwnLayer(TVectorContainer& view, TVectorLayer* layer)
{
    return layer != nullptr && layer->Composition() == view.GetLayeredComposition() ? layer
                                                                                    : nullptr;
}

/// Layer when it belongs to the view's document and shows there; nullptr
/// otherwise.
TVectorLayer* ShownLayer(TVectorContainer& view, TVectorLayer* layer)
{
    // Ownership comes first, so CanShow is asked only of a layer that is not null and belongs to
    // this view's document.
    if (OwnLayer(view, layer) == nullptr)
        return nullptr;
    return layer->CanShow(view.CurrentTransformator(static_cast<const void*>(layer)), false,
                          nullptr)
               ? layer
               : nullptr;
}

// The factory behind RegisterVectorContainerTwin. It gets the base view type and finds out by a
// cast what it has: an editing view gets the full twin, and any other view, or null, gets the
// plain map view twin without the editing members.
ComPtr<ICustomContainer> MakeVectorContainerTwin(TCustomContainer* AView)
{
    if (auto* view = dynamic_cast<TVectorContainer*>(AView))
        return ComPtr<ICustomContainer>(CreateComObject<TCVectorContainer>(view));
    return ComPtr<ICustomContainer>(CreateComObject<TCCustomContainer>(AView));
}

} // namespace

TCVectorContainer::TCVectorContainer(TVectorContainer* AView) : TCCustomContainerImpl(AView) {}

// Get and Put are noexcept, so an exception thrown by fn, such as the index error in
// EditedFigures, has to become a failed result inside CallAs or DoAs; one that got past them would
// end the program. The definitions can stay in this file because both templates are private and
// used only here.
template <class R, class F> ComResult<R> TCVectorContainer::Get(R neutral, F&& fn) const noexcept
{
    // Only editing views are linked to this twin.
    return FView.CallAs<TVectorContainer>(std::move(neutral), std::forward<F>(fn));
}

template <class F> ComResult<void> TCVectorContainer::Put(F&& fn) const noexcept
{
    return FView.DoAs<TVectorContainer>(std::forward<F>(fn));
}

// ---- selection and clipboard -----------------------------------------------------

ComResult<bool> TCVectorContainer::CanPaste()
{
    return Get(false, [](TVectorContainer& v) { return v.CanPaste(); });
}

ComResult<void> TCVectorContainer::SelectAll()
{
    return Put([](TVectorContainer& v) { v.SelectAll(); });
}

ComResult<void> TCVectorContainer::UnselectAll()
{
    return Put([](TVectorContainer& v) { v.UnselectAll(); });
}

ComResult<void> TCVectorContainer::InvertSelected()
{
    return Put([](TVectorContainer& v) { v.InvertSelected(); });
}

ComResult<void> TCVectorContainer::DeleteSelection()
{
    // The client has no argument for the edit points mode, so the view's current mode is read and
    // passed on at the time of the call.
    return Put([](TVectorContainer& v) { v.DeleteSelection(false, v.IsEditPointsMode()); });
}

ComResult<void> TCVectorContainer::CutToClipboard()
{
    return Put([](TVectorContainer& v) { v.CutToClipboard(); });
}

ComResult<void> TCVectorContainer::CopyToClipboard()
{
    return Put([](TVectorContainer& v) { v.CopyToClipboard(); });
}

ComResult<void> TCVectorContainer::PasteFromClipboard(std::int32_t Mode)
{
    return Put([&](TVectorContainer& v) {
        // The cast to the enum is applied to what Ordinal returns for Mode and pcmUserMoving, not
        // to the client's raw number. SetEditPhase follows the same pattern with epGroup.
        v.PasteFromClipboard(TPasteFromClipboardMode(container_twin::Ordinal(Mode, pcmUserMoving)));
    });
}

ComResult<bool> TCVectorContainer::CanSaveBlockToFile()
{
    return Get(false, [](TVectorContainer& v) { return v.CanSaveBlockToFile(); });
}

ComResult<bool> TCVectorContainer::CanLoadBlockFromFile()
{
    return Get(false, [](TVectorContainer& v) { return v.CanLoadBlockFromFile(); });
}

ComResult<void> TCVectorContainer::SaveBlockToFile()
{
    return Put([](TVectorContainer& v) { v.SaveBlockToFile(); });
}

ComResult<void> TCVectorContainer::LoadBlockFromFile()
{
    return Put([](TVectorContainer& v) { v.LoadBlockFromFile(); });
}

ComResult<ComPtr<IFlatRect>> TCVectorContainer::SelectionExtent()
{
    return Get(ComPtr<IFlatRect>(),
               [](TVectorContainer& v) { return MakeFlatRectIntf(v.GetSelectionExtent()); });
}

ComResult<void> TCVectorContainer::FlashSelected(bool CheckInView, std::int32_t FlashNumber)
{
    return Put([&](TVectorContainer& v) { v.FlashSelected(CheckInView, FlashNumber, {}); });
}

// ---- edited figures and layers ---------------------------------------------------

ComResult<void> TCVectorContainer::EditSelected()
{
    return Put([](TVectorContainer& v) { v.EditSelected(); });
}

ComResult<void> TCVectorContainer::StopEdit()
{
    return Put([](TVectorContainer& v) { v.StopEdit(); });
}

ComResult<std::int32_t> TCVectorContainer::EditPhase()
{
    return Get(std::int32_t{0}, [](TVectorContainer& v) { return std::int32_t(v.EditPhase()); });
}

ComResult<void> TCVectorContainer::SetEditPhase(std::int32_t Value)
{
    return Put([&](TVectorContainer& v) {
        v.SetEditPhase(TEditPhase(container_twin::Ordinal(Value, epGroup)));
    });
}

ComResult<ComPtr<IFigure>> TCVectorContainer::EditedFigures(std::int32_t Index)
{
    // With three edited figures, Index 0 to 2 is accepted, while -1 and 3 fail with E_INVALIDARG
    // and the index in the message. The negative test has to come before the conversion to size_t,
    // which would turn -1 into a huge number. Once the view is gone the answer is an empty
    // interface, whatever the index.
    return Get(ComPtr<IFigure>(), [&](TVectorContainer& v) {
        const TLayerFigures& figures = v.EditedFigures();
        if (Index < 0 || std::size_t(Index) >= figures.size())
            throw EOleException(std::string(SContainerModeIndex) + " (" + std::to_string(Index) +
                                    ")",
                                E_INVALIDARG);
        return FigureTwinOf(figures[std::size_t(Index)]);
    });
}

ComResult<std::int32_t> TCVectorContainer::EditedFigureCount()
{
    return Get(std::int32_t{0},
               [](TVectorContainer& v) { return std::int32_t(v.EditedFigures().size()); });
}

ComResult<ComPtr<IFigure>> TCVectorContainer::EditedFigure()
{
    return Get(ComPtr<IFigure>(),
               [](TVectorContainer& v) { return FigureTwinOf(v.GetEditedFigure()); });
}

ComResult<void> TCVectorContainer::SetEditedFigure(const ComPtr<IDispatch>& Value)
{
    return Put([&](TVectorContainer& v) {
        // Without an edited layer the call leaves the view untouched and sends no change notice.
        TVectorLayer* layer = v.EditedLayer();
        if (layer == nullptr)
            return;
        // Only a figure the edited layer lists: the view edits its figures
        // through that layer, which knows no other.
        TFigure* figure = FigureOfTwin(Value);
        // A negative position means that the layer does not list the figure. It is then handled
        // like an empty Value: the list of edited figures is cleared and no error is raised.
        if (figure != nullptr && layer->FindFigure(figure, AllDefIds) < 0)
            figure = nullptr;
        // The new list is set before EditedFiguresChanged, so whatever reacts to the notice
        // already sees it. The list holds one figure or none, so any earlier group of edited
        // figures is replaced.
        v.SetEditedFigures(figure != nullptr ? TLayerFigures{figure} : TLayerFigures{});
        v.EditedFiguresChanged();
    });
}

ComResult<void> TCVectorContainer::SetEditedFigureRef(const ComPtr<IDispatch>& Value)
{
    // Assigning by reference and by value mean the same here; the other Ref setters follow this
    // too.
    return SetEditedFigure(Value);
}

ComResult<ComPtr<IVectorLayer>> TCVectorContainer::EditedLayer()
{
    return Get(ComPtr<IVectorLayer>(),
               [](TVectorContainer& v) { return VectorLayerTwinOf(v.EditedLayer()); });
}

ComResult<void> TCVectorContainer::SetEditedLayer(const ComPtr<IDispatch>& Value)
{
    // The edited layer is chosen by making it the current layer. Reading EditedLayer afterwards
    // asks the view for its edited layer, which is a separate question from CurrentLayer.
    return SetCurrentLayer(Value);
}

ComResult<void> TCVectorContainer::SetEditedLayerRef(const ComPtr<IDispatch>& Value)
{
    return SetCurrentLayer(Value);
}

ComResult<ComPtr<ICompositionLayer>> TCVectorContainer::CurrentLayer()
{
    return Get(ComPtr<ICompositionLayer>(), [](TVectorContainer& v) {
        TCompositionLayer* layer = v.CurrentLayer();
        return layer != nullptr ? Com(*layer) : ComPtr<ICompositionLayer>();
    });
}

ComResult<void> TCVectorContainer::SetCurrentLayer(const ComPtr<IDispatch>& Value)
{
    // An empty Value, or an object that is not a layer twin of this program, passes null to the
    // view as the new current layer.
    return Put([&](TVectorContainer& v) { v.SetCurrentLayer(LayerOfTwin(Value)); });
}

ComResult<void> TCVectorContainer::SetCurrentLayerRef(const ComPtr<IDispatch>& Value)
{
    return SetCurrentLayer(Value);
}

// ---- drawing and the context menu -----------------------------------------------

ComResult<std::int32_t> TCVectorContainer::DrawGroupIndex()
{
    return Get(std::int32_t{0}, [](TVectorContainer& v) { return v.DrawGroupIndex(); });
}

ComResult<std::int32_t> TCVectorContainer::DrawItemIndex()
{
    return Get(std::int32_t{0}, [](TVectorContainer& v) { return v.DrawItemIndex(); });
}

ComResult<ComPtr<IFigure>> TCVectorContainer::PopupFigure()
{
    return Get(ComPtr<IFigure>(),
               [](TVectorContainer& v) { return FigureTwinOf(v.CurrentPopupFigure()); });
}

ComResult<ComPtr<IVectorLayer>> TCVectorContainer::PopupFigureLayer()
{
    return Get(ComPtr<IVectorLayer>(),
               [](TVectorContainer& v) { return VectorLayerTwinOf(v.CurrentPopupFigureLayer()); });
}

ComResult<ComPtr<IPoint>> TCVectorContainer::PopupPoint()
{
    return Get(ComPtr<IPoint>(),
               [](TVectorContainer& v) { return MakePointIntf(v.CurrentPopupPoint()); });
}

// ---- switching, formatting, flashing ----------------------------------------------

ComResult<bool> TCVectorContainer::SwitchItem(std::int32_t X, std::int32_t Y, std::int32_t State,
                                              std::int32_t Mode)
{
    return Get(false, [&](TVectorContainer& v) {
        // The client's State is one higher than the view's: 0, 1 and 2 arrive as -1, 0 and 1. The
        // null layer and the empty filter are the arguments that SwitchLayerItem fills in.
        return v.SwitchItem(X, Y, State - 1, Mode, nullptr, {});
    });
}

ComResult<bool> TCVectorContainer::SwitchLayerItem(const ComPtr<IDispatch>& Layer, std::int32_t X,
                                                   std::int32_t Y, std::int32_t State,
                                                   std::int32_t Mode, const Variant& DefIds)
{
    return Get(false, [&](TVectorContainer& v) {
        // DefIds that cannot be read as an integer array count as an empty filter. The clear()
        // drops whatever a failed conversion may have left behind. The copy into a vector of int
        // is there because the view takes its filter in that form.
        TIntegerDynArray defIds;
        if (!SafeArrayToIntegerDynArray(DefIds, defIds))
            defIds.clear();
        const std::vector<int> filter(defIds.begin(), defIds.end());
        // A layer of another document, or one that does not show in this view, becomes null, the
        // value SwitchItem passes.
        return v.SwitchItem(X, Y, State - 1, Mode, ShownLayer(v, VectorLayerOfInterface(Layer)),
                            filter);
    });
}

ComResult<void> TCVectorContainer::FormatByExample()
{
    return Put([](TVectorContainer& v) { v.FormatByExample(); });
}

ComResult<void> TCVectorContainer::FlashFigures(const ComPtr<IDispatch>& Layer,
                                                const ComPtr<IObjectCollection>& Figures,
                                                bool CheckInView, std::int32_t FlashNumber)
{
    // Only the layer's document is checked here, not whether the layer shows, unlike in
    // SwitchLayerItem. A layer of another document becomes null.
    return Put([&](TVectorContainer& v) {
        v.FlashFigures(OwnLayer(v, VectorLayerOfInterface(Layer)), FiguresOfCollection(Figures),
                       CheckInView, FlashNumber, {});
    });
}

ComResult<void> TCVectorContainer::FlashFigure(const ComPtr<IDispatch>& Layer,
                                               const ComPtr<IDispatch>& Figure, bool CheckInView,
                                               std::int32_t FlashNumber)
{
    return Put([&](TVectorContainer& v) {
        v.FlashFigure(OwnLayer(v, VectorLayerOfInterface(Layer)), FigureOfTwin(Figure), CheckInView,
                      FlashNumber, {});
    });
}

void RegisterVectorContainerTwin()
{
    // The factory is registered under the class name as text, so renaming the class will not
    // change this key by itself.
    RegisterContainerTwinClass("TVectorContainer", &MakeVectorContainerTwin);
}

ComPtr<IVectorContainer> Com(TVectorContainer& View)
{
    return TwinOf<TCVectorContainer, IVectorContainer>(View);
}

} // namespace ovl
