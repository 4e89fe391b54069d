#pragma once
// The edit-points mode of the vector container: the adjust points of the one
// edited figure are selected with clicks and regions (Shift adds, Ctrl
// toggles, Alt removes) and dragged, alone or by the handles of their frame;
// the context menu deletes them.

#include "documents/editing/VectorContainerModeHandler.h"

namespace ovl {

inline constexpr const char* SDeletePoints = "Удалить";

class TContainerModeEditPoints : public TVectorContainerModeHandler {
public:
    using TVectorContainerModeHandler::TVectorContainerModeHandler;

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();

    /// Over a selected point the adjust-point cursor, over a handle of the
    /// points' frame its cursor, else the selection cursor of the keys held.
    int GetCursor(TShiftState shift, int x, int y) override;
    /// Point snapping on; no point is selected.
    void Activate() override;
    void Deactivate() override;
    /// Enabled while exactly one figure of an editable layer is edited, not
    /// in the draw mode, and it has a point that can be selected.
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// A left press: a drag of the frame's handles or of the selected
    /// points, or a selection of points.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
    /// On a selected point, the deletion of the selected points.
    void BeforeMenuPopup(int x, int y, TBarPopupMenu* popupMenu, TBarContainerItem* localItems,
                         bool& handled) override;
    /// The figure's adjust points, the selected ones marked, and their frame.
    void BeforePaint() override;

private:
    /// The selected, selectable adjust point at client (x, y); -1 for none.
    int SelectedPointAt(int x, int y) const;
    /// The user tracks a region; the points it takes combine with the
    /// selected ones by the keys held at its end.
    void SelectPoints();
};

} // namespace ovl
