/*
 * Supplies the navigation base with the zoom-in texts, cursors and track. A press reaches
 * RunNavigation through the base's MouseDown, and the view's track does the zooming itself, for
 * clicks and drags alike.
 */
#include "mapview/modes/ContainerModeZoomIn.h"

#include "base/gui/Cursors.h"
#include "mapview/view/CustomContainer.h"

namespace ovl {

namespace {

constexpr const char* SZoomInCaption = "Увеличение";
constexpr const char* SZoomInHint = "Увеличение\r\nизображения";
constexpr const char* SZoomInDescription = "Режим увеличения изображения";
// The 25% is plain text that nothing here ties to the step the view applies, so the two must be
// changed together.
constexpr const char* SZoomInCursor = "Нажмите и удерживайте левую кнопку для\r\n"
                                      "указания новой видимой области.\r\n"
                                      "Щелчок - увеличение изображения на 25%";
constexpr const char* SZoomInCursorDown =
    "Указание новой видимой области\r\n$i1(Esc - отмена операции)";

// Both states use crZoomIn, so a press changes only the caption.
constexpr TContainerModeNavigation::TNavigationTexts ZoomInTexts{
    {SZoomInCaption, SZoomInHint, SZoomInDescription, 348, "Alt+I"},
    crZoomIn,
    SZoomInCursor,
    crZoomIn,
    SZoomInCursorDown};

} // namespace

TContainerModeZoomIn::TContainerModeZoomIn(const TContainerModeClass& modeClass,
                                           TModeContainer* container, void* data)
    : TContainerModeNavigation(ZoomInTexts, modeClass, container, data)
{
}

const TContainerModeClass& TContainerModeZoomIn::Class()
{
    return BuiltinModeClass<TContainerModeZoomIn>("TContainerModeZoomIn");
}

int TContainerModeZoomIn::GetCursorStatic(TShiftState shift, int /*x*/, int /*y*/)
{
    // Uses the same row as the instances, so the cursor matches theirs.
    return NavigationCursor(ZoomInTexts, shift);
}

void TContainerModeZoomIn::RunNavigation(TCustomContainer& view)
{
    view.TrackZoomIn();
}

} // namespace ovl
