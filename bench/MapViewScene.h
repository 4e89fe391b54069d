#pragma once
// The scenes the map view and raster benchmarks share: 10^5 polylines of 8
// points over 1920 x 1080 pixels, a document that draws them, and a shown
// view over it; the pixels of the rasters' pictures.

#include "bench/BenchApplication.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "mapview/MapViewUnit.h"
#include "mapview/core/ViewComposition.h"
#include "mapview/view/CustomContainer.h"
#include "mapview/view/Refresher.h"
#include "platform/gdi/Canvas.h"
#include "raster/Raster.h"
#include "raster/RasterManager.h"

#include <QApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace ovl::bench {

inline constexpr int SceneWidth = 1920;
inline constexpr int SceneHeight = 1080;
inline constexpr int SceneFigures = 100000;
inline constexpr int ScenePoints = 8;

/// The widget application of a benchmark binary (offscreen unless told).
inline void EnsureBenchApplication()
{
    EnsureBenchApplication<QApplication>();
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

/// Runs unit's refresher until the content of its views is complete.
inline void RedrawScene(TMapViewUnit& unit)
{
    while (unit.Refresher().Refreshing())
        unit.Refresher().Tick();
}

/// Shows view at the scene's size (no border or scroll bars, white) at
/// scale 1 with the scene's origin, over composition, and draws it.
inline void ShowSceneView(TMapViewUnit& unit, TCustomContainer& view, TViewComposition* composition)
{
    view.SetBorderStyle(bsNone);
    view.SetScrollBars(ssNone);
    view.resize(SceneWidth, SceneHeight);
    view.show();
    QApplication::processEvents();
    view.SetColor(0xFFFFFF);
    view.ZoomToView(1, 1, {0, SceneHeight}, asNone);
    view.SetComposition(composition);
    RedrawScene(unit);
}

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
        ShowSceneView(Unit, *View, &Document);
    }
    ~TSceneView() { View->SetComposition(nullptr); }
    TSceneView(const TSceneView&) = delete;
    TSceneView& operator=(const TSceneView&) = delete;
    /// Runs the refresher until the content is complete.
    void Redraw() { RedrawScene(Unit); }
};

/// B, G, R of pixel (x, y) of the raster benchmarks' pictures: ramps with a
/// little texture, so that the coders have real work.
inline void RasterPixel(int x, int y, std::uint8_t* bgr)
{
    std::uint32_t hash = std::uint32_t(x) * 73856093u ^ std::uint32_t(y) * 19349663u;
    hash ^= hash >> 13;
    bgr[0] = std::uint8_t((x >> 4) + (hash & 7));
    bgr[1] = std::uint8_t((y >> 4) + ((hash >> 3) & 7));
    bgr[2] = std::uint8_t(((x + y) >> 5) + ((hash >> 6) & 7));
}

/// count rows of the picture from row y0 on, width pixels each, as R, G, B
/// interleaved (what GDAL is given) into rgb.
inline void RasterRgbRows(int width, int y0, int count, std::uint8_t* rgb)
{
    for (int y = 0; y < count; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t bgr[3];
            RasterPixel(x, y0 + y, bgr);
            std::uint8_t* to = rgb + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
            to[0] = bgr[2];
            to[1] = bgr[1];
            to[2] = bgr[0];
        }
}

/// Fills every level-0 cell of raster (24-bit, open) with the picture, each
/// cell used through manager as the budget asks.
inline void FillRasterPicture(TRaster& raster, TRasterManager& manager)
{
    const TRasterLayer& level = raster.MainLayer();
    for (int cy = 0; cy < level.CellCountY(); ++cy)
        for (int cx = 0; cx < level.CellCountX(); ++cx) {
            TRasterCell& cell = level.GetCell(cx, cy);
            cell.Lock();
            manager.UseCell(cell);
            for (int y = 0; y < int(std::ceil(cell.Height())); ++y) {
                std::uint8_t* row =
                    cell.Data() + std::size_t(y) * std::size_t(level.CellRowMemory());
                for (int x = 0; x < int(std::ceil(cell.Width())); ++x)
                    RasterPixel(cell.OriginX() + x, cell.OriginY() + y, row + 3 * x);
            }
            cell.SetModified();
            cell.Unlock();
        }
}

} // namespace ovl::bench
