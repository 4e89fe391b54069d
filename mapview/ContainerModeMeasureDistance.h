#pragma once
// The distance-measuring mode of the map view: a left press tracks a
// polyline, and every move reports its length and the last segment through
// the view's OnMeasureDistance.

#include "controls/ContainerModes.h"

namespace ovl {

class TContainerModeMeasureDistance : public TContainerModeHandler {
public:
    using TContainerModeHandler::TContainerModeHandler;
    /// Clears the view's status message.
    ~TContainerModeMeasureDistance() override;
    TContainerModeMeasureDistance(const TContainerModeMeasureDistance&) = delete;
    TContainerModeMeasureDistance& operator=(const TContainerModeMeasureDistance&) = delete;

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();

    /// Enabled while the mode has a view.
    void GetModeDefinition(std::string& caption, std::string& description, std::string& hint,
                           TImageIndex& imageIndex, bool& enabled, TShortCut& shortCut) override;
    /// Screen cursor 125, without caption.
    int GetCursor(TShiftState shift, int x, int y) override;
    /// The left button tracks a polyline; the view is invalidated afterwards.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y, bool& handled) override;
    /// While tracking with a point fixed: reports the measurement.
    void MouseMove(TShiftState shift, int x, int y) override;
};

} // namespace ovl
