/*
 * Shrinks a picture by averaging whole blocks of pixels, and works out the origin and scale that
 * fit a flat extent into a picture.
 */
#include "documents/composition/SmoothAverage.h"

#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <vector>

namespace ovl {

void AverageDown(const TBitmap& big, TBitmap& small, int factor)
{
    const int size = small.Width();
    // Three bytes a pixel: for size 256 and factor 4 a row of big is 3072 bytes, and each has its
    // own sum.
    const size_t rowBytes = size_t(size) * size_t(factor) * 3;
    const int area = factor * factor;
    // Rows are first summed straight down (contiguous, so the compiler keeps
    // it in vector registers), then each run of factor pixels across.
    std::vector<std::uint32_t> columns(rowBytes);
    for (int y = 0; y < size; ++y) {
        std::fill(columns.begin(), columns.end(), 0U);
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint8_t* row = big.ScanLine(y * factor + dy);
            for (size_t i = 0; i < rowBytes; ++i)
                columns[i] += row[i];
        }
        std::uint8_t* out = small.ScanLine(y);
        for (int x = 0; x < size; ++x) {
            const std::uint32_t* block = columns.data() + size_t(x) * size_t(factor) * 3;
            std::uint32_t sum[3] = {0, 0, 0};
            for (int dx = 0; dx < factor; ++dx)
                for (int channel = 0; channel < 3; ++channel)
                    sum[channel] += block[dx * 3 + channel];
            // The division drops the remainder: at factor 2 the values 10, 11, 11, 11 sum to 43
            // and give 10.
            for (int channel = 0; channel < 3; ++channel)
                out[x * 3 + channel] = std::uint8_t(sum[channel] / std::uint32_t(area));
        }
    }
}

void FitFlatExtent(const TFlatRect& extent, int width, int height, TFlatPoint& viewOrigin,
                   double& viewScale)
{
    const double w = extent.Xmax - extent.Xmin;
    const double h = extent.Ymax - extent.Ymin;
    // Compares the proportions by cross products. An extent 200 wide and 100 high in a 100 x 100
    // picture gives 20000 > 10000, so the scale is 0.5 and the top lies 100 units above the
    // middle.
    if (w * height > h * width) {
        viewScale = width / w;
        viewOrigin = {extent.Xmin, (extent.Ymax + extent.Ymin) / 2 + height / viewScale / 2};
    } else {
        viewScale = height / h;
        viewOrigin = {(extent.Xmin + extent.Xmax) / 2 - width / viewScale / 2, extent.Ymax};
    }
}

} // namespace ovl
