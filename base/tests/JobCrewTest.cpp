#include "base/JobCrew.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ovl::test {

// Every job runs once, whoever runs it, and the waiter hears of their ends
// on its own thread.
TEST(JobCrew, RunsEveryJobOnceAndTicksOnTheWaiter)
{
    for (int Helpers : {0, 1, 3}) {
        SCOPED_TRACE(Helpers);
        std::vector<std::atomic<int>> Runs(200);
        TJobCrew Crew(Helpers);
        for (auto& Run : Runs)
            Crew.Post([&Run] { ++Run; });
        const std::thread::id Waiter = std::this_thread::get_id();
        bool TickedElsewhere = false;
        int Ticks = 0;
        Crew.Wait([&] {
            ++Ticks;
            TickedElsewhere |= std::this_thread::get_id() != Waiter;
        });
        for (const auto& Run : Runs)
            EXPECT_EQ(Run.load(), 1);
        EXPECT_GT(Ticks, 0);
        EXPECT_FALSE(TickedElsewhere);
    }
}

// The failure raised is that of the earliest job that failed, and nothing
// starts after a failure; without helpers Post raises it at once.
TEST(JobCrew, RaisesTheEarliestFailureAndStartsNothingAfter)
{
    for (int Helpers : {0, 1, 3}) {
        SCOPED_TRACE(Helpers);
        std::atomic<int> Started = 0;
        TJobCrew Crew(Helpers);
        std::string Raised;
        try {
            for (int i = 0; i < 1000; ++i)
                Crew.Post([i, &Started, &Crew] {
                    ++Started;
                    if (i == 10 || i == 11)
                        throw std::runtime_error(std::to_string(i));
                    // The later jobs run on only once a failure is recorded:
                    // otherwise helpers could start them all before job 10
                    // had even thrown.
                    if (i > 11)
                        while (!Crew.Failure())
                            std::this_thread::yield();
                });
            Crew.Wait();
        } catch (const std::runtime_error& E) {
            Raised = E.what();
        }
        EXPECT_EQ(Raised, "10");
        EXPECT_LT(Started.load(), 1000);
        ASSERT_TRUE(Crew.Failure());
    }
}

// Stop drops what has not started and returns once the running job ended;
// the destructor then joins.
TEST(JobCrew, StopDropsTheJobsNotStarted)
{
    std::atomic<bool> Release = false;
    std::atomic<bool> Entered = false;
    std::atomic<int> Ran = 0;
    {
        TJobCrew Crew(1);
        ASSERT_EQ(Crew.Helpers(), 1);
        Crew.Post([&] {
            Entered = true;
            while (!Release)
                std::this_thread::yield();
            ++Ran;
        });
        for (int i = 0; i < 9; ++i)
            Crew.Post([&Ran] { ++Ran; });
        while (!Entered)
            std::this_thread::yield();
        std::thread Releaser([&Release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Release = true;
        });
        Crew.Stop();
        EXPECT_EQ(Ran.load(), 1);
        Releaser.join();
        Crew.Post([&Ran] { ++Ran; }); // taken no more
        Crew.Wait();
    }
    EXPECT_EQ(Ran.load(), 1);
}

TEST(JobCrew, HelpersForFewJobsOrFewCores)
{
    EXPECT_EQ(TJobCrew::HelpersFor(0, 3), 0);
    EXPECT_EQ(TJobCrew::HelpersFor(1, 3), 0);
    EXPECT_EQ(TJobCrew::HelpersFor(100, 0), 0);
    for (std::size_t Jobs : {std::size_t{2}, std::size_t{3}, std::size_t{100}, SIZE_MAX}) {
        SCOPED_TRACE(Jobs);
        const int Helpers = TJobCrew::HelpersFor(Jobs, 3);
        EXPECT_GE(Helpers, 0);
        EXPECT_LE(Helpers, 3);
        EXPECT_LT(static_cast<std::size_t>(Helpers), Jobs);
        EXPECT_GE(Helpers, TJobCrew::HelpersFor(2, 3));
    }
}

} // namespace ovl::test
