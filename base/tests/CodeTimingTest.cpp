/*
 * Checks named time measurers, the context that owns them and the reports it writes to a log. Time
 * comes from a counter that Measure moves between Start and Stop, so the expected ticks are exact,
 * and report lines are caught by the log's hook instead of being read back from the file. A report
 * is a header, one line for each measurer or a single notice when there are none, and a footer,
 * which is why the line counts below are two more than the entries.
 */
#include "base/CodeTiming.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

/// A context on a tick counter the test moves by hand, and a log whose lines
/// are caught through its hook.
class CodeTimingTest : public ::testing::Test {
protected:
    // The tick source and the hook both capture this, so they read and fill the fixture's own
    // fields.
    CodeTimingTest()
    {
        FContext.SetTickSource([this] { return FNow; });
        FLog.SetFileName(FFolder / "timing.log");
        FLog.SetPrecision(lpDetails);
        FLog.SetHook([this](const std::string& text, TLogPrecision) { FLines.push_back(text); });
    }

    void Measure(const std::string& name, std::int64_t ticks)
    {
        FContext.Start(name);
        FNow += ticks;
        FContext.Stop(name);
    }

    test::TestFolder FFolder;
    TLogFile FLog;
    std::vector<std::string> FLines;
    std::int64_t FNow = 1000;
    // Declared last and so destroyed first, while the FNow that its tick source reads still
    // exists.
    TTimeMeasureContext FContext{"Ctx", 4};
};

TEST_F(CodeTimingTest, ReportListsLargestFirstWithSharesOfNestedSumm)
{
    Measure("small", 100);
    Measure("big", 300);
    // The third argument is the total that the shares are scaled to: 300 of 400 ticks gives 1000 *
    // 300 / 400 = 750, and 100 of 400 gives 250.
    FContext.SaveToLogs("cap", lpDetails, 1000, FLog);
    const std::vector<std::string> expected = {
        "TimeMeasureContext: Отчёт измерений времени выполнения кода (Ctx, Shift=4, cap)",
        "750.0000 - big", "250.0000 - small", "TimeMeasureContext: Конец отчёта (Ctx, Shift=4)"};
    EXPECT_EQ(FLines, expected);
}

TEST_F(CodeTimingTest, RawTicksAliasesAndKeyKinds)
{
    Measure("a", 5);
    Measure("b", 5); // equal totals both appear
    FContext.Start(7);
    FNow += 2;
    FContext.Stop(7);
    const TGUID id{0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    FContext.Start(id);
    FNow += 9;
    FContext.Stop(id);
    FContext.AddAlias("7", "seven");
    // A total of 0 asks for plain ticks, padded to ten characters and not shifted: 5 >> 4 would
    // have shown 0. The integer key 7 is listed under its text "7", so the alias given for that
    // text replaces it.
    FContext.SaveToLogs("raw", lpMain, 0, FLog);
    ASSERT_EQ(FLines.size(), 6u);
    EXPECT_EQ(FLines[1], "         9 - {12345678-9ABC-DEF0-0102-030405060708}");
    EXPECT_EQ(FLines[2], "         5 - a");
    EXPECT_EQ(FLines[3], "         5 - b");
    EXPECT_EQ(FLines[4], "         2 - seven");
}

TEST_F(CodeTimingTest, EmptyZeroAndSilentReports)
{
    FContext.SaveToLogs("e", lpDetails, 0, FLog);
    ASSERT_EQ(FLines.size(), 3u);
    EXPECT_EQ(FLines[1], "> В данном контексте не найдено ни одного измерения");

    FLines.clear();
    // Add makes a measurer without starting it. The sum of ticks is then 0, and the share must
    // come out as 0.0 although there is nothing to divide by.
    FContext.Add("idle");
    FContext.SaveToLogs("z", lpDetails, 100, FLog);
    ASSERT_EQ(FLines.size(), 3u);
    EXPECT_EQ(FLines[1], "0.0 - idle");

    FLines.clear();
    // The log is now less detailed than the report, so not even the header and footer reach the
    // hook.
    FLog.SetPrecision(lpCommon);
    FContext.SaveToLogs("z", lpDetails, 0, FLog);
    EXPECT_TRUE(FLines.empty());
}

TEST_F(CodeTimingTest, LockedContextStartsNothingAndStopOnNothingIsHarmless)
{
    FContext.Lock();
    TTimeMeasurer* m = FContext.Start("x");
    EXPECT_EQ(m, nullptr);
    // Callers may pass on what Start gave them unchecked: stopping a null measurer does nothing
    // and its value reads as 0.
    StopMeasurer(m);
    EXPECT_EQ(MeasurerValue(m), 0);
    FContext.Unlock();
    FContext.Unlock(); // not below 0
    EXPECT_NE(FContext.Start("x"), nullptr);
    EXPECT_EQ(StartMeasure(nullptr, "x"), nullptr);
}

TEST_F(CodeTimingTest, ValueShiftsByTheContextShiftAndAccumulates)
{
    Measure("m", 32);
    Measure("m", 32);
    // Add returns the existing measurer for a known name, so this reads the 32 + 32 ticks gathered
    // above rather than a fresh zero.
    EXPECT_EQ(FContext.Add("m")->Result(), 64);
    EXPECT_EQ(FContext.Add("m")->Value(), 4); // 64 >> 4
    // With true as the second argument Start drops the earlier 64 ticks; no time passes before
    // Stop, so the result is 0.
    FContext.Start("m", true);
    FContext.Stop("m");
    EXPECT_EQ(FContext.Add("m")->Result(), 0);
}

TEST(CodeTimingShiftTest, ShiftsAreClampedTo0Through48)
{
    const std::pair<int, int> cases[] = {{60, 48}, {-3, 0}, {12, 12}};
    for (auto [given, stored] : cases) {
        SCOPED_TRACE(given);
        EXPECT_EQ(TTimeMeasureContext("c", given).Shift(), stored);
        EXPECT_EQ(TTimeMeasurer(given).Shift(), stored);
    }
}

TEST(CodeTimingSlotsTest, FinalizeReportsFilledSlotsAndFreesThem)
{
    test::TestFolder folder;
    TLogFile log;
    log.SetFileName(folder / "t.log");
    log.SetPrecision(lpMain);
    std::vector<std::string> lines;
    log.SetHook([&](const std::string& text, TLogPrecision) { lines.push_back(text); });
    TCodeTimingSlots slots;
    slots.StdMeasures = std::make_unique<TTimeMeasureContext>("Std", 0); // empty: no report
    slots.ActionUpdateMeasures = std::make_unique<TTimeMeasureContext>("AU", 0);
    slots.ActionUpdateStart = [](const std::string&) { return nullptr; };
    // Neither context holds a measurement, yet the two are treated differently: "Std" is left out,
    // while "AU" still writes its header, the notice and the footer, the 3 lines counted below.
    // All the slots, the start function included, are empty afterwards.
    slots.Finalize(log);
    EXPECT_FALSE(slots.StdMeasures || slots.ActionUpdateMeasures || slots.ActionUpdateStart);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("(AU, Shift=0, Время ActionUpdate по результатам текущей сессии)"),
              std::string::npos);
}

} // namespace
} // namespace ovl::test
