#pragma once
// One-pixel lines, rasterised as GDI draws them: each segment leaves out its
// last pixel whatever its direction, and a dash pattern runs on per pixel
// across joints. The pixels come out as runs along the line's major axis (a
// row of a flat line, a column of a steep one), so that a run is written at
// once instead of pixel by pixel.

#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/Types.h"

#include <QRect>
#include <QRegion>
#include <QRgb>

#include <cstdint>
#include <span>
#include <vector>

class QImage;
class QPainter;
class QPolygon;

namespace ovl {

/// Pixels of one run: Length (at least 1) pixels from (X, Y) rightwards when
/// Horizontal, else downwards.
struct TThinRun {
    int X = 0;
    int Y = 0;
    int Length = 0;
    bool Horizontal = true;
};

/// Turns segments of a one-pixel pen into runs of pixels, split into those on
/// the pen's dashes and those in its gaps.
class TThinStroker {
public:
    /// pattern: alternating dash and gap lengths in pixels, dash first (see
    /// ThinDashPattern; empty: a solid pen). bounds: the device pixels that
    /// can be seen; runs are kept within it, so that a line running far off
    /// the device costs no more than its visible part.
    TThinStroker(std::span<const int> pattern, const QRect& bounds);

    /// Adds the pixels from a towards b, b itself left out; nothing when a
    /// equals b. The pattern goes on where the previous segment left it.
    void Segment(TPoint a, TPoint b);
    /// Runs on the pattern's dashes (all runs of a solid pen), in drawing order.
    const std::vector<TThinRun>& OnRuns() const { return FOn; }
    /// Runs in the pattern's gaps, in drawing order; empty for a solid pen.
    const std::vector<TThinRun>& OffRuns() const { return FOff; }

private:
    /// Adds count pixels of a major-axis run that starts at major (stepping by
    /// step) on the minor coordinate minor, whose first pixel has the pattern
    /// position phase.
    void AddRun(int64_t major, int step, int64_t minor, int64_t count, int64_t phase,
                bool horizontal);
    /// Pixels from the pattern position phase on that lie on the same dash or
    /// gap (in on), at most count.
    int64_t PatternChunk(int64_t phase, int64_t count, bool& on) const;

    std::span<const int> FPattern;
    int64_t FPeriod = 0;
    QRect FBounds;
    int64_t FPhase = 0;
    std::vector<TThinRun> FOn, FOff;
};

/// The dash pattern of a styled one-pixel pen in pixels; empty for other pens.
std::span<const int> ThinDashPattern(const TLogPen& pen);

/// Writes runs in one colour into a 32-bit image (RGB32, ARGB32 or
/// premultiplied ARGB32), only within visible.
void WriteThinRuns(QImage& image, const QRegion& visible, std::span<const TThinRun> runs,
                   QRgb color);

/// Fills runs through a painter (its clip applies), for devices without pixels
/// of their own.
void PaintThinRuns(QPainter& painter, std::span<const TThinRun> runs, QRgb color);

/// Appends the pixels of runs to pixels.
void AppendThinPixels(std::span<const TThinRun> runs, QPolygon& pixels);

} // namespace ovl
