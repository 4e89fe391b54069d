/*
 * Checks the functions that number edits and combo lists rest on, by calling them directly with
 * tables of inputs and expected results; no widget is created. The number half follows a value's
 * path: text is read to an int, kept in a range, written back as text, and stepped up or down. The
 * list half covers how many rows a drop-down shows, which presets become rows and which row the
 * current text selects. Tests share no state, so a new case is one more table row with a name or
 * text that SCOPED_TRACE prints on failure.
 */
#include "controls/edits/NumberEditing.h"

#include "controls/trees/ComboList.h"
#include "platform/rtl/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovl::test {
namespace {

TEST(NumberEditing, IntegerTextsReadTheirWholePart)
{
    struct TCase {
        const char* Text;
        bool Readable;
        int Value;
    };
    // The fraction is cut, not rounded: "12.7" gives 12 and "-3.5" gives -3. Point and comma both
    // end the whole part, so "1.2,3" reads as 1. An empty whole part counts as 0 when a fraction
    // follows, but "-" alone is unreadable. 2147483648 is one more than an int holds and must fail
    // instead of wrapping.
    const TCase cases[] = {
        {"12", true, 12},
        {"12.7", true, 12},
        {"12,9", true, 12},
        {".5", true, 0},
        {"-.5", true, 0},
        {"-3.5", true, -3},
        {"+7", true, 7},
        {" 42 ", true, 42},
        {"1.2,3", true, 1},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
        {"1a", false, 0},
        {"$10", false, 0},
        {"2147483648", false, 0},
        {"99999999999999999999", false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // 555 is no case's value, so finding it again proves that a failed read leaves the
        // variable alone instead of zeroing it.
        int v = 555;
        EXPECT_EQ(ReadIntegerText(c.Text, v), c.Readable);
        EXPECT_EQ(v, c.Readable ? c.Value : 555);
    }
}

TEST(NumberEditing, RangeIsKeptOnlyWhenUsable)
{
    EXPECT_EQ(KeepIntegerInRange(-5, 0, 100, true), 0);
    EXPECT_EQ(KeepIntegerInRange(150, 0, 100, true), 100);
    EXPECT_EQ(KeepIntegerInRange(500, 0, 0, true), 500);  // both zero: no range
    EXPECT_EQ(KeepIntegerInRange(500, 10, 5, true), 500); // reversed: no range
    // With the last argument false even a usable range is not applied.
    EXPECT_EQ(KeepIntegerInRange(-5, 0, 100, false), -5);
    EXPECT_EQ(KeepFloatInRange(-0.5, 0, 1, true), 0);
    EXPECT_EQ(KeepFloatInRange(7.5, 0, 0, true), 7.5);
}

TEST(NumberEditing, IntegerTextsRoundAndPad)
{
    // The second argument is the least number of digits and the sign is not counted: -5 in three
    // digits is "-005", four characters. Longer numbers are never cut.
    EXPECT_EQ(IntegerEditText(5, 3), "005");
    EXPECT_EQ(IntegerEditText(-5, 3), "-005");
    EXPECT_EQ(IntegerEditText(1234, 2), "1234");
    // The lowest int has no positive int counterpart, so its digits cannot be had by simply
    // negating it as an int.
    EXPECT_EQ(IntegerEditText(std::numeric_limits<int>::min(), 0), "-2147483648");
    // The value goes to the nearest multiple: 7/5 is 1.4, so one times 5; 8/5 is 1.6, so two times
    // 5.
    EXPECT_EQ(RoundIntegerToPrecision(7, 5), 5);
    EXPECT_EQ(RoundIntegerToPrecision(8, 5), 10);
    EXPECT_EQ(RoundIntegerToPrecision(25, 10), 20); // halves to even
    EXPECT_EQ(RoundIntegerToPrecision(35, 10), 40);
    // A precision of 0 turns rounding off.
    EXPECT_EQ(RoundIntegerToPrecision(7, 0), 7);
    // 2147483647 / 1200000000 is about 1.79, which would round to 2 and give 2400000000, more than
    // an int holds.
    EXPECT_EQ(RoundIntegerToPrecision(std::numeric_limits<int>::max(), 1200000000),
              std::numeric_limits<int>::max()); // the multiple does not fit: kept
}

TEST(NumberEditing, FloatTexts)
{
    // A copy, so that changing the separator leaves the shared invariant settings as they are for
    // the other cases.
    TFormatSettings comma = FormatSettingsInvariant();
    comma.DecimalSeparator = ',';
    // Digits of -1 asks for the shortest form, limited by MaxSigns; 0 or more fixes the number of
    // decimals.
    auto fmt = [](int digits, int leading, int maxSigns = 10, bool currency = false) {
        TFloatTextFormat f;
        f.Digits = digits;
        f.LeadingDigits = leading;
        f.MaxSigns = maxSigns;
        f.Currency = currency;
        return f;
    };
    struct TCase {
        const char* Name;
        double X;
        TFloatTextFormat Format;
        const TFormatSettings* Fs;
        const char* Expected;
    };
    const TFormatSettings* point = &FormatSettingsInvariant();
    // The ten signs include the leading zero and the separator, which leaves eight decimals for a
    // third. Leading digits pad the whole part alone, after the sign. NaN ignores both the two
    // decimals and the three leading digits asked for.
    const TCase cases[] = {
        {"a third in ten characters", 1.0 / 3, fmt(-1, 0), point, "0.33333333"},
        {"no trailing zeros", 2.5, fmt(-1, 0), point, "2.5"},
        {"whole number", 100, fmt(-1, 0), point, "100"},
        {"fixed and leading digits", -2.5, fmt(2, 3), point, "-002.50"},
        {"leading digits of the shortest form", 3.25, fmt(-1, 2), point, "03.25"},
        {"leading digits on a long whole part", 12345, fmt(0, 3), point, "12345"},
        {"fixed rounds", 2.345, fmt(1, 0), point, "2.3"},
        {"locale separator", 0.5, fmt(-1, 0), &comma, "0,5"},
        {"locale separator with leading digits", 0.5, fmt(2, 2), &comma, "00,50"},
        {"not a number", std::nan(""), fmt(2, 3), point, "NaN"},
        {"infinity", -HUGE_VAL, fmt(-1, 0), point, "-INF"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(FloatEditText(c.X, c.Format, *c.Fs), c.Expected);
    }
    // Currency in the locale's own layout.
    EXPECT_EQ(FloatEditText(1234.5, fmt(-1, 0, 10, true), FormatSettingsRussian()),
              "1\u00A0234,50 \u20BD");
}

TEST(NumberEditing, StepsGoToTheNextMultiple)
{
    // Large and small steps are ten times and a tenth of the step. Integer rules take 1 as the
    // small step, since a tenth of 5 would be no whole number.
    auto rule = [](double step, bool round, TStepStyle style = ssByValue, bool integer = false) {
        TStepRule r;
        r.Step = step;
        r.LargeStep = step * 10;
        r.SmallStep = step / 10;
        r.RoundUpDown = round;
        r.Style = style;
        r.Integer = integer;
        if (integer)
            r.SmallStep = 1;
        return r;
    };
    struct TCase {
        const char* Name;
        double From;
        TUpDownDirection Direction;
        TStepRule Rule;
        double Expected;
    };
    // With rounding on, a step lands on the next multiple in its direction: 0.35 goes up to 0.4,
    // not 0.45, and -7 goes up to -5. A percent step down undoes the step up, so 110 returns to
    // 100 and not to 99. Ten percent of zero would never move, so a float goes to 0.01 and an
    // integer to 1.
    const TCase cases[] = {
        {"0.3 up by 0.1", 0.3, uddUp, rule(0.1, true), 0.4},
        {"0.35 up by 0.1", 0.35, uddUp, rule(0.1, true), 0.4},
        {"0.35 up unrounded", 0.35, uddUp, rule(0.1, false), 0.45},
        {"0.4 down by 0.1", 0.4, uddDown, rule(0.1, true), 0.3},
        {"0.35 down by 0.1", 0.35, uddDown, rule(0.1, true), 0.3},
        {"large up from 3", 3, uddLargeUp, rule(1, true), 10},
        {"small down from 1", 1, uddSmallDown, rule(1, true), 0.9},
        {"negative up", -7, uddUp, rule(5, true, ssByValue, true), -5},
        {"integer up to a multiple", 7, uddUp, rule(5, true, ssByValue, true), 10},
        {"integer down from a multiple", 10, uddDown, rule(5, true, ssByValue, true), 5},
        {"percent up", 100, uddUp, rule(10, true, ssByPercent), 110},
        {"percent back down", 110, uddDown, rule(10, true, ssByPercent), 100},
        {"percent of zero, float", 0, uddUp, rule(10, false, ssByPercent), 0.01},
        {"percent of zero, integer", 0, uddUp, rule(10, false, ssByPercent, true), 1},
        {"percent rounded to a whole amount", 13, uddUp, rule(10, false, ssByPercent, true), 14},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Tenths have no exact binary form, so results may differ in the last bits and are
        // compared with a small tolerance.
        EXPECT_DOUBLE_EQ(SteppedValue(c.From, c.Direction, c.Rule), c.Expected);
    }
}

TEST(NumberEditing, PercentStepsAreRaisedToThePrecision)
{
    // The precision acts as a floor for percent steps: 1 % of 10 is 0.1 and is raised to 0.5,
    // while 1 % of 100 is 1 and stays.
    TStepRule r;
    r.Style = ssByPercent;
    r.Step = 1;
    r.Precision = 0.5;
    r.RoundUpDown = false;
    EXPECT_DOUBLE_EQ(StepAmount(10, uddUp, r), 0.5); // 1 % of 10 is below the precision
    EXPECT_DOUBLE_EQ(StepAmount(100, uddUp, r), 1);
}

TEST(ComboList, RowsShownAtOnce)
{
    struct TCase {
        const char* Name;
        int Rows, Count, Content, EditWidth;
        TComboListGeometry Expected;
    };
    // A Count of 0 leaves the number of rows to the function: ten rows all show, eleven are cut to
    // 8 and scroll. The height is 13 a row plus 2. The scroll bar's 15 is added to the content
    // width only where the list scrolls, and the list is never narrower than the edit.
    const TCase cases[] = {
        {"eleven presets scroll in 8 rows", 11, 0, 50, 20, {8, 50 + 15, 8 * 13 + 2, true}},
        {"ten presets show all", 10, 0, 50, 20, {10, 50, 10 * 13 + 2, false}},
        {"five of twenty", 20, 5, 50, 20, {5, 65, 5 * 13 + 2, true}},
        {"as wide as the edit", 3, 0, 50, 120, {3, 120, 3 * 13 + 2, false}},
        {"no rows", 0, 0, 0, 80, {0, 80, 2, false}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ComboListGeometry(c.Rows, c.Count, c.Content, 13, c.EditWidth, 15), c.Expected);
    }
}

TEST(ComboList, PresetsBecomeRowsAndTheTextPreselects)
{
    const std::vector<std::string> items{"1", "", "bad", "2"};
    // The callback writes the row's text and returns false to drop the item. It would turn "" into
    // "<>", so the missing row shows that empty presets are skipped by ComboRows itself.
    const auto rows = ComboRows(items, [](const std::string& item, std::string& row) {
        if (item == "bad")
            return false;
        row = "<" + item + ">";
        return true;
    });
    EXPECT_EQ(rows, (std::vector<std::string>{"<1>", "<2>"}));

    const std::vector<std::string> shown{"10", "Да", "abc", "12"};
    // Indexes count from 0. Case is ignored, for Cyrillic too, but the whole row must match: "1"
    // does not select "10", and no match gives -1.
    EXPECT_EQ(PreselectedComboRow(shown, "12"), 3);
    EXPECT_EQ(PreselectedComboRow(shown, "ABC"), 2);
    EXPECT_EQ(PreselectedComboRow(shown, "да"), 1);
    EXPECT_EQ(PreselectedComboRow(shown, "1"), -1);
    // The mark \x01 is removed wherever it stands. The literal is split because a hex escape would
    // take the following b as one more digit.
    EXPECT_EQ(ComboRowValue("a\x01"
                            "b\x01"),
              "ab");
}

} // namespace
} // namespace ovl::test
