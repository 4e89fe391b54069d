#pragma once
// A layer of a composition page: caption, visibility, printability,
// editability, transparency, draw-scale range, clip region, optional
// projection and affine transform, individual grid and an optional data
// client. Every concrete layer class (folders, vector layers, rasters,
// drawings) derives from it.

#include "base/MenuVerb.h"
#include "base/values/Colors.h"
#include "documents/composition/CompositionUpdatableObject.h"
#include "documents/layers/CompositionLayerClass.h"
#include "figures/DataClientCreator.h"
#include "mapview/core/ContentTypes.h"
#include "platform/automation/TwinSlot.h"
#include "platform/gdi/Region.h"
#include "records/RectRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ovl {

class TAffineTransformation;
class TCanvas;
class TCompositionCache;
class TCompositionLayerAffine;
class TCompositionLayerGui;
class TCompositionPage;
class TCoordinateTransformator;
class TDataClient;
class TDeviceContext;
class TFolderLayer;
class TLayerAffineTransformationStep;
class TLayerClipRegion;
class TLayerDataEvents;
class TLayerProjectionTransformationStep;
class TLayeredComposition;
class TProjection;
class TProperties;
class TProperty;
class TPropertyStream;

/// The default caption of a layer.
inline constexpr const char* SDefaultLayerCaption = "Слой";
inline constexpr const char* SUndoLayerCaption = "Изменение имени слоя";
inline constexpr const char* SUndoLayerEditable = "Изменение редактируемости слоя";
inline constexpr const char* SUndoLayerVisible = "Изменение видимости слоя";
inline constexpr const char* SUndoLayerPrintable = "Изменение печатаемости слоя";
/// What LayerFileName says of a layer whose data the document keeps.
inline constexpr const char* SLayerDataInDocument = "(данные сохраняются в файле документа)";
/// The ending a duplicate's caption gets, then its numbered form.
inline constexpr const char* SLayerCopySuffix = "(копия)";
inline constexpr const char* SLayerCopyNumbered = "(копия %d)";
/// A layer's data file that could not be read: its name and the reason.
inline constexpr const char* SLayerDataNotLoaded = "Файл данных \"%s\" не загружен: %s";
/// A note the data file of a loaded layer gave (IDataLoadNotes): the layer's
/// caption, the file and the note.
inline constexpr const char* SLayerDataNote = "Слой \"%s\", файл данных \"%s\": %s";
/// Logged when a layer's extent could not be had: its caption and why.
inline constexpr const char* SLayerExtentFailed = "Охват слоя \"%s\" не получен, слой пропущен: %s";
/// Logged when a projection set on a layer takes no part in drawing: the
/// layer's caption and one of the reasons below.
inline constexpr const char* SLayerProjectionIdle = "Проекция слоя \"%s\" не применяется: %s";
/// The layer's class takes no projection: its name.
inline constexpr const char* SLayerProjectionUnsupported = "слои класса %s не проецируются";
inline constexpr const char* SLayerProjectionOff = "проецирование слоя выключено";
/// An enclosing folder is not projected: its caption.
inline constexpr const char* SLayerProjectionFolderOff = "выключено проецирование папки \"%s\"";
/// The layer takes its folder's projection: the folder's caption.
inline constexpr const char* SLayerProjectionOfFolder =
    "слой без собственной проекции проецируется проекцией папки \"%s\"";

enum TLayerVisibleState { lvsUnchecked, lvsChecked, lvsGrayed, lvsDisabled };

/// How loading a document meets a layer that cannot be read: ask (here:
/// skip and log), skip the layer, drop the page, or refuse the document.
enum TCompositionErrorMode { cemInteractive, cemIgnoreLayer, cemAbortPage, cemAbortComposition };

/// A change of a layer's drawing confined to an area: the area in the
/// layer's model coordinates and the device pixels the drawing reaches
/// beyond it.
struct TLayerPaintArea {
    /// Device pixels every area is grown by besides its slack: the rounding
    /// of its edges and the lines drawn on them.
    static constexpr int Margin = 2;
    TModelRect Area;
    int Slack = 0;
};

/// The state a layer keeps between the slices of UpdateContent.
struct TCompositionLayerUpdateContentData : public TObject {
    static constexpr int NoPlace = 0x7FFFFFFF;
    int UpdateItem = NoPlace;
    int UpdateDefId = NoPlace;
    int UpdateRenderer = NoPlace;
};

class TCompositionLayer : public TCompositionUpdatableObject {
public:
    static constexpr double DefaultMinDrawScale = 1e-6;
    static constexpr double DefaultMaxDrawScale = 1e6;
    static constexpr TColor DefaultGridColor = 8421504;
    static constexpr TImageIndex StateCheckedImage = 1;
    static constexpr TImageIndex StateUncheckedImage = 3;
    static constexpr TImageIndex StateDisabledImage = 1588;

    /// The clip regions a layer narrowed a device context with, the layer's
    /// own first, each with the clip it replaced.
    using TClipRestoreList = std::vector<std::pair<TLayerClipRegion*, std::optional<TRegion>>>;

    /// A layer of page (may be null) appended to parent (which then owns
    /// it; may be null). Callers make layers through the class
    /// (StaticClass()->Create), which also runs AfterConstruction.
    TCompositionLayer(TCompositionPage* APage, TFolderLayer* AParent);
    /// Tells the composition that the layer goes (unless the composition
    /// goes itself), closes the data client and detaches the twin.
    ~TCompositionLayer() override;

    /// The class of the layer base (abstract: it makes no layers).
    static TCompositionLayerClass StaticClass();
    /// The class of this layer.
    virtual TCompositionLayerClass ClassType() const { return StaticClass(); }
    const std::string& ClassName() const { return ClassType()->ClassName(); }
    /// The class id of this layer's class.
    TGUID GetLayerClassID() const { return ClassType()->LayerClassID(); }
    /// Runs once the layer is whole: tells the composition that a layer was
    /// added, unless it is loading.
    void AfterConstruction();

    // -- Place -------------------------------------------------------------------

    TCompositionPage* Page() const { return FPage; }
    TLayeredComposition* Composition() const { return FComposition; }
    TFolderLayer* Parent() const { return FParent; }
    /// Takes the layer out of its folder (not freed) and, with a folder,
    /// inserts it there at destPos clamped to 0 .. count. Not undoable.
    void SetParent(TFolderLayer* AParent, int destPos);
    /// Moves the layer to the end of AParent when it differs and is given.
    void SetParent(TFolderLayer* AParent);
    /// Index in the parent's list; -1 without parent.
    int GetIndex() const;
    /// The page (and composition) the layer belongs to; set when a folder
    /// takes it in.
    void SetPage(TCompositionPage* APage);
    /// 1 for folders.
    virtual int IsFolder() const { return 0; }

    // -- Identity ------------------------------------------------------------------

    /// The id unique within the composition; given from its counter on
    /// first ask (which marks the composition modified).
    int GetSeqID();
    /// The id as stored, 0 when none was given yet.
    int SeqID() const { return FSeqID; }
    const TGUID& LayerID() const { return FLayerID; }
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    TTwinSlot& ComSlot() { return FCom; }

    // -- Properties ----------------------------------------------------------------

    const std::string& Caption() const { return FCaption; }
    /// Undoable (SUndoLayerCaption), ccLayer.
    void SetCaption(const std::string& Value);
    /// SetCaption, then MakeUniqueCaption.
    void SetUniqueCaption(const std::string& ACaption);
    /// When another layer of the page bears the caption (letter case
    /// ignored), the trailing number is replaced by the first free one.
    void MakeUniqueCaption();
    bool Editable() const { return FEditable; }
    /// Undoable (SUndoLayerEditable), ccLayer; EditableChanged after.
    void SetEditable(bool Value);
    bool Visible() const { return FVisible; }
    /// Undoable (SUndoLayerVisible), ccObject, ccLayerVisible, ccLayer.
    void SetVisible(bool Value);
    bool Printable() const { return FPrintable; }
    /// Undoable (SUndoLayerPrintable), ccObject, ccLayer.
    void SetPrintable(bool Value);
    bool LegendExpanded() const { return FLegendExpanded; }
    void SetLegendExpanded(bool value) { FLegendExpanded = value; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool value) { FSelected = value; }
    bool ScaleCheck() const { return FScaleCheck; }
    void SetScaleCheck(bool value) { FScaleCheck = value; }
    /// The view scales (device pixels per flat unit) the layer is drawn at
    /// when ScaleCheck holds.
    double MinDrawScale() const { return FMinDrawScale; }
    double MaxDrawScale() const { return FMaxDrawScale; }
    void SetDrawScaleRange(double minScale, double maxScale);
    /// 0 opaque .. 255 fully transparent.
    std::uint8_t Transparency() const { return FTransparency; }
    void SetTransparency(std::uint8_t value) { FTransparency = value; }
    /// True when the layer's data changed since saved.
    virtual bool GetModified() { return FModified; }
    /// Stores value; true also marks the composition modified; ccLayer.
    virtual void SetModified(bool Value);

    // -- Grid --------------------------------------------------------------------------

    bool IndividualGrid() const { return FIndividualGrid; }
    void SetIndividualGrid(bool value) { FIndividualGrid = value; }
    double IndividualGridSizeX() const { return FIndividualGridSizeX; }
    double IndividualGridSizeY() const { return FIndividualGridSizeY; }
    void SetIndividualGridSize(double sizeX, double sizeY);
    TColor IndividualGridColor() const { return FIndividualGridColor; }
    void SetIndividualGridColor(TColor value) { FIndividualGridColor = value; }
    TContainerGridType IndividualGridType() const { return FIndividualGridType; }
    void SetIndividualGridType(TContainerGridType value) { FIndividualGridType = value; }

    // -- Projection and affine transform -----------------------------------------------

    bool Projected() const { return FProjected; }
    /// A projection of this layer or one below that the change leaves
    /// taking no part in drawing is logged, as SetProjection logs it.
    void SetProjected(bool value);
    bool IndividualProjection() const { return FIndividualProjection; }
    /// Logs as SetProjected.
    void SetIndividualProjection(bool value);
    /// Logs every projection of this layer and those below that takes no
    /// part in drawing, with why; a document does when it has been read.
    void LogIdleProjections() const;
    /// The layer's own projection (owned; may be null).
    TProjection* Projection() const { return FProjection.get(); }
    /// Stores a copy of Value (null: none); nothing for the own object.
    /// A projection that then takes no part in drawing (see
    /// GetValidProjection) is kept as given, and the log says why, at the
    /// level that is always written.
    void SetProjection(const TProjection* Value);
    /// Whether the layer's class takes a projection (folders do).
    virtual bool SupportProjection() const { return false; }
    /// SupportProjection, and no parent or a projected parent.
    bool CanProjected() const;
    /// Projected, CanProjected and, with a parent, a projected parent.
    bool GetValidProjected() const;
    /// The projection the layer's points go through: its own without
    /// parent or with IndividualProjection, else its folder's; null when not
    /// projected.
    TProjection* GetValidProjection() const;
    /// The layer's affine transform (owned, identity at first).
    TCompositionLayerAffine& Affine() const { return *FAffine; }
    TLayerProjectionTransformationStep& ProjectionStep() const { return *FProjectionStep; }
    TLayerAffineTransformationStep& AffineStep() const { return *FAffineStep; }

    // -- Clip region ----------------------------------------------------------------------

    /// The clip region (owned, always present).
    TLayerClipRegion& ClipRegion() const { return *FClipRegion; }
    bool ClipRegionDisabled() const { return FClipRegionDisabled; }
    void DisableClipRegion(bool Disabled) { FClipRegionDisabled = Disabled; }
    /// Narrows DC by the clip regions of the layer and its folders, the
    /// layer's first; null when the clip region is disabled.
    std::unique_ptr<TClipRestoreList> IntersectClipRegion(TDeviceContext& DC,
                                                          TCoordinateTransformator& Transformator);
    /// Puts back the clips of list, the last first; nothing for null.
    static void RestoreClipRegion(TDeviceContext& DC, std::unique_ptr<TClipRestoreList> OldRegion);

    // -- Visibility ----------------------------------------------------------------------

    /// lvsChecked when visible, else lvsUnchecked.
    virtual TLayerVisibleState GetVisibleState();
    /// The own state unless a folder above is unchecked.
    TLayerVisibleState GetValidVisibleState();
    /// Whether the layer and every folder above are visible, not fully
    /// transparent and, with a transformator of a known flat unit, within
    /// their draw-scale range. *ScaleRestricted (when given) tells whether a
    /// scale range stopped it.
    bool CanShow(TCoordinateTransformator* Transformator, bool CheckLayerOnly,
                 bool* ScaleRestricted);
    /// False when transformator (may be null) has a known flat unit, the
    /// layer's scale range is in force and the view scale lies outside it
    /// (both bounds times the size factor, inclusive).
    bool ScaleAllows(TCoordinateTransformator* transformator) const;
    /// The transparency drawn with: own and folders' combined; 255 when the
    /// layer or a folder above is invisible.
    std::uint8_t UsedTransparency() const;
    /// The layer-tree state icon of the valid visible state.
    TImageIndex GetLayerStateIndex();
    /// The layer-tree icon: the registration's image index; -1 without one.
    virtual TImageIndex GetLayerImageIndex(bool Expanded);
    /// True when the picture of a view leaves the layer out; false here.
    virtual bool ExcludeFromPicture() const { return false; }

    // -- Extents ---------------------------------------------------------------------------

    /// The model extent of the layer's data; empty here.
    virtual TModelRect GetFullModelExtent() { return EmptyModelRect; }
    /// The full model extent through the layer's model-to-flat chain; a
    /// layer whose extent cannot be had counts as empty (ExtentOrEmpty).
    virtual TFlatRect FullFlatExtent();
    /// GetFullModelExtent; when it raises, the empty rectangle, and the
    /// log names the layer and why (once for the same reason): one layer's
    /// data that cannot be read must not take the document's extent with it.
    TModelRect ExtentOrEmpty();
    virtual double GetPrecision() { return 0; }
    virtual void SetPrecision(double /*value*/) {}

    // -- Drawing -------------------------------------------------------------------------

    /// One phase of drawing; here: dpStarting makes the slice data,
    /// dpDrawing runs UpdateContentFigures, dpFinishing frees the data.
    virtual void UpdateContent(TCanvas& Canvas, TCompositionCache* Cache,
                               TCoordinateTransformator& Transformator, TDrawPhase DrawPhase,
                               TTickCount TimeOverTick, bool SelectedOnly, bool PaintDeselected,
                               std::unique_ptr<TObject>& Data, bool& UpdateFinished);
    /// Draws figures from the given place on; here: finished at once.
    virtual void UpdateContentFigures(TCanvas& Canvas, TCompositionCache* Cache,
                                      TCoordinateTransformator& Transformator,
                                      TTickCount TimeOverTick, bool SelectedOnly,
                                      bool PaintDeselected, int& CurrentUpdateFigure,
                                      int& CurrentDefId, int& CurrentRenderer,
                                      bool& UpdateFinished);
    /// The whole layer in its three phases without a time limit, inside its
    /// clip regions, through a draw job as a page draws it straight on a
    /// target (a partly transparent layer blended the same way): what the
    /// flash of its figures shows. Transformator leads to this layer; the
    /// first failure of a phase is raised once the layer is done with.
    void DrawContent(TCanvas& Canvas, TCompositionCache* Cache,
                     TCoordinateTransformator& Transformator, bool SelectedOnly,
                     bool PaintDeselected);

    // -- Changes of the drawing -------------------------------------------------------
    // The views keep a picture of each layer (see the page's painting); these
    // tell them when it is stale and where.

    /// Adds the kinds like the base and counts a change of the layer's own
    /// (its properties, owned objects or data): it may change what it draws.
    void AddChanges(TCompositionChanges changes);
    /// Count of the layer's own changes, 0 at first; what a child reports to
    /// its folder counts as the child's.
    std::uint64_t PaintChangeCount() const { return FPaintChangeCount; }
    /// PaintChangeCount of the layer and of every folder above it, with the
    /// composition's paint generation: a picture of the layer made at another
    /// value is stale.
    std::uint64_t PaintGeneration() const;
    /// Counts a change of the layer's drawing confined to ModelArea (in the
    /// layer's model coordinates, e.g. a figure's bounds before or after an
    /// edit; an empty one: the whole layer) and SlackPixels around it, and
    /// asks every view of the composition to redraw that area. Reports
    /// nothing to the document: the change itself does.
    void PaintAreaChanged(const TModelRect& ModelArea, int SlackPixels = 0);
    /// Adds the areas of the changes counted after Since; false when one of
    /// them had no area, or is no longer kept: the whole layer changed.
    bool PaintAreasSince(std::uint64_t Since, std::vector<TLayerPaintArea>& Areas) const;

    // -- Data client -----------------------------------------------------------------------

    TDataClient* Client() const { return FClient; }
    /// Takes client's use (the layer closes it when it goes); may be null.
    /// Figure data of the client that has no owner yet records its edits in
    /// the document's undo manager from now on (TLayerDataEvents).
    void SetClient(TDataClient* client);
    /// Ties the client's figure data, made anew by a reload, to the
    /// document's undo manager again.
    void FollowClientData();
    /// The layer's client when it is of fileType; null otherwise.
    virtual TDataClient* DataClientOfType(TFileType fileType) const;
    virtual int DataClientCount() const { return FClient != nullptr ? 1 : 0; }
    virtual TDataClient* DataClient(int /*index*/) const { return FClient; }
    virtual std::string GetFileName() const;
    /// The client's file name, or SLayerDataInDocument.
    virtual std::string LayerFileName() const;
    bool GetFileLocked() const;
    void SetFileLocked(bool Value);
    virtual void ReloadClient();
    /// The client's data were reloaded: not modified any more.
    virtual void ClientDataReloaded() { SetModified(false); }
    /// The client dialogs: true when the client (or its file) changed; then
    /// the document is modified, every view and layer showing the client's
    /// data hears of it (NotifyDataClientChanged) and the legends rebuild.
    bool FindFileDialog();
    bool ChangeFileNameDialog();
    bool ChangeFileName(const std::string& ANewFileName);

    // -- Lifecycle ------------------------------------------------------------------------

    virtual bool CanDelete() { return true; }
    virtual bool CanSave() { return true; }
    /// Writes the layer's own data (its client's file); nothing here.
    virtual void Save() {}
    /// Writes the layer's items into the stream's current directory.
    virtual void SaveTo(TPropertyStream& Stream);
    /// Reads them; the base ignores ErrorMode. Errors leave the layer with
    /// what was read before.
    virtual void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode);
    /// A copy of the layer at the end of the same folder, with a new id and
    /// a "(копия)" caption. Owned by the folder.
    TCompositionLayer* Duplicate();
    /// Assembly data of the layer; empty here.
    virtual std::vector<std::uint8_t> RememberAssemblyData(bool Renderers);
    virtual void ApplyAssemblyData(const std::vector<std::uint8_t>& /*Data*/, bool /*Renderers*/) {}
    bool SupportsAssemblyData(bool Renderers);
    virtual std::string GetDescriptionAtPos(TModelPoint& /*Pos*/, double /*Delta*/) { return {}; }
    /// The legend rows of the layer; none here.
    virtual void GetLegendProperties(TProperties& /*Properties*/, bool /*LayerHidden*/) {}
    virtual void SetLegendProperty(TProperty& /*Prop*/, bool /*StateClicked*/) {}
    /// Asks the composition's views to refresh the layer's legend.
    void RefreshLegends(bool Rebuild);
    /// The user-interface object of the layer (owned), made on first use.
    TCompositionLayerGui& Gui();

    // -- Owner events ------------------------------------------------------------------------

    TUndoManager* GetUndoManager() override;
    /// An owned object changed: ccObject; the clip region also runs
    /// ClipRegionChanged.
    void ObjectChanged(TObject* Sender, std::uint32_t Changes) override;

protected:
    void NotifyOwner() override;
    /// For layer classes over a data file: takes the client of the reference
    /// stored at Stream's directory (TDataClient::SaveTo wrote it) as the
    /// layer's client. A data file that cannot be read is looked for in the
    /// file manager's find-file dialog when ErrorMode is cemInteractive
    /// (outside the preview load); when it still cannot be read the client is
    /// closed and SLayerDataNotLoaded raised, naming the file and why, so
    /// that the folder loading the layer leaves it out and says so. What a
    /// loaded file tells of its load (IDataLoadNotes) is logged and, when
    /// ErrorMode is cemInteractive, listed in the load's message
    /// (SLayerDataNote). Creator may be null (the type's own).
    TDataClient* LoadDataClient(TPropertyStream& Stream, TFileType ClientType,
                                TDataClientCreatorClass Creator, TCompositionErrorMode ErrorMode);
    virtual void ClipRegionChanged() {}
    virtual void EditableChanged() {}
    /// The composition's layer-saved and layer-loaded events.
    void LayerSaved(TPropertyStream& Stream);
    void LayerLoaded(TPropertyStream& Stream);
    /// The caption a new layer gets made unique within the page (for
    /// constructors: nothing is recorded).
    void SetInitialUniqueCaption(const std::string& stem);

private:
    friend class TFolderLayer;

    // The caption derived from stem that no other layer of the page bears.
    std::string UniqueCaptionFor(const std::string& caption) const;
    template <class T>
    void SetRecorded(T& field, const T& value, const char* undoCaption, TCompositionChanges changes,
                     void (TCompositionLayer::*setter)(T));
    void SetBooleanRecorded(bool& field, bool value, const char* undoCaption,
                            TCompositionChanges changes, void (TCompositionLayer::*setter)(bool));
    void DataClientChanged();
    // Runs a client operation that may hand back another client, the data
    // tie released around it; the client that comes out.
    TDataClient* SwitchedClient(const std::function<TDataClient*()>& call);
    // Releases the client's data and closes the layer's use of it.
    void DropClient();
    // Counts a change of the layer's drawing without an area.
    void CountPaintChange();
    void LoadProjection(TPropertyStream& Stream);

    TCompositionPage* FPage;
    TLayeredComposition* FComposition;
    std::uint64_t FPaintChangeCount = 0;
    /// The count of the last change without an area.
    std::uint64_t FPaintWholeChange = 0;
    /// The latest changes with an area: their count and model area, oldest
    /// first, at most MaxPaintAreas.
    std::vector<std::pair<std::uint64_t, TLayerPaintArea>> FPaintAreas;
    TFolderLayer* FParent;
    int FTag = 0;
    std::string FCaption = SDefaultLayerCaption;
    // Why the extent last failed, so that asking again does not log again.
    std::string FExtentFailure;
    bool FLegendExpanded = true;
    bool FSelected = false;
    bool FEditable = true;
    bool FVisible = true;
    bool FPrintable = true;
    bool FScaleCheck = false;
    bool FModified = false;
    double FMinDrawScale = DefaultMinDrawScale;
    double FMaxDrawScale = DefaultMaxDrawScale;
    std::uint8_t FTransparency = 0;
    std::unique_ptr<TLayerClipRegion> FClipRegion;
    bool FClipRegionDisabled = false;
    bool FProjected = true;
    bool FIndividualProjection = false;
    std::unique_ptr<TProjection> FProjection;
    std::unique_ptr<TLayerProjectionTransformationStep> FProjectionStep;
    std::unique_ptr<TCompositionLayerAffine> FAffine;
    std::unique_ptr<TLayerAffineTransformationStep> FAffineStep;
    bool FIndividualGrid = false;
    double FIndividualGridSizeY = 1;
    double FIndividualGridSizeX = 1;
    TColor FIndividualGridColor = DefaultGridColor;
    TContainerGridType FIndividualGridType = cgtCrossesBeneath;
    std::unique_ptr<TCompositionLayerGui> FGui;
    TTwinSlot FCom;
    TDataClient* FClient = nullptr;
    std::unique_ptr<TLayerDataEvents> FDataEvents;
    int FSeqID = 0;
    TGUID FLayerID;
};

} // namespace ovl
