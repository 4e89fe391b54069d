/*
 * Declares the object through which automation clients work with a triangulation: its input
 * elements, building, loading and saving, surface queries, hashes, cutting and isolines. Calls
 * come in through ITriangulation; success or failure travels in ComResult, while further answers
 * go out through reference parameters. The private templates On and With are the way to the kernel
 * triangulation and supply the neutral answer when it no longer exists. The five editable element
 * lists share one macro for their declarations and one set of templates for their work. The free
 * functions at the end cross between kernel objects and interfaces in both directions.
 */
#pragma once
// The automation twin of a triangulation.

#include "figures/automation/FigureSetTwin.h"
#include "typelibs/figures/TriangulationIntf.h"

#include <memory>

namespace ovl {

// A forward declaration is enough here because the class is used only through pointers,
// references, member pointers and a unique_ptr parameter. Code that calls OwningTriangulationTwin
// needs the full definition, since destroying the unique_ptr argument deletes the object.
class TTriangulation;

/// Message of contour smoothing arguments outside their enumerations.
inline constexpr const char* STrnBadCurve = "Недопустимые параметры сглаживания изолиний";
/// Message of a volume type outside TVolumeType.
inline constexpr const char* STrnBadVolumeType = "Недопустимый способ подсчёта объёма";
/// Message of a compression level outside TTrnCompressionLevel.

// The triangulation's element lists: X(Kind) for each. Each has four members
// of the interface: Get<Kind>Count, Set<Kind>Count, Get<Kind>, Delete<Kind>.
#define OVL_TRN_ELEMENT_LISTS(X) X(Source) X(Break) X(Area) X(Flip) X(Modifier)

// Declares the four members of one element list.
#define OVL_TRN_DECLARE_ELEMENT_LIST(Kind)                                                         \
    ComResult<std::int32_t> Get##Kind##Count() override;                                           \
    ComResult<void> Set##Kind##Count(std::int32_t Value) override;                                 \
    ComResult<ComPtr<ITrn##Kind>> Get##Kind(std::int32_t Index) override;                          \
    ComResult<void> Delete##Kind(std::int32_t Index) override;

/// ITriangulation over a triangulation. Made around one with Link it does
/// not own it; without Link it owns it; made without one (by a client) it
/// creates an empty triangulation in Initialize and owns it. Once the
/// triangulation is gone every member answers a neutral value. Registered
/// as the figure base twin of triangulations (AddTrnTwinsUnit).
class TCTriangulation : public TCFigureBaseImpl<ITriangulation> {
public:
    // Pass Link = false only together with handing over ownership; the default fits a
    // triangulation that somebody else deletes. With no arguments Link is true as well, yet the
    // triangulation made later in Initialize is owned, so the argument alone does not settle
    // ownership.
    explicit TCTriangulation(TTriangulation* ATriangulation = nullptr, bool Link = true);
    /// A twin made without a triangulation creates an empty one.
    TFigureBaseFactory TwinObjectClass() const override;
    /// The triangulation, or nullptr once it is gone.
    TTriangulation* Triangulation() const;

    // Expands to twenty overrides, four for each of five kinds: X(Source), for example, gives
    // GetSourceCount, SetSourceCount, GetSource and DeleteSource. A new kind in the list compiles
    // only if ITriangulation declares its four members with the same signatures. The declaring
    // macro is dropped right after use, while the list macro stays defined so that the definitions
    // can be stamped out from it too.
    OVL_TRN_ELEMENT_LISTS(OVL_TRN_DECLARE_ELEMENT_LIST)
#undef OVL_TRN_DECLARE_ELEMENT_LIST
    ComResult<std::int32_t> GetDefaultColor() override;
    // The colour travels as a signed 32-bit number, as it does in the triangle twin, where it is
    // cast to and from TColor.
    ComResult<void> SetDefaultColor(std::int32_t Color) override;
    ComResult<bool> OptimizeFlips() override;
    ComResult<ComPtr<ITrnFlip>> FlipAtPoint(double X, double Y, double Precision,
                                            bool Immediately) override;
    // Answers a number rather than a bool, unlike the neighbouring OptimizeFlips, so a caller must
    // not shorten it to true or false without checking what the values mean.
    ComResult<std::int32_t> CanFlipAtPoint(double X, double Y, double Precision) override;
    // Nodes, triangles and ribs have a count and an indexed getter but no count setter and no
    // deletion. That is why they are written out here and do not belong in OVL_TRN_ELEMENT_LISTS.
    ComResult<std::int32_t> GetNodeCount() override;
    ComResult<ComPtr<ITrnNode>> GetNode(std::int32_t Index) override;
    ComResult<std::int32_t> GetTriangleCount() override;
    ComResult<ComPtr<ITrnTriangle>> GetTriangle(std::int32_t Index) override;
    ComResult<std::int32_t> GetRibCount() override;
    ComResult<ComPtr<ITrnRib>> GetRib(std::int32_t Index) override;
    ComResult<std::int32_t> GetDataFormat() override;
    // Enumerations cross this interface as plain 32-bit numbers, so a client can send a value that
    // the enumeration does not have. Such a number has to be tested before it is cast.
    ComResult<void> SetDataFormat(std::int32_t Value) override;
    ComResult<bool> GetUseProgress() override;
    ComResult<void> SetUseProgress(bool Value) override;
    ComResult<std::int32_t> GetCompressionLevel() override;
    ComResult<void> SetCompressionLevel(std::int32_t Value) override;
    ComResult<bool> GetAllowNodeDuplicates() override;
    ComResult<void> SetAllowNodeDuplicates(bool Value) override;
    ComResult<bool> GetIgnoreRibSourceLines() override;
    ComResult<void> SetIgnoreRibSourceLines(bool Value) override;
    ComResult<bool> GetBuilt() override;
    ComResult<void> Verify() override;
    ComResult<void> RemoveSources() override;
    ComResult<void> Invalidate() override;
    ComResult<void> Reset() override;
    ComResult<void> Clear() override;
    ComResult<void> Build() override;
    ComResult<void> BuildNoAreaClassify() override;
    // Five flags in a row and then five collections of one type: the compiler accepts them in any
    // order, so check each call by position. The collections follow the order of
    // OVL_TRN_ELEMENT_LISTS, with Lines in the place of breaks.
    ComResult<void> CustomBuild(bool New, bool NoDeloneTest, bool NeedProgress, bool AllRibHard,
                                bool NoAreaClassify, const ComPtr<ICollection>& Sources,
                                const ComPtr<ICollection>& Lines, const ComPtr<ICollection>& Areas,
                                const ComPtr<ICollection>& Flips,
                                const ComPtr<ICollection>& Modifiers) override;
    // Nine untyped arguments and an untyped answer: the signature tells a client nothing about
    // what may be passed. It must still match the interface exactly, or override fails to compile.
    ComResult<void> ReservedOperation(const Variant& Reserved1, const Variant& Reserved2,
                                      const Variant& Reserved3, const Variant& Reserved4,
                                      const Variant& Reserved5, const Variant& Reserved6,
                                      const Variant& Reserved7, const Variant& Reserved8,
                                      const Variant& Reserved9, ComPtr<IUnknown>& Value) override;
    // Callback is a late-bound object, so the compiler cannot check that its member takes the
    // arguments it will get. The bool is an answer of its own, to be read only after the ComResult
    // has been found to be a success.
    ComResult<bool> EnumerateProfile(const ComPtr<IModelPoint>& P1, const ComPtr<IModelPoint>& P2,
                                     const ComPtr<IDispatch>& Callback) override;
    ComResult<bool> EnumerateProfilePoints(const ComPtr<IModelPoint>& P1,
                                           const ComPtr<IModelPoint>& P2,
                                           const ComPtr<IDispatch>& Callback) override;
    // Items goes in and out by reference and is separate from the bool answer, and the flag comes
    // after it, unlike in TrnToBreaks, where VisibleOnly is the sole argument.
    ComResult<bool> FindTriangles(const ComPtr<IModelPoint>& P1, const ComPtr<IModelPoint>& P2,
                                  ComPtr<ICollection>& Items, bool VisibleOnly) override;
    ComResult<std::int32_t> GetBuildTime() override;
    ComResult<void> Save() override;
    ComResult<void> SaveAsToFile(const std::string& FileName) override;
    ComResult<void> SaveCopyTo(const std::string& FileName) override;
    ComResult<void> LoadFromFile(const std::string& FileName) override;
    // The stream arrives as a bare IUnknown, so the interface that does the reading has to be
    // queried from it, and a client may hand over an object that lacks it.
    ComResult<void> LoadFromStream(const ComPtr<IUnknown>& Stream) override;
    ComResult<void> SaveToFile(const std::string& FileName) override;
    ComResult<void> SaveToStream(const ComPtr<IUnknown>& Stream, std::int32_t SaveMode) override;
    ComResult<void> ExportToXmlFile(const std::string& FileName, std::int32_t SaveMode) override;
    ComResult<void> ExportToXmlNode(const ComPtr<IUnknown>& Node, std::int32_t SaveMode) override;
    ComResult<std::string> GetFileName() override;
    ComResult<ComPtr<ITrnTriangle>> GetTriangleAtPoint(double X, double Y) override;
    ComResult<ComPtr<ITrnNode>> GetNodeAtPoint(double X, double Y) override;
    // Both outputs are doubles, so swapping them compiles: the flat area comes first, the spatial
    // one second. PolygonSquare and PolygonsSquare keep the same order with Square and
    // SpaceSquare.
    ComResult<void> CalcSquare(double& Flat, double& Spatial, bool UsePositiveTag) override;
    ComResult<ComPtr<IPoint3D>> NormalAtPoint(double X, double Y, std::int32_t WeightMode) override;
    // The bool is needed beside Height because a double alone cannot tell a real height from a
    // DefaultHeight of the same value. With DefaultHeight 0, for example, a surface point at level
    // 0 would look the same.
    ComResult<bool> HeightAtPoint(double X, double Y, double& Height,
                                  double DefaultHeight) override;
    // The output stands before WeightMode here but at the very end in ExpositionAtPoint, so an
    // argument list cannot be carried over from one to the other.
    ComResult<bool> SlopeAtPoint(double X, double Y, std::int32_t SlopeMode, double& Slope,
                                 std::int32_t WeightMode) override;
    ComResult<bool> ExpositionAtPoint(double X, double Y, double MinSlope,
                                      std::int32_t MinSlopeMode, std::int32_t WeightMode,
                                      double& Exposition) override;
    // The four outputs run volume then area, below then above, the same order as PrismVolume of a
    // single triangle. All are doubles, so a wrong order goes unnoticed by the compiler.
    ComResult<void> EarthVolume(double Level, double& BelowVolume, double& BelowSquare,
                                double& AboveVolume, double& AboveSquare) override;
    // Levels is input, Volumes and Squares are outputs. The two volume types are neighbouring
    // numbers of one type, the covering one first; STrnBadVolumeType is the message for a number
    // outside TVolumeType.
    ComResult<void> ZeroEarthVolumes(double ZeroLevel, const ComPtr<IDoubleCollection>& Levels,
                                     ComPtr<IDoubleCollection>& Volumes,
                                     ComPtr<IDoubleCollection>& Squares,
                                     std::int32_t CoveringVolumeType,
                                     std::int32_t ClippingVolumeType) override;
    // Leveling is an interface and may come from another implementation. TriangulationOfIntf then
    // gives nullptr, a case that needs its own answer before kernel work starts.
    ComResult<ComPtr<ITriangulation>> SurfaceDifference(const ComPtr<ITriangulation>& Leveling,
                                                        const ComPtr<IDispatch>& Region) override;
    // The numbers keep the order of EarthVolume. The three polygons follow as total, below, above,
    // so the total has no counterpart among the numbers.
    ComResult<void> SurfaceEarthVolume(const ComPtr<ITriangulation>& Leveling,
                                       const ComPtr<IDispatch>& Region, double& BelowVolume,
                                       double& BelowSquare, double& AboveVolume,
                                       double& AboveSquare, ComPtr<IShapePolygon>& RegionTotal,
                                       ComPtr<IShapePolygon>& RegionBelow,
                                       ComPtr<IShapePolygon>& RegionAbove) override;
    ComResult<ComPtr<ITrnSource>> AddSource(double X, double Y, double Z) override;
    ComResult<bool> FindHeightModelRange(double& Min, double& Max) override;
    ComResult<ComPtr<ITriangulation>> MakeCopy(std::int32_t SaveMode) override;
    ComResult<void> TrnToSources() override;
    ComResult<void> TrnToBreaks(bool VisibleOnly) override;
    // The simple hashes are 64-bit numbers and the CalcHash family gives strings, so results of
    // the two families cannot be compared with each other. The variants for a rectangle and a
    // polygon put the region first and keep the flags in the same order.
    ComResult<std::int64_t> CalcSimpleHash(bool UseGeometry, bool UseZ) override;
    ComResult<std::int64_t> CalcSimpleHashInRect(const ComPtr<IModelRect>& Rect, bool UseGeometry,
                                                 bool UseZ) override;
    ComResult<std::int64_t> CalcSimpleHashInPolygon(const ComPtr<IDispatch>& Polygon,
                                                    bool UseGeometry, bool UseZ) override;
    // The flags start with UseZ, whereas CalcSimpleHash starts with UseGeometry. A first argument
    // of true therefore asks for heights here and for geometry there.
    ComResult<std::string> CalcHash(bool UseZ, bool UseIsolines, bool UseHidden,
                                    bool UseColors) override;
    ComResult<std::string> CalcHashInRect(const ComPtr<IModelRect>& Rect, bool UseZ,
                                          bool UseIsolines, bool UseHidden,
                                          bool UseColors) override;
    ComResult<std::string> CalcHashInPolygon(const ComPtr<IDispatch>& Polygon, bool UseZ,
                                             bool UseIsolines, bool UseHidden,
                                             bool UseColors) override;
    ComResult<std::int64_t> CalcSimpleAlongSegment(const ComPtr<IModelPoint>& P1,
                                                   const ComPtr<IModelPoint>& P2) override;
    ComResult<std::int64_t> CalcSimpleAlongPolyline(const ComPtr<IDispatch>& Polyline) override;
    ComResult<void> PolygonSquare(const ComPtr<IDispatch>& Polygon, double& Square,
                                  double& SpaceSquare) override;
    ComResult<void> PolygonsSquare(const ComPtr<ICollection>& Polygons, double& Square,
                                   double& SpaceSquare) override;
    ComResult<ComPtr<ITriangulation>> CutByPolygons(const ComPtr<ICollection>& Polygons) override;
    ComResult<ComPtr<ITriangulation>> CutByPolygon(const ComPtr<IDispatch>& Polygon) override;
    // Takes the outline as a figure object, while AddPolygon takes a collection of points. The
    // polyline and modifier members come in the same two forms, and each answers the interface of
    // the element added.
    ComResult<ComPtr<ITrnArea>> AddPolygonFigure(const ComPtr<IDispatch>& Polygon,
                                                 double EqualZ) override;
    ComResult<ComPtr<ITrnArea>> AddPolygon(const ComPtr<ICollection>& Points,
                                           double EqualZ) override;
    ComResult<ComPtr<ITrnBreak>> AddPolylineFigure(const ComPtr<IDispatch>& Polyline, bool Smooth,
                                                   double EqualZ) override;
    ComResult<ComPtr<ITrnBreak>> AddPolyline(const ComPtr<ICollection>& Points, bool Smooth,
                                             double EqualZ) override;
    // Kind and Color are neighbouring 32-bit numbers, so exchanging them compiles without a word.
    ComResult<ComPtr<ITrnModifier>> AddModifierFigure(const ComPtr<IDispatch>& Polyline,
                                                      std::int32_t Kind,
                                                      std::int32_t Color) override;
    ComResult<ComPtr<ITrnModifier>> AddModifier(const ComPtr<ICollection>& Points,
                                                std::int32_t Kind, std::int32_t Color) override;
    ComResult<void> IncrementalAddBoundary(const ComPtr<IDispatch>& Polygon) override;
    ComResult<void> IncrementalAddBoundaryPoints(const ComPtr<ICollection>& Points) override;
    ComResult<void> SetAllNodeTags(std::int32_t Tag) override;
    ComResult<void> SetAllTriangleTags(std::int32_t Tag, bool VisibleOnly) override;
    // The nine flags follow OVL_TRN_ELEMENT_LISTS for the first five, then nodes, ribs, triangles
    // and cutted. To ask for triangles alone, the eighth flag is true and the other eight are
    // false.
    ComResult<ComPtr<ITrnFigure>> GetObjectAtPoint(const ComPtr<IModelPoint>& P, double Delta,
                                                   bool GetSources, bool GetBreaks, bool GetAreas,
                                                   bool GetFlips, bool GetModifiers, bool GetNodes,
                                                   bool GetRibs, bool GetTriangles, bool GetCutted,
                                                   const ComPtr<IDispatch>& Filter) override;
    // Uses the flags in the order of GetObjectAtPoint, but Items stands between Delta and the
    // first flag. GetObjectsAtRect has the same tail and no Delta.
    ComResult<void> GetObjectsAtPoint(const ComPtr<IModelPoint>& P, double Delta,
                                      ComPtr<ICollection>& Items, bool GetSources, bool GetBreaks,
                                      bool GetAreas, bool GetFlips, bool GetModifiers,
                                      bool GetNodes, bool GetRibs, bool GetTriangles,
                                      bool GetCutted, const ComPtr<IDispatch>& Filter) override;
    ComResult<void> GetObjectsAtRect(const ComPtr<IModelRect>& Rect, ComPtr<ICollection>& Items,
                                     bool GetSources, bool GetBreaks, bool GetAreas, bool GetFlips,
                                     bool GetModifiers, bool GetNodes, bool GetRibs,
                                     bool GetTriangles, bool GetCutted,
                                     const ComPtr<IDispatch>& Filter) override;
    ComResult<void> GetSoftRibAtPoint(const ComPtr<IModelPoint>& P, double Delta,
                                      ComPtr<ITrnTriangle>& Triangle1,
                                      ComPtr<ITrnTriangle>& Triangle2, std::int32_t& Link1,
                                      std::int32_t& Link2, ComPtr<ITrnRib>& HardRib) override;
    ComResult<ComPtr<IShapePolygon>> ExtractBorder(bool WithZ, bool VisibleOnly) override;
    ComResult<ComPtr<IShapePolygon>> ExtractPolygon(bool WithZ) override;
    ComResult<void> ExtractPolygons(ComPtr<ICollection>& Items, bool WithZ) override;
    ComResult<void> ExtractTriangles(bool WithZ, bool MakePolyPolygons, ComPtr<ICollection>& Items,
                                     ComPtr<IIntegerCollection>& Tags) override;
    ComResult<void> ExtractVoronoi(ComPtr<ICollection>& Polygons,
                                   ComPtr<IIntegerCollection>& Ids) override;
    ComResult<void> ValidateLevels(const ComPtr<IDoubleCollection>& Levels,
                                   bool MinMaxCheck) override;
    // The four curve arguments keep the order CurveKind, Curvature, Tension, BSplineEdge in
    // BuildIsoline and BuildIsoslopes too. STrnBadCurve is the message for those that fall outside
    // their enumerations.
    ComResult<void> BuildIsolines(const ComPtr<IDoubleCollection>& Levels,
                                  ComPtr<ICollection>& Items, bool BuildBands,
                                  std::int32_t CurveKind, std::int32_t Curvature, double Tension,
                                  std::int32_t BSplineEdge) override;
    ComResult<ComPtr<IShapePolyline>> BuildIsoline(double Level, std::int32_t CurveKind,
                                                   std::int32_t Curvature, double Tension,
                                                   std::int32_t BSplineEdge) override;
    // SlopeMode comes before BuildBands, so the tail after Items is not that of BuildIsolines:
    // both convert silently, and a copied argument list could still compile.
    ComResult<void> BuildIsoslopes(const ComPtr<IDoubleCollection>& Slopes,
                                   ComPtr<ICollection>& Items, std::int32_t SlopeMode,
                                   bool BuildBands, std::int32_t CurveKind, std::int32_t Curvature,
                                   double Tension, std::int32_t BSplineEdge) override;
    ComResult<void> BuildIsoexpos(const ComPtr<IDoubleCollection>& Delimiters,
                                  ComPtr<ICollection>& Items, double MinSlope,
                                  std::int32_t MinSlopeMode) override;
    // The four collections are outputs ordered by areas first and lines second, the visible part
    // before the unvisible one each time.
    ComResult<void>
    BuildVisibilities(double X, double Y, double Z, ComPtr<ICollection>& VisibleAreas,
                      ComPtr<ICollection>& UnvisibleAreas, ComPtr<ICollection>& VisibleLines,
                      ComPtr<ICollection>& UnvisibleLines, bool ZOverSurface) override;

private:
    /// Fn(triangulation) as an automation result; Neutral once it is gone.
    template <class R, class F> ComResult<R> On(R Neutral, F&& Fn);
    /// Fn(triangulation); nothing once it is gone.
    template <class F> ComResult<void> With(F&& Fn);
    /// The list members over the set that Set gives.
    template <class TSet> ComResult<std::int32_t> CountOf(TSet& (TTriangulation::*Set)() const);
    // The list is chosen by a pointer to the accessor of TTriangulation, not by a reference to the
    // set. The set can then be looked up after the triangulation is known to exist, and TSet is
    // deduced from the pointer.
    template <class TSet>
    ComResult<void> SetCountOf(TSet& (TTriangulation::*Set)() const, std::int32_t Value);
    // TIntf comes first because it cannot be deduced and must be written at the call, as in
    // ItemOf<ITrnSource>(...), while TSet still follows from the accessor.
    template <class TIntf, class TSet>
    ComResult<ComPtr<TIntf>> ItemOf(TSet& (TTriangulation::*Set)() const, std::int32_t Index);
    // Needs no interface type, since nothing is handed back. The body of this template is not in
    // the header, so it can be used only where its definition is visible.
    template <class TSet>
    ComResult<void> DeleteOf(TSet& (TTriangulation::*Set)() const, std::int32_t Index);

    /// Made around a triangulation it does not own.
    bool FLinked;
};

/// The triangulation's own twin, made (linked) on the first request.
ComPtr<ITriangulation> GetCom(TTriangulation& Triangulation);
/// A twin that owns Triangulation (nullptr gives a null twin).
ComPtr<ITriangulation> OwningTriangulationTwin(std::unique_ptr<TTriangulation> Triangulation);
/// The triangulation behind a triangulation twin of this system; nullptr
/// for anything else.
TTriangulation* TriangulationOfIntf(const ComPtr<IUnknown>& Intf);

} // namespace ovl
