#pragma once
// How one layer looked when an assembly remembered its page: visibility,
// legend, transparency, clip region, projection and the layer's own blocks.

#include "platform/automation/TwinSlot.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ovl {

class TAssembly;
class TClipRegion;
class TCompositionLayer;
class TProjection;
class TPropertyStream;

/// The parts of a page's look an assembly takes part in (bits of a 16-bit
/// set; all ten: 1023).
enum TAssemblyParameter {
    apView,
    apCurrentLayer,
    apLayerTree,
    apVisible,
    apClosed,
    apTransparency,
    apClipRegion,
    apProjection,
    apRenderers,
    apData
};
using TAssemblyParameters = std::uint16_t;
inline constexpr TAssemblyParameters AllAssemblyParameters = 1023;
/// Whether set holds parameter.
constexpr bool HasParameter(TAssemblyParameters set, TAssemblyParameter parameter)
{
    return (set >> parameter) & 1U;
}

class TAssemblyLayerState {
public:
    /// A state of AAssembly, which decides the parameters (owner; outlives it).
    explicit TAssemblyLayerState(TAssembly& AAssembly);
    ~TAssemblyLayerState();
    TAssemblyLayerState(const TAssemblyLayerState&) = delete;
    TAssemblyLayerState& operator=(const TAssemblyLayerState&) = delete;

    /// Copies what the assembly's parameters select of Layer.
    void Remember(TCompositionLayer& Layer);
    /// Puts back on Layer what the parameters select.
    void Apply(TCompositionLayer& Layer) const;
    /// Whether Apply would change Layer; false for null.
    bool WillChange(TCompositionLayer* Layer) const;
    void SaveTo(TPropertyStream& Stream) const;
    /// Reads what SaveTo wrote; unreadable blocks stay empty, deflated ones
    /// stay deflated until asked for (Renderers, Data).
    void LoadFrom(TPropertyStream& Stream);

    int LayerSeqId() const { return FLayerSeqId; }
    bool Visible() const { return FVisible; }
    bool LegendExpanded() const { return FLegendExpanded; }
    std::uint8_t Transparency() const { return FTransparency; }
    bool Projected() const { return FProjected; }
    bool IndividualProjection() const { return FIndividualProjection; }
    /// The stored region (null: empty or not remembered).
    const TClipRegion* ClipRegion() const { return FClipRegion.get(); }
    /// The stored projection (null: none or not remembered).
    const TProjection* Projection() const { return FProjection.get(); }
    /// The layer's renderer block. A block read from a stream is kept as
    /// stored and inflated here: raises EPropertyStreamError when it is
    /// damaged or inflates past what memory may hold.
    std::vector<std::uint8_t> Renderers() const;
    /// The layer's other data block, as Renderers.
    std::vector<std::uint8_t> Data() const;
    /// The assembly the state belongs to.
    TAssembly& Assembly() const { return FAssembly; }
    TTwinSlot& ComSlot() { return FCom; }

private:
    bool Has(TAssemblyParameter parameter) const;

    TTwinSlot FCom;
    TAssembly& FAssembly;
    bool FVisible = true;
    bool FLegendExpanded = true;
    std::uint8_t FTransparency = 0;
    bool FProjected = false;
    bool FIndividualProjection = false;
    int FLayerSeqId = 0;
    /// The blocks as they were stored (deflated when the flag says so): a
    /// document keeps no more of them than its file holds.
    std::vector<std::uint8_t> FRenderers;
    std::vector<std::uint8_t> FData;
    bool FRenderersPacked = false;
    bool FDataPacked = false;
    std::unique_ptr<TClipRegion> FClipRegion;
    std::unique_ptr<TProjection> FProjection;
};

} // namespace ovl
