#pragma once
// The pan mode of the map view: a left drag moves the picture.

#include "mapview/modes/ContainerModeNavigation.h"

namespace ovl {

class TContainerModePan : public TContainerModeNavigation {
public:
    TContainerModePan(const TContainerModeClass& modeClass, TModeContainer* container, void* data);

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();
    /// The mode's cursor without an instance.
    static int GetCursorStatic(TShiftState shift, int x, int y);

protected:
    void RunNavigation(TCustomContainer& view) override;
};

} // namespace ovl
