/*
 * Offers zooming out by a click or a dragged area as an interaction mode. Its texts and cursors
 * sit in one constant table that the navigation parent's helpers read, while the gesture itself
 * runs inside the view's TrackZoomOut, started by a left press.
 */
#include "mapview/ContainerModeZoomOut.h"

#include "base/gui/Cursors.h"
#include "mapview/CustomContainer.h"

namespace ovl {

namespace {

constexpr const char* SZoomOutCaption = "Уменьшение";
constexpr const char* SZoomOutHint = "Уменьшение\r\nизображения";
constexpr const char* SZoomOutDescription = "Режим уменьшения изображения";
constexpr const char* SZoomOutCursor = "Нажмите и удерживайте левую кнопку для\r\n"
                                       "указания области, куда уменьшится текущая.\r\n"
                                       "Щелчок - уменьшение изображения на 20%";
constexpr const char* SZoomOutCursorDown =
    "Указание области, куда уменьшится текущая\r\n$i1(Esc - отмена операции)";

} // namespace

const TContainerModeClass& TContainerModeZoomOut::Class()
{
    return BuiltinModeClass<TContainerModeZoomOut>("TContainerModeZoomOut");
}

namespace {

// Both button states use the same cursor, so only the caption tells the user that a press has
// begun.
constexpr TContainerModeNavigation::TNavigationTexts ZoomOutTexts{
    {SZoomOutCaption, SZoomOutHint, SZoomOutDescription, 349, "Alt+O"},
    crZoomOut,
    SZoomOutCursor,
    crZoomOut,
    SZoomOutCursorDown};

} // namespace

int TContainerModeZoomOut::GetCursorStatic(TShiftState shift, int /*x*/, int /*y*/)
{
    return NavigationCursor(ZoomOutTexts, shift);
}

void TContainerModeZoomOut::GetModeDefinition(std::string& caption, std::string& description,
                                              std::string& hint, TImageIndex& imageIndex,
                                              bool& enabled, TShortCut& shortCut)
{
    DescribeNavigation(ZoomOutTexts, caption, description, hint, imageIndex, enabled, shortCut);
}

void TContainerModeZoomOut::MouseDown(TMouseButton button, TShiftState /*shift*/, int /*x*/,
                                      int /*y*/, bool& handled)
{
    if (button != mbLeft)
        return;
    handled = true;
    if (TCustomContainer* view = ModeView(*this))
        view->TrackZoomOut();
}

} // namespace ovl
