/*
 * Exercises the angle editor from its arithmetic up to its drop-down dial. The first tests call
 * the free functions that wrap, split and pick angles, with tables of inputs and expected results.
 * Tests that need a live editor build a fresh TAngleForm, which shows the control, records its
 * change events in a log and offers a second edit to take the focus. They drive the control
 * through setters, keys or mouse, then compare the three displayed fields, the angle read back and
 * the logged events. The drop-down tests open the popup first and fetch its panel afterwards.
 */
#include "controls/edits/AngleEdit.h"

#include "controls/dialogs/CalculatorHook.h"
#include "controls/edits/AngleDial.h"
#include "controls/tests/ModifyLog.h"
#include "platform/rtl/Exception.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Degrees, Minutes and Seconds are magnitudes and the sign is kept apart in Negative, since an
// angle such as -0.25 has zero whole degrees to carry a minus.
struct TSplitCase {
    double Angle;
    TAngleRange Range;
    bool Negative;
    double Degrees, Minutes, Seconds;
};

// An angle outside its range is shifted by the width of that range: 100 becomes 100 - 180 = -80 in
// ar90_90 and 100 - 90 = 10 in ar0_90, while 0.5 in ar1_179 becomes 0.5 + 178 = 178.5. The input
// near 3.6e11 lies a billion turns out.
TEST(AngleRangesTest, NormalisesAndSplitsAngles)
{
    const TSplitCase cases[] = {
        {12.5, arUnlimited, false, 12, 30, 0},
        {-12.5, arUnlimited, true, 12, 30, 0},
        {11.99999999, arUnlimited, false, 12, 0, 0}, // a tenth of a second rounds up
        {-30, ar0_360, false, 330, 0, 0},
        {100, ar90_90, true, 80, 0, 0},
        {100, ar0_90, false, 10, 0, 0},
        {-200, ar180_180, false, 160, 0, 0},
        {0.5, ar1_179, false, 178, 30, 0},
        {30.2575, arUnlimited, false, 30, 15, 27},
        {3.6e11 + 45.5, ar0_360, false, 45, 30, 0}, // whole periods at once
    };
    for (const TSplitCase& c : cases) {
        SCOPED_TRACE(c.Angle);
        const TAngleParts p = SplitAngle(NormalizeAngle(c.Angle, c.Range));
        EXPECT_EQ(p.Negative, c.Negative);
        EXPECT_DOUBLE_EQ(p.Degrees, c.Degrees);
        EXPECT_DOUBLE_EQ(p.Minutes, c.Minutes);
        // Seconds get a tolerance because they keep the binary rounding error of the fraction:
        // 0.2575 degrees is 15.45 minutes, and 0.45 minutes is 27 seconds only approximately.
        EXPECT_NEAR(p.Seconds, c.Seconds, 1e-9);
    }
}

// Dx and Dy are offsets from the dial's centre with Y growing downwards, so (0, -10) is straight
// up.
struct TPickCase {
    double Dx, Dy;
    TAngleOrigin Origin;
    TAngleRange Range;
    double Expected;
};

// A picked angle is clipped to the nearer limit where NormalizeAngle would wrap it: 225 in ar0_90
// gives 90, not 45. In the last case 0.1745 radians is about 9.998 degrees, and the 1e-9 tolerance
// accepts only the snapped value 10.
TEST(AngleRangesTest, DialPicksTheClippedAngle)
{
    const TPickCase cases[] = {
        {10, 0, aoTopCW, ar0_90, 90},        // straight right
        {-10, 0, aoTopCW, ar0_90, 0},        // left half, unwrapped to -90, clipped
        {-10, 10, aoTopCW, ar0_90, 90},      // lower left: 225, clipped
        {-10, 10, aoTopCW, ar180_180, -135}, // never 225
        {0, -10, aoRightCCW, arUnlimited, 90},
        {10, 0, aoRightCCW, arUnlimited, 0},
        {0, 10, aoTopCW, arUnlimited, 180},
        {-10, -10, aoTopCW, arUnlimited, 315},
        {std::sin(0.1745), -std::cos(0.1745), aoTopCW, arUnlimited, 10}, // ~9.998: sixth
    };
    for (const TPickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dx << "," << c.Dy);
        EXPECT_NEAR(DialPickAngle(c.Dx, c.Dy, c.Origin, c.Range), c.Expected, 1e-9);
    }
}

// Member order matters: Form is built before the edits that take it as parent. On destruction Form
// deletes them while Log, declared first, is still alive to receive any late event.
struct TAngleForm {
    test::TModifyLog Log;
    QWidget Form;
    TAngleEdit* Edit = new TAngleEdit(&Form);
    QLineEdit* Other = new QLineEdit(&Form);

    TAngleForm()
    {
        Form.resize(300, 100);
        Edit->setGeometry(10, 10, 160, 21);
        Other->move(10, 50);
        Log.Attach(Edit);
        test::Activate(&Form, Edit);
    }
    // Joins degrees, minutes and seconds with bars; the editor's own text holds the degrees and
    // the sign, so -0.25 reads "-0|15|00".
    std::string Shown() const
    {
        return Edit->Text() + "|" + Edit->MinutesField()->Text() + "|" +
               Edit->SecondsField()->Text();
    }
};

TEST(AngleEditTest, ShowsDegreesMinutesSecondsAndReadsThemBack)
{
    struct TCase {
        double Angle;
        TAngleRange Range;
        const char* Shown;
        double ReadBack;
    };
    const TCase cases[] = {
        {12.5, arUnlimited, "12|30|00", 12.5},      {-12.5, arUnlimited, "-12|30|00", -12.5},
        {11.99999999, arUnlimited, "12|00|00", 12}, {-0.25, ar90_90, "-0|15|00", -0.25},
        {-30, ar0_360, "330|00|00", 330},           {100, ar90_90, "-80|00|00", -80},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Angle);
        TAngleForm f;
        // The range is set first, so SetAngle itself has to bring the value in: -30 in ar0_360 is
        // stored as 330.
        f.Edit->SetRange(c.Range);
        f.Edit->SetAngle(c.Angle);
        EXPECT_EQ(f.Shown(), c.Shown);
        // The tolerance is finer than the 1e-8 between 11.99999999 and 12, so this tells the
        // rounded angle from the one passed in.
        EXPECT_NEAR(f.Edit->Angle(), c.ReadBack, 1e-9);
        EXPECT_NEAR(f.Edit->Radians(), c.ReadBack * M_PI / 180, 1e-12);
    }
}

// SetAngle and SetRadians stay silent when the degrees alone change. The step to 5.25 moves the
// minutes from 0 to 15, and the step from 6.25 to 6.2505 adds 1.8 seconds, which makes two events.
TEST(AngleEditTest, ProgramSetReportsOnlyMinuteAndSecondChanges)
{
    TAngleForm f;
    f.Edit->SetAngle(5); // degrees only
    f.Edit->SetAngle(5); // nothing changes
    EXPECT_TRUE(f.Log.Events.empty());
    f.Edit->SetAngle(5.25);
    f.Edit->SetRadians(6.25 * M_PI / 180); // minutes unchanged
    f.Edit->SetAngle(6.2505);              // seconds change
    ASSERT_EQ(f.Log.Events.size(), 2u);
    EXPECT_EQ(f.Log.Events[0].first, mrManual);
    EXPECT_EQ(f.Log.Events[1].first, mrManual);
    // Must precede the NaN: without it an undefined value counts as 0, which would change the
    // fields.
    f.Edit->SetAllowNone(true);
    f.Edit->SetAngle(NAN); // None is no value to report
    EXPECT_EQ(f.Log.Events.size(), 2u);
}

TEST(AngleEditTest, FieldsShareTheTopOfTheSigns)
{
    TAngleForm f;
    const int top = f.Edit->MinutesField()->y();
    // Rules out a match in which the fields merely share the top edge at 0.
    EXPECT_GT(top, 0);
    EXPECT_EQ(f.Edit->SecondsField()->y(), top);
    for (QLabel* sign : f.Edit->PostfixControl()->findChildren<QLabel*>())
        EXPECT_EQ(sign->y(), top);
}

TEST(AngleEditTest, NotifiesOnlyForPublishedSetters)
{
    TAngleForm f;
    f.Edit->SetAngle(5);
    EXPECT_TRUE(f.Log.Events.empty());
    f.Edit->SetAngleNotify(5.5);
    // Exactly one event, although the minutes change too and SetAngle would report that by itself.
    ASSERT_EQ(f.Log.Events.size(), 1u);
    EXPECT_EQ(f.Log.Events[0].first, mrManual);
    f.Edit->SetAngleNotify(5.5); // unchanged: nothing to report
    EXPECT_EQ(f.Log.Events.size(), 1u);
    // 5 degrees and 90 minutes make 6.5 degrees. The minutes end at 30 as before, yet the setter
    // still reports the change.
    f.Edit->SetMinutes(90); // 90 minutes carry into the degrees
    EXPECT_EQ(f.Shown(), "6|30|00");
    EXPECT_EQ(f.Log.Events.size(), 2u);
}

// Narrowing the range rewrites the stored angle by whole range widths: 350 - 360 = -10, then -10 +
// 90 = 80.
TEST(AngleEditTest, RangeChangeBringsTheAngleIn)
{
    TAngleForm f;
    f.Edit->SetAngle(350);
    f.Edit->SetRange(ar180_180);
    EXPECT_DOUBLE_EQ(f.Edit->Angle(), -10);
    f.Edit->SetRange(ar0_90);
    EXPECT_DOUBLE_EQ(f.Edit->Angle(), 80);
}

TEST(AngleEditTest, NoneAndUndefinedValues)
{
    TAngleForm f;
    f.Edit->SetAllowNone(true);
    f.Edit->SetAngle(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(f.Edit->GetNone());
    EXPECT_EQ(f.Shown(), "||");
    // None is reported as a finite number, which can be compared for equality; a NaN would not
    // equal even itself.
    EXPECT_EQ(f.Edit->ExtendedValue(), 1.7e308);
    f.Edit->SetRadians(12.5 * M_PI / 180);
    EXPECT_FALSE(f.Edit->GetNone());
    EXPECT_EQ(f.Shown(), "12|30|00");

    TAngleForm strict; // without AllowNone the undefined value means 0
    // Starts from a nonzero angle so that the zeros below can only come from SetNone.
    strict.Edit->SetAngle(33);
    strict.Edit->SetNone(true);
    EXPECT_EQ(strict.Shown(), "0|00|00");
}

// Typed minutes are clipped, unlike SetMinutes, which carries 90 into the degrees. The text is
// checked after the focus has moved to the other edit.
TEST(AngleEditTest, MinuteFieldClipsTypedValueToSixty)
{
    TAngleForm f;
    f.Edit->SetAngle(3);
    QLineEdit* minutes = f.Edit->MinutesField();
    minutes->setFocus(Qt::OtherFocusReason);
    Drain();
    // The typed digits have to replace the "00" already in the field, not join it.
    minutes->selectAll();
    test::Type(minutes, "90");
    f.Other->setFocus(Qt::OtherFocusReason);
    Drain();
    EXPECT_EQ(f.Edit->MinutesField()->Text(), "60");
}

// Up enlarges the magnitude whatever the sign, so -12|30 steps to -12|31 although the angle falls.
// Steps carry across fields: one second below 12|30|00 is 12|29|59. Page Up moves the minutes by
// ten.
TEST(AngleEditTest, StepsTheFocusedFieldAwayFromZero)
{
    struct TCase {
        double Start;
        int Field; // 0 degrees, 1 minutes, 2 seconds
        int Key;
        const char* Shown;
    };
    const TCase cases[] = {
        {-12.5, 1, Qt::Key_Up, "-12|31|00"},   {12.5, 1, Qt::Key_Up, "12|31|00"},
        {12.5, 2, Qt::Key_Down, "12|29|59"},   {12.5, 0, Qt::Key_Up, "13|30|00"},
        {12.5, 1, Qt::Key_PageUp, "12|40|00"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Shown);
        TAngleForm f;
        f.Edit->SetAngle(c.Start);
        // The degrees are typed into the editor itself, so field 0 is the control. The cast gives
        // the branches of the conditional a common pointer type.
        QWidget* target = c.Field == 0   ? static_cast<QWidget*>(f.Edit)
                          : c.Field == 1 ? f.Edit->MinutesField()
                                         : f.Edit->SecondsField();
        target->setFocus(Qt::OtherFocusReason);
        Drain();
        Key(target, c.Key);
        EXPECT_EQ(f.Shown(), c.Shown);
    }
}

TEST(AngleEditTest, KeysMoveBetweenFields)
{
    TAngleForm f;
    f.Edit->SetAngle(1);
    Key(f.Edit, Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_TRUE(f.Edit->MinutesField()->hasFocus());
    Key(f.Edit->MinutesField(), Qt::Key_Tab);
    EXPECT_TRUE(f.Edit->SecondsField()->hasFocus());
    Key(f.Edit->SecondsField(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(f.Edit->MinutesField()->hasFocus());
    // Home puts the caret before the first digit, so Left has nothing to pass and moves to the
    // degrees.
    Key(f.Edit->MinutesField(), Qt::Key_Home);
    Key(f.Edit->MinutesField(), Qt::Key_Left);
    EXPECT_TRUE(f.Edit->hasFocus());

    f.Edit->SetPrecision(apDegreesMinutes); // Tab from minutes leaves the edit
    // The seconds field is disabled at this precision, so the next stop is the other edit on the
    // form.
    f.Edit->MinutesField()->setFocus(Qt::OtherFocusReason);
    Drain();
    Key(f.Edit->MinutesField(), Qt::Key_Tab);
    EXPECT_TRUE(f.Other->hasFocus());
}

TEST(AngleEditTest, FieldsFollowTheTabStop)
{
    TAngleForm f;
    // False runs first, so the second pass also shows that the fields regain the Tab stop after
    // losing it.
    for (bool Stop : {false, true}) {
        SCOPED_TRACE(Stop);
        f.Edit->SetTabStop(Stop);
        EXPECT_EQ(f.Edit->TabStop(), Stop);
        for (int caseIndex = 0;
             QWidget * Field : {f.Edit->MinutesField(), f.Edit->SecondsField()}) {
            SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
            EXPECT_EQ(Field->focusPolicy(), f.Edit->focusPolicy()) << Stop;
        }
    }
    // Without a Tab stop the edit still takes a click.
    f.Edit->SetTabStop(false);
    EXPECT_TRUE(f.Edit->focusPolicy() & Qt::ClickFocus);
}

TEST(AngleEditTest, DegreesPrecisionHidesAndDisablesFields)
{
    TAngleForm f;
    f.Edit->SetPrecision(apDegrees);
    EXPECT_FALSE(f.Edit->MinutesField()->isEnabled());
    EXPECT_FALSE(f.Edit->SecondsField()->isEnabled());
    EXPECT_EQ(f.Edit->MinutesField()->width(), 0);
    EXPECT_EQ(f.Edit->SecondsField()->width(), 0);
    // Going back up one step must restore the minutes' state and width while the seconds stay
    // disabled.
    f.Edit->SetPrecision(apDegreesMinutes);
    EXPECT_TRUE(f.Edit->MinutesField()->isEnabled());
    EXPECT_FALSE(f.Edit->SecondsField()->isEnabled());
    EXPECT_GT(f.Edit->MinutesField()->width(), 0);
}

TEST(AngleDialTest, NeedleOnlyWithAValue)
{
    QImage image(114, 79, QImage::Format_RGB32);
    TDialState state;
    state.Angle = 90; // needle to the right
    TAngleSelector::PaintDial(image, state);
    // Twelve pixels right of the image's centre (57, 39), on the line of a needle at 90 degrees.
    const QPoint onNeedle(57 + 12, 39);
    EXPECT_LT(qGray(image.pixel(onNeedle)), 80);
    state.None = true;
    // Paints over the same image, so the pixel turns light only if PaintDial also erases the
    // earlier needle.
    TAngleSelector::PaintDial(image, state);
    EXPECT_GT(qGray(image.pixel(onNeedle)), 150);
}

TEST(AngleDialTest, PresetButtonSetsTheAngleAndCloses)
{
    TAngleForm f;
    f.Edit->SetRange(ar90_90);
    f.Edit->DropDown();
    Drain();
    auto* panel = dynamic_cast<TAnglePanel*>(f.Edit->PopupControl());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Presets()[0]->text(), QString::fromUtf8("-90°"));
    // Preset 0 is the lower limit of ar90_90 and preset 3 the upper one, hence the 90 expected
    // below.
    panel->Presets()[3]->click();
    Drain();
    EXPECT_DOUBLE_EQ(f.Edit->Angle(), 90);
    EXPECT_FALSE(f.Edit->IsDroppedDown());
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(f.Log.Events.empty());
    EXPECT_EQ(f.Log.Events.back().first, mrManual);
}

// The drop-down's calculator button opens the float calculator on the angle;
// the answer becomes the angle, a cancelled calculator changes nothing.
TEST(AngleDialTest, CalculatorButtonComputesTheAngle)
{
    std::vector<double> openedOn;
    double answer = 45;
    // The hook answers in place of the calculator. It captures both locals by reference, so they
    // must outlive scope, and changing answer later changes the next reply; a negative one throws
    // EAbort to act as a cancel.
    TScopedCalculatorHook scope({[&](double value, const std::string&) {
                                     openedOn.push_back(value);
                                     if (answer < 0)
                                         throw EAbort("");
                                     return answer;
                                 },
                                 nullptr});
    TAngleForm f;
    f.Edit->SetAngle(30);
    f.Edit->DropDown();
    Drain();
    auto* panel = dynamic_cast<TAnglePanel*>(f.Edit->PopupControl());
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->CalculatorButton(), nullptr);
    EXPECT_EQ(panel->CalculatorButton()->text(), QString::fromUtf8("Калькулятор..."));
    EXPECT_EQ(panel->CalculatorButton()->geometry(), QRect(6, 120, 118, 23));
    panel->CalculatorButton()->click();
    Drain();
    EXPECT_EQ(openedOn, std::vector<double>{30});
    EXPECT_DOUBLE_EQ(f.Edit->Angle(), 45);
    answer = -1;
    // The popup may have closed after the first answer; if so it is reopened and the panel fetched
    // anew, as the old pointer may no longer be valid.
    if (!f.Edit->IsDroppedDown()) {
        f.Edit->DropDown();
        Drain();
        panel = dynamic_cast<TAnglePanel*>(f.Edit->PopupControl());
        ASSERT_NE(panel, nullptr);
    }
    panel->CalculatorButton()->click();
    Drain();
    EXPECT_DOUBLE_EQ(f.Edit->Angle(), 45);
}

// The angle follows the mouse while the button is down: 20 pixels right gives 90, and the lower
// left gives 225, which is -135 in ar180_180. The popup stays open until the release.
TEST(AngleDialTest, DraggingPicksInRangeAndReleaseCloses)
{
    TAngleForm f;
    f.Edit->SetRange(ar180_180);
    f.Edit->DropDown();
    Drain();
    auto* panel = dynamic_cast<TAnglePanel*>(f.Edit->PopupControl());
    ASSERT_NE(panel, nullptr);
    TAngleSelector* dial = panel->Selector();
    const QPoint centre(dial->width() / 2, dial->height() / 2);
    test::Mouse(dial, QEvent::MouseButtonPress, centre + QPoint(20, 0));
    EXPECT_DOUBLE_EQ(f.Edit->Angle(), 90);
    test::Mouse(dial, QEvent::MouseMove, centre + QPoint(-20, 20));
    EXPECT_DOUBLE_EQ(f.Edit->Angle(), -135);
    EXPECT_TRUE(f.Edit->IsDroppedDown());
    test::Mouse(dial, QEvent::MouseButtonRelease, centre + QPoint(-20, 20));
    Drain();
    EXPECT_FALSE(f.Edit->IsDroppedDown());
}

} // namespace
} // namespace ovl::test
