/*
 * Fills a bitmap with bytes computed from column and row, modulo 256, so every run gets the same
 * varied picture.
 */
#include "raster/tests/RasterSamples.h"

#include <cstdint>

namespace ovl::test {

TBitmap PatternBitmap(int w, int h, TPixelFormat format)
{
    TBitmap bitmap(w, h, format);
    for (int y = 0; y < h; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int i = 0; i < bitmap.BytesPerScanLine(); ++i)
            row[i] = std::uint8_t(i * 31 + y * 17);
    }
    return bitmap;
}

} // namespace ovl::test
