#pragma once
// The ordered renderers of one figure definition id of a vector layer; the
// list owns them. It also keeps the name and GUID of the renderers data file
// the layer stores their per-figure data in.

#include "controls/inspector/PropertyControlRows.h"
#include "documents/renderers/RendererClass.h"
#include "figures/UpdatableObject.h"
#include "platform/rtl/Guid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TPropertyStream;
class TRenderer;
class TRendererRegistry;
class TVectorLayer;

class TRenderers : public TOwnedObject {
public:
    /// ALayer (may be nullptr) outlives the list. Registry: the classes
    /// stored renderers are made from; nullptr takes those of the layer's
    /// composition.
    TRenderers(TVectorLayer* ALayer, std::uint8_t AShapeType, int ADefID,
               const TRendererRegistry* Registry = nullptr);
    ~TRenderers() override;
    TRenderers(const TRenderers&) = delete;
    TRenderers& operator=(const TRenderers&) = delete;

    TUndoManager* GetUndoManager() override;

    int Count() const { return int(FRenderers.size()); }
    TRenderer* Items(int Index) const { return FRenderers.at(size_t(Index)).get(); }
    TVectorLayer* Layer() const { return FLayer; }
    int DefID() const { return FDefID; }
    std::uint8_t ShapeType() const { return FShapeType; }
    /// The classes stored renderers are made from; nullptr when neither the
    /// list nor its layer knows any.
    const TRendererRegistry* Registry() const;

    /// A new renderer of RendererClass at Index.
    TRenderer* Insert(int Index, TRendererClass RendererClass);
    /// A new renderer of RendererClass at the front (index 0).
    TRenderer* Add(TRendererClass RendererClass) { return Insert(0, RendererClass); }
    /// A renderer of the default class at the front; nullptr (nothing
    /// added) while no class is registered: a program that brings no
    /// renderer class still loads the documents that name renderers.
    TRenderer* AddDefault();
    /// Inserts an existing renderer, which the list then owns.
    void InsertReady(int Index, std::unique_ptr<TRenderer> Renderer);
    /// Removes Renderer without freeing it; nullptr when it is not listed.
    std::unique_ptr<TRenderer> Extract(TRenderer* Renderer);
    void Delete(int Index);
    void Remove(TRenderer* Renderer);
    void Clear();
    void Move(int FromIndex, int ToIndex);
    int IndexOf(const TRenderer* Renderer) const;

    /// "Count", then per renderer "Renderer_<i>" with "ClassName" and its
    /// settings in "Data", inside DirName when it is not empty.
    void SaveTo(TPropertyStream& Stream, const std::string& DirName);
    /// The renderers of a SaveTo in their stored order; a missing entry or
    /// one of an unknown class is skipped. An empty result gets the default
    /// renderer when a class is registered.
    void LoadFrom(TPropertyStream& Stream, const std::string& DirName);
    /// The check state of the whole list (unchecked when RenderersVisible is false).
    TCheckBoxState GetVisibleState(bool RenderersVisible) const;

    // Renderers data file of the layer.
    bool SaveRenderersToFile() const { return FSaveRenderersToFile; }
    void SetSaveRenderersToFile(bool value) { FSaveRenderersToFile = value; }
    const std::string& RenderersDataFileName() const { return FRenderersDataFileName; }
    void SetRenderersDataFileName(const std::string& value) { FRenderersDataFileName = value; }
    const TGUID& RenderersDataFileGuid() const { return FRenderersDataFileGuid; }
    void SetRenderersDataFileGuid(const TGUID& value) { FRenderersDataFileGuid = value; }

private:
    TVectorLayer* FLayer;
    std::uint8_t FShapeType;
    int FDefID;
    const TRendererRegistry* FRegistry;
    std::vector<std::unique_ptr<TRenderer>> FRenderers;
    bool FSaveRenderersToFile = false;
    std::string FRenderersDataFileName;
    TGUID FRenderersDataFileGuid{};
};

} // namespace ovl
