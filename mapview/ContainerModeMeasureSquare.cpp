/*
 * A left press hands control to the view's polygon tracking, and mouse moves report the shape so
 * far through OnMeasureSquare. The two handlers share no state of their own: MouseMove asks the
 * view for the fixed points and the current one, and reports nothing when it gets none. The view
 * is looked up afresh through ModeView in each method that needs it, and a null result is
 * tolerated.
 */
#include "mapview/ContainerModeMeasureSquare.h"

#include "mapview/BuiltinModeTexts.h"
#include "mapview/CustomContainer.h"
#include "mapview/MeasureStep.h"
#include "shapes/figures/ShapeMultipart.h"

#include <QPointer>

namespace ovl {

namespace {

constexpr const char* SMeasureSquareCaption = "Измерение площадей";
constexpr const char* SMeasureSquareHint = "Измерение\r\nплощадей";
constexpr const char* SMeasureSquareDescription = "Режим измерения площадей";

constexpr TBuiltinModeTexts MeasureSquareTexts{SMeasureSquareCaption, SMeasureSquareHint,
                                               SMeasureSquareDescription, 355, "Alt+S"};

/// The cursor of the mode (a named cursor of the table).
constexpr int CursorMeasureSquare = 126;

} // namespace

TContainerModeMeasureSquare::~TContainerModeMeasureSquare()
{
    if (TCustomContainer* view = ModeView(*this))
        view->StatusMessageClear();
}

const TContainerModeClass& TContainerModeMeasureSquare::Class()
{
    return BuiltinModeClass<TContainerModeMeasureSquare>("TContainerModeMeasureSquare");
}

void TContainerModeMeasureSquare::GetModeDefinition(std::string& caption, std::string& description,
                                                    std::string& hint, TImageIndex& imageIndex,
                                                    bool& enabled, TShortCut& shortCut)
{
    DescribeBuiltinMode(MeasureSquareTexts, caption, description, hint, imageIndex, shortCut);
    // Having a view is enough here; unlike the navigation modes, an empty full extent does not
    // disable measuring.
    enabled = ModeView(*this) != nullptr;
}

int TContainerModeMeasureSquare::GetCursor(TShiftState /*shift*/, int /*x*/, int /*y*/)
{
    return CursorMeasureSquare;
}

void TContainerModeMeasureSquare::MouseDown(TMouseButton button, TShiftState /*shift*/, int /*x*/,
                                            int /*y*/, bool& handled)
{
    if (button != mbLeft)
        return;
    // Set before the view is checked, so a left press is consumed even without a view; other
    // buttons leave the flag as the caller passed it.
    handled = true;
    TCustomContainer* view = ModeView(*this);
    if (!view)
        return;
    // The track may outlive this mode (a mode change inside it): only the
    // view is touched afterwards.
    QPointer<TCustomContainer> alive(view);
    // A track that ends by an exception needs the same repaint as a normal end; the exception then
    // goes on to the caller. QPointer turns null if the view is destroyed meanwhile, which skips
    // the repaint.
    try {
        view->TrackFlatFillPolygon(5, nullptr);
    } catch (...) {
        if (alive)
            alive->Invalidate();
        throw;
    }
    if (alive)
        alive->Invalidate();
}

void TContainerModeMeasureSquare::MouseMove(TShiftState /*shift*/, int /*x*/, int /*y*/)
{
    TCustomContainer* view = ModeView(*this);
    std::span<const TFlatPoint> fixed;
    TFlatPoint current;
    if (!view || !TrackMeasurePoints(*view, fixed, current))
        return;
    const TMeasureStep step = MeasureStep(fixed, current);
    // The current point is passed along with the fixed ones, so area and perimeter follow the
    // mouse before the next point is fixed.
    const auto polygon = MeasuredShape(fixed, current, true);
    const double square = polygon->Square();
    const double perimeter = polygon->Perimeter();
    // The event may be empty. Area and perimeter describe the whole shape, while the step values
    // describe its last segment.
    if (const TMeasureSquareEvent& event = view->MeasureEvents().OnMeasureSquare)
        event(*view, square, perimeter, step.LastLength, step.DeltaX, step.DeltaY, step.Azimuth,
              step.Angle);
}

} // namespace ovl
