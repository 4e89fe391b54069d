#pragma once
// Routines for the dynamic arrays and matrices of points: copies, conversion
// between points-with-part-counts and matrices, reversal, sums, value ranges,
// the smallest distance between points, and reusable scratch buffers.

#include "records/GeometryArrays.h"

#include <cstdint>

namespace ovl {

// Deep copies. Matrices are values here, so a copy is an assignment; the
// names stay for the callers that use them.

inline TByteDynMatrix CopyByteDynMatrix(const TByteDynMatrix& m)
{
    return m;
}
inline TSingleDynMatrix CopySingleDynMatrix(const TSingleDynMatrix& m)
{
    return m;
}
inline TDoubleDynMatrix CopyDoubleDynMatrix(const TDoubleDynMatrix& m)
{
    return m;
}
inline TStringDynMatrix CopyStringDynMatrix(const TStringDynMatrix& m)
{
    return m;
}
inline TCharDynMatrix CopyCharDynMatrix(const TCharDynMatrix& m)
{
    return m;
}
inline TBooleanDynMatrix CopyBooleanDynMatrix(const TBooleanDynMatrix& m)
{
    return m;
}
inline TIntegerDynMatrix CopyIntegerDynMatrix(const TIntegerDynMatrix& m)
{
    return m;
}
inline TCardinalDynMatrix CopyCardinalDynMatrix(const TCardinalDynMatrix& m)
{
    return m;
}
inline TColorDynMatrix CopyColorDynMatrix(const TColorDynMatrix& m)
{
    return m;
}
inline TPointDynMatrix CopyPointDynMatrix(const TPointDynMatrix& m)
{
    return m;
}
inline TModelPointDynMatrix CopyModelPointDynMatrix(const TModelPointDynMatrix& m)
{
    return m;
}
/// Sizes each part of dst as in src and copies its points.
inline void AssignModelPointDynMatrix(TModelPointDynMatrix& dst, const TModelPointDynMatrix& src)
{
    dst = src;
}
inline TDoublePoint3DDynMatrix CopyDoublePoint3DDynMatrix(const TDoublePoint3DDynMatrix& m)
{
    return m;
}
inline TModelPointDynArray CopyModelPointDynArray(const TModelPointDynArray& a)
{
    return a;
}

/// A matrix of one part holding points[0..high].
TModelPointDynMatrix PointsToMatrix(const TModelPoint* points, int high);
/// One part per count, filled in order from points[0..highPoints]. Raises
/// Exception when the counts (counts[0..highCounts], none negative) do not
/// add up to the number of points.
TModelPointDynMatrix SplitModelPointParts(const TModelPoint* points, int highPoints,
                                          const int* counts, int highCounts);
/// SplitModelPointParts for points in space.
TDoublePoint3DDynMatrix SplitDoublePoint3DParts(const TDoublePoint3D* points, int highPoints,
                                                const int* counts, int highCounts);
/// The parts joined in order, with the point count of each part.
void FlattenModelPointDynMatrix(const TModelPointDynMatrix& m, TModelPointDynArray& points,
                                TIntegerDynArray& counts);
/// The rows joined in order, with the length of each row.
void FlattenDoubleDynMatrix(const TDoubleDynMatrix& m, TDoubleDynArray& values,
                            TIntegerDynArray& counts);
/// values[0..high] in reverse order.
TIntegerDynArray ReversedIntegerDynArray(const std::int32_t* values, int high);
/// points[0..high] in reverse order.
TPointDynArray ReversedPointDynArray(const TPoint* points, int high);
/// Reverses the points in place.
void ReverseModelPointDynArray(TModelPointDynArray& points);

/// Sum of values[0..high].
double SumDoubles(const double* values, int high);
/// Sum of values[0..high], in 64 bits so that it does not wrap.
std::int64_t SumIntegers(const std::int32_t* values, int high);
/// Smallest and largest of n values; both 0 when n is 0.
void MinMaxDoubles(const double* values, int n, double& min, double& max);
void MinMaxDoubleDynArray(const TDoubleDynArray& values, double& min, double& max);
/// Smallest and largest over all rows; both 0 when there is no value.
void MinMaxDoubleDynMatrix(const TDoubleDynMatrix& m, double& min, double& max);

/// Smallest distance between two of points[0..n-1]; UndefinedValue when n < 2.
double MinPointDistanceCount(const TModelPoint* points, int n);
double MinPointDistance(const TModelPointDynArray& points);
/// Smallest distance between two points of the matrix, over all parts
/// together; UndefinedValue for fewer than two points.
double MinPointDistanceOfParts(const TModelPointDynMatrix& m);

// Scratch buffers, one of each per thread, for drawing code that converts
// points without allocating per call. A request for n entries grows the
// buffer to n rounded up to a multiple of 128 when it is shorter, and never
// shrinks it. The contents are undefined between uses; a caller must not hold
// a buffer across a call that may request the same buffer again.

TIntegerDynArray& NeedIntegerBuffer(int n);
TPointDynArray& NeedPointBuffer(int n);
TFlatPointDynArray& NeedFlatPointBuffer(int n);
TModelPointDynArray& NeedModelPointBuffer(int n);
/// The buffer as it is, without growing it.
TIntegerDynArray& GetIntegerBuffer();
TModelPointDynArray& GetModelPointBuffer();

} // namespace ovl
