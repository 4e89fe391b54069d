#pragma once
// Drawing of extended-font figures and point symbols on a device context, in
// device pixels. Every call leaves the context as it found it, also when a
// figure raises.

#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/fonts/ExFontItem.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstdint>
#include <optional>

namespace ovl {

class ExFontManager;
class TBitmap;
class TDeviceContext;
class TExFontFigure;
class TFigurePicture;
class TRectangleTextFigure;

/// The pen of a figure: style (PS_*) and colour.
struct TExFigurePen {
    int Style = PS_SOLID;
    TColor Color = clBlack;
};

/// The pen `Figure` draws with under `Params`: the selection colour when
/// `Selected`, dotted yellow or black for construction figures, else its
/// replaceable or fixed colour matched to the device; none when that colour
/// is clNone (the figure is hidden).
std::optional<TExFigurePen> GetExFigurePen(const TDeviceContext& DC, const TExFontFigure& Figure,
                                           const TExDrawParams& Params, bool Selected);
/// Draws `Figure` of a symbol inserted at the pixel (X, Y) under `Params`;
/// `DS` is pixels per caller length unit. `WidthOverride` 0 keeps the
/// figure's own pen width, else it is the width in pixels. `ContactIndex` is
/// the letter number of a contact figure (0 "A", 1 "B", ...; -1 no letter).
/// Selected draws in the selection colour with pens 6 pixels wider.
void DrawExFigure(TDeviceContext& DC, int X, int Y, const TExFontFigure& Figure,
                  const TExDrawParams& Params, bool Selected, double DS, int WidthOverride,
                  int ContactIndex);

/// Draws the point symbol Params.SignIndex of the font `Handle` of `Manager`
/// at (X, Y). With `UseMapScale` and an item linked to the map scale, DS
/// comes from `MapScale` (pixels per model unit) instead. `ShowContacts`
/// adds the contacts with their letters. A missing item or state draws the
/// placeholder with the item's number.
void DrawExSymbol(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle, int X, int Y,
                  const TExDrawParams& Params, bool Selected, double DS, bool UseMapScale,
                  double MapScale, bool ShowContacts);

/// The mark of a missing item: a silver square of half size `HalfSize`
/// pixels about (X, Y) when `WithBox`, and ItemNumber + 1 in red `HalfSize`
/// pixels high (text only in copy-pen raster mode).
void DrawExSymbolPlaceholder(TDeviceContext& DC, int X, int Y, bool Selected, bool WithBox,
                             int ItemNumber, int HalfSize);

/// The text of a text-in-rectangle figure of a symbol at (X, Y), fitted to
/// 77 % of the rectangle's width and at most its height, in `Color`.
void DrawExTextInRect(TDeviceContext& DC, int X, int Y, const TRectangleTextFigure& Figure,
                      const TExDrawParams& Params, double DS, TColor Color);

/// The text of a text-in-rectangle figure in the device quadrilateral
/// `Corners` (the transformed (x1, y1), (x2, y1), (x2, y2), (x1, y2)); `W` is
/// ten times the rectangle's width in pixels and `H` its signed height in
/// pixels. The angle comes from Params.Rotation and Params.Mirror.
void DrawExTextInCorners(TDeviceContext& DC, const std::array<TPoint, 4>& Corners, double W,
                         double H, const TRectangleTextFigure& Figure, const TExDrawParams& Params,
                         TColor Color);

/// A picture figure's picture in `R`: selected over a frame and the
/// selection pattern through SRCAND, in XOR raster modes through SRCINVERT.
void DrawExPictureInRect(TDeviceContext& DC, const TRect& R, const TFigurePicture& Picture,
                         bool Selected);

/// Draws `Picture` into `R` with the ternary raster operation `Rop` (a
/// metafile plays into R whatever the operation); an icon is left out when
/// R is narrower or lower than 4 pixels.
void DrawExPicture(TDeviceContext& DC, const TRect& R, const TFigurePicture& Picture,
                   std::uint32_t Rop);

} // namespace ovl
