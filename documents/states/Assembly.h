#pragma once
// A named snapshot of how a page looks: the view's centre and scale, the
// current layer, the shape of the layer tree and a state per layer. It can
// remember the current look, tell whether applying it would change
// anything, and apply it as one undo step.

#include "base/MenuVerb.h"
#include "documents/states/AssemblyLayerState.h"
#include "platform/automation/TwinSlot.h"
#include "records/RectRecords.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

class TCompositionLayer;
class TCompositionPage;
class TLayeredComposition;
class TPropertyStream;

inline constexpr const char* SDefaultAssemblyCaption = "Собрание";
inline constexpr const char* SUndoApplyAssembly = "Применение собрания";

class TAssembly {
public:
    static constexpr TImageIndex DefaultImageIndex = 2624;
    /// (parent sequence id, child sequence id).
    using TLayerTreePair = std::pair<std::int32_t, std::int32_t>;

    /// An empty assembly of APage (which outlives it).
    explicit TAssembly(TCompositionPage& APage);
    ~TAssembly();
    TAssembly(const TAssembly&) = delete;
    TAssembly& operator=(const TAssembly&) = delete;

    TCompositionPage& Page() const { return FPage; }
    /// Stores the page's look; an empty set means all parameters. Every
    /// layer gets a state whatever the parameters.
    void Remember(TAssemblyParameters AParameters);
    /// Gives the page the stored look as one undo step that Undo takes back
    /// whole. States of layers that are gone are skipped.
    void Apply();
    /// Whether Apply would change anything of Composition's page and view;
    /// false for null.
    bool WillChange(TLayeredComposition* Composition) const;
    void SaveTo(TPropertyStream& Stream) const;
    void LoadFrom(TPropertyStream& Stream);

    /// Index in the page's list; -1 when not in it.
    int Index() const;
    int LayerStateCount() const { return int(FLayerStates.size()); }
    const TAssemblyLayerState& LayerStates(int index) const
    {
        return *FLayerStates.at(size_t(index));
    }
    TAssemblyParameters Parameters() const { return FParameters; }
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value) { FCaption = value; }
    const std::string& Description() const { return FDescription; }
    void SetDescription(const std::string& value) { FDescription = value; }
    TImageIndex ImageIndex() const { return FImageIndex; }
    void SetImageIndex(TImageIndex value) { FImageIndex = value; }
    const TFlatPoint& ViewCenter() const { return FViewCenter; }
    /// Pixels per flat unit.
    double ViewScale() const { return FViewScale; }
    double ScaleXY() const { return FScaleXY; }
    /// -1: none.
    int CurrentLayerId() const { return FCurrentLayerId; }
    const std::vector<TLayerTreePair>& LayerTree() const { return FLayerTree; }
    TTwinSlot& ComSlot() { return FCom; }

private:
    // The page's layer of that id, its root folder included; null when gone.
    TCompositionLayer* LayerOf(int id) const;
    // Applies without recording undo.
    void ApplyState();
    void ApplyLayerTree();

    TTwinSlot FCom;
    TCompositionPage& FPage;
    TFlatPoint FViewCenter{0, 0};
    double FViewScale = 1;
    double FScaleXY = 1;
    std::string FCaption = SDefaultAssemblyCaption;
    std::string FDescription;
    TImageIndex FImageIndex = DefaultImageIndex;
    TAssemblyParameters FParameters = 0;
    std::vector<std::unique_ptr<TAssemblyLayerState>> FLayerStates;
    int FCurrentLayerId = -1;
    std::vector<TLayerTreePair> FLayerTree;
};

} // namespace ovl
