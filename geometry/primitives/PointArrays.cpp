/*
 * Splits flat arrays into parts and joins them again, reverses, sums and scans arrays, and lends
 * out scratch buffers. Many functions take the highest index, so -1 means empty, while the min/max
 * and point distance functions take a count. Functions for particular element types forward to
 * shared templates. The scratch buffers belong to the thread: the Need functions may enlarge one,
 * and the Get functions return the same buffer as it stands.
 */
#include "geometry/primitives/PointArrays.h"

#include "geometry/primitives/PointMath.h"
#include "platform/rtl/Exception.h"

#include <algorithm>

namespace ovl {

namespace {

constexpr const char* SPartCountMismatch = "Количество точек в Data и в Parts различное";

// Checks all counts before it copies a point: they are part lengths in order and must add up to
// highPoints + 1. With highPoints 4, counts 2 and 3 give points 0-1 and 2-4, while 2 and 2 raise
// Exception. A zero count gives an empty part.
template <class P>
std::vector<std::vector<P>> Split(const P* points, int highPoints, const int* counts,
                                  int highCounts)
{
    // The sum is 64-bit so that large counts cannot wrap round to the expected total.
    std::int64_t total = 0;
    for (int i = 0; i <= highCounts; ++i) {
        // A negative count could balance a larger one and read past the points.
        if (counts[i] < 0)
            throw Exception(SPartCountMismatch);
        total += counts[i];
    }
    if (total != std::int64_t(highPoints) + 1)
        throw Exception(SPartCountMismatch);
    std::vector<std::vector<P>> parts;
    parts.reserve(std::size_t(std::max(highCounts + 1, 0)));
    const P* at = points;
    for (int i = 0; i <= highCounts; ++i) {
        parts.emplace_back(at, at + counts[i]);
        at += counts[i];
    }
    return parts;
}

// An empty row leaves a count of 0, so Split can restore the same parts. values must not be a row
// of m, since it is cleared before the rows are read.
template <class T>
void Flatten(const std::vector<std::vector<T>>& m, std::vector<T>& values, TIntegerDynArray& counts)
{
    values.clear();
    counts.clear();
    for (const auto& row : m) {
        values.insert(values.end(), row.begin(), row.end());
        counts.push_back(std::int32_t(row.size()));
    }
}

template <class T> std::vector<T> Reversed(const T* values, int high)
{
    if (high < 0)
        return {};
    // A reverse iterator yields the element before its base, so the base one past values[high]
    // starts at values[high]: 1, 2, 3 with high 2 becomes 3, 2, 1.
    return std::vector<T>(std::make_reverse_iterator(values + high + 1),
                          std::make_reverse_iterator(values));
}

// Sizes grow in steps of 128 and never shrink here: n = 1 gives 128 and n = 129 gives 256. The
// size may thus exceed n, and old contents remain. Growing can move the elements, which
// invalidates pointers and iterators taken earlier.
template <class T> std::vector<T>& Grow(std::vector<T>& buffer, int n)
{
    if (n > 0 && buffer.size() < std::size_t(n))
        buffer.resize((std::size_t(n) + 127) / 128 * 128);
    return buffer;
}

struct ScratchBuffers {
    TIntegerDynArray integers;
    TPointDynArray points;
    TFlatPointDynArray flatPoints;
    TModelPointDynArray modelPoints;
};

ScratchBuffers& Scratch()
{
    // One set per thread needs no locking, but code that calls other code while using a buffer
    // must expect the same buffer to be reused there.
    thread_local ScratchBuffers buffers;
    return buffers;
}

} // namespace

TModelPointDynMatrix PointsToMatrix(const TModelPoint* points, int high)
{
    // The result has one part even for high = -1, when that part is empty.
    return {TModelPointDynArray(points, points + std::max(high + 1, 0))};
}

TModelPointDynMatrix SplitModelPointParts(const TModelPoint* points, int highPoints,
                                          const int* counts, int highCounts)
{
    return Split(points, highPoints, counts, highCounts);
}

TDoublePoint3DDynMatrix SplitDoublePoint3DParts(const TDoublePoint3D* points, int highPoints,
                                                const int* counts, int highCounts)
{
    return Split(points, highPoints, counts, highCounts);
}

void FlattenModelPointDynMatrix(const TModelPointDynMatrix& m, TModelPointDynArray& points,
                                TIntegerDynArray& counts)
{
    Flatten(m, points, counts);
}

void FlattenDoubleDynMatrix(const TDoubleDynMatrix& m, TDoubleDynArray& values,
                            TIntegerDynArray& counts)
{
    Flatten(m, values, counts);
}

TIntegerDynArray ReversedIntegerDynArray(const std::int32_t* values, int high)
{
    return Reversed(values, high);
}

TPointDynArray ReversedPointDynArray(const TPoint* points, int high)
{
    return Reversed(points, high);
}

void ReverseModelPointDynArray(TModelPointDynArray& points)
{
    std::reverse(points.begin(), points.end());
}

double SumDoubles(const double* values, int high)
{
    double sum = 0;
    for (int i = 0; i <= high; ++i)
        sum += values[i];
    return sum;
}

std::int64_t SumIntegers(const std::int32_t* values, int high)
{
    // A 64-bit sum holds totals beyond the range of the 32-bit items.
    std::int64_t sum = 0;
    for (int i = 0; i <= high; ++i)
        sum += values[i];
    return sum;
}

void MinMaxDoubles(const double* values, int n, double& min, double& max)
{
    if (n <= 0) {
        min = max = 0;
        return;
    }
    min = max = values[0];
    for (int i = 1; i < n; ++i) {
        min = std::min(min, values[i]);
        max = std::max(max, values[i]);
    }
}

void MinMaxDoubleDynArray(const TDoubleDynArray& values, double& min, double& max)
{
    MinMaxDoubles(values.data(), int(values.size()), min, max);
}

void MinMaxDoubleDynMatrix(const TDoubleDynMatrix& m, double& min, double& max)
{
    min = UndefinedValue;
    max = -UndefinedValue;
    // Tells a matrix without values, including one of empty rows only, from one with values;
    // otherwise the starting limits would be returned as results.
    bool any = false;
    for (const auto& row : m) {
        for (double v : row) {
            min = std::min(min, v);
            max = std::max(max, v);
            any = true;
        }
    }
    if (!any)
        min = max = 0;
}

double MinPointDistanceCount(const TModelPoint* points, int n)
{
    // Fewer than two points leave UndefinedValue as the answer, and coinciding points give 0. Each
    // pair is compared once, so the work grows with the square of n: 1000 points take 499500
    // distances.
    double best = UndefinedValue;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j)
            best = std::min(best, ModelDistance(points[i], points[j]));
    }
    return best;
}

double MinPointDistance(const TModelPointDynArray& points)
{
    return MinPointDistanceCount(points.data(), int(points.size()));
}

double MinPointDistanceOfParts(const TModelPointDynMatrix& m)
{
    TModelPointDynArray all;
    TIntegerDynArray counts;
    // Flattening first lets points of different parts be compared with each other too; the counts
    // are not used afterwards.
    Flatten(m, all, counts);
    return MinPointDistance(all);
}

TIntegerDynArray& NeedIntegerBuffer(int n)
{
    return Grow(Scratch().integers, n);
}

TPointDynArray& NeedPointBuffer(int n)
{
    return Grow(Scratch().points, n);
}

TFlatPointDynArray& NeedFlatPointBuffer(int n)
{
    return Grow(Scratch().flatPoints, n);
}

TModelPointDynArray& NeedModelPointBuffer(int n)
{
    return Grow(Scratch().modelPoints, n);
}

TIntegerDynArray& GetIntegerBuffer()
{
    return Scratch().integers;
}

TModelPointDynArray& GetModelPointBuffer()
{
    return Scratch().modelPoints;
}

} // namespace ovl
