#include "platform/rtl/ProgramUnits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovl::test {
namespace {

using ::testing::ElementsAre;
using Log = std::vector<std::string>;

// An object that says when it goes.
struct Tracked {
    Tracked(Log& log, std::string name) : FLog(log), FName(std::move(name)) {}
    ~Tracked() { FLog.push_back("free " + FName); }
    Log& FLog;
    std::string FName;
};
struct First : Tracked {
    using Tracked::Tracked;
};
struct Second : Tracked {
    using Tracked::Tracked;
};

TEST(ProgramUnits, AnObjectIsMadeOnTheFirstAskOnly)
{
    Log log;
    TProgramUnits program;
    EXPECT_EQ(program.FindObject<First>(), nullptr);
    First& made = program.Object<First>(log, "a");
    First& again = program.Object<First>(log, "ignored");
    EXPECT_EQ(&made, &again);
    EXPECT_EQ(again.FName, "a");
    EXPECT_EQ(program.FindObject<First>(), &made);
    EXPECT_EQ(program.FindObject<Second>(), nullptr) << "one object per type";
}

TEST(ProgramUnits, UnitsFinishBeforeTheObjectsTheyUseWhichGoInReverse)
{
    Log log;
    {
        TProgramUnits program;
        First& first = program.Object<First>(log, "first");
        program.Object<Second>(log, "second");
        program.List().AddUnit(
            "Uses", [] {}, [&log, &first] { log.push_back("finish with " + first.FName); });
        program.Initialize();
    }
    EXPECT_THAT(log, ElementsAre("finish with first", "free second", "free first"));
}

TEST(ProgramUnits, AnUnstartedProgramFreesItsObjectsWithoutFinishing)
{
    Log log;
    {
        TProgramUnits program;
        program.Object<First>(log, "first");
        program.List().AddUnit(
            "Never", [] {}, [&log] { log.push_back("finished"); });
    }
    EXPECT_THAT(log, ElementsAre("free first"));
}

} // namespace
} // namespace ovl::test
