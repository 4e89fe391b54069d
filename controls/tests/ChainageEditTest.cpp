/*
 * Checks the edit that shows a number as a chainage, a station count and a remainder such as
 * 12+34.50 for 1234.5. Table-driven tests cover the way from value to text, from typed text back
 * to value, and the stepping of the part at the caret. Typed text is committed by moving the focus
 * to a second edit, and the modify log shows which events that caused. The number of plus digits
 * sets the station length, so 2 means 100 and 3 means 1000.
 */
#include "controls/edits/ChainageEdit.h"

#include "controls/tests/ModifyLog.h"
#include "geometry/NumberTexts.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// Log is declared first and so destroyed last: it is still there when Form deletes the edit it is
// attached to.
struct TChainageForm {
    test::TModifyLog Log;
    QWidget Form;
    TPicketEdit* Edit = new TPicketEdit(&Form);
    QLineEdit* Other = new QLineEdit(&Form);

    TChainageForm()
    {
        Form.resize(300, 100);
        Edit->setGeometry(10, 10, 140, 21);
        Other->move(10, 50);
        Log.Attach(Edit);
        test::Activate(&Form, Edit);
    }
    // Replaces the text by key presses, as a user would, so it stays uncommitted until Leave or a
    // setter reads it.
    void Retype(const QString& text)
    {
        Edit->setFocus();
        Edit->selectAll();
        Key(Edit, Qt::Key_Delete);
        Type(Edit, text);
    }
    // Moving the focus away is what commits the text; Drain lets the queued events finish before
    // the caller looks.
    void Leave()
    {
        Other->setFocus(Qt::OtherFocusReason);
        Drain();
    }
};

TEST(PicketEdit, StartsAtZeroWithStationsOfAHundred)
{
    TPicketEdit edit;
    EXPECT_EQ(edit.Text(), "0+00.00");
    EXPECT_EQ(edit.Value(), 0);
    EXPECT_EQ(edit.MinValue(), -1000000);
    EXPECT_EQ(edit.MaxValue(), 1000000);
    EXPECT_EQ(edit.Decimal(), 2);
    EXPECT_EQ(edit.PlusDigits(), 2);
}

// The value is split by the station length: 1234.5 is 12 stations of 100 and 34.50 over. A
// negative value repeats its sign as the separator, as in -1-23.45. With 0 plus digits there is no
// split at all. Without rounding first, 99.999 would come out as 0+100.00.
TEST(PicketEdit, ShowsValuesAsChainages)
{
    struct TCase {
        double Value;
        int PlusDigits, Decimal;
        const char* Text;
    };
    // The maximum of 1000000 makes 10000 stations of 100, which is where 1e7 ends up.
    const TCase cases[] = {
        {1234.5, 2, 2, "12+34.50"},  {1205, 2, 2, "12+05.00"},
        {-123.45, 2, 2, "-1-23.45"}, {99.999, 2, 2, "1+00.00"}, // rounded before the split
        {1234.5, 3, 1, "1+234.5"},   {1234.4, 2, 0, "12+34"},
        {1234.5, 0, 2, "1234.50"},   {-1234.5, 0, 2, "-1234.50"},
        {0.00005, 2, 2, "0+00.00"},  {1e7, 2, 2, "10000+00.00"}, // clipped to the maximum
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TPicketEdit edit;
        edit.SetPlusDigits(c.PlusDigits);
        edit.SetDecimal(c.Decimal);
        edit.SetValue(c.Value);
        EXPECT_EQ(edit.Text(), c.Text);
    }
}

TEST(PicketEdit, TypedTextIsReadAndRewrittenWhenCommitted)
{
    struct TCase {
        const char* Typed;
        int PlusDigits;
        double Value;
        const char* Shown;
    };
    const TCase cases[] = {
        {"12+5", 2, 1205, "12+05.00"},       {"-1-23.45", 2, -123.45, "-1-23.45"},
        {"1234.5", 2, 1234.5, "12+34.50"},   {"1+5", 0, 15, "15.00"},
        {"-1234.5", 0, -1234.5, "-1234.50"}, {"99.999", 2, 99.999, "1+00.00"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TChainageForm f;
        f.Edit->SetPlusDigits(c.PlusDigits);
        // Drops whatever the setup logged, so the check below sees the events of typing and
        // leaving alone.
        f.Log.Events.clear();
        f.Retype(c.Typed);
        f.Leave();
        EXPECT_EQ(f.Edit->Text(), c.Shown);
        // Leaving gives exactly one event, and it carries the rewritten text, not the typed one.
        EXPECT_EQ(f.Log.Events, (TEvents{{mrExit, c.Shown}}));
        // Written with no station digits, the text reads back to what it shows.
        EXPECT_NEAR(f.Edit->Value(), c.PlusDigits == 0 ? c.Value : StrToPicket(c.Shown, 2), 1e-9);
    }
}

TEST(PicketEdit, StepsThePartUnderTheCaretAndSelectsIt)
{
    struct TCase {
        int Caret;
        int Key;
        Qt::KeyboardModifiers Mods;
        bool Round;
        const char* Text;
        const char* Selected;
    };
    // With rounding on, a step goes to the next multiple: from 1234.5, Up on the stations gives
    // 1300 and Down gives 1200. With it off the full 100 is added, giving 1334.5. Page keys use
    // the larger step, so PageUp on the stations reaches 2000. Caret 2, just before the plus,
    // still belongs to the stations, while caret 3 belongs to the remainder.
    const TCase cases[] = {
        {1, Qt::Key_Up, Qt::NoModifier, true, "13+00.00", "13"},
        {2, Qt::Key_Down, Qt::NoModifier, true, "12+00.00", "12"},
        {1, Qt::Key_Up, Qt::NoModifier, false, "13+34.50", "13"},
        {0, Qt::Key_PageUp, Qt::NoModifier, true, "20+00.00", "20"},
        {4, Qt::Key_Up, Qt::NoModifier, true, "12+35.00", "35"},
        {5, Qt::Key_Down, Qt::NoModifier, true, "12+34.00", "34"},
        {3, Qt::Key_PageUp, Qt::NoModifier, true, "12+40.00", "40"},
        {7, Qt::Key_Up, Qt::NoModifier, true, "12+34.51", "51"},
        {8, Qt::Key_PageDown, Qt::NoModifier, true, "12+34.40", "40"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Caret << " " << c.Text);
        TChainageForm f;
        f.Edit->SetRoundUpDown(c.Round);
        f.Edit->SetValue(1234.5);
        f.Edit->setCursorPosition(c.Caret);
        Key(f.Edit, c.Key, c.Mods);
        EXPECT_EQ(f.Edit->Text(), c.Text);
        // The changed part is left selected, without its separator.
        EXPECT_EQ(f.Edit->selectedText().toStdString(), c.Selected);
    }
}

TEST(PicketEdit, StepAmountsFollowTheDigits)
{
    struct TCase {
        const char* Text;
        int Caret, PlusDigits, Decimal;
        TChainagePart Part;
        double Step, LargeStep;
    };
    // A station step is the station length and its large step ten times that. With one plus digit
    // a station is just 10, so the large remainder step is 5, and tenths likewise go by 0.1 and
    // 0.5.
    const TCase cases[] = {
        {"1+234.56", 3, 3, 2, cpRemainder, 10, 100},
        {"1+234.56", 0, 3, 2, cpCount, 1000, 10000},
        {"1+2.5", 3, 1, 1, cpRemainder, 1, 5},
        {"1+2.5", 5, 1, 1, cpDecimals, 0.1, 0.5},
        {"1234.5", 1, 0, 1, cpRemainder, 1, 10},
        {"-1234.5", 0, 0, 1, cpRemainder, 1, 10}, // no stations to count
        {"1234.56", 6, 0, 2, cpDecimals, 0.01, 0.1},
        {"12+34", 5, 2, 0, cpRemainder, 1, 10},
        {"12+34.50", 4, 9, 2, cpRemainder, 1, 10}, // above 6 counts as 0
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Text << " @" << c.Caret);
        const TChainageStep step = ChainageStepAt(c.Text, c.Caret, c.PlusDigits, c.Decimal, '.');
        EXPECT_EQ(step.Part, c.Part);
        EXPECT_DOUBLE_EQ(step.Step, c.Step);
        EXPECT_DOUBLE_EQ(step.LargeStep, c.LargeStep);
    }
}

TEST(PicketEdit, ChangingTheFormRewritesTheSameValue)
{
    TChainageForm f;
    f.Retype("12+34.5");
    // Reading "12+34.5" with stations of 1000 would give 12034.5 in place of 1234.5.
    f.Edit->SetPlusDigits(3); // the typed text is read in the old form first
    EXPECT_EQ(f.Edit->Text(), "1+234.50");
    EXPECT_DOUBLE_EQ(f.Edit->Value(), 1234.5);
    f.Edit->SetDecimal(1);
    EXPECT_EQ(f.Edit->Text(), "1+234.5");
    f.Edit->SetPlusDigits(9);
    // The setter clips 9 to 6, whereas ChainageStepAt treats such a number as 0. Six digits make a
    // station of a million, so the remainder is padded to 001234.5.
    EXPECT_EQ(f.Edit->PlusDigits(), 6);
    EXPECT_EQ(f.Edit->Text(), "0+001234.5");
    EXPECT_EQ(f.Log.Events.back(), (std::pair<TModifyReason, std::string>{mrManual, "0+001234.5"}));
}

} // namespace
} // namespace ovl::test
