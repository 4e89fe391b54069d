/*
 * Converts points and angles between the mathematical orientation and the eight axis orientations
 * by swapping and negating coordinates. Single points and arrays share the ToAxes table, and the
 * opposite direction uses the same table with the orientation replaced by its inverse. Angles have
 * their own table, which goes one way only, from the given axes to the mathematical ones.
 */
#include "geometry/transforms/SystemAxes.h"

#include <cstring>
#include <numbers>

namespace ovl {

namespace {

// Takes x and y by value, so a result may overwrite its input. For saXdown_Yright the point (2, 3)
// becomes (-3, 2), and saXup_Yleft turns that back into (2, 3).
TDoublePoint ToAxes(TSystemAxes axes, double x, double y)
{
    switch (axes) {
    case saXright_Yup:
        return {x, y};
    case saXright_Ydown:
        return {x, -y};
    case saXleft_Yup:
        return {-x, y};
    case saXleft_Ydown:
        return {-x, -y};
    case saXup_Yright:
        return {y, x};
    case saXdown_Yright:
        return {-y, x};
    case saXup_Yleft:
        return {y, -x};
    case saXdown_Yleft:
        return {-y, -x};
    }
    return {x, y};
}

// Only the two quarter turns differ from their own inverse.
TSystemAxes InverseAxes(TSystemAxes axes)
{
    if (axes == saXdown_Yright)
        return saXup_Yleft;
    if (axes == saXup_Yleft)
        return saXdown_Yright;
    return axes;
}

void ConvertPoints(TSystemAxes axes, int n, const TDoublePoint* in, TDoublePoint* out)
{
    // A negative count must stop here, because the cast to size_t below would make it enormous.
    if (n <= 0)
        return;
    if (axes == saXright_Yup) {
        if (in != out)
            std::memmove(out, in, sizeof(TDoublePoint) * std::size_t(n));
        return;
    }
    for (int i = 0; i < n; ++i)
        out[i] = IsUndefinedPoint(in[i]) ? UndefinedDoublePoint : ToAxes(axes, in[i].X, in[i].Y);
}

} // namespace

bool IsMirrorAxes(TSystemAxes axes)
{
    // These are the cases where ToAxes has determinant -1 and SystemAxesAngle subtracts a instead
    // of adding it.
    switch (axes) {
    case saXright_Ydown:
    case saXleft_Yup:
    case saXup_Yright:
    case saXdown_Yleft:
        return true;
    default:
        return false;
    }
}

double SystemAxesAngle(TSystemAxes axes, double a)
{
    // Orientation 133, for example, counts as 5, saXdown_Yright. The result is not reduced to one
    // turn: a = pi then gives 5 pi / 2.
    switch (int(axes) % 128) {
    case saXright_Yup:
        return a;
    case saXright_Ydown:
        return -a;
    case saXleft_Yup:
        return std::numbers::pi - a;
    case saXleft_Ydown:
        return a + std::numbers::pi;
    case saXup_Yright:
        return std::numbers::pi / 2 - a;
    case saXdown_Yright:
        return a + 3 * std::numbers::pi / 2;
    case saXup_Yleft:
        return a + std::numbers::pi / 2;
    case saXdown_Yleft:
        return 3 * std::numbers::pi / 2 - a;
    default:
        return a;
    }
}

TDoublePoint PointToSystemAxes(TSystemAxes axes, const TDoublePoint& p)
{
    // Undefined points are caught first, since swapping or negating their coordinates could make
    // them pass for real ones.
    return IsUndefinedPoint(p) ? UndefinedDoublePoint : ToAxes(axes, p.X, p.Y);
}

TDoublePoint PointFromSystemAxes(TSystemAxes axes, const TDoublePoint& p)
{
    return IsUndefinedPoint(p) ? UndefinedDoublePoint : ToAxes(InverseAxes(axes), p.X, p.Y);
}

void PointsToSystemAxes(TSystemAxes axes, int n, const TDoublePoint* in, TDoublePoint* out)
{
    ConvertPoints(axes, n, in, out);
}

void PointsFromSystemAxes(TSystemAxes axes, int n, const TDoublePoint* in, TDoublePoint* out)
{
    ConvertPoints(InverseAxes(axes), n, in, out);
}

} // namespace ovl
