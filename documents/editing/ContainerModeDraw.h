#pragma once
// The draw mode of the vector container: the kinds of figures that the
// edited layer's user-interface object offers are its sub-modes; moving the
// mouse starts placing a figure of the chosen kind, which follows the mouse
// until a left press places it.

#include "documents/editing/ContainerModeWithItemPopupMenu.h"

namespace ovl {

class TVectorLayerGui;

class TContainerModeDraw : public TContainerModeWithItemPopupMenu {
public:
    using TContainerModeWithItemPopupMenu::TContainerModeWithItemPopupMenu;

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();

    /// The container draws the figure kind of the mode's sub-mode.
    void Idle() override;
    /// The layer's placing cursor of the chosen kind.
    int GetCursor(TShiftState shift, int x, int y) override;
    /// Starts placing, or moves the figure being placed, to the mouse.
    void MouseMove(TShiftState shift, int x, int y) override;
    /// Point snapping on; no figure stays edited.
    void Activate() override;
    /// Point snapping off; a figure being placed is abandoned.
    void Deactivate() override;
    /// Enabled while the current layer itself is editable.
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// The figure groups and kinds of the layer's user-interface object;
    /// one group of one kind, the mode itself, without one.
    int GetSubModeGroupNumber() override;
    void GetSubModeGroupDefinition(int subModeGroup, std::string& groupName, int& itemNumber,
                                   TImageIndex& imageIndex) override;
    void GetSubModeDefinition(int subModeGroup, int subModeIndex, std::string& caption,
                              TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// The kinds are drawn by the layer's user-interface object.
    bool IsSubModeOwnerDraw() override;
    void DrawSubModeExample(int subModeGroup, int subModeIndex, TCanvas& canvas,
                            TRect& rect) override;
    /// A left press places the figure, snapped to the grid, and adds it to
    /// the layer's datasets; a failure abandons the figure and is shown.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
    /// Tracked points snap to the nearest figure point.
    void DoTracking(TFlatPoint& previousPos, TFlatPoint& currentPos) override;
    void DoTrackedPos(TFlatPoint& pos, bool& continueTracking) override;

private:
    /// The user-interface object of the edited layer; null without one.
    TVectorLayerGui* Gui() const;
    /// Places the figure taken from the view; what PlaceFigure gives back
    /// is snapped, told to the view and the datasets.
    void PlaceDrawedFigure(TFigure* Figure);
};

} // namespace ovl
