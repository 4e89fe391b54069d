/*
 * Lets the user measure a polyline on the map and reports the figures while it is drawn. A left
 * press starts the view's polyline tracking and stays in that call until it ends. Mouse moves
 * meanwhile read the points fixed so far and pass the measurements to the view's event. The mode
 * stores no points itself; they come from the view on each move.
 */
#include "mapview/ContainerModeMeasureDistance.h"

#include "mapview/BuiltinModeTexts.h"
#include "mapview/CustomContainer.h"
#include "mapview/MeasureStep.h"
#include "shapes/figures/ShapeMultipart.h"

#include <QPointer>

namespace ovl {

namespace {

constexpr const char* SMeasureDistanceCaption = "Измерение расстояний";
constexpr const char* SMeasureDistanceHint = "Измерение\r\nрасстояний";
constexpr const char* SMeasureDistanceDescription = "Режим измерения расстояний";

constexpr TBuiltinModeTexts MeasureDistanceTexts{SMeasureDistanceCaption, SMeasureDistanceHint,
                                                 SMeasureDistanceDescription, 354, "Alt+M"};

/// The cursor of the mode (a named cursor of the table).
constexpr int CursorMeasureDistance = 125;

} // namespace

TContainerModeMeasureDistance::~TContainerModeMeasureDistance()
{
    // The mode may have no view, and then there is no status message to clear.
    if (TCustomContainer* view = ModeView(*this))
        view->StatusMessageClear();
}

const TContainerModeClass& TContainerModeMeasureDistance::Class()
{
    return BuiltinModeClass<TContainerModeMeasureDistance>("TContainerModeMeasureDistance");
}

void TContainerModeMeasureDistance::GetModeDefinition(std::string& caption,
                                                      std::string& description, std::string& hint,
                                                      TImageIndex& imageIndex, bool& enabled,
                                                      TShortCut& shortCut)
{
    DescribeBuiltinMode(MeasureDistanceTexts, caption, description, hint, imageIndex, shortCut);
    enabled = ModeView(*this) != nullptr;
}

int TContainerModeMeasureDistance::GetCursor(TShiftState /*shift*/, int /*x*/, int /*y*/)
{
    return CursorMeasureDistance;
}

void TContainerModeMeasureDistance::MouseDown(TMouseButton button, TShiftState /*shift*/, int /*x*/,
                                              int /*y*/, bool& handled)
{
    if (button != mbLeft)
        return;
    // Set before the view is checked, so a left press counts as handled even when nothing can be
    // tracked.
    handled = true;
    TCustomContainer* view = ModeView(*this);
    if (!view)
        return;
    // The track may outlive this mode (a mode change inside it): only the
    // view is touched afterwards.
    QPointer<TCustomContainer> alive(view);
    try {
        view->TrackFlatPolyline(3, nullptr);
    } catch (...) {
        // A failed track needs the repaint as well. The QPointer is null if the view was destroyed
        // during tracking, and then only the exception is passed on.
        if (alive)
            alive->Invalidate();
        throw;
    }
    if (alive)
        alive->Invalidate();
}

void TContainerModeMeasureDistance::MouseMove(TShiftState /*shift*/, int /*x*/, int /*y*/)
{
    TCustomContainer* view = ModeView(*this);
    std::span<const TFlatPoint> fixed;
    TFlatPoint current;
    // Without a view or points to measure, the move ends here and no event is raised.
    if (!view || !TrackMeasurePoints(*view, fixed, current))
        return;
    const TMeasureStep step = MeasureStep(fixed, current);
    // The length covers the whole line up to the cursor, while step describes its latest segment.
    const double length = MeasuredShape(fixed, current, false)->Length();
    // An unassigned event tests false and is skipped.
    if (const TMeasureDistanceEvent& event = view->MeasureEvents().OnMeasureDistance)
        event(*view, length, step.LastLength, step.DeltaX, step.DeltaY, step.Azimuth, step.Angle);
}

} // namespace ovl
