/*
 * Supplies what the navigation base needs for panning: a row of texts and cursors, and a
 * RunNavigation that starts the view's pan track. The base decides when to run it and which of the
 * two cursors to show.
 */
#include "mapview/modes/ContainerModePan.h"

#include "base/gui/Cursors.h"
#include "mapview/view/CustomContainer.h"

namespace ovl {

namespace {

constexpr const char* SPanCaption = "Панорамирование";
constexpr const char* SPanHint = "Панорамирование\r\nизображения";
constexpr const char* SPanDescription = "Режим панорамирования изображения";
constexpr const char* SPanCursor = "Нажмите и удерживайте левую кнопку для\r\n"
                                   "перемещения видимой области изображения";
constexpr const char* SPanCursorDown =
    "Перемещение видимой области изображения\r\n$i1(Esc - отмена операции)";

// The cursor itself changes on the press, from crPan to crPanning, together with its caption.
constexpr TContainerModeNavigation::TNavigationTexts PanTexts{
    {SPanCaption, SPanHint, SPanDescription, 351, "Alt+P"},
    crPan,
    SPanCursor,
    crPanning,
    SPanCursorDown};

} // namespace

TContainerModePan::TContainerModePan(const TContainerModeClass& modeClass,
                                     TModeContainer* container, void* data)
    : TContainerModeNavigation(PanTexts, modeClass, container, data)
{
}

const TContainerModeClass& TContainerModePan::Class()
{
    return BuiltinModeClass<TContainerModePan>("TContainerModePan");
}

int TContainerModePan::GetCursorStatic(TShiftState shift, int /*x*/, int /*y*/)
{
    // Names the row directly, since the base's FTexts exists only in an instance; both ways give
    // the same cursor for the same shift.
    return NavigationCursor(PanTexts, shift);
}

void TContainerModePan::RunNavigation(TCustomContainer& view)
{
    view.TrackPan(false, mbLeft);
}

} // namespace ovl
