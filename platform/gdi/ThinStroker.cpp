#include "platform/gdi/ThinStroker.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ovl {

namespace {

// Dash and gap lengths in pixels of the styled pens.
constexpr std::array<int, 2> kDash{18, 6};
constexpr std::array<int, 2> kDot{3, 3};
constexpr std::array<int, 4> kDashDot{9, 6, 3, 6};
constexpr std::array<int, 6> kDashDotDot{9, 3, 3, 3, 3, 3};

int Sign(int64_t v)
{
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

// The steps i (0 <= i < n) whose major coordinate from + i * step lies within
// [low, high]; first > last when none.
void StepsWithin(int64_t from, int step, int64_t n, int64_t low, int64_t high, int64_t& first,
                 int64_t& last)
{
    if (step > 0) {
        first = low - from;
        last = high - from;
    } else {
        first = from - high;
        last = from - low;
    }
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, n - 1);
}

} // namespace

std::span<const int> ThinDashPattern(const TLogPen& pen)
{
    if (pen.Width > 1)
        return {};
    switch (pen.Style) {
    case PS_DASH:
        return kDash;
    case PS_DOT:
        return kDot;
    case PS_DASHDOT:
        return kDashDot;
    case PS_DASHDOTDOT:
        return kDashDotDot;
    default:
        return {};
    }
}

TThinStroker::TThinStroker(std::span<const int> pattern, const QRect& bounds)
    : FPattern(pattern), FBounds(bounds)
{
    for (int v : FPattern)
        FPeriod += v;
    if (FPeriod <= 0)
        FPattern = {};
}

void TThinStroker::Segment(TPoint a, TPoint b)
{
    const int64_t dx = int64_t(b.X) - a.X, dy = int64_t(b.Y) - a.Y;
    const int64_t n = std::max(std::abs(dx), std::abs(dy));
    const int64_t phase = FPhase;
    FPhase += n;
    if (n == 0 || FBounds.isEmpty())
        return;
    // Pixel i lies at a + round(i * (b - a) / n), halves away from a: one step
    // on the major axis, and on the minor axis v(i) = floor((2im + n) / 2n)
    // steps, m being the minor extent. err = 2im + n - 2nv stays in [0, 2n).
    const bool horizontal = std::abs(dx) >= std::abs(dy);
    const int64_t majorFrom = horizontal ? a.X : a.Y;
    const int64_t minorFrom = horizontal ? a.Y : a.X;
    const int step = Sign(horizontal ? dx : dy);
    const int minorStep = Sign(horizontal ? dy : dx);
    const int64_t m = horizontal ? std::abs(dy) : std::abs(dx);
    int64_t first = 0, last = 0;
    if (horizontal)
        StepsWithin(majorFrom, step, n, FBounds.left(), FBounds.right(), first, last);
    else
        StepsWithin(majorFrom, step, n, FBounds.top(), FBounds.bottom(), first, last);
    if (first > last)
        return;
    const int64_t minorLow = horizontal ? FBounds.top() : FBounds.left();
    const int64_t minorHigh = horizontal ? FBounds.bottom() : FBounds.right();
    // The error term needs 2 * first * m: 64 bits hold it for any line
    // shorter than 2^30 pixels, wider ones (coordinates far beyond any
    // device) take 128.
    auto walk = [&](auto zero) {
        using TInt = decltype(zero);
        const TInt twoN = TInt(2) * n;
        const TInt start = TInt(2) * first * m + n;
        int64_t v = int64_t(start / twoN);
        TInt err = start - TInt(v) * twoN;
        int64_t i = first;
        while (i <= last) {
            // The pixels that keep this minor coordinate: while err + 2m(k - 1) < 2n.
            int64_t k = m == 0 ? last - i + 1 : int64_t((twoN - err + 2 * m - 1) / (2 * m));
            k = std::min(k, last - i + 1);
            const int64_t minor = minorFrom + minorStep * v;
            if (minor >= minorLow && minor <= minorHigh)
                AddRun(majorFrom + step * i, step, minor, k, phase + i, horizontal);
            i += k;
            err += TInt(2) * m * k;
            if (err >= twoN) {
                err -= twoN;
                ++v;
            }
        }
    };
    if (n < (int64_t(1) << 30))
        walk(int64_t(0));
    else
        walk(__int128(0));
}

int64_t TThinStroker::PatternChunk(int64_t phase, int64_t count, bool& on) const
{
    on = true;
    if (FPattern.empty())
        return count;
    int64_t pos = phase % FPeriod;
    for (size_t e = 0; e < FPattern.size(); ++e) {
        if (pos < FPattern[e]) {
            on = e % 2 == 0;
            return std::min(count, FPattern[e] - pos);
        }
        pos -= FPattern[e];
    }
    return count; // not reached: pos < FPeriod
}

void TThinStroker::AddRun(int64_t major, int step, int64_t minor, int64_t count, int64_t phase,
                          bool horizontal)
{
    while (count > 0) {
        bool on = true;
        const int64_t chunk = PatternChunk(phase, count, on);
        // Stored from its lowest pixel whichever way the line runs.
        const int64_t low = step > 0 ? major : major - (chunk - 1);
        TThinRun run;
        run.X = int(horizontal ? low : minor);
        run.Y = int(horizontal ? minor : low);
        run.Length = int(chunk);
        run.Horizontal = horizontal;
        (on ? FOn : FOff).push_back(run);
        major += step * chunk;
        phase += chunk;
        count -= chunk;
    }
}

void WriteThinRuns(QImage& image, const QRegion& visible, std::span<const TThinRun> runs,
                   QRgb color)
{
    const QRgb px = color | 0xFF000000;
    // Rows found once: scanLine would check the image's sharing at every run.
    uchar* const bits = image.bits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const qsizetype stride = bytesPerLine / qsizetype(sizeof(QRgb));
    auto rowOf = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); };
    auto write = [&](const TThinRun& run, const QRect& clip) {
        if (run.Horizontal) {
            if (run.Y < clip.top() || run.Y > clip.bottom())
                return;
            const int from = std::max(run.X, clip.left());
            const int to = std::min(run.X + run.Length - 1, clip.right());
            if (from > to)
                return;
            QRgb* row = rowOf(run.Y);
            std::fill(row + from, row + to + 1, px);
        } else {
            if (run.X < clip.left() || run.X > clip.right())
                return;
            const int from = std::max(run.Y, clip.top());
            const int to = std::min(run.Y + run.Length - 1, clip.bottom());
            if (from > to)
                return;
            QRgb* p = rowOf(from) + run.X;
            for (int y = from; y <= to; ++y, p += stride)
                *p = px;
        }
    };
    if (visible.rectCount() == 1) {
        const QRect clip = visible.boundingRect();
        for (const TThinRun& run : runs)
            write(run, clip);
        return;
    }
    for (const TThinRun& run : runs)
        for (const QRect& clip : visible)
            write(run, clip);
}

void PaintThinRuns(QPainter& painter, std::span<const TThinRun> runs, QRgb color)
{
    const QColor c = QColor::fromRgb(color | 0xFF000000);
    for (const TThinRun& run : runs)
        painter.fillRect(run.Horizontal ? QRect(run.X, run.Y, run.Length, 1)
                                        : QRect(run.X, run.Y, 1, run.Length),
                         c);
}

void AppendThinPixels(std::span<const TThinRun> runs, QPolygon& pixels)
{
    for (const TThinRun& run : runs)
        for (int k = 0; k < run.Length; ++k)
            pixels << (run.Horizontal ? QPoint(run.X + k, run.Y) : QPoint(run.X, run.Y + k));
}

} // namespace ovl
