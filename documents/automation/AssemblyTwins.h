#pragma once
// The automation twins of assemblies and of their layer states. Each is made
// by its object on the first request and answers neutral values once the
// object is gone.

#include "base/automation/AutomationBase.h"
#include "typelibs/documents/CompositionLayerIntf.h"

namespace ovl {

class TAssembly;
class TAssemblyLayerState;

/// IAssembly over an assembly it does not own.
class TCAssembly final : public TAutoImpl<TComAutoObject, IAssembly> {
public:
    /// AAssembly: the assembly (may be null), linked, not owned.
    explicit TCAssembly(TAssembly* AAssembly);
    /// The assembly, or nullptr once it is gone.
    TAssembly* Assembly() const { return FAssembly.get(); }

    ComResult<std::string> Caption() override;
    ComResult<void> SetCaption(const std::string& Value) override;
    ComResult<std::string> Description() override;
    ComResult<void> SetDescription(const std::string& Value) override;
    ComResult<std::int32_t> ImageIndex() override;
    ComResult<void> SetImageIndex(std::int32_t Value) override;
    ComResult<std::int32_t> LayerStateCount() override;
    ComResult<ComPtr<IAssemblyLayerState>> LayerStates(std::int32_t Index) override;
    ComResult<std::int32_t> Parameters() override;
    ComResult<ComPtr<ILayeredComposition>> Composition() override;
    ComResult<void> Remember(std::int32_t Parameters) override;
    ComResult<void> Apply() override;
    ComResult<bool> WillChange(const ComPtr<ILayeredComposition>& Composition) override;

private:
    TTwinRef<TAssembly> FAssembly{*this};
};

/// IAssemblyLayerState over a state it does not own.
class TCAssemblyLayerState final : public TAutoImpl<TComAutoObject, IAssemblyLayerState> {
public:
    /// AState: the state (may be null), linked, not owned.
    explicit TCAssemblyLayerState(TAssemblyLayerState* AState);
    /// The state, or nullptr once it is gone.
    TAssemblyLayerState* AssemblyLayerState() const { return FAssemblyLayerState.get(); }

    ComResult<ComPtr<IAssembly>> Assembly() override;
    ComResult<std::int32_t> LayerSeqId() override;
    ComResult<bool> Visible() override;
    ComResult<bool> Closed() override;
    ComResult<std::int32_t> Transparency() override;
    ComResult<ComPtr<IClipRegion>> ClipRegion() override;
    ComResult<bool> Projected() override;
    ComResult<bool> IndividualProjection() override;
    ComResult<ComPtr<IProjection>> Projection() override;
    ComResult<void> Remember(const ComPtr<ICompositionLayer>& Layer) override;
    ComResult<void> Apply(const ComPtr<ICompositionLayer>& Layer) override;
    ComResult<bool> WillChange(const ComPtr<ICompositionLayer>& Layer) override;

private:
    TTwinRef<TAssemblyLayerState> FAssemblyLayerState{*this};
};

/// The assembly's own twin, made on the first request.
ComPtr<IAssembly> Com(TAssembly& Assembly);
/// The state's own twin, made on the first request.
ComPtr<IAssemblyLayerState> Com(TAssemblyLayerState& State);

} // namespace ovl
