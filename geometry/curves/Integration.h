#pragma once
// Adaptive 61-point Gauss-Kronrod integration.

namespace ovl {

/// Integrand: the value at t; data is the caller's context.
using TIntegrand = double (*)(double t, const void* data);

/// Integral of f over [a, b] by the 61-point Gauss-Kronrod rule: the
/// subinterval with the largest error estimate (|Kronrod - Gauss|) is
/// bisected until the total estimate is at most tolerance or limit
/// subintervals exist; limit 1 is one evaluation of the rule. The work table
/// belongs to the call, so calls may run on several threads at once. error
/// (when given) receives the total estimate.
double IntegrateGaussKronrod61(TIntegrand f, const void* data, double a, double b, int limit,
                               double tolerance, double* error = nullptr);

/// The same for any callable double(double).
template <class F>
double IntegrateGaussKronrod61(const F& f, double a, double b, int limit, double tolerance,
                               double* error = nullptr)
{
    return IntegrateGaussKronrod61(
        [](double t, const void* data) { return (*static_cast<const F*>(data))(t); }, &f, a, b,
        limit, tolerance, error);
}

} // namespace ovl
