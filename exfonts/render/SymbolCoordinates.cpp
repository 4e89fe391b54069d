#include "exfonts/render/SymbolCoordinates.h"

#include "platform/rtl/Rounding.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ovl {

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;

/// The offset of the design point (x, y) from the insertion point, turned,
/// mirrored and scaled, y upwards.
/// The sine and cosine of a rotation in degrees.
struct TTurn {
    std::uint32_t RotationBits = 0; ///< the rotation's bits: +0 and -0 turn apart
    double Sin = 0;
    double Cos = 1;
};

/// The turn of `Rotation`, computed again only when it changes: a symbol's
/// figures, and the pattern copies along one segment of a line, share one.
const TTurn& TurnOf(float Rotation)
{
    thread_local TTurn Last;
    const auto Bits = std::bit_cast<std::uint32_t>(Rotation);
    if (Bits != Last.RotationBits) {
        const double theta = Rotation * DegreesToRadians;
        Last = {Bits, std::sin(theta), std::cos(theta)};
    }
    return Last;
}

TFlatPoint SymbolOffset(bool Mirror, float Rotation, double Scale, double x, double y)
{
    const TTurn& Turn = TurnOf(Rotation);
    double s = Turn.Sin;
    const double c = Turn.Cos;
    if (Mirror) {
        x = -x;
        s = -s;
    }
    return {(x * c - y * s) * Scale / 10.0, (x * s + y * c) * Scale / 10.0};
}

/// Origin + Sign * Offset rounded, halves to even; EInvalidOp when the pixel
/// is outside the integer range.
int DevicePixel(int Origin, int Sign, double Offset)
{
    constexpr std::int64_t limit = std::int64_t{1} << 32;
    // NaN, infinities and offsets far beyond the limit fail here, as Round
    // would fail them; below 2^33 the unchecked form rounds as Round does
    // (halves to even) without its out-of-line call and its branch on the
    // fraction, which every figure point of every symbol paid.
    if (!(std::fabs(Offset) < 2.0 * static_cast<double>(limit)))
        throw EInvalidOp();
    const std::int64_t pixels = RoundUnchecked(Offset);
    if (pixels > limit || pixels < -limit)
        throw EInvalidOp();
    const std::int64_t result = Origin + Sign * pixels;
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        throw EInvalidOp();
    return static_cast<int>(result);
}

} // namespace

TPoint ExSymbolPointToDevice(int X0, int Y0, bool Mirror, float Rotation, double Scale, float x,
                             float y)
{
    const TFlatPoint d = SymbolOffset(Mirror, Rotation, Scale, x, y);
    return {DevicePixel(X0, 1, d.X), DevicePixel(Y0, -1, d.Y)};
}

TFlatPoint ExSymbolPointToModel(bool Mirror, double OX, double OY, float Rotation, double Scale,
                                double x, double y)
{
    const TFlatPoint d = SymbolOffset(Mirror, Rotation, Scale, x, y);
    return {OX + d.X, OY + d.Y};
}

} // namespace ovl
