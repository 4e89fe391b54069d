/*
 * Builds the context menu of the figure under the mouse and runs the verb chosen from it.
 * BeforeMenuPopup finds the figure, stores it in the container and turns the verbs of its layer's
 * user-interface object into bar items; a click leads to ExecuteVerb with the verb's number.
 * Between these steps the popup figure and its layer stay in the container and the popup point in
 * FPopupPoint, so a verb acts on the place where the menu was asked for. BeforePaint marks the
 * figure while the menu is open.
 */
#include "documents/editing/ContainerModeWithItemPopupMenu.h"

#include "base/MenuVerb.h"
#include "controls/BarUtils.h"
#include "documents/editing/VectorContainer.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/VectorLayer.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/BarItems.h"

#include <QPointer>

#include <vector>

namespace ovl {

namespace {

/// "-" and "_-" stand for a group line before the next item.
bool IsGroupLine(const std::string& caption)
{
    return caption == "-" || caption == "_-";
}

/// A caption starting with "_" puts its verb into the last sub-menu.
bool IsSubMenuEntry(const std::string& caption)
{
    return !caption.empty() && caption.front() == '_';
}

} // namespace

void TContainerModeWithItemPopupMenu::BeforeMenuPopup(int x, int y, TBarPopupMenu* /*popupMenu*/,
                                                      TBarContainerItem* localItems,
                                                      bool& /*handled*/)
{
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    if (view == nullptr || localItems == nullptr || layer == nullptr ||
        VectorGui(*layer) == nullptr)
        return;
    TCoordinateTransformator* t = view->CurrentTransformator(layer);
    FPopupPoint = t->PointDeviceToModel({x, y});
    // The pick distance is fixed in pixels and converted to model units, so the tolerance on the
    // screen stays the same at different scales.
    TFigure* figure =
        PopupFigureAt(FPopupPoint, t->DistanceDeviceToModel(double(TVectorContainer::PickPixels)));
    if (figure == nullptr)
        return;
    view->SetCurrentPopupFigure(layer, figure);
    AddFigureVerbs(figure, *localItems);
    view->Invalidate();
}

TFigure* TContainerModeWithItemPopupMenu::PopupFigureAt(const TModelPoint& Pos, double Delta)
{
    TVectorContainer* view = Container();
    TVectorLayer* layer = EditedLayer();
    TFigure* edited = view->GetEditedFigure();
    // An edited figure within Delta wins even if another figure lies closer to the point. In the
    // draw mode this preference is off and the layer alone decides.
    if (!view->IsDrawMode() && edited != nullptr && layer->DistanceToFigure(edited, Pos) <= Delta)
        return edited;
    return layer->GetFigureAtPoint(Pos, Delta, nullptr, nullptr);
}

void TContainerModeWithItemPopupMenu::AddFigureVerbs(TFigure* Figure, TBarContainerItem& Items)
{
    TVectorContainer* view = Container();
    TVectorLayerGui* gui = VectorGui(*EditedLayer());
    // A negative verb count is treated as zero; converted to size_t directly, it would ask for a
    // huge vector.
    std::vector<TMenuVerb> verbs(size_t(std::max(gui->GetFigureVerbCount(Figure), 0)));
    // The verbs are fetched before any item is built, because the loop below looks ahead at the
    // next caption to recognise a sub-menu.
    for (size_t i = 0; i < verbs.size(); ++i)
        verbs[i] = gui->GetFigureVerb(*view, Figure, int(i), FPopupPoint);

    QPointer<TVectorContainer> alive(view);
    TBarSubItem* subMenu = nullptr;
    bool beginGroup = false;
    // The captions "A", "_B", "_C", "-", "D" give a sub-menu A holding B and C, then a plain
    // button D with a group line before it. The group line adds no item of its own; it only sets
    // beginGroup for the next one.
    for (size_t i = 0; i < verbs.size(); ++i) {
        TMenuVerb verb = verbs[i];
        if (IsGroupLine(verb.Caption)) {
            beginGroup = true;
            continue;
        }
        TBarItemLinks* links = &Items.ItemLinks();
        TBarItem* item = nullptr;
        if (IsSubMenuEntry(verb.Caption)) {
            verb.Caption.erase(0, 1);
            // An entry with no sub-menu before it stays in the menu itself.
            if (subMenu != nullptr)
                links = &subMenu->ItemLinks();
        } else if (i + 1 < verbs.size() && IsSubMenuEntry(verbs[i + 1].Caption)) {
            subMenu = CreateBarSubItemFromVerb(verb, &Items);
            item = subMenu;
        }
        if (item == nullptr) {
            item = CreateBarButtonFromVerb(verb, &Items);
            // The position in the full list, group lines included, is the number GetFigureVerb was
            // called with, so ExecuteVerb can pass it on unchanged. In the example above D keeps
            // 4.
            const int index = int(i);
            item->OnClick = [this, alive, index](TObject*) {
                // The click runs after the menu closed: the view (and this
                // mode with it) may be gone by then.
                if (alive && alive->GetRegisteredModeIndex(this) >= 0)
                    ExecuteVerb(index);
            };
        }
        // The complement keeps tags negative and distinct: verb 0 gets -1, verb 1 gets -2.
        item->SetTag(~int(i));
        TBarItemLink* link = links->Add();
        link->SetItem(item);
        link->SetBeginGroup(beginGroup);
        beginGroup = false;
    }
}

void TContainerModeWithItemPopupMenu::AfterMenuPopup()
{
    // Once the menu is closed BeforePaint no longer draws the mark, and this repaint removes it
    // from the screen.
    if (TVectorContainer* view = Container())
        view->Invalidate();
}

void TContainerModeWithItemPopupMenu::BeforePaint()
{
    TVectorContainer* view = Container();
    if (view == nullptr || !view->InsidePopupMenu() || view->CurrentPopupFigure() == nullptr)
        return;
    const TPoint at = view->CurrentPopupPoint();
    PaintOnMemory([&](TCanvas&) {
        view->DrawCurrentFigure(at.X, at.Y, view->CurrentPopupFigureLayer(),
                                view->CurrentPopupFigure());
    });
}

void TContainerModeWithItemPopupMenu::ExecuteVerb(int VerbIndex)
{
    TVectorContainer* view = Container();
    if (view == nullptr)
        return;
    TFigure* figure = view->CurrentPopupFigure();
    TVectorLayer* layer = view->CurrentPopupFigureLayer();
    TVectorLayerGui* gui = layer != nullptr ? VectorGui(*layer) : nullptr;
    const TModelPoint at = FPopupPoint;
    // Cleared only after figure and layer were read, yet before the verb runs, so a verb that
    // deletes the figure leaves no dangling popup figure in the container.
    view->SetCurrentPopupFigure(nullptr, nullptr);
    try {
        if (figure != nullptr && gui != nullptr) {
            // The switch to the edit mode comes first, so the verb runs in that mode even if the
            // menu was opened in another one.
            if (view->EditModeClass() != nullptr)
                view->SelectMode(view->EditModeClass(), nullptr, -1, -1);
            TModelPoint pos = at;
            gui->ExecuteFigureVerb(*view, figure, VerbIndex, pos);
        }
        view->UpdateBlockExtent();
    } catch (const EAbort&) {
        // The user broke the verb off: nothing to say, only the block to show again.
        view->UpdateBlockExtent();
    } catch (const std::exception& error) {
        // The block is brought up to date before the message appears, since the verb may have
        // changed figures before it failed.
        view->UpdateBlockExtent();
        view->Unit().ShowException(error);
    }
}

} // namespace ovl
