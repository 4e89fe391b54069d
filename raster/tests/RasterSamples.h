#pragma once
// Sample pictures the raster tests are made of.

#include "platform/gdi/Bitmap.h"

namespace ovl::test {

/// A w x h bitmap of format whose bytes follow a pattern of varying values.
TBitmap PatternBitmap(int w, int h, TPixelFormat format);

} // namespace ovl::test
