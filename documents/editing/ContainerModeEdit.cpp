/*
 * Turns left presses on the edited vector layer into selecting and dragging figures, steered by
 * the phase kept in the container: epSelect offers the adjust points of a single figure, epGroup
 * the handles of a block frame. MouseDown passes an ordinary press to PressOnFigures, which tries
 * points or handles, then a drag of the block, and otherwise starts a region in SelectFigures; a
 * region that shrinks to a point ends in ClickFigure. Cursor, painting and presses read the same
 * figures and phase from the container, so a change of the figures has to be followed by a
 * matching phase.
 */
#include "documents/editing/ContainerModeEdit.h"

#include "base/gui/Cursors.h"
#include "base/gui/KeyState.h"
#include "documents/editing/ShiftSelection.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/VectorLayer.h"
#include "mapview/modes/BuiltinModeTexts.h"
#include "mapview/modes/TrackExceptions.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr TBuiltinModeTexts EditTexts{"Редактирование", "Редактирование\r\nфигур",
                                      "Режим редактирования фигур", 411, "Alt+E"};

// Masking with these keys drops other bits of a shift state, such as ssDouble, so a result of 0
// means that no selection key is held.
constexpr TShiftState SelectionKeys = ssShift | ssCtrl | ssAlt;

bool IsOfBlock(const TLayerFigures& figures, const TFigure* figure)
{
    return std::find(figures.begin(), figures.end(), figure) != figures.end();
}

/// The phase of a set of edited figures.
TEditPhase PhaseFor(const TVectorContainer& view)
{
    // Only a single figure leaves the choice to the view. Two or more have no common adjust points
    // to offer and are handled through their frame.
    switch (view.EditedFigures().size()) {
    case 0:
        return epSelect;
    case 1:
        return view.DefaultEditPhase();
    default:
        return epGroup;
    }
}

} // namespace

const TContainerModeClass& TContainerModeEdit::Class()
{
    return BuiltinModeClass<TContainerModeEdit>("TContainerModeEdit");
}

int TContainerModeEdit::GetCursor(TShiftState shift, int x, int y)
{
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    if (layer == nullptr)
        return AdjustCursor;
    // During tracking the hit tests are skipped, so the cursor depends on the keys alone.
    if (view->Tracking())
        return CursorForShiftState(shift);
    TFigure* figure = view->GetEditedFigure();
    if (view->EditPhase() == epSelect && figure != nullptr) {
        // The same hit test with the same arguments decides in PressOnFigures whether a press
        // drags a point. Keep the two alike, or the cursor announces a drag that the press does
        // not start.
        TModelPoint at = ModelPointAt(x, y);
        const int index = view->FindHotAdjustPoint(layer, figure, at, false);
        if (index >= 0)
            return layer->GetAdjustPointCursor(figure, index, false);
    } else if (view->EditPhase() == epGroup && !view->EditedFigures().empty()) {
        // A cursor of 0 stands for no handle under the mouse and falls through to the selection
        // cursor.
        if (const int cursor = BlockHandleCursor(x, y); cursor != 0)
            return cursor;
    }
    return CursorForShiftState(shift);
}

void TContainerModeEdit::Activate()
{
    TVectorContainer* view = Container();
    if (view == nullptr)
        return;
    view->SetSnapToPoints(true);
    // The phase is derived from the figures the container holds now: with none it is epSelect,
    // with three epGroup, whatever phase was set before the mode became active.
    view->SetEditPhase(PhaseFor(*view));
    view->UpdateBlockExtent();
    view->Invalidate();
}

void TContainerModeEdit::Deactivate()
{
    if (TVectorContainer* view = Container()) {
        view->SetSnapToPoints(false);
        view->Invalidate();
    }
}

void TContainerModeEdit::GetModeDefinition(std::string& caption, std::string& description,
                                           std::string& hint, TImageIndex& imageIndex,
                                           bool& enabled, TShortCut& shortCut)
{
    DescribeBuiltinMode(EditTexts, caption, description, hint, imageIndex, shortCut);
    TVectorContainer* view = Container();
    enabled = view != nullptr && view->IsEditableCurrentLayer(false);
}

void TContainerModeEdit::GetSubModeGroupDefinition(int /*subModeGroup*/, std::string& groupName,
                                                   int& itemNumber, TImageIndex& imageIndex)
{
    groupName.clear();
    itemNumber = 1;
    imageIndex = -1;
}

void TContainerModeEdit::GetSubModeDefinition(int /*subModeGroup*/, int /*subModeIndex*/,
                                              std::string& caption, TImageIndex& imageIndex,
                                              bool& enabled, TShortCut& shortCut)
{
    std::string description;
    std::string hint;
    GetModeDefinition(caption, description, hint, imageIndex, enabled, shortCut);
    // The sub-mode shares caption, image and enabled state with the mode but drops the shortcut,
    // which GetModeDefinition already gives to the mode itself.
    shortCut = 0;
}

void TContainerModeEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y,
                                   bool& handled)
{
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    // Other buttons leave handled as the caller set it.
    if (button != mbLeft || layer == nullptr)
        return;
    try {
        if ((shift & ssDouble) != 0) {
            TFigure* figure = FigureUnderMouse(x, y, false);
            TVectorLayerGui* gui = VectorGui(*layer);
            if (figure != nullptr && gui != nullptr) {
                TModelPoint pos = ModelPointAt(x, y);
                gui->DblClickAction(*view, figure, pos);
            }
            // A double click counts as handled even where it meets no figure, and it never reaches
            // the selection code.
            handled = true;
        } else {
            handled = PressOnFigures(shift, x, y);
        }
    } catch (...) {
        // The block frame follows what the failed step left. The error goes
        // on to be shown: a refused edit (a protected figure) must say why
        // nothing moved; an abort stays silent there.
        view->UpdateBlockExtent();
        throw;
    }
    view->UpdateBlockExtent();
}

bool TContainerModeEdit::PressOnFigures(TShiftState shift, int x, int y)
{
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    // Ctrl and Alt together ask the view for a figure at the point.
    if ((shift & (ssCtrl | ssAlt)) != (ssCtrl | ssAlt)) {
        TFigure* single = view->GetEditedFigure();
        if (view->EditPhase() == epSelect && single != nullptr) {
            TModelPoint at = ModelPointAt(x, y);
            if (view->FindHotAdjustPoint(layer, single, at, false) >= 0) {
                view->MoveAdjustPoint(x, y);
                return true;
            }
        } else if (view->EditPhase() == epGroup && !view->EditedFigures().empty() &&
                   BlockHandleAt(x, y) >= 0) {
            view->MoveBlockPoint(x, y, false);
            return true;
        }
    }
    TFigure* figure = FigureUnderMouse(x, y, true);
    // Only a press without selection keys on a member of the block drags it. With A and B edited,
    // a plain press on A moves both, while the same press with Shift, or a press on a third figure
    // C, starts a region instead.
    if (view->EditPhase() != epGroup || figure == nullptr ||
        !IsOfBlock(view->EditedFigures(), figure) || (shift & SelectionKeys) != 0) {
        SelectFigures(smRectangle, x, y);
        return true;
    }
    // A press that moved nothing was a click. On the single edited figure it switches from the
    // frame back to the adjust points, the reverse of what ClickFigure does, so repeated clicks
    // alternate between the two.
    const bool moved = view->MoveEditedFigures(false, false);
    if (!moved && figure == view->GetEditedFigure())
        view->SetEditPhase(epSelect);
    return false;
}

void TContainerModeEdit::SelectFigures(TSelectMode SelectMode, int x, int y)
{
    TVectorContainer* view = Container();
    TLayerFigures found;
    try {
        view->SelectFiguresByRegion(SelectMode, found);
    } catch (const EPointTracked&) {
        // A region that shrank to a point is a click on the figure there.
        ClickFigure(x, y);
        return;
    }
    // A copy taken before the set is replaced, needed both as the left side of the combination and
    // for the comparison after it.
    const TLayerFigures before = view->EditedFigures();
    view->SetEditPhase(epSelect);
    // The keys are read after the region has been tracked, so pressing or releasing Shift during
    // the drag still counts.
    view->SetEditedFigures(CombineByShiftState(before, found, GetCurrentShiftState()));
    // The change notice is skipped only if the same single figure stays edited: {A} to {A} is
    // silent, whereas {A, B} to {A, B} is still announced.
    const bool sameSingle = before.size() == 1 && view->EditedFigures() == before;
    if (!sameSingle)
        view->EditedFiguresChanged();
    // An empty result also ends in epGroup here, unlike in PhaseFor. GetCursor and PressOnFigures
    // therefore check that there are edited figures before they look for handles.
    view->SetEditPhase(view->EditedFigures().size() == 1 ? view->DefaultEditPhase() : epGroup);
}

void TContainerModeEdit::ClickFigure(int x, int y)
{
    TVectorContainer* view = Container();
    TFigure* figure = FigureUnderMouse(x, y, true);
    const TShiftState shift = GetCurrentShiftState() & SelectionKeys;
    // A plain click on the figure that is already edited changes only the phase; the set of
    // figures stays and no change is announced.
    if (shift == 0 && figure != nullptr && figure == view->GetEditedFigure()) {
        // The figure's block frame instead of its adjust points.
        view->SetEditPhase(epGroup);
        view->Invalidate();
        return;
    }
    // A click beside all figures contributes an empty list, which is still combined by the keys
    // held.
    TLayerFigures clicked;
    if (figure != nullptr)
        clicked.push_back(figure);
    view->SetEditedFigures(CombineByShiftState(view->EditedFigures(), clicked, shift));
    view->EditedFiguresChanged();
    // This has to follow SetEditedFigures, because PhaseFor counts the figures the container holds
    // at that moment.
    view->SetEditPhase(PhaseFor(*view));
}

void TContainerModeEdit::DoTracking(TFlatPoint& /*previousPos*/, TFlatPoint& currentPos)
{
    SnapTrackedPoint(currentPos);
}

// The final position is snapped in the same way as the positions in DoTracking, so the drag ends
// at the point it was showing.
void TContainerModeEdit::DoTrackedPos(TFlatPoint& pos, bool& /*continueTracking*/)
{
    SnapTrackedPoint(pos);
}

void TContainerModeEdit::BeforePaint()
{
    // The base class draws the popup figure first; the adjust points or the frame then come on top
    // of it.
    TContainerModeWithItemPopupMenu::BeforePaint();
    TVectorContainer* view = Container();
    if (view == nullptr || view->EditedFigures().empty())
        return;
    PaintOnMemory(
        [view](TCanvas& canvas) { view->DrawAdjustPoints(canvas, view->EditPhase() == epGroup); });
}

} // namespace ovl
