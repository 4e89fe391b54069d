/*
 * Exercises the startup list with callbacks that write to a log, so the order of the entries is
 * the order of the calls. Units are initialised as they were added, then the init procedures run
 * by order byte; finalisation runs the clean-up procedures by order byte first and the units last,
 * in reverse. Registration has to come before the phase it belongs to has passed, and a failing
 * step is reported as EStartupError, except where a clean-up procedure or the destructor passes
 * over it.
 */
#include "platform/rtl/Startup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Log = std::vector<std::string>;

TStartupProc Record(Log& log, std::string entry)
{
    // The log is captured by reference, so it must outlive the list: the tests declare it first
    // because the list's destructor may still run callbacks. The entry is copied, which lets
    // callers pass temporaries.
    return [&log, entry] { log.push_back(entry); };
}

TEST(StartupList, OrderBytesRankTwoHundredFiftyFiveFirstThenZeroToNine)
{
    struct Case {
        std::uint8_t order;
        int rank;
    };
    // The rank is the place an order byte has in the run: 255 gives 0, and 0 to 9 give 1 to 10. A
    // rank of -1 means the procedure is not run at all, as "never" and "ten" show in the next
    // test.
    for (const Case& c : {Case{255, 0}, Case{0, 1}, Case{9, 10}, Case{10, -1}, Case{254, -1}}) {
        SCOPED_TRACE(testing::Message() << c.order << " " << c.rank);
        EXPECT_EQ(TStartupList::OrderRank(c.order), c.rank) << int(c.order);
    }
}

TEST(StartupList, RunsEverythingInOrderAndFinalisesInReverse)
{
    Log log;
    TStartupList list;
    list.AddUnit("log", Record(log, "init log"), Record(log, "fini log"));
    list.AddUnit("formats", Record(log, "init formats"), Record(log, "fini formats"));
    list.AddUnit("cursors", [&] {
        log.push_back("init cursors");
        // Registers while Initialize is already running. Equal order bytes keep their order of
        // registration, so this entry comes after "zero", which was added before Initialize.
        list.AddInitProc("RegisterCursors", Record(log, "proc cursors 0"), 0);
        list.AddFinalizationProc("FreeCursors", Record(log, "clean cursors 0"), 0);
    });
    const std::vector<std::pair<std::string, std::uint8_t>> procs = {
        {"five", 5}, {"first", 255}, {"zero", 0}, {"never", 200}, {"nine", 9}, {"ten", 10}};
    for (const auto& [name, order] : procs) {
        list.AddInitProc(name, Record(log, "proc " + name), order);
        list.AddFinalizationProc(name, Record(log, "clean " + name), order);
    }

    list.Initialize();
    // A repeated call adds nothing to the log; the same holds for Finalize below.
    list.Initialize();
    EXPECT_THAT(log, ElementsAre("init log", "init formats", "init cursors", "proc first",
                                 "proc zero", "proc cursors 0", "proc five", "proc nine"));
    log.clear();
    list.Finalize();
    list.Finalize();
    // Clean-up procedures are not reversed, only the units are. "cursors" has no finaliser and so
    // leaves no entry.
    EXPECT_THAT(log, ElementsAre("clean first", "clean zero", "clean cursors 0", "clean five",
                                 "clean nine", "fini formats", "fini log"));
}

TEST(StartupList, RejectsSecondRegistrationAndLateOnes)
{
    TStartupList list;
    // A unit with an empty callback still takes its name, unlike the empty init procedure further
    // down.
    list.AddUnit("a", {});
    list.AddInitProc(
        "p", [] {}, 0);
    list.AddFinalizationProc(
        "p", [] {}, 0); // another kind: allowed
    EXPECT_THROW(list.AddUnit("a", {}), EStartupError);
    EXPECT_THROW(list.AddInitProc(
                     "p", [] {}, 3),
                 EStartupError);
    EXPECT_THROW(list.AddFinalizationProc(
                     "p", [] {}, 3),
                 EStartupError);
    list.AddInitProc("nil", {}, 0); // ignored, name stays free
    list.AddInitProc(
        "nil", [] {}, 0);

    list.Initialize();
    EXPECT_THROW(list.AddUnit("b", {}), EStartupError);
    EXPECT_THROW(list.AddInitProc(
                     "q", [] {}, 0),
                 EStartupError);
    // Clean-up procedures can still be added after Initialize, until Finalize has run.
    list.AddFinalizationProc(
        "late but fine", [] {}, 0);
    list.Finalize();
    EXPECT_THROW(list.AddFinalizationProc(
                     "too late", [] {}, 0),
                 EStartupError);
    EXPECT_THROW(list.Initialize(), EStartupError);
}

TEST(StartupList, FailingInitialisationNamesTheStepAndStops)
{
    Log log;
    TStartupList list;
    list.AddUnit("first", Record(log, "init first"), Record(log, "fini first"));
    list.AddUnit(
        "broken", [] { throw std::runtime_error("no disk"); }, Record(log, "fini broken"));
    list.AddUnit("third", Record(log, "init third"), Record(log, "fini third"));
    list.AddInitProc("proc", Record(log, "proc"), 0);
    try {
        list.Initialize();
        FAIL() << "failure not reported";
    } catch (const EStartupError& e) {
        EXPECT_THAT(e.Message(), HasSubstr("\"broken\""));
        EXPECT_THAT(e.Message(), HasSubstr("no disk"));
    }
    // The list counts as initialised although a step failed, so Finalize still undoes what
    // succeeded: "first" is finalised, but neither the broken unit nor "third", which was never
    // reached.
    EXPECT_TRUE(list.Initialized());
    list.Finalize();
    EXPECT_THAT(log, ElementsAre("init first", "fini first"));
}

TEST(StartupList, FailingProcedureStopsInitialiseButNotFinalise)
{
    Log log;
    TStartupList list;
    // An int is not a std::exception, yet it must be reported as EStartupError with the
    // procedure's name.
    list.AddInitProc(
        "bad", [] { throw 42; }, 255);
    list.AddInitProc("good", Record(log, "good"), 0);
    list.AddFinalizationProc(
        "bad", [] { throw std::runtime_error("x"); }, 255);
    list.AddFinalizationProc("good", Record(log, "clean good"), 0);
    try {
        list.Initialize();
        FAIL() << "failure not reported";
    } catch (const EStartupError& e) {
        EXPECT_THAT(e.Message(), HasSubstr("\"bad\""));
    }
    list.Finalize(); // the failing clean-up is passed over
    EXPECT_THAT(log, ElementsAre("clean good"));
}

TEST(StartupList, FinaliseRunsEveryUnitThenReportsTheFirstFailure)
{
    Log log;
    TStartupList list;
    list.AddUnit("a", {}, Record(log, "fini a"));
    list.AddUnit("b", {}, [] { throw std::runtime_error("b broke"); });
    list.AddUnit("c", {}, [] { throw std::runtime_error("c broke"); });
    list.Initialize();
    try {
        list.Finalize();
        FAIL() << "failure not reported";
    } catch (const EStartupError& e) {
        // Finalising in reverse reaches c before b, so c's message is the one reported, while a
        // still gets its turn.
        EXPECT_THAT(e.Message(), HasSubstr("c broke"));
    }
    EXPECT_THAT(log, ElementsAre("fini a"));
}

TEST(StartupList, DestructorFinalisesAnInitialisedList)
{
    Log log;
    {
        TStartupList list;
        list.AddUnit("a", {}, Record(log, "fini a"));
        list.AddUnit("b", {}, [] { throw std::runtime_error("ignored at exit"); });
        list.Initialize();
    }
    {
        // This list is never initialised, so its destructor must not run the finaliser.
        TStartupList never;
        never.AddUnit("n", {}, Record(log, "fini n"));
    }
    EXPECT_THAT(log, ElementsAre("fini a"));
}

} // namespace
} // namespace ovl::test
