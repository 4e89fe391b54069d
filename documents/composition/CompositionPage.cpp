/*
 * Keeps one page of a layered composition: a tree of layers under a root, the active layer inside
 * that tree, a back page known by its id, and a list of assemblies. Searches over the tree share
 * one depth-first walk that starts below the root. Setters ignore an equal value, and the undoable
 * ones hand the old value to the composition's undo manager before they overwrite it. The change
 * kinds they add are passed up to the composition, unless it is being destroyed. A page without a
 * composition still works, but has no undo, no index and no back page.
 */
#include "documents/composition/CompositionPage.h"

#include "base/Progress.h"
#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/layers/RootLayer.h"
#include "documents/states/Assembly.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"
#include "mapview/core/MapView.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/TextCase.h"
#include "platform/ui/DialogService.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace ovl {

namespace {

// Depth-first, a folder before its children, leaving out skipped and what
// it holds; stops when visit says so. Its own stack holds the way down, so
// that a deep tree costs no call stack.
bool WalkLayers(const TFolderLayer& folder, const std::function<bool(TCompositionLayer&)>& visit,
                const TCompositionLayer* skipped = nullptr)
{
    // Each entry pairs a folder with the index of its next child. The starting folder itself is
    // never visited: for a root holding folder A (with B inside) and C, the order is A, B, C.
    std::vector<std::pair<const TFolderLayer*, int>> way{{&folder, 0}};
    while (!way.empty()) {
        auto& [current, next] = way.back();
        if (next >= current->LayerCount()) {
            way.pop_back();
            continue;
        }
        // The index must advance before a subfolder is pushed: emplace_back may reallocate the
        // vector, which leaves the references current and next dangling.
        auto* layer = current->Layers(next++);
        if (layer == skipped)
            continue;
        if (visit(*layer))
            return true;
        if (layer->IsFolder() != 0)
            way.emplace_back(static_cast<const TFolderLayer*>(layer), 0);
    }
    return false;
}

// A selected folder counts with its whole extent and is not entered; an unselected one is searched
// for selected layers inside. With nothing selected the result is EmptyFlatRect.
TFlatRect SelectedExtentOf(const TFolderLayer& folder)
{
    auto extent = EmptyFlatRect;
    for (int i = 0; i < folder.LayerCount(); ++i) {
        auto* layer = folder.Layers(i);
        if (layer->Selected())
            extent = UnionFlatRect(extent, layer->FullFlatExtent());
        else if (layer->IsFolder() != 0)
            extent =
                UnionFlatRect(extent, SelectedExtentOf(static_cast<const TFolderLayer&>(*layer)));
    }
    return extent;
}

} // namespace

TCompositionPage::TCompositionPage(TLayeredComposition* AComposition)
    : FId(CreateGUID()), FComposition(AComposition)
{
    // FLayers stays null until the root's constructor returns, so whatever the root calls on the
    // page meanwhile must cope with a null tree, as LayerByName and NumbersTakenAfter do.
    FLayers = std::make_unique<TRootLayer>(this);
}

TCompositionPage::~TCompositionPage()
{
    BeforeDestruction();
    // Cleared before the tree goes, so that ActiveLayerLeaving, if called during the teardown,
    // finds no active layer and returns without choosing a successor or adding changes.
    FActiveLayer = nullptr;
    FAssemblies.clear();
    FLayers.reset();
}

int TCompositionPage::PageIndex() const
{
    return FComposition != nullptr ? FComposition->IndexOfPage(this) : -1;
}

void TCompositionPage::SetCaption(const std::string& Value)
{
    if (FCaption == Value)
        return;
    // Undoing calls SetCaption again, so the restored caption takes the same path and the one it
    // replaces is remembered in turn. The callback holds a bare this and may run only while the
    // page lives.
    if (auto* undo = GetUndoManager())
        undo->RememberString(
            FCaption, [this](const std::string& old) { SetCaption(old); }, SUndoPageCaption);
    FCaption = Value;
    AddChanges({ccPage});
}

TProjection* TCompositionPage::Projection() const
{
    return FLayers->Projection();
}

void TCompositionPage::SetProjection(const TProjection* value)
{
    FLayers->SetProjection(value);
}

// -- Active layer and back page ------------------------------------------------------------

bool TCompositionPage::Contains(const TCompositionLayer* layer) const
{
    return WalkLayers(*FLayers, [layer](TCompositionLayer& each) { return &each == layer; });
}

void TCompositionPage::SetActiveLayer(TCompositionLayer* Value)
{
    if (Value == FActiveLayer)
        return;
    // A layer from outside this page's tree is ignored and the active layer stays. The root counts
    // as outside too, since the walk does not visit it; null is accepted and clears the active
    // layer.
    if (Value != nullptr && !Contains(Value))
        return;
    FActiveLayer = Value;
    AddChanges({ccLayer});
}

void TCompositionPage::ActiveLayerLeaving(TCompositionLayer& layer)
{
    // The active layer may also lie inside the folder that leaves.
    const bool inside =
        &layer == FActiveLayer ||
        (layer.IsFolder() != 0 && FActiveLayer != nullptr &&
         WalkLayers(static_cast<TFolderLayer&>(layer),
                    [this](TCompositionLayer& each) { return &each == FActiveLayer; }));
    if (!inside)
        return;
    // The layer must still be in its parent here, because the successor is found from its index
    // and its siblings.
    auto* parent = layer.Parent();
    TCompositionLayer* next = nullptr;
    if (parent != nullptr) {
        const int index = layer.GetIndex();
        // An only child hands over to its folder, or to nothing when that folder is the root.
        // Otherwise the next sibling takes over, or the previous one for the last child: of three
        // layers, index 1 gives way to 2, and index 2 to 1.
        if (parent->LayerCount() == 1)
            next = parent == FLayers.get() ? nullptr : parent;
        else if (index + 1 < parent->LayerCount())
            next = parent->Layers(index + 1);
        else
            next = parent->Layers(index - 1);
    }
    FActiveLayer = next;
    AddChanges({ccLayer});
}

TCompositionPage* TCompositionPage::BackPage() const
{
    if (FBackPageID == GUID_NULL || FComposition == nullptr)
        return nullptr;
    // Looked up by id on every call, so the page holds no pointer that could outlive the back
    // page.
    return FComposition->FindPageByID(FBackPageID);
}

bool TCompositionPage::AllowSetBackPage(const TCompositionPage* NewBackPage) const
{
    if (NewBackPage == nullptr || NewBackPage == this || FComposition == nullptr)
        return false;
    // Follows the chain of back pages from the candidate and refuses when it meets this page or
    // any page twice. If B's back page is A, then A may not take B (B, then A again), while C may
    // (B, A, end). PageCount steps are enough, since a longer chain would have to repeat a page.
    std::vector<const TCompositionPage*> seen{this};
    const auto* page = NewBackPage;
    for (int step = 0; step < FComposition->PageCount(); ++step) {
        if (std::find(seen.begin(), seen.end(), page) != seen.end())
            return false;
        seen.push_back(page);
        page = page->BackPage();
        if (page == nullptr)
            return true;
    }
    return false;
}

void TCompositionPage::SetBackPageID(const TGUID& Value)
{
    if (Value == FBackPageID)
        return;
    auto* page = FComposition != nullptr ? FComposition->FindPageByID(Value) : nullptr;
    // An unknown or refused id becomes GUID_NULL, so it removes the present back page instead of
    // leaving it. The second comparison then keeps a page that had none from recording an empty
    // undo step.
    const TGUID id = page != nullptr && AllowSetBackPage(page) ? Value : GUID_NULL;
    if (id == FBackPageID)
        return;
    InUpdate(SUndoBackPage, [&] {
        if (auto* undo = GetUndoManager())
            undo->RememberGuid(
                FBackPageID, [this](const TGUID& old) { SetBackPageID(old); }, SUndoBackPage);
        FBackPageID = id;
        AddChanges({ccObject, ccLayerVisible});
    });
}

void TCompositionPage::SetBackPage(const TCompositionPage* Value)
{
    SetBackPageID(Value != nullptr ? Value->Id() : GUID_NULL);
}

// -- The layer tree ---------------------------------------------------------------------------

void TCompositionPage::ForEachLayer(const TLayerProc& LayerProc) const
{
    // Returning false keeps the walk going through the whole tree. LayerProc must not delete the
    // layer it is given, as the walk asks it afterwards whether it is a folder.
    WalkLayers(*FLayers, [&LayerProc](TCompositionLayer& layer) {
        LayerProc(layer);
        return false;
    });
}

TCompositionLayer* TCompositionPage::FirstLayerThat(const TLayerFunc& LayerFunc) const
{
    TCompositionLayer* found = nullptr;
    WalkLayers(*FLayers, [&](TCompositionLayer& layer) {
        if (!LayerFunc(layer))
            return false;
        found = &layer;
        return true;
    });
    return found;
}

TCompositionLayer* TCompositionPage::LayerBySeqID(int ASeqID) const
{
    return FirstLayerThat(
        [ASeqID](TCompositionLayer& layer) { return layer.GetSeqID() == ASeqID; });
}

TCompositionLayer* TCompositionPage::LayerByName(const std::string& AName,
                                                 const TCompositionLayer* ExcludingLayer) const
{
    // The root itself asks while the page makes it.
    if (!FLayers)
        return nullptr;
    TCompositionLayer* found = nullptr;
    WalkLayers(
        *FLayers,
        [&](TCompositionLayer& layer) {
            // Captions are compared without regard to case, and the first match in walk order
            // wins. ExcludingLayer is left out together with everything inside it.
            if (!AnsiSameText(layer.Caption(), AName))
                return false;
            found = &layer;
            return true;
        },
        ExcludingLayer);
    return found;
}

std::vector<bool> TCompositionPage::NumbersTakenAfter(const std::string& Stem,
                                                      const TCompositionLayer* ExcludingLayer) const
{
    // The same answer as for an empty tree: number 1 is free.
    if (!FLayers)
        return std::vector<bool>(2, false);
    std::vector<TCompositionLayer*> layers;
    WalkLayers(
        *FLayers,
        [&layers](TCompositionLayer& layer) {
            layers.push_back(&layer);
            return false;
        },
        ExcludingLayer);
    // Element n tells whether the stem followed by n is in use; element 0 stays false. With 3
    // layers there are 5 elements, so numbers 1 to 4 are tracked and at least one of them is free.
    std::vector<bool> taken(layers.size() + 2, false);
    // A caption bears a number when it ends in digits after the stem; the
    // digits have no letter case, so only the head is compared as text, and
    // a head of the stem's very bytes needs no folding: a page of thousands
    // of layers gets each new one's caption in one cheap pass.
    for (const TCompositionLayer* layer : layers) {
        const std::string_view caption = layer->Caption();
        // A number with a leading zero does not count, so "Layer 01" leaves 1 free.
        if (caption.size() <= Stem.size() || caption[Stem.size()] == '0')
            continue;
        std::size_t n = 0;
        for (const char c : caption.substr(Stem.size())) {
            // Testing n before it is multiplied keeps a long row of digits from overflowing. With
            // 5 elements, "1234" gives 1, then 12, and is dropped at the 3; "12" runs to its end
            // and is dropped by the range check below.
            if (c < '0' || c > '9' || n >= taken.size()) {
                n = 0;
                break;
            }
            n = n * 10 + std::size_t(c - '0');
        }
        if (n == 0 || n >= taken.size())
            continue;
        const std::string_view head = caption.substr(0, Stem.size());
        if (head == Stem || AnsiSameText(head, Stem))
            taken[n] = true;
    }
    return taken;
}

TFlatRect TCompositionPage::SelectedLayersExtent() const
{
    return SelectedExtentOf(*FLayers);
}

void TCompositionPage::GetLayersForDrawing(std::vector<TCompositionLayer*>& LayersForDrawing,
                                           TFolderLayer* Root, bool /*Printing*/) const
{
    // Appends to the list without clearing it, putting a folder's layers in the folder's place.
    // The reversal applies at every level: a root of A and folder F with B and C gives A, B, C, or
    // C, B, A when reversed.
    const TFolderLayer& folder = Root != nullptr ? *Root : *FLayers;
    const bool reverse = FComposition != nullptr && FComposition->ReverseLayerOrder();
    for (int n = 0; n < folder.LayerCount(); ++n) {
        auto* layer = folder.Layers(reverse ? folder.LayerCount() - 1 - n : n);
        if (layer->IsFolder() != 0)
            GetLayersForDrawing(LayersForDrawing, static_cast<TFolderLayer*>(layer), false);
        else
            LayersForDrawing.push_back(layer);
    }
}

TCompositionLayer* TCompositionPage::AddFromFile(const std::string& AFileName,
                                                 TCompositionLayerClass LayerClass,
                                                 TFolderLayer* AParent)
{
    // Without a composition there is no registry to ask, so a null LayerClass then ends in the
    // exception.
    if (LayerClass == nullptr && FComposition != nullptr)
        LayerClass = FComposition->Unit().LayerClasses().FindClassForFile(AFileName);
    if (LayerClass == nullptr)
        throw Exception(Format(SUnsupportedLayerFile, AFileName));
    auto* layer =
        LayerClass->AddFromFile(this, AParent != nullptr ? AParent : FLayers.get(), AFileName);
    // A class that returns no layer is treated like an unknown file type, so callers get either a
    // layer or an exception.
    if (layer == nullptr)
        throw Exception(Format(SUnsupportedLayerFile, AFileName));
    if (FComposition != nullptr) {
        if (FComposition->OnChange)
            FComposition->OnChange(*FComposition);
        FComposition->SetModified(true);
    }
    return layer;
}

bool TCompositionPage::AddLayers(const std::vector<std::string>& LayerFileNames,
                                 TCompositionLayer* CurrentLayer)
{
    // The first layers of an empty page are zoomed to: the view of an empty
    // page shows nowhere in particular.
    const bool hadData = FLayers->HasData();
    // New layers go into the current folder, or beside the current layer in its parent. A null
    // target makes AddFromFile use the root.
    TFolderLayer* target = nullptr;
    if (CurrentLayer != nullptr)
        target = CurrentLayer->IsFolder() != 0 ? static_cast<TFolderLayer*>(CurrentLayer)
                                               : CurrentLayer->Parent();
    TCompositionLayer* lastAdded = nullptr;
    int failures = 0;
    std::string single;
    std::string list;
    const auto finish = [&] {
        if (FComposition == nullptr)
            return;
        // Runs even if no file could be loaded, whereas zooming and refreshing the containers need
        // at least one added layer.
        FComposition->RefreshLegends(rlmFull, lastAdded, 0);
        if (lastAdded == nullptr)
            return;
        if (TMapView* view = FComposition->GetContainer(); view != nullptr && !hadData)
            view->ZoomToAll(asNormal);
        FComposition->RefreshContainers();
    };
    // Runs when the function is left, after the message below, and also when an abort passes
    // through, so layers loaded before the abort are still shown. It captures by reference and
    // thus sees the final lastAdded.
    const TScopeExit finishing(finish);
    for (const auto& fileName : LayerFileNames) {
        try {
            // When this throws, lastAdded keeps the layer of the last file that did load.
            lastAdded = AddFromFile(fileName, nullptr, target);
        } catch (const EProgressAbortAll&) {
            // An abort ends the whole batch, so this handler stands before the general one, which
            // counts a failure and goes on to the next file.
            throw;
        } catch (const Exception& error) {
            ++failures;
            // The single message is worded for exactly one failure; a second failure empties it,
            // and the collected list is shown instead.
            single =
                failures == 1 ? Format(SLayerFileNotLoaded, fileName, error.what()) : std::string();
            if (!list.empty())
                list += "\r";
            list += fileName + " (" + error.what() + ")";
        }
    }
    if (failures > 0 && (FComposition == nullptr || !FComposition->PreviewLoadMode()))
        MessageDlg(failures == 1 ? single : std::string(SLayerFilesNotLoaded) + "\r\r" + list,
                   mtWarning, mbOK);
    // True as soon as one file was loaded, even if others failed.
    return lastAdded != nullptr;
}

bool TCompositionPage::AddLayer(const std::string& LayerFileName, TCompositionLayer* CurrentLayer)
{
    return AddLayers({LayerFileName}, CurrentLayer);
}

// -- Storage ------------------------------------------------------------------------------------

void TCompositionPage::SaveTo(TPropertyStream& Stream)
{
    // The default must be the same one LoadFrom passes to ReadString, or a caption equal to the
    // default could come back changed.
    Stream.WriteString("Caption", FCaption, SDefaultPageCaption);
    Stream.CreateDir("Layers");
    FLayers->SaveTo(Stream);
    Stream.Close();
    if (!FAssemblies.empty()) {
        Stream.CreateDir("Assemblies");
        SaveAssemblies(Stream);
        Stream.Close();
    }
}

void TCompositionPage::LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode)
{
    SetCaption(Stream.ReadString("Caption", SDefaultPageCaption));
    FLayers->Clear();
    // Each guard lives only for its own if statement, so the Layers scope has ended before
    // Assemblies is looked for beside it. A missing directory is skipped.
    if (const TPropertyDirScope dir(Stream, "Layers"); dir.Opened()) {
        FLayers->LoadFrom(Stream, ErrorMode);
    }
    if (const TPropertyDirScope dir(Stream, "Assemblies"); dir.Opened()) {
        LoadAssemblies(Stream);
    }
}

TAssembly& TCompositionPage::AddAssembly()
{
    // The vector holds pointers, so the returned reference stays valid when the list grows or is
    // reordered, until that assembly is deleted.
    return *FAssemblies.emplace_back(std::make_unique<TAssembly>(*this));
}

void TCompositionPage::DeleteAssembly(int Index)
{
    // Called only for its range check: at throws before erase could be given a bad iterator. A
    // negative index turns into a huge size_t and is caught as well.
    FAssemblies.at(size_t(Index));
    FAssemblies.erase(FAssemblies.begin() + Index);
}

void TCompositionPage::MoveAssembly(int FromIndex, int ToIndex)
{
    FAssemblies.at(size_t(FromIndex));
    FAssemblies.at(size_t(ToIndex));
    // ToIndex is the position after the move: with A, B, C, D, moving 0 to 2 leaves B, C, D and
    // then gives B, C, A, D. Both indices are checked first, so a bad one leaves the list as it
    // was.
    auto moved = std::move(FAssemblies[size_t(FromIndex)]);
    FAssemblies.erase(FAssemblies.begin() + FromIndex);
    FAssemblies.insert(FAssemblies.begin() + ToIndex, std::move(moved));
}

void TCompositionPage::SaveAssemblies(TPropertyStream& Stream) const
{
    Stream.WriteInteger("Count", AssemblyCount(), 0);
    for (int i = 0; i < AssemblyCount(); ++i) {
        Stream.CreateDir("Assembly_" + std::to_string(i));
        FAssemblies[size_t(i)]->SaveTo(Stream);
        Stream.Close();
    }
}

void TCompositionPage::LoadAssemblies(TPropertyStream& Stream)
{
    // The stored count is capped by what the stream reports, and a negative one loads nothing.
    const int count = std::min(Stream.ReadInteger("Count", 0), Stream.Count());
    for (int i = 0; i < count; ++i) {
        const TPropertyDirScope dir(Stream, "Assembly_" + std::to_string(i));
        // A gap closes up: with a count of 3 and no Assembly_1, the stored assemblies 0 and 2
        // become 0 and 1.
        if (!dir.Opened())
            continue;
        AddAssembly().LoadFrom(Stream);
    }
}

TUndoManager* TCompositionPage::GetUndoManager()
{
    return FComposition != nullptr ? FComposition->GetUndoManager() : nullptr;
}

void TCompositionPage::NotifyOwner()
{
    if (FComposition != nullptr && !FComposition->IsDestroying())
        FComposition->AddChanges(Changes());
}

void TCompositionPage::ProcessChanges(std::uint32_t& Changes)
{
    // Only the low 16 bits hold change kinds. ccObject is bit 0 and ccLayer bit 6, so the test
    // mask is 65; a new back page adds 1 + 2 = 3, which shares bit 0 and marks the page modified.
    const auto kinds = TCompositionChanges::FromBits(std::uint16_t(Changes & 0xFFFFu));
    if (kinds.Intersects({ccObject, ccLayer}))
        SetModified(true);
}

} // namespace ovl
