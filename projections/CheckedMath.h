#pragma once
// Floating-point operations that fail where the platform's traps would have
// fired. The projections compute with traps off and take their fallbacks
// from these failures instead; the operations that fail are exactly:
//   - Ln of a value <= 0,
//   - Sqrt of a value < 0,
//   - Div by 0,
//   - any result that overflows to an infinity (or is NaN).
// Underflow is no failure.
//
// A failure is a value, not an exception: the formulas run per point, and a
// point out of a projection's domain is an ordinary answer there (as it is
// to PROJ's forward functions), so it costs no more than any other point.
// Each operation answers a TChecked that remembers whether it or anything it
// was computed from failed; the caller takes the value or its fallback with
// Or. A formula goes on past a failure, but nothing it computes there is
// used, so the result is the one the first failure would have stopped at.

#include <cmath>
#include <limits>

namespace ovl {

/// A double computed by the checked operations, with whether one of them
/// failed on the way; the value of a failed one means nothing. A plain double
/// converts to one that has not failed, whatever its value: only the
/// operations fail.
class TChecked {
public:
    /// A plain value.
    constexpr TChecked(double value) : FValue(value) {}

    /// A failed value.
    static constexpr TChecked Failure() { return {std::numeric_limits<double>::quiet_NaN(), true}; }
    /// value, failed when failed is true.
    static constexpr TChecked Of(double value, bool failed) { return {value, failed}; }

    /// Whether an operation on the way failed.
    constexpr bool Failed() const { return FFailed; }
    /// The value, or fallback when an operation on the way failed.
    constexpr double Or(double fallback) const { return FFailed ? fallback : FValue; }
    /// The value whether or not it failed: for the conditions of the
    /// operations themselves.
    constexpr double Raw() const { return FValue; }

    /// The plain operations of IEEE arithmetic; failed when either side has.
    friend constexpr TChecked operator+(TChecked a, TChecked b)
    {
        return {a.FValue + b.FValue, a.FFailed || b.FFailed};
    }
    friend constexpr TChecked operator-(TChecked a, TChecked b)
    {
        return {a.FValue - b.FValue, a.FFailed || b.FFailed};
    }
    friend constexpr TChecked operator*(TChecked a, TChecked b)
    {
        return {a.FValue * b.FValue, a.FFailed || b.FFailed};
    }
    friend constexpr TChecked operator-(TChecked a) { return {-a.FValue, a.FFailed}; }

private:
    constexpr TChecked(double value, bool failed) : FValue(value), FFailed(failed) {}

    double FValue;
    bool FFailed = false;
};

namespace checked {

/// x itself; failed for an infinity or NaN.
inline TChecked Finite(TChecked x)
{
    return TChecked::Of(x.Raw(), x.Failed() || !std::isfinite(x.Raw()));
}

/// Natural logarithm; failed for x <= 0.
inline TChecked Ln(TChecked x)
{
    if (x.Failed() || !(x.Raw() > 0))
        return TChecked::Failure();
    return Finite(std::log(x.Raw()));
}

/// Square root; failed for x < 0.
inline TChecked Sqrt(TChecked x)
{
    if (x.Failed() || !(x.Raw() >= 0))
        return TChecked::Failure();
    return Finite(std::sqrt(x.Raw()));
}

/// a / b; failed for b = 0 and for an overflowing quotient.
inline TChecked Div(TChecked a, TChecked b)
{
    if (a.Failed() || b.Failed() || b.Raw() == 0)
        return TChecked::Failure();
    return Finite(a.Raw() / b.Raw());
}

/// Tangent; failed when it overflows.
inline TChecked Tan(TChecked x)
{
    return Finite(TChecked::Of(std::tan(x.Raw()), x.Failed()));
}

/// base^exponent; failed for a NaN or infinite result.
inline TChecked Pow(TChecked base, TChecked exponent)
{
    return Finite(
        TChecked::Of(std::pow(base.Raw(), exponent.Raw()), base.Failed() || exponent.Failed()));
}

} // namespace checked

} // namespace ovl
