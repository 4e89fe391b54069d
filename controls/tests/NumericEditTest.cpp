/*
 * Drives real integer and float edits by keys, focus changes and program calls, and compares the
 * text shown, the value read back and the modify events logged. The value and the text are
 * separate things here: the tests pin when one is rewritten from the other, and which of these
 * changes are reported and with what reason. Tests that need focus or events use TNumberForm,
 * which holds the edit, a second field to move the focus to, and the log. The others use a bare
 * edit without a window.
 */
#include "controls/edits/NumericEdit.h"

#include "controls/edits/FloatEdit.h"
#include "controls/tests/ModifyLog.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ovl::test {
namespace {

// A window with the edit under test and a neighbour to take the focus. Members are destroyed in
// reverse order, so Form goes first and takes its child widgets with it while Log, whose address
// the edit's handler holds, still exists. Keep Log declared above Form.
template <class TEdit> struct TNumberForm {
    test::TModifyLog Log;
    QWidget Form;
    // Owned by Form through Qt's parent link, so it must not be deleted here, and Form has to be
    // declared first.
    TEdit* Edit = new TEdit(&Form);
    QLineEdit* Other = new QLineEdit(&Form);

    TNumberForm()
    {
        Form.resize(300, 100);
        Edit->setGeometry(10, 10, 120, 21);
        Other->move(10, 50);
        // Attached before activation, so anything reported while the edit gains focus would show
        // up in the log; the tests count on an empty log at this point.
        Log.Attach(Edit);
        test::Activate(&Form, Edit);
    }
    void Leave()
    {
        // Moving the focus to the neighbour is what makes the edit check and rewrite its text.
        Other->setFocus(Qt::OtherFocusReason);
        Drain();
    }
    // Empties the edit and types by key events instead of setting the text, so that every
    // character passes the edit's own filter as it would for a user.
    void Retype(const QString& text)
    {
        Edit->setFocus();
        Edit->selectAll();
        Key(Edit, Qt::Key_Delete);
        Type(Edit, text);
    }
};

TEST(IntegerEdit, ReadsItsTextAndKeepsItInRange)
{
    struct TCase {
        const char* Text;
        int Min, Max;
        int Value;
    };
    // Unreadable text gives the minimum. The fraction is cut before the range is applied: "-3.5"
    // becomes -3 and then 0 in 0..10. Bounds of 0 and 0, or reversed ones such as 50 and 10, mean
    // no range, so 500 and 42 come through unchanged.
    const TCase cases[] = {
        {"12.7", 0, 100, 12},  {".5", 0, 100, 0},  {"", 5, 100, 5},    {"abc", 5, 100, 5},
        {"-3.5", -10, 10, -3}, {"-3.5", 0, 10, 0}, {"500", 0, 0, 500}, {"-500", 0, 0, -500},
        {"150", 0, 100, 100},  {"-7", -5, 5, -5},  {"42", 50, 10, 42},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TIntegerEdit edit;
        // The bounds come before the text, since changing a bound can clip the value already in
        // the edit.
        edit.SetMinValue(c.Min);
        edit.SetMaxValue(c.Max);
        edit.SetText(c.Text);
        EXPECT_EQ(edit.Value(), c.Value);
    }
}

TEST(IntegerEdit, LeavingRewritesTheTextToTheValueShown)
{
    struct TCase {
        const char* Typed;
        bool Preserve;
        const char* Shown;
        TEvents Expected;
    };
    // Each case starts from 5, and an event is expected only when the value differs from that on
    // leaving. "5." still reads as 5, so its text is tidied without a report. "007" is a change to
    // 7 and is reported even when the text is preserved.
    const TCase cases[] = {
        {"abc", false, "0", {{mrExit, "0"}}}, // unreadable: the minimum
        {"150", false, "100", {{mrExit, "100"}}}, {"007", false, "7", {{mrExit, "7"}}},
        {"007", true, "007", {{mrExit, "007"}}},  {"5.", false, "5", {}}, // the value it had
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        TNumberForm<TIntegerEdit> f;
        f.Edit->SetPreserveText(c.Preserve);
        // Sets the value that leaving compares with. SetValue logs nothing itself, or the expected
        // lists would begin with mrManual.
        f.Edit->SetValue(5);
        f.Edit->setText(c.Typed); // a user's change, past the character filter
        f.Leave();
        EXPECT_EQ(f.Edit->Text(), c.Shown);
        EXPECT_EQ(f.Log.Events, c.Expected);
    }
}

TEST(IntegerEdit, ValuesSetByAProgramAndByKeys)
{
    TNumberForm<TIntegerEdit> f;
    f.Edit->SetLeadingDigits(3); // rewrites "0" and reports it
    EXPECT_EQ(f.Log.Events, (TEvents{{mrManual, "000"}}));
    f.Edit->SetValue(5);
    EXPECT_EQ(f.Edit->Text(), "005");
    // SetValue(5) above changed the text silently. SetValueNotify reports, but just once here,
    // because the second call brings no change.
    f.Edit->SetValueNotify(8);
    f.Edit->SetValueNotify(8);
    EXPECT_EQ(f.Log.Events, (TEvents{{mrManual, "000"}, {mrManual, "008"}}));

    // Removing the padding rewrites "008", so the log is cleared after this call and before the
    // keys are tried.
    f.Edit->SetLeadingDigits(0);
    f.Log.Events.clear();
    f.Edit->SetStep(5);
    f.Edit->SetModifyByUpDown(true);
    Key(f.Edit, Qt::Key_Up);                          // 8 -> 10
    Key(f.Edit, Qt::Key_Up, Qt::ShiftModifier);       // small step 1: 11
    Key(f.Edit, Qt::Key_PageUp);                      // large step 50: 50
    Key(f.Edit, Qt::Key_PageUp, Qt::ControlModifier); // the maximum
    Key(f.Edit, Qt::Key_Home, Qt::ControlModifier);   // zero
    // The jumps to the maximum and to zero are reported as mrManual; only real steps carry
    // mrUpDown.
    EXPECT_EQ(f.Log.Events, (TEvents{{mrUpDown, "10"},
                                     {mrUpDown, "11"},
                                     {mrUpDown, "50"},
                                     {mrManual, "100"},
                                     {mrManual, "0"}}));

    // 35/20 is 1.75, which rounds to 2, so the edit shows 40.
    f.Edit->SetPrecision(20);
    f.Edit->SetValue(35);
    EXPECT_EQ(f.Edit->Text(), "40");
    // A read-only edit ignores the step keys, so 40 stays.
    f.Edit->SetReadOnly(true);
    Key(f.Edit, Qt::Key_Up);
    EXPECT_EQ(f.Edit->Text(), "40");
}

TEST(IntegerEdit, StepsDefaultToTheStep)
{
    TIntegerEdit edit;
    edit.SetStep(5);
    EXPECT_EQ(edit.LargeStep(), 50);
    EXPECT_EQ(edit.SmallStep(), 1);
    edit.SetLargeStep(30);
    edit.SetSmallStep(2);
    EXPECT_EQ(edit.LargeStep(), 30);
    edit.SetStep(3); // 30 is now the default large step
    // A large step equal to ten times the step counts as the default and follows it, so 30 becomes
    // 40. The small step of 2 differs from its default of 1 and stays.
    edit.SetStep(4);
    EXPECT_EQ(edit.LargeStep(), 40);
    EXPECT_EQ(edit.SmallStep(), 2);
    // Integer steps below 1 are raised to 1, for the step as for the large step.
    edit.SetStep(0);
    EXPECT_EQ(edit.Step(), 1);
    edit.SetLargeStep(-3);
    EXPECT_EQ(edit.LargeStep(), 1);
}

TEST(IntegerEdit, TypingTakesDigitsAndOneMinusWhereTheRangeAllowsIt)
{
    TNumberForm<TIntegerEdit> f;
    // With the minimum at its initial value the minus is refused, as are the letter and the point.
    f.Retype("-1a2.");
    EXPECT_EQ(f.Edit->Text(), "12");
    f.Edit->SetMinValue(-10);
    // The second minus is dropped. The result -12 lies below the minimum of -10 and still stands,
    // because the range does not limit the text during typing.
    f.Retype("-1-2");
    EXPECT_EQ(f.Edit->Text(), "-12");
}

TEST(FloatEdit, ShowsValuesInTheShortestFormOrAsAsked)
{
    TFloatEdit edit;
    edit.SetValue(1.0 / 3);
    EXPECT_EQ(edit.Text(), "0.33333333");
    edit.SetValue(2.5);
    EXPECT_EQ(edit.Text(), "2.5");
    edit.SetMinValue(-100);
    edit.SetDigits(2);
    edit.SetLeadingDigits(3);
    edit.SetValue(-2.5);
    EXPECT_EQ(edit.Text(), "-002.50");
    // Changing the format rewrites the text at once from the value held; no new SetValue is
    // needed.
    edit.SetDigits(-1);
    edit.SetLeadingDigits(0);
    EXPECT_EQ(edit.Text(), "-2.5");
}

TEST(FloatEdit, GivesBackTheExactValueUntilTheTextChanges)
{
    TNumberForm<TFloatEdit> f;
    // The text has room for 0.33333333 only, yet Value returns the full double, so the edit must
    // keep it beside the text.
    f.Edit->SetValue(1.0 / 3);
    EXPECT_EQ(f.Edit->Value(), 1.0 / 3);
    // Puts the cursor at the end without selecting, so that the 5 is appended. From then on the
    // text is the source of the value.
    f.Edit->end(false);
    Type(f.Edit, "5");
    EXPECT_EQ(f.Edit->Text(), "0.333333335");
    EXPECT_EQ(f.Edit->Value(), 0.333333335);
    f.Edit->SetValueNotify(2.0 / 3);        // a change the user sees: read back from the text
    EXPECT_EQ(f.Edit->Value(), 0.66666666); // the shortest form cuts, it does not round
    EXPECT_EQ(f.Log.Events, (TEvents{{mrManual, "0.66666666"}}));
    f.Edit->SetValue(0.25);
    f.Edit->SetText("0.5"); // a program's text ends the exact value too
    EXPECT_EQ(f.Edit->Value(), 0.5);
}

TEST(FloatEdit, StepsFromTheShownValue)
{
    struct TCase {
        const char* Name;
        const char* Text;
        double Step;
        bool Round;
        TStepStyle Style;
        int Key;
        double Expected;
    };
    // The same step rules as for the bare functions, now through the keys: rounding goes to the
    // next multiple, and a percent step down takes 110 back to 100.
    const TCase cases[] = {
        {"0.3 up by 0.1", "0.3", 0.1, true, ssByValue, Qt::Key_Up, 0.4},
        {"0.35 up by 0.1", "0.35", 0.1, true, ssByValue, Qt::Key_Up, 0.4},
        {"0.35 up unrounded", "0.35", 0.1, false, ssByValue, Qt::Key_Up, 0.45},
        {"percent up", "100", 10, true, ssByPercent, Qt::Key_Up, 110},
        {"percent down", "110", 10, true, ssByPercent, Qt::Key_Down, 100},
        {"clipped at the maximum", "995", 10, true, ssByValue, Qt::Key_Up, 1000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TNumberForm<TFloatEdit> f;
        f.Edit->SetMaxValue(1000);
        f.Edit->SetStep(c.Step);
        f.Edit->SetRoundUpDown(c.Round);
        f.Edit->SetStepStyle(c.Style);
        f.Edit->SetText(c.Text);
        Key(f.Edit, c.Key);
        EXPECT_DOUBLE_EQ(f.Edit->Value(), c.Expected);
        // After a step the focused edit already shows the formatted value, without waiting for the
        // focus to leave.
        EXPECT_EQ(f.Edit->Text(), f.Edit->GetDisplayValue());
    }
}

TEST(FloatEdit, NotANumberMeansNoneWhereNoneIsAllowed)
{
    TNumberForm<TFloatEdit> f;
    f.Edit->SetValue(5);
    // While no empty state is allowed, NaN is ignored and the 5 stays.
    f.Edit->SetValue(std::nan(""));
    EXPECT_FALSE(f.Edit->GetNone());
    EXPECT_EQ(f.Edit->Value(), 5);

    f.Edit->SetAllowNone(true);
    // The same call now empties the edit: ExtendedValue gives NaN and the display text is empty.
    f.Edit->SetValue(std::nan(""));
    EXPECT_TRUE(f.Edit->GetNone());
    EXPECT_TRUE(std::isnan(f.Edit->ExtendedValue()));
    EXPECT_EQ(f.Edit->GetDisplayValue(), "");
    f.Leave(); // no value is no change to check
    EXPECT_TRUE(f.Edit->GetNone());
    f.Edit->setFocus();
    Key(f.Edit, Qt::Key_Up); // steps from nothing to 0
    EXPECT_FALSE(f.Edit->GetNone());
    EXPECT_EQ(f.Edit->Text(), "0");

    f.Edit->SetNone(true);
    f.Edit->SetNone(false); // shows a value again: the minimum
    EXPECT_EQ(f.Edit->Text(), "0");
    EXPECT_FALSE(f.Edit->GetNone());
}

TEST(FloatEdit, UnfocusedItShowsTheValueFormatted)
{
    TNumberForm<TFloatEdit> f;
    // While focused the edit keeps "2.50" as typed, although its display value is already "2.5".
    // Leaving replaces the text and reports once.
    f.Retype("2.50");
    EXPECT_EQ(f.Edit->GetDisplayValue(), "2.5");
    f.Leave();
    EXPECT_EQ(f.Edit->Text(), "2.5");
    EXPECT_EQ(f.Log.Events, (TEvents{{mrExit, "2.5"}}));
    // With the text preserved, leaving keeps the trailing zero.
    f.Edit->SetPreserveText(true);
    f.Retype("2.50");
    f.Leave();
    EXPECT_EQ(f.Edit->Text(), "2.50");
}

TEST(FloatEdit, TypingTakesNumberCharacters)
{
    TNumberForm<TFloatEdit> f;
    f.Edit->SetMinValue(-10);
    // Digits, minus, comma and exponent pass; x is refused.
    f.Retype("-1,5e2x");
    EXPECT_EQ(f.Edit->Text(), "-1,5e2");
    // This switch overrules the range, which with a minimum of -10 would let a minus in.
    f.Edit->SetAllowMinus(false);
    f.Retype("-3");
    EXPECT_EQ(f.Edit->Text(), "3");
}

TEST(FloatEdit, ARangeChangeClipsTheValueAndReportsIt)
{
    TNumberForm<TFloatEdit> f;
    f.Edit->SetValue(50);
    // Lowering the maximum below 50 changes the value without the caller setting one, so it is
    // reported, unlike the SetValue before it.
    f.Edit->SetMaxValue(20);
    EXPECT_EQ(f.Edit->Value(), 20);
    EXPECT_EQ(f.Log.Events, (TEvents{{mrManual, "20"}}));
    f.Edit->SetStep(2);
    EXPECT_DOUBLE_EQ(f.Edit->LargeStep(), 20);
    // A float edit keeps a real tenth as its small step, where the integer edit uses 1.
    EXPECT_DOUBLE_EQ(f.Edit->SmallStep(), 0.2);
    f.Edit->SetLargeStep(20); // equal to the default: stays the default
    f.Edit->SetStep(3);
    EXPECT_DOUBLE_EQ(f.Edit->LargeStep(), 30);
}

} // namespace
} // namespace ovl::test
