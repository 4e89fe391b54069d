/*
 * Computes the difference between geodetic and conformal latitude as a sum of six sines. The
 * constructor turns the eccentricity into n and fills one coefficient table per direction; both
 * conversions then only run SineSum on the caller's sine and cosine. Neither checks FHolds, so
 * callers must ask Holds() first.
 */
#include "projections/series/ConformalLatitude.h"

#include <cmath>

namespace ovl {

namespace {

/// sum c_j sin(2 j x) (j = 1..6) of the sine s and cosine c of x, by
/// Clenshaw's recurrence.
double SineSum(const double (&coefficients)[6], double s, double c)
{
    const double sin2 = 2 * s * c, cos2 = (c - s) * (c + s);
    const double a = 2 * cos2;
    double b1 = 0, b2 = 0;
    // Runs from the highest term down; coefficients[j] belongs to sin(2 (j + 1) x), so index 0
    // goes with sin 2x.
    for (int j = 5; j >= 0; --j) {
        const double b0 = a * b1 - b2 + coefficients[j];
        b2 = b1;
        b1 = b0;
    }
    return sin2 * b1;
}

} // namespace

TConformalLatitude::TConformalLatitude(double e)
{
    const double b = std::sqrt((1 - e) * (1 + e));
    const double n = (1 - b) / (1 + b);
    // An eccentricity of 0.2 gives n of about 0.0102 and fails; a NaN n fails both comparisons
    // too.
    FHolds = n >= 0 && n <= 0.01;
    const double n2 = n * n, n3 = n2 * n, n4 = n3 * n, n5 = n4 * n, n6 = n5 * n;
    FToConformal[0] =
        -2 * n + 2 * n2 / 3 + 4 * n3 / 3 - 82 * n4 / 45 + 32 * n5 / 45 + 4642 * n6 / 4725;
    FToConformal[1] = 5 * n2 / 3 - 16 * n3 / 15 - 13 * n4 / 9 + 904 * n5 / 315 - 1522 * n6 / 945;
    FToConformal[2] = -26 * n3 / 15 + 34 * n4 / 21 + 8 * n5 / 5 - 12686 * n6 / 2835;
    FToConformal[3] = 1237 * n4 / 630 - 12 * n5 / 5 - 24832 * n6 / 14175;
    FToConformal[4] = -734 * n5 / 315 + 109598 * n6 / 31185;
    FToConformal[5] = 444337 * n6 / 155925;
    // Not the first table negated: the n^2 terms at index 1 are 5/3 there and 7/3 here.
    FToGeodetic[0] = 2 * n - 2 * n2 / 3 - 2 * n3 + 116 * n4 / 45 + 26 * n5 / 45 - 2854 * n6 / 675;
    FToGeodetic[1] = 7 * n2 / 3 - 8 * n3 / 5 - 227 * n4 / 45 + 2704 * n5 / 315 + 2323 * n6 / 945;
    FToGeodetic[2] = 56 * n3 / 15 - 136 * n4 / 35 - 1262 * n5 / 105 + 73814 * n6 / 2835;
    FToGeodetic[3] = 4279 * n4 / 630 - 332 * n5 / 35 - 399572 * n6 / 14175;
    FToGeodetic[4] = 4174 * n5 / 315 - 144838 * n6 / 6237;
    FToGeodetic[5] = 601676 * n6 / 22275;
}

double TConformalLatitude::ToConformal(double s, double c) const
{
    return SineSum(FToConformal, s, c);
}

double TConformalLatitude::ToGeodetic(double s, double c) const
{
    return SineSum(FToGeodetic, s, c);
}

} // namespace ovl
