/*
 * Checks the calendar and clock popups of the date and time edit in two layers. The first tests
 * call the layout and picking functions directly, with pixel positions, offsets and times. The
 * later ones open a panel from the edit with F4, send it mouse events or button clicks, and read
 * the result back from the edit's text. Navigation changes the edit and leaves the popup open,
 * while a finished pick closes it.
 */
#include "controls/edits/DateTimePopups.h"

#include "controls/edits/DateTimeEdit.h"
#include "controls/edits/DateTimePicking.h"
#include "controls/tests/ModifyLog.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QMenu>
#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {
namespace {

// Shows the date alone, so a time part in the value does not affect a comparison.
std::string DateText(TDateTime v)
{
    return DateTimeValueText(v, dtDate, dtHourMin, false);
}

// Shows hours and minutes, so the clock picks below are compared to the minute.
std::string TimeText(TDateTime v)
{
    return DateTimeValueText(v, dtTime, dtHourMin, false);
}

TEST(DateTimePickingTest, GridStartsOnTheMondayBeforeTheFirst)
{
    // A month that begins on a Monday starts with its own first day. Otherwise the grid goes back
    // to the Monday before: three days for Thursday 1 March, six for Sunday 1 April.
    struct Case {
        int Year, Month;
        const char* First;
    } cases[] = {
        {2001, 3, "26-02-2001"}, // Thursday the first
        {2001, 1, "01-01-2001"}, // Monday the first
        {2001, 4, "26-03-2001"}, // Sunday the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Year << " " << c.Month << " " << c.First);
        EXPECT_EQ(c.First, DateText(CalendarFirstCell(c.Year, c.Month))) << c.Month;
    }

    const TDateTime first = CalendarFirstCell(2001, 3);
    // The edges fit columns 27 pixels wide from x = 4 and six rows 15 pixels high from y = 16. So
    // x = 30 is still the first column and 31 the second, and y = 105 is in the last row while 106
    // is below it.
    struct Hit {
        int X, Y;
        const char* Date; // "" outside the cells
    } hits[] = {
        {4, 16, "26-02-2001"},
        {30, 16, "26-02-2001"},
        {31, 16, "27-02-2001"},
        {189, 105, "08-04-2001"},
        {3, 20, ""},
        {100, 15, ""},
        {194, 50, ""},
        {100, 106, ""},
    };
    for (const Hit& h : hits) {
        SCOPED_TRACE(testing::Message() << h.X << " " << h.Y << " " << h.Date);
        // A result of 0 means that the point is outside the cells.
        const TDateTime date = CalendarDateAt(first, h.X, h.Y);
        EXPECT_EQ(h.Date, date == 0 ? std::string() : DateText(date)) << h.X << "," << h.Y;
    }
    // Columns count from 0 and rows from 1: left is 4 + 6 * 27 = 166 and top is 16 + 5 * 15 = 91.
    // The rectangle is 21 by 13, smaller than the cell's full step, so a point such as x = 189
    // still hits the cell though it lies past the right edge.
    const TCellRect cell = CalendarCellRect(6, 6);
    EXPECT_EQ(166, cell.Left);
    EXPECT_EQ(91, cell.Top);
    EXPECT_EQ(187, cell.Right);
    EXPECT_EQ(104, cell.Bottom);
}

TEST(DateTimePickingTest, MenusOfMonthsAndYears)
{
    // A 0 stands for a separator. The groups follow the seasons, which leaves December alone at
    // the end.
    EXPECT_EQ(std::vector<int>({1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0, 12}),
              MonthMenuLayout());
    // The menu runs from four years before the given year to four years after it.
    EXPECT_EQ(std::vector<int>({1997, 1998, 1999, 2000, 2001, 2002, 2003, 2004, 2005}),
              YearMenuYears(2001));
    // The ampersand makes the last digit the item's shortcut key in the menu.
    EXPECT_EQ("200&1", YearMenuCaption(2001));
}

TEST(DateTimePickingTest, ClockTakesTheNearerHalfOfTheDay)
{
    const double top = 0, right = 10;
    // Dx and Dy are offsets from the centre with y growing downwards, so (sin a, -cos a) points at
    // angle a clockwise from 12. A full turn is 720 minutes, so 0.1 radian is about 11 minutes.
    // Each direction fits two times twelve hours apart, and the one nearer to Current wins,
    // counted across midnight too: from 00:05 the choice is 11:49 or 23:49, and 23:49 is 16
    // minutes away.
    struct Case {
        double Dx, Dy;
        const char* Current;
        const char* Picked;
    } cases[] = {
        {std::sin(0.1), -std::cos(0.1), "11:50", "12:11"}, // across 12 from before noon
        {-std::sin(0.1), -std::cos(0.1), "00:05", "23:49"},
        {right, top, "14:00", "15:00"},
        {right, top, "02:00", "03:00"},
        {0, -10, "06:00", "12:00"}, // a tie takes the later one
        {0, 10, "23:00", "18:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Dx << " " << c.Dy << " " << c.Current);
        const TDateTime current = ReadDateTimeText(c.Current, dtTime);
        EXPECT_EQ(c.Picked, TimeText(ClockPickTime(c.Dx, c.Dy, current))) << c.Current;
    }
    // Times are fractions of a day, so 0.25 is 06:00 and the hour hand has made half a turn.
    EXPECT_DOUBLE_EQ(M_PI, HourHandAngle(0.25));                                       // 06:00
    // The remainder drops whole turns, leaving half a turn for 30 minutes. The tolerance absorbs
    // the rounding of the division.
    EXPECT_NEAR(M_PI, std::fmod(MinuteHandAngle(0.25 + 30 / 1440.0), 2 * M_PI), 1e-9); // :30
}

// A form with a date and time edit whose clock stands at 15-03-2001 10:20:30.
struct TPopupForm {
    // Declared first so that it is destroyed after the form and the edit it is attached to.
    TModifyLog Log;
    QWidget Form;
    TTimeEdit* Edit = new TTimeEdit(&Form);

    TPopupForm()
    {
        Form.resize(320, 100);
        Edit->setGeometry(10, 10, 200, 21);
        Edit->SetClock([] { return EncodeDateTime(2001, 3, 15, 10, 20, 30, 0); });
        Edit->SetButtonShow(true);
        Log.Attach(Edit);
        Activate(&Form, Edit);
    }
    // The edit's style decides which panel opens. The cast gives null both when nothing opened and
    // when the panel is of another class, so callers must check the result before using it.
    template <class T> T* Open()
    {
        Key(Edit, Qt::Key_F4);
        Drain();
        return dynamic_cast<T*>(Edit->PopupControl());
    }
    // Press and release are both needed, since the grid and the clock finish a pick on release.
    // Drain then lets the popup close before the caller looks.
    void Click(QWidget* w, QPoint at)
    {
        Mouse(w, QEvent::MouseButtonPress, at);
        Mouse(w, QEvent::MouseButtonRelease, at);
        Drain();
    }
};

TEST(DateTimePopupsTest, CalendarPicksADayOfTheNextMonth)
{
    TPopupForm f;
    f.Edit->SetStyle(dtDateTime);
    f.Edit->SetValue(EncodeDateTime(2001, 3, 15, 8, 30, 0, 0));
    auto* panel = f.Open<TDatePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QSize(206, 153), panel->size());
    EXPECT_EQ("March", panel->MonthLabel()->text().toStdString());
    EXPECT_EQ("2001 г.", panel->YearLabel()->text().toStdString());
    EXPECT_EQ("Сегодня: 03/15/2001", panel->TodayLabel()->text().toStdString());

    // 01-04-2001 is the grey cell of column 6 in the fifth row.
    const TCellRect cell = CalendarCellRect(6, 5);
    TDateSelector* grid = panel->Selector();
    // A press alone moves the grid's current day. The full click that follows completes the pick,
    // and the edit keeps its time of 08:30.
    Mouse(grid, QEvent::MouseButtonPress, QPoint(cell.Left + 2, cell.Top + 2));
    EXPECT_EQ("01-04-2001", DateText(grid->Current()));
    f.Click(grid, QPoint(cell.Left + 5, cell.Top + 5));
    EXPECT_EQ("01-04-2001 08:30:00", f.Edit->Text());
    EXPECT_FALSE(f.Edit->IsDroppedDown());
}

TEST(DateTimePopupsTest, CalendarNavigatesAndTodayCloses)
{
    TPopupForm f;
    // The 31st shows how the day is cut: back to 31 December, forward to 31 January, then 28
    // February. The lost days do not return, so the year steps stay on the 28th, even in the leap
    // year 2000.
    f.Edit->SetValue(EncodeDate(2001, 1, 31));
    auto* panel = f.Open<TDatePanel>();
    ASSERT_NE(panel, nullptr);
    panel->Buttons()[dbmPrevMonth]->click();
    EXPECT_EQ("31-12-2000", f.Edit->Text());
    EXPECT_EQ("December", panel->MonthLabel()->text().toStdString());
    panel->Buttons()[dbmNextMonth]->click();
    panel->Buttons()[dbmNextMonth]->click();
    EXPECT_EQ("28-02-2001", f.Edit->Text());
    panel->Buttons()[dbmNextYear]->click();
    panel->Buttons()[dbmPrevYear]->click();
    panel->Buttons()[dbmPrevYear]->click();
    EXPECT_EQ("28-02-2000", f.Edit->Text());
    EXPECT_EQ("2000 г.", panel->YearLabel()->text().toStdString());
    EXPECT_TRUE(f.Edit->IsDroppedDown());

    // The today label takes its date from the edit's clock, not from the month on show.
    f.Click(panel->TodayLabel(), QPoint(5, 5));
    EXPECT_EQ("15-03-2001", f.Edit->Text());
    EXPECT_FALSE(f.Edit->IsDroppedDown());
}

TEST(DateTimePopupsTest, MonthAndYearMenus)
{
    TPopupForm f;
    f.Form.move(100, 400); // room above the label for the menus
    f.Edit->SetValue(EncodeDate(2001, 3, 15));
    auto* panel = f.Open<TDatePanel>();
    ASSERT_NE(panel, nullptr);

    f.Click(panel->MonthLabel(), QPoint(10, 5));
    QMenu* months = panel->MonthMenu();
    ASSERT_NE(months, nullptr);
    std::string layout;
    QAction* checked = nullptr;
    for (QAction* a : months->actions()) {
        // Separators are actions too, so they appear in the layout and count in the indexes used
        // below.
        layout += a->isSeparator() ? "|" : a->text().left(3).toStdString() + " ";
        if (a->isChecked())
            checked = a;
    }
    EXPECT_EQ("Jan Feb |Mar Apr May |Jun Jul Aug |Sep Oct Nov |Dec ", layout);
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ("March", checked->text().toStdString());
    // The menu must open with the checked month level with the pointer. actionGeometry is relative
    // to the menu, so it is moved by the menu's position to compare both in screen coordinates.
    const QPoint pointer = panel->MonthLabel()->mapToGlobal(QPoint(10, 5));
    const QRect under = months->actionGeometry(checked).translated(months->pos());
    EXPECT_TRUE(under.top() <= pointer.y() && pointer.y() <= under.bottom())
        << under.top() << ".." << under.bottom() << " " << pointer.y();
    // Index 5 is May because the separator after February takes index 2.
    months->actions()[5]->trigger(); // May
    EXPECT_EQ("15-05-2001", f.Edit->Text());
    // Triggering an action from code does not close the menu, so it is closed here before the year
    // menu is opened.
    months->close();

    f.Click(panel->YearLabel(), QPoint(10, 5));
    QMenu* years = panel->YearMenu();
    ASSERT_NE(years, nullptr);
    std::string captions;
    for (QAction* a : years->actions())
        captions += a->text().toStdString() + (a->isChecked() ? "* " : " ");
    EXPECT_EQ("199&7 199&8 199&9 200&0 200&1* 200&2 200&3 200&4 200&5 ", captions);
    // This menu has no separators, so index 8 is the ninth year, 2005. The day and month stay as
    // they were.
    years->actions()[8]->trigger();
    EXPECT_EQ("15-05-2005", f.Edit->Text());
    years->close();
}

TEST(DateTimePopupsTest, ClockDragsAcrossTwelveAndButtonsClose)
{
    TPopupForm f;
    f.Edit->SetStyle(dtTime);
    f.Edit->SetTimeView(dtHourMin);
    f.Edit->SetText("11:50");
    auto* panel = f.Open<TTimePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QSize(150, 170), panel->size());
    EXPECT_EQ("Сейчас: 10:20:30", panel->NowLabel()->text().toStdString());

    TTimeSelector* clock = panel->Selector();
    const QPoint centre(clock->width() / 2, clock->height() / 2);
    // The offset is about 28 minutes from 12, so the press gives about 11:32. The move gives 12:28
    // rather than 00:28 because that is nearer to the time just set, and so the drag passes noon
    // without jumping half a day.
    Mouse(clock, QEvent::MouseButtonPress, centre + QPoint(-10, -40)); // before 12
    EXPECT_EQ("11", f.Edit->Text().substr(0, 2));
    Mouse(clock, QEvent::MouseMove, centre + QPoint(10, -40)); // after 12
    EXPECT_EQ("12", f.Edit->Text().substr(0, 2));
    EXPECT_TRUE(f.Edit->IsDroppedDown());
    Mouse(clock, QEvent::MouseButtonRelease, centre + QPoint(10, -40));
    Drain();
    EXPECT_FALSE(f.Edit->IsDroppedDown());

    // The panel is fetched again after each opening, and the pointer from the closed popup is not
    // used further.
    panel = f.Open<TTimePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ("16:00", panel->HourButtons()[2]->text().toStdString());
    // An hour button sets the full hour and closes the popup, where a calendar button leaves it
    // open.
    panel->HourButtons()[2]->click();
    Drain();
    EXPECT_EQ("16:00", f.Edit->Text());
    EXPECT_FALSE(f.Edit->IsDroppedDown());

    panel = f.Open<TTimePanel>();
    ASSERT_NE(panel, nullptr);
    f.Click(panel->NowLabel(), QPoint(5, 5));
    // The label shows seconds, but the edit's view stops at minutes, so 10:20:30 reads as 10:20.
    EXPECT_EQ("10:20", f.Edit->Text());
    EXPECT_FALSE(f.Edit->IsDroppedDown());
}

} // namespace
} // namespace ovl::test
