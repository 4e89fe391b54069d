#pragma once
// The ground of the tests that walk a map document's road with the worked
// layer classes: a documents unit with them registered, a shape file that
// ogr2ogr wrote, a surface, pictures of each kind, the log and the
// find-file dialog as a test answers them, and offscreen drawing.

#include "base/Log.h"
#include "base/streams/PropertyStreamFormats.h"
#include "datafiles/FindFileForm.h"
#include "documents/DocumentsRegistration.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/RootLayer.h"
#include "geometry/transforms/PaintTransformators.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/DialogService.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"
#include "testsupport/documents/WorkedLayers.h"
#include "triangulation/kernel/Triangulation.h"

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>

namespace ovl::test {

// Two squares of the shape file, in degrees, west and east.
inline constexpr const char* CountriesJson = R"({"type": "FeatureCollection", "features": [
 {"type": "Feature", "properties": {"NAME": "Западная"}, "geometry": {"type": "Polygon",
  "coordinates": [[[10, 40], [10, 50], [20, 50], [20, 40], [10, 40]]]}},
 {"type": "Feature", "properties": {"NAME": "Восточная"}, "geometry": {"type": "Polygon",
  "coordinates": [[[24, 40], [24, 50], [34, 50], [34, 40], [24, 40]]]}}]})";

/// The log's messages at the level the log file keeps by default.
class TLogCapture {
public:
    TLogCapture()
    {
        ProcessLog().SetHook([this](const std::string& text, TLogPrecision level) {
            if (level <= lpNone)
                Text += text + "\n";
        });
    }
    ~TLogCapture() { ProcessLog().SetHook({}); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    std::string Text;
};

/// Answers the find-file dialog by browsing to Found (none: cancels it);
/// other boxes as the answering service does.
class TFindingService : public TAnsweringDialogService {
public:
    explicit TFindingService(std::string found) : FFound(std::move(found)) {}
    int ExecDialog(QDialog& dialog) override
    {
        auto* form = dynamic_cast<TFindFileForm*>(&dialog);
        if (form == nullptr)
            return TAnsweringDialogService::ExecDialog(dialog);
        ++FindFileForms;
        if (FFound.empty())
            return mrCancel;
        QueueFileNames({FFound});
        form->MyselfBtnClick();
        return form->result();
    }

    int FindFileForms = 0;

private:
    std::string FFound;
};

/// A program's documents unit with the library's and the worked layer
/// classes registered, over a folder of its own.
class DocumentRoad : public ::testing::Test {
protected:
    DocumentRoad() : Unit(Formats)
    {
        AddPropertyStreamFormatUnits(Startup, Formats);
        Startup.Initialize();
        RegisterDocumentLayers(Unit.LayerClasses());
        RegisterWorkedLayers(Unit.LayerClasses());
    }

    std::unique_ptr<TLayeredComposition> NewComposition()
    {
        auto composition = std::make_unique<TLayeredComposition>(Unit);
        composition->SetOwnUndoManager(true);
        return composition;
    }
    TRootLayer& Root(TLayeredComposition& composition)
    {
        return composition.ActivePage()->Layers();
    }

    /// Countries written by ogr2ogr from GeoJSON: a shape file of the peer's.
    std::string Countries()
    {
        const std::string json = Folder / "countries.geojson";
        std::ofstream(json) << CountriesJson;
        const std::string shp = Folder / "countries.shp";
        const auto done = RunTool("ogr2ogr -f \"ESRI Shapefile\" -lco ENCODING=UTF-8 " +
                                  ShellQuoted(shp) + " " + ShellQuoted(json));
        EXPECT_TRUE(done.has_value()) << "ogr2ogr failed";
        return shp;
    }
    /// A surface of five sources, built and saved.
    std::string Relief()
    {
        const std::string trn = Folder / "relief.trn";
        TTriangulation surface(nullptr);
        const double sources[][3] = {
            {12, 52, 100}, {32, 52, 120}, {32, 58, 140}, {12, 58, 90}, {22, 55, 150}};
        for (const auto& s : sources) {
            TModelPoint p{s[0], s[1]};
            surface.AddSource(p, s[2], 0, false);
        }
        surface.Build(false);
        surface.SaveToFile(trn);
        return trn;
    }
    /// A 40 x 20 green picture that gdal_translate wrote as a GeoTIFF.
    std::string Picture()
    {
        const std::string png = Folder / "picture.png";
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(QColor(0, 200, 0));
        EXPECT_TRUE(image.save(QString::fromStdString(png)));
        const std::string tif = Folder / "picture.tif";
        EXPECT_TRUE(
            RunTool("gdal_translate -q -of GTiff " + ShellQuoted(png) + " " + ShellQuoted(tif)));
        return tif;
    }

    TPropertyStreamFormats Formats;
    TStartupList Startup;
    TDocumentsUnit Unit;
    TestFolder Folder;
};

/// A square view of Size pixels showing Extent (flat) with a margin.
inline TPaintFlatTransformator ViewOver(const TFlatRect& extent, int size)
{
    const double scale =
        size / std::max(extent.Xmax - extent.Xmin, extent.Ymax - extent.Ymin) * 0.9;
    const double margin = size * 0.05 / scale;
    return TPaintFlatTransformator({0, 0, size, size}, {extent.Xmin - margin, extent.Ymax + margin},
                                   scale, 1, 1, muUnknown);
}

/// Paints the page over Extent into a picture of Size pixels.
inline std::unique_ptr<TBitmap> Drawn(TLayeredComposition& composition, const TFlatRect& extent,
                                      int size)
{
    auto picture = std::make_unique<TBitmap>(size, size, pf24bit);
    picture->Canvas().Brush().SetColor(RGB(255, 255, 255));
    picture->Canvas().FillRect({0, 0, size, size});
    auto view = ViewOver(extent, size);
    composition.Paint(picture->Canvas(), view, false, false, false, 4);
    return picture;
}

/// The pixel of Picture (drawn by Drawn over Extent) where Layer shows Model.
inline COLORREF PixelAt(TBitmap& picture, TLayeredComposition& composition,
                        TCompositionLayer& layer, const TFlatRect& extent, const TModelPoint& model)
{
    auto view = ViewOver(extent, picture.Width());
    TModelPoint in = model;
    TFlatPoint flat;
    composition.ModelFlat(&layer).PointsModelToFlat(1, &in, &flat);
    const TPoint device = view.PointFlatToDevice(flat);
    const std::uint8_t* p = picture.ScanLine(device.Y) + device.X * 3;
    return RGB(p[2], p[1], p[0]);
}

/// A picture file of Kind, Width x Height: the upper half green, the lower
/// blue, and with Alpha a transparent right quarter; PNGs by Qt, the
/// GeoTIFF and the BMP by gdal_translate from such a PNG.
inline std::string PictureOfKind(const TestFolder& folder, const std::string& kind)
{
    const bool alpha = kind == "RGBA PNG";
    QImage image(40, 20, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           alpha && x >= 30 ? qRgba(0, 0, 0, 0)
                           : y < 10         ? qRgb(0, 200, 0)
                                            : qRgb(0, 0, 200));
    const std::string png = folder / (kind == "PNG" || alpha ? "picture.png" : "source.png");
    EXPECT_TRUE(image.save(QString::fromStdString(png)));
    if (kind == "PNG" || alpha)
        return png;
    const bool tiff = kind == "GeoTIFF";
    const std::string out = folder / (tiff ? "picture.tif" : "picture.bmp");
    EXPECT_TRUE(RunTool(std::string("gdal_translate -q -of ") + (tiff ? "GTiff " : "BMP ") +
                        ShellQuoted(png) + " " + ShellQuoted(out)));
    return out;
}

} // namespace ovl::test
