#pragma once
// The automation interface of a triangulation: its input and model element
// lists, settings, building, profiles, files, point queries, volumes,
// hashes, cuts, picking, extraction, isolines and visibility.

#include "typelibs/core/CollectionIntf.h"
#include "typelibs/figures/FigureSetIntf.h"
#include "typelibs/figures/ShapesIntf.h"
#include "typelibs/figures/TrnElementIntf.h"

#include <cstdint>
#include <string>

namespace ovl {

/// A triangulation seen by automation clients. X and Y are model units;
/// Booleans travel as automation Booleans. Shape arguments given as
/// IDispatch must be this system's shape twins of the class named, else the
/// member answers its neutral result. A result collection passed null is
/// made first. Callbacks and filters are called through their first
/// dispatch member (identifier 1). Once the triangulation is gone every
/// member answers a neutral value and changes nothing.
class ITriangulation : public IFigureBase {
public:
    static constexpr TGUID IID{
        0x60130023, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    using TParent = IFigureBase;
    static const TDispatchTable& DispatchTable();

    // -- Input element lists: count (negative counts as 0), element, delete --
    virtual ComResult<std::int32_t> GetSourceCount() = 0;
    virtual ComResult<void> SetSourceCount(std::int32_t Value) = 0;
    virtual ComResult<ComPtr<ITrnSource>> GetSource(std::int32_t Index) = 0;
    virtual ComResult<void> DeleteSource(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> GetBreakCount() = 0;
    virtual ComResult<void> SetBreakCount(std::int32_t Value) = 0;
    virtual ComResult<ComPtr<ITrnBreak>> GetBreak(std::int32_t Index) = 0;
    virtual ComResult<void> DeleteBreak(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> GetAreaCount() = 0;
    virtual ComResult<void> SetAreaCount(std::int32_t Value) = 0;
    virtual ComResult<ComPtr<ITrnArea>> GetArea(std::int32_t Index) = 0;
    virtual ComResult<void> DeleteArea(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> GetFlipCount() = 0;
    virtual ComResult<void> SetFlipCount(std::int32_t Value) = 0;
    virtual ComResult<ComPtr<ITrnFlip>> GetFlip(std::int32_t Index) = 0;
    virtual ComResult<void> DeleteFlip(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> GetModifierCount() = 0;
    virtual ComResult<void> SetModifierCount(std::int32_t Value) = 0;
    virtual ComResult<ComPtr<ITrnModifier>> GetModifier(std::int32_t Index) = 0;
    virtual ComResult<void> DeleteModifier(std::int32_t Index) = 0;

    // -- Defaults and forced flips --
    /// Colour of every triangle after a full build.
    virtual ComResult<std::int32_t> GetDefaultColor() = 0;
    virtual ComResult<void> SetDefaultColor(std::int32_t Color) = 0;
    virtual ComResult<bool> OptimizeFlips() = 0;
    /// The flip made at (X, Y); null when none results.
    virtual ComResult<ComPtr<ITrnFlip>> FlipAtPoint(double X, double Y, double Precision,
                                                    bool Immediately) = 0;
    /// TTrnFlipAbility ordinal.
    virtual ComResult<std::int32_t> CanFlipAtPoint(double X, double Y, double Precision) = 0;

    // -- Model element lists --
    virtual ComResult<std::int32_t> GetNodeCount() = 0;
    virtual ComResult<ComPtr<ITrnNode>> GetNode(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> GetTriangleCount() = 0;
    virtual ComResult<ComPtr<ITrnTriangle>> GetTriangle(std::int32_t Index) = 0;
    virtual ComResult<std::int32_t> GetRibCount() = 0;
    virtual ComResult<ComPtr<ITrnRib>> GetRib(std::int32_t Index) = 0;

    // -- Settings --
    /// TTriangulationFormat ordinal; another valid format empties the
    /// triangulation.
    virtual ComResult<std::int32_t> GetDataFormat() = 0;
    virtual ComResult<void> SetDataFormat(std::int32_t Value) = 0;
    virtual ComResult<bool> GetUseProgress() = 0;
    virtual ComResult<void> SetUseProgress(bool Value) = 0;
    /// TTrnCompressionLevel ordinal (low byte).
    virtual ComResult<std::int32_t> GetCompressionLevel() = 0;
    virtual ComResult<void> SetCompressionLevel(std::int32_t Value) = 0;
    virtual ComResult<bool> GetAllowNodeDuplicates() = 0;
    virtual ComResult<void> SetAllowNodeDuplicates(bool Value) = 0;
    virtual ComResult<bool> GetIgnoreRibSourceLines() = 0;
    virtual ComResult<void> SetIgnoreRibSourceLines(bool Value) = 0;
    virtual ComResult<bool> GetBuilt() = 0;

    // -- Maintenance and building --
    /// Checks the model; a fault fails the call.
    virtual ComResult<void> Verify() = 0;
    virtual ComResult<void> RemoveSources() = 0;
    virtual ComResult<void> Invalidate() = 0;
    virtual ComResult<void> Reset() = 0;
    virtual ComResult<void> Clear() = 0;
    /// Builds from every input element; a build error fails the call.
    virtual ComResult<void> Build() = 0;
    virtual ComResult<void> BuildNoAreaClassify() = 0;
    /// Builds from copies of the elements in the collections (null: none);
    /// the input sets stay as they are.
    virtual ComResult<void>
    CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard,
                bool NoAreaClassify, const ComPtr<ICollection>& Sources,
                const ComPtr<ICollection>& Lines, const ComPtr<ICollection>& Areas,
                const ComPtr<ICollection>& Flips, const ComPtr<ICollection>& Modifiers) = 0;
    /// Reserved: sets Value to null and reads nothing else.
    virtual ComResult<void> ReservedOperation(const Variant& Reserved1, const Variant& Reserved2,
                                              const Variant& Reserved3, const Variant& Reserved4,
                                              const Variant& Reserved5, const Variant& Reserved6,
                                              const Variant& Reserved7, const Variant& Reserved8,
                                              const Variant& Reserved9,
                                              ComPtr<IUnknown>& Value) = 0;

    // -- Profiles --
    /// Callback(start IPoint3D, end IPoint3D, segment type, ITrnTriangle,
    /// RibIndex1, RibIndex2) for each profile segment of P1-P2.
    virtual ComResult<bool> EnumerateProfile(const ComPtr<IModelPoint>& P1,
                                             const ComPtr<IModelPoint>& P2,
                                             const ComPtr<IDispatch>& Callback) = 0;
    /// Callback(point IPoint3D, point type, ITrnTriangle, Index) for each
    /// profile point.
    virtual ComResult<bool> EnumerateProfilePoints(const ComPtr<IModelPoint>& P1,
                                                   const ComPtr<IModelPoint>& P2,
                                                   const ComPtr<IDispatch>& Callback) = 0;
    /// The triangles under P1-P2 into Items; false when there is none.
    virtual ComResult<bool> FindTriangles(const ComPtr<IModelPoint>& P1,
                                          const ComPtr<IModelPoint>& P2, ComPtr<ICollection>& Items,
                                          bool VisibleOnly) = 0;

    // -- Files and streams --
    /// Duration of the last build in milliseconds.
    virtual ComResult<std::int32_t> GetBuildTime() = 0;
    virtual ComResult<void> Save() = 0;
    virtual ComResult<void> SaveAsToFile(const std::string& FileName) = 0;
    virtual ComResult<void> SaveCopyTo(const std::string& FileName) = 0;
    virtual ComResult<void> LoadFromFile(const std::string& FileName) = 0;
    /// Reads the triangulation from an IStream; nothing for null.
    virtual ComResult<void> LoadFromStream(const ComPtr<IUnknown>& Stream) = 0;
    virtual ComResult<void> SaveToFile(const std::string& FileName) = 0;
    /// Writes to an IStream what SaveMode (TTriangulationSaveMode) asks.
    virtual ComResult<void> SaveToStream(const ComPtr<IUnknown>& Stream, std::int32_t SaveMode) = 0;
    virtual ComResult<void> ExportToXmlFile(const std::string& FileName, std::int32_t SaveMode) = 0;
    /// Appends the export under an XML node; nothing for null.
    virtual ComResult<void> ExportToXmlNode(const ComPtr<IUnknown>& Node,
                                            std::int32_t SaveMode) = 0;
    virtual ComResult<std::string> GetFileName() = 0;

    // -- Point queries --
    /// The triangle at (X, Y) of a built model; null outside it.
    virtual ComResult<ComPtr<ITrnTriangle>> GetTriangleAtPoint(double X, double Y) = 0;
    /// The node exactly at (X, Y); null for none.
    virtual ComResult<ComPtr<ITrnNode>> GetNodeAtPoint(double X, double Y) = 0;
    virtual ComResult<void> CalcSquare(double& Flat, double& Spatial, bool UsePositiveTag) = 0;
    /// The surface normal (TNodeWeightMode); null where there is none.
    virtual ComResult<ComPtr<IPoint3D>> NormalAtPoint(double X, double Y,
                                                      std::int32_t WeightMode) = 0;
    /// The surface height; false, with DefaultHeight, off the surface.
    virtual ComResult<bool> HeightAtPoint(double X, double Y, double& Height,
                                          double DefaultHeight) = 0;
    virtual ComResult<bool> SlopeAtPoint(double X, double Y, std::int32_t SlopeMode, double& Slope,
                                         std::int32_t WeightMode) = 0;
    virtual ComResult<bool> ExpositionAtPoint(double X, double Y, double MinSlope,
                                              std::int32_t MinSlopeMode, std::int32_t WeightMode,
                                              double& Exposition) = 0;

    // -- Volumes and surface difference --
    virtual ComResult<void> EarthVolume(double Level, double& BelowVolume, double& BelowSquare,
                                        double& AboveVolume, double& AboveSquare) = 0;
    virtual ComResult<void>
    ZeroEarthVolumes(double ZeroLevel, const ComPtr<IDoubleCollection>& Levels,
                     ComPtr<IDoubleCollection>& Volumes, ComPtr<IDoubleCollection>& Squares,
                     std::int32_t CoveringVolumeType, std::int32_t ClippingVolumeType) = 0;
    /// A new triangulation of the difference within Region (a polygon).
    virtual ComResult<ComPtr<ITriangulation>>
    SurfaceDifference(const ComPtr<ITriangulation>& Leveling, const ComPtr<IDispatch>& Region) = 0;
    virtual ComResult<void>
    SurfaceEarthVolume(const ComPtr<ITriangulation>& Leveling, const ComPtr<IDispatch>& Region,
                       double& BelowVolume, double& BelowSquare, double& AboveVolume,
                       double& AboveSquare, ComPtr<IShapePolygon>& RegionTotal,
                       ComPtr<IShapePolygon>& RegionBelow, ComPtr<IShapePolygon>& RegionAbove) = 0;

    // -- Input creation and conversion --
    virtual ComResult<ComPtr<ITrnSource>> AddSource(double X, double Y, double Z) = 0;
    virtual ComResult<bool> FindHeightModelRange(double& Min, double& Max) = 0;
    /// A new triangulation holding what SaveMode saves.
    virtual ComResult<ComPtr<ITriangulation>> MakeCopy(std::int32_t SaveMode) = 0;
    virtual ComResult<void> TrnToSources() = 0;
    virtual ComResult<void> TrnToBreaks(bool VisibleOnly) = 0;

    // -- Hashes: 64-bit values, or 16 bytes as GUID text --
    virtual ComResult<std::int64_t> CalcSimpleHash(bool UseGeometry, bool UseZ) = 0;
    virtual ComResult<std::int64_t> CalcSimpleHashInRect(const ComPtr<IModelRect>& Rect,
                                                         bool UseGeometry, bool UseZ) = 0;
    virtual ComResult<std::int64_t> CalcSimpleHashInPolygon(const ComPtr<IDispatch>& Polygon,
                                                            bool UseGeometry, bool UseZ) = 0;
    virtual ComResult<std::string> CalcHash(bool UseZ, bool UseIsolines, bool UseHidden,
                                            bool UseColors) = 0;
    virtual ComResult<std::string> CalcHashInRect(const ComPtr<IModelRect>& Rect, bool UseZ,
                                                  bool UseIsolines, bool UseHidden,
                                                  bool UseColors) = 0;
    virtual ComResult<std::string> CalcHashInPolygon(const ComPtr<IDispatch>& Polygon, bool UseZ,
                                                     bool UseIsolines, bool UseHidden,
                                                     bool UseColors) = 0;
    virtual ComResult<std::int64_t> CalcSimpleAlongSegment(const ComPtr<IModelPoint>& P1,
                                                           const ComPtr<IModelPoint>& P2) = 0;
    virtual ComResult<std::int64_t> CalcSimpleAlongPolyline(const ComPtr<IDispatch>& Polyline) = 0;

    // -- Polygon areas and cuts --
    virtual ComResult<void> PolygonSquare(const ComPtr<IDispatch>& Polygon, double& Square,
                                          double& SpaceSquare) = 0;
    virtual ComResult<void> PolygonsSquare(const ComPtr<ICollection>& Polygons, double& Square,
                                           double& SpaceSquare) = 0;
    /// A new triangulation cut to the polygons, owned by its twin.
    virtual ComResult<ComPtr<ITriangulation>>
    CutByPolygons(const ComPtr<ICollection>& Polygons) = 0;
    virtual ComResult<ComPtr<ITriangulation>> CutByPolygon(const ComPtr<IDispatch>& Polygon) = 0;

    // -- Adding input figures; collections of IModelPoint items --
    virtual ComResult<ComPtr<ITrnArea>> AddPolygonFigure(const ComPtr<IDispatch>& Polygon,
                                                         double EqualZ) = 0;
    virtual ComResult<ComPtr<ITrnArea>> AddPolygon(const ComPtr<ICollection>& Points,
                                                   double EqualZ) = 0;
    virtual ComResult<ComPtr<ITrnBreak>> AddPolylineFigure(const ComPtr<IDispatch>& Polyline,
                                                           bool Smooth, double EqualZ) = 0;
    virtual ComResult<ComPtr<ITrnBreak>> AddPolyline(const ComPtr<ICollection>& Points, bool Smooth,
                                                     double EqualZ) = 0;
    virtual ComResult<ComPtr<ITrnModifier>>
    AddModifierFigure(const ComPtr<IDispatch>& Polyline, std::int32_t Kind, std::int32_t Color) = 0;
    virtual ComResult<ComPtr<ITrnModifier>> AddModifier(const ComPtr<ICollection>& Points,
                                                        std::int32_t Kind, std::int32_t Color) = 0;
    virtual ComResult<void> IncrementalAddBoundary(const ComPtr<IDispatch>& Polygon) = 0;
    virtual ComResult<void> IncrementalAddBoundaryPoints(const ComPtr<ICollection>& Points) = 0;

    // -- Tags --
    virtual ComResult<void> SetAllNodeTags(std::int32_t Tag) = 0;
    /// With VisibleOnly only the visible surface triangles.
    virtual ComResult<void> SetAllTriangleTags(std::int32_t Tag, bool VisibleOnly) = 0;

    // -- Picking; Filter(Figure ITrnFigure, out Accept) may refuse candidates --
    virtual ComResult<ComPtr<ITrnFigure>>
    GetObjectAtPoint(const ComPtr<IModelPoint>& P, double Delta, bool GetSources, bool GetBreaks,
                     bool GetAreas, bool GetFlips, bool GetModifiers, bool GetNodes, bool GetRibs,
                     bool GetTriangles, bool GetCutted, const ComPtr<IDispatch>& Filter) = 0;
    virtual ComResult<void> GetObjectsAtPoint(const ComPtr<IModelPoint>& P, double Delta,
                                              ComPtr<ICollection>& Items, bool GetSources,
                                              bool GetBreaks, bool GetAreas, bool GetFlips,
                                              bool GetModifiers, bool GetNodes, bool GetRibs,
                                              bool GetTriangles, bool GetCutted,
                                              const ComPtr<IDispatch>& Filter) = 0;
    virtual ComResult<void> GetObjectsAtRect(const ComPtr<IModelRect>& Rect,
                                             ComPtr<ICollection>& Items, bool GetSources,
                                             bool GetBreaks, bool GetAreas, bool GetFlips,
                                             bool GetModifiers, bool GetNodes, bool GetRibs,
                                             bool GetTriangles, bool GetCutted,
                                             const ComPtr<IDispatch>& Filter) = 0;
    virtual ComResult<void> GetSoftRibAtPoint(const ComPtr<IModelPoint>& P, double Delta,
                                              ComPtr<ITrnTriangle>& Triangle1,
                                              ComPtr<ITrnTriangle>& Triangle2, std::int32_t& Link1,
                                              std::int32_t& Link2, ComPtr<ITrnRib>& HardRib) = 0;

    // -- Extraction: new shapes owned by their twins --
    virtual ComResult<ComPtr<IShapePolygon>> ExtractBorder(bool WithZ, bool VisibleOnly) = 0;
    virtual ComResult<ComPtr<IShapePolygon>> ExtractPolygon(bool WithZ) = 0;
    virtual ComResult<void> ExtractPolygons(ComPtr<ICollection>& Items, bool WithZ) = 0;
    virtual ComResult<void> ExtractTriangles(bool WithZ, bool MakePolyPolygons,
                                             ComPtr<ICollection>& Items,
                                             ComPtr<IIntegerCollection>& Tags) = 0;
    virtual ComResult<void> ExtractVoronoi(ComPtr<ICollection>& Polygons,
                                           ComPtr<IIntegerCollection>& Ids) = 0;

    // -- Isolines and visibility: new shapes owned by their twins --
    /// Validates the levels and writes them back in order.
    virtual ComResult<void> ValidateLevels(const ComPtr<IDoubleCollection>& Levels,
                                           bool MinMaxCheck) = 0;
    virtual ComResult<void> BuildIsolines(const ComPtr<IDoubleCollection>& Levels,
                                          ComPtr<ICollection>& Items, bool BuildBands,
                                          std::int32_t CurveKind, std::int32_t Curvature,
                                          double Tension, std::int32_t BSplineEdge) = 0;
    virtual ComResult<ComPtr<IShapePolyline>> BuildIsoline(double Level, std::int32_t CurveKind,
                                                           std::int32_t Curvature, double Tension,
                                                           std::int32_t BSplineEdge) = 0;
    virtual ComResult<void> BuildIsoslopes(const ComPtr<IDoubleCollection>& Slopes,
                                           ComPtr<ICollection>& Items, std::int32_t SlopeMode,
                                           bool BuildBands, std::int32_t CurveKind,
                                           std::int32_t Curvature, double Tension,
                                           std::int32_t BSplineEdge) = 0;
    virtual ComResult<void> BuildIsoexpos(const ComPtr<IDoubleCollection>& Delimiters,
                                          ComPtr<ICollection>& Items, double MinSlope,
                                          std::int32_t MinSlopeMode) = 0;
    virtual ComResult<void>
    BuildVisibilities(double X, double Y, double Z, ComPtr<ICollection>& VisibleAreas,
                      ComPtr<ICollection>& UnvisibleAreas, ComPtr<ICollection>& VisibleLines,
                      ComPtr<ICollection>& UnvisibleLines, bool ZOverSurface) = 0;
};

} // namespace ovl
