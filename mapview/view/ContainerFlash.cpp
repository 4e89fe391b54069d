// Flashing and highlighting points on the map view's window: drawn with
// self-cancelling raster operations, so an even number of passes leaves the
// window as it was.

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "mapview/core/TickClock.h"
#include "mapview/view/CustomContainer.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/CounterScope.h"
#include "platform/rtl/ValueScope.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <memory>
#include <vector>

namespace ovl {

namespace {

/// The waits after the first three flash passes (ms).
constexpr TTickCount FlashWaits[3] = {100, 200, 100};
/// The half sizes of the five discs of a flashed point (box x - a .. x + a + 1).
constexpr int FlashDiscs[5] = {9, 7, 5, 3, 2};
/// The duration of the shrinking highlight circle (ms).
constexpr TTickCount HighlightTime = 500;
/// The longest real wait between two looks at the clock (ms).
constexpr int FlashPollStep = 5;

} // namespace

/// Input that cuts a flash short: kept while the flash runs and delivered to
/// its receiver afterwards, so nothing the user did is lost.
class TCustomContainer::TFlashInputWatch : public QObject {
public:
    TFlashInputWatch() { qApp->installEventFilter(this); }
    ~TFlashInputWatch() override
    {
        // Removing the filter first ends the capture before the held events go out again.
        // postEvent takes ownership of a released clone; when the receiver has died its QPointer
        // is null and the clone is freed with FHeld.
        qApp->removeEventFilter(this);
        for (auto& [receiver, event] : FHeld)
            if (receiver)
                QCoreApplication::postEvent(receiver, event.release());
    }
    TFlashInputWatch(const TFlashInputWatch&) = delete;
    TFlashInputWatch& operator=(const TFlashInputWatch&) = delete;

    bool Arrived() const { return FArrived; }

protected:
    // Answering true stops the event here, while other events go on to their receivers as usual.
    // The original belongs to its sender, so a clone is held for later delivery.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsCuttingInput(event))
            return false;
        FArrived = true;
        FHeld.emplace_back(QPointer<QObject>(watched), std::unique_ptr<QEvent>(event->clone()));
        return true;
    }

private:
    static bool IsCuttingInput(const QEvent* event)
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::Wheel:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const auto button = static_cast<const QMouseEvent*>(event)->button();
            return button == Qt::LeftButton || button == Qt::RightButton ||
                   button == Qt::MiddleButton;
        }
        default:
            return false;
        }
    }

    bool FArrived = false;
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FHeld;
};

namespace {

// The number picks what FlashDevicePoints draws besides the discs: 1 joins points in pairs, 2
// draws one open line, 3 a closed outline, 0 nothing.
int ConnectKindOf(TFlashPointsMode mode)
{
    switch (mode) {
    case fpmLines:
        return 1;
    case fpmPolyline:
        return 2;
    case fpmPolygon:
        return 3;
    case fpmPoints:
        break;
    }
    return 0;
}

} // namespace

// Waits by running a local event loop in steps of at most 5 ms, so input reaches the watch and
// ends the wait early. Answers true when the whole time passed and false when input came. Once a
// shared watch has seen input, later waits on it return at once.
bool TCustomContainer::SleepWhileFlash(TTickCount sleepTime)
{
    TTickClock& clock = FUnit.Clock();
    const TTickCount end = clock.Ticks() + sleepTime;
    std::unique_ptr<TFlashInputWatch> own;
    TFlashInputWatch* input = FFlashInput;
    // With no shared watch set, this call makes its own, which lives until the wait ends.
    if (!input) {
        own = std::make_unique<TFlashInputWatch>();
        input = own.get();
    }
    while (!input->Arrived()) {
        const TTickCount now = clock.Ticks();
        if (now >= end)
            break;
        QEventLoop loop;
        QTimer::singleShot(int(std::min<TTickCount>(end - now, FlashPollStep)), &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
    return !input->Arrived();
}

// Draws the same figure in two or four passes with pmNotXor, where a second pass undoes the first.
// With no input the waits of 100, 200 and 100 ms separate four passes; input in the first or
// second wait leaves it at two, and input in the third just brings the fourth forward.
void TCustomContainer::FlashDevicePoints(std::span<const TPoint> points, int connectKind,
                                         const void* data, TFlashDrawProc drawProc,
                                         bool skipDuplicates)
{
    // Two equal points would draw their discs twice in one pass and so cancel each other. The last
    // of the equal points stays marked: A, B, A gives false, true, true. The connecting lines
    // still use the whole list.
    std::vector<bool> marked(points.size(), true);
    if (skipDuplicates)
        for (size_t i = 0; i < points.size(); ++i)
            for (size_t j = i + 1; j < points.size(); ++j)
                if (points[i] == points[j]) {
                    marked[i] = false;
                    break;
                }
    const TCounterScope busy = FRefresh->Updating();
    TFlashInputWatch input;
    const TValueScope<TFlashInputWatch*> watching(FFlashInput, &input);
    const TColor color = ColorToRGB(FUnit.FlashColor());
    // Each pass must draw exactly the same pixels, or the window would not return to its earlier
    // state.
    auto pass = [&] {
        TCanvas& canvas = Canvas();
        canvas.Pen().SetMode(pmNotXor);
        canvas.Pen().SetStyle(psClear);
        canvas.Brush().SetStyle(bsSolid);
        canvas.Brush().SetColor(color);
        for (size_t i = 0; i < points.size(); ++i) {
            if (!marked[i])
                continue;
            // The nested discs cancel where an even number overlap: the ring between half sizes 9
            // and 7 is covered once and shows, the ring from 7 to 5 twice and does not, and the
            // centre five times and shows.
            const TPoint p = points[i];
            for (int a : FlashDiscs)
                canvas.Ellipse(p.X - a, p.Y - a, p.X + a + 1, p.Y + a + 1);
        }
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetWidth(3);
        canvas.Pen().SetColor(color);
        canvas.Brush().SetStyle(bsClear);
        if (connectKind == 1) {
            for (size_t i = 0; i + 1 < points.size(); i += 2) {
                canvas.MoveTo(points[i].X, points[i].Y);
                canvas.LineTo(points[i + 1].X, points[i + 1].Y);
            }
        } else if (connectKind == 2) {
            canvas.Polyline(points);
        } else if (connectKind == 3) {
            canvas.Polygon(points);
        }
        // drawProc runs with pmNotXor set, so what it draws must be identical on each pass to
        // vanish.
        if (drawProc)
            drawProc(canvas, data);
        canvas.Pen().SetMode(pmCopy);
        FlushWindow();
    };
    pass();
    if (SleepWhileFlash(FlashWaits[0])) {
        pass();
        if (SleepWhileFlash(FlashWaits[1])) {
            pass();
            SleepWhileFlash(FlashWaits[2]);
            pass();
        }
    } else {
        pass();
    }
}

void TCustomContainer::FlashFlatPoints(std::span<const TFlatPoint> points, int connectKind,
                                       const void* data, TFlashDrawProc drawProc,
                                       bool skipDuplicates)
{
    const TPointDynArray device = CurrentTransformator(nullptr)->PointsFlatToDevice(points);
    FlashDevicePoints(device, connectKind, data, drawProc, skipDuplicates);
}

void TCustomContainer::FlashModelPoints(std::span<const TModelPoint> points, const void* layer,
                                        bool removeDuplicates, TFlashDrawProc drawProc,
                                        const void* data, TFlashPointsMode mode)
{
    const TPointDynArray device = CurrentTransformator(layer)->PointsModelToDevice(points);
    FlashDevicePoints(device, ConnectKindOf(mode), data, drawProc, removeDuplicates);
}

void TCustomContainer::DrawCircle(TCanvas& canvas, const TPoint& center, int radius)
{
    canvas.Ellipse(center.X - radius, center.Y - radius, center.X + radius, center.Y + radius);
}

void TCustomContainer::HighlightDevicePoint(const TPoint& point)
{
    TCoordinateTransformator* t = CurrentTransformator(nullptr);
    const TFlatPoint flat = t->PointDeviceToFlat(point);
    CheckPointInView(flat, asNone);
    // CheckPointInView may have moved the view, so the device position is computed again from the
    // flat one.
    const TPoint p = CurrentTransformator(nullptr)->PointFlatToDevice(flat);
    // The circle is drawn by inverting pixels, so the window must show its final picture before
    // the first one.
    UpdateContentAll();
    Repaint();
    double farthest = 0;
    for (const TPoint corner : {TPoint{0, 0}, TPoint{ClientWidth(), 0}, TPoint{0, ClientHeight()},
                                TPoint{ClientWidth(), ClientHeight()}})
        farthest = std::max(farthest, std::hypot(double(corner.X - p.X), double(corner.Y - p.Y)));
    // The distance to the farthest corner makes the first circle reach round the whole window: a
    // point in the middle of 800 x 600 gives 500.
    const int bigRadius = int(std::lround(farthest));
    if (bigRadius < 2)
        return;
    {
        const TCounterScope busy = FRefresh->Updating();
        TCanvas& canvas = Canvas();
        canvas.Pen().SetMode(pmNot);
        canvas.Pen().SetStyle(psSolid);
        canvas.Pen().SetWidth(3);
        canvas.Pen().SetColor(0);
        canvas.Brush().SetStyle(bsClear);
        TTickClock& clock = FUnit.Clock();
        const TTickCount end = clock.Ticks() + HighlightTime;
        // The radius now on the window; 0 means no circle is there to erase.
        int previous = 0;
        for (TTickCount now = clock.Ticks(); now < end; now = clock.Ticks()) {
            // f falls from 1 to 0 and its cube makes the circle shrink fast at first and slowly at
            // the end: with bigRadius 500 and 250 ms left, 0.125 * 500 rounds to 63.
            const double f = double(end - now) / double(HighlightTime);
            const int r = int(std::lround(f * f * f * bigRadius));
            if (r == previous)
                continue;
            // pmNot inverts, so drawing the old circle again erases it.
            if (previous >= 1)
                DrawCircle(canvas, p, previous);
            if (r >= 1)
                DrawCircle(canvas, p, r);
            previous = r;
            FlushWindow();
        }
        if (previous >= 1)
            DrawCircle(canvas, p, previous);
        canvas.Pen().SetMode(pmCopy);
        FlushWindow();
    }
    const TPoint single[1] = {p};
    FlashDevicePoints(single, 0, nullptr, nullptr, false);
}

void TCustomContainer::HighlightFlatPoint(const TFlatPoint& point)
{
    HighlightDevicePoint(CurrentTransformator(nullptr)->PointFlatToDevice(point));
}

void TCustomContainer::HighlightModelPoint(const TModelPoint& point, const void* layer)
{
    HighlightDevicePoint(CurrentTransformator(layer)->PointModelToDevice(point));
}

} // namespace ovl
