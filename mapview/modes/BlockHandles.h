#pragma once
// The types of a drag of a block's handles on the map view: what the drag did
// and the callback that draws along with the block's outline.

namespace ovl {

class TCanvas;

/// What a drag of block handles did.
enum TBlockPointType { bptNone, bptScale, bptRotation, bptSkew };
using PBlockPointType = TBlockPointType*;

/// The phase of a callback call: before and after the outline is drawn.
enum TMoveBlockPointPaintPhase { mbpPrePaint, mbpPostPaint };

/// Called with the affine transformation so far ((x, y) goes to
/// (A x + B y + C, D x + E y + F) in flat coordinates) in both phases of
/// every paint during the drag; canvas is the view's window canvas, and
/// the callback may draw on it, replace it or set it to null (no outline).
using TMoveBlockPointCallback = void (*)(void* Data, double A, double B, double C, double D,
                                         double E, double F, TMoveBlockPointPaintPhase Phase,
                                         TCanvas*& Canvas);

} // namespace ovl
