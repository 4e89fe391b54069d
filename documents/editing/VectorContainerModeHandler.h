#pragma once
// The common parent of the vector container's modes: it refuses any other
// container, and answers what the modes ask of the view in the same way
// (the figure under the mouse, the handle of the block frame, a drawing on
// the memory image that must not break the paint).

#include "controls/ContainerModes.h"
#include "records/PointRecords.h"

#include <functional>

namespace ovl {

class TCanvas;
class TFigure;
class TVectorContainer;
class TVectorLayer;

inline constexpr const char* SVectorModeContainer =
    "Режим %s может быть применен только для TVectorContainer и его потомков";

class TVectorContainerModeHandler : public TContainerModeHandler {
public:
    /// The screen cursor of an adjust point at rest, which the modes also
    /// show where nothing else applies.
    static constexpr int AdjustCursor = 104;

    /// container may be null (a mode only asked for its descriptions) or a
    /// vector container; any other raises SVectorModeContainer with the
    /// mode's class name.
    TVectorContainerModeHandler(const TContainerModeClass& modeClass, TModeContainer* container,
                                void* data);

    /// The vector container of the mode; null for a mode without one.
    TVectorContainer* Container() const;
    /// The edited layer of the container; null without one.
    TVectorLayer* EditedLayer() const;

protected:
    /// The model point of the edited layer under client (X, Y).
    TModelPoint ModelPointAt(int X, int Y) const;
    /// The visible figure of the edited layer within the pick tolerance of
    /// client (X, Y): a selected one first when SelectedFirst; null for none.
    TFigure* FigureUnderMouse(int X, int Y, bool SelectedFirst) const;
    /// The handle of the frame of the container's block extent at client
    /// (X, Y); -1 for none or without a block.
    int BlockHandleAt(int X, int Y) const;
    /// The cursor of the block handle at client (X, Y); 0 for none.
    int BlockHandleCursor(int X, int Y) const;
    /// Draws on the container's memory image; a failure there clears the
    /// edited figures (the view is told) and is shown by the map views'
    /// exception handler, so that one bad figure does not break every paint.
    void PaintOnMemory(const std::function<void(TCanvas& Canvas)>& Draw);
    /// Snaps a tracked point as the container asks: to the grid when its
    /// grid snapping is on, then to the nearest figure point; nothing while
    /// the container's tracking does not snap.
    void SnapTrackedPoint(TFlatPoint& Pos) const;
};

} // namespace ovl
