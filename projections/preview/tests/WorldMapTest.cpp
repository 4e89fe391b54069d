/*
 * Checks the preview's world map from packed bytes to painted pixels. Put, PutRecord and SmallMap
 * write a tiny map by hand, Compressed packs it as LoadWorldMap expects, and Drawn paints it
 * through a PlateView onto an image whose pixels are then compared. CountingProjection sits in the
 * chain to reveal when shapes are projected again. The maps built here hold only a span over their
 * resource, so the byte vector is declared first and outlives the map. The last test uses the
 * built-in resource and the running program's map instead.
 */
#include "projections/preview/WorldMap.h"

#include "base/values/Colors.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/PainterDC.h"
#include "platform/io/Stream.h"
#include "projections/ProjectionTransformationStep.h"
#include "projections/preview/ProjectionPreview.h"
#include "projections/pseudocylinder/EkkertEllipticIsometricPseudocylinderProjection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>
#include <zlib.h>

namespace ovl::test {

namespace {

/// An Earth projection that passes points through and counts the points it
/// projects; its central meridian is stored, so changing it changes its
/// hash.
class CountingProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "CountingProjection";
    CountingProjection() { FCentralMeridianUse = true; }
    TProjectionClass ClassType() const override { return ProjectionClassOf<CountingProjection>(); }
    void Project(int n, const TModelPoint* model, TFlatPoint* flat) override
    {
        // Counts points rather than calls, so equal totals mean the same amount of projecting
        // however the points were batched.
        Points += n;
        TWorldProjection::Project(n, model, flat);
    }
    long Points = 0;
};

// Appends the value's raw bytes, so the deduced type sets the width: callers cast counts to
// std::int32_t, and 0.0 takes eight bytes.
template <class T> void Put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

/// A compact record of one part.
void PutRecord(std::string& bytes, std::uint8_t type, const std::vector<TModelPoint>& points)
{
    Put(bytes, type);
    Put(bytes, std::int32_t(points.size()));
    Put(bytes, std::int32_t(1));
    for (int i = 0; i < 4; ++i)
        Put(bytes, 0.0); // the bounds are not read
    for (const TModelPoint& p : points) {
        Put(bytes, p.X);
        Put(bytes, p.Y);
    }
    // The point count of the single part, equal to the total above. A square therefore takes 1 + 4
    // + 4 + 32 + 64 + 4 = 109 bytes.
    Put(bytes, std::int32_t(points.size()));
}

std::vector<std::uint8_t> Compressed(const std::string& bytes)
{
    // compressBound gives the worst-case size; compress2 overwrites it with the real length, and
    // the resize below drops the unused tail.
    uLongf size = compressBound(bytes.size());
    std::vector<std::uint8_t> out(size);
    EXPECT_EQ(
        compress2(out.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), 9),
        Z_OK);
    out.resize(size);
    return out;
}

/// Two square continents, green (type 3) in the west and blue (4) in the
/// east; the equator as the main graticule, the meridians 0 and 90 as the
/// secondary one.
std::string SmallMap()
{
    // The order is the one LoadWorldMap reads: continents, each followed by its type code, then
    // the main graticule, then the secondary one.
    std::string bytes;
    Put(bytes, std::int32_t(2));
    PutRecord(bytes, 5, {{-100, -40}, {-20, -40}, {-20, 40}, {-100, 40}});
    Put(bytes, std::int32_t(3));
    PutRecord(bytes, 5, {{20, -40}, {100, -40}, {100, 40}, {20, 40}});
    Put(bytes, std::int32_t(4));
    Put(bytes, std::int32_t(1));
    PutRecord(bytes, 3, {{-180, 0}, {179.9999, 0}});
    Put(bytes, std::int32_t(2));
    PutRecord(bytes, 3, {{0, -90}, {0, 90}});
    PutRecord(bytes, 3, {{90, -90}, {90, 90}});
    return bytes;
}

/// The world as 360 x 180 pixels, one a degree, through the projection.
class PlateView {
public:
    explicit PlateView(TProjection& projection)
        : FStep(&projection), FTransformator({0, 0, 360, 180}, {-180, 90}, 1, 1, 1, nullptr)
    {
        // The transformator is given the address of the sibling member, and the step that of the
        // caller's projection, so the projection must outlive the view.
        FTransformator.ProjectionStep = &FStep;
    }
    TProjectionTransformator& Transformator() { return FTransformator; }

private:
    TProjectionTransformationStep FStep;
    TProjectionTransformator FTransformator;
};

QColor Rgb(COLORREF c)
{
    // A COLORREF keeps red in its lowest byte: 0x0000FF becomes QColor(255, 0, 0) and 0xFF0000
    // becomes blue.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

int CountPixels(const QImage& image, const QColor& color)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

/// The map drawn on a new image through the view.
QImage Drawn(TWorldMap& map, TCoordinateTransformator& view, bool showIndicatrices, int width,
             int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // Black differs from the window colour, so an area the map failed to fill would show up in the
    // pixel checks.
    image.fill(Qt::black);
    TPainterDC dc(image);
    TCanvas canvas(&dc);
    map.Draw(canvas, &view, showIndicatrices);
    return image;
}

} // namespace

// The 151 indicatrices are 19 longitudes times 7 latitudes, 133, plus 9 longitudes at each of 80
// north and 80 south.
TEST(WorldMap, ReadsAHandMadeResource)
{
    const std::vector<std::uint8_t> resource = Compressed(SmallMap());
    TWorldMap map(resource);
    map.LoadWorldMap();
    ASSERT_EQ(map.Continents().size(), 2u);
    EXPECT_EQ(map.ContinentTypes(), (std::vector<int>{3, 4}));
    // Still the third corner in degrees: loading alone projects nothing.
    EXPECT_EQ(map.Continents()[1]->GetAllPoints()[0][2].X, 100);
    EXPECT_EQ(map.NetMain().size(), 1u);
    ASSERT_EQ(map.NetSlave().size(), 2u);
    EXPECT_EQ(map.NetSlave()[1]->GetAllPoints()[0][1].Y, 90);

    // Every 20 degrees to latitude 60, every 40 degrees at 80.
    ASSERT_EQ(map.Indicatrices().size(), 151u);
    int half = 0;
    for (const auto& indicatrix : map.Indicatrices()) {
        const TModelPointDynArray& ring = indicatrix->GetAllPoints()[0];
        // Points 0 and 18 of a full circle lie due north and south of the centre, so their mean
        // gives its longitude, used only in the failure message.
        const double lon = std::round((ring[0].X + ring[ring.size() / 2].X) / 2);
        if (ring.size() == 19) {
            ++half;
            // The half circles end on their own meridian and stay inside.
            EXPECT_EQ(std::fabs(ring.front().X), 180);
            EXPECT_EQ(ring.front().X, ring.back().X);
            for (const TModelPoint& p : ring)
                EXPECT_LE(std::fabs(p.X), 180);
        } else {
            EXPECT_EQ(ring.size(), 36u) << lon;
        }
    }
    // The circles at latitude 80 add none, because longitude 180 is nine steps of 20 degrees and
    // odd steps are skipped there.
    EXPECT_EQ(half, 14); // both ends of the seven latitudes -60..60
}

TEST(WorldMap, IndicatricesAreCirclesOf300Kilometres)
{
    const auto circle = TWorldMap::MakeIndicatrix(40, 20);
    const TModelPointDynArray& ring = circle->GetAllPoints()[0];
    ASSERT_EQ(ring.size(), 36u);
    // Azimuth 0 goes north: 300 km is 2.698 degrees of a great circle.
    EXPECT_NEAR(ring[0].X, 40, 1e-9);
    EXPECT_NEAR(ring[0].Y, 20 + 300000 / 6370997.0 * 180 / std::numbers::pi, 1e-9);
    EXPECT_NEAR(ring[18].Y, 20 - 300000 / 6370997.0 * 180 / std::numbers::pi, 1e-9);
    // Points are 10 degrees of azimuth apart, so index 9 is due east and index 18 above is due
    // south.
    EXPECT_GT(ring[9].X, 40);

    // The ring is copied because the shape that owns it is a temporary, gone at the end of this
    // statement. At longitude 180 the azimuths run from 180 to 360, so index 9 points west; at
    // -180 they run from 0 to 180 and it points east.
    const TModelPointDynArray west = TWorldMap::MakeIndicatrix(180, -60)->GetAllPoints()[0];
    ASSERT_EQ(west.size(), 19u);
    EXPECT_EQ(west.front().X, 180);
    EXPECT_LT(west.front().Y, -60); // azimuth 180: south
    EXPECT_LT(west[9].X, 180);
    const TModelPointDynArray east = TWorldMap::MakeIndicatrix(-180, 0)->GetAllPoints()[0];
    ASSERT_EQ(east.size(), 19u);
    EXPECT_GT(east[9].X, -180);
}

TEST(WorldMap, DamagedResourcesAreRefused)
{
    std::string bytes = SmallMap();
    const std::vector<std::uint8_t> whole = Compressed(bytes);
    // Half a zlib stream runs out of input before its end marker, so Inflate throws before any
    // shape is read.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
    TWorldMap truncatedZlib(cut);
    EXPECT_THROW(truncatedZlib.LoadWorldMap(), EReadError);
    // Drawing passes the error on, at every draw: the read is tried again.
    CountingProjection plate;
    PlateView view(plate);
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(Drawn(truncatedZlib, view.Transformator(), false, 360, 180), EReadError);
    // Without a transformator nothing is drawn or read.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The scope closes the canvas and its device context before the pixel is read back.
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        truncatedZlib.Draw(canvas, nullptr, true);
        DrawPreview(plate, canvas, nullptr, true);
    }
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::black));

    // Here the zlib stream is complete but its content is short: the last record loses its 4-byte
    // part size and 6 bytes of its final Y, so the error comes from reading the records.
    const std::vector<std::uint8_t> shortBody = Compressed(bytes.substr(0, bytes.size() - 10));
    TWorldMap truncatedBody(shortBody);
    EXPECT_THROW(truncatedBody.LoadWorldMap(), EReadError);

    std::string negative;
    Put(negative, std::int32_t(-1));
    const std::vector<std::uint8_t> negativeCount = Compressed(negative);
    TWorldMap badCount(negativeCount);
    EXPECT_THROW(badCount.LoadWorldMap(), EReadError);

    // A point record is no outline.
    std::string point;
    // A count of one makes the loader go on to the record, where ReadMultipart accepts nothing but
    // a multipart shape.
    Put(point, std::int32_t(1));
    Put(point, std::uint8_t(1));
    Put(point, 1.0);
    Put(point, 2.0);
    const std::vector<std::uint8_t> pointRecord = Compressed(point);
    TWorldMap pointMap(pointRecord);
    EXPECT_THROW(pointMap.LoadWorldMap(), EShapeError);
}

TEST(WorldMap, ProjectsOnlyWhenTheChainChanges)
{
    const std::vector<std::uint8_t> resource = Compressed(SmallMap());
    TWorldMap map(resource);
    CountingProjection a, b;
    // Without a different meridian both projections would give the same hash, and switching views
    // would not project anew.
    b.SetCentralMeridian(10);
    PlateView viewA(a), viewB(b);
    Drawn(map, viewA.Transformator(), false, 360, 180);
    const long once = a.Points;
    // A lower bound: even if every indicatrix were a half circle, their outlines alone would come
    // to 151 * 19 = 2869 points.
    EXPECT_GT(once, 151 * 19);
    // Asking for indicatrices now costs no projecting, since the first draw projected them
    // although it did not show them.
    Drawn(map, viewA.Transformator(), true, 360, 180);
    EXPECT_EQ(a.Points, once);

    // Alternating projections read and project the whole map each time.
    Drawn(map, viewB.Transformator(), false, 360, 180);
    // Projecting overwrites the degrees in the shapes and only the last chain is remembered, so
    // going back to the first view starts again from the resource.
    Drawn(map, viewA.Transformator(), false, 360, 180);
    EXPECT_EQ(a.Points, 2 * once);
    EXPECT_EQ(b.Points, once);
    // So does a changed parameter.
    a.SetCentralMeridian(5);
    Drawn(map, viewA.Transformator(), false, 360, 180);
    EXPECT_EQ(a.Points, 3 * once);
}

TEST(WorldMap, DrawsContinentsGraticuleAndIndicatrices)
{
    const std::vector<std::uint8_t> resource = Compressed(SmallMap());
    TWorldMap map(resource);
    CountingProjection plate;
    PlateView view(plate);
    const QImage plain = Drawn(map, view.Transformator(), false, 360, 180);
    const QColor red = Rgb(ColorToRGB(clRed));
    struct Pixel {
        const char* What;
        int X, Y;
        QColor Color;
    };
    // Pixel (x, y) is longitude x - 180 and latitude 90 - y, so (120, 70) is 60 west, 20 north.
    // The equator vanishes inside a continent because fills are painted after the graticules, and
    // outlines are grey because the main graticule's pen is still selected.
    const Pixel pixels[] = {
        {"green continent", 120, 70, Rgb(ContinentColors[3])},
        {"blue continent", 240, 110, Rgb(ContinentColors[4])},
        {"equator inside a continent", 120, 90, Rgb(ContinentColors[3])},
        {"window", 30, 30, Rgb(ColorToRGB(clWindow))},
        {"main graticule", 10, 90, Rgb(ColorToRGB(clGray))},
        {"secondary graticule", 180, 10, Rgb(ColorToRGB(clSilver))},
        {"continent outline", 80, 60, Rgb(ColorToRGB(clGray))},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(p.What);
        EXPECT_EQ(plain.pixelColor(p.X, p.Y), p.Color) << p.What;
    }
    EXPECT_EQ(CountPixels(plain, red), 0);

    const QImage marked = Drawn(map, view.Transformator(), true, 360, 180);
    EXPECT_GT(CountPixels(marked, red), 151 * 12);
    // The circle about (0, 0) reaches 2.7 degrees north and south, unfilled.
    const auto redIn = [&](int y0, int y1) {
        // Column 180 is longitude 0 and row 90 the equator, so the circle crosses near rows 87 and
        // 93; each range allows a pixel either way. No red in rows 89 to 91 shows that the circle
        // is not filled.
        int found = 0;
        for (int y = y0; y <= y1; ++y)
            found += marked.pixelColor(180, y) == red;
        return found;
    };
    EXPECT_GE(redIn(86, 88), 1);
    EXPECT_GE(redIn(92, 94), 1);
    EXPECT_EQ(redIn(89, 91), 0);
}

TEST(WorldMap, TheBuiltInMapThroughAProjection)
{
    TEkkertEllipticIsometricPseudocylinderProjection eckert;
    // Must equal the radius used for b below, or the map would not fit the view.
    eckert.SetSphere(6370997);
    // Four pole lines' worth of width, two of height: 2b a pixel per 200.
    const double b = 2 * 6370997 * std::sqrt(std::numbers::pi / (4 + std::numbers::pi));
    const double scale = 200 / (2 * b);
    // The top left corner is flat (-2b, b), so 4b of width fills 400 pixels, 2b of height fills
    // 200, and flat (0, 0) lands on pixel (200, 100).
    TProjectionTransformator view({0, 0, 400, 200}, {-2 * b, b}, scale, 1, 1, nullptr);
    QImage image(400, 200, QImage::Format_RGB32);
    {
        TPainterDC dc(image);
        TCanvas canvas(&dc);
        DrawPreview(eckert, canvas, &view, true);
    }
    // The same map DrawPreview has just filled; the lookup needs a running program and throws
    // EUnitNotStarted without one.
    const TWorldMap& map = GetWorldMap();
    EXPECT_GE(map.Continents().size(), 40u);
    EXPECT_EQ(map.NetMain().size(), 486u);
    EXPECT_EQ(map.NetSlave().size(), 864u);
    const auto at = [&](double lon, double lat) {
        const TFlatPoint f = eckert.PointProject({lon, lat});
        // Repeats the view's mapping by hand, with Y turned over because image rows count
        // downwards.
        return image.pixelColor(int((f.X + 2 * b) * scale), int((b - f.Y) * scale));
    };
    EXPECT_EQ(at(20, 5), Rgb(ContinentColors[2])) << "Africa";
    EXPECT_EQ(at(100, 60), Rgb(ContinentColors[1])) << "Eurasia";
    EXPECT_EQ(at(-60, -10), Rgb(ContinentColors[3])) << "South America";
    EXPECT_EQ(at(134, -25), Rgb(ContinentColors[4])) << "Australia";
    EXPECT_EQ(at(20, -75), Rgb(ContinentColors[0])) << "Antarctica";
    EXPECT_EQ(at(-145, -15), Rgb(ColorToRGB(clWindow))) << "the Pacific";
}

} // namespace ovl::test
