#pragma once
// The zoom-out mode of the map view: a click zooms out by a fifth about the
// cursor, a drag shows the present view inside the dragged rectangle.

#include "mapview/modes/ContainerModeNavigation.h"

namespace ovl {

class TContainerModeZoomOut : public TContainerModeNavigation {
public:
    TContainerModeZoomOut(const TContainerModeClass& modeClass, TModeContainer* container,
                          void* data);

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();
    /// The mode's cursor without an instance.
    static int GetCursorStatic(TShiftState shift, int x, int y);

protected:
    void RunNavigation(TCustomContainer& view) override;
};

} // namespace ovl
