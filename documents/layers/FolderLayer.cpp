#include "documents/layers/FolderLayer.h"

#include "base/Log.h"
#include "base/streams/PropertyDirScope.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/CompositionLayerGui.h"
#include "documents/layers/LayerClassRegistry.h"
#include "documents/layers/LeftOutLayer.h"
#include "documents/layers/RootLayer.h"
#include "figures/UndoManager.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/Format.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr TGUID FolderLayerClassID{
    0xD6E866DB, 0xFA3C, 0x4AA0, {0xA5, 0x2D, 0x9A, 0xD7, 0xA3, 0xD8, 0xF6, 0x4F}};

// Levels of folders within layer, itself included (0 for a layer that is no
// folder); a walk with a stack of its own, so that its depth costs no stack.
int FolderHeight(const TCompositionLayer& layer)
{
    if (layer.IsFolder() == 0)
        return 0;
    int height = 0;
    std::vector<std::pair<const TFolderLayer*, int>> pending{
        {static_cast<const TFolderLayer*>(&layer), 1}};
    while (!pending.empty()) {
        const auto [folder, level] = pending.back();
        pending.pop_back();
        height = std::max(height, level);
        for (int i = 0; i < folder->LayerCount(); ++i)
            if (folder->Layers(i)->IsFolder() != 0)
                pending.emplace_back(static_cast<const TFolderLayer*>(folder->Layers(i)),
                                     level + 1);
    }
    return height;
}

} // namespace

TFolderLayer::TFolderLayer(TCompositionPage* APage, TFolderLayer* AParent)
    : TCompositionLayer(APage, AParent)
{
    // Made inside a folder too deep, it leaves that folder again as its
    // base part goes.
    if (Depth() > MaxFolderDepth)
        throw Exception(Format(SFolderTooDeep, MaxFolderDepth));
    SetInitialUniqueCaption(SDefaultFolderCaption);
}

TFolderLayer::~TFolderLayer()
{
    FreeChildren();
}

void TFolderLayer::FreeChildren() noexcept
{
    while (!FLayers.empty()) {
        auto* child = FLayers.back();
        FLayers.pop_back();
        child->FParent = nullptr;
        try {
            delete child;
        } catch (...) {
            // Swallowed: a child that fails to go must not stop its siblings going.
        }
    }
}

TCompositionLayerClass TFolderLayer::StaticClass()
{
    static const TCompositionLayerClassInfo info(
        "TFolderLayer", FolderLayerClassID, TCompositionLayer::StaticClass(),
        LayerCreatorOf<TFolderLayer>(), LayerFileCreatorOf<TFolderLayer>());
    return &info;
}

void TFolderLayer::CreateNew(int /*ACreateVariant*/, bool ShowDlg, const std::string& Params)
{
    if (!Params.empty())
        SetCaption(Params);
    if (ShowDlg)
        Gui().EditProperties(0);
}

// -- Children ---------------------------------------------------------------------------

int TFolderLayer::Extract(TCompositionLayer* layer)
{
    const auto it = std::find(FLayers.begin(), FLayers.end(), layer);
    if (it == FLayers.end())
        return -1;
    const int index = int(it - FLayers.begin());
    FLayers.erase(it);
    return index;
}

void TFolderLayer::InsertAt(int index, TCompositionLayer* layer)
{
    FLayers.insert(FLayers.begin() + std::clamp(index, 0, LayerCount()), layer);
}

int TFolderLayer::Depth() const
{
    int depth = 0;
    for (const auto* folder = Parent(); folder != nullptr; folder = folder->Parent())
        ++depth;
    return depth;
}

void TFolderLayer::InsertLayer(int Index, TCompositionLayer* Layer)
{
    if (Layer == nullptr)
        return;
    if (Depth() + FolderHeight(*Layer) > MaxFolderDepth)
        throw Exception(Format(SFolderTooDeep, MaxFolderDepth));
    InUpdate(SUndoInsertLayer, [&] {
        auto* page = Page();
        const bool pageWasEmpty = page != nullptr && page->Layers().LayerCount() == 0;
        Index = std::clamp(Index, 0, LayerCount());
        if (auto* undo = GetUndoManager())
            undo->RememberInteger(
                Index, [this](const std::int32_t& index) { DeleteLayer(index); }, SUndoInsertLayer);
        if (Layer->FParent != nullptr)
            Layer->FParent->Extract(Layer);
        InsertAt(Index, Layer);
        Layer->SetPage(page);
        Layer->FParent = this;
        // Its chain of folders is another now: a picture of it is stale.
        Layer->CountPaintChange();
        if (pageWasEmpty)
            page->SetActiveLayer(Layer);
        // What the folder draws is its children's: its list is no change of
        // its own drawing.
        TCompositionUpdatableObject::AddChanges({ccLayer});
    });
}

void TFolderLayer::DeleteLayer(int Index)
{
    if (Index < 0 || Index >= LayerCount())
        return;
    InUpdate(SUndoDeleteLayer, [&] {
        auto* layer = FLayers[size_t(Index)];
        if (auto* page = Page())
            page->ActiveLayerLeaving(*layer);
        FLayers.erase(FLayers.begin() + Index);
        layer->FParent = nullptr;
        if (auto* undo = GetUndoManager())
            // The record owns the layer until it is undone (InsertLayer takes
            // it back) or dropped (it is freed then); when nothing is
            // recorded it is freed at once.
            undo->RememberObjectIndexed(
                Index, layer,
                [this](std::int32_t index, TObject* object) {
                    InsertLayer(index, static_cast<TCompositionLayer*>(object));
                },
                true, SUndoDeleteLayer);
        else
            delete layer;
        TCompositionUpdatableObject::AddChanges({ccLayer});
    });
}

void TFolderLayer::MoveLayer(int OldIndex, int NewIndex)
{
    if (FLayers.empty())
        return;
    OldIndex = std::clamp(OldIndex, 0, LayerCount() - 1);
    NewIndex = std::clamp(NewIndex, 0, LayerCount() - 1);
    if (OldIndex == NewIndex)
        return;
    InUpdate(SUndoMoveLayer, [&] {
        if (auto* undo = GetUndoManager())
            undo->RememberIntegerIndexed(
                NewIndex, OldIndex,
                [this](std::int32_t from, const std::int32_t& to) { MoveLayer(from, to); },
                SUndoMoveLayer);
        auto* layer = FLayers[size_t(OldIndex)];
        FLayers.erase(FLayers.begin() + OldIndex);
        FLayers.insert(FLayers.begin() + NewIndex, layer);
        TCompositionUpdatableObject::AddChanges({ccLayer});
    });
}

void TFolderLayer::Clear()
{
    InUpdate(SUndoClearLayers, [&] {
        for (int i = LayerCount() - 1; i >= 0; --i)
            DeleteLayer(i);
    });
}

TCompositionLayer* TFolderLayer::FindLayerByCaption(const std::string& Caption,
                                                    bool CheckSubFolders) const
{
    for (auto* child : FLayers) {
        if (child->Caption() == Caption)
            return child;
        if (CheckSubFolders && child->IsFolder() != 0)
            if (auto* found = static_cast<TFolderLayer*>(child)->FindLayerByCaption(Caption, true))
                return found;
    }
    return nullptr;
}

bool TFolderLayer::HasData() const
{
    return std::any_of(FLayers.begin(), FLayers.end(), [](const TCompositionLayer* child) {
        return child->IsFolder() == 0 || static_cast<const TFolderLayer*>(child)->HasData();
    });
}

// -- Overrides -----------------------------------------------------------------------------

TLayerVisibleState TFolderLayer::GetVisibleState()
{
    if (!Visible())
        return lvsUnchecked;
    bool anyOn = false;
    bool anyOff = false;
    for (auto* child : FLayers) {
        switch (child->GetVisibleState()) {
        case lvsGrayed:
            return lvsGrayed;
        case lvsChecked:
            anyOn = true;
            break;
        case lvsUnchecked:
        case lvsDisabled:
            anyOff = true;
            break;
        }
    }
    if (anyOn && anyOff)
        return lvsGrayed;
    return anyOn ? lvsChecked : lvsUnchecked;
}

TImageIndex TFolderLayer::GetLayerImageIndex(bool Expanded)
{
    return Expanded ? ExpandedImage : CollapsedImage;
}

TModelRect TFolderLayer::GetFullModelExtent()
{
    auto extent = EmptyModelRect;
    for (auto* child : FLayers)
        if (child->Visible())
            extent = UnionModelRect(extent, child->ExtentOrEmpty());
    return extent;
}

TFlatRect TFolderLayer::FullFlatExtent()
{
    auto extent = EmptyFlatRect;
    for (auto* child : FLayers)
        if (child->Visible())
            extent = UnionFlatRect(extent, child->FullFlatExtent());
    return extent;
}

// -- Storage -------------------------------------------------------------------------------

void TFolderLayer::SaveTo(TPropertyStream& Stream)
{
    TCompositionLayer::SaveTo(Stream);
    Stream.WriteInteger("LayerCount", LayerCount(), 0);
    for (int i = 0; i < LayerCount(); ++i) {
        auto* child = FLayers[size_t(i)];
        Stream.CreateDir("Layer_" + std::to_string(i));
        if (dynamic_cast<TLeftOutLayer*>(child) != nullptr) {
            // Written back as it was read: its class items and what the
            // saved-layer event added then are among what it keeps.
            child->SaveTo(Stream);
        } else {
            Stream.WriteGUID("LayerClassID", child->GetLayerClassID());
            Stream.WriteString("LayerClassName", child->ClassName(), "");
            child->SaveTo(Stream);
            child->LayerSaved(Stream);
        }
        Stream.Close();
    }
}

void TFolderLayer::LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode)
{
    if (Depth() > MaxFolderDepth)
        throw Exception(Format(SFolderTooDeep, MaxFolderDepth));
    TCompositionLayer::LoadFrom(Stream, ErrorMode);
    // A count beyond the directory's entries names directories that cannot
    // be there: looking each up would cost time without bound.
    const int count = std::min(Stream.ReadInteger("LayerCount", 0), Stream.Count());
    for (int i = 0; i < count; ++i) {
        const TPropertyDirScope dir(Stream, "Layer_" + std::to_string(i));
        if (!dir.Opened())
            continue;
        LoadChild(Stream, ErrorMode);
    }
}

void TFolderLayer::LoadChild(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode)
{
    TGUID classID = GUID_NULL;
    if (!Stream.ReadGUID("LayerClassID", classID))
        classID = GUID_NULL;
    const auto className = Stream.ReadString("LayerClassName", "");
    TCompositionLayer* child = nullptr;
    try {
        auto* composition = Composition();
        if (composition == nullptr)
            throw Exception(Format(SLayerClassNotRegistered, className));
        const auto& registration =
            composition->Unit().LayerClasses().GetLayerClassRegistration(classID, className);
        child = registration.LayerClass->Create(Page(), this);
        if (child == nullptr)
            throw Exception(Format(SLayerClassNotRegistered, className));
        child->LoadFrom(Stream, ErrorMode);
        child->LayerLoaded(Stream);
    } catch (const std::exception& error) {
        // No half layer stays in the tree: a child that failed goes whole.
        if (child != nullptr) {
            Extract(child);
            child->FParent = nullptr;
            try {
                delete child;
            } catch (...) {
                // Swallowed: freeing a broken child must not hide why it broke, which
                // is reported below.
            }
        }
        if (ErrorMode == cemAbortComposition)
            throw;
        std::string reason = error.what();
        const bool kept = KeepLeftOut(Stream, reason);
        ReportLeftOut(Stream, kept ? SLayerSkipped : SLayerNotKept, className, reason, ErrorMode);
    }
}

bool TFolderLayer::KeepLeftOut(TPropertyStream& Stream, std::string& reason)
{
    auto* composition = Composition();
    if (composition == nullptr)
        return false;
    std::unique_ptr<TPropertyStream> kept;
    try {
        kept = composition->Unit().Formats().CreateMemoryPropertyStream("", nullptr);
        TLeftOutLayer::CopyStored(Stream, *kept);
    } catch (const std::exception& error) {
        // Not kept: the report says that the layer goes at the next save.
        reason += std::string("; ") + error.what();
        return false;
    }
    auto* layer = new TLeftOutLayer(Page(), this, std::move(kept));
    layer->AfterConstruction();
    return true;
}

void TFolderLayer::ReportLeftOut(TPropertyStream& Stream, const char* report,
                                 const std::string& className, const std::string& reason,
                                 TCompositionErrorMode ErrorMode)
{
    // The caption as stored: the child that would have shown it is gone.
    std::string caption = SDefaultLayerCaption;
    try {
        caption = Stream.ReadString("Caption", SDefaultLayerCaption);
    } catch (const std::exception&) {
        // Swallowed: a caption that cannot be read leaves the default one: the report
        // still names the class and the reason.
    }
    const auto text = Format(report, caption, className, reason);
    WriteToLog(text, lpNone);
    if (auto* composition = Composition(); composition != nullptr && ErrorMode == cemInteractive)
        composition->LayerLeftOut(text);
}

} // namespace ovl
