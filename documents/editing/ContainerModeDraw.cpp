/*
 * Turns mouse moves and a left press into a new figure on the edited layer. A move starts a figure
 * of the chosen sub-mode through the layer's user-interface object and then drags it along. A
 * press takes that figure from the view, has it placed, and announces it to the view and the
 * layer's datasets. The view holds the shared state between these calls: the drawn figure, the
 * edited figures and the placing flag. Entering the mode clears the edited figures, and leaving it
 * stops the edit.
 */
#include "documents/editing/ContainerModeDraw.h"

#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/VectorLayer.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/modes/BuiltinModeTexts.h"

namespace ovl {

namespace {

// Its caption and image also stand for the single sub-mode offered when the layer has no
// user-interface object.
constexpr TBuiltinModeTexts DrawTexts{"Рисование", "Создание\r\nновых фигур",
                                      "Режим создания новых фигур", 360, "Alt+D"};

/// Sets a flag for the life of the scope.
class TPlacingScope {
public:
    // The flag is a plain bool, so an inner scope would clear it for the outer one; MouseDown
    // avoids nesting by returning while it is set.
    explicit TPlacingScope(TVectorContainer& view) : FView(view) { FView.SetPlacingFigure(true); }
    ~TPlacingScope() { FView.SetPlacingFigure(false); }
    // A copy's destructor would clear the flag while the original scope still runs.
    TPlacingScope(const TPlacingScope&) = delete;
    TPlacingScope& operator=(const TPlacingScope&) = delete;

private:
    TVectorContainer& FView;
};

} // namespace

const TContainerModeClass& TContainerModeDraw::Class()
{
    return BuiltinModeClass<TContainerModeDraw>("TContainerModeDraw");
}

TVectorLayerGui* TContainerModeDraw::Gui() const
{
    TVectorLayer* layer = EditedLayer();
    return layer != nullptr ? VectorGui(*layer) : nullptr;
}

void TContainerModeDraw::Idle()
{
    if (TVectorContainer* view = Container())
        view->SetDrawItem(SubModeGroup(), SubModeIndex());
}

int TContainerModeDraw::GetCursor(TShiftState /*shift*/, int x, int y)
{
    TVectorContainer* view = Container();
    TVectorLayerGui* gui = Gui();
    if (gui == nullptr || view->Tracking())
        return AdjustCursor;
    TModelPoint pos = ModelPointAt(x, y);
    const int cursor = gui->GetFigurePlacingCursor(*view, pos, SubModeGroup(), SubModeIndex());
    // A cursor of 0 means the kind has none of its own, so the mode's AdjustCursor is used.
    return cursor != 0 ? cursor : AdjustCursor;
}

void TContainerModeDraw::MouseMove(TShiftState /*shift*/, int x, int y)
{
    TVectorContainer* view = Container();
    if (view == nullptr)
        return;
    TFlatPoint flat = view->CurrentTransformator(nullptr)->PointDeviceToFlat({x, y});
    if (!view->Tracking())
        SnapTrackedPoint(flat);
    TVectorLayer* layer = EditedLayer();
    TVectorLayerGui* gui = Gui();
    if (gui == nullptr || view->PlacingFigure() || view->Tracking())
        return;
    // StartPlacing may succeed without giving a figure, so a null drawn figure alone does not mean
    // that placing has yet to start. When it returns false nothing is recorded, and the next move
    // tries again.
    if (view->DrawedFigure() == nullptr && !view->PlacingWithoutFigure()) {
        TFigure* figure = nullptr;
        if (!gui->StartPlacing(*view, SubModeGroup(), SubModeIndex(), figure))
            return;
        view->StartedPlacing(figure);
        if (figure != nullptr) {
            view->SetEditedFigures({figure});
            view->EditedFiguresChanged();
        }
    }
    // The new figure shows at the mouse at once, then follows it.
    view->PointSnapToGrid(flat, false);
    // The point is snapped in flat coordinates first, then converted with the edited layer's
    // transformator, so the figure receives the snapped position in model coordinates.
    TModelPoint pos = view->CurrentTransformator(layer)->PointFlatToModel(flat);
    gui->PlacingFigure(*view, view->DrawedFigure(), pos);
}

void TContainerModeDraw::Activate()
{
    TVectorContainer* view = Container();
    if (view == nullptr)
        return;
    view->SetSnapToPoints(true);
    // The change is announced only when there were edited figures to drop.
    if (!view->EditedFigures().empty()) {
        view->SetEditedFigures({});
        view->EditedFiguresChanged();
    }
}

void TContainerModeDraw::Deactivate()
{
    TVectorContainer* view = Container();
    if (view == nullptr)
        return;
    view->SetSnapToPoints(false);
    view->StopEdit();
    view->Invalidate();
}

void TContainerModeDraw::GetModeDefinition(std::string& caption, std::string& description,
                                           std::string& hint, TImageIndex& imageIndex,
                                           bool& enabled, TShortCut& shortCut)
{
    DescribeBuiltinMode(DrawTexts, caption, description, hint, imageIndex, shortCut);
    TVectorContainer* view = Container();
    enabled = view != nullptr && view->IsEditableCurrentLayer(true);
}

int TContainerModeDraw::GetSubModeGroupNumber()
{
    TVectorLayerGui* gui = Gui();
    return gui != nullptr ? gui->GetFigureGroupCount() : 1;
}

void TContainerModeDraw::GetSubModeGroupDefinition(int subModeGroup, std::string& groupName,
                                                   int& itemNumber, TImageIndex& imageIndex)
{
    TVectorLayerGui* gui = Gui();
    groupName = gui != nullptr ? gui->GetFigureGroupName(subModeGroup) : std::string();
    itemNumber = gui != nullptr ? gui->GetFigureTypeCount(subModeGroup) : 1;
    imageIndex = gui != nullptr ? gui->GetFigureGroupImageIndex(subModeGroup) : -1;
}

void TContainerModeDraw::GetSubModeDefinition(int subModeGroup, int subModeIndex,
                                              std::string& caption, TImageIndex& imageIndex,
                                              bool& enabled, TShortCut& shortCut)
{
    TVectorLayerGui* gui = Gui();
    caption = gui != nullptr ? gui->GetFigureTypeName(subModeGroup, subModeIndex)
                             : std::string(DrawTexts.Caption);
    // The layer's kinds draw their own samples.
    imageIndex = gui != nullptr ? -1 : DrawTexts.ImageIndex;
    enabled = true;
    shortCut = 0;
}

bool TContainerModeDraw::IsSubModeOwnerDraw()
{
    return Gui() != nullptr;
}

void TContainerModeDraw::DrawSubModeExample(int subModeGroup, int subModeIndex, TCanvas& canvas,
                                            TRect& rect)
{
    if (TVectorLayerGui* gui = Gui())
        gui->DrawFigureTypeExample(canvas, rect, subModeGroup, subModeIndex);
}

void TContainerModeDraw::MouseDown(TMouseButton button, TShiftState shift, int x, int y,
                                   bool& handled)
{
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    // Gui() is null without an edited layer, so its test must come before layer->Visible(). On
    // this return handled keeps the caller's value.
    if (button != mbLeft || Gui() == nullptr || !layer->Visible() || view->PlacingFigure())
        return;
    handled = true;
    // While the flag is set, MouseMove neither starts nor moves a figure and a second press is
    // ignored. The destructor clears it even when placing throws.
    TPlacingScope placing(*view);
    view->MouseMove(shift, x, y);
    view->HideCrossCursor();
    PlaceDrawedFigure(view->TakeDrawedFigure());
}

void TContainerModeDraw::PlaceDrawedFigure(TFigure* Figure)
{
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    // PlaceFigure may replace or null this pointer, so Figure keeps the one taken from the view
    // for the failure path.
    TFigure* placed = Figure;
    try {
        Gui()->PlaceFigure(*view, SubModeGroup(), SubModeIndex(), placed);
    } catch (...) {
        // Nothing half placed stays: the figure goes as when the mode is left.
        view->StartedPlacing(Figure);
        // StopEdit works on what the view holds, and the figure was already taken out, so it has
        // to be handed back first.
        view->StopEdit();
        throw;
    }
    // A null result means there is no figure to add: the datasets stay as they are and the layer
    // is not marked modified here.
    if (placed == nullptr)
        return;
    // Snapping comes first so that the view and the datasets are told of the figure in its final
    // position.
    layer->SnapFigureToGrid(placed, false, true);
    view->FigureDrawn(placed);
    layer->AddFigureToDatasets(placed);
    layer->SetModified(true);
}

void TContainerModeDraw::DoTracking(TFlatPoint& /*previousPos*/, TFlatPoint& currentPos)
{
    // The snapped point is written back through the reference, so the caller goes on with it;
    // without a container it stays unchanged.
    if (TVectorContainer* view = Container())
        currentPos = view->SnapToNearestPoint(currentPos, nullptr);
}

void TContainerModeDraw::DoTrackedPos(TFlatPoint& pos, bool& /*continueTracking*/)
{
    if (TVectorContainer* view = Container())
        pos = view->SnapToNearestPoint(pos, nullptr);
}

} // namespace ovl
