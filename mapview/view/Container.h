#pragma once
// The plain published map view: the view with a Mode property that selects
// one of the built-in interaction modes.

#include "mapview/view/CustomContainer.h"

namespace ovl {

/// The built-in modes as Mode names them; cmCustom stands for any other.
enum TContainerMode {
    cmNone,
    cmZoomIn,
    cmZoomOut,
    cmPan,
    cmMeasureDistance,
    cmMeasureSquare,
    cmCustom,
};

class TContainer : public TCustomContainer {
public:
    using TCustomContainer::TCustomContainer;

    /// cmNone without an active mode; the built-in mode whose class is
    /// exactly the active one's; else cmCustom.
    TContainerMode Mode() const;
    /// Selects the built-in mode value names (its own data, groups kept);
    /// cmNone and cmCustom deselect the active mode. Writing what Mode
    /// reads does nothing.
    void SetMode(TContainerMode value);
};

} // namespace ovl
