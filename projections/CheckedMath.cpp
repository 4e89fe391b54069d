/*
 * Wraps elementary floating-point operations so that an argument out of the domain or a non-finite
 * result throws EMathError instead of travelling on as NaN or infinity. Domain tests run before
 * the library call, Finite after it.
 */
#include "projections/CheckedMath.h"

#include <cmath>

namespace ovl {

namespace {

constexpr const char* SMathError = "Floating point invalid operation";

[[noreturn]] void Fail()
{
    throw EMathError();
}

} // namespace

EMathError::EMathError() : Exception(SMathError) {}

namespace checked {

double Finite(double x)
{
    if (!std::isfinite(x))
        Fail();
    return x;
}

double Ln(double x)
{
    // Negated so that NaN, for which x > 0 is false, fails as well.
    if (!(x > 0))
        Fail();
    return Finite(std::log(x));
}

double Sqrt(double x)
{
    if (!(x >= 0))
        Fail();
    return Finite(std::sqrt(x));
}

double Asin(double x)
{
    if (!(x >= -1 && x <= 1))
        Fail();
    return std::asin(x);
}

double Acos(double x)
{
    if (!(x >= -1 && x <= 1))
        Fail();
    return std::acos(x);
}

double Div(double a, double b)
{
    if (b == 0)
        Fail();
    return Finite(a / b);
}

double Exp(double x)
{
    return Finite(std::exp(x));
}

double Tan(double x)
{
    return Finite(std::tan(x));
}

double Pow(double base, double exponent)
{
    return Finite(std::pow(base, exponent));
}

} // namespace checked

} // namespace ovl
