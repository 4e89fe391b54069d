#pragma once
// The small picture of one item of an extended font in a device rectangle,
// as font browsers show it.

#include "exfonts/fonts/ExFontItem.h"
#include "platform/rtl/Types.h"

#include <cstdint>

namespace ovl {

class ExFontManager;
class TDeviceContext;

/// Draws item `ItemCode` (scale entry `ScaleIndex`, state `StateIndex`) of
/// the font `Handle` into the device rectangle `R`, when the font's type
/// (1 symbol, 2 line type, 4 fill) is in `TypeMask`; handles that are not
/// installed fonts take `TypeMask` as their type. `Fit` scales the item to
/// its bounds, else it is drawn at the rectangle's smaller side / 60.
/// Clipped to `R`; the clip and the fill origin are restored afterwards.
void DrawExItemPreview(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle, int ItemCode,
                       int ScaleIndex, int StateIndex, bool Fit, std::int32_t TypeMask,
                       bool Selected, const TRect& R);

} // namespace ovl
