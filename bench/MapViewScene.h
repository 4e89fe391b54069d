#pragma once
// The scene the map view benchmarks share: 10^5 polylines of 8 points over
// 1920 x 1080 pixels, a document that draws them, and a shown view over it.

#include "geometry/CoordinateTransformator.h"
#include "mapview/CustomContainer.h"
#include "mapview/MapViewUnit.h"
#include "mapview/Refresher.h"
#include "mapview/ViewComposition.h"
#include "platform/gdi/Canvas.h"

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace ovl::bench {

inline constexpr int SceneWidth = 1920;
inline constexpr int SceneHeight = 1080;
inline constexpr int SceneFigures = 100000;
inline constexpr int ScenePoints = 8;

/// The Qt application of a benchmark binary (offscreen unless told).
inline void EnsureBenchApplication()
{
    static int argc = 1;
    static char name[] = "MapViewBench";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv); // never destroyed: Qt's statics go first
    }
}

/// The polylines in flat units: the view at scale 1, origin (0, SceneHeight),
/// shows them all.
inline const std::vector<std::vector<TFlatPoint>>& SceneLines()
{
    static const std::vector<std::vector<TFlatPoint>> lines = [] {
        std::mt19937 random(79);
        std::uniform_real_distribution<double> x(0, SceneWidth - 60), y(60, SceneHeight),
            step(-8, 8);
        std::vector<std::vector<TFlatPoint>> all(SceneFigures);
        for (auto& line : all) {
            TFlatPoint p{x(random), y(random)};
            for (int k = 0; k < ScenePoints; ++k) {
                line.push_back(p);
                p = {p.X + 6 + step(random), p.Y + step(random)};
            }
        }
        return all;
    }();
    return lines;
}

/// Draws the polylines through the device context.
class TSceneDocument : public TViewComposition {
public:
    TFlatRect FullFlatExtent() override { return {0, SceneHeight, SceneWidth, 0}; }
    void UpdateContent(TCanvas& canvas, TCompositionCache*, TCoordinateTransformator& t,
                       TDrawPhase phase, TTickCount, std::unique_ptr<TObject>&,
                       bool& updateFinished) override
    {
        updateFinished = true;
        if (phase != dpDrawing)
            return;
        canvas.Pen().SetColor(0x000080);
        for (const auto& line : SceneLines())
            canvas.Polyline(t.PointsFlatToDevice(line));
    }
};

/// A shown view of the scene's size over the scene document, drawn.
struct TSceneView {
    TMapViewUnit Unit;
    TSceneDocument Document;
    std::unique_ptr<TCustomContainer> View;

    TSceneView()
    {
        EnsureBenchApplication();
        Unit.Initialize(nullptr);
        View = std::make_unique<TCustomContainer>(Unit);
        View->SetBorderStyle(bsNone);
        View->SetScrollBars(ssNone);
        View->resize(SceneWidth, SceneHeight);
        View->show();
        QApplication::processEvents();
        View->SetColor(0xFFFFFF);
        View->ZoomToView(1, 1, {0, SceneHeight}, asNone);
        View->SetComposition(&Document);
        Redraw();
    }
    ~TSceneView() { View->SetComposition(nullptr); }
    TSceneView(const TSceneView&) = delete;
    TSceneView& operator=(const TSceneView&) = delete;
    /// Runs the refresher until the content is complete.
    void Redraw()
    {
        while (Unit.Refresher().Refreshing())
            Unit.Refresher().Tick();
    }
};

} // namespace ovl::bench
