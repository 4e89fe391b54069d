#pragma once
// The zoom-in mode of the map view: a click zooms in by a quarter about the
// cursor, a drag zooms to the dragged rectangle.

#include "mapview/ContainerModeNavigation.h"

namespace ovl {

class TContainerModeZoomIn : public TContainerModeNavigation {
public:
    using TContainerModeNavigation::TContainerModeNavigation;

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();
    /// The mode's cursor without an instance: the composite of the pressed
    /// state while the left button is down (ssLeft in shift).
    static int GetCursorStatic(TShiftState shift, int x, int y);

    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    int GetCursor(TShiftState shift, int x, int y) override { return GetCursorStatic(shift, x, y); }
    /// The left button tracks the zoom (TrackZoomIn).
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
};

} // namespace ovl
