// The coordinate transformator next to a hand-written loop: 10^6 points from
// model to flat through two affine steps, and on to device pixels; and model
// to device through an affine and a bending step (no peer).

#include "geometry/transforms/AffineTransformation.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "geometry/transforms/TransformationStep.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ovl::bench::transform_bench {

namespace {

// The ovl cases put two steps behind a TView and pass the shared Model() points to its batch
// calls. The hand loops turn the same two placements into plain matrices with TAffineStep::Matrix
// and run them through Apply, so both sides compute the same mapping. The device hand loop also
// repeats the view's origin and scale as its own constants. The bending case swaps the second
// affine step for one that no matrix can express.
constexpr int PointCount = 1000000;

class TAffineStep : public ovl::TTransformationStep {
public:
    TAffineStep(double scale, double rotation, double dx, double dy)
    {
        FAffine.SetScale(scale);
        FAffine.SetRotation(rotation);
        FAffine.SetOffsetX(dx);
        FAffine.SetOffsetY(dy);
    }
    void ModelToFlat(int n, const ovl::TDoublePoint* in, ovl::TDoublePoint* out) override
    {
        FAffine.FromModel(n, in, out);
    }
    void FlatToModel(int n, const ovl::TDoublePoint* in, ovl::TDoublePoint* out) override
    {
        FAffine.ToModel(n, in, out);
    }
    /// x' = A x + B y + C, y' = D x + E y + F, read off the transformation.
    struct TMatrix {
        double A, B, C, D, E, F;
    };
    // Recovers the six coefficients by mapping the origin and the two unit points: the origin's
    // image is the offset, and each unit image minus it is a column. With (0, 0) going to (10, 20)
    // and (1, 0) to (12, 20), A is 2, D is 0, C is 10 and F is 20. The returned values must keep
    // the member order A to F.
    TMatrix Matrix()
    {
        const ovl::TDoublePoint o = FAffine.PointFromModel({0, 0});
        const ovl::TDoublePoint x = FAffine.PointFromModel({1, 0});
        const ovl::TDoublePoint y = FAffine.PointFromModel({0, 1});
        return {x.X - o.X, y.X - o.X, o.X, x.Y - o.Y, y.Y - o.Y, o.Y};
    }

private:
    ovl::TAffineTransformation FAffine;
};

class TBendStep : public ovl::TTransformationStep {
public:
    // Leaves X alone and shifts Y by a sine of X, by 10 units at most: X = 1000 gives sin(1) * 10,
    // about 8.4. The wave repeats about every 6283 units of X.
    void ModelToFlat(int n, const ovl::TDoublePoint* in, ovl::TDoublePoint* out) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = {in[i].X, in[i].Y + std::sin(in[i].X * 1e-3) * 10};
    }
    // The sine shift has no matrix form, so the step must not claim to be affine.
    bool IsAffine() override { return false; }
};

class TView : public ovl::TCoordinateTransformator {
public:
    // Keeps bare pointers and deletes neither, so the caller's steps must live as long as the view
    // is used.
    TView(ovl::TTransformationStep* first, ovl::TTransformationStep* second)
        : FFirst(first), FSecond(second)
    {
    }
    // The order is the order of mapping from the model outwards, as in the hand loops, which apply
    // m1 before m2.
    void GetSteps(ovl::TTransformationSteps& list) override
    {
        list.push_back(FFirst);
        list.push_back(FSecond);
    }
    ovl::TFlatPoint ViewOrigin() override { return {-2000, 3000}; }
    double ViewScale() override { return 0.25; }
    ovl::TRect DeviceRect() override { return {0, 0, 1920, 1080}; }

private:
    ovl::TTransformationStep* FFirst;
    ovl::TTransformationStep* FSecond;
};

// Built on the first call and shared by all cases. The points form a lattice 4000 wide and 250
// high: index 4001 is (1, 1) and the last point is (3999, 249).
const std::vector<ovl::TModelPoint>& Model()
{
    static const std::vector<ovl::TModelPoint> model = [] {
        std::vector<ovl::TModelPoint> m(PointCount);
        for (int i = 0; i < PointCount; ++i)
            m[std::size_t(i)] = {double(i % 4000), double(i / 4000)};
        return m;
    }();
    return model;
}

TAffineStep Placement()
{
    return {1.5, 0.3, 1000, -500};
}
TAffineStep Survey()
{
    return {0.9996, -0.01, 250000, 6000000};
}

// Reads both coordinates before writing the result, so a point may be mapped onto itself.
void Apply(const TAffineStep::TMatrix& m, const ovl::TDoublePoint* in, ovl::TDoublePoint* out,
           int n)
{
    for (int i = 0; i < n; ++i) {
        const double x = in[i].X, y = in[i].Y;
        out[i] = {m.A * x + m.B * y + m.C, m.D * x + m.E * y + m.F};
    }
}

void ModelToFlatOurs(benchmark::State& state)
{
    TAffineStep first = Placement(), second = Survey();
    TView view(&first, &second);
    std::vector<ovl::TFlatPoint> flat(PointCount);
    for (auto _ : state) {
        view.PointsModelToFlat(PointCount, Model().data(), flat.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void ModelToFlatHandLoop(benchmark::State& state)
{
    const TAffineStep::TMatrix m1 = Placement().Matrix(), m2 = Survey().Matrix();
    std::vector<ovl::TDoublePoint> middle(PointCount), flat(PointCount);
    const auto* in = reinterpret_cast<const ovl::TDoublePoint*>(Model().data());
    for (auto _ : state) {
        // The steps stay two full passes, with middle carrying the result of the first; a single
        // combined matrix would do less work per point.
        Apply(m1, in, middle.data(), PointCount);
        Apply(m2, middle.data(), flat.data(), PointCount);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void ModelToDeviceOurs(benchmark::State& state)
{
    TAffineStep first = Placement(), second = Survey();
    TView view(&first, &second);
    std::vector<ovl::TPoint> device(PointCount);
    for (auto _ : state) {
        view.ModelToDevice(PointCount, Model().data(), device.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void ModelToDeviceHandLoop(benchmark::State& state)
{
    const TAffineStep::TMatrix m1 = Placement().Matrix(), m2 = Survey().Matrix();
    std::vector<ovl::TDoublePoint> middle(PointCount), flat(PointCount);
    std::vector<ovl::TPoint> device(PointCount);
    const auto* in = reinterpret_cast<const ovl::TDoublePoint*>(Model().data());
    // These repeat TView::ViewOrigin and ViewScale and must change with them, or the two device
    // cases no longer compute the same pixels.
    const double ox = -2000, oy = 3000, scale = 0.25;
    for (auto _ : state) {
        Apply(m1, in, middle.data(), PointCount);
        Apply(m2, middle.data(), flat.data(), PointCount);
        // Y is negated because device rows grow downwards. Flat (-1600, 2600) lies 400 right of
        // and 400 below the origin, which at scale 0.25 is pixel (100, 100). std::lrint rounds by
        // the current rounding mode, by default halves to even, so 2.5 becomes 2.
        for (int i = 0; i < PointCount; ++i)
            device[std::size_t(i)] = {
                std::int32_t(std::lrint((flat[std::size_t(i)].X - ox) * scale)),
                std::int32_t(std::lrint(-(flat[std::size_t(i)].Y - oy) * scale))};
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

void ModelToDeviceBend(benchmark::State& state)
{
    TAffineStep first = Placement();
    TBendStep bend;
    TView view(&first, &bend);
    std::vector<ovl::TPoint> device(PointCount);
    for (auto _ : state) {
        view.ModelToDevice(PointCount, Model().data(), device.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * PointCount);
}

// Bound by memory bandwidth, which the binaries running beside share: the
// table takes the median of three.
BENCHMARK(ModelToFlatOurs)
    ->Name("ModelToFlatTwoAffine/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK(ModelToFlatHandLoop)
    ->Name("ModelToFlatTwoAffine/handloop")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK(ModelToDeviceOurs)
    ->Name("ModelToDeviceTwoAffine/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK(ModelToDeviceHandLoop)
    ->Name("ModelToDeviceTwoAffine/handloop")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
// Has no Repetitions, so it yields one figure instead of three.
BENCHMARK(ModelToDeviceBend)->Name("ModelToDeviceBend/ovl")->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::transform_bench
