/*
 * Draws and runs the two drop-downs of the date and time edit, a month calendar and an analogue
 * clock. Neither panel keeps a value of its own: a click or drag is turned into a date or time and
 * handed to the edit, whose textChanged signal then brings the labels and drawings up to date.
 * Both selectors paint through a static function that takes plain values and an image, so the
 * picture does not depend on a widget. A final pick ends with PostCloseUp, while month and year
 * navigation does not call it.
 */
#include "controls/edits/DateTimePopups.h"

#include "controls/SoftPixels.h"
#include "controls/edits/DateTimeEdit.h"
#include "controls/edits/DateTimePicking.h"
#include "platform/rtl/Format.h"

#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <qdrawutil.h>

#include <cmath>
#include <numbers>

namespace ovl {

namespace {

constexpr const char* ClockFontFamily = "MS Sans Serif";

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

QColor QColorResolved(TColor color)
{
    return QColor::fromRgb(QRgbOf(color));
}

TPopupLabel* MakeLabel(QWidget* parent, QRect geometry, bool bold)
{
    auto* label = new TPopupLabel(parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignCenter);
    label->setCursor(Qt::PointingHandCursor);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColorResolved(clWindowText));
    label->setPalette(palette);
    if (bold) {
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

// The plain look: raised strips around the inner control and the window
// colour behind it.
void PaintFrame(QWidget* panel, const QRect& inner)
{
    QPainter painter(panel);
    const QBrush face = panel->palette().button();
    // The strips above and below take the full width and those at the sides just the height of
    // inner, so no two overlap. QRect's bottom() and right() name the last pixel inside: with
    // inner at 8, 30 and 190 by 106 in a panel of 206 by 153, bottom() is 135, so the lower strip
    // starts at 136 and is 17 high.
    const QRect above(0, 0, panel->width(), inner.top());
    const QRect below(0, inner.bottom() + 1, panel->width(), panel->height() - inner.bottom() - 1);
    const QRect left(0, inner.top(), inner.left(), inner.height());
    const QRect right(inner.right() + 1, inner.top(), panel->width() - inner.right() - 1,
                      inner.height());
    for (const QRect& r : {above, below, left, right})
        qDrawShadePanel(&painter, r, panel->palette(), false, 1, &face);
    painter.fillRect(inner, QColorResolved(clWindow));
}

bool IsLeftRelease(QEvent* e)
{
    // The type is tested first because the cast is valid for mouse events alone.
    return e->type() == QEvent::MouseButtonRelease &&
           static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
}

// Opens menu with checked lying under the global point at.
void PopupWithCheckedAt(QMenu* menu, QAction* checked, QPoint at)
{
    // Item positions depend on the menu's style and size, so both are settled before asking for
    // them. An item whose centre lies 50 pixels down puts the menu's top 50 pixels above the
    // point; with no checked item the offset is 0.
    menu->ensurePolished();
    menu->adjustSize();
    const int offset = checked ? menu->actionGeometry(checked).center().y() : 0;
    menu->popup(QPoint(at.x() + 1, at.y() - offset));
}

} // namespace

// --- Navigation button

TDateSpeedButton::TDateSpeedButton(QWidget* parent, TDateButtonMode mode)
    : TPopupSpeedButton(parent), FMode(mode)
{
    setArrowType(mode == dbmPrevMonth || mode == dbmPrevYear ? Qt::LeftArrow : Qt::RightArrow);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

// --- The month grid

TDateSelector::TDateSelector(QWidget* panel, TCustomDateTimeEdit* edit)
    : QWidget(panel), FEdit(edit)
{
    // paintEvent covers the whole widget with its image, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The days are compared as whole numbers, so today and current must come without a time of day;
// value may carry one, as it is floored here.
void TDateSelector::PaintGrid(QImage& image, TDateTime value, TDateTime today, TDateTime current,
                              const std::array<std::string, 7>& shortDayNames)
{
    image.fill(QColorResolved(clWindow));
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());

    painter.setPen(QColorResolved(clActiveCaption));
    for (int c = 0; c < 7; ++c) {
        const QString name = Q(shortDayNames[(c + 1) % 7]); // Monday first
        const int width = metrics.horizontalAdvance(name);
        // Centres the name in its column: a width of 20 gives (27 - 20) / 2 + 1 = 4 pixels from
        // the column's edge. For a name wider than the column the difference is negative: 30 gives
        // -1 + 1 = 0, which the next step makes 1.
        int x = c * CalendarColumnWidth + (CalendarColumnWidth - width) / 2 + 1;
        if (width % 2 == 0 && width >= 28)
            ++x;
        painter.drawText(x, 1 + metrics.ascent(), name);
    }
    painter.setPen(QColorResolved(clWindowText));
    painter.drawLine(4, 14, 186, 14);

    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    const TDateTime first = CalendarFirstCell(year, month);
    const TDateTime chosen = std::floor(value);
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 7; ++c) {
            // Days are counted on from the first cell: row 2, column 3 is first + 10. Cells before
            // and after the month thus show its neighbours' days, in grey.
            const TDateTime date = first + c + (r - 1) * 7;
            int y = 0, m = 0, d = 0;
            DecodeDate(date, y, m, d);
            const TCellRect cell = CalendarCellRect(c, r);
            const QRect rect(QPoint(cell.Left, cell.Top), QPoint(cell.Right, cell.Bottom));
            QColor text = QColorResolved(m == month ? clWindowText : clGrayText);
            if (date == chosen) {
                painter.fillRect(rect, QColorResolved(clActiveCaption));
                text = QColorResolved(clCaptionText);
            }
            // Several marks can fall on one cell, so they are layered: fill, red frame, dotted
            // frame one pixel further in, number last. drawRect paints one pixel beyond the right
            // and bottom of its rectangle, so the adjustments keep the frames inside the cell.
            if (date == today) {
                painter.setPen(Qt::red);
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
            }
            if (current != 0 && date == current) {
                painter.setPen(QPen(QColorResolved(clWindowText), 1, Qt::DotLine));
                painter.drawRect(rect.adjusted(1, 1, -2, -2));
            }
            painter.setPen(text);
            painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop, QString::number(d));
        }
}

void TDateSelector::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    // An edit of the time style has no date to show; 0 stands for 30-12-1899, so the grid is that
    // of December 1899.
    const TDateTime value = FEdit->Style() == dtTime ? 0 : std::floor(FEdit->Value());
    PaintGrid(image, value, std::floor(FEdit->Now()), FCurrent,
              FEdit->FormatSettings().ShortDayNames);
    QPainter(this).drawImage(0, 0, image);
}

void TDateSelector::Track(QPoint at)
{
    int year = 0, month = 0, day = 0;
    DecodeDate(FEdit->Value(), year, month, day);
    // The first cell is worked out from the month of the edit's value, as PaintGrid does, so that
    // the point is matched to the days on display. Outside the rows FCurrent becomes 0 and the
    // mark disappears.
    FCurrent = CalendarDateAt(CalendarFirstCell(year, month), at.x(), at.y());
    repaint();
}

void TDateSelector::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FTracking = true;
    Track(e->position().toPoint());
}

void TDateSelector::mouseMoveEvent(QMouseEvent* e)
{
    // Qt also sends moves while another button is held; those must not mark a day.
    if (FTracking)
        Track(e->position().toPoint());
}

void TDateSelector::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !FTracking)
        return;
    FTracking = false;
    // Released outside the cells, the drag picks nothing and the popup is not told to close.
    if (FCurrent == 0)
        return;
    const TDateTime value = FEdit->Value();
    // The day comes from the grid and the fraction from the edit: with 45000.75 in the edit and
    // day 45010 marked, the new value is 45010.75, still 18:00.
    FEdit->SetValueNotify(FCurrent + (value - std::floor(value)));
    FCurrent = 0;
    FEdit->PostCloseUp();
}

// --- The calendar panel

TDatePanel::TDatePanel(TCustomDateTimeEdit* edit) : QWidget(edit), FEdit(edit)
{
    constexpr int F = 1, A = 8; // the plain look
    resize(206, 153);
    FSelector = new TDateSelector(this, edit);
    FSelector->setGeometry(8, 30, 190, 106);
    FMonth = MakeLabel(this, QRect(22, 8, A + 63, 15), false);
    FYear = MakeLabel(this, QRect(A + 120, 8, A + 48, 15), false);
    FToday = MakeLabel(this, QRect(32, 138, 158, 15), true);
    FToday->setText(
        Q(Format(SDateToday, DateToStr(std::floor(edit->Now()), edit->FormatSettings()))));
    // The order must be that of TDateButtonMode, since i is cast to it: 8 and 94 stand on either
    // side of the month label, 114 and 185 on either side of the year label.
    const int lefts[4] = {F + 7, F + A + 85, F + A + 105, F + 2 * A + 168};
    for (int i = 0; i < 4; ++i) {
        auto* button = new TDateSpeedButton(this, TDateButtonMode(i));
        button->setGeometry(lefts[i], F + 6, 15 - 2 * F, 17 - 2 * F);
        connect(button, &QToolButton::clicked, this, [this, i] { Navigate(TDateButtonMode(i)); });
        FButtons[i] = button;
    }
    for (QWidget* label : {FMonth, FYear, FToday})
        label->installEventFilter(this);
    // The navigation and menu handlers do not call Refresh; they rely on the edit's text changing.
    // With this as context, the connection ends with the panel.
    connect(edit, &QLineEdit::textChanged, this, [this] { Refresh(); });
    Refresh();
    // An explicit hide keeps the panel from appearing along with the edit; it has to be shown by a
    // call of its own.
    hide();
}

void TDatePanel::Refresh()
{
    FSelector->update();
    FMonth->setText(Q(FEdit->FormatSettings().LongMonthNames[FEdit->DateMonth() - 1]));
    FYear->setText(Q(Format(SDateYear, FEdit->DateYear())));
}

void TDatePanel::Navigate(TDateButtonMode mode)
{
    switch (mode) {
    case dbmPrevMonth:
    case dbmNextMonth:
        // StepDateTime carries into the year, so one step down from January gives December of the
        // year before.
        FEdit->SetValueNotify(
            StepDateTime(FEdit->Value(), dtfMonth, mode == dbmNextMonth ? uddUp : uddDown));
        break;
    case dbmPrevYear:
        FEdit->SetDateYear(FEdit->DateYear() - 1);
        break;
    case dbmNextYear:
        FEdit->SetDateYear(FEdit->DateYear() + 1);
        break;
    }
}

void TDatePanel::ShowMonthMenu(QPoint at)
{
    // popup() returns at once, so the menu has to outlive this call. It is kept until the next
    // opening deletes it here, and a pointer taken from MonthMenu() is valid no longer than that.
    delete FMonthMenu;
    FMonthMenu = new QMenu(this);
    QAction* checked = nullptr;
    for (int month : MonthMenuLayout()) {
        if (month == 0) {
            FMonthMenu->addSeparator();
            continue;
        }
        QAction* action =
            FMonthMenu->addAction(Q(FEdit->FormatSettings().LongMonthNames[month - 1]));
        action->setCheckable(true);
        if (month == FEdit->DateMonth()) {
            action->setChecked(true);
            checked = action;
        }
        connect(action, &QAction::triggered, this, [this, month] { FEdit->SetDateMonth(month); });
    }
    PopupWithCheckedAt(FMonthMenu, checked, at);
}

void TDatePanel::ShowYearMenu(QPoint at)
{
    // Replaced on each opening like the month menu, since the nine years depend on the edit's
    // present year.
    delete FYearMenu;
    FYearMenu = new QMenu(this);
    QAction* checked = nullptr;
    const int current = FEdit->DateYear();
    for (int year : YearMenuYears(current)) {
        QAction* action = FYearMenu->addAction(Q(YearMenuCaption(year)));
        action->setCheckable(true);
        if (year == current) {
            action->setChecked(true);
            checked = action;
        }
        connect(action, &QAction::triggered, this, [this, year] { FEdit->SetDateYear(year); });
    }
    PopupWithCheckedAt(FYearMenu, checked, at);
}

bool TDatePanel::eventFilter(QObject* watched, QEvent* e)
{
    if (!IsLeftRelease(e))
        return QWidget::eventFilter(watched, e);
    const QPoint at = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
    if (watched == FMonth) {
        ShowMonthMenu(at);
    } else if (watched == FYear) {
        ShowYearMenu(at);
    } else if (watched == FToday) {
        FEdit->SetValueNotify(std::floor(FEdit->Now()));
        FEdit->PostCloseUp();
    }
    // The release is consumed here, so the label does not handle it as well.
    return true;
}

void TDatePanel::paintEvent(QPaintEvent*)
{
    // This comes first because it paints the strip on which the red sample lies. Its painter is
    // gone on return, as it must be before another opens on the same widget.
    PaintFrame(this, FSelector->geometry());
    // How today is marked in the grid.
    QPainter painter(this);
    painter.setPen(Qt::red);
    painter.setBrush(QColorResolved(clWindow));
    painter.drawRect(QRect(QPoint(8, 139), QPoint(25, 149)));
}

void TDatePanel::mouseReleaseEvent(QMouseEvent* e)
{
    // A mouse event counts as accepted unless the base class ignores it. Leaving the base class
    // out for the right button stops that release here, while the others go on to the parent
    // widget.
    if (e->button() != Qt::RightButton)
        QWidget::mouseReleaseEvent(e);
}

// --- The clock face

TTimeSelector::TTimeSelector(QWidget* panel, TCustomDateTimeEdit* edit)
    : QWidget(panel), FEdit(edit)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTimeSelector::PaintFace(QImage& image, TDateTime value)
{
    image.fill(QColorResolved(clWindow));
    const int cx = image.width() / 2;
    const int cy = image.height() / 2;
    // The 13 pixels leave room for the numbers around the dial. The selector's 134 by 118 pixels
    // give cx = 67, cy = 59 and r = 46, so the hour hand is 27 long and the minute hand 38.
    const double r = std::min(cx, cy) - 13;
    // On a smaller dial the hour hand would shrink to nothing or turn negative, so just the
    // background is drawn.
    if (r <= 20)
        return;
    const TColor shadow = ColorToRGB(clBtnShadow);
    const TColor caption = ColorToRGB(clActiveCaption);
    const double hour = HourHandAngle(value), minute = MinuteHandAngle(value);
    // The angles run clockwise from the top and y grows downwards, hence sine for x and minus
    // cosine for y: a quarter turn points to the right.
    const double hx = cx + std::sin(hour) * (r - 19), hy = cy - std::cos(hour) * (r - 19);
    const double mx = cx + std::sin(minute) * (r - 8), my = cy - std::cos(minute) * (r - 8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = std::hypot(px - cx, py - cy);
            // Nothing in this loop reaches that far, as the outermost dots end at r - 1.5; leaving
            // early saves the sixty dot distances.
            if (d > r + 2)
                continue;
            // The last argument falls with the distance from the shape, which softens its edge: 3
            // - d reaches 0 three pixels from the centre. Later calls lie over earlier ones, so
            // the minute hand crosses above the hour hand.
            BlendPixel(image, x, y, shadow, 5 - d);
            BlendPixel(image, x, y, clBlack, 3 - d);
            BlendPixel(image, x, y, clBlack, 0.8 * (1.5 - SegmentDistance(px, py, cx, cy, hx, hy)));
            BlendPixel(image, x, y, caption, 0.6 * (1 - SegmentDistance(px, py, cx, cy, mx, my)));
            for (int i = 0; i < 60; ++i) {
                // Dots stand six degrees apart, with larger ones at the hours: i = 15 is a quarter
                // turn, at (110, 59) in the selector's size.
                const double a = i * std::numbers::pi / 30;
                const double dx = cx + std::sin(a) * (r - 3), dy = cy - std::cos(a) * (r - 3);
                const double size = i % 5 == 0 ? 1.5 : 0.8;
                BlendPixel(image, x, y, clBlack, size - std::hypot(px - dx, py - dy));
            }
        }

    QPainter painter(&image);
    for (int h = 1; h <= 12; ++h) {
        const bool main = h % 3 == 0;
        QFont font(ClockFontFamily);
        font.setPointSize(main ? 8 : 7);
        painter.setFont(font);
        painter.setPen(main ? QColor(Qt::red) : QColorResolved(clActiveCaption));
        const QString text = QString::number(h);
        const QFontMetrics metrics(font);
        const double a = h * std::numbers::pi / 6;
        // The numbers stand outside the dots, each text box centred on its point: with r = 46 the
        // 3 is centred at (120, 59).
        const double reach = r + 7;
        const QPointF centre(cx + std::sin(a) * reach, cy - std::cos(a) * reach);
        const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
        painter.drawText(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size),
                         Qt::AlignCenter, text);
    }
}

void TTimeSelector::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    PaintFace(image, FEdit->Value());
    QPainter(this).drawImage(0, 0, image);
}

void TTimeSelector::Pick(QPointF at)
{
    const TDateTime value = FEdit->Value();
    // Whole-number halves, as in PaintFace, measure the pointer from the centre that was drawn.
    // The present value settles the half of the day: with 11:58 in the edit, pointing straight up
    // gives 12:00 and not 0:00. Each move starts from the edit's latest value, so dragging on past
    // the top carries into the other half.
    const TDateTime time = ClockPickTime(at.x() - width() / 2, at.y() - height() / 2, value);
    // The date is kept, so dragging past midnight changes the time but not the day.
    FEdit->SetValueNotify(std::floor(value) + time);
    repaint();
}

void TTimeSelector::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    FPicking = true;
    Pick(e->position());
}

void TTimeSelector::mouseMoveEvent(QMouseEvent* e)
{
    if (FPicking)
        Pick(e->position());
}

void TTimeSelector::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !FPicking)
        return;
    // The press and the moves have already set the time, so the release just closes.
    FPicking = false;
    FEdit->PostCloseUp();
}

// --- The clock panel

TTimePanel::TTimePanel(TCustomDateTimeEdit* edit) : QWidget(edit), FEdit(edit)
{
    constexpr int F = 1; // the plain look
    resize(150, 170);
    FSelector = new TTimeSelector(this, edit);
    FSelector->setGeometry(8, 35, 134, 118);
    FNow = MakeLabel(this, QRect(0, 155, 150, 15), true);
    FNow->installEventFilter(this);
    for (int i = 0; i < 4; ++i) {
        const int hour = 8 + 4 * i;
        auto* button = new TPopupSpeedButton(this);
        button->setText(QString::number(hour) + ":00");
        button->setGeometry(F + 5 + 35 * i, F + 5, 35 - 2 * F, 25 - 2 * F);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, hour] {
            // A time is a fraction of a day, 16:00 being 16 / 24.0 = 0.6667; whole-number division
            // would give 0.
            FEdit->SetValueNotify(hour / 24.0);
            FEdit->PostCloseUp();
        });
        FHours[i] = button;
    }
    // The timer is a child of the panel and goes with it. Its first tick comes after a second, so
    // RefreshNow is also called below to fill the label at once.
    FTimer = new QTimer(this);
    FTimer->setInterval(1000);
    connect(FTimer, &QTimer::timeout, this, [this] { RefreshNow(); });
    FTimer->start();
    connect(edit, &QLineEdit::textChanged, FSelector, [this] { FSelector->update(); });
    RefreshNow();
    hide();
}

void TTimePanel::RefreshNow()
{
    FNow->setText(Q(Format(STimeNow, TimeToStr(FEdit->Now(), FEdit->FormatSettings()))));
}

bool TTimePanel::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != FNow || !IsLeftRelease(e))
        return QWidget::eventFilter(watched, e);
    FEdit->SetValueNotify(FEdit->Now());
    FEdit->PostCloseUp();
    return true;
}

void TTimePanel::paintEvent(QPaintEvent*)
{
    PaintFrame(this, FSelector->geometry());
}

void TTimePanel::mouseReleaseEvent(QMouseEvent* e)
{
    // Right releases stop here, as in TDatePanel.
    if (e->button() != Qt::RightButton)
        QWidget::mouseReleaseEvent(e);
}

} // namespace ovl
