#pragma once
// The date and time edit's drop-downs: a month calendar with month and year
// navigation and a label for today, and an analogue clock with hour buttons
// and a label for the present time. Each is made for one drop-down.

#include "controls/edits/AngleDial.h"
#include "platform/rtl/DateTime.h"

#include <QToolButton>
#include <QWidget>

#include <array>

class QImage;
class QMenu;
class QTimer;

namespace ovl {

class TCustomDateTimeEdit;

/// Calendar caption of today's label ("%s": the short date).
inline constexpr const char* SDateToday = "Сегодня: %s";
/// Clock caption of the present-time label ("%s": the long time).
inline constexpr const char* STimeNow = "Сейчас: %s";
/// The year label ("%d": the year).
inline constexpr const char* SDateYear = "%d г.";

/// What a calendar navigation button does.
enum TDateButtonMode { dbmPrevMonth, dbmNextMonth, dbmPrevYear, dbmNextYear };

/// A calendar navigation button: an arrow left (previous) or right (next).
class TDateSpeedButton : public TPopupSpeedButton {
public:
    TDateSpeedButton(QWidget* parent, TDateButtonMode mode);
    TDateButtonMode Mode() const { return FMode; }

private:
    TDateButtonMode FMode;
};

/// The month grid: pressing or dragging marks a day, releasing picks it
/// (keeping the edit's time of day) and closes the popup.
class TDateSelector : public QWidget {
public:
    explicit TDateSelector(QWidget* panel, TCustomDateTimeEdit* edit);

    /// The day under the pointer while the button is held; 0 when none.
    TDateTime Current() const { return FCurrent; }
    /// Draws the grid of the month of value into image (190 by 106 pixels):
    /// day names, the days with value's day filled, today framed in red,
    /// current (0: none) with a focus frame.
    static void PaintGrid(QImage& image, TDateTime value, TDateTime today, TDateTime current,
                          const std::array<std::string, 7>& shortDayNames);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Track(QPoint at);

    TCustomDateTimeEdit* FEdit;
    TDateTime FCurrent = 0;
    bool FTracking = false;
};

/// The calendar popup.
class TDatePanel : public QWidget {
public:
    explicit TDatePanel(TCustomDateTimeEdit* edit);

    TDateSelector* Selector() const { return FSelector; }
    TPopupLabel* MonthLabel() const { return FMonth; }
    TPopupLabel* YearLabel() const { return FYear; }
    TPopupLabel* TodayLabel() const { return FToday; }
    /// The buttons in the order of TDateButtonMode.
    const std::array<TDateSpeedButton*, 4>& Buttons() const { return FButtons; }
    /// The month or year menu last opened (nullptr before); owned by the panel.
    QMenu* MonthMenu() const { return FMonthMenu; }
    QMenu* YearMenu() const { return FYearMenu; }
    /// Shows the month of the edit in the labels and the grid.
    void Refresh();
    /// Opens the month (year) menu with the checked item under the global point at.
    void ShowMonthMenu(QPoint at);
    void ShowYearMenu(QPoint at);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Navigate(TDateButtonMode mode);

    TCustomDateTimeEdit* FEdit;
    TDateSelector* FSelector;
    TPopupLabel* FMonth;
    TPopupLabel* FYear;
    TPopupLabel* FToday;
    QMenu* FMonthMenu = nullptr;
    QMenu* FYearMenu = nullptr;
    std::array<TDateSpeedButton*, 4> FButtons{};
};

/// The clock face: pressing or dragging sets the time, releasing closes the popup.
class TTimeSelector : public QWidget {
public:
    explicit TTimeSelector(QWidget* panel, TCustomDateTimeEdit* edit);

    /// Draws the face of value into image (its whole size): dots, numbers and hands.
    static void PaintFace(QImage& image, TDateTime value);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void Pick(QPointF at);

    TCustomDateTimeEdit* FEdit;
    bool FPicking = false;
};

/// The clock popup; the present-time label refreshes every second.
class TTimePanel : public QWidget {
public:
    explicit TTimePanel(TCustomDateTimeEdit* edit);

    TTimeSelector* Selector() const { return FSelector; }
    TPopupLabel* NowLabel() const { return FNow; }
    /// The buttons of the hours 8, 12, 16 and 20.
    const std::array<TPopupSpeedButton*, 4>& HourButtons() const { return FHours; }
    /// Shows the present time in the label.
    void RefreshNow();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TCustomDateTimeEdit* FEdit;
    TTimeSelector* FSelector;
    QTimer* FTimer;
    TPopupLabel* FNow;
    std::array<TPopupSpeedButton*, 4> FHours{};
};

} // namespace ovl
