#pragma once
// The area-measuring mode of the map view: a left press tracks a filled
// polygon, and every move reports its area, perimeter and the last segment
// through the view's OnMeasureSquare.

#include "mapview/modes/ContainerModeMeasure.h"

namespace ovl {

class TContainerModeMeasureSquare : public TContainerModeMeasure {
public:
    TContainerModeMeasureSquare(const TContainerModeClass& modeClass, TModeContainer* container,
                                void* data);

    /// The class reference that names the mode.
    static const TContainerModeClass& Class();

protected:
    /// Tracks a filled polygon.
    void TrackFigure(TCustomContainer& view) override;
    void Report(TCustomContainer& view, std::span<const TFlatPoint> fixed,
                const TFlatPoint& current) override;
};

} // namespace ovl
