/*
 * Runs a measurement from one left press: MouseDown hands the view to the derived class's
 * TrackFigure, and the moves that arrive while the view tracks go through MouseMove to Report. The
 * fixed points and the cursor position are read from the view at each move; the mode keeps no
 * copy.
 */
#include "mapview/modes/ContainerModeMeasure.h"

#include "mapview/view/CustomContainer.h"
#include "platform/rtl/ScopeExit.h"

#include <QPointer>

namespace ovl {

TContainerModeMeasure::~TContainerModeMeasure()
{
    if (TCustomContainer* view = ModeView(*this))
        view->StatusMessageClear();
}

void TContainerModeMeasure::GetModeDefinition(std::string& caption, std::string& description,
                                              std::string& hint, TImageIndex& imageIndex,
                                              bool& enabled, TShortCut& shortCut)
{
    DescribeBuiltinMode(FTexts, caption, description, hint, imageIndex, shortCut);
    enabled = ModeView(*this) != nullptr;
}

void TContainerModeMeasure::MouseDown(TMouseButton button, TShiftState /*shift*/, int /*x*/,
                                      int /*y*/, bool& handled)
{
    if (button != mbLeft)
        return;
    // Set before the view is looked up, so a left press counts as handled even without a view.
    handled = true;
    TCustomContainer* view = ModeView(*this);
    if (!view)
        return;
    // The track may outlive this mode (a mode change inside it): only the
    // view is touched afterwards.
    QPointer<TCustomContainer> alive(view);
    // Declared after alive, so it is destroyed first and still finds the pointer valid.
    const TScopeExit repaint([&alive] {
        if (alive)
            alive->Invalidate();
    });
    TrackFigure(*view);
}

void TContainerModeMeasure::MouseMove(TShiftState /*shift*/, int /*x*/, int /*y*/)
{
    TCustomContainer* view = ModeView(*this);
    if (!view || !view->Tracking() || view->TrackedCount() < 1)
        return;
    const TFlatPoint current = view->TrackPrevPos();
    if (IsUndefinedPoint(current))
        return;
    Report(*view, view->TrackedList(), current);
}

} // namespace ovl
