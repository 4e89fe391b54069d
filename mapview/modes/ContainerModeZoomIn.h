#pragma once
// The zoom-in mode of the map view: a click zooms in by a quarter about the
// cursor, a drag zooms to the dragged rectangle.

#include "mapview/modes/ContainerModeNavigation.h"

namespace ovl {

class TContainerModeZoomIn : public TContainerModeNavigation {
public:
    TContainerModeZoomIn(const TContainerModeClass& modeClass, TModeContainer* container,
                         void* data);

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();
    /// The mode's cursor without an instance.
    static int GetCursorStatic(TShiftState shift, int x, int y);

protected:
    void RunNavigation(TCustomContainer& view) override;
};

} // namespace ovl
