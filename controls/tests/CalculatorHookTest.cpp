// The number edits' "Ещё..." through the calculator in force: a stand-in
// calculator records what it was opened on and answers as its user would.

#include "controls/dialogs/CalculatorHook.h"

#include "controls/dialogs/Calculator.h"
#include "controls/edits/AngleEdit.h"
#include "controls/edits/FloatEdit.h"
#include "controls/edits/NumericEdit.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FormatSettings.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ovl::test {
namespace CalculatorHookTest {

// A calculator whose user accepts Answer, or cancels when there is none.
struct TStandIn {
    std::optional<double> Answer;
    std::vector<double> OpenedOn;
    std::vector<std::string> Keys;

    TCalculatorHook Hook()
    {
        return {[this](double Value, const std::string& Key) { return Open(Value, Key); },
                [this](int Value, const std::string& Key) {
                    // Both kinds share Open and its records; the integer one cuts off any fraction
                    // of the answer.
                    return static_cast<int>(Open(Value, Key));
                }};
    }
    double Open(double Value, const std::string& Key)
    {
        // Recorded before the answer is looked at, so a cancelled opening still counts as one.
        OpenedOn.push_back(Value);
        Keys.push_back(Key);
        // Cancelling leaves by an exception, and no value reaches the edit.
        if (!Answer)
            throw EAbort("");
        return *Answer;
    }
};

// Presses "Ещё..." of the edit's calculator as a user does.
void PressMore(TNumericEdit* edit)
{
    // Opens the small calculator, finds the button by its caption and clicks it. The drains let
    // the panel appear first and then let the click's work finish before the caller checks the
    // edit. A failed assertion leaves only this helper, not the test that called it.
    edit->DropDown();
    Drain();
    auto* panel = dynamic_cast<TCalculatorPanel*>(edit->PopupControl());
    ASSERT_NE(panel, nullptr);
    QToolButton* more = panel->ButtonByCaption(SCalculatorMore);
    ASSERT_NE(more, nullptr);
    more->click();
    Drain();
}

TEST(CalculatorHook, MoreIsOfferedOnlyWhileACalculatorOfTheKindIsInForce)
{
    TStandIn calc;
    struct TCase {
        const char* Name;
        bool Float;
        bool Integer;
    };
    const TCase cases[] = {{"none", false, false},
                           {"float only", true, false},
                           {"integer only", false, true},
                           {"both", true, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A fresh copy per case, from which the missing kinds are then removed, so that one case
        // doesn't affect the next.
        TCalculatorHook hook = calc.Hook();
        if (!c.Float)
            hook.FloatCalculator = nullptr;
        if (!c.Integer)
            hook.IntegerCalculator = nullptr;
        // Installed before the edits are made and dropped at the end of each round, after the form
        // and the edits it owns.
        TScopedCalculatorHook scope(hook);
        QWidget form;
        auto* floats = new TFloatEdit(&form);
        auto* integers = new TIntegerEdit(&form);
        Activate(&form, floats);
        for (int caseIndex = 0; TNumericEdit * edit : {static_cast<TNumericEdit*>(floats),
                                                       static_cast<TNumericEdit*>(integers)}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            edit->DropDown();
            Drain();
            auto* panel = dynamic_cast<TCalculatorPanel*>(edit->PopupControl());
            ASSERT_NE(panel, nullptr);
            // Each edit looks only at the calculator of its own kind: with "float only" the button
            // appears for the float edit and is absent for the integer one.
            const bool expected = edit == floats ? c.Float : c.Integer;
            EXPECT_EQ(panel->ButtonByCaption(SCalculatorMore) != nullptr, expected)
                << c.Name << (edit == floats ? ", float edit" : ", integer edit");
            // Closed before the next edit drops its panel down, so the two are never open
            // together.
            edit->CloseUp(false);
            Drain();
        }
    }
    EXPECT_FALSE(CalculatorHook().FloatCalculator) << "the scope brings the empty hook back";
}

TEST(CalculatorHook, TheFloatEditTakesTheAcceptedValueInItsOwnLocale)
{
    TStandIn calc;
    calc.Answer = 0.33333333;
    TScopedCalculatorHook scope(calc.Hook());
    QWidget form;
    auto* edit = new TFloatEdit(&form);
    // Gives the edit a decimal comma: the accepted 0.33333333 must read "0,33333333", while the
    // value itself stays a plain double.
    edit->SetFormatSettings(FormatSettingsRussian());
    edit->SetValue(2.5);
    Activate(&form, edit);
    int changes = 0;
    edit->SetOnChange([&](TCustomComplexEdit*) { ++changes; });
    PressMore(edit);
    ASSERT_EQ(calc.OpenedOn.size(), 1u);
    EXPECT_EQ(calc.OpenedOn[0], 2.5);
    EXPECT_EQ(calc.Keys[0], "") << "the edits keep the program's own history";
    EXPECT_EQ(edit->Value(), 0.33333333);
    EXPECT_EQ(edit->Text(), "0,33333333");
    // Only that a change was reported matters here; the number of reports is left open.
    EXPECT_GT(changes, 0);
    EXPECT_EQ(edit->PopupControl(), nullptr) << "the small calculator closes first";
}

TEST(CalculatorHook, CancelOrTheSameValueOrAReadOnlyEditChangeNothing)
{
    struct TCase {
        const char* Name;
        std::optional<double> Answer;
        bool ReadOnly;
        int Opens;
    };
    // Each case must leave 7 in place, but for a different reason: no answer at all, an answer
    // equal to the current value, or a calculator that never opens. The read-only case has 3
    // ready, so an opening by mistake would show in the value.
    const TCase cases[] = {
        {"cancelled", std::nullopt, false, 1},
        {"the same value", 7, false, 1},
        {"read-only edit", 3, true, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TStandIn calc;
        calc.Answer = c.Answer;
        TScopedCalculatorHook scope(calc.Hook());
        QWidget form;
        auto* edit = new TIntegerEdit(&form);
        edit->SetValue(7);
        edit->SetReadOnly(c.ReadOnly);
        Activate(&form, edit);
        int changes = 0;
        // Attached after the value and the read-only state are set, so only changes made by the
        // calculator are counted.
        edit->SetOnChange([&](TCustomComplexEdit*) { ++changes; });
        // "Ещё..." runs as its click would, also where the button is not
        // reachable (a read-only edit opens no calculator).
        edit->RunCalculator(cakMore, 0);
        Drain();
        EXPECT_EQ(int(calc.OpenedOn.size()), c.Opens) << c.Name;
        EXPECT_EQ(edit->Value(), 7) << c.Name;
        EXPECT_EQ(changes, 0) << c.Name;
    }
}

TEST(CalculatorHook, TheIntegerEditTakesTheIntegerCalculatorsValue)
{
    TStandIn calc;
    calc.Answer = 3;
    TScopedCalculatorHook scope(calc.Hook());
    QWidget form;
    auto* edit = new TIntegerEdit(&form);
    edit->SetValue(5);
    Activate(&form, edit);
    PressMore(edit);
    ASSERT_EQ(calc.OpenedOn.size(), 1u);
    EXPECT_EQ(calc.OpenedOn[0], 5);
    EXPECT_EQ(edit->Value(), 3);
}

TEST(CalculatorHook, TheAngleEditCalculatesInDegrees)
{
    TStandIn calc;
    calc.Answer = 45.5;
    TScopedCalculatorHook scope(calc.Hook());
    QWidget form;
    auto* edit = new TAngleEdit(&form);
    edit->SetAngle(30.25);
    Activate(&form, edit);
    // Runs the command directly, without opening the panel first.
    edit->RunCalculator(cakMore, 0);
    Drain();
    ASSERT_EQ(calc.OpenedOn.size(), 1u);
    // The calculator is opened on degrees, as set, not on radians. The answer 45.5 comes back the
    // same way, and its half degree shows as 0.5 * 60 = 30 minutes.
    EXPECT_DOUBLE_EQ(calc.OpenedOn[0], 30.25);
    EXPECT_DOUBLE_EQ(edit->Angle(), 45.5);
    EXPECT_DOUBLE_EQ(edit->Minutes(), 30);
}

} // namespace CalculatorHookTest
} // namespace ovl::test
