/*
 * Checks that a program's objects and its units share one lifetime: objects are made by type,
 * units are added to the list, Initialize starts the units, and the destructor finishes them
 * before freeing the objects, newest first. The helper types write their own end to a log that
 * outlives the program, so a test can compare the whole sequence at once. Lookups go either
 * through a given program or through Running, which searches the started ones.
 */
#include "platform/rtl/ProgramUnits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

using ::testing::ElementsAre;
using Log = std::vector<std::string>;

// An object that says when it goes.
struct Tracked {
    Tracked(Log& log, std::string name) : Sink(log), Name(std::move(name)) {}
    ~Tracked() { Sink.push_back("free " + Name); }
    // A reference, because the destructor still writes here: the log has to be declared before the
    // program that owns the object, so that it is destroyed after it.
    Log& Sink;
    std::string Name;
};
// Adds only a distinct type, which is what the program looks its objects up by.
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
    // The object exists by now, so these arguments are dropped and the name stays "a".
    First& again = program.Object<First>(log, "ignored");
    EXPECT_EQ(&made, &again);
    EXPECT_EQ(again.Name, "a");
    EXPECT_EQ(program.FindObject<First>(), &made);
    EXPECT_EQ(program.FindObject<Second>(), nullptr) << "one object per type";
}

// An object that, as it goes, says which of the program's objects it still
// finds.
struct Finder {
    Finder(TProgramUnits& program, Log& log) : Program(program), Sink(log) {}
    // Runs in the middle of the program's own destruction, so FindObject has to give a usable
    // answer while the objects are being freed.
    ~Finder()
    {
        const auto state = [](const void* found) { return found ? "found" : "gone"; };
        Sink.push_back(std::string("first ") + state(Program.FindObject<First>()) + ", finder " +
                       state(Program.FindObject<Finder>()) + ", second " +
                       state(Program.FindObject<Second>()));
    }
    TProgramUnits& Program;
    Log& Sink;
};

TEST(ProgramUnits, AGoingObjectFindsOnlyThoseMadeBeforeIt)
{
    Log log;
    {
        TProgramUnits program;
        program.Object<First>(log, "first");
        // Made between the other two, so it goes after Second and before First. Its own entry is
        // already empty when its destructor runs.
        program.Object<Finder>(program, log);
        program.Object<Second>(log, "second");
    }
    EXPECT_THAT(log,
                ElementsAre("free second", "first found, finder gone, second gone", "free first"));
}

TEST(ProgramUnits, UnitsFinishBeforeTheObjectsTheyUseWhichGoInReverse)
{
    Log log;
    {
        TProgramUnits program;
        First& first = program.Object<First>(log, "first");
        program.Object<Second>(log, "second");
        // The finish step reads an object through a captured reference, which is valid only
        // because units finish before any object is freed.
        program.List().AddUnit(
            "Uses", [] {}, [&log, &first] { log.push_back("finish with " + first.Name); });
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
        // Initialize is not called here, so the finish step must not run, though the object is
        // still freed.
        program.List().AddUnit(
            "Never", [] {}, [&log] { log.push_back("finished"); });
    }
    EXPECT_THAT(log, ElementsAre("free first"));
}

// What a unit's accessor does: the running program's object.
First& RunningFirst()
{
    return TProgramUnits::Running<First>("FirstUnit");
}

TEST(ProgramUnits, AnObjectIsReachedOnlyWhileItsProgramRuns)
{
    Log log;
    std::string message;
    {
        TProgramUnits program;
        First& first = program.Object<First>(log, "first");
        try {
            // The object is already made, but its program has not started, so Running must throw.
            RunningFirst();
        } catch (const EUnitNotStarted& error) {
            message = error.what();
        }
        EXPECT_FALSE(program.IsRunning());
        // This start step runs inside Initialize, so the program must already be reachable through
        // Running before its first unit starts.
        program.List().AddUnit("Reads",
                               [&log] { log.push_back("start sees " + RunningFirst().Name); });
        program.Initialize();
        EXPECT_TRUE(program.IsRunning());
        EXPECT_EQ(&RunningFirst(), &first);
        EXPECT_THROW(TProgramUnits::Running<Second>("SecondUnit"), EUnitNotStarted)
            << "a program has only the objects its units gave it";
    }
    EXPECT_THAT(message, ::testing::HasSubstr("FirstUnit")) << "the error names the unit";
    EXPECT_THROW(RunningFirst(), EUnitNotStarted) << "a program that ended has no objects";
    EXPECT_THAT(log, ElementsAre("start sees first", "free first"));
}

TEST(ProgramUnits, EachStartGivesFreshObjectsThatEndInReverseOrderOfStart)
{
    Log log;
    // A program whose two units each start with an object of their own and
    // count their starts on it.
    auto Run = [&log](const std::string& name) {
        TProgramUnits program;
        program.Object<First>(log, name + " first");
        program.Object<Second>(log, name + " second");
        program.List().AddUnit(
            "FirstUnit", [&log] { log.push_back("start " + RunningFirst().Name); },
            [&log] { log.push_back("end " + RunningFirst().Name); });
        program.List().AddUnit("SecondUnit", [&log] {
            Second& second = TProgramUnits::Running<Second>("SecondUnit");
            log.push_back("start " + second.Name);
            // The changed name shows up in "free one second used", while the next run logs "start
            // two second", which proves that no state carries over.
            second.Name += " used";
        });
        program.Initialize();
    };
    Run("one");
    Run("two");
    EXPECT_THAT(log, ElementsAre("start one first", "start one second", "end one first",
                                 "free one second used", "free one first", "start two first",
                                 "start two second", "end two first", "free two second used",
                                 "free two first"));
}

TEST(ProgramUnits, AProgramStartedWhileAnotherRunsStandsInFrontUntilItEnds)
{
    Log log;
    TProgramUnits outer;
    First& outerFirst = outer.Object<First>(log, "outer");
    // Only the outer program gets a Second, so the inner one has to fall back to it.
    outer.Object<Second>(log, "outer second");
    outer.Initialize();
    {
        TProgramUnits inner;
        First& innerFirst = inner.Object<First>(log, "inner");
        inner.Initialize();
        EXPECT_EQ(&RunningFirst(), &innerFirst);
        EXPECT_EQ(TProgramUnits::Running<Second>("SecondUnit").Name, "outer second")
            << "what the inner program lacks comes from the one behind it";
    }
    // The inner program has ended, so the same lookup gives the outer object again.
    EXPECT_EQ(&RunningFirst(), &outerFirst);
}

TEST(ProgramUnits, ProgramsMayEndInAnyOrder)
{
    Log log;
    auto outer = std::make_unique<TProgramUnits>();
    outer->Object<First>(log, "outer");
    outer->Initialize();
    TProgramUnits inner;
    inner.Object<Second>(log, "inner");
    inner.Initialize();
    // Ends the program that started first while the later one still runs, the reverse of what
    // nested scopes would do.
    outer.reset();
    // The inner program has no First and the outer one is gone, so the lookup must fail rather
    // than reach a freed object.
    EXPECT_THROW(RunningFirst(), EUnitNotStarted);
    EXPECT_EQ(TProgramUnits::Running<Second>("SecondUnit").Name, "inner");
}

} // namespace
} // namespace ovl::test
