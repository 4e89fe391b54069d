/*
 * Converts the handles and rectangle objects that clients pass into the types the drawing code
 * takes, and draws an item preview with them.
 */
#include "exfonts/automation/DeviceArguments.h"

#include "exfonts/render/ItemPreview.h"
#include "platform/gdi/GdiHandles.h"
#include "platform/rtl/Exception.h"

namespace ovl {

namespace {

constexpr const char* SNoPreviewRect = "Не задан прямоугольник";
// Every font type: symbols, line types and fills.
constexpr std::int32_t AllFontTypes = 7;

} // namespace

TDeviceContext& DeviceContextArg(std::int32_t Handle)
{
    return GdiHandles().DeviceContextOf(Handle);
}

std::optional<TRect> DeviceRectArg(const ComPtr<IRect>& Rect)
{
    if (!Rect)
        return std::nullopt;
    // The four sides are read through the object's property calls and copied, so later changes to
    // the object have no effect here.
    return TRect{Rect->Left().Value(), Rect->Top().Value(), Rect->Right().Value(),
                 Rect->Bottom().Value()};
}

void DrawItemPreviewArg(ExFontManager& Manager, HExFont Handle, std::int32_t DC,
                        const ComPtr<IRect>& Rect, std::int32_t Code, std::int32_t State,
                        std::int32_t Scale)
{
    // The device context is resolved first, so a bad handle is reported even when the rectangle is
    // null too.
    TDeviceContext& Context = DeviceContextArg(DC);
    const std::optional<TRect> R = DeviceRectArg(Rect);
    if (!R)
        throw Exception(SNoPreviewRect);
    DrawExItemPreview(Context, Manager, Handle, Code, Scale, State, true, AllFontTypes, false, *R);
}

} // namespace ovl
