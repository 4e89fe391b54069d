// A polygon of 10^6 points with heights and measures (1000 parts of 1000
// points): the heap it takes per point, and undoable point insertions and
// deletions through the figure's undo manager.

#include "figures/Figure.h"
#include "figures/UndoManager.h"
#include "shapes/figures/ShapeMultipart.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <random>

namespace ovl::bench::shape_multipart_bench {

namespace {

constexpr int PartCount = 1000;
constexpr int PartSize = 1000;
// Insertions and deletions count separately: 100,000 edits are 50,000 pairs, which is why the loop
// below steps by 2.
constexpr int EditCount = 100'000;

// Gives the polygon its undo manager and ignores change notices, so no listener's work enters the
// time.
class TOwner : public ovl::IFigureEvents {
public:
    ovl::TUndoManager* GetUndoManager() override { return &Manager; }
    void FigureChanged(ovl::TFigure*, ovl::TFigureChanges) override {}
    ovl::TUndoManager Manager;
};

std::size_t HeapInUse()
{
    // Large arrays may be mapped by malloc on their own; those bytes are in hblkhd and not in
    // uordblks, so both are added.
    const struct mallinfo2 Info = mallinfo2();
    return Info.uordblks + Info.hblkhd;
}

std::unique_ptr<ovl::TShapePolygonMZ> MakePolygon(ovl::IFigureEvents* Owner)
{
    ovl::TModelPointDynMatrix Points(PartCount);
    ovl::TDoubleDynMatrix Ms(PartCount), Zs(PartCount);
    for (int i = 0; i < PartCount; ++i)
        for (int j = 0; j < PartSize; ++j) {
            // Point 5 of part 3 is (3, 5) with measure 5 and height 8.
            Points[i].push_back({double(i), double(j)});
            Ms[i].push_back(j);
            Zs[i].push_back(i + j);
        }
    auto Polygon = std::make_unique<ovl::TShapePolygonMZ>(Owner);
    // Measures go before heights; both have the same type, so swapping them would still compile.
    Polygon->SetAllPointsMZ(Points, Ms, Zs);
    return Polygon;
}

void PolygonMemory(benchmark::State& State)
{
    double BytesPerPoint = 0;
    for (auto _ : State) {
        const std::size_t Before = HeapInUse();
        auto Polygon = MakePolygon(nullptr);
        // The source matrices died when MakePolygon returned, so they are not counted.
        BytesPerPoint = double(HeapInUse() - Before) / (PartCount * PartSize);
        if (Polygon->PointNumber() != PartCount * PartSize)
            State.SkipWithError("the polygon lacks points");
        benchmark::DoNotOptimize(Polygon);
    }
    State.counters["bytes_per_item"] = BytesPerPoint;
}
BENCHMARK(PolygonMemory)->Name("PolygonMemory/ovl")->Unit(benchmark::kMillisecond)->Iterations(1);

void UndoableInsertDelete(benchmark::State& State)
{
    // Declared before the polygon and so destroyed after it, since the polygon is given a pointer
    // to it.
    TOwner Owner;
    auto Polygon = MakePolygon(&Owner);
    // Drops anything the filling recorded, so the timed edits start from an empty manager.
    Owner.Manager.Clear();
    std::mt19937 Random(1);
    // Indices 1 to 998 leave out a part's first and last points. Each insertion is followed by a
    // deletion in the same part, so the parts keep 1000 points and the range stays valid.
    std::uniform_int_distribution<int> Part(0, PartCount - 1), Point(1, PartSize - 2);
    for (auto _ : State) {
        for (int Step = 0; Step < EditCount; Step += 2) {
            const int i = Part(Random), j = Point(Random);
            Polygon->InsertPoint(i, j, {0.5, 0.5});
            Polygon->DeletePoint(i, j);
        }
    }
    if (Polygon->PointNumber() != PartCount * PartSize)
        State.SkipWithError("the edits did not balance");
    State.SetItemsProcessed(State.iterations() * EditCount);
}
BENCHMARK(UndoableInsertDelete)
    ->Name("UndoableInsertDelete/ovl")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

} // namespace ovl::bench::shape_multipart_bench
