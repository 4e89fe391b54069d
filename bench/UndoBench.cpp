// Records 100,000 point moves as undo steps and undoes them all, once on the
// bare manager and once through an updatable object (one update per move).
// Reports the manager's memory estimate per step and the heap bytes per step
// (the heap figure reads 0 where the allocator does not report it).

#include "figures/UndoManager.h"
#include "figures/UpdatableObject.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>
#include <malloc.h>

namespace ovl::bench::undo_bench {

namespace {

using namespace ovl;

constexpr int Moves = 100'000;
constexpr TResStringRec SMovePoint{"Перемещение точки"};

std::int64_t HeapInUse()
{
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

// A point whose setter records the old position on a bare manager.
struct TBarePoint {
    TUndoManager& Manager;
    TModelPoint P{};
    void Move(const TModelPoint& To)
    {
        Manager.RememberModelPoint(
            P, [this](const TModelPoint& Old) { Move(Old); }, &SMovePoint);
        P = To;
    }
};

// The owner of TOwnedPoint: lends its manager, ignores the reports.
class TPointOwner : public TUpdatableObject {
public:
    TUndoManager* GetUndoManager() override { return &Manager; }
    void ObjectChanged(TObject*, std::uint32_t) override {}
    TUndoManager Manager;
};

// A point edited the way model objects edit: one update per move.
class TOwnedPoint : public TOwnedObject {
public:
    using TOwnedObject::TOwnedObject;
    void Move(const TModelPoint& To)
    {
        BeginUpdate(&SMovePoint);
        GetUndoManager()->RememberModelPoint(
            P, [this](const TModelPoint& Old) { Move(Old); }, &SMovePoint);
        P = To;
        AddChanges(1);
        EndUpdate();
    }
    TModelPoint P{};
};

template <class Point> void Run(benchmark::State& State, TUndoManager& Manager, Point& Target)
{
    std::int64_t Estimate = 0, Heap = 0;
    for (auto _ : State) {
        Manager.Clear();
        const std::int64_t HeapBefore = HeapInUse();
        for (int I = 0; I < Moves; ++I)
            Target.Move({double(I), -double(I)});
        Estimate = Manager.GetMemoryUsage();
        Heap = HeapInUse() - HeapBefore;
        Manager.Undo(Moves);
        benchmark::DoNotOptimize(Target.P);
    }
    State.counters["estimate_per_step"] = double(Estimate) / Moves;
    State.counters["heap_bytes_per_step"] = double(Heap) / Moves;
    State.counters["steps"] = Moves;
}

void BM_BareManagerPointMoves(benchmark::State& State)
{
    TUndoManager Manager;
    Manager.SetMemoryLimit(std::numeric_limits<std::int64_t>::max());
    TBarePoint Point{Manager};
    Run(State, Manager, Point);
}
BENCHMARK(BM_BareManagerPointMoves)
    ->Name("BareManagerPointMoves/ovl")
    ->Unit(benchmark::kMillisecond);

void BM_UpdatableObjectPointMoves(benchmark::State& State)
{
    TPointOwner Owner;
    Owner.Manager.SetMemoryLimit(std::numeric_limits<std::int64_t>::max());
    TOwnedPoint Point(&Owner);
    Run(State, Owner.Manager, Point);
}
BENCHMARK(BM_UpdatableObjectPointMoves)
    ->Name("UpdatableObjectPointMoves/ovl")
    ->Unit(benchmark::kMillisecond);

} // namespace

} // namespace ovl::bench::undo_bench
