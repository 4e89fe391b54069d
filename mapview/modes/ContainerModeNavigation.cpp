/*
 * Gives the navigation modes their common behaviour: a left press is marked as handled and passed
 * to the derived class's RunNavigation, if there is a view. Description and cursor both come from
 * the row of texts given at construction.
 */
#include "mapview/modes/ContainerModeNavigation.h"

#include "base/gui/Cursors.h"
#include "mapview/view/CustomContainer.h"
#include "records/RectRecords.h"

namespace ovl {

void TContainerModeNavigation::GetModeDefinition(std::string& caption, std::string& description,
                                                 std::string& hint, TImageIndex& imageIndex,
                                                 bool& enabled, TShortCut& shortCut)
{
    DescribeBuiltinMode(FTexts.Mode, caption, description, hint, imageIndex, shortCut);
    TCustomContainer* view = ModeView(*this);
    // The null test must stand first, as it guards the call to FullExtent.
    enabled = view && !IsEmptyModelRect(view->FullExtent());
}

void TContainerModeNavigation::MouseDown(TMouseButton button, TShiftState /*shift*/, int /*x*/,
                                         int /*y*/, bool& handled)
{
    if (button != mbLeft)
        return;
    handled = true;
    if (TCustomContainer* view = ModeView(*this))
        RunNavigation(*view);
}

int TContainerModeNavigation::NavigationCursor(const TNavigationTexts& texts, TShiftState shift)
{
    // Only the ssLeft bit counts; other flags in shift change neither caption nor cursor.
    const bool down = (shift & ssLeft) != 0;
    return ScreenCursors().MakeCompositeCursor(
        down ? texts.CursorCaptionDown : texts.CursorCaptionUp,
        down ? texts.CursorDown : texts.CursorUp, 0, -1, nullptr);
}

} // namespace ovl
