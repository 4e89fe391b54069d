/*
 * Gives automation access to composition layers. One template holds the members common to plain,
 * folder and vector layer interfaces, and reaches the layer through the FCompositionLayer link set
 * in the constructor. The folder twin adds members that test the link themselves. Com chooses the
 * twin for a native layer by its run-time type, and LayerOfInterface leads from a twin back to its
 * layer, which other twins use for their arguments.
 */
#include "documents/automation/CompositionLayerTwin.h"

#include "documents/automation/MenuVerbTwin.h"
#include "documents/automation/VectorLayerTwin.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/CompositionLayer.h"
#include "documents/layers/CompositionLayerGui.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/LayerClipRegion.h"
#include "documents/layers/VectorLayer.h"
#include "geometry/automation/ValueWrappers.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/automation/CustomContainerTwin.h"
#include "mapview/view/CustomContainer.h"
#include "projections/Projection.h"
#include "projections/automation/ProjectionTwin.h"
#include "shapes/render/automation/ClipRegionTwins.h"

namespace ovl {

namespace {

/// The projection's twin; null for none.
ComPtr<IProjection> ProjectionIntf(TProjection* projection)
{
    // Com takes a reference, so the null case has to be settled before the call.
    return projection ? Com(*projection) : ComPtr<IProjection>();
}

} // namespace

template <class I> TCCompositionLayerImpl<I>::TCCompositionLayerImpl(TCompositionLayer* ALayer)
{
    // The twin links to the layer without owning it, so the layer may go first; the members then
    // give their fallback answers.
    FCompositionLayer.Attach(ALayer, false);
}

// Each member forwards to the layer; the first argument of Call is the
// answer without one.

template <class I> ComResult<std::int32_t> TCCompositionLayerImpl<I>::Kind()
{
    // The number is the layer's IsFolder answer, so 0 stands for a layer that is no folder. A twin
    // whose layer is gone answers 0 as well.
    return FCompositionLayer.Call(std::int32_t{0}, [](auto& l) { return l.IsFolder(); });
}

template <class I> ComResult<ComPtr<IFolderLayer>> TCCompositionLayerImpl<I>::Parent()
{
    // A layer without a parent answers null, which is also the answer when the layer itself is
    // gone.
    return FCompositionLayer.Call(ComPtr<IFolderLayer>(), [](auto& l) {
        return l.Parent() ? Com(*l.Parent()) : ComPtr<IFolderLayer>();
    });
}

template <class I> ComResult<std::string> TCCompositionLayerImpl<I>::Caption()
{
    return FCompositionLayer.Call(std::string(), [](auto& l) { return l.Caption(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetCaption(const std::string& Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetCaption(Value); });
}

template <class I> ComResult<std::int32_t> TCCompositionLayerImpl<I>::VisibleState()
{
    return FCompositionLayer.Call(std::int32_t{0},
                                  [](auto& l) { return std::int32_t(l.GetVisibleState()); });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::LegendExpanded()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.LegendExpanded(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetLegendExpanded(bool Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetLegendExpanded(Value); });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::Visible()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.Visible(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetVisible(bool Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetVisible(Value); });
}

template <class I> ComResult<ComPtr<IModelRect>> TCCompositionLayerImpl<I>::FullModelExtent()
{
    // The extent is asked of the layer at each call. Without a layer the answer is a null
    // interface and not an empty rectangle, so callers have to test it.
    return FCompositionLayer.Call(
        ComPtr<IModelRect>(), [](auto& l) { return MakeModelRectIntf(l.GetFullModelExtent()); });
}

template <class I> ComResult<std::int32_t> TCCompositionLayerImpl<I>::Tag()
{
    return FCompositionLayer.Call(std::int32_t{0}, [](auto& l) { return l.Tag(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetTag(std::int32_t Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetTag(Value); });
}

template <class I> ComResult<std::int32_t> TCCompositionLayerImpl<I>::Index()
{
    // The fallback is -1 because 0 could be taken for the first position.
    return FCompositionLayer.Call(std::int32_t{-1}, [](auto& l) { return l.GetIndex(); });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::Selected()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.Selected(); });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::ScaleCheck()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.ScaleCheck(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetScaleCheck(bool Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetScaleCheck(Value); });
}

template <class I> ComResult<double> TCCompositionLayerImpl<I>::MinDrawScale()
{
    // Together with the 1e33 of MaxDrawScale, this fallback spans practically any scale, so a
    // missing layer does not look like a scale limit.
    return FCompositionLayer.Call(1e-33, [](auto& l) { return l.MinDrawScale(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetMinDrawScale(double Value)
{
    // The layer takes both limits in one call, so the other one is read back and passed along.
    // Order matters to callers: going from 1..10 to 20..50, setting the minimum first hands the
    // layer the pair 20, 10, while setting the maximum first gives 1, 50 and then 20, 50.
    return FCompositionLayer.Do([&](auto& l) { l.SetDrawScaleRange(Value, l.MaxDrawScale()); });
}

template <class I> ComResult<double> TCCompositionLayerImpl<I>::MaxDrawScale()
{
    return FCompositionLayer.Call(1e33, [](auto& l) { return l.MaxDrawScale(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetMaxDrawScale(double Value)
{
    // The mirror of SetMinDrawScale: the current minimum is passed back unchanged.
    return FCompositionLayer.Do([&](auto& l) { l.SetDrawScaleRange(l.MinDrawScale(), Value); });
}

template <class I> ComResult<std::int32_t> TCCompositionLayerImpl<I>::Transparency()
{
    return FCompositionLayer.Call(std::int32_t{0},
                                  [](auto& l) { return std::int32_t{l.Transparency()}; });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetTransparency(std::int32_t Value)
{
    // Keeps the low byte and does not clamp: 255 stays 255, 256 becomes 0 and -1 becomes 255.
    return FCompositionLayer.Do([&](auto& l) { l.SetTransparency(std::uint8_t(Value & 0xFF)); });
}

template <class I> ComResult<std::int32_t> TCCompositionLayerImpl<I>::UsedTransparency()
{
    return FCompositionLayer.Call(std::int32_t{0},
                                  [](auto& l) { return std::int32_t{l.UsedTransparency()}; });
}

template <class I> ComResult<std::int32_t> TCCompositionLayerImpl<I>::SeqID()
{
    // Sequence counters start at 1, so -1 cannot be mistaken for a freshly numbered layer.
    return FCompositionLayer.Call(std::int32_t{-1}, [](auto& l) { return l.GetSeqID(); });
}

template <class I> ComResult<ComPtr<IClipRegion>> TCCompositionLayerImpl<I>::ClipRegion()
{
    return FCompositionLayer.Call(ComPtr<IClipRegion>(), [](auto& l) {
        // The cast names the base type, which selects the Com overload for clip regions.
        // ClipRegion gives a reference here, so no null test is needed.
        return Com(static_cast<TClipRegion&>(l.ClipRegion()));
    });
}

template <class I> ComResult<std::int32_t> TCCompositionLayerImpl<I>::LayerVerbCount()
{
    // Verbs belong to the layer's user-interface object. This count is the bound for the index of
    // LayerVerb and ExecuteLayerVerb, which pass it on unchecked.
    return FCompositionLayer.Call(std::int32_t{0},
                                  [](auto& l) { return l.Gui().GetLayerVerbCount(); });
}

template <class I>
ComResult<ComPtr<IMenuVerb>> TCCompositionLayerImpl<I>::LayerVerb(std::int32_t Index)
{
    return FCompositionLayer.Call(ComPtr<IMenuVerb>(), [&](auto& l) {
        return MenuVerbToInterface(l.Gui().GetLayerVerb(Index));
    });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::ExecuteLayerVerb(std::int32_t Index)
{
    // Map views are no TObject here and no verb reads its container: none
    // is handed on.
    return FCompositionLayer.Do([&](auto& l) { l.Gui().ExecuteLayerVerb(Index, nullptr); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::EditProperties()
{
    return FCompositionLayer.Do([](auto& l) { l.Gui().EditProperties(0); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::EditRenderer()
{
    return FCompositionLayer.Do([](auto& l) { l.Gui().EditRenderer(0, 0, 0, 0); });
}

template <class I>
ComResult<bool> TCCompositionLayerImpl<I>::CanShow(const ComPtr<IDispatch>& Container)
{
    return FCompositionLayer.Call(false, [&](auto& l) {
        // Container is tested before As is called on it. A null container, or one that leads to no
        // map view, leaves view null and the answer false.
        TCustomContainer* view =
            Container ? ContainerOfIntf(Container.template As<ICustomContainer>()) : nullptr;
        // The answer holds for the view's transformator at the moment of the call, so it can
        // change when the view does.
        return view != nullptr && l.CanShow(view->CurrentTransformator(nullptr), false, nullptr);
    });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::Projected()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.Projected(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetProjected(bool Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetProjected(Value); });
}

template <class I> ComResult<ComPtr<IProjection>> TCCompositionLayerImpl<I>::Projection()
{
    return FCompositionLayer.Call(ComPtr<IProjection>(),
                                  [](auto& l) { return ProjectionIntf(l.Projection()); });
}

template <class I>
ComResult<void> TCCompositionLayerImpl<I>::SetProjection(const ComPtr<IProjection>& Value)
{
    return FCompositionLayer.Do([&](auto& l) {
        // An interface without a native projection changes nothing, so passing null does not clear
        // the layer's projection.
        if (TProjection* projection = ProjectionOfIntf(Value))
            l.SetProjection(projection);
    });
}

template <class I>
ComResult<void> TCCompositionLayerImpl<I>::SetProjectionRef(const ComPtr<IProjection>& Value)
{
    // Assigning by reference and by value have the same effect; keeping one body stops the two
    // from drifting apart.
    return SetProjection(Value);
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::SupportProjection()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.SupportProjection(); });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::ProjectionSupported()
{
    // A second name for SupportProjection, fallback included.
    return SupportProjection();
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::ValidProjected()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.GetValidProjected(); });
}

template <class I> ComResult<ComPtr<IProjection>> TCCompositionLayerImpl<I>::ValidProjection()
{
    // Asks GetValidProjection, where Projection asks for the layer's Projection; each may yield
    // none and then gives null.
    return FCompositionLayer.Call(ComPtr<IProjection>(),
                                  [](auto& l) { return ProjectionIntf(l.GetValidProjection()); });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::IndividualProjection()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.IndividualProjection(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetIndividualProjection(bool Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetIndividualProjection(Value); });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::Modified()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.GetModified(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetModified(bool Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetModified(Value); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::Save()
{
    return FCompositionLayer.Do([](auto& l) { l.Save(); });
}

template <class I>
ComResult<std::string> TCCompositionLayerImpl<I>::DescriptionAtPos(const ComPtr<IModelPoint>& Pos,
                                                                   double Delta)
{
    return FCompositionLayer.Call(std::string(), [&](auto& l) {
        // Converted inside the lambda, so Pos is not read when there is no layer to ask.
        TModelPoint point = IntfToModelPoint(Pos);
        return l.GetDescriptionAtPos(point, Delta);
    });
}

template <class I> ComResult<std::string> TCCompositionLayerImpl<I>::FileName()
{
    return FCompositionLayer.Call(std::string(), [](auto& l) { return l.GetFileName(); });
}

template <class I> ComResult<bool> TCCompositionLayerImpl<I>::FileLocked()
{
    return FCompositionLayer.Call(false, [](auto& l) { return l.GetFileLocked(); });
}

template <class I> ComResult<void> TCCompositionLayerImpl<I>::SetFileLocked(bool Value)
{
    return FCompositionLayer.Do([&](auto& l) { l.SetFileLocked(Value); });
}

template class TCCompositionLayerImpl<ICompositionLayer>;
template class TCCompositionLayerImpl<IFolderLayer>;
template class TCCompositionLayerImpl<IVectorLayer>;

// -- Folders ------------------------------------------------------------------------------

TCFolderLayer::TCFolderLayer(TFolderLayer* AFolder) : TCCompositionLayerImpl(AFolder) {}

// Gives null once the layer is gone, since casting a null pointer keeps it null. Callers test the
// result before using it.
TFolderLayer* TCFolderLayer::Folder() const
{
    // Only folders are linked to this twin.
    return static_cast<TFolderLayer*>(FCompositionLayer.get());
}

ComResult<bool> TCFolderLayer::HasData()
{
    // Uses SafeCall with its own null test because HasData is asked of the folder type, while the
    // shared link holds the layer by its base type.
    return SafeCall([&] { return Folder() ? Folder()->HasData() : false; });
}

ComResult<std::int32_t> TCFolderLayer::LayerCount()
{
    // Zero without a folder, so a loop over Layers ends at once.
    return SafeCall([&] { return Folder() ? Folder()->LayerCount() : 0; });
}

ComResult<ComPtr<ICompositionLayer>> TCFolderLayer::Layers(std::int32_t Index)
{
    // Index is handed to the folder unchecked and the result is dereferenced, so callers keep it
    // below LayerCount. The child passes through the run-time choice in Com, so a nested folder
    // comes back as a folder twin.
    return SafeCall(
        [&] { return Folder() ? Com(*Folder()->Layers(Index)) : ComPtr<ICompositionLayer>(); });
}

ComPtr<ICompositionLayer> Com(TCompositionLayer& Layer)
{
    // The narrowed pointer selects the overload for its own type. Without such an overload the
    // call would bind to this function again and recurse without end, so a new layer kind needs
    // its own Com declared before it is added here.
    if (auto* folder = dynamic_cast<TFolderLayer*>(&Layer))
        return ComPtr<ICompositionLayer>(Com(*folder));
    if (auto* vector = dynamic_cast<TVectorLayer*>(&Layer))
        return ComPtr<ICompositionLayer>(Com(*vector));
    // A layer that is neither folder nor vector layer has no twin here, and callers receive null.
    return {};
}

ComPtr<IFolderLayer> Com(TFolderLayer& Folder)
{
    return TwinOf<TCFolderLayer, IFolderLayer>(Folder);
}

TCompositionLayer* LayerOfInterface(const ComPtr<ICompositionLayer>& Intf)
{
    // Casts across from the interface to the link class that layer twins share. A null interface,
    // or an object that is no layer twin, gives null; so does a twin whose layer is gone.
    auto* link = dynamic_cast<TLayerTwinLink*>(Intf.get());
    return link ? link->CompositionLayer() : nullptr;
}

TVectorLayer* VectorLayerOfInterface(const ComPtr<IDispatch>& Intf)
{
    auto* link = dynamic_cast<TLayerTwinLink*>(Intf.get());
    // The second cast sorts out other layers: a folder's twin has a link, yet the answer for it is
    // null.
    return link ? dynamic_cast<TVectorLayer*>(link->CompositionLayer()) : nullptr;
}

} // namespace ovl
