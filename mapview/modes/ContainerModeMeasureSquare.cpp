/*
 * Measures a polygon while it is being drawn: the base class calls TrackFigure on a left press and
 * Report at each reported move. Report builds the polygon anew from the fixed points and the
 * cursor, so its values include the point not yet fixed, and passes them to the view's event.
 */
#include "mapview/modes/ContainerModeMeasureSquare.h"

#include "mapview/modes/MeasureStep.h"
#include "mapview/view/CustomContainer.h"
#include "shapes/figures/ShapeMultipart.h"

namespace ovl {

namespace {

constexpr const char* SMeasureSquareCaption = "Измерение площадей";
constexpr const char* SMeasureSquareHint = "Измерение\r\nплощадей";
constexpr const char* SMeasureSquareDescription = "Режим измерения площадей";

// The hint comes before the description, as in the distance mode's row; swapping them would
// compile, since both are plain strings.
constexpr TBuiltinModeTexts MeasureSquareTexts{SMeasureSquareCaption, SMeasureSquareHint,
                                               SMeasureSquareDescription, 355, "Alt+S"};

/// The cursor of the mode (a named cursor of the table).
constexpr int CursorMeasureSquare = 126;

} // namespace

TContainerModeMeasureSquare::TContainerModeMeasureSquare(const TContainerModeClass& modeClass,
                                                         TModeContainer* container, void* data)
    : TContainerModeMeasure(MeasureSquareTexts, CursorMeasureSquare, modeClass, container, data)
{
}

const TContainerModeClass& TContainerModeMeasureSquare::Class()
{
    return BuiltinModeClass<TContainerModeMeasureSquare>("TContainerModeMeasureSquare");
}

void TContainerModeMeasureSquare::TrackFigure(TCustomContainer& view)
{
    view.TrackFlatFillPolygon(5, nullptr);
}

void TContainerModeMeasureSquare::Report(TCustomContainer& view, std::span<const TFlatPoint> fixed,
                                         const TFlatPoint& current)
{
    const TMeasureStep step = MeasureStep(fixed, current);
    // Kept in a variable because area and perimeter are both read from it, so one shape per move
    // is enough.
    const auto polygon = MeasuredShape(fixed, current, true);
    const double square = polygon->Square();
    const double perimeter = polygon->Perimeter();
    if (const TMeasureSquareEvent& event = view.MeasureEvents().OnMeasureSquare)
        event(view, square, perimeter, step.LastLength, step.DeltaX, step.DeltaY, step.Azimuth,
              step.Angle);
}

} // namespace ovl
