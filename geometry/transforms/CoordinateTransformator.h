#pragma once
// The coordinate transformator: conversions between the model, flat, surface
// and device spaces through a chain of transformation steps and a view.
//
//   model  --steps-->  flat  --view origin, view scale, ScaleXY-->  surface / device
//
// Model and flat have Y up; surface (pixels as doubles) and device (32-bit
// pixels) have Y down. Undefined points (1.7e308 or NaN) stay undefined
// through every conversion; an undefined device point is (MaxInt, MaxInt),
// and defined device coordinates are clamped to [-MaxInt, MaxInt - 1].

#include "base/values/ModelUnit.h"
#include "geometry/transforms/SystemAxes.h"
#include "platform/automation/TwinSlot.h"
#include "platform/rtl/Guid.h"
#include "records/GeometryArrays.h"
#include "records/RectRecords.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ovl {

class TTransformationStep;
class TCoordinateTransformator;

/// The model-to-flat steps in the order in which they are applied; not owned.
using TTransformationSteps = std::vector<TTransformationStep*>;

/// A reference to a transformator that reads null once the transformator is
/// destroyed. Copyable; it never keeps the transformator alive.
class TTransformatorRef {
public:
    TTransformatorRef() = default;
    /// The live transformator, or nullptr when none was given or it is gone.
    TCoordinateTransformator* Get() const { return FLink ? *FLink : nullptr; }
    /// True when a transformator was given (alive or not).
    bool Assigned() const { return FLink != nullptr; }

private:
    friend class TCoordinateTransformator;
    explicit TTransformatorRef(std::shared_ptr<TCoordinateTransformator*> link)
        : FLink(std::move(link))
    {
    }
    std::shared_ptr<TCoordinateTransformator*> FLink;
};

/// Axis captions of degree models and of all others.
inline constexpr const char* SLongitude = "Долгота";
inline constexpr const char* SLatitude = "Широта";
inline constexpr const char* SAltitude = "Высота";
inline constexpr const char* SLongitudeShort = "Дол";
inline constexpr const char* SLatitudeShort = "Шир";
inline constexpr const char* SAltitudeShort = "Выс";
inline constexpr const char* SCoordX = "Координата X";
inline constexpr const char* SCoordY = "Координата Y";
inline constexpr const char* SCoordZ = "Координата Z";
inline constexpr const char* SCoordXShort = "X";
inline constexpr const char* SCoordYShort = "Y";
inline constexpr const char* SCoordZShort = "Z";

/// The neutral transformator: no steps, view origin (0, 0), view scale 1,
/// ScaleXY 1. Subclasses supply the view and the steps by overriding the
/// virtual operations; every conversion is written once, here, in terms of
/// them. Arrays of N points take a count and raw input and output pointers;
/// N <= 0 does nothing. Results that point into the transformator's buffers
/// stay valid until its next conversion. Not copyable; one thread.
class TCoordinateTransformator {
public:
    TCoordinateTransformator();
    virtual ~TCoordinateTransformator();
    TCoordinateTransformator(const TCoordinateTransformator&) = delete;
    TCoordinateTransformator& operator=(const TCoordinateTransformator&) = delete;

    // ---- what subclasses supply
    /// Appends the model-to-flat steps, in the order they apply; none here.
    virtual void GetSteps(TTransformationSteps& list);
    /// The flat point shown at device pixel (0, 0).
    virtual TFlatPoint ViewOrigin() { return {0, 0}; }
    /// Device pixels per flat unit.
    virtual double ViewScale() { return 1; }
    /// Ratio of the vertical scale to the horizontal one.
    virtual double ScaleXY() { return 1; }
    /// The device area of the view.
    virtual TRect DeviceRect() { return {0, 0, 100, 100}; }
    /// Factor applied to sizes of signs and texts.
    virtual double SizeFactor() { return 1; }
    virtual TModelUnit ModelUnit() { return muUnknown; }
    virtual TModelUnit FlatUnit() { return muUnknown; }
    virtual TModelUnit DistanceUnit() { return muUnknown; }
    virtual TModelUnit SquareUnit() { return muUnknown; }
    virtual TSystemAxes SystemAxes() { return saXright_Yup; }
    /// The model direction `rotation` (radians) at a model point carried
    /// through the steps: a flat direction, counter-clockwise; the device's
    /// downward Y and ScaleXY are not applied.
    virtual double RotationModelToDevice(const TModelPoint& modelPoint, double rotation);

    /// Printing flag, set by whoever draws for a printer.
    bool Printing() const { return FPrinting; }
    void SetPrinting(bool v) { FPrinting = v; }
    /// True when the chain bends straight lines.
    bool NonAffineTransform() { return !IsAffine(); }
    /// A reference that notices this transformator's destruction.
    TTransformatorRef Ref() const { return TTransformatorRef(FSelf); }
    /// The automation twins (not owned; told when the transformator goes).
    TTwinSlot& ComSlot() { return FCom; }

    // ---- flat, surface and device
    void FlatToDevice(int n, const TFlatPoint* in, TPoint* out);
    void FlatToSurface(int n, const TFlatPoint* in, TSurfacePoint* out);
    /// Raise EInvalidOp when the view scale or ScaleXY is zero.
    void DeviceToFlat(int n, const TPoint* in, TFlatPoint* out);
    void SurfaceToFlat(int n, const TSurfacePoint* in, TFlatPoint* out);
    TPoint PointFlatToDevice(const TFlatPoint& p) { return OnePoint(&TSelf::FlatToDevice, p); }
    TSurfacePoint PointFlatToSurface(const TFlatPoint& p)
    {
        return OnePoint(&TSelf::FlatToSurface, p);
    }
    TFlatPoint PointDeviceToFlat(const TPoint& p) { return OnePoint(&TSelf::DeviceToFlat, p); }
    TFlatPoint PointSurfaceToFlat(const TSurfacePoint& p)
    {
        return OnePoint(&TSelf::SurfaceToFlat, p);
    }
    /// The two stored corners converted, the result normalised.
    TRect RectFlatToDevice(const TFlatRect& r);
    TSurfaceRect RectFlatToSurface(const TFlatRect& r);
    TFlatRect RectDeviceToFlat(const TRect& r);
    TFlatRect RectSurfaceToFlat(const TSurfaceRect& r);
    TPointDynArray PointsFlatToDevice(std::span<const TFlatPoint> points)
    {
        return AllPoints(&TSelf::FlatToDevice, points);
    }
    TSurfacePointDynArray PointsFlatToSurface(std::span<const TFlatPoint> points)
    {
        return AllPoints(&TSelf::FlatToSurface, points);
    }
    /// d * view scale.
    double DistanceFlatToDevice(double flatDistance);
    /// d / view scale; EInvalidOp for a zero scale.
    double DistanceDeviceToFlat(double deviceDistance);
    double SquareFlatToDevice(double flatSquare);
    double SquareDeviceToFlat(double deviceSquare);
    /// The pick tolerance in device pixels.
    static constexpr double DeltaDevicePixels() { return 5; }
    /// The pick tolerance in flat units.
    double DeltaFlatPixels() { return DistanceDeviceToFlat(DeltaDevicePixels()); }
    /// The flat rectangle shown by DeviceRect, by the device-to-flat formula;
    /// the degenerate rectangle at the view origin when the scale is zero.
    TFlatRect ViewRect();
    TPoint DeviceOrigin() { return DeviceRect().TopLeft(); }
    int DeviceWidth() { return DeviceRect().Width(); }
    int DeviceHeight() { return DeviceRect().Height(); }
    /// Model bounding rectangle of the four corners of DeviceRect.
    TModelRect ViewModelRect();

    // ---- model and flat
    void PointsModelToFlat(int n, const TModelPoint* in, TFlatPoint* out);
    void PointsFlatToModel(int n, const TFlatPoint* in, TModelPoint* out);
    TFlatPointDynArray PointsModelToFlat(std::span<const TModelPoint> points)
    {
        return AllPoints(&TSelf::PointsModelToFlat, points);
    }
    TModelPointDynArray PointsFlatToModel(std::span<const TFlatPoint> points)
    {
        return AllPoints(&TSelf::PointsFlatToModel, points);
    }
    TFlatPoint PointModelToFlat(const TModelPoint& p)
    {
        return OnePoint(&TSelf::PointsModelToFlat, p);
    }
    TModelPoint PointFlatToModel(const TFlatPoint& p)
    {
        return OnePoint(&TSelf::PointsFlatToModel, p);
    }
    /// Bounding rectangles of the four converted corners.
    TFlatRect SimpleRectModelToFlat(const TModelRect& r);
    TModelRect SimpleRectFlatToModel(const TFlatRect& r);
    /// Corners (Xmin, Ymax), (Xmin, Ymin), (Xmax, Ymin) converted to model as
    /// P0, P1, P2.
    TModelParallelogram FlatRectToModelParallelogram(const TFlatRect& r);
    bool HasModelFlatSteps();
    /// True when every step is affine (also for no steps).
    bool IsAffine();
    /// True when some step mirrors.
    bool IsMirror();
    /// Identifies the chain: GUID_NULL for no step, the step's own hash for
    /// one, the MD5 of the steps' hashes in chain order for more.
    TGUID CalcModelFlatHash();

    // ---- model and surface or device
    void ModelToDevice(int n, const TModelPoint* in, TPoint* out);
    void ModelToSurface(int n, const TModelPoint* in, TSurfacePoint* out);
    void DeviceToModel(int n, const TPoint* in, TModelPoint* out);
    void SurfaceToModel(int n, const TSurfacePoint* in, TModelPoint* out);
    TPoint PointModelToDevice(const TModelPoint& p) { return OnePoint(&TSelf::ModelToDevice, p); }
    TSurfacePoint PointModelToSurface(const TModelPoint& p)
    {
        return OnePoint(&TSelf::ModelToSurface, p);
    }
    TModelPoint PointDeviceToModel(const TPoint& p) { return OnePoint(&TSelf::DeviceToModel, p); }
    TModelPoint PointSurfaceToModel(const TSurfacePoint& p)
    {
        return OnePoint(&TSelf::SurfaceToModel, p);
    }
    /// Converts into the transformator's buffer; returns it (also in `out`).
    const TPoint* PointsModelToDevice(int n, const TModelPoint* in, const TPoint*& out)
    {
        return out = IntoBuffer(&TSelf::ModelToDevice, n, in, FDevicePoints);
    }
    const TSurfacePoint* PointsModelToSurface(int n, const TModelPoint* in,
                                              const TSurfacePoint*& out)
    {
        return out = IntoBuffer(&TSelf::ModelToSurface, n, in, FSurfacePoints);
    }
    TPointDynArray PointsModelToDevice(std::span<const TModelPoint> points)
    {
        return AllPoints(&TSelf::ModelToDevice, points);
    }
    TSurfacePointDynArray PointsModelToSurface(std::span<const TModelPoint> points)
    {
        return AllPoints(&TSelf::ModelToSurface, points);
    }
    /// One array per part; an empty part gives an empty array.
    TPointDynMatrix PointsModelToDevice(const TModelPointDynMatrix& parts)
    {
        return EachPart(&TSelf::ModelToDevice, parts);
    }
    TSurfacePointDynMatrix PointsModelToSurface(const TModelPointDynMatrix& parts)
    {
        return EachPart(&TSelf::ModelToSurface, parts);
    }
    /// Bounding rectangles of the four converted corners; an empty input gives
    /// the empty rectangle of the result type.
    TRect SimpleRectModelToDevice(const TModelRect& r);
    TSurfaceRect SimpleRectModelToSurface(const TModelRect& r);
    TModelRect SimpleRectDeviceToModel(const TRect& r);
    TModelRect SimpleRectSurfaceToModel(const TSurfaceRect& r);
    /// Model length of a device length measured downward from a device
    /// position (the device origin when none is given).
    double DistanceDeviceToModel(double distance);
    double DistanceDeviceToModel(const TPoint& devicePos, double distance);
    /// Device pixels per model unit at a model position (the model origin when
    /// none is given), measured along model Y; 0 for a zero distance.
    double DistanceModelToDevice(double distance);
    double DistanceModelToDevice(const TModelPoint& modelPos, double distance);
    /// The model length of the 5-pixel pick tolerance: at the device origin,
    /// at a device position, or at a model position (the model origin when
    /// that is undefined; DeltaFlatPixels when the measure fails).
    double DeltaModelPixels();
    double DeltaModelPixels(const TPoint& devicePos);
    double DeltaModelPixels(const TModelPoint& modelPos);
    std::string XCoordNameFull();
    std::string YCoordNameFull();
    std::string ZCoordNameFull();
    std::string XCoordNameShort();
    std::string YCoordNameShort();
    std::string ZCoordNameShort();

    // ---- polylines and polygons with subdivision
    //
    // A figure of one or several parts is converted from model coordinates.
    // When the chain is affine the points convert one to one. Otherwise each
    // segment whose flat image bends away from the straight line by more than
    // the tolerance (Precision, raised to at least 1 flat unit) is cut in
    // thirds, down to 10 levels; below the fifth only while an end lies in
    // ViewRect. A closed figure of more than two points gets its closing
    // segment subdivided, never a repeated first point. Precision is flat
    // units for the flat targets and pixels for device and surface. Results
    // point into the transformator's buffers; part counts may be 0; negative
    // counts or counts beyond the points raise ETransformatorError.
    void PolyModelToDevice(std::span<const TModelPoint> points, bool isPolygon,
                           const TPoint*& devicePoints, int& pointNumber, double precision);
    void PolyModelToDevice(std::span<const TModelPoint> points, std::span<const int> partCounts,
                           bool isPolygon, const TPoint*& devicePoints,
                           const int*& devicePartCounts, int& pointNumber, double precision);
    void PolyModelToDevice(const TModelPointDynMatrix& parts, bool isPolygon,
                           const TPoint*& devicePoints, const int*& devicePartCounts,
                           int& pointNumber, double precision);
    void PolyModelToSurface(std::span<const TModelPoint> points, bool isPolygon,
                            const TSurfacePoint*& surfacePoints, int& pointNumber,
                            double precision);
    void PolyModelToSurface(std::span<const TModelPoint> points, std::span<const int> partCounts,
                            bool isPolygon, const TSurfacePoint*& surfacePoints,
                            const int*& surfacePartCounts, int& pointNumber, double precision);
    void PolyModelToSurface(const TModelPointDynMatrix& parts, bool isPolygon,
                            const TSurfacePoint*& surfacePoints, const int*& surfacePartCounts,
                            int& pointNumber, double precision);
    void PolyModelToFlat(std::span<const TModelPoint> points, bool isPolygon,
                         const TFlatPoint*& flatPoints, int& pointNumber, double precision);
    void PolyModelToFlat(std::span<const TModelPoint> points, std::span<const int> partCounts,
                         bool isPolygon, const TFlatPoint*& flatPoints, const int*& flatPartCounts,
                         int& pointNumber, double precision);
    void PolyModelToFlat(const TModelPointDynMatrix& parts, bool isPolygon,
                         const TFlatPoint*& flatPoints, const int*& flatPartCounts,
                         int& pointNumber, double precision);

    /// PolyModelTo* with the closed flag fixed: open (Polyline) or closed (Polygon).
    void PolylineModelToDevice(std::span<const TModelPoint> points, const TPoint*& devicePoints,
                               int& pointNumber, double precision)
    {
        PolyModelToDevice(points, false, devicePoints, pointNumber, precision);
    }
    void PolylineModelToDevice(std::span<const TModelPoint> points, std::span<const int> partCounts,
                               const TPoint*& devicePoints, const int*& partCountsOut,
                               int& pointNumber, double precision)
    {
        PolyModelToDevice(points, partCounts, false, devicePoints, partCountsOut, pointNumber,
                          precision);
    }
    void PolylineModelToDevice(const TModelPointDynMatrix& parts, const TPoint*& devicePoints,
                               const int*& partCountsOut, int& pointNumber, double precision)
    {
        PolyModelToDevice(parts, false, devicePoints, partCountsOut, pointNumber, precision);
    }
    void PolygonModelToDevice(std::span<const TModelPoint> points, const TPoint*& devicePoints,
                              int& pointNumber, double precision)
    {
        PolyModelToDevice(points, true, devicePoints, pointNumber, precision);
    }
    void PolygonModelToDevice(std::span<const TModelPoint> points, std::span<const int> partCounts,
                              const TPoint*& devicePoints, const int*& partCountsOut,
                              int& pointNumber, double precision)
    {
        PolyModelToDevice(points, partCounts, true, devicePoints, partCountsOut, pointNumber,
                          precision);
    }
    void PolygonModelToDevice(const TModelPointDynMatrix& parts, const TPoint*& devicePoints,
                              const int*& partCountsOut, int& pointNumber, double precision)
    {
        PolyModelToDevice(parts, true, devicePoints, partCountsOut, pointNumber, precision);
    }
    void PolylineModelToSurface(std::span<const TModelPoint> points,
                                const TSurfacePoint*& surfacePoints, int& pointNumber,
                                double precision)
    {
        PolyModelToSurface(points, false, surfacePoints, pointNumber, precision);
    }
    void PolylineModelToSurface(std::span<const TModelPoint> points,
                                std::span<const int> partCounts,
                                const TSurfacePoint*& surfacePoints, const int*& partCountsOut,
                                int& pointNumber, double precision)
    {
        PolyModelToSurface(points, partCounts, false, surfacePoints, partCountsOut, pointNumber,
                           precision);
    }
    void PolylineModelToSurface(const TModelPointDynMatrix& parts,
                                const TSurfacePoint*& surfacePoints, const int*& partCountsOut,
                                int& pointNumber, double precision)
    {
        PolyModelToSurface(parts, false, surfacePoints, partCountsOut, pointNumber, precision);
    }
    void PolygonModelToSurface(std::span<const TModelPoint> points,
                               const TSurfacePoint*& surfacePoints, int& pointNumber,
                               double precision)
    {
        PolyModelToSurface(points, true, surfacePoints, pointNumber, precision);
    }
    void PolygonModelToSurface(std::span<const TModelPoint> points, std::span<const int> partCounts,
                               const TSurfacePoint*& surfacePoints, const int*& partCountsOut,
                               int& pointNumber, double precision)
    {
        PolyModelToSurface(points, partCounts, true, surfacePoints, partCountsOut, pointNumber,
                           precision);
    }
    void PolygonModelToSurface(const TModelPointDynMatrix& parts,
                               const TSurfacePoint*& surfacePoints, const int*& partCountsOut,
                               int& pointNumber, double precision)
    {
        PolyModelToSurface(parts, true, surfacePoints, partCountsOut, pointNumber, precision);
    }
    void PolylineModelToFlat(std::span<const TModelPoint> points, const TFlatPoint*& flatPoints,
                             int& pointNumber, double precision)
    {
        PolyModelToFlat(points, false, flatPoints, pointNumber, precision);
    }
    void PolylineModelToFlat(std::span<const TModelPoint> points, std::span<const int> partCounts,
                             const TFlatPoint*& flatPoints, const int*& partCountsOut,
                             int& pointNumber, double precision)
    {
        PolyModelToFlat(points, partCounts, false, flatPoints, partCountsOut, pointNumber,
                        precision);
    }
    void PolylineModelToFlat(const TModelPointDynMatrix& parts, const TFlatPoint*& flatPoints,
                             const int*& partCountsOut, int& pointNumber, double precision)
    {
        PolyModelToFlat(parts, false, flatPoints, partCountsOut, pointNumber, precision);
    }
    void PolygonModelToFlat(std::span<const TModelPoint> points, const TFlatPoint*& flatPoints,
                            int& pointNumber, double precision)
    {
        PolyModelToFlat(points, true, flatPoints, pointNumber, precision);
    }
    void PolygonModelToFlat(std::span<const TModelPoint> points, std::span<const int> partCounts,
                            const TFlatPoint*& flatPoints, const int*& partCountsOut,
                            int& pointNumber, double precision)
    {
        PolyModelToFlat(points, partCounts, true, flatPoints, partCountsOut, pointNumber,
                        precision);
    }
    void PolygonModelToFlat(const TModelPointDynMatrix& parts, const TFlatPoint*& flatPoints,
                            const int*& partCountsOut, int& pointNumber, double precision)
    {
        PolyModelToFlat(parts, true, flatPoints, partCountsOut, pointNumber, precision);
    }
    /// The segment A-B as an open polyline with precision 0.
    void SegmentModelToDevice(const TModelPoint& a, const TModelPoint& b,
                              const TPoint*& devicePoints, int& pointNumber);
    void SegmentModelToSurface(const TModelPoint& a, const TModelPoint& b,
                               const TSurfacePoint*& surfacePoints, int& pointNumber);
    /// The four corners from (Xmin, Ymax) as a closed polygon with precision 0.
    void RectModelToDevice(const TModelRect& r, const TPoint*& devicePoints, int& pointNumber);
    void RectModelToSurface(const TModelRect& r, const TSurfacePoint*& surfacePoints,
                            int& pointNumber);

private:
    using TSelf = TCoordinateTransformator;
    /// An n-point conversion of this class.
    template <class In, class Out> using TConversion = void (TSelf::*)(int, const In*, Out*);
    /// One point through an n-point conversion.
    template <class In, class Out> Out OnePoint(TConversion<In, Out> convert, const In& p)
    {
        Out r;
        (this->*convert)(1, &p, &r);
        return r;
    }
    /// The points through an n-point conversion into a new array.
    template <class In, class Out>
    std::vector<Out> AllPoints(TConversion<In, Out> convert, std::span<const In> points)
    {
        std::vector<Out> r(points.size());
        (this->*convert)(int(points.size()), points.data(), r.data());
        return r;
    }
    /// Each part through an n-point conversion into an array of its own.
    template <class Out>
    std::vector<std::vector<Out>> EachPart(TConversion<TModelPoint, Out> convert,
                                           const TModelPointDynMatrix& parts)
    {
        std::vector<std::vector<Out>> r;
        r.reserve(parts.size());
        for (const auto& part : parts)
            r.push_back(AllPoints(convert, std::span<const TModelPoint>(part)));
        return r;
    }
    /// The points through an n-point conversion into one of the
    /// transformator's buffers, grown to hold them (and at least one point).
    template <class Out>
    const Out* IntoBuffer(TConversion<TModelPoint, Out> convert, int n, const TModelPoint* in,
                          std::vector<Out>& buffer)
    {
        if (buffer.size() < std::size_t(std::max(n, 1)))
            buffer.resize(GrownPointCount(n));
        (this->*convert)(n, in, buffer.data());
        return buffer.data();
    }
    /// A buffer size for n points: whole blocks, so that it grows seldom.
    static std::size_t GrownPointCount(int n);

    struct TView;
    TView FetchView();
    void CollectSteps();
    /// Runs the collected steps (at least one) forward or backward over n
    /// points in chunks that stay in the cache, keeping undefined input points
    /// undefined. load(first, count, buffer) gives a chunk's input (its place
    /// in the caller's array, or the buffer it filled); consume(first, count,
    /// points) takes its result. The last step writes into dst when given
    /// (which may be the input), else into a buffer.
    template <class Load, class Consume>
    void RunChain(bool forward, int n, Load&& load, TDoublePoint* dst, Consume&& consume);
    /// The bounding rectangle of the four corners of r converted; the empty
    /// rectangle of the result's space for an empty r.
    template <class In, class Out, class R>
    auto CornerBounds(TConversion<In, Out> convert, const R& r);
    /// Flat points to device or surface ones, or back, through the view.
    template <class In, class Out> void ThroughView(int n, const In* in, Out* out);
    /// Model points along the steps and through the view to device or
    /// surface ones.
    template <class Out> void ModelToView(int n, const TModelPoint* in, Out* out);
    /// Device or surface points through the view and back along the steps.
    template <class In> void ViewToModel(int n, const In* in, TModelPoint* out);
    /// RunChain into dst.
    void RunChainKeepingUndefined(bool forward, int n, const TDoublePoint* src, TDoublePoint* dst);
    /// The core of the polyline family: the figure into FFlatPoints and
    /// FFlatPartCounts; returns the total point count.
    int PolyToFlat(std::span<const TModelPoint> points, std::span<const int> partCounts,
                   bool closed, double precision, bool precisionInPixels);
    void SubdividePart(const TModelPoint* points, int n, bool closed);
    void Subdivide(const TModelPoint& a, const TModelPoint& b, const TFlatPoint& fa,
                   const TFlatPoint& fb, int depth, bool emitEnd);
    void AppendFlat(const TFlatPoint& p);

    std::shared_ptr<TCoordinateTransformator*> FSelf;
    TTwinSlot FCom;
    TTransformationSteps FSteps;
    bool FPrinting = false;
    std::vector<TFlatPoint> FFlatPoints;
    std::vector<int> FFlatPartCounts;
    std::vector<TSurfacePoint> FSurfacePoints;
    std::vector<TPoint> FDevicePoints;
    std::vector<TDoublePoint> FChain1; ///< the chunk buffers of RunChain
    std::vector<TDoublePoint> FChain2;
    std::vector<TFlatPoint> FPartFlat; ///< scratch of SubdividePart
    // State of one subdivision pass.
    int FFlatCount = 0;
    double FTolerance = 1;
    TFlatRect FSubdivisionView;
};

} // namespace ovl
