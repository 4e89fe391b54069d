/*
 * Measures along a polyline: the base class calls TrackFigure on a left press and Report at each
 * reported move. Report rebuilds the whole figure from the fixed points and the cursor each time,
 * so no running total is kept between moves, and passes the results to the view's event.
 */
#include "mapview/modes/ContainerModeMeasureDistance.h"

#include "mapview/modes/MeasureStep.h"
#include "mapview/view/CustomContainer.h"
#include "shapes/figures/ShapeMultipart.h"

namespace ovl {

namespace {

constexpr const char* SMeasureDistanceCaption = "Измерение расстояний";
constexpr const char* SMeasureDistanceHint = "Измерение\r\nрасстояний";
constexpr const char* SMeasureDistanceDescription = "Режим измерения расстояний";

// The hint stands before the description here, the reverse of the parameter order of
// GetModeDefinition.
constexpr TBuiltinModeTexts MeasureDistanceTexts{SMeasureDistanceCaption, SMeasureDistanceHint,
                                                 SMeasureDistanceDescription, 354, "Alt+M"};

/// The cursor of the mode (a named cursor of the table).
constexpr int CursorMeasureDistance = 125;

} // namespace

TContainerModeMeasureDistance::TContainerModeMeasureDistance(const TContainerModeClass& modeClass,
                                                             TModeContainer* container, void* data)
    : TContainerModeMeasure(MeasureDistanceTexts, CursorMeasureDistance, modeClass, container, data)
{
}

const TContainerModeClass& TContainerModeMeasureDistance::Class()
{
    return BuiltinModeClass<TContainerModeMeasureDistance>("TContainerModeMeasureDistance");
}

void TContainerModeMeasureDistance::TrackFigure(TCustomContainer& view)
{
    view.TrackFlatPolyline(3, nullptr);
}

void TContainerModeMeasureDistance::Report(TCustomContainer& view,
                                           std::span<const TFlatPoint> fixed,
                                           const TFlatPoint& current)
{
    const TMeasureStep step = MeasureStep(fixed, current);
    const double length = MeasuredShape(fixed, current, false)->Length();
    // The event is bound and tested in one step; with no handler set, the values computed above
    // are simply dropped. The length covers the whole figure, LastLength only its last step.
    if (const TMeasureDistanceEvent& event = view.MeasureEvents().OnMeasureDistance)
        event(view, length, step.LastLength, step.DeltaX, step.DeltaY, step.Azimuth, step.Angle);
}

} // namespace ovl
