#pragma once
// The area-measuring mode of the map view: a left press tracks a filled
// polygon, and every move reports its area, perimeter and the last segment
// through the view's OnMeasureSquare.

#include "controls/ContainerModes.h"

namespace ovl {

class TContainerModeMeasureSquare : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;
    /// Clears the view's status message.
    ~TContainerModeMeasureSquare() override;
    TContainerModeMeasureSquare(const TContainerModeMeasureSquare&) = delete;
    TContainerModeMeasureSquare& operator=(const TContainerModeMeasureSquare&) = delete;

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();

    /// Enabled while the mode has a view.
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// Screen cursor 126, without caption.
    int GetCursor(TShiftState shift, int x, int y) override;
    /// The left button tracks a filled polygon; the view is invalidated afterwards.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
    /// While tracking with a point fixed: reports the measurement.
    void MouseMove(TShiftState shift, int x, int y) override;
};

} // namespace ovl
