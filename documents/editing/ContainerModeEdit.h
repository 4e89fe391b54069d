#pragma once
// The edit mode of the vector container: clicks and regions select figures
// (Shift adds, Ctrl toggles, Alt removes), a drag moves the edited block,
// its adjust points or the handles of its frame, and a double click hands
// the figure to its layer.

#include "documents/editing/ContainerModeWithItemPopupMenu.h"
#include "documents/editing/VectorContainer.h"

namespace ovl {

class TContainerModeEdit : public TContainerModeWithItemPopupMenu {
public:
    using TContainerModeWithItemPopupMenu::TContainerModeWithItemPopupMenu;

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();

    /// Adjust points of one figure and block frames show in the view's
    /// cursor; otherwise the selection cursor of the keys held.
    int GetCursor(TShiftState shift, int x, int y) override;
    /// Point snapping on; the phase follows the number of edited figures.
    void Activate() override;
    void Deactivate() override;
    /// Enabled while the current layer is editable.
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// One group of one sub-mode, the mode itself.
    int GetSubModeGroupNumber() override { return 1; }
    void GetSubModeGroupDefinition(int subModeGroup, std::string& groupName, int& itemNumber,
                                   TImageIndex& imageIndex) override;
    void GetSubModeDefinition(int subModeGroup, int subModeIndex, std::string& caption,
                              TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// A left press: a double click, a drag of an adjust point, handle or
    /// the block, or a selection. Silent aborts (Escape) end quietly; any
    /// other failure reaches the view, which shows it.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
    /// Tracked points snap to the grid and to figure points.
    void DoTracking(TFlatPoint& previousPos, TFlatPoint& currentPos) override;
    void DoTrackedPos(TFlatPoint& pos, bool& continueTracking) override;
    /// The popup figure, then the adjust points (epSelect) or the frame
    /// (epGroup) of the edited figures.
    void BeforePaint() override;

private:
    /// Steps 2 to 4 of a press that is no double click; false when the view
    /// was left to go on (after a drag of the block).
    bool PressOnFigures(TShiftState shift, int x, int y);
    /// The user tracks a region from the press at client (x, y); what it
    /// takes combines with the edited figures by the keys held at its end.
    void SelectFigures(TSelectMode SelectMode, int x, int y);
    /// A region that ended as a click at client (x, y).
    void ClickFigure(int x, int y);
};

} // namespace ovl
