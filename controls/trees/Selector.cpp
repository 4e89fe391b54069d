/*
 * Draws a value box with an arrow and runs the popup grid in which a cell is picked. Mouse input
 * on the box or on the grid image is forwarded to the selector, which holds the state: current
 * cell, hot cell, pressed flag. A choice in the grid runs from a point through GetCellAt and
 * SelectCell to Change, which fires OnChange. DoDropDown records the open selector for the thread
 * and installs an application-wide event filter; CloseUp undoes both, so the two must stay paired.
 */
#include "controls/trees/Selector.h"

#include "base/gui/ImageList.h"
#include "controls/colors/ColorRefOf.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/gdi/QtBridge.h"
#include "platform/gdi/metafiles/RecordingDC.h"
#include "platform/ui/PopupWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

namespace ovl {

namespace {

// The look of visual themes is the one drawn here.
constexpr int ThemeOffset = 1;

// The selector whose popup is open, and the guard of a close under way.
thread_local QPointer<TCustomSelector> OpenSelectorRecord;
// Shared by the selectors of a thread and set only while CloseUp hides a popup, so that a nested
// CloseUp returns at once.
thread_local bool ClosingUp = false;

// Draws a one-pixel bevel just inside r. A GDI line leaves out its end point, so the last line
// aims at Left - 1 to reach the corner: for {0, 0, 10, 10} the bottom line runs from x = 9 down to
// x = 0.
void Edge(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    canvas.Pen().SetColor(ColorRefOf(topLeft));
    canvas.MoveTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
    canvas.Pen().SetColor(ColorRefOf(bottomRight));
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Left - 1, r.Bottom - 1);
}

// Paints on a widget through an off-screen image and one copy.
template <class TPaint> void PaintOffScreen(QWidget* w, TPaint paint)
{
    if (w->width() <= 0 || w->height() <= 0)
        return;
    QImage image(w->width(), w->height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The inner scope ends the canvas, then its DC, before the image is drawn on the widget.
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        paint(canvas);
    }
    QPainter(w).drawImage(0, 0, image);
}

} // namespace

// Falls back to the primary screen when w is null or has no screen, then to 96.
int SelectorPixelsPerInch(const QWidget* w)
{
    const QScreen* s = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return s ? int(s->logicalDotsPerInchY()) : 96;
}

/// Fills the selector and paints the value box; takes the mouse.
class TSelectorImage : public QWidget {
public:
    TSelectorImage(TCustomSelector* selector) : QWidget(selector), SelectorGrid(selector)
    {
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
    }

    TCustomSelector* SelectorGrid;

protected:
    void paintEvent(QPaintEvent*) override
    {
        PaintOffScreen(this, [this](TCanvas& canvas) { SelectorGrid->PaintValueBox(canvas); });
    }
    // Qt keeps sending moves and the release to the widget that got the press, even outside it.
    // Positions are therefore passed on in global pixels, which the selector can map into the
    // popup.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            SelectorGrid->ValueBoxPress();
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            SelectorGrid->ValueBoxRelease(e->globalPosition().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        SelectorGrid->ValueBoxMove(e->globalPosition().toPoint());
    }
    void leaveEvent(QEvent*) override { update(); }
};

// ---- arrow button

TComboButton::TComboButton(QWidget* parent) : QToolButton(parent)
{
    setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
}

// ---- popup image

TPopupImage::TPopupImage(TCustomSelector* selector, QWidget* parent)
    : QWidget(parent), SelectorGrid(selector)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

void TPopupImage::paintEvent(QPaintEvent*)
{
    PaintOffScreen(this, [this](TCanvas& canvas) {
        SelectorGrid->PaintPopupImage(canvas, width(), height());
    });
}

void TPopupImage::mouseMoveEvent(QMouseEvent* e)
{
    SelectorGrid->TrackHot(this, e->position().toPoint());
}

// Only the first release after a drop-down chooses. DoDropDown resets Counter to 0, and
// ValueBoxRelease also raises it when a drag from the box has already chosen a cell.
void TPopupImage::mouseReleaseEvent(QMouseEvent* e)
{
    if (Counter++ > 0)
        return;
    const QPoint p = e->position().toPoint();
    SelectorGrid->PopupClick(p.x(), p.y());
}

// ---- selector

TCustomSelector::TCustomSelector(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    const int ppi = SelectorPixelsPerInch(this);
    // Integer arithmetic rounds down: 64 x 21 at 96 pixels per inch, 96 x 31 at 144.
    resize(ppi * 64 / 96, ppi * 21 / 96);
    FSelectorImage = new TSelectorImage(this);
    FButton = new QWidget(this);
    FSpdButton = new TComboButton(FButton);
    QObject::connect(FSpdButton, &QToolButton::clicked, this, [this] { ButtonClick(); });
    FPopupWindow = new TPopupWindow(this);
    FPopupWindow->hide();
    // Needs the three child widgets made above, because it ends in LayoutButton, which places
    // them.
    AdjustSize();
}

TCustomSelector::~TCustomSelector()
{
    if (FImages)
        FImages->RemoveFreeNotification(this);
    // The popup goes quietly: the derived parts that a close-up handler
    // would reach are gone already.
    if (IsDroppedDown()) {
        // The application must not keep a filter that points to a dying selector.
        qApp->removeEventFilter(this);
        FPopupWindow->hide();
    }
    if (OpenSelectorRecord == this)
        OpenSelectorRecord = nullptr;
}

TCustomSelector* TCustomSelector::OpenSelector()
{
    return OpenSelectorRecord.data();
}

// Calls the virtual CreatePopupControl, so it must not run from the constructor, where an override
// would not be reached yet. The control is made once and kept. Reparenting hides a widget in Qt,
// hence the setVisible(true) in DoDropDown.
QWidget* TCustomSelector::PopupControl()
{
    if (!FPopupImage) {
        FPopupImage = CreatePopupControl();
        if (!FPopupImage)
            FPopupImage = new TPopupImage(this, FPopupWindow);
        else
            FPopupImage->setParent(FPopupWindow);
    }
    return FPopupImage;
}

// Made on the first call and kept. FMeasureDC is declared before FMeasureCanvas, so the canvas is
// destroyed before the DC it draws on.
TCanvas& TCustomSelector::GetCanvas()
{
    if (!FMeasureCanvas) {
        FMeasureDC = std::make_unique<TRecordingDC>();
        FMeasureCanvas = std::make_unique<TCanvas>(FMeasureDC.get());
    }
    return *FMeasureCanvas;
}

// The window's visibility is the only record of the open state; there is no flag to keep in step.
bool TCustomSelector::IsDroppedDown() const
{
    return FPopupWindow && FPopupWindow->isVisible();
}

// ---- properties

void TCustomSelector::SetStyle(TSelectorStyle value)
{
    if (value != FStyle) {
        FStyle = value;
        update();
        FSelectorImage->update();
    }
}

// Leaves the current cell as it is and does not fire OnChange, so clearing the flag again shows
// the previous cell.
void TCustomSelector::SetNone(bool value)
{
    if (value != FNone) {
        FNone = value;
        FSelectorImage->update();
    }
}

void TCustomSelector::SetBorderStyle(TBorderStyle value)
{
    if (value != FBorderStyle) {
        FBorderStyle = value;
        AdjustSize();
        FSelectorImage->update();
    }
}

void TCustomSelector::SetAutoHeight(bool value)
{
    if (value != FAutoHeight) {
        FAutoHeight = value;
        AdjustSize();
    }
}

void TCustomSelector::SetShowFocusRect(bool value)
{
    if (value != FShowFocusRect) {
        FShowFocusRect = value;
        FSelectorImage->update();
    }
}

void TCustomSelector::SetImages(TImageList* value)
{
    if (value == FImages)
        return;
    // The old list must drop its callback first, or its later destruction would clear a pointer
    // that by then names another list.
    if (FImages)
        FImages->RemoveFreeNotification(this);
    FImages = value;
    if (FImages)
        FImages->FreeNotification(this, [this](const TImageList*) {
            FImages = nullptr;
            FSelectorImage->update();
        });
    if (FImageIndex >= 0)
        FSelectorImage->update();
}

void TCustomSelector::SetImageIndex(int value)
{
    value = std::max(-1, value);
    if (value != FImageIndex) {
        FImageIndex = value;
        if (FImages)
            FSelectorImage->update();
    }
}

// Counts below 1 are ignored, which keeps the clamp range in SelectCell valid. SelectCell then
// pulls the current cell back into the grid: going from 4 columns to 2 with column 3 current
// selects column 1 and fires OnChange.
void TCustomSelector::SetGridColCount(int value)
{
    if (value > 0 && value != FGridColCount) {
        FGridColCount = value;
        SelectCell(FCurCol, FCurRow);
    }
}

void TCustomSelector::SetGridRowCount(int value)
{
    if (value > 0 && value != FGridRowCount) {
        FGridRowCount = value;
        SelectCell(FCurCol, FCurRow);
    }
}

// ---- layout

int TCustomSelector::AutoHeightValue() const
{
    return SelectorPixelsPerInch(this) * 21 / 96 - (FBorderStyle == bsNone ? 4 : 0);
}

// Must run after each change that affects the automatic height, that is, of the border style or of
// AutoHeight.
void TCustomSelector::AdjustSize()
{
    setSizePolicy(QSizePolicy::Preferred,
                  FAutoHeight ? QSizePolicy::Fixed : QSizePolicy::Preferred);
    updateGeometry();
    if (FAutoHeight) {
        const int h = AutoHeightValue();
        if (h != height())
            resize(width(), h); // lays out the button
    }
    // Called directly as well, since the resize may have been skipped, and Qt holds back the
    // resize event of a hidden widget until it is shown.
    LayoutButton();
}

QSize TCustomSelector::sizeHint() const
{
    return {SelectorPixelsPerInch(this) * 64 / 96, AutoHeightValue()};
}

QSize TCustomSelector::minimumSizeHint() const
{
    const int arrow = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return {arrow + 16, FAutoHeight ? AutoHeightValue() : 8};
}

// With a frame the button sits one pixel inside it: a 64 x 21 selector and a 16 pixel arrow give x
// = 47, y = 1, height 19. Without a frame it takes the full height at the right edge.
void TCustomSelector::LayoutButton()
{
    const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const int t = ThemeOffset;
    if (FBorderStyle == bsSingle)
        FButton->setGeometry(width() - w - 2 + t, 2 - t, w, height() - 4 + 2 * t);
    else
        FButton->setGeometry(width() - w, 0, w, height());
    FSpdButton->setGeometry(0, 0, FButton->width(), FButton->height());
    FSelectorImage->setGeometry(0, 0, width(), height());
    // The value box covers the whole selector, so the button has to lie above it to be seen and
    // clicked.
    FButton->raise();
}

void TCustomSelector::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutButton();
}

// ---- geometry of the grid

void TCustomSelector::GetCellAt(int x, int y, int& col, int& row) const
{
    col = (x - 2) / (FGridColWidth + 4);
    row = (y - 2) / (FGridRowHeight + 4);
}

// The gap between neighbours is 4 pixels. With 12 pixel cells, column 0 spans 4 to 16 and column 1
// spans 20 to 32, right edges excluded. An override must stay in step with GetCellAt, or clicks
// and drawing disagree.
void TCustomSelector::GetCellsRect(int col, int row, int col2, int row2, TRect& rect) const
{
    const int w = FGridColWidth + 4;
    const int h = FGridRowHeight + 4;
    rect = {4 + col * w, 4 + row * h, (col2 + 1) * w, (row2 + 1) * h};
}

void TCustomSelector::GetHotRect(int col, int row, TRect& rect) const
{
    GetCellsRect(col, row, col, row, rect);
}

// For a 64 x 21 box with a 16 pixel button this is {2, 2, 47, 19}; without a frame it grows by one
// pixel on each side.
void TCustomSelector::GetFocusRect(TRect& rect) const
{
    const int t = ThemeOffset;
    rect = {3 - t, 3 - t, width() + 3 * t - FButton->width() - 4, height() + t - 3};
    if (FBorderStyle == bsNone)
        rect = {rect.Left - 1, rect.Top - 1, rect.Right + 1, rect.Bottom + 1};
}

void TCustomSelector::SetHotCell(int col, int row, const TRect& cellRect)
{
    (void)cellRect;
    // Mouse moves within one cell end here and cause no repaint.
    if (col == FLastCol && row == FLastRow)
        return;
    FLastCol = col;
    FLastRow = row;
    if (FPopupImage)
        FPopupImage->update();
}

// ---- value

void TCustomSelector::SelectCell(int col, int row)
{
    col = std::clamp(col, 0, FGridColCount - 1);
    row = std::clamp(row, 0, FGridRowCount - 1);
    if (col == FCurCol && row == FCurRow && !FNone)
        return;
    FNone = false;
    FCurCol = col;
    FCurRow = row;
    Change();
    FSelectorImage->update();
}

void TCustomSelector::Change()
{
    if (OnChange)
        OnChange(this);
    FSelectorImage->update();
}

// Because the popup closes first, OnCloseUp handlers still see the old cell, and OnChange follows
// only if the cell differs or none was current. A click in the outer margin is clamped: with four
// 12 pixel columns, x = 66 gives column 4 and selects 3.
void TCustomSelector::PopupClick(int x, int y)
{
    CloseUp(true);
    int col = 0, row = 0;
    GetCellAt(x, y, col, row);
    SelectCell(col, row);
}

// ---- drop-down and close-up

void TCustomSelector::ButtonClick()
{
    if (!isEnabled())
        return;
    // A selector that is itself a top-level window does not ask for the focus.
    if (window() != this)
        setFocus(Qt::MouseFocusReason);
    DropDown();
}

void TCustomSelector::DropDown()
{
    TCustomSelector* open = OpenSelectorRecord.data();
    if (open && open != this)
        open->CloseUp(false);
    QToolTip::hideText();
    if (IsDroppedDown()) {
        CloseUp(false);
        return;
    }
    if (isEnabled()) {
        FSelectorImage->update();
        DoDropDown();
    }
}

void TCustomSelector::DoDropDown()
{
    if (OnDropDown) {
        bool handled = false;
        OnDropDown(this, handled);
        if (handled)
            return;
    }
    // No cell is hot until the mouse moves over the grid.
    FLastCol = FLastRow = -1;
    QWidget* control = PopupControl();
    control->setVisible(true);
    if (auto* image = dynamic_cast<TPopupImage*>(control)) {
        image->Counter = 0;
        TRect r;
        GetCellsRect(0, 0, FGridColCount - 1, FGridRowCount - 1, r);
        // GetCellsRect starts at 4, so adding 4 gives an equal margin at the far side: 4 x 4 cells
        // of 12 pixels make a 68 x 68 image.
        image->setGeometry(0, 0, r.Right + 4, r.Bottom + 4);
    } else {
        control->move(0, 0);
    }
    FPopupWindow->setMinimumWidth(control->minimumWidth());
    // A control from CreatePopupControl keeps its own size, and the window takes it over.
    FPopupWindow->resize(control->size());
    FPopupWindow->ShowNextTo(this, {0, 0, width(), height()});
    OpenSelectorRecord = this;
    qApp->installEventFilter(this);
}

// Does nothing when the popup is not shown, so callers need not check and OnCloseUp fires once per
// closing.
void TCustomSelector::CloseUp(bool valueSelected)
{
    if (!IsDroppedDown() || ClosingUp)
        return;
    ClosingUp = true;
    qApp->removeEventFilter(this);
    QToolTip::hideText();
    // Hiding may move the focus and come back here through focusOutEvent; ClosingUp stops that
    // second pass.
    FPopupWindow->hide();
    if (OpenSelectorRecord == this)
        OpenSelectorRecord = nullptr;
    FSelectorImage->update();
    // Cleared before OnCloseUp, so that a handler may open and close a popup itself.
    ClosingUp = false;
    if (OnCloseUp)
        OnCloseUp(this, valueSelected);
}

// The arrow button counts as owned. Otherwise its press would close the popup through the event
// filter and the click that follows would open it again, instead of toggling it.
bool TCustomSelector::OwnsWidget(const QObject* object) const
{
    for (const QObject* o = object; o; o = o->parent())
        if (o == this || o == FPopupWindow)
            return true;
    return false;
}

// Sees the events of the whole application while the popup is open. Qt delivers a press to the
// native window object before the widget; that object is no widget and is skipped, since
// OwnsWidget could not match it. The press is not consumed and still reaches its target.
bool TCustomSelector::eventFilter(QObject* watched, QEvent* event)
{
    // Hints are off while the popup is open.
    if (event->type() == QEvent::ToolTip)
        return true;
    // A press anywhere else cancels the popup.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() &&
        !OwnsWidget(watched) && IsDroppedDown())
        CloseUp(false);
    return false;
}

void TCustomSelector::keyPressEvent(QKeyEvent* event)
{
    const bool f4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier;
    const bool altDown = event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier;
    if (f4 || altDown) {
        ButtonClick();
        event->accept();
        return;
    }
    // Escape is consumed only while the popup is open; otherwise it goes on to the base class, so
    // that a dialog, for instance, can react.
    if (event->key() == Qt::Key_Escape && IsDroppedDown()) {
        CloseUp(false);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Losing the focus cancels the popup, so a control in it that takes the focus would close it. The
// standard grid uses Qt::NoFocus.
void TCustomSelector::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    CloseUp(false);
    FSelectorImage->update();
}

void TCustomSelector::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        CloseUp(false);
        FSpdButton->setEnabled(isEnabled());
        FSelectorImage->update();
    }
}

// ---- mouse on the value box

void TCustomSelector::ValueBoxPress()
{
    if (focusPolicy() != Qt::NoFocus)
        setFocus(Qt::MouseFocusReason);
    if (IsDroppedDown()) {
        CloseUp(false);
        return;
    }
    if (FStyle == ssDropDown) {
        FPressed = true;
        FSelectorImage->update();
    } else {
        DropDown();
    }
}

void TCustomSelector::ValueBoxRelease(const QPoint& global)
{
    // The flag is cleared on every path, so a press can count for one release only.
    const bool wasPressed = FPressed;
    FPressed = false;
    if (IsDroppedDown()) {
        // A drag from the box that ends in the grid chooses there.
        auto* image = dynamic_cast<TPopupImage*>(FPopupImage);
        // A release outside the grid leaves the popup open, so a plain click on the box opens it
        // to stay. With a control from CreatePopupControl a drag chooses nothing.
        if (image) {
            const QPoint p = image->mapFromGlobal(global);
            if (image->rect().contains(p)) {
                ++image->Counter;
                PopupClick(p.x(), p.y());
            }
        }
        return;
    }
    if (FStyle == ssDropDown && wasPressed) {
        FSelectorImage->update();
        // Calls the handler directly, not through SelectCell, which would return early for an
        // unchanged cell.
        if (OnChange)
            OnChange(this);
    }
}

// During a drag that began on the box the popup image gets no mouse moves itself, so the hot cell
// is tracked from here.
void TCustomSelector::ValueBoxMove(const QPoint& global)
{
    if (IsDroppedDown()) {
        if (auto* image = dynamic_cast<TPopupImage*>(FPopupImage))
            TrackHot(image, image->mapFromGlobal(global));
    } else if (FStyle == ssDropDown) {
        FSelectorImage->update();
    }
}

void TCustomSelector::TrackHot(QWidget* popup, const QPoint& at)
{
    // Outside the popup the last hot cell stays marked.
    if (!popup->rect().contains(at))
        return;
    int col = 0, row = 0;
    GetCellAt(at.x(), at.y(), col, row);
    TRect r;
    GetCellsRect(col, row, col, row, r);
    SetHotCell(col, row, r);
}

// ---- painting

void TCustomSelector::PaintValue(TCanvas& canvas, TRect rect, int col, int row)
{
    if (FImages) {
        // The offset of 8 centres an image 16 pixels high. The value moves right by 18 whenever a
        // list is set, even with ImageIndex -1.
        FImages->Draw(canvas, rect.Left, (rect.Top + rect.Bottom) / 2 - 8, FImageIndex,
                      isEnabled());
        rect.Left += 18;
    }
    if (OnPaintValue)
        OnPaintValue(this, canvas, rect, col, row);
}

// Works from back to front: background, frame, pressed face, focus frame, value. Graying must come
// last because it reads back the pixels painted so far.
void TCustomSelector::PaintValueBox(TCanvas& canvas)
{
    const int w = width();
    const int h = height();
    const int bw = FButton->width();
    canvas.Brush().SetColor(ColorRefOf(isEnabled() ? clWindow : clBtnFace));
    canvas.FillRect({0, 0, w, h});
    if (FBorderStyle == bsSingle) {
        canvas.Brush().SetColor(ColorRefOf(isEnabled() ? clBtnShadow : clInactiveBorder));
        canvas.FrameRect({0, 0, w, h});
    }
    if (FStyle == ssDropDown && isEnabled() && FPressed) {
        canvas.Brush().SetColor(ColorRefOf(clBtnFace));
        canvas.FillRect({2, 2, w - bw - 2, h - 2});
    }
    if (hasFocus() && FShowFocusRect) {
        canvas.Pen().SetColor(0);
        canvas.Pen().SetMode(pmCopy);
        canvas.Brush().SetColor(ColorRefOf(clWindow));
        canvas.Font().SetColor(0);
        TRect f;
        GetFocusRect(f);
        canvas.DrawFocusRect(f);
    }
    // A 64 x 21 box with a 16 pixel button leaves {4, 4, 45, 17} for the value.
    TRect value{4, 4, w - bw - 3, h - 4};
    if (FBorderStyle == bsNone)
        value = {value.Left - 1, value.Top - 1, value.Right + 1, value.Bottom + 1};
    if (!GetNone())
        PaintValue(canvas, value, FCurCol, FCurRow);
    if (!isEnabled() && FAutoValueGraying) {
        // The value fades into the background.
        TRect g{value.Left - 2, value.Top - 2, value.Right + 2, value.Bottom + 2};
        // The area is the value rectangle plus 2 pixels on each side, cut to the canvas so that no
        // pixel outside it is read.
        for (int y = std::max(0, g.Top); y < std::min(h, g.Bottom); ++y)
            for (int x = std::max(0, g.Left); x < std::min(w, g.Right); ++x)
                canvas.SetPixel(x, y,
                                COLORREF(MixColors(TColor(ColorRefOf(clBtnFace)),
                                                   TColor(canvas.Pixel(x, y)), 192, 63)));
    }
}

// The outer bevel looks raised and the cells sunken, as the two colours are swapped. Cell contents
// follow the bevels, and the hot frame comes last so that OnPaintCell cannot cover it.
void TCustomSelector::PaintPopupImage(TCanvas& canvas, int w, int h)
{
    canvas.Brush().SetColor(ColorRefOf(clWindow));
    canvas.FillRect({0, 0, w, h});
    Edge(canvas, {0, 0, w, h}, clBtnHighlight, clBtnShadow);
    for (int row = 0; row < FGridRowCount; ++row)
        for (int col = 0; col < FGridColCount; ++col) {
            TRect r;
            GetCellsRect(col, row, col, row, r);
            // The bevel lies one pixel outside the cell, in the gap: {3, 3, 17, 17} for the first
            // 12 pixel cell. Cells 2 pixels high or less get none.
            if (r.Height() > 2)
                Edge(canvas, {r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1}, clBtnShadow,
                     clBtnHighlight);
        }
    if (OnPaintCell)
        for (int row = 0; row < FGridRowCount; ++row)
            for (int col = 0; col < FGridColCount; ++col) {
                TRect r;
                GetCellsRect(col, row, col, row, r);
                OnPaintCell(this, canvas, r, col, row);
            }
    if (FLastCol >= 0) {
        TRect hot;
        GetHotRect(FLastCol, FLastRow, hot);
        canvas.Brush().SetColor(ColorRefOf(clWindow));
        canvas.Font().SetColor(0);
        canvas.DrawFocusRect(hot);
    }
}

} // namespace ovl
