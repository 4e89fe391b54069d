#pragma once
// Floating-point operations that fail where the platform's traps would have
// fired. The projections compute with traps off and take their fallbacks
// from these failures instead; the operations that fail are exactly:
//   - Ln of a value <= 0,
//   - Sqrt of a value < 0,
//   - Asin and Acos of a value outside [-1, 1],
//   - Div by 0,
//   - any result that overflows to an infinity (or is NaN).
// Underflow is no failure.

#include "platform/rtl/Exception.h"

namespace ovl {

/// One of the operations above failed. Callers that have a fallback catch
/// it; it never leaves the projections' public operations unless a Part
/// says so.
class EMathError : public Exception {
public:
    EMathError();
};

namespace checked {

/// x itself; raises EMathError for an infinity or NaN.
double Finite(double x);
/// Natural logarithm; raises for x <= 0.
double Ln(double x);
/// Square root; raises for x < 0.
double Sqrt(double x);
/// Arc sine in radians; raises outside [-1, 1].
double Asin(double x);
/// Arc cosine in radians; raises outside [-1, 1].
double Acos(double x);
/// a / b; raises for b = 0 and for an overflowing quotient.
double Div(double a, double b);
/// e^x; raises when it overflows.
double Exp(double x);
/// Tangent; raises when it overflows.
double Tan(double x);
/// base^exponent; raises for a NaN or infinite result.
double Pow(double base, double exponent);

/// f(), or fallback when one of its checked operations fails.
template <class F> double Guarded(F f, double fallback)
{
    try {
        return f();
    } catch (const EMathError&) {
        return fallback;
    }
}

} // namespace checked

} // namespace ovl
