// One-pixel lines are written as whole runs; these tests hold them to the
// pixel-by-pixel rule: pixel i of a segment from a to b lies at
// a + round(i * (b - a) / n), n being the larger extent and halves rounding
// away from a, the last pixel is left out, and a dash pattern moves on by one
// per pixel across joints.

#include "platform/gdi/PainterDC.h"
#include "platform/gdi/Region.h"
#include "platform/gdi/tests/GdiTestColors.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

constexpr int kSize = 48;

// Dash and gap lengths of the styled pens, in pixels.
std::vector<int> PatternOf(int style)
{
    switch (style) {
    case PS_DASH:
        return {18, 6};
    case PS_DOT:
        return {3, 3};
    case PS_DASHDOT:
        return {9, 6, 3, 6};
    case PS_DASHDOTDOT:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

bool OnDash(const std::vector<int>& pattern, long long phase)
{
    if (pattern.empty())
        return true;
    long long period = 0;
    for (int v : pattern)
        period += v;
    long long pos = phase % period;
    for (size_t e = 0; e < pattern.size(); ++e) {
        if (pos < pattern[e])
            return e % 2 == 0;
        pos -= pattern[e];
    }
    return true;
}

long long RoundAway(long long num, long long den)
{
    const long long q = (2 * std::llabs(num) + den) / (2 * den);
    return num < 0 ? -q : q;
}

struct TPixel {
    int X, Y;
    bool On;
};

// Every pixel of the figure's segments in drawing order, with its dash state.
std::vector<TPixel> ReferencePixels(const std::vector<TPoint>& points, bool closed, int style)
{
    const std::vector<int> pattern = PatternOf(style);
    std::vector<TPixel> out;
    long long phase = 0;
    auto segment = [&](TPoint a, TPoint b) {
        const long long dx = b.X - a.X, dy = b.Y - a.Y;
        const long long n = std::max(std::llabs(dx), std::llabs(dy));
        for (long long i = 0; i < n; ++i, ++phase)
            out.push_back({int(a.X + RoundAway(i * dx, n)), int(a.Y + RoundAway(i * dy, n)),
                           OnDash(pattern, phase)});
    };
    for (size_t i = 0; i + 1 < points.size(); ++i)
        segment(points[i], points[i + 1]);
    if (closed && points.size() > 2)
        segment(points.back(), points.front());
    return out;
}

struct TClip {
    const char* Name;
    std::vector<TRect> Rects; // empty: no clip region
};

bool Visible(const TClip& clip, int x, int y)
{
    if (x < 0 || y < 0 || x >= kSize || y >= kSize)
        return false;
    if (clip.Rects.empty())
        return true;
    for (const TRect& r : clip.Rects)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom)
            return true;
    return false;
}

// The reference drawing: gaps in the background colour first when it is
// opaque, then the dashes; with a raster operation each pixel is combined
// once, a pixel on a dash and in a gap counting as dash.
void DrawReference(QImage& image, const std::vector<TPixel>& pixels, const TClip& clip, int rop,
                   bool opaque)
{
    auto key = [](int x, int y) { return (long long)(x)*100000 + y; };
    QSet<long long> onDash;
    for (const TPixel& p : pixels)
        if (p.On)
            onDash.insert(key(p.X, p.Y));
    QSet<long long> done;
    auto put = [&](const TPixel& p, COLORREF color) {
        if (!Visible(clip, p.X, p.Y))
            return;
        if (rop == R2_XORPEN) {
            if (done.contains(key(p.X, p.Y)))
                return;
            done.insert(key(p.X, p.Y));
            const QRgb d = image.pixel(p.X, p.Y);
            image.setPixel(p.X, p.Y, 0xFF000000 | ((d ^ ColorRefToArgb(color)) & 0xFFFFFF));
        } else {
            image.setPixel(p.X, p.Y, ColorRefToArgb(color));
        }
    };
    if (opaque)
        for (const TPixel& p : pixels)
            if (!p.On && !(rop == R2_XORPEN && onDash.contains(key(p.X, p.Y))))
                put(p, kBlue);
    for (const TPixel& p : pixels)
        if (p.On)
            put(p, kRed);
}

struct TFigure {
    const char* Name;
    std::vector<TPoint> Points;
    bool Closed;
};

// Slopes in all eight directions, flat, steep and diagonal, lengths from one
// pixel to beyond the image, joints where a dash runs on, and a polygon.
const std::vector<TFigure>& Figures()
{
    static const std::vector<TFigure> figures = {
        {"one pixel", {{5, 5}, {6, 5}}, false},
        {"two pixels steep", {{5, 5}, {6, 7}}, false},
        {"flat right", {{1, 3}, {46, 3}}, false},
        {"flat left", {{46, 4}, {1, 4}}, false},
        {"vertical down", {{2, 0}, {2, 47}}, false},
        {"vertical up", {{3, 47}, {3, 0}}, false},
        {"diagonal", {{0, 0}, {47, 47}}, false},
        {"antidiagonal up", {{0, 47}, {47, 0}}, false},
        {"shallow 1:3", {{2, 10}, {44, 24}}, false},
        {"shallow back", {{44, 30}, {2, 16}}, false},
        {"steep 3:1", {{10, 2}, {24, 44}}, false},
        {"steep back", {{30, 44}, {16, 2}}, false},
        {"odd slope 7:2", {{3, 40}, {38, 30}}, false},
        {"halves 2:1", {{8, 8}, {12, 10}}, false},
        {"halves back", {{12, 10}, {8, 8}}, false},
        {"beyond the image", {{-30, 20}, {70, 35}, {20, -40}, {25, 90}}, false},
        {"zigzag", {{0, 10}, {7, 13}, {14, 8}, {21, 14}, {28, 9}, {35, 15}, {42, 10}}, false},
        {"repeated point", {{5, 40}, {5, 40}, {30, 41}}, false},
        {"polygon", {{5, 5}, {40, 9}, {30, 42}, {7, 30}}, true},
        {"self crossing", {{4, 4}, {44, 44}, {44, 4}, {4, 44}}, true},
    };
    return figures;
}

struct TDevice {
    const char* Name;
    QImage::Format Format;
};

TEST(ThinLines, RunsDrawTheSamePixelsAsThePixelRule)
{
    const TClip clips[] = {
        {"unclipped", {}},
        {"one rectangle", {{7, 5, 33, 29}}},
        {"two rectangles", {{0, 0, 20, 15}, {26, 20, 48, 40}}},
        {"a sliver", {{10, 0, 11, 48}}},
    };
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    // 32-bit images take the runs directly; a 16-bit one through the painter.
    const TDevice devices[] = {{"rgb32", QImage::Format_RGB32},
                               {"argb32 premultiplied", QImage::Format_ARGB32_Premultiplied},
                               {"rgb16", QImage::Format_RGB16}};
    for (const TDevice& device : devices) {
        SCOPED_TRACE(device.Name);
        for (const TFigure& figure : Figures()) {
            SCOPED_TRACE(figure.Name);
            for (const TClip& clip : clips) {
                SCOPED_TRACE(clip.Name);
                for (int style : styles) {
                    SCOPED_TRACE(style);
                    for (int rop : {R2_COPYPEN, R2_XORPEN}) {
                        SCOPED_TRACE(rop);
                        for (bool opaque : {false, true}) {
                            SCOPED_TRACE(std::string(device.Name) + ", " + figure.Name + ", " +
                                         clip.Name + ", style " + std::to_string(style) + ", rop " +
                                         std::to_string(rop) +
                                         (opaque ? ", opaque" : ", transparent"));
                            QImage drawn(kSize, kSize, device.Format);
                            drawn.fill(Qt::white);
                            QImage expected = drawn.copy();
                            {
                                TPainterDC dc(drawn);
                                if (!clip.Rects.empty()) {
                                    TRegion region(clip.Rects[0]);
                                    for (size_t i = 1; i < clip.Rects.size(); ++i) {
                                        TRegion more(clip.Rects[i]);
                                        region = TRegion::Combine(region, more, RGN_OR);
                                    }
                                    dc.SelectClipRgn(&region);
                                }
                                dc.SelectPen({style, 1, kRed});
                                dc.SelectBrush(NullBrush());
                                dc.SetBkColor(kBlue);
                                dc.SetBkMode(opaque ? OPAQUE : TRANSPARENT);
                                dc.SetROP2(rop);
                                if (figure.Closed)
                                    dc.Polygon(figure.Points);
                                else
                                    dc.Polyline(figure.Points);
                            }
                            DrawReference(expected,
                                          ReferencePixels(figure.Points, figure.Closed, style),
                                          clip, rop, opaque);
                            ASSERT_EQ(drawn, expected);
                        }
                    }
                }
            }
        }
    }
}

// A line whose ends lie billions of pixels off the device (a view zoomed in
// far) draws its visible pixels at once, the dashes in step with its start.
TEST(ThinLines, LinesFarOffTheDeviceDrawOnlyWhatCanBeSeen)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    TPainterDC dc(image);
    dc.SelectPen({PS_SOLID, 1, kRed});
    const TPoint flat[] = {{-2000000000, 3}, {2000000000, 3}};
    dc.Polyline(flat);
    const TPoint diagonal[] = {{-1000000000, -1000000000}, {1000000000, 1000000000}};
    dc.Polyline(diagonal);
    dc.SelectPen({PS_DASH, 1, kBlue});
    const TPoint dashed[] = {{-2000000000, 40}, {2000000000, 40}};
    dc.Polyline(dashed);
    for (int x = 0; x < kSize; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(ArgbToColorRef(image.pixel(x, 3)), kRed);
        if (x != 40) { // the dashed line crosses there
            EXPECT_EQ(ArgbToColorRef(image.pixel(x, x)), kRed);
        }
        const bool dash = (2000000000LL + x) % 24 < 18;
        EXPECT_EQ(ArgbToColorRef(image.pixel(x, 40)), dash ? kBlue : kWhite);
    }
}

} // namespace
} // namespace ovl::test
