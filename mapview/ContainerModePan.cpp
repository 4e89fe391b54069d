/*
 * Offers dragging of the visible map area as an interaction mode. One constant table feeds both
 * the mode's description and its cursor, through the helpers of the navigation parent, which also
 * decide whether the mode is enabled. A left press passes control to the view's TrackPan.
 */
#include "mapview/ContainerModePan.h"

#include "base/gui/Cursors.h"
#include "mapview/CustomContainer.h"

namespace ovl {

namespace {

constexpr const char* SPanCaption = "Панорамирование";
constexpr const char* SPanHint = "Панорамирование\r\nизображения";
constexpr const char* SPanDescription = "Режим панорамирования изображения";
constexpr const char* SPanCursor = "Нажмите и удерживайте левую кнопку для\r\n"
                                   "перемещения видимой области изображения";
constexpr const char* SPanCursorDown =
    "Перемещение видимой области изображения\r\n$i1(Esc - отмена операции)";

} // namespace

const TContainerModeClass& TContainerModePan::Class()
{
    return BuiltinModeClass<TContainerModePan>("TContainerModePan");
}

namespace {

// The order matters: mode texts, then cursor and caption with the button up, then the pair with it
// down. Here both cursor and caption change on a press.
constexpr TContainerModeNavigation::TNavigationTexts PanTexts{
    {SPanCaption, SPanHint, SPanDescription, 351, "Alt+P"},
    crPan,
    SPanCursor,
    crPanning,
    SPanCursorDown};

} // namespace

int TContainerModePan::GetCursorStatic(TShiftState shift, int /*x*/, int /*y*/)
{
    return NavigationCursor(PanTexts, shift);
}

void TContainerModePan::GetModeDefinition(std::string& caption, std::string& description,
                                          std::string& hint, TImageIndex& imageIndex, bool& enabled,
                                          TShortCut& shortCut)
{
    DescribeNavigation(PanTexts, caption, description, hint, imageIndex, enabled, shortCut);
}

void TContainerModePan::MouseDown(TMouseButton button, TShiftState /*shift*/, int /*x*/, int /*y*/,
                                  bool& handled)
{
    if (button != mbLeft)
        return;
    // A left press counts as handled even when there is no view and no pan starts.
    handled = true;
    if (TCustomContainer* view = ModeView(*this))
        view->TrackPan(false, mbLeft);
}

} // namespace ovl
