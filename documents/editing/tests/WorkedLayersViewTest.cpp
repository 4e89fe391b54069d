// The worked layers in the map view: each picture kind shows there as in an
// offscreen Paint (the view draws each layer through a picture it keeps of
// it), and a view takes a document whose surface is gone, damaged or cut
// short without raising, showing the rest.

#include "documents/editing/LayeredContainer.h"
#include "geometry/primitives/RectMath.h"
#include "mapview/MapViewUnit.h"
#include "mapview/view/Refresher.h"
#include "testsupport/documents/PictureLayer.h"
#include "testsupport/documents/RoadFixture.h"
#include "testsupport/documents/ShapeFileLayer.h"
#include "testsupport/documents/SurfaceLayer.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace ovl::test {

namespace {

/// A map view of its own showing a document, drawn to the end.
class TShownView {
public:
    /// Shows composition over extent (nothing is zoomed when it is empty).
    TShownView(TLayeredComposition& composition, const TFlatRect& extent)
    {
        FUnit.Initialize(nullptr);
        FView = std::make_unique<TLayeredContainer>(FUnit);
        FView->SetBorderStyle(bsNone);
        FView->SetScrollBars(ssNone);
        FView->resize(200, 120);
        FView->show();
        QApplication::processEvents();
        FView->SetComposition(&composition);
        if (!IsEmptyModelRect(extent))
            FView->ZoomToRect(extent, 1, asNone);
        for (int i = 0; i < 1000 && FUnit.Refresher().Refreshing(); ++i)
            FUnit.Refresher().Tick();
        FView->Repaint();
        QApplication::processEvents();
    }
    ~TShownView()
    {
        FView.reset();
        FUnit.Finalize();
    }
    TShownView(const TShownView&) = delete;
    TShownView& operator=(const TShownView&) = delete;

    TLayeredContainer& View() { return *FView; }
    /// The colour the window shows where layer shows model.
    COLORREF ColorAt(TCompositionLayer& layer, const TModelPoint& model)
    {
        TCoordinateTransformator* t = TLayeredContainer::CurrentTransformator(FView.get(), &layer);
        const TPoint p = t->PointModelToDevice(model);
        const QRgb rgb = FView->WindowImage().pixel(p.X, p.Y);
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }

private:
    TMapViewUnit FUnit;
    std::unique_ptr<TLayeredContainer> FView;
};

using WorkedLayersView = DocumentRoad;

} // namespace

// The map view draws each layer through a picture it keeps of it; the
// worked picture layer must show there as it does in an offscreen Paint.
TEST_F(WorkedLayersView, EachPictureKindShowsInTheMapViewAsInPaint)
{
    OVL_REQUIRE_TOOL("gdal_translate --version", "gdal-bin");
    for (const std::string kind : {"GeoTIFF", "PNG", "RGBA PNG", "BMP"}) {
        SCOPED_TRACE(kind);
        const TestFolder folder;
        auto composition = NewComposition();
        auto* picture = static_cast<TPictureLayer*>(TPictureLayer::StaticClass()->AddFromFile(
            &composition->Pages(0), &Root(*composition), PictureOfKind(folder, kind)));
        picture->SetArea({0, 20, 40, 0});
        const TFlatRect extent = composition->FullFlatExtent();
        struct Probe {
            TModelPoint At;
            COLORREF Color;
        };
        const Probe probes[] = {
            {{10, 15}, RGB(0, 200, 0)},
            {{10, 5}, RGB(0, 0, 200)},
            {{35, 5}, kind == "RGBA PNG" ? RGB(255, 255, 255) : RGB(0, 0, 200)}};

        auto drawn = Drawn(*composition, extent, 200);
        for (const Probe& probe : probes)
            EXPECT_EQ(PixelAt(*drawn, *composition, *picture, extent, probe.At), probe.Color)
                << "Paint at " << probe.At.X << ", " << probe.At.Y;

        TShownView shown(*composition, extent);
        for (const Probe& probe : probes)
            EXPECT_EQ(shown.ColorAt(*picture, probe.At), probe.Color)
                << "the view at " << probe.At.X << ", " << probe.At.Y;
        if (const char* dir = std::getenv("OVL_TEST_ARTIFACTS"); dir != nullptr && *dir != 0)
            shown.View().grab().save(QString::fromStdString(dir) + "/picture-layer-" +
                                     QString::fromStdString(kind).replace(' ', '-') + ".png");
    }
}

TEST_F(WorkedLayersView, AViewTakesADocumentWhoseSurfaceFailsAndShowsTheRest)
{
    const std::string shp = Countries();
    const std::string trn = Relief();
    const std::string intact = ReadText(trn);
    COLORREF color = 0;
    {
        auto composition = NewComposition();
        auto& root = Root(*composition);
        auto* countries = static_cast<TShapeFileLayer*>(
            TShapeFileLayer::StaticClass()->AddFromFile(&composition->Pages(0), &root, shp));
        countries->SetCaption("Страны");
        color = countries->Color();
        TSurfaceLayer::StaticClass()
            ->AddFromFile(&composition->Pages(0), &root, trn)
            ->SetCaption("Рельеф");
        composition->SaveAsToFile(Folder / "surface.map");
    }
    const struct {
        const char* Name;
        std::function<void()> Apply;
    } damages[] = {
        {"moved away", [&] { std::filesystem::remove(trn); }},
        {"damaged", [&] { WriteText(trn, "no surface at all"); }},
        {"cut short", [&] { WriteText(trn, intact.substr(0, 12)); }},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.Name);
        WriteText(trn, intact);
        damage.Apply();
        const TLogCapture log;
        auto composition = NewComposition();
        composition->SetLoadErrorMode(cemIgnoreLayer);
        composition->LoadFromFile(Folder / "surface.map");
        TFlatRect extent{};
        ASSERT_NO_THROW(extent = composition->FullFlatExtent());
        std::unique_ptr<TShownView> shown;
        ASSERT_NO_THROW(shown = std::make_unique<TShownView>(*composition, extent));
        EXPECT_EQ(shown->ColorAt(*Root(*composition).Layers(0), {15, 45}), color);
        EXPECT_NE(log.Text.find("\"Рельеф\""), std::string::npos) << log.Text;
    }
}

} // namespace ovl::test
