#pragma once
// The layer that shows and edits the figures of a data client: the contract
// between the editing map view and any kind of vector data. Figures are
// grouped by a figure definition id (DefId); each group is offered as the
// records of a layer dataset with built-in, calculated and lookup fields,
// described, classified, selected and transformed. Every figure-level
// question gets a neutral answer here that a concrete layer class overrides.

#include "documents/layers/FeatureLayer.h"
#include "documents/layers/LayerFigureList.h"
#include "figures/Figure.h"
#include "mapview/core/ContentTypes.h"
#include "platform/rtl/Guid.h"
#include "records/CurveRecords.h"
#include "records/GeometryArrays.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ovl {

class ICoordinateConvertor;
class TBrowserItems;
class TCanvas;
class TCoordinateTransformator;
class TDatasetLinks;
class TField;
class TFigure;
class TFigurePack;
class THotLink;
class TMapView;
class TLayerDataset;
class TProjection;
class TProperties;
class TProperty;
class TRenderer;
class TRenderers;
class TShapeFigure;
class TShapePolygon;
class TShapePolyline;
class TStringList;
class TVectorComposition;
class TFigureEditingView;

inline constexpr const char* SFiguresTransformProgress = "Преобразование координат фигур...";
inline constexpr const char* SFlatTransformProgress = "Преобразование координат...";
inline constexpr const char* SUniqueValuesProgress = "Классификация по \"%s\"...";
inline constexpr const char* SUniqueValuesFromLookup =
    "Заданное поле настроено для ввода из справочника.\rВзять значения атрибута из справочника?";
inline constexpr const char* SUniqueValuesTooManyWarning =
    "Слой имеет слишком много разных значений атрибута %s\r(уже найдено %d). Продолжить поиск?";
inline constexpr const char* SUniqueValuesTooManyError =
    "Классификация невозможна, т.к. слишком много разных значений атрибута %s (более %d).";
inline constexpr const char* SNextRenderersMenuCaption = "Следующего вида";

/// The figure definition id of a layer without groups: every figure.
inline constexpr int AllDefIds = -1;
/// The id that names the layer's main dataset.
inline constexpr int MainDefId = -2;

/// Snap options of a layer's figures (a bit set, stored as one byte).
enum TFigureSnapOption : std::uint8_t {
    fsoSnapAfterDraw = 1,
    fsoSnapAfterEdit = 2,
    fsoSnapToSelfAfterDraw = 4,
    fsoSnapToSelfAfterEdit = 8,
};
using TFigureSnapOptions = std::uint8_t;

/// How an adjust point goes to snap geometry: alone, or with its whole figure.
enum TAdjustPointSnapType { asMovePoint, asMoveFigure };

inline constexpr const char* SSnapFigureToGrid = "Подтяжка фигуры к сетке";

/// How many figures of the layer are visible, as last computed.
enum TVisibilityState { vsUnknown, vsAllUnvisible, vsPartiallyVisible, vsAllVisible };

/// Filter of figures at a point: Figure passes when true.
using TFigureFilterFunc = bool (*)(TFigure* Figure, void* Data);

class TVectorLayer : public TFeatureLayer {
public:
    TVectorLayer(TCompositionPage* APage, TFolderLayer* AParent);
    /// Detaches every attached dataset (last first) before the layer goes.
    ~TVectorLayer() override;

    static TCompositionLayerClass StaticClass();
    TCompositionLayerClass ClassType() const override { return StaticClass(); }

    // -- Datasets ----------------------------------------------------------------

    /// The layer's own dataset aimed at ADefID and opened. An error while
    /// opening reaches the caller only with RaiseException; otherwise the
    /// dataset comes back closed. Owned by the layer.
    TLayerDataset* Dataset(int ADefID, bool RaiseException);
    /// The dataset of Figure's DefId positioned on Figure.
    TLayerDataset* Dataset(TFigure* Figure, bool RaiseException);
    /// Dataset(MainDefId, RaiseException).
    TLayerDataset* MainDataset(bool RaiseException) { return Dataset(MainDefId, RaiseException); }
    /// The layer datasets attached to this layer (not owned).
    int UserDatasetCount() const { return int(FUserDatasets.size()); }
    TLayerDataset* GetUserDataset(int Index) const { return FUserDatasets.at(size_t(Index)); }
    /// Called by a layer dataset when its layer becomes / stops being this one.
    void AttachDataset(TLayerDataset* ADataset);
    void DetachDataset(TLayerDataset* ADataset);
    /// Every attached dataset, the last first: Refresh with ReloadFigures,
    /// else Resync; a failing dataset does not stop the others.
    void RefreshDatasets(bool ReloadFigures);
    /// Every attached dataset closed and reopened with the reactivation flag
    /// set, so that browsers take its new items.
    void ReactivateDatasets();
    /// New figures join the attached datasets that show all their figures.
    void AddFigureToDatasets(TFigure* Figure);
    void AddFiguresToDatasets(const std::vector<TFigure*>& AFigures);
    /// Deleted figures leave every attached dataset.
    void RemoveFigureFromDatasets(TFigure* Figure);
    void RemoveFiguresFromDatasets(const std::vector<TFigure*>& Figures);
    virtual void RemoveFigureFinished() {}

    // -- Browser items -------------------------------------------------------------

    /// The browser items of a DefId, made on first use from the built-in
    /// fields; nullptr for a DefId the layer does not have (-1 always has
    /// items) or when they cannot be made. Owned by the layer.
    TBrowserItems* GetDefIDBrowserItems(int DefID);
    /// Brings every stored item list in step with the current fields.
    void UpdateBrowserItems();

    // -- Figures -------------------------------------------------------------------

    void SetFiguresVisible(const std::vector<TFigure*>& Figures, bool Value);
    void InvertFiguresVisible(const std::vector<TFigure*>& Figures);
    void InvertAllFiguresVisible();
    /// Every figure gets Visible := not Value, the opposite of
    /// SetFiguresVisible: SetAllFiguresVisible(true) hides them all. Scripts
    /// and layers written for the system call it that way round, so the flag
    /// stays as they know it.
    void SetAllFiguresVisible(bool Value);
    void UnselectAll();
    /// The figures of GetSelectedFigures as a plain list.
    void GetSelectedFigureList(TLayerFigures& Figures);
    /// The figures inside (OnlyInside) or meeting polygon S.
    void GetFiguresInPolygon(TShapePolygon& S, TLayerFigures& Figures, bool OnlyInside);
    /// The figures that polyline S passes (points within the precision).
    void GetFiguresAtPolyline(TShapePolyline& S, TLayerFigures& Figures);
    /// Adds every figure of GetAllFigures to the pack; nothing for nullptr.
    void GetAllFigurePack(TFigurePack* AllFigures);
    /// Moves adjust point AdjustPointIndex of Figure to Pos in one simple step
    /// (from where the point is now).
    void MoveAdjustPoint(TFigure* Figure, int AdjustPointIndex, TModelPoint& Pos,
                         TCoordinateTransformator* Transformator);
    /// Prepares Figure's render data again for every renderer of its DefId.
    void RefreshFigureRendering(TFigure* Figure);
    /// Asks the composition's views to redraw Figure's place: its bounds
    /// grown by the renderers' slack, as a change of the layer's drawing
    /// confined to them (PaintAreaChanged).
    void RefreshImageForFigure(TFigure* Figure);
    /// One phase of drawing with every renderer of the layer lent the
    /// canvas and transformator for that call only (TLayerPaintContext).
    void UpdateContent(TCanvas& Canvas, TCompositionCache* Cache,
                       TCoordinateTransformator& Transformator, TDrawPhase DrawPhase,
                       TTickCount TimeOverTick, bool SelectedOnly, bool PaintDeselected,
                       std::unique_ptr<TObject>& Data, bool& UpdateFinished) override;
    /// The visibility state, computed first when unknown and visible.
    TVisibilityState CurrentVisibilityState();
    void SetVisibilityState(TVisibilityState value) { FVisibilityState = value; }
    /// The composition when it is a vector composition; nullptr otherwise.
    TVectorComposition* VectorComposition() const;
    /// Marks the layer modified and redraws the composition's views.
    void FiguresChanged();

    // -- Coordinate transforms -------------------------------------------------------

    void TransformCoordinatesAffine(TFigure* Figure, double A, double B, double C, double D,
                                    double E, double F);
    void TransformFiguresCoordinatesAffine(const std::vector<TFigure*>& Figures, double A, double B,
                                           double C, double D, double E, double F);
    /// Through the container's flat coordinates: model to flat, Convertor,
    /// flat to model.
    void TransformCoordinatesFlat(TFigure* Figure, ICoordinateConvertor& Convertor,
                                  TMapView& Container);
    void TransformFiguresCoordinatesFlat(const std::vector<TFigure*>& Figures,
                                         ICoordinateConvertor& Convertor, TMapView& Container);
    void TransformCoordinatesAffineFlat(TFigure* Figure, double A, double B, double C, double D,
                                        double E, double F, TMapView& Container);
    void TransformFiguresCoordinatesAffineFlat(const std::vector<TFigure*>& Figures, double A,
                                               double B, double C, double D, double E, double F,
                                               TMapView& Container);
    /// Through the projection's directions; nothing for nullptr.
    void TransformFiguresCoordinatesProject(const std::vector<TFigure*>& Figures,
                                            TProjection* Projection);
    void TransformFiguresCoordinatesUnproject(const std::vector<TFigure*>& Figures,
                                              TProjection* Projection);
    void MoveFigureModel(TFigure* Figure, const TModelPoint& Delta);
    void MoveFiguresModel(const std::vector<TFigure*>& Figures, const TModelPoint& Delta);
    void MoveFigureFlat(TFigure* Figure, const TFlatPoint& Delta, TMapView& Container);
    void MoveFiguresFlat(const std::vector<TFigure*>& Figures, const TFlatPoint& Delta,
                         TMapView& Container);

    // -- Descriptions and values -----------------------------------------------------

    /// The description of Figure in its DefId's info format.
    std::string GetFigureDescription(TFigure* Figure);
    /// The figure's caption.
    std::string GetFigureName(TFigure* Figure);
    /// The description of the first visible figure within Delta of Pos.
    std::string GetDescriptionAtPos(TModelPoint& Pos, double Delta) override;
    /// Whether some DefId has a possible hot link.
    bool HotLinkSupported();
    /// Whether a click at Pos (model) in Container would run a hot link:
    /// HotLinkExistsWithin with the 5-pixel tolerance of the view.
    bool HotLinkExists(TMapView& Container, const TModelPoint& Pos);
    /// Whether the first visible figure within Delta (model units) of Pos
    /// has a possible hot link whose attribute field can carry a hot-link
    /// text and is not null, with a text or default parameters to run.
    bool HotLinkExistsWithin(const TModelPoint& Pos, double Delta);
    /// Runs the hot link of Figure's DefId with AttrValue among the actions
    /// of the documents' unit; nothing without a figure or a possible hot
    /// link. Raises what THotLink::Execute raises.
    void HotLinkAction(TMapView* Container, TFigure* Figure, const std::string& AttrValue);
    /// The distinct texts of field AttrName over the DefId's records, sorted
    /// numbers first by value; false when there are too many (the user is
    /// warned at WarningCount and told at ErrorCount). A missing field gives
    /// true and no values.
    virtual bool FindUniqueValues(int DefID, const std::string& AttrName,
                                  std::vector<std::string>& Values, bool ShowWarning,
                                  bool ShowError, int WarningCount, int ErrorCount,
                                  bool ShowProgress);
    /// The order FindUniqueValues sorts in: numbers (a whole text, or its
    /// longest leading number) by value when both read as numbers, else texts.
    static int CompareUniqueValues(const std::string& A, const std::string& B,
                                   char DecimalSeparator);

    // -- Snapping options ------------------------------------------------------------

    TFigureSnapOptions FigureSnapOptions() const { return FFigureSnapOptions; }
    void SetFigureSnapOptions(TFigureSnapOptions value) { FFigureSnapOptions = value; }
    /// Sequence ids of the layers this layer's figures snap to.
    std::vector<int>& SnapLayers() { return FSnapLayers; }
    /// How adjust point Number of Figure snaps; alone here.
    virtual TAdjustPointSnapType GetAdjustPointSnapType(TFigure* /*Figure*/, int /*Number*/)
    {
        return asMovePoint;
    }

    // -- Snapping (the layer's figures onto those of its snap layers) -------------------

    /// With Alt held the whole figure moves onto the nearest snap geometry;
    /// otherwise each adjust point does. True when something moved.
    virtual bool SnapFigure(TFigure* Figure);
    /// Moves one adjust point onto the nearest snap geometry of the snap
    /// layers when it is nearer than the precision.
    virtual bool SnapFigureAdjustPoint(TFigure* Figure, int AdjustPointIndex);
    /// Shifts Figure of FigureLayer by the shortest pull of any of its
    /// adjust points onto the snap layers (nearer than this layer's precision).
    virtual bool SnapFigureToNearestAdjustPoint(TVectorLayer* FigureLayer, TFigure* Figure);
    /// SnapToFigure for each figure (all of them); true when any moved.
    virtual bool SnapToFigures(const std::vector<TFigure*>& Figures);
    /// The figures of every layer of the page that snaps to this one move
    /// their points onto Figure. True when any point moved.
    bool SnapToFigure(TFigure* Figure);
    /// SnapFigure for each figure after all were checked for read-only.
    bool SnapFigures(const std::vector<TFigure*>& Figures);
    /// On the layer snapped to: the distance from adjust point
    /// AdjustPointIndex of Figure (of FigureLayer) to this layer's nearest
    /// snap point, else (none within MaxShift) segment, else circle; the
    /// snapped point and its figure are given back. 1.7e308 for none.
    double CanSnapFigureAdjustPoint(TFigure* Figure, int AdjustPointIndex, double MaxShift,
                                    TVectorLayer* FigureLayer, TFigure*& SnapToFigure,
                                    TModelPoint& SnappedPoint);
    /// This layer's figures around ToFigure (of ToLayer) move their adjust
    /// points onto its circles, segments and points within the precision.
    bool CanSnapToFigureAdjustPoint(TFigure* ToFigure, TVectorLayer* ToLayer);
    /// On the layer snapped to: each adjust point of Figure (of FigureLayer)
    /// moves onto this layer's nearest snap geometry within MaxShift, unless
    /// the move is below 1e-10 of the figure's size.
    bool SnapVectorFigure(TVectorLayer* FigureLayer, TFigure* Figure, double MaxShift);
    /// Moves the adjust points of Figure to the view's grid, as one undo
    /// step; Interactive keeps the composition's only-near rule.
    void SnapFigureToGrid(TFigure* Figure, bool ForceSnap, bool Interactive);
    void SnapFiguresToGrid(const std::vector<TFigure*>& Figures, bool ForceSnap, bool Interactive);

    // -- Renderers data file ----------------------------------------------------------

    /// Writes the renderers' per-figure data of ADefIds beside data file
    /// AFileName; true when the file name (given back in ARenderersFileName)
    /// changed.
    bool SaveRenderersDataToFile(const std::string& AFileName, std::string& ARenderersFileName,
                                 const TGUID& AGuid, const std::vector<int>& ADefIds);
    /// Reads them back; true when the file matched and was read.
    bool LoadRenderersDataFromFile(const std::string& AFileName,
                                   const std::string& ARenderersFileName, const TGUID& AGuid,
                                   const std::vector<int>& ADefIds);

    bool RenderersDataModified() const { return FRenderersDataModified; }
    void SetRenderersDataModified(bool value) { FRenderersDataModified = value; }

    // -- Storage -----------------------------------------------------------------------

    void SaveTo(TPropertyStream& Stream) override;
    void LoadFrom(TPropertyStream& Stream, TCompositionErrorMode& ErrorMode) override;
    /// A renderer's legend row: the renderer takes the row, else its check
    /// box sets the renderer's visibility; the views redraw.
    void SetLegendProperty(TProperty& Prop, bool StateClicked) override;
    /// The data were reloaded: the datasets read their figures again.
    void ClientDataReloaded() override;

    // -- Figure-level operations (neutral here) -----------------------------------------

    /// Reads a built-in field of Figure into Buffer (when given); true for
    /// the built-in fields.
    virtual bool GetFigureFieldData(const TField& Field, TFigure* Figure, void* Buffer);
    /// Writes "_Visible", "_Selected" or "_ReadOnly" from Buffer, marks the
    /// layer modified and redraws; true for the built-in fields.
    virtual bool SetFigureFieldData(const TField& Field, TFigure* Figure, const void* Buffer);
    virtual TDatasetLinks* LayerDatasetLinks() { return nullptr; }
    virtual TDatasetLinks* DefIDDatasetLinks(int /*DefID*/) { return nullptr; }
    /// Makes ADataset the layer's own dataset (a new plain layer dataset
    /// for nullptr).
    virtual void CreateDataset(std::unique_ptr<TLayerDataset> ADataset);
    virtual bool DataLoaded() { return true; }
    virtual bool SwitchItemState(TFigure* /*Figure*/, int /*State*/) { return false; }
    virtual THotLink* GetHotLink(int /*DefID*/) { return nullptr; }
    /// The layer's DefIds, filled by FillDefIDList on the first call.
    virtual const std::vector<int>& GetDefIDs();
    virtual int GetDefIDFigureCount(int /*DefID*/) { return 0; }
    virtual int GetDefIDShapeType(int /*DefID*/) { return 0; }
    virtual int GetRendererCount(int /*DefID*/) { return 0; }
    virtual TRenderer* GetRenderer(int /*DefID*/, int /*Index*/) { return nullptr; }
    virtual TRenderers* GetRenderers(int /*DefID*/) { return nullptr; }
    /// Item Index of the DefId's figure list; nullptr without one.
    virtual TFigure* GetDefIDFigure(int DefID, int Index);
    virtual bool CanSnapPointFigureToFigure(TFigure* DiscardFigure, TFigure* SnapToFigure)
    {
        return DiscardFigure != SnapToFigure;
    }
    virtual void* GetUserData(TFigure* /*Figure*/) { return nullptr; }
    /// The figure's own distance to APos.
    virtual double DistanceToFigure(TFigure* Figure, const TModelPoint& APos);
    virtual int GetContactCount(TFigure* /*Figure*/) { return 0; }
    virtual TModelPoint GetContactPos(TFigure* /*Figure*/, int /*Number*/) { return {0, 0}; }
    virtual int GetFigureDefId(TFigure* /*Figure*/) { return AllDefIds; }
    /// The layer's caption.
    virtual std::string GetDefIDText(int DefID);
    virtual TImageIndex GetDefIDImageIndex(int DefID);
    virtual TFigure* GetFigureAtPoint(const TModelPoint& /*P*/, double /*Delta*/,
                                      TFigureFilterFunc /*FilterProc*/, void* /*Data*/)
    {
        return nullptr;
    }
    virtual void GetFiguresAtPoint(const TModelPoint& P, double Delta, TLayerFigures& Figures,
                                   TFigureFilterFunc FilterProc, void* Data);
    virtual void GetFiguresAtRect(const TModelRect& R, TLayerFigures& Figures);
    /// GetFiguresAtRect less the figures whose bounds leave R.
    virtual void GetFiguresInsideRect(const TModelRect& R, TLayerFigures& Figures);
    /// GetAdjustPointCount entries, each from GetAdjustPoint.
    virtual void GetAdjustPoints(TFigure* Figure, TAdjustPointDynArray& Points,
                                 TCoordinateTransformator* Transformator);
    virtual int GetAdjustPointCount(TFigure* /*Figure*/) { return 0; }
    /// The empty adjust point here.
    virtual TAdjustPoint GetAdjustPoint(TFigure* /*Figure*/, int /*Number*/,
                                        TCoordinateTransformator* /*Transformator*/)
    {
        return {};
    }
    virtual bool GetAdjustPointSnapped(TFigure* /*Figure*/, int /*Number*/,
                                       TCoordinateTransformator* /*Transformator*/)
    {
        return false;
    }
    /// One phase of dragging an adjust point; Canvas and Transformator may
    /// be nullptr. Nothing here.
    virtual void MoveAdjustPoint(TFigure* /*Figure*/, int /*AdjustPointIndex*/,
                                 const TModelPoint& /*PrevPos*/, const TModelPoint& /*CurPos*/,
                                 TMoveAdjustPointPhase /*Phase*/, TCanvas* /*Canvas*/,
                                 TCoordinateTransformator* /*Transformator*/)
    {
    }
    virtual void DeleteAdjustPoints(TFigure* /*Figure*/, const std::vector<int>& /*PointsList*/) {}
    virtual int GetSnapPointCount(TFigure* /*Figure*/) { return 0; }
    virtual TModelPoint GetSnapPoint(TFigure* /*Figure*/, int /*PointIndex*/) { return {0, 0}; }
    virtual int GetSnapSegmentCount(TFigure* /*Figure*/) { return 0; }
    virtual TModelSegment GetSnapSegment(TFigure* /*Figure*/, int /*SegmentIndex*/) { return {}; }
    virtual int GetSnapCircleCount(TFigure* /*Figure*/) { return 0; }
    virtual TModelCircle GetSnapCircle(TFigure* /*Figure*/, int /*CircleIndex*/) { return {}; }
    /// The DefIds whose renderers the layer offers; none here.
    virtual void GetSupportedRendererDefs(std::vector<int>& DefIds) { DefIds.clear(); }
    virtual int GetAdjustPointCursor(TFigure* /*Figure*/, int /*Number*/, bool Moving)
    {
        return Moving ? 105 : 104;
    }
    virtual void DeleteFigure(TFigure* /*Figure*/, bool /*NeedUpdateBlockExtent*/) {}
    /// Moves Figure's points through Convertor; nothing here.
    virtual void TransformCoordinates(TFigure* /*Figure*/, ICoordinateConvertor& /*Convertor*/) {}
    /// Refuses read-only figures before anything changes, then transforms
    /// each with progress.
    virtual void TransformFiguresCoordinates(const std::vector<TFigure*>& Figures,
                                             ICoordinateConvertor& Convertor);
    /// Format with "%name%" replaced by field texts or calculated values,
    /// "%%" by "%"; an unclosed "%" ends the text.
    virtual std::string GetFigureDescription(TFigure* Figure, const std::string& Format);
    /// The DefId's info format: the stored one, else the default.
    virtual std::string GetInfoFormat(int DefID);
    virtual void SetInfoFormat(int DefID, const std::string& Value);
    /// "Label = %Name%" for the visible string fields (all visible non-blob
    /// fields without any, or with All), "_Description" left out.
    virtual std::string GetDefaultInfoFormat(int DefID, bool All);
    virtual void SelectFigures(const std::vector<TFigure*>& /*Figures*/, bool* Need)
    {
        if (Need != nullptr)
            *Need = false;
    }
    virtual void GetSelectedFigures(TLayerFigures& Figures) { Figures.clear(); }
    /// No list here.
    virtual TLayerFigureList GetAllFigures() { return {}; }
    /// The figures of a DefId (every figure for a negative one); WantCopy
    /// asks for a list of the caller's own. An open layer dataset keeps a
    /// borrowed list: it must live as long as the layer, which calls
    /// AddFiguresToDatasets and RemoveFiguresFromDatasets after changing it.
    /// No list here.
    virtual TLayerFigureList GetDefIDFigures(int /*DefID*/, bool /*WantCopy*/) { return {}; }
    /// Position of Figure in the DefId's list; -1 when absent or no list.
    virtual int FindFigure(TFigure* Figure, int DefID);
    virtual bool SnapAllFigures() { return false; }
    virtual bool SupportsSnapping() { return false; }
    /// The figure's shape; Copy tells whether the caller frees it (then it
    /// is handed out in Owned).
    virtual TShapeFigure* GetFigureShape(TFigure* /*Figure*/, bool& Copy)
    {
        Copy = false;
        return nullptr;
    }
    virtual bool FigureReadOnlySupport() { return false; }
    /// The inspector rows of Figure (Editing: the rows an edit offers);
    /// none here.
    virtual void GetProperties(TFigure* /*Figure*/, TProperties& /*Properties*/, bool /*Editing*/)
    {
    }
    /// Takes row Prop back into Figure; NeedRefresh is set when the view
    /// must redraw. Nothing here.
    virtual void SetProperty(TFigure* /*Figure*/, TProperty& /*Prop*/, bool& /*NeedRefresh*/,
                             bool /*Interactive*/)
    {
    }
    /// Shows on Container where row Prop of Figure lies on the map;
    /// nothing here.
    virtual void FlashProperty(TMapView& /*Container*/, TFigure* /*Figure*/, TProperty& /*Prop*/) {}
    /// The built-in fields, with "_ReadOnly" when supported.
    virtual void DefineDatasetFields(TLayerDataset& ADataset, int DefID);
    virtual void UpdateVisibilityState() {}
    virtual void RefreshRenderers(const std::vector<bool>& /*Flags*/) {}
    virtual std::string GetRenderersMenuCaption(int /*DefId*/) { return SNextRenderersMenuCaption; }

private:
    struct TBrowserItemsRec;

    /// A temporary dataset for DefID with the fields the layer defines.
    std::unique_ptr<TLayerDataset> MakeFieldDataset(int DefID);
    /// Removes from Figures (the last first) those Keep rejects.
    template <class TKeep> void NarrowFigures(TLayerFigures& Figures, TKeep Keep);
    void TransformFlatPasses(const std::vector<TFigure*>& Figures, ICoordinateConvertor& Convertor,
                             TMapView& Container);
    void DoFillDefIDList();
    /// The vector layers of FSnapLayers that support snapping, in order.
    std::vector<TVectorLayer*> SnapLayerList();
    /// The composition's view as an editing view; nullptr without.
    TFigureEditingView* EditingView() const;
    /// The view's transformator for the composition; nullptr without view.
    TCoordinateTransformator* ViewTransformator() const;
    /// Whether adjust point Number of Figure takes part in snapping (at P).
    bool SnapsAdjustPoint(TFigure* Figure, int Number, TCoordinateTransformator* Transformator,
                          TModelPoint& P);

protected:
    /// Adds the layer's DefIds; -1 here.
    virtual void FillDefIDList(std::vector<int>& DefIDList);

private:
    TFigureSnapOptions FFigureSnapOptions = 0;
    std::vector<int> FSnapLayers;
    std::unique_ptr<std::vector<int>> FDefIDList;
    bool FRenderersDataModified = false;
    TVisibilityState FVisibilityState = vsUnknown;
    std::unique_ptr<TLayerDataset> FDataset;
    std::vector<TLayerDataset*> FUserDatasets;
    std::unique_ptr<std::vector<std::unique_ptr<TBrowserItemsRec>>> FBrowserItemsList;
    std::unique_ptr<TStringList> FInfoFormat;
};

} // namespace ovl
