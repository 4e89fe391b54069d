#pragma once
// The distance-measuring mode of the map view: a left press tracks a
// polyline, and every move reports its length and the last segment through
// the view's OnMeasureDistance.

#include "mapview/modes/ContainerModeMeasure.h"

namespace ovl {

class TContainerModeMeasureDistance : public TContainerModeMeasure {
public:
    TContainerModeMeasureDistance(const TContainerModeClass& modeClass, TModeContainer* container,
                                  void* data);

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();

protected:
    /// Tracks a polyline.
    void TrackFigure(TCustomContainer& view) override;
    void Report(TCustomContainer& view, std::span<const TFlatPoint> fixed,
                const TFlatPoint& current) override;
};

} // namespace ovl
