#pragma once
// Paired cases (see bench/README.md): ours and its peers timed in turn, one
// round of each per iteration, the side that goes first moving on from round
// to round. A spell of the machine's load then weighs on both sides of a
// ratio instead of on whichever side ran during it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ovl::bench {

/// Seconds of CPU time the calling thread has used.
inline double ThreadSeconds()
{
    timespec Now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
    return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

/// One side of a paired case: runs one round of its work and answers the
/// seconds of the part it measures. It throws std::exception when what it
/// ran is not what the case meant to measure.
using TPairedRound = std::function<double()>;

/// A side that runs Work and is measured whole, by the thread's CPU time.
inline TPairedRound TimedRound(std::function<void()> Work)
{
    return [Work = std::move(Work)] {
        const double Start = ThreadSeconds();
        Work();
        return ThreadSeconds() - Start;
    };
}

/// The lower median of Values (a real round, not a mean of two).
inline double LowerMedian(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[(Values.size() - 1) / 2];
}

/// Times Sides[0] (ours) and its peers in turn, a round each per iteration.
/// Sets the counters `scripts/bench-report` reads: "ns:<name>", the median of
/// a side's rounds in nanoseconds, and for each peer "ratio:<name>", the
/// median over rounds of ours / peer within a round. Names holds a name per
/// side. Items are ItemsPerRound per round and side. A round that throws ends
/// the case with its message as the error, and no counters.
inline void RunPairedRounds(benchmark::State& State, const std::vector<std::string>& Names,
                            const std::vector<TPairedRound>& Sides, std::int64_t ItemsPerRound)
{
    const std::size_t Count = Sides.size();
    std::vector<std::vector<double>> Times(Count);
    std::size_t Round = 0;
    try {
        for (auto _ : State) {
            double Total = 0;
            for (std::size_t J = 0; J < Count; ++J) {
                const std::size_t Side = (Round + J) % Count;
                Times[Side].push_back(Sides[Side]());
                Total += Times[Side].back();
            }
            State.SetIterationTime(Total);
            ++Round;
        }
    } catch (const std::exception& Error) {
        State.SkipWithError(Error.what());
        return;
    }
    for (std::size_t Side = 0; Side < Count && Round > 0; ++Side) {
        State.counters["ns:" + Names[Side]] = LowerMedian(Times[Side]) * 1e9;
        if (Side == 0)
            continue;
        std::vector<double> Ratios(Round);
        for (std::size_t R = 0; R < Round; ++R)
            Ratios[R] = Times[0][R] / Times[Side][R];
        State.counters["ratio:" + Names[Side]] = LowerMedian(Ratios);
    }
    State.SetItemsProcessed(static_cast<std::int64_t>(Round) * ItemsPerRound);
}

} // namespace ovl::bench
