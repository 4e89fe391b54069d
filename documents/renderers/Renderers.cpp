/*
 * Owns a layer's renderers in an ordered list and edits, saves and restores that list. Insert has
 * the class create a renderer with this list as its owner, and InsertReady puts it in place.
 * Classes come from the registry given to the constructor, or else from the one reached through
 * the layer's composition. Loading replaces the whole list, looking up each stored class name in
 * that registry.
 */
#include "documents/renderers/Renderers.h"

#include "base/streams/PropertyStream.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/VectorLayer.h"
#include "documents/renderers/Renderer.h"
#include "documents/renderers/RendererRegistry.h"

#include <algorithm>

namespace ovl {

// For a null layer the cast yields null, which is why GetUndoManager and Registry test their
// pointers.
TRenderers::TRenderers(TVectorLayer* ALayer, std::uint8_t AShapeType, int ADefID,
                       const TRendererRegistry* Registry)
    : TOwnedObject(dynamic_cast<IObjectEvents*>(ALayer)), FLayer(ALayer), FShapeType(AShapeType),
      FDefID(ADefID), FRegistry(Registry)
{
}

TRenderers::~TRenderers() = default;

TUndoManager* TRenderers::GetUndoManager()
{
    return FOwnerEvents != nullptr ? FOwnerEvents->GetUndoManager() : nullptr;
}

const TRendererRegistry* TRenderers::Registry() const
{
    if (FRegistry != nullptr)
        return FRegistry;
    // Looked up on each call and not kept, so a layer that joins a composition later still finds
    // its registry.
    if (FLayer != nullptr && FLayer->Composition() != nullptr)
        return &FLayer->Composition()->Unit().Renderers();
    return nullptr;
}

TRenderer* TRenderers::Insert(int Index, TRendererClass RendererClass)
{
    // AddDefault passes null here when the registry holds no class.
    if (RendererClass == nullptr)
        return nullptr;
    std::unique_ptr<TRenderer> renderer(RendererClass->Create(this));
    TRenderer* result = renderer.get();
    InsertReady(Index, std::move(renderer));
    return result;
}

TRenderer* TRenderers::AddDefault()
{
    const TRendererRegistry* registry = Registry();
    return registry != nullptr ? Add(registry->DefaultClass()) : nullptr;
}

void TRenderers::InsertReady(int Index, std::unique_ptr<TRenderer> Renderer)
{
    if (!Renderer)
        return;
    // Clamping makes any index usable: with 3 renderers, -1 inserts at 0 and 9 at 3, the end.
    Index = std::clamp(Index, 0, Count());
    FRenderers.insert(FRenderers.begin() + Index, std::move(Renderer));
}

std::unique_ptr<TRenderer> TRenderers::Extract(TRenderer* Renderer)
{
    const int index = IndexOf(Renderer);
    if (index < 0)
        return nullptr;
    // Ownership passes to the caller, but the renderer's own link to this list is not changed
    // here.
    std::unique_ptr<TRenderer> result = std::move(FRenderers[size_t(index)]);
    FRenderers.erase(FRenderers.begin() + index);
    return result;
}

void TRenderers::Delete(int Index)
{
    // Out of the list first: the renderer's destructor may ask for its index.
    std::unique_ptr<TRenderer> gone = std::move(FRenderers.at(size_t(Index)));
    // Removes only the emptied slot; the renderer dies with gone when the function ends. A bad
    // index has already thrown from at(), leaving the list unchanged.
    FRenderers.erase(FRenderers.begin() + Index);
}

void TRenderers::Remove(TRenderer* Renderer)
{
    // For a renderer not in this list Extract returns an empty pointer, and nothing happens.
    Extract(Renderer).reset();
}

void TRenderers::Clear()
{
    std::vector<std::unique_ptr<TRenderer>> gone;
    // Swapped out first, so that renderers being destroyed see an empty list if they ask for their
    // index.
    gone.swap(FRenderers);
}

void TRenderers::Move(int FromIndex, int ToIndex)
{
    if (FromIndex == ToIndex)
        return;
    std::unique_ptr<TRenderer> moved = std::move(FRenderers.at(size_t(FromIndex)));
    FRenderers.erase(FRenderers.begin() + FromIndex);
    // ToIndex counts positions after the removal: in A B C, moving 0 to 2 leaves B C, then inserts
    // at 2 to give B C A.
    ToIndex = std::clamp(ToIndex, 0, Count());
    FRenderers.insert(FRenderers.begin() + ToIndex, std::move(moved));
}

int TRenderers::IndexOf(const TRenderer* Renderer) const
{
    for (size_t i = 0; i < FRenderers.size(); ++i)
        if (FRenderers[i].get() == Renderer)
            return int(i);
    return -1;
}

void TRenderers::SaveTo(TPropertyStream& Stream, const std::string& DirName)
{
    if (!DirName.empty())
        Stream.CreateDir(DirName);
    Stream.WriteInteger("Count", Count(), 0);
    for (int i = 0; i < Count(); ++i) {
        Stream.CreateDir("Renderer_" + std::to_string(i));
        // The class name lies beside Data and not inside it, because loading must choose the class
        // before a renderer can read its settings.
        Stream.WriteString("ClassName", Items(i)->ClassType()->ClassName(), "");
        Stream.CreateDir("Data");
        Items(i)->SaveTo(Stream);
        Stream.Close();
        Stream.Close();
    }
    if (!DirName.empty())
        Stream.Close();
}

void TRenderers::LoadFrom(TPropertyStream& Stream, const std::string& DirName)
{
    Clear();
    const TRendererRegistry* registry = Registry();
    const bool inDir = !DirName.empty();
    if (!inDir || Stream.OpenDir(DirName)) {
        // A stored number above Stream.Count() is cut down to it, and a negative one runs the loop
        // no times.
        const int count = std::min(Stream.ReadInteger("Count", 0), Stream.Count());
        for (int i = 0; i < count; ++i) {
            if (!Stream.OpenDir("Renderer_" + std::to_string(i)))
                continue;
            const std::string name = Stream.ReadString("ClassName", "");
            const TRendererClass rendererClass =
                registry != nullptr ? registry->FindRendererClass(name) : nullptr;
            // An entry of an unknown class is skipped and later ones close the gap: if the second
            // of three is unknown, the third lands at index 1.
            if (rendererClass != nullptr) {
                TRenderer* renderer = Insert(Count(), rendererClass);
                // Without a Data directory the renderer stays in the list with the settings it was
                // created with.
                if (renderer != nullptr && Stream.OpenDir("Data")) {
                    renderer->LoadFrom(Stream);
                    Stream.Close();
                }
            }
            Stream.Close();
        }
        if (inDir)
            Stream.Close();
    }
    // Also reached when the directory is missing; without a registry or a default class the list
    // stays empty.
    if (FRenderers.empty())
        AddDefault();
}

TCheckBoxState TRenderers::GetVisibleState(bool RenderersVisible) const
{
    if (!RenderersVisible)
        return cbUnchecked;
    bool checked = false;
    bool unchecked = false;
    for (const auto& renderer : FRenderers) {
        const TCheckBoxState state = renderer->GetVisibleState();
        // One grayed renderer decides the result, so the rest need no look.
        if (state == cbGrayed)
            return cbGrayed;
        (state == cbChecked ? checked : unchecked) = true;
    }
    if (checked && unchecked)
        return cbGrayed;
    // An empty list leaves both flags false and so reads as unchecked.
    return checked ? cbChecked : cbUnchecked;
}

} // namespace ovl
