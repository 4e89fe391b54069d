#include "base/Progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

/// A clock that never moves, so that only the steps decide the refreshes.
struct FrozenClock : TProgressPlatform {
    std::uint32_t TickCount() override { return 1000; }
};

// A batch of three passes in the ranges 0-100, 100-200 and 200-300 of an
// operation of 300 positions refreshed in 150 steps; the second pass is
// aborted alone, an abort of all in the third ends the batch.
TEST(ProgressBatch, PassesFillTheirRangesAndAbortsEndWhatTheySay)
{
    TProgressService P;
    P.SetPlatform(std::make_unique<FrozenClock>());
    std::vector<int> Shown;
    P.OnProgressPosition = [&](int Position) { Shown.push_back(Position); };
    P.ProgressAbortEnabled = true;
    int Pass = 0;
    P.OnProgressAbortQuery = [&] {
        if (Pass == 2)
            throw EProgressAbortAll();
        throw EProgressAbortCur();
    };

    std::vector<int> Done;
    P.BeginProgress(300, "Преобразование координат...", 150);
    for (Pass = 0; Pass < 3; ++Pass) {
        P.BeginProgressRange(100 * Pass, 100 * (Pass + 1));
        try {
            P.BeginProgress(4, "pass", 0);
            try {
                for (int I = 1; I <= 4; ++I) {
                    if (Pass > 0 && I == 3)
                        P.RequestProgressAbort();
                    P.SetProgressPosition(I);
                }
                Done.push_back(Pass);
            } catch (...) {
                P.EndProgress();
                throw;
            }
            P.EndProgress();
        } catch (const EProgressAbortCur&) {
            // Swallowed: one pass lost; the batch goes on
        } catch (const EProgressAbortAll&) {
            // Aborting all ends the batch: the loop's count below says where.
            P.EndProgressRange();
            break;
        }
        P.EndProgressRange();
    }
    P.EndProgress();
    EXPECT_EQ(Done, (std::vector<int>{0}));
    // A nested operation reaches the end of its range only when it ends.
    EXPECT_EQ(Shown,
              (std::vector<int>{20, 40, 61, 81, 100, 120, 140, 161, 200, 220, 240, 261, 300}));
    EXPECT_EQ(P.Level(), 0);
}

} // namespace
} // namespace ovl::test
