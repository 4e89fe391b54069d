/*
 * Captures the look of a page as ids and plain values and puts it back later. Remember fills the
 * fields and a TAssemblyLayerState per layer, Apply wraps ApplyState in one undo step, and
 * WillChange compares the stored values with the page without touching it. Layers are held by
 * sequence id and looked up through LayerOf at each use, so one deleted in the meantime is
 * skipped. The parameter set decides which parts count, and the layer states read it from the
 * assembly they belong to.
 */
#include "documents/states/Assembly.h"

#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/composition/LayeredView.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/RootLayer.h"
#include "figures/UndoManager.h"
#include "mapview/core/MapView.h"
#include "platform/rtl/ScopeExit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ovl {

namespace {

// Equal within a relative tolerance of 1e-12 of the smaller magnitude (at
// least 1e-12): a view read back from its own numbers counts as unchanged.
bool SameValue(double a, double b)
{
    // For 1000000 and 1000000.0000001 the tolerance is 1e-6 and the difference about 1e-7, so they
    // are equal. Near zero the floor of 1e-12 takes over, where a purely relative tolerance would
    // shrink to nothing.
    const double tolerance = std::max(1e-12 * std::min(std::fabs(a), std::fabs(b)), 1e-12);
    return std::fabs(a - b) <= tolerance;
}

// Keeps the undo manager's recording off for a scope.
class TUndoLock {
public:
    // A null manager is accepted and makes the lock do nothing.
    explicit TUndoLock(TUndoManager* undo) : FUndo(undo)
    {
        if (FUndo != nullptr)
            FUndo->Lock();
    }
    ~TUndoLock()
    {
        if (FUndo != nullptr)
            FUndo->Unlock();
    }
    // A copy would call Unlock a second time for a single Lock.
    TUndoLock(const TUndoLock&) = delete;
    TUndoLock& operator=(const TUndoLock&) = delete;

private:
    TUndoManager* FUndo;
};

} // namespace

TAssembly::TAssembly(TCompositionPage& APage) : FPage(APage) {}

TAssembly::~TAssembly() = default;

int TAssembly::Index() const
{
    // Compares addresses, so an assembly with equal contents is not mistaken for this one. An
    // assembly outside the page's list, such as the snapshot made in Apply, gets -1.
    for (int i = 0; i < FPage.AssemblyCount(); ++i)
        if (&FPage.Assemblies(i) == this)
            return i;
    return -1;
}

TCompositionLayer* TAssembly::LayerOf(int id) const
{
    TRootLayer& root = FPage.Layers();
    // The root folder is tested separately from the page's other layers. A root whose id is still
    // 0 is not matched here, so a stored 0 does not resolve to it by accident.
    if (root.SeqID() != 0 && root.SeqID() == id)
        return &root;
    return FPage.LayerBySeqID(id);
}

void TAssembly::Remember(TAssemblyParameters AParameters)
{
    // Must be set before the layer states are made below: each state asks this assembly for its
    // parameters while it remembers its layer.
    FParameters = AParameters != 0 ? AParameters : AllAssemblyParameters;
    FLayerStates.clear();
    TLayeredComposition* composition = FPage.Composition();
    TMapView* view = composition != nullptr ? composition->GetContainer() : nullptr;
    TLayeredView* layered = TLayeredView::Of(view);
    // Stays -1 when the parameter is off or no layer is current, and ApplyState then leaves the
    // current layer alone.
    FCurrentLayerId = -1;
    if (HasParameter(FParameters, apCurrentLayer) && layered != nullptr &&
        layered->CurrentLayer() != nullptr)
        FCurrentLayerId = layered->CurrentLayer()->GetSeqID();
    // The view fields fall back to their defaults first, so that remembering again without apView
    // does not keep the numbers of an earlier look.
    FViewCenter = {0, 0};
    FViewScale = 1;
    FScaleXY = 1;
    if (HasParameter(FParameters, apView) && view != nullptr) {
        FViewCenter = view->VisibleFlatCenter();
        FViewScale = view->ViewScale();
        FScaleXY = view->ScaleXY();
    }
    if (HasParameter(FParameters, apLayerTree)) {
        FLayerTree.clear();
        // The pairs follow the order of ForEachLayer. ApplyLayerTree attaches the layers in this
        // same order, so it matters and must not be sorted.
        FPage.ForEachLayer([this](TCompositionLayer& layer) {
            FLayerTree.emplace_back(layer.Parent() != nullptr ? layer.Parent()->GetSeqID() : -1,
                                    layer.GetSeqID());
        });
    }
    FPage.ForEachLayer([this](TCompositionLayer& layer) {
        auto state = std::make_unique<TAssemblyLayerState>(*this);
        state->Remember(layer);
        FLayerStates.push_back(std::move(state));
    });
}

void TAssembly::Apply()
{
    TUndoManager* undo = FPage.GetUndoManager();
    // Without an undo manager there is nothing to record, so the snapshot of the present page is
    // not made either.
    if (undo == nullptr) {
        ApplyState();
        return;
    }
    // The page as it is now, remembered with the same parameters, is what
    // Undo puts back: every part at once, not only the undoable setters'.
    auto before = std::make_shared<TAssembly>(FPage);
    // Taken before anything changes and with this assembly's parameters, so that undoing covers
    // the parts applied here.
    before->Remember(FParameters);
    undo->Start(SUndoApplyAssembly);
    // Declared before the lock, so it runs after it on leaving the scope: recording is unlocked
    // first and the step finished then, also when ApplyState throws.
    const TScopeExit finish([undo] { undo->Finish(); });
    // The closure shares ownership of the snapshot, which therefore lives as long as the undo
    // entry. Undoing runs the full Apply on it, which in turn remembers the page and records its
    // own reverse.
    undo->RememberMethod([before] { before->Apply(); }, SUndoApplyAssembly);
    // Locked only after the reverse has been recorded. The setters called by ApplyState would
    // otherwise add entries of their own beside the snapshot, which already covers them.
    const TUndoLock lock(undo);
    ApplyState();
}

void TAssembly::ApplyState()
{
    TLayeredComposition* composition = FPage.Composition();
    TMapView* view = composition != nullptr ? composition->GetContainer() : nullptr;
    // The order of the steps is view, layer states, current layer, tree, and last the refresh,
    // which thus sees the finished state.
    if (HasParameter(FParameters, apView) && view != nullptr)
        view->ZoomToPoint(FViewScale, FScaleXY, FViewCenter, asNormal);
    for (const auto& state : FLayerStates)
        if (TCompositionLayer* layer = LayerOf(state->LayerSeqId()))
            state->Apply(*layer);
    if (HasParameter(FParameters, apCurrentLayer) && FCurrentLayerId >= 0)
        if (TLayeredView* layered = TLayeredView::Of(view))
            if (TCompositionLayer* layer = LayerOf(FCurrentLayerId))
                layered->SetCurrentLayer(layer);
    if (HasParameter(FParameters, apLayerTree))
        ApplyLayerTree();
    if (composition == nullptr)
        return;
    // The layers belong to the composition and may be shown in several containers, so all of its
    // views and their legends are refreshed, not just the one that GetContainer returns.
    composition->RefreshContainers();
    for (int i = 0; i < composition->ContainerCount(); ++i)
        if (TLayeredView* layered = TLayeredView::Of(composition->Containers(i)))
            layered->RefreshLegends(rlmFull, nullptr, 0);
}

void TAssembly::ApplyLayerTree()
{
    // The moves are collected in full before the first one is made, so the lookups and the loop
    // test below see the tree unchanged.
    std::vector<std::pair<TFolderLayer*, TCompositionLayer*>> moves;
    try {
        for (const auto& [parentId, childId] : FLayerTree) {
            auto* folder = dynamic_cast<TFolderLayer*>(LayerOf(parentId));
            TCompositionLayer* child = LayerOf(childId);
            // A folder cannot hold itself or one of its own folders.
            bool loops = false;
            // Walks up from the target folder, starting with the folder itself. For the pair (5,
            // 3), with folder 5 now inside layer 3, the walk reaches 3 and the pair is dropped.
            for (TCompositionLayer* up = folder; up != nullptr && !loops; up = up->Parent())
                loops = up == child;
            if (folder != nullptr && child != nullptr && !loops)
                moves.emplace_back(folder, child);
        }
    } catch (const std::exception&) {
        // Swallowed: what was collected is still applied.
    }
    // Everything is detached before anything is attached, so no moved layer keeps its old place
    // among the siblings while the others are added.
    for (const auto& move : moves)
        move.second->SetParent(nullptr, 0);
    // 0x7FFFFFFF is the largest 32-bit index and asks for the place after the existing children.
    // Attaching in stored order thus puts siblings one behind the other as they were remembered.
    for (const auto& [folder, child] : moves)
        child->SetParent(folder, 0x7FFFFFFF);
}

bool TAssembly::WillChange(TLayeredComposition* Composition) const
{
    // Null means no page to compare with. Below, each part is compared only when its parameter is
    // set, and the first difference ends the search.
    if (Composition == nullptr)
        return false;
    TMapView* view = Composition->GetContainer();
    if (HasParameter(FParameters, apCurrentLayer)) {
        if (TLayeredView* layered = TLayeredView::Of(view))
            if (LayerOf(FCurrentLayerId) != layered->CurrentLayer())
                return true;
    }
    if (HasParameter(FParameters, apView) && view != nullptr) {
        const TFlatPoint center = view->VisibleFlatCenter();
        if (!SameValue(center.X, FViewCenter.X) || !SameValue(center.Y, FViewCenter.Y) ||
            !SameValue(view->ViewScale(), FViewScale) || !SameValue(view->ScaleXY(), FScaleXY))
            return true;
    }
    if (HasParameter(FParameters, apLayerTree)) {
        for (const auto& [parentId, childId] : FLayerTree) {
            auto* folder = dynamic_cast<TFolderLayer*>(LayerOf(parentId));
            TCompositionLayer* child = LayerOf(childId);
            // A pair whose folder or child no longer exists does not count as a change, just as
            // ApplyLayerTree skips it.
            if (folder != nullptr && child != nullptr && child->Parent() != folder)
                return true;
        }
    }
    // States of deleted layers count as unchanged, since ApplyState passes over them too.
    return std::any_of(FLayerStates.begin(), FLayerStates.end(), [this](const auto& state) {
        TCompositionLayer* layer = LayerOf(state->LayerSeqId());
        return layer != nullptr && state->WillChange(layer);
    });
}

void TAssembly::SaveTo(TPropertyStream& Stream) const
{
    Stream.WriteString("Caption", FCaption, "");
    Stream.WriteString("Description", FDescription, "");
    Stream.WriteInteger("ImageIndex", FImageIndex, DefaultImageIndex);
    Stream.WriteInteger("Parameters", FParameters, 0);
    // With no layer states the directory is left out, and LoadFrom then finds none to open and
    // keeps the list empty.
    if (!FLayerStates.empty()) {
        Stream.CreateDir("LayerStates");
        Stream.WriteInteger("Count", LayerStateCount(), 0);
        for (int i = 0; i < LayerStateCount(); ++i) {
            Stream.CreateDir("LayerState_" + std::to_string(i));
            FLayerStates[size_t(i)]->SaveTo(Stream);
            Stream.Close();
        }
        Stream.Close();
    }
    Stream.WriteFlatPoint("ViewCenter", FViewCenter);
    Stream.WriteDouble("ViewScale", FViewScale, 1);
    Stream.WriteDouble("ScaleXY", FScaleXY, 1);
    Stream.WriteInteger("CurrentLayerId", FCurrentLayerId, -1);
    // Pairs of 32-bit little-endian ids, parent first.
    std::vector<std::uint8_t> bytes(FLayerTree.size() * 8);
    for (size_t i = 0; i < FLayerTree.size(); ++i)
        for (int k = 0; k < 4; ++k) {
            // The cast to unsigned makes the shifts well defined for negative ids. Id 258 is
            // stored as the bytes 2, 1, 0, 0 and the parent id -1 as four bytes of 255.
            bytes[i * 8 + size_t(k)] = std::uint8_t(std::uint32_t(FLayerTree[i].first) >> (8 * k));
            bytes[i * 8 + 4 + size_t(k)] =
                std::uint8_t(std::uint32_t(FLayerTree[i].second) >> (8 * k));
        }
    Stream.WriteBinary("LayerTree", bytes.data(), int(bytes.size()));
}

void TAssembly::LoadFrom(TPropertyStream& Stream)
{
    FCaption = Stream.ReadString("Caption", "");
    FDescription = Stream.ReadString("Description", "");
    FImageIndex = Stream.ReadInteger("ImageIndex", DefaultImageIndex);
    FParameters = TAssemblyParameters(Stream.ReadInteger("Parameters", 0));
    FLayerStates.clear();
    if (const TPropertyDirScope dir(Stream, "LayerStates"); dir.Opened()) {
        // The stored number is capped by the stream's own count, so a damaged, huge "Count" cannot
        // drive the loop; a negative one gives no rounds.
        const int count = std::min(Stream.ReadInteger("Count", 0), Stream.Count());
        for (int i = 0; i < count; ++i) {
            const TPropertyDirScope entry(Stream, "LayerState_" + std::to_string(i));
            // A missing entry is passed over, so the list may end up shorter than "Count".
            if (!entry.Opened())
                continue;
            auto state = std::make_unique<TAssemblyLayerState>(*this);
            state->LoadFrom(Stream);
            FLayerStates.push_back(std::move(state));
        }
    }
    FViewCenter =
        Stream.ItemExists("ViewCenter") ? Stream.ReadFlatPoint("ViewCenter") : TFlatPoint{0, 0};
    FViewScale = Stream.ReadDouble("ViewScale", 1);
    FScaleXY = Stream.ReadDouble("ScaleXY", 1);
    FCurrentLayerId = Stream.ReadInteger("CurrentLayerId", -1);
    FLayerTree.clear();
    // A negative size counts as empty, and an incomplete pair at the end is cut off: 20 bytes give
    // 2 pairs, of which 16 bytes are used.
    const int pairs = std::max(Stream.GetItemSize("LayerTree"), 0) / 8;
    std::vector<std::uint8_t> bytes(size_t(pairs) * 8);
    if (pairs == 0 || !Stream.ReadBinary("LayerTree", bytes.data(), int(bytes.size())))
        return;
    // Reverses SaveTo by starting at the highest byte: 2, 1, 0, 0 becomes 258 again. The signed
    // result restores -1 for a layer without a parent.
    auto word = [&bytes](size_t at) {
        std::uint32_t value = 0;
        for (int k = 3; k >= 0; --k)
            value = (value << 8) | bytes[at + size_t(k)];
        return std::int32_t(value);
    };
    for (size_t i = 0; i < size_t(pairs); ++i)
        FLayerTree.emplace_back(word(i * 8), word(i * 8 + 4));
}

} // namespace ovl
