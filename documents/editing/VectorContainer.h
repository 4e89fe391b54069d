#pragma once
// The map view that edits the figures of vector layers. The layer being
// edited is the current layer when it is a vector layer; the view keeps the
// edited figures and, for point editing, the edited adjust points. It offers
// selection, deletion, clipboard exchange, block files, formatting by
// example, flashing of figures and adjust points, and the drawing of adjust
// points and block frames; the modes turn the user's input into these calls.

#include "documents/composition/FigureEditingView.h"
#include "documents/editing/LayeredContainer.h"
#include "documents/layers/LayerFigureList.h"
#include "mapview/MapViewTypes.h"
#include "mapview/modes/BlockHandles.h"
#include "records/RectRecords.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ovl {

class TCanvas;
class TContainerModeClass;
class TCoordinateTransformator;
class TFigure;
class TRenderer;
class TVectorLayer;

inline constexpr const char* SDeleteFigurePoints = "Удаление точек фигуры";
inline constexpr const char* SDeleteFigure = "Удаление фигуры";
inline constexpr const char* SDeleteFigures = "Удаление фигур";
inline constexpr const char* SPasteFromClipboard = "Вставка из буфера обмена";
inline constexpr const char* SFlashListsDiffer = "Число слоёв не совпадает с числом фигур";
inline constexpr const char* SFormatByExampleHint =
    "Укажите объекты, которые надо сформатировать также, как выделенный объект. "
    "$i1Shift$iw - многократное форматирование";

/// Single figure (its adjust points edited) or a block of figures.
enum TEditPhase { epSelect, epGroup };

/// Which edge or centre line of the selection the edited figures line up on.
enum TFiguresAlignMode { famLeft, famCenter, famRight, famTop, famMiddle, famBottom };

/// Equal gaps (Space) or equally spaced centres (Center), down the map
/// (Vertical) or across it (Horizontal).
enum TFiguresDistributeMode {
    fdmSpaceVertical,
    fdmSpaceHorizontal,
    fdmCenterVertical,
    fdmCenterHorizontal,
};

/// Mirror images and quarter or half turns of the edited block.
enum TFiguresFlipMode {
    ffmFlipVertical,
    ffmFlipHorizontal,
    ffmRotateLeft,
    ffmRotateRight,
    ffmRotateBack,
};

/// The way the edited figures step across the map.
enum TFiguresShiftDirection { fsdUp, fsdDown, fsdLeft, fsdRight };

/// How a region picks figures or points: a rectangle, a polygon or a circle,
/// wholly inside or touching.
enum TSelectMode {
    smRectangle,
    smInsidePolygon,
    smByPolygon,
    smInsideCircle,
    smByCircle,
};

/// Draws extra marks on a flash image: the composition's transformator and
/// the image's canvas (black pen and brush).
using TFlashCallback =
    std::function<void(TCoordinateTransformator& Transformator, TCanvas& Canvas)>;

/// A layer and the figures of it to flash (not owned).
struct TLayerFigureGroup {
    TVectorLayer* Layer = nullptr;
    TLayerFigures Figures;
};

class TVectorContainer : public TLayeredContainer, public TFigureEditingView {
public:
    /// Cursor shown while the user picks the figures to format.
    static constexpr int FormatByExampleCursor = 119;
    /// Pick tolerance of figures under the cursor (pixels).
    static constexpr int PickPixels = 5;
    /// The image of the marked popup figure in the small image list.
    static constexpr int PopupFigureImage = 1316;

    explicit TVectorContainer(TMapViewUnit& unit, QWidget* parent = nullptr);
    ~TVectorContainer() override;
    std::string ClassName() const override { return "TVectorContainer"; }

    // -- State ---------------------------------------------------------------------

    TEditPhase EditPhase() const { return FEditPhase; }
    /// On a change stores Value and refreshes the block extent.
    void SetEditPhase(TEditPhase Value);
    /// The phase taken when exactly one figure becomes edited.
    TEditPhase DefaultEditPhase() const { return FDefaultEditPhase; }
    void SetDefaultEditPhase(TEditPhase value) { FDefaultEditPhase = value; }
    /// The edited figures of the edited layer (not owned).
    const TLayerFigures& EditedFigures() const { return FEditedFigures; }
    /// Replaces the edited figures; callers notify with EditedFiguresChanged.
    void SetEditedFigures(TLayerFigures Figures) { FEditedFigures = std::move(Figures); }
    /// The selected adjust points of the single edited figure.
    const std::vector<int>& EditedPoints() const { return FEditedPoints; }
    void SetEditedPoints(std::vector<int> Points) { FEditedPoints = std::move(Points); }
    /// The flat extent of the edited block; empty when nothing is edited.
    const TFlatRect& LastBlockExtent() const { return FLastBlockExtent; }
    /// The edited layer: the current layer when it is a vector layer.
    TVectorLayer* EditedLayer() const;
    /// The single edited figure; nullptr for none or several.
    TFigure* GetEditedFigure() const;
    /// There is an edited layer and it shows under the view's transformator.
    bool IsEditableCurrentLayer(bool CheckLayerOnly);
    /// The renderer being edited (not owned), or nullptr.
    TRenderer* EditedRenderer() const { return FEditedRenderer; }
    void SetEditedRenderer(TRenderer* value) { FEditedRenderer = value; }

    /// The classes of the draw, edit and edit-points modes (not owned; they
    /// outlive the view); a new view knows the three vector modes.
    void SetModeClasses(const TContainerModeClass* Draw, const TContainerModeClass* Edit,
                        const TContainerModeClass* EditPoints);
    /// The class of the edit mode, which a figure verb selects; nullptr
    /// when none is known.
    const TContainerModeClass* EditModeClass() const { return FEditModeClass; }
    /// The current layer is editable and the active mode is of that mode's
    /// class or of a class derived from it.
    bool IsDrawMode();
    bool IsEditMode();
    bool IsEditPointsMode();

    /// Figure group and type chosen in the draw mode.
    int DrawGroupIndex() const { return FDrawGroupIndex; }
    int DrawItemIndex() const { return FDrawItemIndex; }
    void SetDrawItem(int Group, int Item);
    /// A new figure is being placed.
    bool PlacingFigure() const { return FPlacingFigure; }
    void SetPlacingFigure(bool value) { FPlacingFigure = value; }
    /// The figure being drawn (owned by its layer), or nullptr.
    TFigure* DrawedFigure() const { return FDrawedFigure; }
    /// Placing runs without a figure object of its own.
    bool PlacingWithoutFigure() const { return FPlacingWithoutFigure; }
    /// A placing started: Figure is its figure, or nullptr when the layer
    /// places without one.
    void StartedPlacing(TFigure* Figure);
    /// Takes the figure being drawn out of the view for its placing
    /// (nullptr when the placing has no figure object); afterwards no
    /// placing is in progress.
    TFigure* TakeDrawedFigure();

    /// The model point of the last context-menu request and the figure (of
    /// Layer) the menu is about; both may be nullptr.
    const TModelPoint& CurrentPopupModelPoint() const { return FCurrentPopupModelPoint; }
    TFigure* CurrentPopupFigure() const { return FCurrentPopupFigure; }
    TVectorLayer* CurrentPopupFigureLayer() const { return FCurrentPopupFigureLayer; }
    void SetCurrentPopupFigure(TVectorLayer* Layer, TFigure* Figure);

    /// The union of the edited figures' flat bounds, or of the selected
    /// adjust points in the edit-points mode; empty without.
    TFlatRect GetSelectionExtent();
    /// Shows the selection grown by a twentieth each way.
    void ZoomToSelection();
    /// At least two figures are edited and Figure is one of them.
    bool IsFigureVerbMenuOnBlock(TFigure* Figure) const;

    // -- Selection -----------------------------------------------------------------

    void SelectAll();
    void UnselectAll();
    void UnselectAllLayers();
    void InvertSelected();
    /// The layer's selected figures become the edited ones.
    void EditSelected();
    /// The user tracks a region; Figures gets the visible figures of the
    /// edited layer it takes (touching ones for an inverted rectangle).
    void SelectFiguresByRegion(TSelectMode SelectMode, TLayerFigures& Figures);
    /// The same for the adjust points of the edited figure; a plain click
    /// takes the nearest selectable point within the pick tolerance.
    void SelectPointsByRegion(TSelectMode SelectMode, std::vector<int>& Points);
    /// Switches the state of the figure at client (X, Y) of layer G (with
    /// the DefIds filter when not empty) or of the first layer of the page
    /// that has one. Mode is not used. True when a figure switched.
    bool SwitchItem(int X, int Y, int State, int Mode, TVectorLayer* G,
                    const std::vector<int>& DefIds);

    // -- Editing -------------------------------------------------------------------

    /// Abandons a figure being drawn and ends the block edit.
    void StopEdit();
    /// Layer becomes current and the draw mode starts with the group and item.
    void SwitchToDraw(TVectorLayer* Layer, int GroupIndex, int ItemIndex);
    /// Deletes Figure of Layer (after the read-only check); true when it did.
    /// No confirmation is asked.
    bool DeleteLayerFigure(TVectorLayer& Layer, TFigure* Figure, bool WithConfirmation);
    /// Deletes the edited figures, or the selected adjust points, as one undo
    /// step. No confirmation is asked.
    void DeleteSelection(bool WithConfirmation, bool DeletePoints);
    /// Nothing unless Figure is read-only; otherwise Layer becomes current,
    /// Figure alone becomes edited and selected, the view repaints, and
    /// Exception SFigureProtected is raised.
    void CheckFigureReadOnly(TVectorLayer& Layer, TFigure* Figure) override;
    /// CheckFigureReadOnly for each figure in turn.
    void CheckFiguresReadOnly(TVectorLayer& Layer, const std::vector<TFigure*>& Figures) override;
    TCustomContainer& MapView() override { return *this; }
    /// The user picks figures that take the fields of the single edited one.
    void FormatByExample();

    // -- Commands on the edited figures ---------------------------------------------
    //
    // Each works in flat coordinates only in the edit mode, refuses a
    // read-only figure (SFigureProtected) before any figure moves, opens no
    // undo step of its own (the caller's step holds all the moves) and ends
    // with EditOperationDone.

    /// Lines up two or more edited figures on an edge or centre line of the
    /// selection extent.
    void AlignFigures(TFiguresAlignMode Mode);
    /// Spreads three or more edited figures evenly between the two outer
    /// ones (see the source for the order of the spacing modes).
    void DistributeFigures(TFiguresDistributeMode Mode);
    /// Mirrors or turns the edited figures about the selection's centre
    /// (its centre line for the two mirrors).
    void FlipFigures(TFiguresFlipMode Mode);
    /// Turns the edited figures by Angle (radians; positive is clockwise on
    /// the map) about the centre of the selection extent.
    void RotateFigures(double Angle);
    /// Moves the edited figures by a tenth of the visible flat extent.
    void ShiftFigures(TFiguresShiftDirection Direction);

    // -- Clipboard and block files -------------------------------------------------

    bool CanPaste();
    void CopyToClipboard();
    /// Copies, and deletes only after a successful copy.
    void CutToClipboard();
    void PasteFromClipboard(TPasteFromClipboardMode Mode);
    /// The special paste: several copies on a grid of offsets.
    void PasteFromClipboardWithMove();
    bool CanSaveBlockToFile();
    bool CanLoadBlockFromFile();
    void SaveBlockToFile();
    void LoadBlockFromFile();

    // -- Showing -------------------------------------------------------------------

    /// Brings the figures of Layer (model coordinates) into view.
    void CheckInView(TVectorLayer* Layer, const TLayerFigures& Figures, TAnimationSpeed Animate);
    void CheckFiguresInView(const std::vector<TLayerFigureGroup>& LayersAndFigures,
                            TAnimationSpeed Animate);
    /// Flashes FlashNumber times the selected figures of every layer of the
    /// active page.
    void FlashSelected(bool CheckInView, int FlashNumber, const TFlashCallback& FlashCallback);
    void FlashLayerSelected(TVectorLayer* Layer, bool CheckInView, int FlashNumber,
                            const TFlashCallback& FlashCallback);
    /// Layers and Figures of equal length: figure i belongs to layer i.
    void FlashLayersFigures(const std::vector<TVectorLayer*>& Layers, const TLayerFigures& Figures,
                            bool CheckInView, int FlashNumber, const TFlashCallback& FlashCallback);
    void FlashFigures(TVectorLayer* Layer, const TLayerFigures& Figures, bool CheckInView,
                      int FlashNumber, const TFlashCallback& FlashCallback);
    void FlashFigure(TVectorLayer* Layer, TFigure* Figure, bool CheckInView, int FlashNumber,
                     const TFlashCallback& FlashCallback);
    /// Each layer's figures drawn selected on an image of the flash colour,
    /// exclusive-or'ed onto the window FlashNumber times; the layers'
    /// selections are restored afterwards. Input ends the flashing early.
    void FlashFiguresCustom(const std::vector<TLayerFigureGroup>& Groups, bool CheckInView,
                            int FlashNumber, const TFlashCallback& FlashCallback);
    /// The image FlashFiguresCustom shows: the flash colour where the
    /// figures are, black elsewhere (client size). Owned by the view and
    /// made again by the next call.
    TBitmap& MakeFlashImage(const std::vector<TLayerFigureGroup>& Groups,
                            const TFlashCallback& FlashCallback);
    /// Four not-xor passes of the listed adjust points of Figure (of the
    /// edited layer / of Layer) on the window; hidden points only with
    /// ShowHidden.
    void FlashAdjustPoints(TFigure* Figure, std::span<const int> Indexes, bool ShowHidden);
    void FlashAdjustPointsLayer(TVectorLayer* Layer, TFigure* Figure, std::span<const int> Indexes,
                                bool ShowHidden);
    /// The shapes' call: without hidden points.
    void FlashAdjustPoints(TFigure& figure, std::span<const int> indices) override;
    /// The block frame (DrawBounds) or the adjust points of the single
    /// edited figure.
    void DrawAdjustPoints(TCanvas& Canvas, bool DrawBounds);
    /// The adjust points of the single edited figure with the selected ones
    /// marked, and their frame when several are selected.
    void DrawSelectedAdjustPoints(TCanvas& Canvas, bool OnlySelected, bool DrawBounds);
    /// Marks Figure of Layer on the memory image (unless it belongs to a
    /// block) and draws the popup mark at (AX - 8, AY - 8).
    void DrawCurrentFigure(int AX, int AY, TVectorLayer* Layer, TFigure* Figure);
    /// The adjust point of Figure at ModelPoint within the pick tolerance;
    /// -1 for none or without a layer.
    int FindHotAdjustPoint(TVectorLayer* Layer, TFigure* Figure, TModelPoint& ModelPoint,
                           bool SelectableObly);

    // -- Input ---------------------------------------------------------------------

    /// A left click with Ctrl and Alt asks SelectAtPoint; others go on.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    /// Notes the popup point in model coordinates before the menu shows.
    void ShowPopupMenu() override;
    /// Sets FEditPhase to epSelect when the selection extent is empty.
    void UpdateBlockExtent() override;
    /// After the redraw the edited figures are cleared (with notification).
    void DataChanged() override;
    /// Grid snapping is the vector composition's switch; off without one.
    bool SnapToGrid() const override;
    void SetSnapToGrid(bool value) override;
    /// Moves point onto the nearest node of the view's grid: always when
    /// forced; otherwise with grid snapping on and, while the composition
    /// snaps only near nodes, when the node lies within the pick tolerance.
    void PointSnapToGrid(TFlatPoint& point, bool forceSnap) override;

    // -- Overridable operations -------------------------------------------------

    /// Snaps the edited figures as the edited layer's options ask
    /// (fsoSnapAfterEdit, fsoSnapToSelfAfterEdit) and marks it modified.
    virtual void SnapAfterEdit();
    /// The set of edited figures changed: the layer's selection follows,
    /// the view redraws, and OnSelectionChanged fires.
    virtual void EditedFiguresChanged();
    /// Removes the edited figures from their layer; nothing here.
    virtual void DeleteEditedFigures() {}
    /// A new figure was placed; nothing here.
    virtual void FigureDrawn(TFigure* /*Figure*/) {}
    /// Selection by a Ctrl+Alt click; false here.
    virtual bool SelectAtPoint(const TModelPoint& /*Pos*/, bool /*Extend*/) { return false; }
    /// Adjust point Index of Figure was dragged: it snaps as Layer's
    /// options ask, and Layer is marked modified; nothing for nullptr.
    virtual void AdjustPointMoved(TVectorLayer* Layer, TFigure* Figure, int Index);
    /// A command changed the edited figures: the content redraws.
    virtual void EditOperationDone();
    /// The interactive drags (client pixels); nothing here.
    /// While the left button stays down, drags a handle of the edited block
    /// (EditPoints: of the selected adjust points) pressed at client (X, Y)
    /// and applies the scale, turn or skew as one undo step.
    virtual void MoveBlockPoint(int X, int Y, bool EditPoints);
    /// Maps the edited figures (EditPoints and a single edited figure: its
    /// selected adjust points) by the flat affine X' = A·x + B·y + C,
    /// Y' = D·x + E·y + F as one undo step named after Kind.
    void ApplyBlockTransform(TBlockPointType Kind, double A, double B, double C, double D, double E,
                             double F, bool EditPoints);
    /// While the left button stays down, drags the adjust point of the
    /// single edited figure (phase epSelect) nearest to client (X, Y),
    /// telling the layer each phase; the drop is one undo step. Escape
    /// tells the layer mppCancel and raises EAbort.
    virtual void MoveAdjustPoint(int X, int Y);
    /// While the left button stays down after a press on the view, drags
    /// the edited figures (EditPoints: the selected adjust points of the
    /// single edited one) as one undo step; grid snapping moves them by
    /// whole steps and Shift inverts it for the drag. ImmediatelyStart shows
    /// them at once. False when the mouse moved 2 pixels or less; Escape
    /// raises EAbort with nothing changed.
    virtual bool MoveEditedFigures(bool EditPoints, bool ImmediatelyStart);

    /// Fired after EditedFiguresChanged and after SwitchToDraw.
    std::function<void(TVectorContainer& sender)> OnSelectionChanged;
    std::function<void(TVectorContainer& sender)> OnSwitchToDraw;

private:
    /// The active mode is of ModeClass or derives from it (false for null).
    bool ActiveModeInherits(const TContainerModeClass* ModeClass) const;
    /// The phase after pasting or loading: a block when figures came in.
    void PhaseAfterInsert();
    /// The edited layer's GUI as interface T, or nullptr.
    template <class T> T* LayerInterface();
    /// The visible figure of the edited layer within PickPixels of client P.
    TFigure* FigureNearClientPoint(const TPoint& P);
    /// Shifts the edited figures so that they stand in the middle of the
    /// view (by whole grid steps when Snap).
    void CenterPastedFigures(bool Snap);
    /// The user drags the pasted figures; they are deleted when that fails.
    void MovePastedFigures(bool SnapToGrid);
    /// One pass of FormatByExample over the targets the user picks; false
    /// when the user pressed Escape.
    bool FormatByExamplePass(TFigure* Example);
    /// The undo caption of a block transform of Kind.
    std::string BlockTransformCaption(TBlockPointType Kind, bool EditPointsMode) const;
    /// Runs Edit as one undo step named Caption: when it raises, the step
    /// is rolled back and the content redrawn before the failure goes on.
    void RunUndoable(const std::string& Caption, const std::function<void()>& Edit);
    /// The drop of MoveEditedFigures: moves the edited figures (EditPoints
    /// and a single edited figure: its selected adjust points) of Layer by
    /// the drag from StartFlat to client Point, whole grid steps with Snap,
    /// as one undo step.
    void DropEditedFigures(TVectorLayer& Layer, TCoordinateTransformator& T,
                           const TFlatPoint& StartFlat, const TPoint& Point, bool Snap,
                           bool EditPoints);
    /// The drop of MoveAdjustPoint: tells Layer that adjust point Index of
    /// Figure moved from P0 to Last, at flat LastFlat (where the tracked
    /// hook may move it), grid snapping inverted with ShiftAtRelease, as one
    /// undo step.
    void DropAdjustPoint(TVectorLayer& Layer, TFigure* Figure, int Index, const TModelPoint& P0,
                         TModelPoint Last, TFlatPoint LastFlat, bool ShiftAtRelease,
                         TCoordinateTransformator& T);
    /// Device, with Snap, moved so that its flat point less GrabOffset
    /// falls on the grid.
    TPoint SnapDragPoint(const TPoint& Device, const TFlatPoint& GrabOffset, bool Snap);
    /// Point snapped to the grid if grid snapping is on, inverted while
    /// ShiftHeld; the switch is as before afterwards.
    void SnapWithShift(TFlatPoint& Point, bool ShiftHeld);
    /// The edited layer when the edit mode runs and at least MinFigures
    /// figures are edited, after the read-only test; nullptr otherwise.
    TVectorLayer* LayerForCommand(size_t MinFigures);
    /// Maps every edited figure by the flat affine X' = A·x + B·y + C,
    /// Y' = D·x + E·y + F.
    void TransformEditedFlat(double A, double B, double C, double D, double E, double F);
    void ApplyExampleFields(TVectorLayer& Layer, TFigure* Example, const TLayerFigures& Targets);
    /// Each inspector row of the example goes to the target rows of the same
    /// class and ids.
    void ApplyExampleRows(TVectorLayer& Layer, TFigure* Example, const TLayerFigures& Targets);
    /// Draws Figure's adjust points of Layer on Canvas in one not-xor pass.
    void AdjustPointsPass(TCanvas& Canvas, TVectorLayer& Layer, TFigure* Figure,
                          std::span<const int> Indexes, bool ShowHidden);

    TEditPhase FEditPhase = epSelect;
    TEditPhase FDefaultEditPhase = epSelect;
    TLayerFigures FEditedFigures;
    std::vector<int> FEditedPoints;
    TFlatRect FLastBlockExtent = EmptyFlatRect;
    TRenderer* FEditedRenderer = nullptr;
    TModelPoint FCurrentPopupModelPoint{0, 0};
    TFigure* FCurrentPopupFigure = nullptr;
    TVectorLayer* FCurrentPopupFigureLayer = nullptr;
    int FDrawGroupIndex = 0;
    int FDrawItemIndex = 0;
    bool FPlacingFigure = false;
    TFigure* FDrawedFigure = nullptr;
    // A layer may place without a figure object; this flag says so, never a
    // made-up pointer value.
    bool FPlacingWithoutFigure = false;
    const TContainerModeClass* FDrawModeClass = nullptr;
    const TContainerModeClass* FEditModeClass = nullptr;
    const TContainerModeClass* FEditPointsModeClass = nullptr;
    /// The last flash image, kept so that flashing does not allocate anew.
    std::unique_ptr<TBitmap> FFlashImage;
};

} // namespace ovl
