/*
 * Places nine handles around a frame rectangle, finds the one near a point and picks a cursor for
 * it. Indices 0 to 7 run round the frame from left-top by way of right-top, and 8 sits above the
 * top edge. The hit test takes its positions from the placement function, and its -1 for a miss
 * yields the default cursor in the lookup.
 */
#include "geometry/FrameHandles.h"

#include <cstdint>

namespace ovl {

namespace {

// The platform's standard sizing cursors.
constexpr int SizeNESW = -6;
constexpr int SizeNS = -7;
constexpr int SizeNWSE = -8;
constexpr int SizeWE = -9;

constexpr int Outside = 7;
constexpr int RotationOffset = 28;

// A coordinate moved by d, kept within the 32-bit range.
int Moved(int v, int d)
{
    const std::int64_t m = std::int64_t(v) + d;
    return int(m > MaxInt ? MaxInt : (m < -MaxInt - 1 ? -MaxInt - 1 : m));
}

} // namespace

void FrameHandlePos(const TRect& r, int index, TPoint& p)
{
    // Summed in 64 bits, as two large coordinates could overflow an int; halves round toward zero,
    // so -3 and 0 give -1.
    const int mx = int((std::int64_t(r.Left) + r.Right) / 2);
    const int my = int((std::int64_t(r.Top) + r.Bottom) / 2);
    const int left = Moved(r.Left, -Outside), right = Moved(r.Right, Outside);
    const int top = Moved(r.Top, -Outside), bottom = Moved(r.Bottom, Outside);
    switch (index) {
    case 0:
        p = {left, top};
        break;
    case 1:
        p = {mx, top};
        break;
    case 2:
        p = {right, top};
        break;
    case 3:
        p = {right, my};
        break;
    case 4:
        p = {right, bottom};
        break;
    case 5:
        p = {mx, bottom};
        break;
    case 6:
        p = {left, bottom};
        break;
    case 7:
        p = {left, my};
        break;
    case 8:
        // With Top at 100 this handle is at 72, 21 above handle 1 at 93.
        p = {mx, Moved(r.Top, -RotationOffset)};
        break;
    default:
        break;
    }
}

int FrameHandleAt(const TRect& r, const TPoint& p, int radius)
{
    int best = -1;
    std::int64_t bestDistance = std::int64_t(radius) * radius;
    for (int i = 0; i <= 8; ++i) {
        TPoint h;
        FrameHandlePos(r, i, h);
        const std::int64_t dx = std::int64_t(h.X) - p.X, dy = std::int64_t(h.Y) - p.Y;
        const std::int64_t d = dx * dx + dy * dy;
        // Strict, so a handle exactly radius away is missed and the lower index wins a tie.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int FrameHandleCursor(int index, int defaultCursor)
{
    switch (index) {
    case 0:
    case 4:
        return SizeNWSE;
    case 1:
    case 5:
        return SizeNS;
    case 2:
    case 6:
        return SizeNESW;
    case 3:
    case 7:
        return SizeWE;
    case 8:
        return crFrameRotate;
    default:
        return defaultCursor;
    }
}

} // namespace ovl
