#pragma once
// The pixel work of the smooth painter and of pictures of a whole document.

#include "records/PointRecords.h"
#include "records/RectRecords.h"

namespace ovl {

class TBitmap;

/// Each pixel of small (24 bits, square) becomes the integer mean, per
/// channel, of the factor x factor block of big (24 bits, factor times
/// larger).
void AverageDown(const TBitmap& big, TBitmap& small, int factor);

/// The view that shows extent whole in a width x height picture, the
/// longer side filling it and the other centred: the flat point at the
/// top-left corner and the device pixels per flat unit.
void FitFlatExtent(const TFlatRect& extent, int width, int height, TFlatPoint& viewOrigin,
                   double& viewScale);

} // namespace ovl
