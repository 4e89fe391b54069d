#pragma once
// What the drawing benchmarks check they drew.

#include <QImage>

namespace ovl::bench {

/// The number of pixels of `Image` that are no longer white.
inline int InkedPixels(const QImage& Image)
{
    int Count = 0;
    for (int y = 0; y < Image.height(); ++y) {
        const auto* Line = reinterpret_cast<const QRgb*>(Image.constScanLine(y));
        for (int x = 0; x < Image.width(); ++x)
            Count += Line[x] != qRgb(255, 255, 255);
    }
    return Count;
}

} // namespace ovl::bench
