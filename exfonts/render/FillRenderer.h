#pragma once
// Fills of extended fonts: a tile of figures repeated on a grid anchored to
// the fill origin, stamped over a device polygon.

#include "exfonts/fonts/ExDrawParams.h"
#include "exfonts/fonts/ExFontItem.h"
#include "platform/rtl/Types.h"

#include <span>

namespace ovl {

class ExFontManager;
class TDeviceContext;

/// How a fill is drawn besides its geometry.
struct TExFillOptions {
    /// Only a plain fill in the parameters' SmoothColor.
    bool Plain = false;
    /// Leave the background visible between the tile's figures.
    bool Transparent = false;
    /// Stamp tile bitmaps even where figures would be drawn one by one
    /// (previews).
    bool ForceTiles = false;
    /// Above 1, the tile is drawn this many times larger and each block of
    /// that many pixels a side is averaged into one (smoothed small
    /// previews).
    int TileAntialias = 0;
};

/// Fills the device polygon `Points` with fill Params.SignIndex (state,
/// scale entry) of the font `Handle`. `RingCounts` gives the points of each
/// ring (empty: one ring of all points). One design unit is DS x Size / 10
/// pixels, or with `UseMapScale` and an item linked to the map scale,
/// `MapScale` x its ratio. `ClipRect` (device pixels; all zero: the context's clip box) bounds
/// the work;
/// `Bounds`, when not null, replace the points' bounding box. Nothing for 2
/// points or fewer; a missing item draws a grey outline and the placeholder
/// number. The context is restored afterwards.
void DrawExPolygon(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                   std::span<const TPoint> Points, std::span<const int> RingCounts,
                   const TExDrawParams& Params, bool Selected, double DS, const TRect& ClipRect,
                   bool UseMapScale, double MapScale, const TRect* Bounds,
                   const TExFillOptions& Options);
/// The same with each ring a cubic Bezier chain.
void DrawExBezierPolygon(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                         std::span<const TPoint> Points, std::span<const int> RingCounts,
                         const TExDrawParams& Params, bool Selected, double DS,
                         const TRect& ClipRect, bool UseMapScale, double MapScale,
                         const TRect* Bounds, const TExFillOptions& Options);
/// Fills the whole rectangle `Bounds` (device pixels) with the fill.
void DrawExFillRect(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                    const TExDrawParams& Params, const TRect& Bounds, double MapScale,
                    bool UseMapScale, double DS, bool Selected, const TExFillOptions& Options);

/// Sets the calling thread's fill origin (device pixels), to which every
/// fill's grid is anchored; returns the previous one.
TPoint SetExFillOrigin(TPoint Origin);
/// The calling thread's fill origin; (0, 0) at start.
TPoint GetExFillOrigin();

} // namespace ovl
