/*
 * Forwards automation calls to assemblies and their layer states, which the twins link to without
 * owning. The constructors attach the object; after that, reading members go through Call, whose
 * first argument is the answer once the object is gone, and changing members go through Do. Native
 * objects leave through the Com overloads, and interfaces that come in are turned back into native
 * pointers before the object sees them.
 */
#include "documents/automation/AssemblyTwins.h"

#include "documents/automation/CompositionLayerTwin.h"
#include "documents/automation/LayeredCompositionTwin.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/states/Assembly.h"
#include "projections/Projection.h"
#include "projections/automation/ProjectionTwin.h"
#include "shapes/render/ClipRegion.h"
#include "shapes/render/automation/ClipRegionTwins.h"

namespace ovl {

// -- Assemblies ---------------------------------------------------------------------------

TCAssembly::TCAssembly(TAssembly* AAssembly)
{
    // A null assembly is accepted here; the members then answer their fallback values.
    FAssembly.Attach(AAssembly, false);
}

ComPtr<IAssembly> Com(TAssembly& Assembly)
{
    return TwinOf<TCAssembly, IAssembly>(Assembly);
}

ComResult<std::string> TCAssembly::Caption()
{
    return FAssembly.Call(std::string(), [](auto& a) { return a.Caption(); });
}

ComResult<void> TCAssembly::SetCaption(const std::string& Value)
{
    return FAssembly.Do([&](auto& a) { a.SetCaption(Value); });
}

ComResult<std::string> TCAssembly::Description()
{
    return FAssembly.Call(std::string(), [](auto& a) { return a.Description(); });
}

ComResult<void> TCAssembly::SetDescription(const std::string& Value)
{
    return FAssembly.Do([&](auto& a) { a.SetDescription(Value); });
}

ComResult<std::int32_t> TCAssembly::ImageIndex()
{
    return FAssembly.Call(std::int32_t{0}, [](auto& a) { return a.ImageIndex(); });
}

ComResult<void> TCAssembly::SetImageIndex(std::int32_t Value)
{
    return FAssembly.Do([&](auto& a) { a.SetImageIndex(Value); });
}

ComResult<std::int32_t> TCAssembly::LayerStateCount()
{
    // Without an assembly the count is zero, so a loop up to it never asks for a state.
    return FAssembly.Call(std::int32_t{0}, [](auto& a) { return a.LayerStateCount(); });
}

ComResult<ComPtr<IAssemblyLayerState>> TCAssembly::LayerStates(std::int32_t Index)
{
    // Index goes to the assembly as given, with no range check at this level. The cast drops const
    // because Com takes a non-const reference.
    return FAssembly.Call(ComPtr<IAssemblyLayerState>(), [&](auto& a) {
        // The state stays the assembly's; its twin only links to it.
        return Com(const_cast<TAssemblyLayerState&>(a.LayerStates(Index)));
    });
}

ComResult<std::int32_t> TCAssembly::Parameters()
{
    // The braces let the conversion compile only where it cannot lose a value.
    return FAssembly.Call(std::int32_t{0}, [](auto& a) { return std::int32_t{a.Parameters()}; });
}

ComResult<ComPtr<ILayeredComposition>> TCAssembly::Composition()
{
    // The composition is reached through the assembly's page; a page without one gives a null
    // interface.
    return FAssembly.Call(ComPtr<ILayeredComposition>(), [](auto& a) {
        TLayeredComposition* composition = a.Page().Composition();
        return composition ? Com(*composition) : ComPtr<ILayeredComposition>();
    });
}

ComResult<void> TCAssembly::Remember(std::int32_t Parameters)
{
    // Keeps the low 16 bits before the conversion: 0x10003 becomes 0x0003, and -1 becomes 0xFFFF.
    return FAssembly.Do([&](auto& a) { a.Remember(TAssemblyParameters(Parameters & 0xFFFF)); });
}

ComResult<void> TCAssembly::Apply()
{
    return FAssembly.Do([](auto& a) { a.Apply(); });
}

ComResult<bool> TCAssembly::WillChange(const ComPtr<ILayeredComposition>& Composition)
{
    // An interface that yields no native composition answers false, and the assembly is not asked.
    return FAssembly.Call(false, [&](auto& a) {
        TLayeredComposition* composition = LayeredCompositionOfIntf(Composition);
        return composition != nullptr && a.WillChange(composition);
    });
}

// -- Layer states -------------------------------------------------------------------------

TCAssemblyLayerState::TCAssemblyLayerState(TAssemblyLayerState* AState)
{
    FAssemblyLayerState.Attach(AState, false);
}

ComPtr<IAssemblyLayerState> Com(TAssemblyLayerState& State)
{
    return TwinOf<TCAssemblyLayerState, IAssemblyLayerState>(State);
}

ComResult<ComPtr<IAssembly>> TCAssemblyLayerState::Assembly()
{
    // Hands out the assembly's own twin, so the way back from a state leads to the same object
    // that listed it.
    return FAssemblyLayerState.Call(ComPtr<IAssembly>(), [](auto& s) { return Com(s.Assembly()); });
}

ComResult<std::int32_t> TCAssemblyLayerState::LayerSeqId()
{
    return FAssemblyLayerState.Call(std::int32_t{0}, [](auto& s) { return s.LayerSeqId(); });
}

ComResult<bool> TCAssemblyLayerState::Visible()
{
    return FAssemblyLayerState.Call(false, [](auto& s) { return s.Visible(); });
}

ComResult<bool> TCAssemblyLayerState::Closed()
{
    // The opposite of LegendExpanded. A state that is gone also answers false, so false alone does
    // not prove an expanded legend.
    return FAssemblyLayerState.Call(false, [](auto& s) { return !s.LegendExpanded(); });
}

ComResult<std::int32_t> TCAssemblyLayerState::Transparency()
{
    return FAssemblyLayerState.Call(std::int32_t{0},
                                    [](auto& s) { return std::int32_t{s.Transparency()}; });
}

ComResult<ComPtr<IClipRegion>> TCAssemblyLayerState::ClipRegion()
{
    return FAssemblyLayerState.Call(ComPtr<IClipRegion>(), [](auto& s) {
        // A state may hold no region, and the pointer has to be tested before Com takes it by
        // reference.
        auto* region = const_cast<TClipRegion*>(s.ClipRegion());
        return region ? Com(*region) : ComPtr<IClipRegion>();
    });
}

ComResult<bool> TCAssemblyLayerState::Projected()
{
    return FAssemblyLayerState.Call(false, [](auto& s) { return s.Projected(); });
}

ComResult<bool> TCAssemblyLayerState::IndividualProjection()
{
    return FAssemblyLayerState.Call(false, [](auto& s) { return s.IndividualProjection(); });
}

ComResult<ComPtr<IProjection>> TCAssemblyLayerState::Projection()
{
    return FAssemblyLayerState.Call(ComPtr<IProjection>(), [](auto& s) {
        // Follows the same pattern as ClipRegion: null stays null, and const is dropped for the
        // twin.
        auto* projection = const_cast<TProjection*>(s.Projection());
        return projection ? Com(*projection) : ComPtr<IProjection>();
    });
}

ComResult<void> TCAssemblyLayerState::Remember(const ComPtr<ICompositionLayer>& Layer)
{
    // A layer interface without a native layer behind it is skipped, and the state keeps what it
    // remembered before.
    return FAssemblyLayerState.Do([&](auto& s) {
        if (TCompositionLayer* layer = LayerOfInterface(Layer))
            s.Remember(*layer);
    });
}

ComResult<void> TCAssemblyLayerState::Apply(const ComPtr<ICompositionLayer>& Layer)
{
    return FAssemblyLayerState.Do([&](auto& s) {
        // Here too, nothing is applied when the interface leads to no layer.
        if (TCompositionLayer* layer = LayerOfInterface(Layer))
            s.Apply(*layer);
    });
}

ComResult<bool> TCAssemblyLayerState::WillChange(const ComPtr<ICompositionLayer>& Layer)
{
    return FAssemblyLayerState.Call(false, [&](auto& s) {
        // The null test comes first, so an unknown layer counts as no change.
        TCompositionLayer* layer = LayerOfInterface(Layer);
        return layer != nullptr && s.WillChange(layer);
    });
}

} // namespace ovl
