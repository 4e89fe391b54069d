#pragma once
// The vector modes whose context menu offers the verbs of the figure under
// the mouse: the edited figure when the press is near it, else the figure
// the layer finds there. The figure shows marked while the menu is open.

#include "documents/editing/VectorContainerModeHandler.h"
#include "records/PointRecords.h"

namespace ovl {

class TBarContainerItem;

class TContainerModeWithItemPopupMenu : public TVectorContainerModeHandler {
public:
    using TVectorContainerModeHandler::TVectorContainerModeHandler;

    /// Fills localItems with the verbs of the figure at client (x, y) and
    /// makes it the container's popup figure; nothing without items to fill,
    /// an edited layer with a user-interface object or a figure there.
    void BeforeMenuPopup(int x, int y, TBarPopupMenu* popupMenu, TBarContainerItem* localItems,
                         bool& handled) override;
    void AfterMenuPopup() override;
    /// While the menu is open, the popup figure marked at the popup point.
    void BeforePaint() override;

    /// Runs verb VerbIndex of the popup figure in the edit mode; the popup
    /// figure is cleared in any case.
    void ExecuteVerb(int VerbIndex);

private:
    /// The figure the menu is about at the model point Pos of the edited
    /// layer, or null.
    TFigure* PopupFigureAt(const TModelPoint& Pos, double Delta);
    /// Adds the verbs of Figure as bar items of Items.
    void AddFigureVerbs(TFigure* Figure, TBarContainerItem& Items);

    /// Where the menu was asked for, in model coordinates of the edited layer.
    TModelPoint FPopupPoint{0, 0};
};

} // namespace ovl
