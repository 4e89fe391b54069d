/*
 * Drives a date and time edit inside a Qt form through setters, typed digits and keys, then
 * compares its text, its selection and the log of change events. Every test builds its own form,
 * so no state passes between them. The log shows when a change is reported: some setters and the
 * jump to now report at once, while typing and deleting are reported when focus leaves the edit.
 */
#include "controls/edits/DateTimeEdit.h"

#include "controls/tests/ModifyLog.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// A form with a date and time edit and a plain edit to leave to.
struct TDateTimeForm {
    // Members are destroyed in reverse order, so the log outlives the form and the edit it is
    // attached to. The form must come before the two pointers because it is their parent, and it
    // deletes both.
    TModifyLog Log;
    QWidget Form;
    TTimeEdit* Edit = new TTimeEdit(&Form);
    QLineEdit* Other = new QLineEdit(&Form);

    TDateTimeForm()
    {
        Form.resize(320, 100);
        Edit->setGeometry(10, 10, 200, 21);
        Other->setGeometry(10, 50, 150, 21);
        // A fixed clock makes results that depend on the current time repeatable.
        Edit->SetClock([] { return EncodeDateTime(2001, 3, 15, 10, 20, 30, 0); });
        Log.Attach(Edit);
        Activate(&Form, Edit);
    }
};

TEST(DateTimeEditTest, StartsAsADateOfTheYear2000)
{
    TDateTimeForm f;
    EXPECT_EQ(dtDate, f.Edit->Style());
    EXPECT_EQ("01-01-2000", f.Edit->Text());
    EXPECT_FALSE(f.Edit->ButtonShow());
    EXPECT_TRUE(f.Edit->ArrowsShow());
    // The style changes what is shown, not the whole value: the year can still be read as 2000 in
    // a time edit.
    f.Edit->SetStyle(dtTime);
    EXPECT_EQ("00:00:00", f.Edit->Text());
    EXPECT_EQ(2000, f.Edit->DateYear());
    // Hours wrap within the day, so -1 becomes 23 and the date does not move back.
    f.Edit->SetTimeHour(-1);
    EXPECT_EQ("23:00:00", f.Edit->Text());
    f.Edit->SetDateMonth(5); // no date in a time edit
    EXPECT_EQ("23:00:00", f.Edit->Text());
    // Leaving the time style puts the time on 01-01-2000.
    f.Edit->SetStyle(dtDateTime);
    EXPECT_EQ("01-01-2000 23:00:00", f.Edit->Text());
    f.Edit->SetTimeView(dtHourMinSecMil);
    EXPECT_EQ("01-01-2000 23:00:00.0", f.Edit->Text());
    // Months wrap in the same way: 13 becomes 1 and the year stays 2000.
    f.Edit->SetDateMonth(13);
    EXPECT_EQ(1, f.Edit->DateMonth());
    EXPECT_EQ(TEvents({{mrManual, "23:00:00"}}), f.Log.Events); // month 13 of January: no change
    EXPECT_EQ("Sat", f.Edit->DayOfWeekStr());
}

TEST(DateTimeEditTest, TypedDigitsFillTheFieldsAndReadOnCommit)
{
    TDateTimeForm f;
    // Typing overwrites from the caret, so it must start at the first digit. The letter a lands on
    // the separator, which stays a dash.
    f.Edit->setCursorPosition(0);
    Type(f.Edit, "31a02-2001");
    EXPECT_EQ("31-02-2001", f.Edit->Text());
    // A day that does not exist is kept while typing and cut to the month's last day on leaving,
    // here 31 to 28. Drain lets the pending focus events run before the text is read.
    f.Other->setFocus();
    Drain();
    EXPECT_EQ("28-02-2001", f.Edit->Text());
    EXPECT_EQ(TEvents({{mrExit, "28-02-2001"}}), f.Log.Events);
}

TEST(DateTimeEditTest, ArrowKeysStepTheFieldUnderTheCaret)
{
    // Caret picks the field, and SelStart and SelLength give the field that ends up selected. In
    // the first row caret 4 lies in the month, so Up turns January into February, the day drops
    // from 31 to 28, and positions 3 and 4 are selected. The second row shows a carry: one month
    // down from January is December of the year before.
    struct Case {
        TDateTimeStyle Style;
        const char* Text;
        int Caret;
        int Key;
        const char* Expected;
        int SelStart, SelLength;
    } cases[] = {
        {dtDate, "31-01-2001", 4, Qt::Key_Up, "28-02-2001", 3, 2},
        {dtDate, "15-01-2001", 3, Qt::Key_Down, "15-12-2000", 3, 2},
        {dtDate, "15-01-2001", 8, Qt::Key_Up, "15-01-2002", 6, 4},
        {dtTime, "10:20:30", 0, Qt::Key_Down, "09:20:30", 0, 2},
        {dtTime, "10:20:30", 7, Qt::Key_Up, "10:20:31", 6, 2},
        {dtDateTime, "15-01-2001 10:20:30", 15, Qt::Key_Up, "15-01-2001 10:21:30", 14, 2},
        {dtDateTime, "15-01-2001 10:20:30", 1, Qt::Key_Up, "16-01-2001 10:20:30", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        TDateTimeForm f;
        f.Edit->SetStyle(c.Style);
        f.Edit->SetText(c.Text);
        f.Edit->setCursorPosition(c.Caret);
        Key(f.Edit, c.Key);
        EXPECT_EQ(c.Expected, f.Edit->Text());
        EXPECT_EQ(c.SelStart, f.Edit->selectionStart());
        EXPECT_EQ(c.SelLength, f.Edit->selectedText().size());
        // The next step stays in the selected field.
        Key(f.Edit, c.Key == Qt::Key_Up ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(c.SelStart, f.Edit->selectionStart());
        EXPECT_TRUE(f.Log.Events.empty()); // a step commits at the next commit
    }
}

TEST(DateTimeEditTest, NoneIsAnEmptyEdit)
{
    TDateTimeForm f;
    // Zero is day zero of TDateTime, 30-12-1899. It is an ordinary date until AllowNone is set,
    // after which it stands for no date.
    f.Edit->SetValue(0);
    EXPECT_EQ("30-12-1899", f.Edit->Text());
    f.Edit->SetAllowNone(true);
    f.Edit->SetValue(0);
    EXPECT_TRUE(f.Edit->GetNone());
    EXPECT_EQ("", f.Edit->Text());

    f.Edit->SetValue(EncodeDate(2001, 1, 15));
    f.Edit->selectAll();
    Key(f.Edit, Qt::Key_Delete);
    EXPECT_TRUE(f.Edit->GetNone());
    f.Other->setFocus();
    Drain();
    // The single event shows that neither SetValue nor Delete reported anything by itself.
    EXPECT_EQ(TEvents({{mrExit, ""}}), f.Log.Events);

    // A digit ends None and is typed into the first field.
    f.Edit->setFocus();
    // The digit goes over the default 01-01-2000, so the day 01 becomes 21.
    Type(f.Edit, "2");
    EXPECT_FALSE(f.Edit->GetNone());
    EXPECT_EQ("21-01-2000", f.Edit->Text());

    // Without AllowNone Delete only blanks the selection.
    f.Edit->SetAllowNone(false);
    f.Edit->selectAll();
    Key(f.Edit, Qt::Key_Delete);
    EXPECT_FALSE(f.Edit->GetNone());
    // Blanking writes zeros and keeps the separators. The text is no real date, yet it does not
    // count as None.
    EXPECT_EQ("00-00-0000", f.Edit->Text());
}

TEST(DateTimeEditTest, JumpSetsNow)
{
    TDateTimeForm f;
    f.Edit->SetStyle(dtDateTime);
    // Ctrl+Home reads the clock and reports at once, unlike an arrow step, which waits for the
    // next commit.
    Key(f.Edit, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ("15-03-2001 10:20:30", f.Edit->Text());
    EXPECT_EQ(TEvents({{mrManual, "15-03-2001 10:20:30"}}), f.Log.Events);
}

} // namespace
} // namespace ovl::test
