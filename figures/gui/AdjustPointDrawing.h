#pragma once
// The edit handles of edited figures on a map view: either a selection frame
// with its sizing handles around the figures, or the figures' adjust points
// as small coloured circles, drawn smoothed in the GDI+ manner.

#include "base/values/Colors.h"
#include "records/GeometryArrays.h"
#include "records/RectRecords.h"

namespace ovl {

class TCanvas;
class TCoordinateTransformator;

/// The colour of the adjust points of a type (TColor, 0x00BBGGRR).
TColor AdjustPointColor(TAdjustPointType PointType);

/// Draws on Canvas (nothing for nullptr) in the device coordinates of
/// Transformator:
/// - with ShowFrame and a FrameRect (flat coordinates) that is not empty,
///   its dashed outline 2 pixels outside it and, unless NoFrameHandles, the
///   eight square sizing handles and the round rotation handle; the points
///   are not drawn then;
/// - otherwise the Points (may be nullptr) inside the view: hidden points
///   never, each other one as circles by its type, whether it is selectable
///   and whether it is selected (Selection, may be nullptr, is ignored when
///   its length differs from Points'). With SkipNearPoints a point (but a
///   contact) within 3 pixels of the last drawn one is left out, and so is a
///   new-point handle right after a main point that was left out. A failure
///   while drawing the points is swallowed: handles are decoration.
void DrawFigureAdjustPoints(TCanvas* Canvas, TCoordinateTransformator* Transformator,
                            bool ShowFrame, bool SkipNearPoints, bool NoFrameHandles,
                            const TFlatRect* FrameRect, const TBooleanDynArray* Selection,
                            const TAdjustPointDynArray* Points);

} // namespace ovl
