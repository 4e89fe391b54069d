#include "mapview/view/Container.h"

#include "mapview/modes/ContainerModeMeasureDistance.h"
#include "mapview/modes/ContainerModeMeasureSquare.h"
#include "mapview/modes/ContainerModePan.h"
#include "mapview/modes/ContainerModeZoomIn.h"
#include "mapview/modes/ContainerModeZoomOut.h"

namespace ovl {

namespace {

/// The class of a built-in mode value; null for cmNone and cmCustom.
const TContainerModeClass* BuiltinClass(TContainerMode mode)
{
    switch (mode) {
    case cmZoomIn:
        return &TContainerModeZoomIn::Class();
    case cmZoomOut:
        return &TContainerModeZoomOut::Class();
    case cmPan:
        return &TContainerModePan::Class();
    case cmMeasureDistance:
        return &TContainerModeMeasureDistance::Class();
    case cmMeasureSquare:
        return &TContainerModeMeasureSquare::Class();
    default:
        return nullptr;
    }
}

} // namespace

TContainerMode TContainer::Mode() const
{
    const TContainerModeClass* active = GetActiveModeClass();
    if (!active)
        return cmNone;
    for (TContainerMode mode : {cmZoomIn, cmZoomOut, cmPan, cmMeasureDistance, cmMeasureSquare})
        if (BuiltinClass(mode) == active)
            return mode;
    return cmCustom;
}

void TContainer::SetMode(TContainerMode value)
{
    // cmCustom over a custom mode keeps it: writing back what was read
    // must not drop a client's mode.
    if (value == Mode())
        return;
    SelectMode(BuiltinClass(value), nullptr, -1, -1);
}

} // namespace ovl
