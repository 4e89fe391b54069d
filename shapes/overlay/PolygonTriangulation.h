#pragma once
// What the polygon operations need of a triangulated surface. The
// triangulation library stands above the shapes, so it registers a factory
// of this interface at start-up; until it does, the operations answer
// through the polygon overlay engine.

#include "platform/rtl/Exception.h"

#include <functional>
#include <memory>

namespace ovl {

class TProgramUnits;
class TShapeMultipart;

/// Message: the triangulation of a polygon operation could not be built,
/// even at the coarsest snapping allowed.
inline constexpr const char* SPolygonTriangulationFailed =
    "Не удалось выполнить операцию над полигонами: триангуляция не построена";

/// Raised by IOverlayTriangulation::Build when inserting the region
/// segments does not converge; the caller may retry with coarser snapping.
class EOverlaySegmentsLoop : public Exception {
public:
    using Exception::Exception;
};

/// How a region added from a polygon acts in the build.
enum TOverlayAreaKind {
    oakRegionZ,      ///< only marks the triangles inside it
    oakBoundaryComZ, ///< a boundary: the model is built only inside it
};

/// One triangulation for one polygon operation, owned by its caller.
/// Regions and triangles are addressed by the order they were added or
/// built in (0 ..).
class IOverlayTriangulation {
public:
    virtual ~IOverlayTriangulation() = default;
    /// Removes every region, point and triangle.
    virtual void Clear() = 0;
    /// Adds Polygon's rings (with heights when WithZ) as a new region and
    /// answers its index.
    virtual int AddPolygonFigure(TShapeMultipart& Polygon, bool WithZ) = 0;
    virtual void SetAreaKind(int Area, TOverlayAreaKind Kind) = 0;
    /// A number free for the caller, read back through TriangleAreaId.
    virtual void SetAreaId(int Area, int Id) = 0;
    /// Whether the build shows progress.
    virtual void SetUseProgress(bool Value) = 0;
    /// The build snaps flat coordinates to multiples of 10^Digits (-20 ..
    /// 20); below -20 it does not snap, which is how it starts.
    virtual void SetRoundFlatDigits(int Digits) = 0;
    /// Builds the model; EOverlaySegmentsLoop when the region segments do
    /// not converge, other Exceptions for other failures.
    virtual void Build() = 0;
    /// Whether the last Build completed.
    virtual bool Built() const = 0;
    virtual int TriangleCount() const = 0;
    /// Number of regions triangle Triangle lies in, and their ids.
    virtual int TriangleAreaCount(int Triangle) const = 0;
    virtual int TriangleAreaId(int Triangle, int AreaIndex) const = 0;
    virtual void SetTriangleTag(int Triangle, int Tag) = 0;
    /// The outline of the visible (VisibleOnly) or all triangles as one
    /// polygon; nullptr when there is nothing.
    virtual std::unique_ptr<TShapeMultipart> ExtractBorder(bool VisibleOnly) = 0;
    /// The outline of the triangles tagged 1 as one polygon; nullptr when
    /// none is.
    virtual std::unique_ptr<TShapeMultipart> ExtractPolygon(bool WithZ) = 0;
};

/// Makes a fresh triangulation without events.
using TOverlayTriangulationFactory = std::function<std::unique_ptr<IOverlayTriangulation>()>;

/// The factory the running program registered (empty while none is, and
/// where no program runs); GUI thread.
const TOverlayTriangulationFactory& OverlayTriangulationFactory();
/// Registers Factory for the running program (an empty one unregisters).
/// Raises EUnitNotStarted when no program has the unit
/// "OverlayTriangulation".
void RegisterOverlayTriangulation(TOverlayTriangulationFactory Factory);
/// Adds the unit "OverlayTriangulation", which gives the program its (empty)
/// factory slot; the unit that registers a factory comes after it.
void AddOverlayTriangulationUnit(TProgramUnits& Program);

} // namespace ovl
