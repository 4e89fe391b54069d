#pragma once
// Line types of extended fonts drawn along device polylines, with the plain
// forms used when no pattern can be drawn.

#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/fonts/ExFontItem.h"
#include "platform/rtl/Types.h"

#include <span>

namespace ovl {

class ExFontManager;
class TDeviceContext;

/// What DrawExLine draws: the line type, a 1-pixel polyline, or a polyline
/// as wide as the line type.
enum TExLineMode { elmLineType = 0, elmThinLine = 1, elmWideLine = 2 };

/// Draws line type Params.SignIndex (state StateIndex, scale entry
/// ScaleIndex) of the font `Handle` along the device polyline `Points`.
/// `DS` is pixels per caller unit; with `UseMapScale` and an item linked to
/// the map scale, `MapScale` (pixels per model unit) decides instead.
/// `ClipRect` bounds the work (all zero: the context's clip box). A
/// selected call draws the widened selection first and the line on top. A
/// missing item draws a grey line with the placeholder number at its middle.
void DrawExLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                std::span<const TPoint> Points, const TExDrawParams& Params, bool Selected,
                double DS, bool Closed, bool UseMapScale, double MapScale, const TRect& ClipRect,
                TExLineMode Mode);
/// The same along a cubic Bezier chain (start point, three per piece).
void DrawExBezierLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                      std::span<const TPoint> Points, const TExDrawParams& Params, bool Selected,
                      double DS, bool Closed, bool UseMapScale, double MapScale,
                      const TRect& ClipRect, TExLineMode Mode);
/// DrawExLine for every part: `PartCounts` gives the number of points of
/// each part, the parts' points one after the other in `Points`. Parts
/// whose counts run past the points are not drawn.
void DrawExPolyLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                    std::span<const TPoint> Points, std::span<const int> PartCounts,
                    const TExDrawParams& Params, bool Selected, double DS, bool Closed,
                    bool UseMapScale, double MapScale, const TRect& ClipRect, TExLineMode Mode);
/// DrawExBezierLine for every part, as DrawExPolyLine.
void DrawExPolyBezierLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                          std::span<const TPoint> Points, std::span<const int> PartCounts,
                          const TExDrawParams& Params, bool Selected, double DS, bool Closed,
                          bool UseMapScale, double MapScale, const TRect& ClipRect,
                          TExLineMode Mode);

/// A plain polyline (or Bezier chain) in a solid pen of `Width` pixels and
/// `Color` (selection colour and 6 pixels wider when `Selected`); closed
/// lines return to their first point.
void DrawPlainExLine(TDeviceContext& DC, std::span<const TPoint> Points, bool Bezier, bool Closed,
                     int Width, TColor Color, bool Selected);

} // namespace ovl
