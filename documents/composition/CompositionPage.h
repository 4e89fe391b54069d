#pragma once
// A page of a layered composition: a root folder of layers, the active
// layer, a back page drawn beneath it, and the walks of its layer tree.

#include "documents/composition/CompositionUpdatableObject.h"
#include "documents/layers/CompositionLayer.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Guid.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class TAssembly;
class TFolderLayer;
class TLayeredComposition;
class TRootLayer;

inline constexpr const char* SDefaultPageCaption = "Лист";
inline constexpr const char* SUndoPageCaption = "Изменение имени листа";
inline constexpr const char* SUndoBackPage = "Изменение фонового листа";
/// No registered class opens the file: its name.
inline constexpr const char* SUnsupportedLayerFile = "Неподдерживаемый тип файла слоя \"%s\"";
/// One file that could not be added: its name, the reason.
inline constexpr const char* SLayerFileNotLoaded = "Файл \"%s\" не загружен\r\r(%s)";
/// Heading of the list of files that could not be added.
inline constexpr const char* SLayerFilesNotLoaded = "Следующие файлы не загружены:";

class TCompositionPage : public TCompositionUpdatableObject {
public:
    using TLayerProc = std::function<void(TCompositionLayer& layer)>;
    using TLayerFunc = std::function<bool(TCompositionLayer& layer)>;

    /// A page of AComposition (may be null) with an empty root folder.
    explicit TCompositionPage(TLayeredComposition* AComposition);
    ~TCompositionPage() override;

    TLayeredComposition* Composition() const { return FComposition; }
    const TGUID& Id() const { return FId; }
    /// The root folder (owned).
    TRootLayer& Layers() const { return *FLayers; }
    TTwinSlot& ComSlot() { return FCom; }
    /// The page's index in its composition; -1 without one.
    int PageIndex() const;

    const std::string& Caption() const { return FCaption; }
    /// Undoable ("Изменение имени листа"), ccPage.
    void SetCaption(const std::string& Value);
    bool Modified() const { return FModified; }
    void SetModified(bool value) { FModified = value; }
    /// The root folder's projection (null: none).
    TProjection* Projection() const;
    void SetProjection(const TProjection* value);

    // -- Active layer and back page ------------------------------------------------

    TCompositionLayer* ActiveLayer() const { return FActiveLayer; }
    /// A layer outside the page's tree is refused; ccLayer on change.
    void SetActiveLayer(TCompositionLayer* Value);
    /// Moves the active layer off layer, which is about to leave its folder.
    void ActiveLayerLeaving(TCompositionLayer& layer);
    const TGUID& BackPageID() const { return FBackPageID; }
    /// The page drawn beneath; null when none or gone.
    TCompositionPage* BackPage() const;
    /// False for null, for this page and for a page whose chain of back
    /// pages runs back to a page already met.
    bool AllowSetBackPage(const TCompositionPage* NewBackPage) const;
    /// Takes the id when such a page exists and AllowSetBackPage agrees,
    /// else the null id; undoable ("Изменение фонового листа").
    void SetBackPageID(const TGUID& Value);
    void SetBackPage(const TCompositionPage* Value);

    // -- The layer tree ------------------------------------------------------------

    /// LayerProc for every layer, a folder before its children.
    void ForEachLayer(const TLayerProc& LayerProc) const;
    /// The first layer, in the same order, LayerFunc accepts; null if none.
    TCompositionLayer* FirstLayerThat(const TLayerFunc& LayerFunc) const;
    /// The layer of that sequence id (asking gives ids to layers without).
    TCompositionLayer* LayerBySeqID(int ASeqID) const;
    /// The first layer captioned AName, letter case ignored, skipping
    /// ExcludingLayer and its children.
    TCompositionLayer* LayerByName(const std::string& AName,
                                   const TCompositionLayer* ExcludingLayer) const;
    /// Which numbers n >= 1 the page's layers (but ExcludingLayer and its
    /// children) already bear as captions Stem followed by n's decimal
    /// digits, letter case ignored as LayerByName ignores it: element n is
    /// true when taken. Sized the layer count + 2, so some n in 1 .. count
    /// + 1 is always free; greater numbers are not reported.
    std::vector<bool> NumbersTakenAfter(const std::string& Stem,
                                        const TCompositionLayer* ExcludingLayer) const;
    /// The union of the selected layers' flat extents.
    TFlatRect SelectedLayersExtent() const;
    /// The layers to draw below Root (the root folder when null), folders'
    /// children in list order or reversed as the composition says.
    void GetLayersForDrawing(std::vector<TCompositionLayer*>& LayersForDrawing, TFolderLayer* Root,
                             bool Printing) const;
    /// A layer of LayerClass (null: found by the file's extension) opening
    /// AFileName in AParent (null: the root). Exception SUnsupportedLayerFile
    /// when no class takes the file.
    TCompositionLayer* AddFromFile(const std::string& AFileName, TCompositionLayerClass LayerClass,
                                   TFolderLayer* AParent);
    /// Adds each file in order beside CurrentLayer; failures are gathered
    /// into one warning. The views' legends are rebuilt; when a layer was
    /// added to a page without data, the first view zooms to all. True when
    /// a layer was added.
    bool AddLayers(const std::vector<std::string>& LayerFileNames, TCompositionLayer* CurrentLayer);
    bool AddLayer(const std::string& LayerFileName, TCompositionLayer* CurrentLayer);

    // -- Painting --------------------------------------------------------------------

    /// One phase of drawing the back page, then the page's own layers; the
    /// phase data live in UpdateData (the caller owns it). A page reached
    /// again through its back pages draws nothing.
    virtual void UpdateFullContent(TCanvas& ACanvas, TCompositionCache* Cache,
                                   TCoordinateTransformator& FlatTransformator,
                                   TDrawPhase DrawPhase, TTickCount TimeOverTick,
                                   std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished);
    /// One phase of drawing the page's own layers bottom to top; the drawing
    /// phase stops before a layer once the paint clock reaches TimeOverTick.
    /// A partly transparent layer is drawn off-screen and blended.
    virtual void UpdateSelfContent(TCanvas& ACanvas, TCompositionCache* Cache,
                                   TCoordinateTransformator& FlatTransformator,
                                   TDrawPhase DrawPhase, TTickCount TimeOverTick,
                                   std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished);

    // -- Assemblies --------------------------------------------------------------------

    /// A new assembly appended (owned by the page).
    TAssembly& AddAssembly();
    /// Frees the assembly at Index; std::out_of_range outside the list.
    void DeleteAssembly(int Index);
    /// Moves an assembly; std::out_of_range outside the list.
    void MoveAssembly(int FromIndex, int ToIndex);
    int AssemblyCount() const { return int(FAssemblies.size()); }
    TAssembly& Assemblies(int index) const { return *FAssemblies.at(size_t(index)); }
    /// "Count" and one "Assembly_" + index directory per assembly, in the
    /// stream's current directory.
    void SaveAssemblies(TPropertyStream& Stream) const;
    /// Appends an assembly for each such directory.
    void LoadAssemblies(TPropertyStream& Stream);

    // -- Storage ---------------------------------------------------------------------

    /// "Caption", the root folder in "Layers" and, when there are any, the
    /// assemblies in "Assemblies".
    void SaveTo(TPropertyStream& Stream);
    /// Reads them; the root folder is cleared first.
    void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode);

    TUndoManager* GetUndoManager() override;

protected:
    void NotifyOwner() override;
    void ProcessChanges(std::uint32_t& Changes) override;

private:
    void DrawFullContent(TCanvas& ACanvas, TCompositionCache* Cache,
                         TCoordinateTransformator& FlatTransformator, TTickCount TimeOverTick,
                         std::unique_ptr<TObject>& UpdateData, bool& UpdateFinished);
    void DrawLayers(TCanvas& ACanvas, TCompositionCache* Cache,
                    TCoordinateTransformator& FlatTransformator, TTickCount TimeOverTick,
                    TObject* UpdateData, bool& UpdateFinished);
    bool Contains(const TCompositionLayer* layer) const;

    TGUID FId;
    TLayeredComposition* FComposition;
    std::string FCaption = SDefaultPageCaption;
    TGUID FBackPageID = GUID_NULL;
    bool FModified = false;
    TCompositionLayer* FActiveLayer = nullptr;
    std::unique_ptr<TRootLayer> FLayers;
    std::vector<std::unique_ptr<TAssembly>> FAssemblies;
    TTwinSlot FCom;
};

} // namespace ovl
