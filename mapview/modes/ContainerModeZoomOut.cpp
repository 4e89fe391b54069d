/*
 * Supplies the navigation base with the zoom-out texts, cursors and track. The base answers the
 * left press and picks the caption by the button's state; RunNavigation only starts the view's own
 * track.
 */
#include "mapview/modes/ContainerModeZoomOut.h"

#include "base/gui/Cursors.h"
#include "mapview/view/CustomContainer.h"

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

// The cursor is crZoomOut with the button up or down; the captions alone tell the states apart.
constexpr TContainerModeNavigation::TNavigationTexts ZoomOutTexts{
    {SZoomOutCaption, SZoomOutHint, SZoomOutDescription, 349, "Alt+O"},
    crZoomOut,
    SZoomOutCursor,
    crZoomOut,
    SZoomOutCursorDown};

} // namespace

TContainerModeZoomOut::TContainerModeZoomOut(const TContainerModeClass& modeClass,
                                             TModeContainer* container, void* data)
    : TContainerModeNavigation(ZoomOutTexts, modeClass, container, data)
{
}

const TContainerModeClass& TContainerModeZoomOut::Class()
{
    return BuiltinModeClass<TContainerModeZoomOut>("TContainerModeZoomOut");
}

int TContainerModeZoomOut::GetCursorStatic(TShiftState shift, int /*x*/, int /*y*/)
{
    return NavigationCursor(ZoomOutTexts, shift);
}

void TContainerModeZoomOut::RunNavigation(TCustomContainer& view)
{
    view.TrackZoomOut();
}

} // namespace ovl
