#pragma once
// Saves of a triangulation killed at random moments in a child process, so
// that every entry that saves to a name, whichever layer it is called
// through, is held to leaving a whole file.

#include "testsupport/ChildProcess.h"
#include "triangulation/Triangulation.h"
#include "triangulation/TrnSources.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <span>
#include <string>

namespace ovl::test {

/// For each of Saves (each writes a triangulation of NewCount sources to
/// Name), Rounds times: saves Old at Name, runs the save in a child process
/// killed after a random delay of up to 20 ms, and expects Name to load whole
/// with Old's sources or with NewCount.
inline void ExpectKilledSavesLeaveWholeFiles(TTriangulation& Old, const std::string& Name,
                                             std::span<const std::function<void()>> Saves,
                                             int NewCount, int Rounds = 8)
{
    const int OldCount = Old.GetSources().Count();
    std::mt19937 Random(75);
    for (std::size_t Entry = 0; Entry < Saves.size(); ++Entry) {
        for (int Round = 0; Round < Rounds; ++Round) {
            SCOPED_TRACE(testing::Message() << "entry " << Entry << ", round " << Round);
            Old.SaveCopyTo(Name);
            RunAndKillAfter(Saves[Entry], static_cast<int>(Random() % 20000));
            TTriangulation Back(nullptr);
            Back.FUseProgress = false;
            Back.LoadFromFile(Name, true);
            const int Count = Back.GetSources().Count();
            EXPECT_TRUE(Count == OldCount || Count == NewCount) << Count;
        }
    }
}

} // namespace ovl::test
