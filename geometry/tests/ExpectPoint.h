#pragma once
// Points compared coordinate by coordinate, so a failure shows which one is off.

#include "records/PointRecords.h"

#include <gtest/gtest.h>

namespace ovl::test {

/// Expects actual within tol of expected in X and in Y.
inline void ExpectPoint(const TModelPoint& actual, const TModelPoint& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.X, expected.X, tol);
    EXPECT_NEAR(actual.Y, expected.Y, tol);
}

} // namespace ovl::test
