// The view's anti-aliased redraw, which its document draws, and the face it
// shows in a form designer.

#include "mapview/tests/MapViewFixture.h"
#include "platform/gdi/Bitmap.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWheelEvent>

#include <climits>
#include <cstdint>

namespace ovl::test {

namespace {

/// What the document was handed for one part of an anti-aliased redraw.
struct TSmoothCall {
    int Progress;
    std::uint8_t Factor;
    TTickCount TimeOverTick;
    const TTickClock* Clock;
    const TCanvas* Canvas;
    const TMapView* View;
    const TMapView* Updating; ///< the document's updating view
    bool Locked;              ///< the view held its refreshes
    bool ShowProgress;
};

/// A document whose anti-aliased drawing comes in Parts parts, each filling
/// one band of 10 pixels grey, the last part first.
class TSmoothDocument : public TFakeDocument {
public:
    using TFakeDocument::TFakeDocument;

    void UpdateContentSmooth(TCanvas& canvas, TCoordinateTransformator&, TTickClock& clock,
                             TTickCount timeOverTick, std::uint8_t smoothFactor, int& progress,
                             bool& done, bool showProgress, TMapView* view) override
    {
        const TCustomContainer* control = TCustomContainer::Of(view);
        Calls.push_back({progress, smoothFactor, timeOverTick, &clock, &canvas, view,
                         UpdateContainer(), control && control->IsLockedRefresh(), showProgress});
        if (Fail)
            throw Exception("Сглаживание не удалось");
        if (progress == INT_MAX)
            progress = Parts - 1;
        canvas.Brush().SetColor(RGB(128, 128, 128));
        canvas.FillRect({0, progress * 10, 40, progress * 10 + 10});
        if (RefreshMeanwhile && view) {
            RefreshMeanwhile = false;
            view->RefreshContent({0, 0, 10, 10}, false, false);
        }
        --progress;
        done = progress < 0;
    }

    std::vector<TSmoothCall> Calls;
    int Parts = 3;
    bool Fail = false;
    bool RefreshMeanwhile = false;
};

bool HasColor(const QImage& image, QRgb rgb)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == rgb)
                return true;
    return false;
}

} // namespace

using SmoothRedraw = MapViewFixture;

TEST_F(SmoothRedraw, RunsThePartsUnderTheLockAndShowsTheResult)
{
    TSmoothDocument doc(Clock, 10);
    View->SetColor(0xFFFFFF);
    View->SetComposition(&doc);
    View->UpdateContentAll();
    View->DrawContentSmooth(4);

    ASSERT_EQ(doc.Calls.size(), 3u);
    const int progress[] = {INT_MAX, 1, 0};
    for (size_t i = 0; i < doc.Calls.size(); ++i) {
        SCOPED_TRACE(i);
        const TSmoothCall& c = doc.Calls[i];
        EXPECT_EQ(c.Progress, progress[i]);
        EXPECT_EQ(c.Factor, 4);
        EXPECT_EQ(c.TimeOverTick, NoTimeLimit);
        EXPECT_EQ(c.Clock, &Clock);
        EXPECT_EQ(c.Canvas, &View->Content().Canvas());
        EXPECT_EQ(c.View, View.get());
        EXPECT_EQ(c.Updating, View.get());
        EXPECT_TRUE(c.Locked);
        // The redraw to its end is long work: the document shows its progress.
        EXPECT_TRUE(c.ShowProgress);
    }
    EXPECT_EQ(View->UpdateSmooth(), -1);
    EXPECT_FALSE(View->IsLockedRefresh());
    EXPECT_EQ(doc.UpdateContainer(), nullptr);
    const QImage window = View->WindowImage();
    for (int y : {5, 15, 25}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(window.pixel(20, y) & 0xFFFFFF, 0x808080u) << y;
    }
    EXPECT_EQ(window.pixel(20, 35) & 0xFFFFFF, 0xFFFFFFu);

    // A refresh starts the anti-aliased drawing over; one call hands the
    // caller's deadline on and keeps where the document stopped.
    doc.Calls.clear();
    View->RefreshContent(true, true);
    EXPECT_EQ(View->UpdateSmooth(), INT_MAX);
    bool done = true;
    View->UpdateContentSmooth(2, 5000, false, done);
    EXPECT_FALSE(done);
    ASSERT_EQ(doc.Calls.size(), 1u);
    EXPECT_EQ(doc.Calls[0].TimeOverTick, 5000u);
    EXPECT_FALSE(doc.Calls[0].ShowProgress);
    EXPECT_EQ(View->UpdateSmooth(), 1);
    // Without a document there is nothing to draw.
    View->SetComposition(nullptr);
    View->UpdateContentSmooth(2, 5000, true, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(doc.Calls.size(), 1u);
}

TEST_F(SmoothRedraw, RefreshesAskedMeanwhileComeAfterIt)
{
    TSmoothDocument doc(Clock, 10);
    doc.RefreshMeanwhile = true;
    View->SetComposition(&doc);
    View->UpdateContentAll();
    ASSERT_TRUE(View->ContentUpdated());
    View->DrawContentSmooth(2);
    // The refresh, held during the part that asked for it, is issued after
    // it and starts the anti-aliased drawing over.
    std::vector<int> progress;
    for (const TSmoothCall& c : doc.Calls)
        progress.push_back(c.Progress);
    EXPECT_EQ(progress, (std::vector<int>{INT_MAX, INT_MAX, 1, 0}));
    EXPECT_FALSE(View->ContentUpdated());
    EXPECT_TRUE(Unit.Refresher().Refreshing());
    RunRefresher();
    EXPECT_TRUE(View->ContentUpdated());
    View->SetComposition(nullptr);
}

TEST_F(SmoothRedraw, AFailureReachesTheCallerAndLeavesNoLock)
{
    TSmoothDocument doc(Clock, 10);
    doc.Fail = true;
    View->SetComposition(&doc);
    View->UpdateContentAll();
    EXPECT_THROW(View->DrawContentSmooth(4), Exception);
    EXPECT_FALSE(View->IsLockedRefresh());
    EXPECT_EQ(doc.UpdateContainer(), nullptr);
    // The view goes on as before: a refresh draws the map.
    View->RefreshContent(true, true);
    RunRefresher();
    EXPECT_TRUE(View->ContentUpdated());
    View->SetComposition(nullptr);
}

using DesignTime = MapViewFixture;

TEST_F(DesignTime, ShowsItsClassNameAndDrawsNoMap)
{
    // On an X display the window takes its size when the server says so.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(View.get()));
    TFakeDocument doc(Clock, 1000);
    View->SetColor(RGB(255, 255, 0)); // yellow: the figures are red
    View->SetComposition(&doc);
    View->ZoomToView(2, 1, {0, 50}, asNone);
    View->UpdateContentAll();
    View->Repaint();
    ASSERT_TRUE(HasColor(View->WindowImage(), 0xFF0000));
    const int contentWidth = View->Content().Width();

    View->SetDesigning(true);
    View->Repaint();
    const QImage face = View->WindowImage();
    ASSERT_TRUE(face.save(QString::fromStdString(ArtifactPath("mapview-design-time.png"))));
    EXPECT_FALSE(HasColor(face, 0xFF0000));
    // The name is written from (7, 7) on, one line of a 10-point font.
    int inked = 0;
    for (int y = 0; y < face.height(); ++y) {
        for (int x = 0; x < face.width(); ++x) {
            if ((face.pixel(x, y) & 0xFFFFFF) == 0xFFFF00)
                continue;
            ++inked;
            EXPECT_GE(x, 7);
            EXPECT_GE(y, 7);
            EXPECT_LT(y, 7 + 25);
        }
    }
    EXPECT_GT(inked, 50);

    // Nothing redraws, resizes or reacts to a new document while designing.
    const size_t calls = doc.Calls.size();
    View->RefreshContent(true, true);
    EXPECT_TRUE(View->ContentUpdated());
    RunRefresher();
    EXPECT_EQ(doc.Calls.size(), calls);
    View->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(View->Content().Width(), contentWidth);
    TFakeDocument other(Clock, 10);
    View->SetComposition(&other);
    EXPECT_TRUE(View->ContentUpdated());
    EXPECT_EQ(other.Calls.size(), 0u);

    // Out of the designer the view shows its document again, at its new size.
    View->SetComposition(&doc);
    View->SetDesigning(false);
    EXPECT_EQ(View->Content().Width(), 448);
    RunRefresher();
    View->Repaint();
    EXPECT_TRUE(HasColor(View->WindowImage(), 0xFF0000));
    View->SetComposition(nullptr);
}

TEST_F(DesignTime, TheMouseAndTheWheelDoNothing)
{
    View->ZoomToView(2, 1, {0, 50}, asNone);
    int events = 0;
    const TContainerMouseEvent count = [&events](TCustomContainer&, int, unsigned, int, int) {
        ++events;
    };
    View->InputEvents().OnMouseDown = count;
    View->InputEvents().OnMouseMove = count;
    View->InputEvents().OnMouseUp = count;
    QWidget* port = View->viewport();
    const auto handle = [port] {
        QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseMove(port, QPoint(30, 25));
        QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, QPoint(30, 25));
        QWheelEvent wheel(QPointF(30, 25), port->mapToGlobal(QPointF(30, 25)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(port, &wheel);
    };

    View->SetDesigning(true);
    handle();
    EXPECT_EQ(events, 0);
    EXPECT_DOUBLE_EQ(View->ViewScale(), 2);

    View->SetDesigning(false);
    handle();
    EXPECT_GT(events, 0);
    EXPECT_NE(View->ViewScale(), 2) << "the wheel zooms out of the designer";
}

} // namespace ovl::test
