#pragma once
// The device arguments of the fonts' drawing members as clients pass them:
// device contexts by their handle in the process's table, rectangles as
// rectangle objects.

#include "exfonts/fonts/ExFontItem.h"
#include "platform/rtl/Types.h"
#include "typelibs/core/GeometryIntf.h"

#include <cstdint>
#include <optional>

namespace ovl {

class ExFontManager;
class TDeviceContext;

/// The device context of Handle; raises EGdiError naming the handle for an
/// unknown or dead one.
TDeviceContext& DeviceContextArg(std::int32_t Handle);
/// The rectangle Rect gives (Left, Top, Right, Bottom); none for null.
std::optional<TRect> DeviceRectArg(const ComPtr<IRect>& Rect);
/// Draws sign Code (state State, scale entry Scale) of the font Handle fitted
/// into Rect of the device context DC, for every font type; raises
/// Exception for a null Rect.
void DrawItemPreviewArg(ExFontManager& Manager, HExFont Handle, std::int32_t DC,
                        const ComPtr<IRect>& Rect, std::int32_t Code, std::int32_t State,
                        std::int32_t Scale);

} // namespace ovl
