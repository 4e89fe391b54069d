#pragma once
// What the map view tests share: a clock the test moves, a document that draws
// N polylines in slices and records what it was asked, and a shown view over
// it.

#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "mapview/core/TickClock.h"
#include "mapview/core/ViewComposition.h"
#include "mapview/view/CustomContainer.h"
#include "mapview/view/Refresher.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Object.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

/// Where a kept picture goes: OVL_TEST_ARTIFACTS, else the working folder.
inline std::string ArtifactPath(const std::string& name)
{
    const char* dir = std::getenv("OVL_TEST_ARTIFACTS");
    return (dir && *dir ? std::string(dir) + "/" : std::string()) + name;
}

/// Whether the keys the tests press are the keys the view reads as held now
/// (wheel actions, the format cursor, angle steps of a track): offscreen
/// they are; a display server answers with its own keyboard, which input
/// sent by a test never reaches.
inline bool TestKeysAreHeldNow()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

/// Moves only when told, plus Step on every read (so busy loops end).
class TManualClock : public TTickClock {
public:
    TTickCount Ticks() override
    {
        const TTickCount now = Now;
        Now += Step;
        return now;
    }
    TTickCount Now = 1000;
    TTickCount Step = 0;
};

/// Where a slice of the fake document stopped.
class TFakeProgress : public TObject {
public:
    size_t Next = 0;
};

/// A document of N horizontal polylines of 8 points, 7 flat units long: row
/// i % 100 (at y + 0.5), tiling x 0..70 in ten pieces, so N = 1000 covers the
/// extent (0, 100)-(70, 0) once. Drawing one figure costs CostPerFigure ticks.
class TFakeDocument : public TViewComposition {
public:
    TFakeDocument(TManualClock& clock, int figures) : FClock(clock)
    {
        for (int i = 0; i < figures; ++i) {
            std::vector<TFlatPoint> line;
            const double x0 = double(i / 100 % 10) * 7;
            for (int k = 0; k < 8; ++k)
                line.push_back({x0 + k, double(i % 100) + 0.5});
            Figures.push_back(std::move(line));
        }
    }

    TFlatRect FullFlatExtent() override
    {
        if (Figures.empty())
            return EmptyFlatRect;
        return {0, double(std::min<size_t>(Figures.size(), 100)), 70, 0};
    }
    double MinScale() const override { return DocMinScale; }
    double MaxScale() const override { return DocMaxScale; }

    void UpdateContent(TCanvas& canvas, TCompositionCache*, TCoordinateTransformator& t,
                       TDrawPhase phase, TTickCount timeOverTick,
                       std::unique_ptr<TObject>& updateData, bool& updateFinished) override
    {
        Calls.push_back(phase == dpStarting ? "start" : phase == dpDrawing ? "draw" : "finish");
        if (phase == dpStarting) {
            updateData = std::make_unique<TFakeProgress>();
            return;
        }
        if (phase != dpDrawing)
            return;
        if (FailWith)
            throw Exception(*FailWith);
        auto& progress = static_cast<TFakeProgress&>(*updateData);
        canvas.Pen().SetColor(0x0000FF);
        canvas.Pen().SetMode(pmCopy);
        BeforeLayerDraw(this, canvas, t);
        while (progress.Next < Figures.size()) {
            if (FClock.Ticks() >= timeOverTick) {
                updateFinished = false;
                return;
            }
            canvas.Polyline(t.PointsFlatToDevice(Figures[progress.Next]));
            FClock.Now += CostPerFigure;
            ++progress.Next;
        }
        AfterLayerDraw(this, canvas, t);
        updateFinished = true;
    }

    std::vector<std::vector<TFlatPoint>> Figures;
    std::vector<std::string> Calls;
    TTickCount CostPerFigure = 0;
    std::unique_ptr<std::string> FailWith;
    double DocMinScale = 1e-10;
    double DocMaxScale = 1e10;

private:
    TManualClock& FClock;
};

/// A unit on the manual clock with one shown view of w x h client pixels.
struct MapViewFixture : testing::Test {
    TMapViewUnit Unit;
    TManualClock Clock;
    std::unique_ptr<TCustomContainer> View;
    std::vector<std::string> Shown; ///< errors the unit showed

    void SetUp() override
    {
        ParkCursor();
        Unit.Initialize(nullptr);
        Unit.SetClock(&Clock);
        Unit.SetOnShowException([this](const std::exception& e) { Shown.push_back(e.what()); });
        View = MakeView(200, 100);
    }
    void TearDown() override { View.reset(); }

    std::unique_ptr<TCustomContainer> MakeView(int w, int h)
    {
        return Prepare(std::make_unique<TCustomContainer>(Unit), w, h);
    }
    /// Shows view at w x h without border or scroll bars, once exposed.
    static std::unique_ptr<TCustomContainer> Prepare(std::unique_ptr<TCustomContainer> view, int w,
                                                     int h)
    {
        view->SetBorderStyle(bsNone);
        view->SetScrollBars(ssNone);
        view->resize(w, h);
        view->show();
        // On a display server a window is mapped a little later, and a
        // repaint before that paints nothing: wait until it is exposed.
        QElapsedTimer waited;
        waited.start();
        do
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        while (view->windowHandle() != nullptr && !view->windowHandle()->isExposed() &&
               waited.elapsed() < 5000);
        return view;
    }
    /// Puts the cursor where no view of a test lies (the far corner of the
    /// screen), so that no view starts with the cursor over it, whatever
    /// the display server or the test before left.
    static void ParkCursor()
    {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            QCursor::setPos(screen->geometry().bottomRight() - QPoint(1, 1));
        QApplication::processEvents();
    }
    /// Runs refresher ticks until the refresher stops (at most n).
    void RunRefresher(int n = 100)
    {
        for (int i = 0; i < n && Unit.Refresher().Refreshing(); ++i)
            Unit.Refresher().Tick();
    }
};

} // namespace ovl::test
