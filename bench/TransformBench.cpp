// Model to device conversion of 1,000,000 points through a chain of two steps
// (an affine placement, then a bending projection-like step), reported as
// points per second.

#include "geometry/AffineTransformation.h"
#include "geometry/CoordinateTransformator.h"
#include "geometry/TransformationStep.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int PointCount = 1000000;

class TPlacementStep : public ovl::TTransformationStep {
public:
    TPlacementStep()
    {
        FPlacement.SetScale(1.5);
        FPlacement.SetRotation(0.3);
        FPlacement.SetOffsetX(1000);
        FPlacement.SetOffsetY(-500);
    }
    void ModelToFlat(int n, const ovl::TDoublePoint* in, ovl::TDoublePoint* out) override
    {
        FPlacement.FromModel(n, in, out);
    }
    void FlatToModel(int n, const ovl::TDoublePoint* in, ovl::TDoublePoint* out) override
    {
        FPlacement.ToModel(n, in, out);
    }

private:
    ovl::TAffineTransformation FPlacement;
};

class TBendStep : public ovl::TTransformationStep {
public:
    void ModelToFlat(int n, const ovl::TDoublePoint* in, ovl::TDoublePoint* out) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = {in[i].X, in[i].Y + std::sin(in[i].X * 1e-3) * 10};
    }
    bool IsAffine() override { return false; }
};

class TViewTransformator : public ovl::TCoordinateTransformator {
public:
    void GetSteps(ovl::TTransformationSteps& list) override
    {
        list.push_back(&FPlacement);
        list.push_back(&FBend);
    }
    ovl::TFlatPoint ViewOrigin() override { return {-2000, 3000}; }
    double ViewScale() override { return 0.25; }
    ovl::TRect DeviceRect() override { return {0, 0, 1920, 1080}; }

private:
    TPlacementStep FPlacement;
    TBendStep FBend;
};

void ModelToDeviceTwoSteps(benchmark::State& state)
{
    std::vector<ovl::TModelPoint> model(PointCount);
    for (int i = 0; i < PointCount; ++i)
        model[std::size_t(i)] = {double(i % 4000), double(i / 4000)};
    std::vector<ovl::TPoint> device(PointCount);
    TViewTransformator t;
    for (auto _ : state) {
        t.ModelToDevice(PointCount, model.data(), device.data());
        benchmark::DoNotOptimize(device.data());
        benchmark::ClobberMemory();
    }
    state.counters["points_per_second"] =
        benchmark::Counter(double(PointCount), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ModelToDeviceTwoSteps)->Unit(benchmark::kMillisecond);

} // namespace
