/*
 * Checks the calculator at two levels. The first tests feed keys through CalculatorKeyAction and
 * ApplyCalculatorAction on a plain TCalculatorState, with no window involved. The popup tests then
 * open the drop-down of a real edit and send it keys and button clicks, with edit and calculator
 * working on the same text. There the order is DropDown, Drain, input, CloseUp and Drain again,
 * because opening and closing leave queued work that must run before the popup is looked at.
 */
#include "controls/dialogs/Calculator.h"

#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// Runs a script of keys through the calculator's key map and arithmetic;
// answers the text and whether every step could be computed.
struct TRun {
    TCalculatorState State;
    // Stays false once a step has failed, even if later keys compute well.
    bool Ok = true;
};

// The start state lets a script carry on from where an earlier one ended, with its text, pending
// operation and new-number flag. A key the map refuses fails the test but does not stop the
// script, and it leaves Ok alone.
TRun RunKeys(const std::string& keys, TCalculatorState start = {})
{
    TRun run{std::move(start)};
    // Invariant settings keep the decimal separator a point, so the expected texts do not depend
    // on the machine's locale.
    const TFormatSettings& fs = FormatSettingsInvariant();
    for (char k : keys) {
        TCalculatorAction action = cakDigit;
        char digit = 0;
        std::string flash;
        if (!CalculatorKeyAction(static_cast<unsigned char>(k), action, digit, flash)) {
            ADD_FAILURE() << "key not taken: " << k;
            continue;
        }
        const bool ok = ApplyCalculatorAction(run.State, action, digit, fs);
        // The step is applied before the results are combined, so a failure earlier in the script
        // cannot skip the later keys.
        run.Ok = run.Ok && ok;
    }
    return run;
}

TEST(Calculator, KeyScriptsGiveTheirResults)
{
    struct TCase {
        const char* Keys; // '\r' is Enter
        const char* Text;
        bool Ok;
    };
    // A failed operation leaves the operand typed last: 7/0 ends on "0" and 10^999 on "999". In
    // "7*6-2" the minus first works out 42, from which Enter then takes 2. The quotient 0.33333333
    // has eight decimals because "0." uses two of the ten characters.
    const TCase cases[] = {
        {"2+3\r", "5", true},
        {"2^10\r", "1024", true},
        {"12+3\r", "15", true},        // 3 starts a new number
        {"7*6-2\r", "40", true},       // an operation completes the pending one
        {"1/3\r", "0.33333333", true}, // at most 10 characters
        {"2.5n", "-2.5", true},
        {"0n", "-0", true},
        {"1.2.3", "1.23", true}, // one separator only
        {"9s", "3", true},
        {"4r", "0.25", true},
        {"2=3\r", "5", true}, // "=" adds; only Enter gives the result
        {"8_3\r", "5", true},
        {"8?2\r", "4", true},
        {"2p3\r", "8", true},
        // Failures keep the number shown instead of a made-up 0.
        {"7/0\r", "0", false},
        {"5r", "0.2", true},
        {"0r", "0", false},
        {"9ns", "-9", false},
        {"9n^.5\r", "0.5", false},
        {"10^999\r", "999", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        const TRun run = RunKeys(c.Keys);
        EXPECT_EQ(run.State.Text, c.Text) << c.Keys;
        EXPECT_EQ(run.Ok, c.Ok) << c.Keys;
    }
}

TEST(Calculator, FailedResultFinishesTheOperationAndKeepsTheText)
{
    const TRun run = RunKeys("12/0\r");
    EXPECT_FALSE(run.Ok);
    EXPECT_EQ(run.State.Text, "0");
    // A pending division left behind here would be applied to the next number typed.
    EXPECT_EQ(run.State.Operation, coNone);
    // Starts from the failed state on purpose: 7/2 gives 3.5, and the 5 after Enter replaces that
    // text instead of extending it to "3.55".
    const TRun next = RunKeys("7/2\r5", run.State);
    EXPECT_EQ(next.State.Text, "5"); // a new number after the result
}

TEST(Calculator, EditingKeys)
{
    TCalculatorState s;
    s.Text = "123";
    CalculatorBackspace(s);
    EXPECT_EQ(s.Text, "12");
    s.Text = "7";
    CalculatorBackspace(s);
    // Removing the last digit leaves "0", so the text does not become empty.
    EXPECT_EQ(s.Text, "0");
    // A half-entered sum, 4 plus something, so that clearing has an operand and an operation to
    // drop.
    s.Operand = 4;
    s.Operation = coAdd;
    s.NewNumber = true;
    CalculatorClear(s);
    EXPECT_EQ(s.Text, "0");
    EXPECT_EQ(s.Operation, coNone);
    EXPECT_EQ(s.Operand, 0);
    EXPECT_TRUE(s.NewNumber); // clear leaves the flag
}

TEST(Calculator, KeysFlashTheirButtons)
{
    struct TCase {
        char32_t Key;
        TCalculatorAction Action;
        const char* Flash;
    };
    // The flash is the caption of the button to light up, which need not match the key: "=" adds
    // but lights "=", just as Enter does. An empty flash means the key works without lighting a
    // button.
    const TCase cases[] = {
        {U'=', cakAdd, "="},          {U'_', cakSubtract, ""}, {U'@', cakSqrt, "sqrt"},
        {U'X', cakReciprocal, "1/x"}, {U'\r', cakResult, "="}, {U',', cakDecimal, "."},
    };
    TCalculatorPanel panel({});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Flash);
        TCalculatorAction action = cakDigit;
        char digit = 0;
        std::string flash;
        ASSERT_TRUE(CalculatorKeyAction(c.Key, action, digit, flash));
        EXPECT_EQ(action, c.Action);
        EXPECT_EQ(flash, c.Flash);
        if (!flash.empty()) {
            // Looks the caption up on a real panel, so renaming a button without changing the key
            // map fails here.
            EXPECT_NE(panel.ButtonByCaption(flash), nullptr) << flash;
        }
    }
    TCalculatorAction action;
    char digit;
    std::string flash;
    EXPECT_FALSE(CalculatorKeyAction(U'a', action, digit, flash));
}

// Form is declared before Edit because the edit is created as its child; the form also deletes it.
struct TCalcForm {
    QWidget Form;
    TIntegerEdit* Edit = new TIntegerEdit(&Form);
    TCalcForm()
    {
        Form.resize(300, 100);
        Edit->setGeometry(10, 10, 120, 21);
        Edit->SetButtonShow(true);
        test::Activate(&Form, Edit);
    }
    // Looked up afresh on each call, since closing the drop-down ends the panel. The result is
    // null when nothing is dropped down or when the popup is of another type.
    TCalculatorPanel* Panel() const
    {
        return dynamic_cast<TCalculatorPanel*>(Edit->PopupControl());
    }
};

TEST(CalculatorPopup, TypingWorksOnTheEditText)
{
    TCalcForm f;
    f.Edit->DropDown();
    Drain();
    ASSERT_NE(f.Panel(), nullptr);
    // The keys go to the edit, not to the panel: focus stays on the edit while the calculator is
    // open.
    Type(f.Edit, "5/2");
    Key(f.Edit, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(f.Edit->Text(), "2.5"); // kept as typed until a commit
    EXPECT_EQ(f.Edit->cursorPosition(), 3);
    ASSERT_NE(f.Panel(), nullptr); // Enter computes and leaves the calculator open
    f.Panel()->ButtonByCaption(SCalculatorBackspace)->click();
    EXPECT_EQ(f.Edit->Text(), "2.");
    f.Panel()->ButtonByCaption("7")->click();
    // Backspace did not end the result state, so the 7 replaces "2." and does not make "2.7".
    EXPECT_EQ(f.Edit->Text(), "7"); // a digit after a result starts a new number
    f.Edit->CloseUp(false);
    Drain();
    EXPECT_EQ(f.Edit->PopupControl(), nullptr); // made fresh for every drop-down
}

TEST(CalculatorPopup, DropDownForgetsThePendingOperation)
{
    TCalcForm f;
    f.Edit->DropDown();
    // Closes with 4 and a plus pending. If the operation outlived the popup, 6 and Enter would
    // give 10 below.
    Type(f.Edit, "4+");
    f.Edit->CloseUp(false);
    Drain();
    f.Edit->DropDown();
    Drain();
    Type(f.Edit, "6");
    Key(f.Edit, Qt::Key_Return, Qt::NoModifier, "\r");
    EXPECT_EQ(f.Edit->Text(), "6");
}

// Records when the "more" action runs.
class TMoreEdit : public TIntegerEdit {
public:
    using TIntegerEdit::TIntegerEdit;
    int MoreRuns = 0;

protected:
    void MoreCalculator() override
    {
        ++MoreRuns;
        // Closes the popup that holds the clicked button, which is why the moment of this call
        // matters to the click.
        CloseUp(false);
    }
    bool HasMoreCalculator() const override { return true; }
};

TEST(CalculatorPopup, MoreIsOfferedOnlyWhenTheEditHasIt)
{
    QWidget form;
    auto* plain = new TIntegerEdit(&form);
    auto* more = new TMoreEdit(&form);
    test::Activate(&form, plain);
    // The casts give both list entries one type, without which the braced list could not be
    // deduced.
    for (int caseIndex = 0; TNumericEdit * edit :
                            {static_cast<TNumericEdit*>(plain), static_cast<TNumericEdit*>(more)}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        edit->DropDown();
        Drain();
        auto* panel = dynamic_cast<TCalculatorPanel*>(edit->PopupControl());
        ASSERT_NE(panel, nullptr);
        // Compares two truths: the button must be there for the edit that has the action and
        // missing for the plain one.
        EXPECT_EQ(panel->ButtonByCaption(SCalculatorMore) != nullptr, edit == more);
        EXPECT_NE(panel->ButtonByCaption(SCalculatorClear), nullptr);
        edit->CloseUp(false);
    }
}

TEST(CalculatorPopup, MoreRunsAfterTheClickHasFinished)
{
    QWidget form;
    auto* edit = new TMoreEdit(&form);
    test::Activate(&form, edit);
    edit->DropDown();
    Drain();
    auto* panel = dynamic_cast<TCalculatorPanel*>(edit->PopupControl());
    ASSERT_NE(panel, nullptr);
    panel->ButtonByCaption(SCalculatorMore)->click();
    // Still 0 straight after the click, as the action is queued. Run at once, it would close the
    // popup while its own button was still handling the click.
    EXPECT_EQ(edit->MoreRuns, 0);
    Drain();
    EXPECT_EQ(edit->MoreRuns, 1);
    EXPECT_EQ(edit->PopupControl(), nullptr);
}

} // namespace
} // namespace ovl::test
