/*
 * Keeps the edited figures of the map's current vector layer in step with that layer, the screen
 * and the edit phase. Selection commands fill FEditedFigures and then call EditedFiguresChanged,
 * which hands the choice to the layer, redraws, recomputes the block extent and tells the
 * listener. The edited layer is not stored but derived from the current layer, so another layer
 * has to become current before its figures go into the list. Deletions test for read-only figures
 * first and refuse by raising. A figure being drawn is a separate state, held in FDrawedFigure and
 * FPlacingWithoutFigure, which StopEdit or TakeDrawedFigure ends.
 */
#include "documents/editing/VectorContainer.h"

#include "base/values/ShiftState.h"
#include "controls/ContainerModes.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/VectorComposition.h"
#include "documents/editing/ContainerModeDraw.h"
#include "documents/editing/ContainerModeEdit.h"
#include "documents/editing/ContainerModeEditPoints.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/VectorLayer.h"
#include "figures/Figure.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/modes/TrackExceptions.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeExit.h"
#include "shapes/figures/ShapeMultipart.h"

#include <algorithm>

namespace ovl {

namespace {

/// The opaque layer handle the map view's calls take.
const void* HandleOf(const TCompositionLayer* layer)
{
    // A derived layer pointer is converted to TCompositionLayer first, so one layer gives the same
    // handle whatever type the caller holds. A null layer gives a null handle.
    return layer;
}

bool IsEdited(const TLayerFigures& figures, const TFigure* figure)
{
    // Compares pointers, not contents, by a linear search.
    return std::find(figures.begin(), figures.end(), figure) != figures.end();
}

/// The flat bounding box of a model rectangle's four corners; empty when a
/// corner is undefined.
TFlatRect FlatBoundsOf(const TModelRect& bounds, TCoordinateTransformator& transformator)
{
    // All four corners are needed because the transformation may turn the rectangle. A square of
    // side 10 turned by 45 degrees has its Xmin/Ymin and Xmax/Ymax corners at (0, 0) and (0,
    // 14.1): those two alone would give a box of no width, while the other two, at X -7.1 and 7.1,
    // supply it.
    const TModelPoint corners[4] = {{bounds.Xmin, bounds.Ymin},
                                    {bounds.Xmin, bounds.Ymax},
                                    {bounds.Xmax, bounds.Ymax},
                                    {bounds.Xmax, bounds.Ymin}};
    TFlatRect result = EmptyFlatRect;
    for (const TModelPoint& corner : corners) {
        // Tested before the conversion and again after it, since a defined model point may still
        // have no flat image. One bad corner drops the whole box, as a box of the remaining
        // corners would be too small.
        if (IsUndefinedPoint(corner))
            return EmptyFlatRect;
        const TFlatPoint p = transformator.PointModelToFlat(corner);
        if (IsUndefinedPoint(p))
            return EmptyFlatRect;
        // A point joins the union as a rectangle of zero size.
        result = UnionFlatRect(result, TFlatRect{p.X, p.Y, p.X, p.Y});
    }
    return result;
}

/// The figures at a point that pass the DefIds filter of a layer.
struct DefIdFilter {
    // Both pointers are borrowed: the layer and the list have to outlive the search that receives
    // this record as its data.
    TVectorLayer* Layer;
    const std::vector<int>* DefIds;
};

// The layer search takes a plain function and an untyped pointer, so data must point to a
// DefIdFilter. An empty DefIds list would reject every figure, which is why SwitchItem passes no
// filter in that case.
bool PassesDefIds(TFigure* figure, void* data)
{
    const auto& filter = *static_cast<DefIdFilter*>(data);
    const int defId = filter.Layer->GetFigureDefId(figure);
    return std::find(filter.DefIds->begin(), filter.DefIds->end(), defId) != filter.DefIds->end();
}

bool IsVisibleFigure(TFigure* figure, void* /*data*/)
{
    return figure->Visible();
}

} // namespace

TVectorContainer::TVectorContainer(TMapViewUnit& unit, QWidget* parent)
    : TLayeredContainer(unit, parent), FDrawModeClass(&TContainerModeDraw::Class()),
      FEditModeClass(&TContainerModeEdit::Class()),
      FEditPointsModeClass(&TContainerModeEditPoints::Class())
{
}

TVectorContainer::~TVectorContainer() = default;

// -- State ------------------------------------------------------------------------------

TVectorLayer* TVectorContainer::EditedLayer() const
{
    // The cast gives nullptr both when there is no current layer and when it is not a vector
    // layer, so callers need a single test.
    return dynamic_cast<TVectorLayer*>(CurrentLayer());
}

TFigure* TVectorContainer::GetEditedFigure() const
{
    // Several edited figures give nullptr just as none does; point editing relies on this, because
    // FEditedPoints holds indexes into the points of one figure.
    return FEditedFigures.size() == 1 ? FEditedFigures.front() : nullptr;
}

bool TVectorContainer::IsEditableCurrentLayer(bool CheckLayerOnly)
{
    TVectorLayer* layer = EditedLayer();
    // The null test has to come first, as CanShow is called on the layer. CheckLayerOnly is handed
    // on to CanShow unchanged.
    return layer != nullptr &&
           layer->CanShow(CurrentTransformator(HandleOf(layer)), CheckLayerOnly, nullptr);
}

void TVectorContainer::SetEditPhase(TEditPhase Value)
{
    if (Value == FEditPhase)
        return;
    // The phase is stored before the extent is recomputed, and UpdateBlockExtent has the last
    // word: asking for epGroup while the selection extent is empty ends in epSelect.
    FEditPhase = Value;
    UpdateBlockExtent();
}

void TVectorContainer::SetModeClasses(const TContainerModeClass* Draw,
                                      const TContainerModeClass* Edit,
                                      const TContainerModeClass* EditPoints)
{
    FDrawModeClass = Draw;
    FEditModeClass = Edit;
    FEditPointsModeClass = EditPoints;
}

bool TVectorContainer::ActiveModeInherits(const TContainerModeClass* ModeClass) const
{
    const TContainerModeClass* active = GetActiveModeClass();
    return ModeClass != nullptr && active != nullptr && active->InheritsFrom(ModeClass);
}

bool TVectorContainer::IsDrawMode()
{
    return ActiveModeInherits(FDrawModeClass) && IsEditableCurrentLayer(false);
}

bool TVectorContainer::IsEditMode()
{
    return ActiveModeInherits(FEditModeClass) && IsEditableCurrentLayer(false);
}

bool TVectorContainer::IsEditPointsMode()
{
    return ActiveModeInherits(FEditPointsModeClass) && IsEditableCurrentLayer(false);
}

void TVectorContainer::SetDrawItem(int Group, int Item)
{
    FDrawGroupIndex = Group;
    FDrawItemIndex = Item;
}

// A null Figure is a valid start, so the pointer alone cannot tell such a placing from no placing
// at all. The flag makes the difference, and StopEdit tests both.
void TVectorContainer::StartedPlacing(TFigure* Figure)
{
    FDrawedFigure = Figure;
    FPlacingWithoutFigure = Figure == nullptr;
}

// After this call StopEdit finds no placing to abort, so finishing or abandoning the figure is up
// to the caller.
TFigure* TVectorContainer::TakeDrawedFigure()
{
    TFigure* figure = FDrawedFigure;
    FDrawedFigure = nullptr;
    FPlacingWithoutFigure = false;
    return figure;
}

void TVectorContainer::SetCurrentPopupFigure(TVectorLayer* Layer, TFigure* Figure)
{
    FCurrentPopupFigureLayer = Layer;
    FCurrentPopupFigure = Figure;
}

TFlatRect TVectorContainer::GetSelectionExtent()
{
    // Returned as it stands by the early exits, so no layer, no edited figures and no
    // transformator all read as an empty selection.
    TFlatRect result = EmptyFlatRect;
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr || FEditedFigures.empty())
        return result;
    try {
        TCoordinateTransformator* t = CurrentTransformator(HandleOf(layer));
        if (t == nullptr)
            return result;
        TFigure* figure = GetEditedFigure();
        // The points count only with exactly one edited figure and the edit-points mode active. In
        // other modes FEditedPoints may still hold indexes, but the extent then covers the whole
        // figures.
        if (figure != nullptr && !FEditedPoints.empty() && IsEditPointsMode()) {
            TAdjustPointDynArray points;
            layer->GetAdjustPoints(figure, points, t);
            for (int index : FEditedPoints) {
                // The indexes were stored earlier while the point list is fetched anew, so an
                // index may lie outside it. Such entries and undefined positions are skipped and
                // the remaining points still count.
                if (index < 0 || index >= int(points.size()) ||
                    IsUndefinedPoint(points[size_t(index)].Position))
                    continue;
                const TFlatPoint p = t->PointModelToFlat(points[size_t(index)].Position);
                if (!IsUndefinedPoint(p))
                    result = UnionFlatRect(result, TFlatRect{p.X, p.Y, p.X, p.Y});
            }
            // Does not fall through to the figure bounds: when none of the selected points has a
            // position, the extent is empty.
            return result;
        }
        for (TFigure* edited : FEditedFigures)
            result = UnionFlatRect(result, FlatBoundsOf(edited->Bounds(), *t));
    } catch (...) {
        // Swallowed: the extent stays as far as it was built: it only frames the block.
    }
    return result;
}

void TVectorContainer::ZoomToSelection()
{
    const TFlatRect extent = GetSelectionExtent();
    // An empty extent leaves the view as it is, since there is nothing to frame.
    if (!IsEmptyModelRect(extent))
        ZoomToRect(InflateFlatRectRel(extent, 0.05), ScaleXY(), asNormal);
}

bool TVectorContainer::IsFigureVerbMenuOnBlock(TFigure* Figure) const
{
    return FEditedFigures.size() >= 2 && IsEdited(FEditedFigures, Figure);
}

void TVectorContainer::UpdateBlockExtent()
{
    FLastBlockExtent = GetSelectionExtent();
    // The field is set directly, not through SetEditPhase, which would call back into this method.
    if (IsEmptyModelRect(FLastBlockExtent))
        FEditPhase = epSelect;
}

void TVectorContainer::EditedFiguresChanged()
{
    TVectorLayer* layer = EditedLayer();
    // Read once before the layer and the view are touched, so the choice of selection and the
    // phase below rest on the same answer.
    const bool drawMode = IsDrawMode();
    bool need = false;
    if (layer != nullptr && layer->Visible()) {
        try {
            // In the draw mode the layer gets an empty selection although FEditedFigures may hold
            // figures. The layer reports through need whether its content has to be drawn again.
            layer->SelectFigures(drawMode ? TLayerFigures() : FEditedFigures, &need);
        } catch (...) {
            // Swallowed: the layer's own selection is a view of the edited figures: the
            // edit goes on without it.
        }
    }
    // Redrawing the content is the larger step; without need, repainting the window is enough.
    if (need)
        RefreshContent(true, false);
    else
        Invalidate();
    if (drawMode && FEditedFigures.size() == 1)
        FEditPhase = FDefaultEditPhase;
    // Comes before the notification, so that a listener reading LastBlockExtent or EditPhase gets
    // the values of the new selection.
    UpdateBlockExtent();
    if (OnSelectionChanged)
        OnSelectionChanged(*this);
}

void TVectorContainer::EditOperationDone()
{
    RefreshContent(true, true);
    UpdateBlockExtent();
}

void TVectorContainer::DataChanged()
{
    // The base class goes first. The lists hold plain pointers and indexes taken before the
    // change, so both are dropped before the layer and the listener are told.
    TLayeredContainer::DataChanged();
    FEditedFigures.clear();
    FEditedPoints.clear();
    EditedFiguresChanged();
}

void TVectorContainer::PhaseAfterInsert()
{
    // epGroup is a request only: SetEditPhase falls back to epSelect if the new figures have no
    // extent.
    SetEditPhase(FEditedFigures.empty() ? epSelect : epGroup);
}

// -- Selection --------------------------------------------------------------------------

void TVectorContainer::SelectAll()
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return;
    FEditedFigures = layer->GetAllFigures().Take();
    EditedFiguresChanged();
    PhaseAfterInsert();
}

void TVectorContainer::UnselectAll()
{
    if (EditedLayer() == nullptr)
        return;
    FEditedFigures.clear();
    FEditedPoints.clear();
    EditedFiguresChanged();
    SetEditPhase(epSelect);
    RefreshContent(true, false);
}

void TVectorContainer::UnselectAllLayers()
{
    const TLayeredComposition* composition = GetLayeredComposition();
    const TCompositionPage* page = composition != nullptr ? composition->ActivePage() : nullptr;
    if (page == nullptr)
        return;
    // Clears the view's own lists first. It does nothing when the current layer is not a vector
    // layer, so the loop below still has to clear the vector layers of the page.
    UnselectAll();
    page->ForEachLayer([](TCompositionLayer& layer) {
        if (auto* vector = dynamic_cast<TVectorLayer*>(&layer))
            vector->UnselectAll();
    });
    RefreshContent(true, false);
}

void TVectorContainer::InvertSelected()
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return;
    TLayerFigures inverted;
    TLayerFigureList all = layer->GetAllFigures();
    // The list may be absent, which leaves inverted empty and so unselects everything. The result
    // follows the layer's order: with a, b, c, d in the layer and b edited it is a, c, d.
    if (all.List() != nullptr)
        for (TFigure* figure : *all.List())
            if (!IsEdited(FEditedFigures, figure))
                inverted.push_back(figure);
    FEditedFigures = std::move(inverted);
    EditedFiguresChanged();
    PhaseAfterInsert();
}

void TVectorContainer::EditSelected()
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return;
    TLayerFigures selected;
    layer->GetSelectedFigures(selected);
    // Has to be worked out before the move empties selected. The notification is skipped only when
    // both the old and the new list are empty; two equal lists that are not empty still notify.
    const bool changed = !FEditedFigures.empty() || !selected.empty();
    FEditedFigures = std::move(selected);
    if (changed)
        EditedFiguresChanged();
}

void TVectorContainer::SelectFiguresByRegion(TSelectMode SelectMode, TLayerFigures& Figures)
{
    Figures.clear();
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return;
    // Grid-independent tracking: point snapping is off while the user draws the region, and the
    // former setting is kept to be put back.
    const bool snapTracking = SnapTracking();
    SetSnapTracking(false);
    std::unique_ptr<TShapeMultipart> region;
    bool inverted = false;
    {
        // Runs when the block is left, by an exception as well, so a cancelled region does not
        // leave snapping switched off. It also runs before the layer is searched.
        const TScopeExit restore([this, snapTracking] {
            SetSnapTracking(snapTracking);
            Invalidate();
        });
        switch (SelectMode) {
        case smRectangle:
            region = TrackModelSelectRectangle(5, HandleOf(layer), &inverted);
            break;
        case smInsidePolygon:
        case smByPolygon:
            region = TrackModelSelectPolygon(5, HandleOf(layer), SelectMode == smInsidePolygon, {});
            break;
        case smInsideCircle:
        case smByCircle:
            region = TrackModelSelectCircle(5, HandleOf(layer), SelectMode == smInsideCircle);
            break;
        }
    }
    // A null region stays null through the cast, so an absent region and one that is not a
    // TShapePolygon both leave Figures empty.
    auto* polygon = dynamic_cast<TShapePolygon*>(region.get());
    if (polygon == nullptr)
        return;
    const bool onlyInside =
        SelectMode == smRectangle || SelectMode == smInsidePolygon || SelectMode == smInsideCircle;
    // The inequality flips the rule for an inverted rectangle: true != false asks for figures
    // wholly inside, true != true for touching ones too. The polygon and circle modes leave
    // inverted false, so their own rule stands.
    layer->GetFiguresInPolygon(*polygon, Figures, onlyInside != inverted);
    // The search above is given no visibility filter, so hidden figures are taken out here.
    std::erase_if(Figures, [](TFigure* figure) { return !figure->Visible(); });
}

void TVectorContainer::SelectPointsByRegion(TSelectMode SelectMode, std::vector<int>& Points)
{
    Points.clear();
    TVectorLayer* layer = EditedLayer();
    TFigure* figure = GetEditedFigure();
    if (layer == nullptr || figure == nullptr)
        return;
    const bool snapTracking = SnapTracking();
    SetSnapTracking(false);
    std::unique_ptr<TShapeMultipart> region;
    try {
        switch (SelectMode) {
        case smRectangle:
            region = TrackModelSelectRectangle(5, HandleOf(layer), nullptr);
            break;
        case smInsidePolygon:
        case smByPolygon:
            region = TrackModelSelectPolygon(5, HandleOf(layer), SelectMode == smInsidePolygon, {});
            break;
        case smInsideCircle:
        case smByCircle:
            region = TrackModelSelectCircle(5, HandleOf(layer), SelectMode == smInsideCircle);
            break;
        }
    } catch (const EPointTracked&) {
        // Snapping is restored before the point search, so the click is handled under the user's
        // own setting.
        SetSnapTracking(snapTracking);
        Invalidate();
        // A plain click: the nearest selectable point under the cursor.
        TModelPoint at = CurrentTransformator(HandleOf(layer))->PointDeviceToModel(LastMousePos());
        // The returned index refers to the list GetAdjustPoints gives for the figure, the same
        // numbering the region branch below uses.
        const int index = FindHotAdjustPoint(layer, figure, at, true);
        if (index >= 0)
            Points.push_back(index);
        return;
    } catch (...) {
        SetSnapTracking(snapTracking);
        Invalidate();
        throw;
    }
    SetSnapTracking(snapTracking);
    Invalidate();
    if (region == nullptr)
        return;
    TAdjustPointDynArray points;
    layer->GetAdjustPoints(figure, points, CurrentTransformator(HandleOf(layer)));
    for (size_t i = 0; i < points.size(); ++i) {
        const TAdjustPoint& p = points[i];
        // The index i counts skipped points too, so the stored numbers stay valid for the full
        // list: if point 1 of 0 to 3 is hidden, the result can be 0, 2, 3.
        if (p.PointType == atHidden || !p.Selectable || IsUndefinedPoint(p.Position))
            continue;
        // A point has no area, so the inside and touching modes share this test; the mode matters
        // only to the tracking above.
        if (region->IsPointInsidePolygon(p.Position))
            Points.push_back(int(i));
    }
}

bool TVectorContainer::SwitchItem(int X, int Y, int State, int /*Mode*/, TVectorLayer* G,
                                  const std::vector<int>& DefIds)
{
    const TLayeredComposition* composition = GetLayeredComposition();
    const TCompositionPage* page = composition != nullptr ? composition->ActivePage() : nullptr;
    if (page == nullptr)
        return false;
    // The flat point is common to the page; trySwitch turns it into the model coordinates of the
    // layer it tries.
    const TFlatPoint flat = CurrentTransformator(nullptr)->PointDeviceToFlat({X, Y});
    auto trySwitch = [&](TCompositionLayer& candidate, const std::vector<int>* filter) {
        auto* layer = dynamic_cast<TVectorLayer*>(&candidate);
        if (layer == nullptr)
            return false;
        TCoordinateTransformator* t = CurrentTransformator(HandleOf(layer));
        const TModelPoint pos = t->PointFlatToModel(flat);
        // The tolerance is in pixels on screen and has to be converted per layer: at 2 model units
        // to a pixel, the 5 pixels become 10 units.
        const double delta = t->DistanceDeviceToModel(double(PickPixels));
        DefIdFilter data{layer, filter};
        TFigure* figure = filter != nullptr && !filter->empty()
                              ? layer->GetFigureAtPoint(pos, delta, &PassesDefIds, &data)
                              : layer->GetFigureAtPoint(pos, delta, nullptr, nullptr);
        // A figure that refuses the state counts as a miss, so the search goes on to the next
        // layer. Nothing is redrawn or marked modified in that case.
        if (figure == nullptr || !layer->SwitchItemState(figure, State))
            return false;
        layer->RefreshImageForFigure(figure);
        layer->SetModified(true);
        return true;
    };
    // A given layer is the only one tried, and only here does DefIds apply; the search through the
    // page ignores it.
    if (G != nullptr)
        return trySwitch(*G, &DefIds);
    return page->FirstLayerThat(
               [&](TCompositionLayer& layer) { return trySwitch(layer, nullptr); }) != nullptr;
}

TFigure* TVectorContainer::FigureNearClientPoint(const TPoint& P)
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return nullptr;
    // The layer's own transformator serves both the point and the tolerance, so the two are in the
    // same model units.
    TCoordinateTransformator* t = CurrentTransformator(HandleOf(layer));
    const TModelPoint pos = t->PointDeviceToModel(P);
    return layer->GetFigureAtPoint(pos, t->DistanceDeviceToModel(double(PickPixels)),
                                   &IsVisibleFigure, nullptr);
}

// The points are fetched anew on each call, so the index fits the figure as it is now and should
// not be kept across a change of its points. ModelPoint is a non-const reference; pass a variable
// of your own.
int TVectorContainer::FindHotAdjustPoint(TVectorLayer* Layer, TFigure* Figure,
                                         TModelPoint& ModelPoint, bool SelectableObly)
{
    if (Layer == nullptr || Figure == nullptr)
        return -1;
    TAdjustPointDynArray points;
    Layer->GetAdjustPoints(Figure, points, CurrentTransformator(HandleOf(Layer)));
    return FindHotAdjustPointIndex(HandleOf(Layer), points, SelectableObly, ModelPoint);
}

// -- Editing ----------------------------------------------------------------------------

void TVectorContainer::StopEdit()
{
    ClearLastSnapped();
    try {
        TVectorLayer* layer = EditedLayer();
        TVectorLayerGui* gui = layer != nullptr ? VectorGui(*layer) : nullptr;
        if ((FDrawedFigure != nullptr || FPlacingWithoutFigure) && gui != nullptr) {
            TFigure* figure = FDrawedFigure;
            // The state is cleared and the figure leaves the edited list before the layer aborts
            // the placing, so no code reached from AbortPlacing sees it as still being drawn.
            FDrawedFigure = nullptr;
            FPlacingWithoutFigure = false;
            if (figure != nullptr) {
                std::erase(FEditedFigures, figure);
                gui->AbortPlacing(*this, figure);
            }
            StatusMessageClear();
            // Also needed for a placing without a figure, as it brings the layer's selection and
            // the extent up to date in both cases.
            EditedFiguresChanged();
            SetEditPhase(epSelect);
        }
        if (!FEditedFigures.empty() && FEditPhase == epGroup)
            UpdateBlockExtent();
    } catch (...) {
        // Swallowed: leaving an edit never fails: what could not be undone stays.
    }
    // Repeated for the paths that skip the branch above: no layer GUI, or a failure before the
    // fields were cleared. After StopEdit no placing is in progress.
    FDrawedFigure = nullptr;
    FPlacingWithoutFigure = false;
}

void TVectorContainer::SwitchToDraw(TVectorLayer* Layer, int GroupIndex, int ItemIndex)
{
    // Refused before anything changes, so a placing in progress survives a failed call.
    if (!IsEditableCurrentLayer(false))
        throw EAbort();
    // Has to precede SetCurrentLayer: StopEdit works on the current layer, and after the switch it
    // would ask the new layer to abort a figure of the old one.
    StopEdit();
    SetCurrentLayer(Layer);
    SelectMode(FDrawModeClass, nullptr, GroupIndex, ItemIndex);
    if (OnSwitchToDraw)
        OnSwitchToDraw(*this);
}

void TVectorContainer::CheckFigureReadOnly(TVectorLayer& Layer, TFigure* Figure)
{
    if (Figure == nullptr || !Figure->ReadOnly())
        return;
    // Comes first because EditedFiguresChanged passes the list to the current layer, which must be
    // the one that owns Figure.
    SetCurrentLayer(&Layer);
    FEditedFigures.assign(1, Figure);
    FEditedPoints.clear();
    Figure->SetSelected(true);
    EditedFiguresChanged();
    // The view repaints before the raise, so the protected figure is already shown selected when
    // the caller handles the exception.
    Repaint();
    throw Exception(SFigureProtected);
}

void TVectorContainer::CheckFiguresReadOnly(TVectorLayer& Layer,
                                            const std::vector<TFigure*>& Figures)
{
    // A refusal replaces the edited figures, which may be the list checked.
    const std::vector<TFigure*> figures = Figures;
    // The first protected figure ends the loop by its exception; later ones are not tested. A
    // normal return means none of the figures is read-only.
    for (TFigure* figure : figures)
        CheckFigureReadOnly(Layer, figure);
}

bool TVectorContainer::DeleteLayerFigure(TVectorLayer& Layer, TFigure* Figure,
                                         bool /*WithConfirmation*/)
{
    if (Figure == nullptr)
        return false;
    // Raises for a protected figure before the layer is touched. Unlike DeleteSelection, this
    // method opens no undo step itself.
    CheckFigureReadOnly(Layer, Figure);
    Layer.DeleteFigure(Figure, true);
    Layer.RemoveFigureFinished();
    Layer.RemoveFigureFromDatasets(Figure);
    Layer.SetModified(true);
    std::erase(FEditedFigures, Figure);
    EditedFiguresChanged();
    RefreshContent(true, true);
    return true;
}

void TVectorContainer::DeleteSelection(bool /*WithConfirmation*/, bool DeletePoints)
{
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return;
    if (DeletePoints) {
        TFigure* figure = GetEditedFigure();
        if (figure == nullptr || FEditedPoints.empty())
            return;
        // Stands before UndoManagerStart, so a refusal leaves no undo step behind.
        CheckFigureReadOnly(*layer, figure);
        UndoManagerStart(SDeleteFigurePoints);
        {
            // Closes the undo step when the block is left, also if the deletion raises. The braces
            // end the step before the view is refreshed.
            const TScopeExit finish([this] { UndoManagerFinish(); });
            layer->DeleteAdjustPoints(figure, FEditedPoints);
        }
        // The indexes belong to the point list before the deletion; kept, they could name other
        // points or none.
        FEditedPoints.clear();
        UpdateBlockExtent();
        RefreshContent(true, true);
        return;
    }
    if (FEditedFigures.empty())
        return;
    // A protected figure is refused before anything goes, as every other
    // edit refuses it, and is shown selected.
    CheckFiguresReadOnly(*layer, FEditedFigures);
    // The caption is chosen while the list is still full, since the deletion may empty it.
    UndoManagerStart(FEditedFigures.size() == 1 ? SDeleteFigure : SDeleteFigures);
    {
        const TScopeExit finish([this] { UndoManagerFinish(); });
        // Does nothing in this class: a derived class removes the figures and updates
        // FEditedFigures, whose state decides the phase below.
        DeleteEditedFigures();
    }
    EditedFiguresChanged();
    SetEditPhase(FEditedFigures.empty() ? FDefaultEditPhase : epGroup);
    RefreshContent(true, true);
}

// -- Input ------------------------------------------------------------------------------

void TVectorContainer::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The press is handled here only with the left button, Ctrl and Alt together, and no tracking
    // under way. Shift may be held as well and asks SelectAtPoint to extend the selection.
    if (button != mbLeft || (shift & ssCtrl) == 0 || (shift & ssAlt) == 0 || Tracking()) {
        TLayeredContainer::MouseDown(button, shift, x, y);
        return;
    }
    TVectorLayer* layer = EditedLayer();
    // Without a vector layer the point is converted for whatever layer is current, so an override
    // of SelectAtPoint can still serve it.
    TCompositionLayer* target = layer != nullptr ? layer : CurrentLayer();
    const TModelPoint pos = CurrentTransformator(HandleOf(target))->PointDeviceToModel({x, y});
    // SelectAtPoint returns false in this class, so unless it is overridden such a click just
    // drops the edited figures.
    if (!SelectAtPoint(pos, (shift & ssShift) != 0)) {
        if (!FEditedFigures.empty()) {
            FEditedFigures.clear();
            FEditedPoints.clear();
            EditedFiguresChanged();
        }
    } else if (layer != nullptr) {
        // The mode changes before the phase because SetEditPhase may recompute the extent, which
        // covers only the selected points while the edit-points mode is active.
        if (FEditModeClass != nullptr)
            SelectMode(FEditModeClass, nullptr, 0, 0);
        SetEditPhase(FDefaultEditPhase);
    }
}

void TVectorContainer::ShowPopupMenu()
{
    // The figure and layer of the previous menu are forgotten and the new point is stored before
    // the base class shows the menu, so nothing run from there sees old values.
    FCurrentPopupFigure = nullptr;
    FCurrentPopupFigureLayer = nullptr;
    FCurrentPopupModelPoint =
        CurrentTransformator(nullptr)->PointDeviceToModel(CurrentPopupPoint());
    TLayeredContainer::ShowPopupMenu();
}

} // namespace ovl
