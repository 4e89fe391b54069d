/*
 * Edits rotated text in place by running a nested event loop. An off-screen line edit holds the
 * text, cursor and selection, and its change signals redraw them on the canvas: Redraw erases what
 * was drawn last, then DrawCaret adds the caret. An application-wide event filter passes keys to
 * the edit, turns mouse positions into cursor positions and records in EndEdit how the edit ended.
 * The edit is a child of the container and may be destroyed with it during the loop, which the
 * gone hook and a QPointer detect.
 */
#include "controls/edits/RotatedTextEdit.h"

#include "controls/TextBlocks.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/FontMapping.h"
#include "platform/gdi/QtBridge.h"

#include <QApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <memory>

namespace ovl {

namespace {

/// The event that cancels a running edit.
QEvent::Type CancelEventType()
{
    // registerEventType hands out a new number at each call, so the static keeps the one number
    // that both the posting function and the filter use.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

unsigned CanvasFlags(TCanvas& canvas)
{
    const TFontStyles s = canvas.Font().Style();
    return ((s & fsBold) ? tffBold : 0u) | ((s & fsItalic) ? tffItalic : 0u) |
           ((s & fsUnderline) ? tffUnderline : 0u) | ((s & fsStrikeOut) ? tffStrikeOut : 0u);
}

/// Ascent and descent of the canvas face at size pixels.
std::pair<double, double> AscentDescent(TCanvas& canvas, double size)
{
    const QFontMetricsF fm(ReferenceTextFont(canvas.Font().Name(), CanvasFlags(canvas)));
    const double scale = std::fabs(size) / ReferenceFontSize;
    return {fm.ascent() * scale, fm.descent() * scale};
}

std::vector<TPoint> ToPoints(const std::array<TSurfacePoint, 4>& q)
{
    std::vector<TPoint> points;
    for (const TSurfacePoint& p : q)
        points.push_back({int(std::lround(p.X)), int(std::lround(p.Y))});
    return points;
}

// Even-odd test: a ray from the point towards greater X flips inside at each edge it crosses. The
// first condition holds only for edges whose ends lie on different sides of y, so the division
// never meets equal Y values.
bool InQuad(const std::array<TSurfacePoint, 4>& q, double x, double y)
{
    bool inside = false;
    for (size_t i = 0, j = q.size() - 1; i < q.size(); j = i++) {
        if ((q[i].Y > y) != (q[j].Y > y) &&
            x < (q[j].X - q[i].X) * (y - q[i].Y) / (q[j].Y - q[i].Y) + q[i].X)
            inside = !inside;
    }
    return inside;
}

/// Whether the view shows the same extent: any move of it, however small,
/// puts the text elsewhere on the screen.
bool SameRect(const TFlatRect& a, const TFlatRect& b)
{
    return a.Xmin == b.Xmin && a.Ymax == b.Ymax && a.Xmax == b.Xmax && a.Ymin == b.Ymin;
}

/// Watches the application's events for the editing loop.
class TRotatedEditLoop : public QObject {
public:
    TRotatedEditLoop(TRotatedEdit& edit, std::function<TFlatRect()> getViewRect)
        : FEdit(&edit), FGetViewRect(std::move(getViewRect))
    {
        // The edit may go with its container during the loop: from the start
        // of its destruction on, no event of it reaches the edit.
        edit.SetGoneHook([this] {
            // With the pointer cleared, the filter, End and the destructor leave the dying edit
            // alone; quit lets Run return.
            FEdit = nullptr;
            FLoop.quit();
        });
        if (FGetViewRect)
            FViewRect = FGetViewRect();
        FPendingCancel.setSingleShot(true);
        FPendingCancel.setInterval(QApplication::doubleClickInterval());
        QObject::connect(&FPendingCancel, &QTimer::timeout, this, [this] { End(eeCancel); });
    }

    ~TRotatedEditLoop() override
    {
        // The hook captures this loop, and the edit normally outlives it, so the hook must go
        // before the edit's destruction could call it.
        if (FEdit)
            FEdit->SetGoneHook({});
    }

    void Run()
    {
        qApp->installEventFilter(this);
        // An edit that was ended before this point must not enter the loop, since a quit issued
        // before exec has no effect.
        if (FEdit && FEdit->EndEdit == eeNone)
            FLoop.exec();
        qApp->removeEventFilter(this);
    }

    void End(TEndEdit how)
    {
        // The first ending wins: a late timer or event cannot turn a confirmed edit into a
        // cancelled one.
        if (!FEdit || FEdit->EndEdit != eeNone)
            return;
        FEdit->EndEdit = how;
        FLoop.quit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!FEdit) {
            FLoop.quit();
            return false;
        }
        if (FEdit->EndEdit != eeNone)
            return false;
        // The view is compared at each event rather than through a notification; the event that
        // reveals the change still goes on to its receiver.
        if (FGetViewRect && !SameRect(FGetViewRect(), FViewRect)) {
            End(eeCancel);
            return false;
        }
        QWidget* container = FEdit->Container;
        if (e->type() == CancelEventType()) {
            if (watched == container)
                End(eeCancel);
            return watched == container;
        }
        switch (e->type()) {
        case QEvent::Close:
            End(eeCancel);
            return false;
        case QEvent::WindowDeactivate:
            if (container && watched == container->window())
                End(eeCancel);
            return false;
        case QEvent::FocusOut:
            if (watched == FEdit)
                End(eeCancel);
            return false;
        case QEvent::Wheel:
            End(eeCancel);
            return true;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Escape) {
                End(eeCancel);
                return true;
            }
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                End(eeOk);
                return true;
            }
            if (watched != FEdit) {
                // sendEvent passes the copy through this filter again, now with the edit as
                // receiver, so it goes on to the edit. The original is swallowed so that the key
                // acts once.
                QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text(), k->isAutoRepeat());
                QApplication::sendEvent(FEdit, &copy);
                return true;
            }
            return false;
        }
        case QEvent::KeyRelease:
            return watched != FEdit;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            return Mouse(static_cast<QMouseEvent*>(e));
        default:
            return false;
        }
    }

private:
    bool Mouse(QMouseEvent* m)
    {
        QWidget* container = FEdit->Container;
        const QPoint at = container ? container->mapFromGlobal(m->globalPosition().toPoint())
                                    : m->position().toPoint();
        const bool inside = FEdit->IsPointInText(at);
        switch (m->type()) {
        // A press outside only starts the timer, which cancels after one double-click interval. A
        // double click arrives as press, release, double click: its first press starts the timer,
        // then the second click stops it and confirms.
        case QEvent::MouseButtonPress:
            if (inside && m->button() == Qt::LeftButton) {
                FPendingCancel.stop();
                FEdit->CaretFromMouse(at);
            } else {
                // A second click may still make this a double click, which confirms.
                FPendingCancel.start();
            }
            return true;
        case QEvent::MouseButtonDblClick:
            if (!inside) {
                FPendingCancel.stop();
                End(eeOk);
            } else {
                FEdit->CaretFromMouse(at);
            }
            return true;
        case QEvent::MouseMove:
            if (inside && (m->buttons() & Qt::LeftButton))
                FEdit->CaretFromMouse(at);
            return true;
        default:
            return true;
        }
    }

    TRotatedEdit* FEdit;
    std::function<TFlatRect()> FGetViewRect;
    TFlatRect FViewRect;
    QEventLoop FLoop;
    QTimer FPendingCancel;
};

} // namespace

TRotatedEdit::TRotatedEdit(QWidget* container, TCanvas& canvas)
    : QLineEdit(container), Container(container), Canvas(&canvas)
{
    QObject::connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
    // Redraw wipes the old caret along with the text, so it has to run before the new caret is
    // placed and drawn.
    QObject::connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
        Redraw();
        SnapCaretToSelection();
        DrawCaret();
    });
}

TRotatedEdit::~TRotatedEdit()
{
    // Runs before the QLineEdit part is torn down, so events sent during that teardown no longer
    // find the edit through the loop.
    if (FGoneHook)
        FGoneHook();
}

double TRotatedEdit::AdvanceOf(int n) const
{
    const std::string prefix = text().left(n).toStdString();
    return GetTextBlockWidth(prefix, Canvas->Font().Name(), CanvasFlags(*Canvas),
                             Canvas->Font().Charset(), FontSize) *
           RatioXY;
}

// Builds the corners from two unit vectors, along and across the baseline. With rotation 0, start
// (10, 50), width 40, ascent 12 and descent 3, the bottom edge runs from (10, 53) to (50, 53) and
// the top edge lies at Y 38. Empty text is measured as "M", so the quad keeps a width.
std::array<TSurfacePoint, 4> TRotatedEdit::TextQuadOf(const std::string& s,
                                                      TSurfacePoint start) const
{
    const double w = GetTextBlockWidth(s.empty() ? "M" : s, Canvas->Font().Name(),
                                       CanvasFlags(*Canvas), Canvas->Font().Charset(), FontSize) *
                     RatioXY;
    const auto [ascent, descent] = AscentDescent(*Canvas, FontSize);
    // Along the baseline and upwards on the screen (Y down).
    const double ax = std::cos(Rotation), ay = -std::sin(Rotation);
    const double ux = -std::sin(Rotation), uy = -std::cos(Rotation);
    const TSurfacePoint b0{start.X - ux * descent, start.Y - uy * descent};
    const TSurfacePoint b1{b0.X + ax * w, b0.Y + ay * w};
    const double h = ascent + descent;
    return {b0, b1, TSurfacePoint{b1.X + ux * h, b1.Y + uy * h},
            TSurfacePoint{b0.X + ux * h, b0.Y + uy * h}};
}

std::array<TSurfacePoint, 4> TRotatedEdit::GetTextQuad() const
{
    return TextQuadOf(text().toStdString(), Pos);
}

bool TRotatedEdit::IsPointInText(QPoint p) const
{
    if (p.x() < 0 || p.y() < 0)
        return true;
    return InQuad(GetTextQuad(), p.x(), p.y());
}

void TRotatedEdit::Redraw()
{
    TDeviceContext& dc = Canvas->Handle();
    const int saved = dc.SaveDC();
    dc.SetBkColor(BkColor);
    dc.SetBkMode(OPAQUE);
    dc.SelectPen(NullPen());
    dc.SelectBrush(SolidBrush(BkColor));
    // Erase what was drawn last: the old text and the caret within it.
    dc.Polygon(ToPoints(TextQuadOf(OldText, OldPos)));

    const std::string s = text().toStdString();
    // Font escapement counts tenths of a degree counter-clockwise: a rotation of pi / 2 gives 900.
    const int escapement = int(std::lround(Rotation / M_PI * 1800));
    TLogFont font = CreateTextFont(escapement, Canvas->Font().Name(), CanvasFlags(*Canvas), 0, 96,
                                   Canvas->Font().Charset(), FontSize);
    dc.SelectFont(font);
    dc.SetTextColor(COLORREF(Canvas->Font().Color()));
    dc.SetTextAlign(TA_BASELINE | TA_LEFT);
    dc.SetBkMode(TRANSPARENT);
    // RatioXY goes into the character advances, not into the font, and so matches AdvanceOf, which
    // places the caret.
    std::vector<int> dx = TextLineAdvances(s, Canvas->Font().Name(), CanvasFlags(*Canvas),
                                           Canvas->Font().Charset(), FontSize * RatioXY);
    dc.ExtTextOut(int(std::lround(Pos.X)), int(std::lround(Pos.Y)), 0, nullptr, s, dx);

    if (hasSelectedText()) {
        const int from = selectionStart();
        const int to = from + int(selectedText().size());
        const std::array<TSurfacePoint, 4> whole = GetTextQuad();
        const double w = AdvanceOf(int(text().size()));
        auto lerp = [&](const TSurfacePoint& a, const TSurfacePoint& b, double t) {
            return TSurfacePoint{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
        };
        // The selection is the part of the quad between two fractions of the text width: advances
        // 20 and 60 in a width of 80 give 0.25 and 0.75. A zero width would divide by zero, so it
        // gives 0.
        const double t0 = w > 0 ? AdvanceOf(from) / w : 0;
        const double t1 = w > 0 ? AdvanceOf(to) / w : 0;
        const std::array<TSurfacePoint, 4> sel{
            lerp(whole[0], whole[1], t0), lerp(whole[0], whole[1], t1),
            lerp(whole[3], whole[2], t1), lerp(whole[3], whole[2], t0)};
        // This mode mixes the brush with what is already drawn, so the text stays visible under
        // the band: white turns into the highlight colour and black into its inverse.
        dc.SetROP2(R2_NOTXORPEN);
        dc.SelectBrush(SolidBrush(COLORREF(ColorToRGB(clHighlight))));
        dc.Polygon(ToPoints(sel));
    }
    dc.RestoreDC(saved);
    // The next Redraw erases by these, since the text and its position may have changed by then.
    OldText = s;
    OldPos = Pos;
    if (Container)
        Container->update();
}

// Only adds a line, from a descent below the baseline to an ascent above it. A Redraw must come
// first, or the previous caret stays on the canvas.
void TRotatedEdit::DrawCaret()
{
    const auto [ascent, descent] = AscentDescent(*Canvas, FontSize);
    const double ax = std::cos(Rotation), ay = -std::sin(Rotation);
    const double ux = -std::sin(Rotation), uy = -std::cos(Rotation);
    const double x = CaretPos.X;
    const TSurfacePoint bottom{Pos.X + ax * x - ux * descent, Pos.Y + ay * x - uy * descent};
    const TSurfacePoint top{bottom.X + ux * (ascent + descent), bottom.Y + uy * (ascent + descent)};
    TDeviceContext& dc = Canvas->Handle();
    const int saved = dc.SaveDC();
    dc.SelectPen(BlackPen());
    dc.MoveToEx(int(std::lround(bottom.X)), int(std::lround(bottom.Y)));
    dc.LineTo(int(std::lround(top.X)), int(std::lround(top.Y)));
    dc.RestoreDC(saved);
    if (Container)
        Container->update();
}

void TRotatedEdit::SnapCaretToSelection()
{
    CaretPos.X = int(std::lround(AdvanceOf(cursorPosition())));
}

// Projects the point onto the baseline, ignoring its distance across it, and takes the nearest
// character boundary. With boundaries at 0, 10 and 20, a distance of 14 gives cursor 1; at 15 the
// strict comparison leaves the tie with the earlier one, again 1.
void TRotatedEdit::CaretFromMouse(QPoint p)
{
    const double ax = std::cos(Rotation), ay = -std::sin(Rotation);
    const double along = (p.x() - Pos.X) * ax + (p.y() - Pos.Y) * ay;
    int best = 0;
    double bestDistance = std::fabs(along);
    for (int i = 1; i <= text().size(); ++i) {
        const double d = std::fabs(along - AdvanceOf(i));
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    setCursorPosition(best);
}

// TextPlacement modulo 3 picks the column: 0 ends the text at the anchor, 1 centres it, 2 starts
// it there. For a width of 80, rotation 0 and an anchor at X 100, Pos.X becomes 20, 60 or 100.
// Starting from CenterPos each time keeps the text anchored as its width changes.
void TRotatedEdit::Change()
{
    const int column = int(TextPlacement) % 3;
    const double w = AdvanceOf(int(text().size()));
    const double shift = column == 0 ? w : column == 1 ? w / 2 : 0;
    Pos = {CenterPos.X - shift * std::cos(Rotation), CenterPos.Y + shift * std::sin(Rotation)};
    Redraw();
    SnapCaretToSelection();
    DrawCaret();
}

void TRotatedEdit::keyPressEvent(QKeyEvent* e)
{
    // While the loop runs, its filter takes Enter and Escape first. Here they are only recorded,
    // and Run checks EndEdit before it starts the loop.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        EndEdit = eeOk;
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        EndEdit = eeCancel;
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// The event goes to the container, so the caller needs no access to the edit; the running filter
// picks it up there. A null container is ignored.
void PostRotatedTextEditCancel(QWidget* container)
{
    if (container)
        QCoreApplication::postEvent(container, new QEvent(CancelEventType()));
}

bool EditRotatedText(QWidget* container, TCanvas& canvas, TSurfacePoint point, int key,
                     double ratioXY, double skew, const std::function<int(int key)>& beginHook,
                     const std::function<void(int answer)>& endHook,
                     const std::function<void()>& refresh,
                     const std::function<TFlatRect()>& getViewRect, TColor bkColor,
                     TPointTextPlacement placement, double rotation, double fontSize,
                     std::string& text)
{
    if (!container)
        return false;
    TDeviceContext& dc = canvas.Handle();
    ShiftToBaseline(dc, point, "M", true, placement, rotation, fontSize);
    const COLORREF background =
        bkColor == -1 ? FromQColor(container->palette().color(container->backgroundRole()))
                      : COLORREF(ColorToRGB(bkColor));
    const COLORREF savedBk = dc.GetBkColor();
    const int savedMode = dc.GetBkMode();
    dc.SetBkColor(background);
    dc.SetBkMode(OPAQUE);

    auto edit = std::make_unique<TRotatedEdit>(container, canvas);
    const int textHeight = int(std::lround(std::fabs(fontSize)));
    // Puts the edit above the container's visible area, at Y -90 for a size of 20. It is still
    // shown, because a hidden widget cannot hold the focus.
    edit->setGeometry(0, -50 - 2 * textHeight, 10000, 0);
    // These fields must be set before setText: its textChanged signal runs Change, which places
    // and draws the text from them. OldText and OldPos tell the first Redraw what to erase.
    edit->Rotation = rotation;
    edit->TextPlacement = placement;
    edit->Skew = skew;
    edit->RatioXY = ratioXY;
    edit->FontSize = fontSize;
    edit->BkColor = background;
    edit->Pos = point;
    edit->CenterPos = point;
    edit->OldText = text;
    edit->OldPos = point;
    edit->EndEdit = eeNone;
    edit->show();
    edit->setFocus(Qt::OtherFocusReason);
    edit->setText(ToQString(text));
    edit->selectAll();

    const int answer = beginHook ? beginHook(key) : 0;
    bool confirmed = false;
    QPointer<TRotatedEdit> alive(edit.get());
    {
        TRotatedEditLoop loop(*edit, getViewRect);
        loop.Run();
    }
    // The parent has already deleted the edit, so the unique_ptr must give it up rather than
    // delete it again. The caller's text stays unchanged, and endHook still gets beginHook's
    // answer.
    if (!alive) {
        // The container went away with the edit during the loop.
        (void)edit.release();
        if (endHook)
            endHook(answer);
        return false;
    }
    confirmed = edit->EndEdit == eeOk;
    if (confirmed)
        text = edit->text().toStdString();
    if (endHook)
        endHook(answer);
    // The edit is deleted and the canvas colours are put back before refresh runs, as refresh may
    // draw on the same canvas.
    edit.reset();
    dc.SetBkColor(savedBk);
    dc.SetBkMode(savedMode);
    if (refresh)
        refresh();
    else
        container->update();
    return confirmed;
}

} // namespace ovl
