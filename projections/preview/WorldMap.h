#pragma once
// The small world map of the projection previews: continents filled by type,
// a main and a secondary graticule and distortion indicatrices, read from the
// built-in resource and kept projected through the last chain drawn.

#include "platform/rtl/Color.h"
#include "platform/rtl/Guid.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace ovl {

class TCanvas;
class TCoordinateTransformator;
class TProgramUnits;
class TShapeMultipart;

/// Fill colours of the continents by type code 0..5: dark grey, red, yellow,
/// green, blue, fuchsia.
inline constexpr std::array<COLORREF, 6> ContinentColors{0x404040, 0x0000FF, 0x00FFFF,
                                                         0x008000, 0xFF0000, 0xFF00FF};

/// The built-in "WorldMap" resource: a zlib stream of the continents (a
/// count, then per continent a compact polygon record and an Int32 type
/// code) and the main and secondary graticules (each a count and compact
/// polyline records).
std::span<const std::uint8_t> WorldMapResource();

/// The world map. Shapes hold model points (degrees) after loading and flat
/// points after projecting. One thread.
class TWorldMap {
public:
    /// An empty map that reads the given resource (the built-in one when
    /// empty) on its first draw. The bytes must outlive the map.
    explicit TWorldMap(std::span<const std::uint8_t> resource = {});
    ~TWorldMap();
    TWorldMap(const TWorldMap&) = delete;
    TWorldMap& operator=(const TWorldMap&) = delete;

    /// Fills the transformator's device rectangle with the window colour and
    /// draws the graticules, the continents and (when asked) the red
    /// indicatrices, re-reading and re-projecting the map first when the
    /// model-to-flat chain changed. Nothing for a null transformator. Errors
    /// of one shape leave it out; errors of the resource propagate.
    void Draw(TCanvas& canvas, TCoordinateTransformator* transformator, bool showIndicatrices);

    /// Reads the resource anew and builds the indicatrices. Raises
    /// EReadError for a damaged resource, EShapeError for a bad record.
    void LoadWorldMap();
    /// Projects every shape through the transformator's model-to-flat
    /// polyline conversion, segments subdivided to 1000 flat units; a shape
    /// that fails keeps its points.
    void ReprojectWorldMap(TCoordinateTransformator& transformator);

    /// A geodesic circle of 300 km about (lon, lat) in degrees on the sphere
    /// of radius 6370997: 36 points, or the half circle of 19 points inside
    /// the map at longitude -180 (eastern) and 180 (western).
    static std::unique_ptr<TShapeMultipart> MakeIndicatrix(int lon, int lat);

    using TShapes = std::vector<std::unique_ptr<TShapeMultipart>>;
    const TShapes& Continents() const { return FContinents; }
    /// The type code of each continent, 0..5 (others are drawn black).
    const std::vector<int>& ContinentTypes() const { return FContinentTypes; }
    const TShapes& Indicatrices() const { return FIndicatrices; }
    const TShapes& NetMain() const { return FNetMain; }
    const TShapes& NetSlave() const { return FNetSlave; }

    struct TScratch;

private:
    std::span<const std::uint8_t> FResource;
    /// The chain the shapes were last projected through; a value no chain
    /// gives at first.
    TGUID FHash;
    TShapes FContinents;
    std::vector<int> FContinentTypes;
    TShapes FIndicatrices;
    TShapes FNetMain;
    TShapes FNetSlave;
    std::unique_ptr<TScratch> FScratch;
};

/// The running program's world map, an object of the world map's unit (its
/// outlines read on the first draw, freed with the program). Raises
/// EUnitNotStarted when no program runs. One thread.
TWorldMap& GetWorldMap();
/// Adds the world map's unit: its start gives the program an empty map.
void AddWorldMapUnit(TProgramUnits& Program);

} // namespace ovl
