/*
 * Shrinks an enlarged bitmap by averaging square blocks of three-byte pixels, and works out the
 * origin and scale that center a flat extent in a view.
 */
#include "documents/SmoothAverage.h"

#include "platform/gdi/Bitmap.h"

#include <algorithm>
#include <vector>

namespace ovl {

void AverageDown(const TBitmap& big, TBitmap& small, int factor)
{
    // One size serves both axes, so big must cover size * factor pixels each way.
    const int size = small.Width();
    const int area = factor * factor;
    std::vector<int> sums(size_t(size) * 3);
    for (int y = 0; y < size; ++y) {
        std::fill(sums.begin(), sums.end(), 0);
        for (int dy = 0; dy < factor; ++dy) {
            const std::uint8_t* row = big.ScanLine(y * factor + dy);
            for (int x = 0; x < size; ++x)
                for (int dx = 0; dx < factor; ++dx) {
                    const std::uint8_t* pixel = row + size_t(x * factor + dx) * 3;
                    sums[size_t(x) * 3] += pixel[0];
                    sums[size_t(x) * 3 + 1] += pixel[1];
                    sums[size_t(x) * 3 + 2] += pixel[2];
                }
        }
        std::uint8_t* out = small.ScanLine(y);
        // Integer division rounds down: with factor 2, samples 10, 11, 11, 11 sum to 43 and give
        // 10.
        for (size_t i = 0; i < sums.size(); ++i)
            out[i] = std::uint8_t(sums[i] / area);
    }
}

void FitFlatExtent(const TFlatRect& extent, int width, int height, TFlatPoint& viewOrigin,
                   double& viewScale)
{
    const double w = extent.Xmax - extent.Xmin;
    const double h = extent.Ymax - extent.Ymin;
    // Compares the aspect ratios without dividing. A 200 by 100 extent in a 100 by 100 view fits
    // by width at scale 0.5.
    if (w * height > h * width) {
        viewScale = width / w;
        viewOrigin = {extent.Xmin, (extent.Ymax + extent.Ymin) / 2 + height / viewScale / 2};
    } else {
        viewScale = height / h;
        viewOrigin = {(extent.Xmin + extent.Xmax) / 2 - width / viewScale / 2, extent.Ymax};
    }
}

} // namespace ovl
