#pragma once
// What the documents of a process share: the list of open compositions, the
// property-stream formats they are stored with, the registry of composition
// extenders and the default smoothing factor. Made and freed by the start-up list's owner.

#include "documents/composition/CompositionExtender.h"
#include "documents/layers/HotLinkActions.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/renderers/RendererRegistry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ovl {

class TComposition;
class TPropertyStreamFormats;

class TDocumentsUnit {
public:
    /// The smoothing factor a smooth paint asked with factor 0 takes.
    static constexpr std::uint8_t InitialSmoothFactor = 4;

    /// Number of inspector row ids the unit takes when made.
    static constexpr int LegendPropertyIdCount = 4;

    /// formats: the program's registry (not owned; outlives the unit).
    explicit TDocumentsUnit(const TPropertyStreamFormats& formats);
    ~TDocumentsUnit();
    TDocumentsUnit(const TDocumentsUnit&) = delete;
    TDocumentsUnit& operator=(const TDocumentsUnit&) = delete;

    /// The formats documents are read and written with.
    const TPropertyStreamFormats& Formats() const { return FFormats; }
    /// The open compositions in creation order (not owned).
    const std::vector<TComposition*>& CompositionList() const { return FCompositions; }
    /// A composition enters the list (its constructor calls this).
    void AddComposition(TComposition* composition);
    /// A composition leaves the list (its destructor calls this).
    void RemoveComposition(TComposition* composition);
    /// The registered (composition class, extender class) pairs in order.
    const std::vector<TCompositionExtenderClass>& ExtenderRegistry() const { return FExtenders; }
    /// Registers a pair; compositions made from then on get its extender.
    void RegisterExtender(TCompositionExtenderClass extenderClass);
    /// The default smoothing factor (initially 4).
    /// The row id index (0 .. LegendPropertyIdCount - 1) of the layers'
    /// legend rows; the first marks a folder's row of a child.
    std::int32_t LegendPropertyId(int index) const { return FLegendPropertyIds.at(size_t(index)); }
    /// The layer classes and layer user-interface classes of the program.
    TLayerClassRegistry& LayerClasses() { return FLayerClasses; }
    const TLayerClassRegistry& LayerClasses() const { return FLayerClasses; }
    /// The renderer classes and editors of the program (none until a
    /// library that brings renderers registers them).
    TRendererRegistry& Renderers() { return FRenderers; }
    const TRendererRegistry& Renderers() const { return FRenderers; }
    std::uint8_t DefaultSmoothFactor() const { return FDefaultSmoothFactor; }
    /// The actions hot links of the program's layers run.
    THotLinkActions& HotLinkActions() { return FHotLinkActions; }
    const THotLinkActions& HotLinkActions() const { return FHotLinkActions; }
    void SetDefaultSmoothFactor(std::uint8_t value) { FDefaultSmoothFactor = value; }

private:
    const TPropertyStreamFormats& FFormats;
    std::vector<TComposition*> FCompositions;
    std::vector<TCompositionExtenderClass> FExtenders;
    std::uint8_t FDefaultSmoothFactor = InitialSmoothFactor;
    TLayerClassRegistry FLayerClasses;
    TRendererRegistry FRenderers;
    THotLinkActions FHotLinkActions;
    std::array<std::int32_t, LegendPropertyIdCount> FLegendPropertyIds{};
};

} // namespace ovl
