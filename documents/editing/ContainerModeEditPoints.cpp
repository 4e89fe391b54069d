/*
 * Lets the user select and drag adjust points of the one edited figure. The container keeps the
 * selected points as indices, which SelectedPointAt compares with the point under the mouse; the
 * cursor, the press and the context menu all rely on that test. MouseDown tries a handle of the
 * points' frame, then a drag of the selected points, and otherwise SelectPoints tracks a region
 * and combines its points with the selection. Activate empties the selection, so each activation
 * starts without selected points.
 */
#include "documents/editing/ContainerModeEditPoints.h"

#include "base/gui/Cursors.h"
#include "base/gui/KeyState.h"
#include "documents/editing/ShiftSelection.h"
#include "documents/editing/VectorContainer.h"
#include "documents/layers/VectorLayer.h"
#include "mapview/MapViewUnit.h"
#include "mapview/modes/BuiltinModeTexts.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ScopeExit.h"
#include "platform/rtl/ShortCut.h"
#include "platform/ui/BarItems.h"

#include <QPointer>

#include <algorithm>

namespace ovl {

namespace {

constexpr TBuiltinModeTexts EditPointsTexts{"Редактирование частей",
                                            "Редактирование\r\nчастей фигур",
                                            "Режим редактирования частей фигур", 1061, "Alt+X"};

/// The image of the deletion in the small image list.
constexpr TImageIndex DeleteImage = 16;

// Asks the layer for the figure's adjust points under the view's current transformation and stops
// at the first one that is selectable and not hidden. A figure without points gives false.
bool HasSelectablePoint(TVectorContainer& view, TVectorLayer& layer, TFigure* figure)
{
    TAdjustPointDynArray points;
    layer.GetAdjustPoints(figure, points, view.CurrentTransformator(&layer));
    return std::any_of(points.begin(), points.end(), [](const TAdjustPoint& p) {
        return p.Selectable && p.PointType != atHidden;
    });
}

} // namespace

const TContainerModeClass& TContainerModeEditPoints::Class()
{
    return BuiltinModeClass<TContainerModeEditPoints>("TContainerModeEditPoints");
}

// Finds the adjust point under the mouse first and then looks for its index among the selected
// ones. With {2, 5} selected, a hit on 5 returns 5, while a hit on 3 returns -1 just like a miss.
int TContainerModeEditPoints::SelectedPointAt(int x, int y) const
{
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    TFigure* figure = view != nullptr ? view->GetEditedFigure() : nullptr;
    if (layer == nullptr || figure == nullptr)
        return -1;
    TModelPoint at = ModelPointAt(x, y);
    const int index = view->FindHotAdjustPoint(layer, figure, at, true);
    const std::vector<int>& selected = view->EditedPoints();
    return std::find(selected.begin(), selected.end(), index) != selected.end() ? index : -1;
}

int TContainerModeEditPoints::GetCursor(TShiftState shift, int x, int y)
{
    TVectorContainer* view = Container();
    if (EditedLayer() == nullptr)
        return crArrow;
    if (SelectedPointAt(x, y) >= 0)
        return AdjustCursor;
    // A frame with handles needs at least two selected points; a single one is dragged directly.
    if (view->EditedPoints().size() > 1)
        if (const int cursor = BlockHandleCursor(x, y); cursor != 0)
            return cursor;
    return CursorForShiftState(shift);
}

void TContainerModeEditPoints::Activate()
{
    TVectorContainer* view = Container();
    if (view == nullptr)
        return;
    view->SetSnapToPoints(true);
    // The selection consists of indices into one figure's adjust points. Indices kept from another
    // figure would mark unrelated points.
    view->SetEditedPoints({});
    view->UpdateBlockExtent();
    view->Invalidate();
}

void TContainerModeEditPoints::Deactivate()
{
    if (TVectorContainer* view = Container()) {
        view->SetSnapToPoints(false);
        view->Invalidate();
    }
}

void TContainerModeEditPoints::GetModeDefinition(std::string& caption, std::string& description,
                                                 std::string& hint, TImageIndex& imageIndex,
                                                 bool& enabled, TShortCut& shortCut)
{
    DescribeBuiltinMode(EditPointsTexts, caption, description, hint, imageIndex, shortCut);
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    TFigure* figure = view != nullptr ? view->GetEditedFigure() : nullptr;
    // The order matters: a figure is found only through a non-null view, so the later tests may
    // use the view, and the collection of all adjust points comes last, after the cheaper
    // conditions.
    enabled = figure != nullptr && view->IsEditableCurrentLayer(false) && !view->IsDrawMode() &&
              HasSelectablePoint(*view, *layer, figure);
}

void TContainerModeEditPoints::MouseDown(TMouseButton button, TShiftState shift, int x, int y,
                                         bool& handled)
{
    TVectorContainer* view = Container();
    if (button != mbLeft || EditedLayer() == nullptr || view->GetEditedFigure() == nullptr)
        return;
    // Set before any tracking, so the press counts as handled even if a step below leaves by an
    // exception.
    handled = true;
    // Runs on every way out from here, exceptions included, so the frame and the picture follow
    // the points even after a drag that was broken off.
    const TScopeExit showBlock([view] {
        view->UpdateBlockExtent();
        view->Invalidate();
    });
    // With a selection key held, a press on a selected point is not a drag but goes to
    // SelectPoints. Otherwise Ctrl or Alt could not take that point out of the selection.
    if (view->EditedPoints().size() > 1 && BlockHandleAt(x, y) >= 0)
        view->MoveBlockPoint(x, y, true);
    else if ((shift & (ssShift | ssCtrl | ssAlt)) == 0 && SelectedPointAt(x, y) >= 0)
        view->MoveEditedFigures(true, false);
    else
        SelectPoints();
}

void TContainerModeEditPoints::SelectPoints()
{
    TVectorContainer* view = Container();
    std::vector<int> found;
    // The region fills a separate list. If tracking ends with an exception, the next line is not
    // reached and the selected points stay as they were.
    view->SelectPointsByRegion(smRectangle, found);
    view->SetEditedPoints(CombineByShiftState(view->EditedPoints(), found, GetCurrentShiftState()));
}

void TContainerModeEditPoints::BeforeMenuPopup(int x, int y, TBarPopupMenu* /*popupMenu*/,
                                               TBarContainerItem* localItems, bool& /*handled*/)
{
    TVectorContainer* view = Container();
    // SelectedPointAt also returns -1 without a view, an edited layer or an edited figure, so this
    // one test covers those cases too.
    if (localItems == nullptr || SelectedPointAt(x, y) < 0)
        return;
    auto* button = new TBarButton(localItems);
    button->SetCaption(SDeletePoints);
    button->SetImageIndex(DeleteImage);
    button->SetShortCut(TextToShortCut("Ctrl+Del"));
    // The handler may run after the view has been destroyed. QPointer turns null then, which a
    // plain pointer captured here would not.
    QPointer<TVectorContainer> alive(view);
    button->OnClick = [alive](TObject*) {
        if (!alive)
            return;
        try {
            alive->DeleteSelection(true, true);
        } catch (const EAbort&) {
            // Swallowed: nothing to tell.
        } catch (const std::exception& error) {
            // The error is shown here and does not leave the click handler.
            alive->Unit().ShowException(error);
        }
    };
    localItems->ItemLinks().Add()->SetItem(button);
}

void TContainerModeEditPoints::BeforePaint()
{
    TVectorContainer* view = Container();
    if (view == nullptr || view->GetEditedFigure() == nullptr)
        return;
    PaintOnMemory([view](TCanvas& canvas) { view->DrawSelectedAdjustPoints(canvas, false, true); });
}

} // namespace ovl
