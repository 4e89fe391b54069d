#include "exfonts/figures/FigureExtent.h"

#include "base/values/Angles.h"
#include "exfonts/figures/AdjustPoints.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/Figures.h"
#include "exfonts/render/SymbolCoordinates.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace ovl {

namespace {

/// Arcs are sampled every this many degrees.
constexpr int ArcSampleStep = 10;
constexpr int FullCircle = 360;
constexpr int HalfCircle = 180;
/// The start of the walk: beyond any value in the direction opposite to the
/// one sought.
constexpr double ExtentStart = 2147483647.0;

/// The walk's running extreme in one direction.
class ExtentWalk {
public:
    ExtentWalk(TFigureMeasure Measure, const TExDrawParams* DrawRecord, bool Largest)
        : FMeasure(Measure), FDrawRecord(DrawRecord), FSign(Largest ? 1.0 : -1.0),
          FBest(-ExtentStart * FSign)
    {
    }

    /// +1 when the largest value is sought, -1 for the smallest.
    double Sign() const { return FSign; }
    /// The more extreme of `a` and `b` in the direction sought.
    double Extreme(double a, double b) const { return FSign > 0 ? std::max(a, b) : std::min(a, b); }
    /// Takes the measure of (x, y) pushed outward by `Allowance`.
    void Take(double x, double y, double Allowance)
    {
        const double value = FMeasure(FDrawRecord, x, y) + FSign * Allowance;
        if ((value - FBest) * FSign > 0)
            FBest = value;
    }
    double Best() const { return FBest; }

private:
    TFigureMeasure FMeasure;
    const TExDrawParams* FDrawRecord;
    double FSign;
    double FBest;
};

/// The angle of `P` about `C` in whole degrees; 0 when it cannot be formed
/// (P at C).
int WholeDegrees(TSinglePoint C, TSinglePoint P)
{
    const double dx = P.x - C.x;
    const double dy = P.y - C.y;
    const double d = std::hypot(dx, dy);
    double q = 0;
    double degrees = 0;
    if (std::fabs(dx) > std::fabs(dy)) {
        q = dy >= 0 ? dx / d : -dx / d;
        degrees = std::acos(q) * DegreesPerRadian - (dy >= 0 ? 0 : HalfCircle);
    } else {
        q = dx >= 0 ? dy / d : -dy / d;
        degrees = std::asin(q) * DegreesPerRadian - (dx >= 0 ? 0 : HalfCircle);
    }
    if (!(q >= -1 && q <= 1))
        return 0;
    return static_cast<int>(Round(degrees));
}

void TakeArc(ExtentWalk& Walk, const TArcFigure& Arc)
{
    const TSinglePoint c = Arc.Pos();
    const double allowance = Arc.PenWidth() / 2;
    try {
        const int a = WholeDegrees(c, Arc.Angle1());
        int e = WholeDegrees(c, Arc.Angle2());
        if (e < a)
            e += FullCircle;
        double across = -ExtentStart * Walk.Sign();
        double down = across;
        for (int k = a / ArcSampleStep; k <= (e + 5) / ArcSampleStep; ++k) {
            const double t = k * ArcSampleStep / DegreesPerRadian;
            across = Walk.Extreme(across, Arc.Radius() * std::cos(t));
            down = Walk.Extreme(down, -Arc.Radius() * std::sin(t));
        }
        Walk.Take(c.x + across, c.y - down, allowance);
        if (Arc.FigureKind() == fkPie)
            Walk.Take(c.x, c.y, allowance);
    } catch (const EInvalidOp&) {
        // An arc whose angles give no direction has no sweep to walk: its
        // centre stands for it.
        Walk.Take(c.x, c.y, allowance);
    }
}

/// The corners of the box of half sizes `hx`, `hy` about `c`, with no pen.
void TakeBox(ExtentWalk& Walk, TSinglePoint c, double hx, double hy)
{
    Walk.Take(c.x - hx, c.y - hy, 0);
    Walk.Take(c.x + hx, c.y - hy, 0);
    Walk.Take(c.x + hx, c.y + hy, 0);
    Walk.Take(c.x - hx, c.y + hy, 0);
}

void TakeAdjustPoints(ExtentWalk& Walk, const TExFontFigure& Figure)
{
    const int n = AdjustPointNumber(Figure);
    for (int i = 0; i < n; ++i) {
        TAPKind kind = akVertex;
        const TSinglePoint p = GetAdjustPoint(Figure, i, kind);
        Walk.Take(p.x, p.y, Figure.PenWidth() / 2);
    }
}

void TakeFigure(ExtentWalk& Walk, const TExFontFigure& Figure)
{
    switch (Figure.FigureKind()) {
    case fkArc:
    case fkPie:
    case fkChord:
        TakeArc(Walk, dynamic_cast<const TArcFigure&>(Figure));
        break;
    case fkChar:
    case fkBitmap: {
        double hx = 0;
        double hy = 0;
        FigureBoxHalfSizes(Figure, hx, hy);
        TakeBox(Walk, dynamic_cast<const TPointFigure&>(Figure).Pos(), hx, hy);
        break;
    }
    default:
        TakeAdjustPoints(Walk, Figure);
        break;
    }
}

/// `Value` to the nearest integer, halves to even; a value too large to
/// have a fraction (or not finite, from a damaged font) stays as it is.
double NearestWhole(double Value)
{
    constexpr double Whole = 4503599627370496.0; // 2^52: no fraction from here on
    return std::fabs(Value) < Whole ? static_cast<double>(Round(Value)) : Value;
}

/// `Value` clamped to the range of int.
int ClampToInt(std::int64_t Value)
{
    return static_cast<int>(std::clamp<std::int64_t>(Value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

} // namespace

bool FigureBoxHalfSizes(const TExFontFigure& Figure, double& hx, double& hy)
{
    if (Figure.FigureKind() == fkChar) {
        hx = dynamic_cast<const TCharFigure&>(Figure).Size() / 2 + 1;
        hy = hx;
        return true;
    }
    if (Figure.FigureKind() == fkBitmap) {
        const auto& picture = dynamic_cast<const TBitmapFigure&>(Figure);
        const TSize size = picture.Picture().PixelSize();
        hx = NearestWhole(size.cx / 2.0 * picture.BitmapScale());
        hy = NearestWhole(size.cy / 2.0 * picture.BitmapScale());
        return true;
    }
    return false;
}

double MeasureDistance(const TExDrawParams* /*DrawRecord*/, double x, double y)
{
    return std::hypot(x, y);
}

double MeasureAbsY(const TExDrawParams* /*DrawRecord*/, double /*x*/, double y)
{
    return std::fabs(y);
}

double MeasureX(const TExDrawParams* DrawRecord, double x, double y)
{
    if (!DrawRecord)
        return x;
    return ExSymbolPointToDevice(0, 0, DrawRecord->Mirror, DrawRecord->Rotation, DrawRecord->Size,
                                 static_cast<float>(x), static_cast<float>(y))
        .X;
}

double MeasureY(const TExDrawParams* DrawRecord, double x, double y)
{
    if (!DrawRecord)
        return y;
    return ExSymbolPointToDevice(0, 0, DrawRecord->Mirror, DrawRecord->Rotation, DrawRecord->Size,
                                 static_cast<float>(x), static_cast<float>(y))
        .Y;
}

int FigureExtent(const TFigures& Figures, TFigureMeasure Measure, const TExDrawParams* DrawRecord,
                 bool Largest)
{
    if (Figures.Count() == 0)
        return 0;
    ExtentWalk walk(Measure, DrawRecord, Largest);
    for (int i = 0; i < Figures.Count(); ++i)
        TakeFigure(walk, Figures.Item(i));
    const std::int64_t outward = Largest ? 1 : -1;
    // Coordinates of a damaged font may lie beyond what an integer holds, or
    // be infinite: they measure as far as an int reaches, where taking the
    // integer part (or the nearest integer) would raise while drawing.
    const double best = std::clamp(walk.Best(), -ExtentStart - 1, ExtentStart + 1);
    return ClampToInt(Trunc(best) + outward);
}

} // namespace ovl
