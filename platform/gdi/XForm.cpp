#include "platform/gdi/XForm.h"

#include <algorithm>
#include <cmath>

namespace ovl {

namespace {

/// Below this a coefficient of a picture's transform counts as zero: the
/// coordinates it multiplies are at most a few million units.
constexpr double NegligibleCoefficient = 1e-12;

} // namespace

TXFormPoint TXForm::Apply(double x, double y) const
{
    return {x * M11 + y * M21 + Dx, x * M12 + y * M22 + Dy};
}

TXFormPoint TXForm::ApplyVector(double x, double y) const
{
    return {x * M11 + y * M21, x * M12 + y * M22};
}

TXForm TXForm::Then(const TXForm& next) const
{
    return {M11 * next.M11 + M12 * next.M21,         M11 * next.M12 + M12 * next.M22,
            M21 * next.M11 + M22 * next.M21,         M21 * next.M12 + M22 * next.M22,
            Dx * next.M11 + Dy * next.M21 + next.Dx, Dx * next.M12 + Dy * next.M22 + next.Dy};
}

bool TXForm::KeepsAxes() const
{
    return std::fabs(M12) < NegligibleCoefficient && std::fabs(M21) < NegligibleCoefficient;
}

TXForm TXForm::Inverse() const
{
    const double d = Determinant();
    if (std::fabs(d) < NegligibleCoefficient)
        return {};
    TXForm r{M22 / d, -M12 / d, -M21 / d, M11 / d, 0, 0};
    r.Dx = -(Dx * r.M11 + Dy * r.M21);
    r.Dy = -(Dx * r.M12 + Dy * r.M22);
    return r;
}

double TXForm::LargerScale() const
{
    return std::max(std::hypot(M11, M12), std::hypot(M21, M22));
}

} // namespace ovl
