#include "projections/preview/WorldMap.h"

#include "base/streams/StreamHelpers.h"
#include "base/values/Colors.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/ProgramUnits.h"
#include "projections/series/EllipsoidSeries.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeStreams.h"

#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace ovl {

namespace {

constexpr const char* SWorldMapUnit = "WorldMap";

constexpr const char* SDamagedWorldMap = "Ошибка чтения из потока";

/// The hash before the first draw: not an MD5 any chain gives in practice.
constexpr TGUID NoChain{
    0x6F0A1E55, 0x0B5E, 0x4E7A, {0x9D, 0x21, 0x57, 0x0C, 0xA3, 0x4B, 0x11, 0xE8}};
/// Flat distance to which projected segments are subdivided.
constexpr double ProjectPrecision = 1000;
/// The indicatrices: circles of this radius on the sphere, metres.
constexpr double IndicatrixRadius = 300000;
constexpr double IndicatrixSphere = 6370997;
/// Most bytes the resource may inflate to.
constexpr std::size_t MaxInflated = std::size_t(64) << 20;

/// The resource inflated; EReadError when it is no complete zlib stream.
std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> data)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw EReadError(SDamagedWorldMap);
    std::vector<std::uint8_t> out;
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t done = out.size();
        out.resize(done + 65536);
        z.next_out = out.data() + done;
        z.avail_out = 65536;
        status = inflate(&z, Z_NO_FLUSH);
        out.resize(done + 65536 - z.avail_out);
        if (out.size() > MaxInflated)
            status = Z_DATA_ERROR;
    }
    inflateEnd(&z);
    if (status != Z_STREAM_END)
        throw EReadError(SDamagedWorldMap);
    return out;
}

/// A count of records; EReadError for a negative one.
int ReadCount(TStream& stream)
{
    const std::int32_t count = ReadStreamInteger(stream);
    if (count < 0)
        throw EReadError(SDamagedWorldMap);
    return count;
}

/// One compact record of a polyline or polygon.
std::unique_ptr<TShapeMultipart> ReadMultipart(TStream& stream)
{
    std::unique_ptr<TShapeFigure> figure = ReadShapeFigure(stream, nullptr);
    auto* multipart = dynamic_cast<TShapeMultipart*>(figure.get());
    if (!multipart)
        throw EShapeError(SShapeUnsupportedFormat);
    figure.release();
    return std::unique_ptr<TShapeMultipart>(multipart);
}

void ReadShapes(TStream& stream, TWorldMap::TShapes& shapes)
{
    const int count = ReadCount(stream);
    for (int i = 0; i < count; ++i)
        shapes.push_back(ReadMultipart(stream));
}

} // namespace

/// Buffers reused by every shape drawn, so that drawing allocates nothing
/// once they have grown.
struct TWorldMap::TScratch {
    std::vector<TPoint> Part;
    std::vector<TPoint> Points;
    std::vector<int> Counts;
};

namespace {

/// The shape's points as device points in the scratch buffers, split where
/// a point has no device position (a polygon just leaves it out); false
/// when nothing is left to draw.
bool DevicePoints(const TShapeMultipart& shape, TCoordinateTransformator& transformator,
                  bool isPolygon, TWorldMap::TScratch& scratch)
{
    std::vector<TPoint>& points = scratch.Points;
    std::vector<int>& counts = scratch.Counts;
    std::vector<TPoint>& part = scratch.Part;
    points.clear();
    counts.clear();
    for (const TModelPointDynArray& row : shape.GetAllPoints()) {
        part.resize(row.size());
        // Flat and model points share their layout.
        transformator.FlatToDevice(static_cast<int>(row.size()),
                                   reinterpret_cast<const TFlatPoint*>(row.data()), part.data());
        int run = 0;
        const auto close = [&] {
            if (run >= (isPolygon ? 3 : 2))
                counts.push_back(run);
            else
                points.resize(points.size() - static_cast<std::size_t>(run));
            run = 0;
        };
        for (const TPoint& p : part) {
            if (p.X == UndefinedIntPoint.X && p.Y == UndefinedIntPoint.Y) {
                if (!isPolygon)
                    close();
                continue;
            }
            points.push_back(p);
            ++run;
        }
        close();
    }
    return !counts.empty();
}

} // namespace

TWorldMap::TWorldMap(std::span<const std::uint8_t> resource)
    : FResource(resource.empty() ? WorldMapResource() : resource), FHash(NoChain),
      FScratch(std::make_unique<TScratch>())
{
}

TWorldMap::~TWorldMap() = default;

void TWorldMap::LoadWorldMap()
{
    FContinents.clear();
    FContinentTypes.clear();
    FIndicatrices.clear();
    FNetMain.clear();
    FNetSlave.clear();
    TBytesStream stream(Inflate(FResource));
    const int continents = ReadCount(stream);
    for (int i = 0; i < continents; ++i) {
        FContinents.push_back(ReadMultipart(stream));
        FContinentTypes.push_back(ReadStreamInteger(stream));
    }
    ReadShapes(stream, FNetMain);
    ReadShapes(stream, FNetSlave);
    // Every 20 degrees up to latitude 60, every 40 degrees of longitude at 80.
    for (int i = -9; i <= 9; ++i)
        for (int j = -4; j <= 4; ++j)
            if (std::abs(j) != 4 || i % 2 == 0)
                FIndicatrices.push_back(MakeIndicatrix(20 * i, 20 * j));
}

std::unique_ptr<TShapeMultipart> TWorldMap::MakeIndicatrix(int lon, int lat)
{
    const int first = lon == 180 ? 18 : 0;
    const int last = lon == -180 ? 18 : lon == 180 ? 36 : 35;
    TModelPointDynArray points;
    points.reserve(static_cast<std::size_t>(last - first + 1));
    for (int k = first; k <= last; ++k) {
        double lon2 = lon, lat2 = lat, back = 0;
        if (SolveGeodesicDirect(lon2, lat2, back, IndicatrixSphere, IndicatrixSphere, lon, lat,
                                10.0 * k, IndicatrixRadius)) {
            // The half circles end on their own meridian.
            if (std::abs(lon) == 180 && (k == first || k == last))
                lon2 = lon;
        } else {
            lon2 = lon;
            lat2 = lat;
        }
        points.push_back({std::clamp(lon2, -180.0, 180.0), std::clamp(lat2, -90.0, 90.0)});
    }
    return TShapeMultipart::CreateNew<TShapePolygon>(points);
}

void TWorldMap::ReprojectWorldMap(TCoordinateTransformator& transformator)
{
    for (TShapes* shapes : {&FNetSlave, &FNetMain, &FContinents, &FIndicatrices})
        for (const std::unique_ptr<TShapeMultipart>& shape : *shapes) {
            try {
                const TFlatPoint* flat = nullptr;
                const int* counts = nullptr;
                int n = 0;
                transformator.PolylineModelToFlat(shape->GetAllPoints(), flat, counts, n,
                                                  ProjectPrecision);
                TModelPointDynMatrix parts(shape->GetAllPoints().size());
                for (std::size_t p = 0; p < parts.size(); ++p) {
                    parts[p].resize(static_cast<std::size_t>(counts[p]));
                    for (TModelPoint& m : parts[p]) {
                        m = {flat->X, flat->Y};
                        ++flat;
                    }
                }
                shape->SetAllPoints(parts);
            } catch (const Exception&) {
                // Swallowed: the shape keeps its points.
            }
        }
}

void TWorldMap::Draw(TCanvas& canvas, TCoordinateTransformator* transformator,
                     bool showIndicatrices)
{
    if (!transformator)
        return;
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(ColorToRGB(clWindow));
    canvas.FillRect(transformator->DeviceRect());
    canvas.Pen().SetStyle(psSolid);
    const TGUID hash = transformator->CalcModelFlatHash();
    if (hash != FHash) {
        // Set only once the map is read, so that a failed read is tried again.
        LoadWorldMap();
        ReprojectWorldMap(*transformator);
        FHash = hash;
    }
    TScratch& scratch = *FScratch;
    const auto draw = [&](const TShapeMultipart& shape, bool isPolygon) {
        try {
            if (!DevicePoints(shape, *transformator, isPolygon, scratch))
                return;
            if (isPolygon)
                canvas.PolyPolygon(scratch.Points, scratch.Counts);
            else
                canvas.PolyPolyline(scratch.Points, scratch.Counts);
        } catch (const Exception&) {
            // Swallowed: the shape is left out.
        }
    };
    canvas.Pen().SetColor(clSilver);
    for (const auto& shape : FNetSlave)
        draw(*shape, false);
    canvas.Pen().SetColor(clGray);
    for (const auto& shape : FNetMain)
        draw(*shape, false);
    for (std::size_t i = 0; i < FContinents.size(); ++i) {
        const int type = FContinentTypes[i];
        canvas.Brush().SetColor(type >= 0 && type < int(ContinentColors.size())
                                    ? ContinentColors[static_cast<std::size_t>(type)]
                                    : COLORREF(0));
        draw(*FContinents[i], true);
    }
    if (showIndicatrices) {
        canvas.Pen().SetColor(clRed);
        canvas.Brush().SetStyle(bsClear);
        for (const auto& shape : FIndicatrices)
            draw(*shape, true);
    }
}

// Previews are drawn long after start-up, by rows that cannot be handed the
// map: it is found through the running program.
TWorldMap& GetWorldMap()
{
    return TProgramUnits::Running<TWorldMap>(SWorldMapUnit);
}

void AddWorldMapUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SWorldMapUnit, [&Program] { Program.Object<TWorldMap>(); });
}

} // namespace ovl
