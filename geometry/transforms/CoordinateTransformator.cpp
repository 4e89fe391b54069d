/*
 * Converts points, rectangles and distances between model, flat, surface and device coordinates.
 * Model and flat are linked by the chain of steps that GetSteps supplies, run forward or backward
 * by RunChain; flat and surface or device are linked by the shift and scale held in TView. Calls
 * that cross both parts collect the steps, fetch the view once, and then work through the points
 * in chunks. The step list and the two chain buffers are members reused by these calls, so one
 * object can run only one chain at a time. Undefined points pass through as undefined when there
 * is a conversion to do, and bounding rectangles ignore them.
 */
#include "geometry/transforms/CoordinateTransformator.h"

#include "base/packs/DataHash.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/TransformErrors.h"
#include "geometry/transforms/TransformationStep.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace ovl {

// Model, flat, surface and untyped points share one layout, so the chain's
// steps, which see untyped points, read and write the caller's arrays in place.
static_assert(sizeof(TModelPoint) == sizeof(TDoublePoint) &&
              sizeof(TFlatPoint) == sizeof(TDoublePoint) &&
              sizeof(TSurfacePoint) == sizeof(TDoublePoint));
static_assert(std::is_standard_layout_v<TModelPoint> && std::is_standard_layout_v<TFlatPoint> &&
              std::is_standard_layout_v<TDoublePoint>);

namespace {

constexpr int PointBlock = 128;

template <class T> const TDoublePoint* AsDouble(const T* p)
{
    return reinterpret_cast<const TDoublePoint*>(p);
}
template <class T> TDoublePoint* AsDouble(T* p)
{
    return reinterpret_cast<TDoublePoint*>(p);
}

// The buffer grows but does not shrink, so repeated calls reuse its memory. A later growth may
// move it, which makes earlier pointers stale.
template <class T> T* GrowPoints(std::vector<T>& buffer, int n)
{
    if (buffer.size() < std::size_t(n))
        buffer.resize(std::size_t(n));
    return buffer.data();
}

// Cheap first look: only values beyond 1e308 or NaN can be undefined.
inline bool IsUndefinedXY(double x, double y)
{
    if (std::fabs(x) < 1e308 && std::fabs(y) < 1e308)
        return false;
    return IsUndefinedValue(x) || IsUndefinedValue(y);
}

// One coordinate equal to MaxInt is enough to make the whole point undefined.
inline bool IsUndefinedDevice(const TPoint& p)
{
    return p.X == MaxInt || p.Y == MaxInt;
}

// Points per pass of the chain: small enough for the buffers to stay in the
// cache between the steps.
constexpr int ChainChunk = 512;

// Round (halves to even) of |v| < 2^51, inline: adding 1.5 * 2^52 leaves no
// bits for a fraction, so the addition itself rounds in the default mode.
inline double RoundSmall(double v)
{
    // Between 2^52 and 2^53 neighbouring doubles are 1 apart, so 2.5 gives 2 and 3.5 gives 4.
    // Floating-point options that let the compiler cancel the two shifts would remove the
    // rounding.
    constexpr double Shift = 6755399441055744.0; // 1.5 * 2^52
    return (v + Shift) - Shift;
}

// Device coordinates are clamped to [-MaxInt, MaxInt - 1]: MaxInt marks the
// undefined device point, and wrapping to 32 bits would draw wild lines.
inline std::int32_t DeviceCoord(double v)
{
    // The limits are tested before rounding, which also keeps the value inside the range
    // RoundSmall needs.
    if (v >= MaxInt - 1)
        return MaxInt - 1;
    if (v <= -MaxInt)
        return -MaxInt;
    if (std::isnan(v))
        return std::int32_t(Round(v)); // raises
    return std::int32_t(RoundSmall(v));
}

// The negation of the rounded value, clamped likewise.
inline std::int32_t NegatedDeviceCoord(double v)
{
    // The limits mirror those of DeviceCoord because the sign flips afterwards: -2147483647 would
    // negate to MaxInt, the undefined mark, so it is held at MaxInt - 1. Rounding halves to even
    // is symmetric, so rounding before the negation gives the same result as after it.
    if (v >= MaxInt)
        return -MaxInt;
    if (v <= -(MaxInt - 1))
        return MaxInt - 1;
    if (std::isnan(v))
        return std::int32_t(-Round(v)); // raises
    return std::int32_t(-RoundSmall(v));
}

template <class R> R NormalisedRect(double x1, double y1, double x2, double y2)
{
    R r;
    r.Xmin = std::min(x1, x2);
    r.Xmax = std::max(x1, x2);
    r.Ymin = std::min(y1, y2);
    r.Ymax = std::max(y1, y2);
    return r;
}

TRect NormalisedRect(const TPoint& a, const TPoint& b)
{
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

TRect DeviceBounds(const TPoint* p, int n)
{
    // When no point is defined, the result is EmptyRect itself.
    TRect r = EmptyRect;
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedDevice(p[i]))
            continue;
        r.Left = std::min(r.Left, p[i].X);
        r.Top = std::min(r.Top, p[i].Y);
        r.Right = std::max(r.Right, p[i].X);
        r.Bottom = std::max(r.Bottom, p[i].Y);
    }
    return r;
}

template <class R, class P> R DoubleBounds(const P* p, int n, const R& empty)
{
    R r = empty;
    for (int i = 0; i < n; ++i) {
        if (IsUndefinedXY(p[i].X, p[i].Y))
            continue;
        r.Xmin = std::min(r.Xmin, p[i].X);
        r.Xmax = std::max(r.Xmax, p[i].X);
        r.Ymin = std::min(r.Ymin, p[i].Y);
        r.Ymax = std::max(r.Ymax, p[i].Y);
    }
    return r;
}

std::array<TPoint, 4> DeviceCorners(const TRect& r)
{
    return {{{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}}};
}

// The four corners of a rectangle as points of its own space.
template <class P> std::array<P, 4> Corners(const TRect& r)
{
    return DeviceCorners(r);
}
template <class P, DoubleRectType R> std::array<P, 4> Corners(const R& r)
{
    // Same walk as DeviceCorners, from the top left to the top right and round; Ymax comes first
    // because Y grows upwards here.
    return {{{r.Xmin, r.Ymax}, {r.Xmax, r.Ymax}, {r.Xmax, r.Ymin}, {r.Xmin, r.Ymin}}};
}

bool IsEmptyInput(const TRect& r)
{
    return IsEmptyRect(r);
}
template <DoubleRectType R> bool IsEmptyInput(const R& r)
{
    return IsEmptyModelRect(r);
}

// The bounding rectangle of n points (of none: the empty one) in their own
// space; undefined points are passed over.
TRect Bounds(const TPoint* p, int n)
{
    return DeviceBounds(p, n);
}
TSurfaceRect Bounds(const TSurfacePoint* p, int n)
{
    return DoubleBounds(p, n, EmptySurfaceRect);
}
TFlatRect Bounds(const TFlatPoint* p, int n)
{
    return DoubleBounds(p, n, EmptyFlatRect);
}
TModelRect Bounds(const TModelPoint* p, int n)
{
    return DoubleBounds(p, n, EmptyModelRect);
}

} // namespace

// ---- the view formulas

struct TCoordinateTransformator::TView {
    // A snapshot of the view, taken once per call so that a whole batch uses the same numbers.
    // With origin (100, 200), scale 2 and ScaleXY 1, flat (110, 190) maps to (20, 20), since Y is
    // negated; ToFlat brings it back as 20 * 0.5 + 100 and 200 - 20 * 0.5.
    TFlatPoint Origin;
    double Scale = 1;   ///< s: device pixels per flat unit horizontally
    double ScaleXY = 1; ///< vertical to horizontal
    double ScaleY = 1;  ///< k = ScaleXY * s

    /// Flat (or, on the chain's far side, untyped) points to device ones.
    template <class In> void Convert(int n, const In* in, TPoint* out) const
    {
        for (int i = 0; i < n; ++i) {
            const double x = in[i].X;
            const double y = in[i].Y;
            if (IsUndefinedXY(x, y))
                out[i] = UndefinedIntPoint;
            else
                out[i] = {DeviceCoord((x - Origin.X) * Scale),
                          NegatedDeviceCoord((y - Origin.Y) * ScaleY)};
        }
    }

    /// The same to surface points.
    template <class In> void Convert(int n, const In* in, TSurfacePoint* out) const
    {
        for (int i = 0; i < n; ++i) {
            const double x = in[i].X;
            const double y = in[i].Y;
            if (IsUndefinedXY(x, y))
                out[i] = {UndefinedValue, UndefinedValue};
            else
                out[i] = {(x - Origin.X) * Scale, -((y - Origin.Y) * ScaleY)};
        }
    }

    /// Device or surface points back to flat (or model-typed) ones.
    template <class In> void Convert(int n, const In* in, TFlatPoint* out) const
    {
        ToFlat(n, in, out);
    }
    template <class In, class Out> void ToFlat(int n, const In* in, Out* out) const
    {
        // Both factors are divisors below, so a zero is raised before a point is written.
        if (Scale == 0 || ScaleXY == 0)
            RaiseZeroDivide();
        const double r = 1 / Scale;
        // Equal to 1 / ScaleY, as ScaleY is ScaleXY * Scale.
        const double ry = r / ScaleXY;
        for (int i = 0; i < n; ++i) {
            const double x = in[i].X;
            const double y = in[i].Y;
            bool undefined;
            // Device points need their own test: MaxInt turned into a double is about 2.1e9, far
            // below the 1e308 at which IsUndefinedXY starts to look.
            if constexpr (std::is_same_v<In, TPoint>)
                undefined = IsUndefinedDevice(in[i]);
            else
                undefined = IsUndefinedXY(x, y);
            if (undefined)
                out[i] = {UndefinedValue, UndefinedValue};
            else
                out[i] = {x * r + Origin.X, Origin.Y - y * ry};
        }
    }
};

TCoordinateTransformator::TView TCoordinateTransformator::FetchView()
{
    TView v;
    v.Origin = ViewOrigin();
    v.Scale = ViewScale();
    v.ScaleXY = ScaleXY();
    v.ScaleY = v.ScaleXY * v.Scale;
    return v;
}

std::size_t TCoordinateTransformator::GrownPointCount(int n)
{
    const std::size_t wanted = std::size_t(std::max(n, 1));
    // Rounds up to whole blocks of 128, with at least one block: 0 and 128 give 128, 129 gives
    // 256.
    return (wanted + PointBlock - 1) / PointBlock * PointBlock;
}

// FSelf is a shared cell holding this object's address. The destructor stores null in it, so a
// holder of the cell can tell that the object is gone.
TCoordinateTransformator::TCoordinateTransformator()
    : FSelf(std::make_shared<TCoordinateTransformator*>(this))
{
}

TCoordinateTransformator::~TCoordinateTransformator()
{
    *FSelf = nullptr;
}

// Adds no step, in which case model and flat coordinates coincide and the point routines skip the
// chain.
void TCoordinateTransformator::GetSteps(TTransformationSteps&) {}

// ---- the chain

void TCoordinateTransformator::CollectSteps()
{
    // The list is rebuilt on each call, so it follows a change in what GetSteps supplies; without
    // the clear, steps from the previous call would stay in it.
    FSteps.clear();
    GetSteps(FSteps);
}

template <class Load, class Consume>
void TCoordinateTransformator::RunChain(bool forward, int n, Load&& load, TDoublePoint* dst,
                                        Consume&& consume)
{
    // load returns the input of a chunk, either the caller's own memory or b1 after filling it.
    // The last step writes to dst, or to a buffer when dst is null, and consume then receives the
    // result. Callers must have collected at least one step, otherwise there is no output to hand
    // over.
    TDoublePoint* b1 = GrowPoints(FChain1, ChainChunk);
    TDoublePoint* b2 = GrowPoints(FChain2, ChainChunk);
    const int k = int(FSteps.size());
    int undefined[ChainChunk];
    for (int first = 0; first < n; first += ChainChunk) {
        // For 1000 points the passes take 512 and then 488.
        const int m = std::min(ChainChunk, n - first);
        const TDoublePoint* from = load(first, m, b1);
        // Found before a step may overwrite them: the input may be dst.
        int u = 0;
        for (int i = 0; i < m; ++i) {
            if (IsUndefinedXY(from[i].X, from[i].Y))
                undefined[u++] = i;
        }
        TDoublePoint* to = nullptr;
        for (int i = 0; i < k; ++i) {
            // Backward runs take the steps from last to first, each one undoing its own part.
            TTransformationStep* step = FSteps[std::size_t(forward ? i : k - 1 - i)];
            // The two buffers alternate so that a step does not read the buffer it writes. Three
            // steps from the caller's array with no dst go to b1, b2, b1. With a single step and
            // src equal to dst, the step gets the same array for input and output, so steps must
            // allow that.
            to = (i == k - 1 && dst) ? dst + first : (from == b1 ? b2 : b1);
            if (forward)
                step->ModelToFlat(m, from, to);
            else
                step->FlatToModel(m, from, to);
            from = to;
        }
        // The steps calculate with undefined points as with other numbers, so whatever they
        // produced there is replaced by the undefined mark.
        for (int i = 0; i < u; ++i)
            to[undefined[i]] = UndefinedDoublePoint;
        consume(first, m, static_cast<const TDoublePoint*>(to));
    }
}

void TCoordinateTransformator::RunChainKeepingUndefined(bool forward, int n,
                                                        const TDoublePoint* src, TDoublePoint* dst)
{
    // The input is read straight from src and the last step writes into dst, which leaves nothing
    // for consume to do.
    RunChain(
        forward, n, [src](int first, int, TDoublePoint*) { return src + first; }, dst,
        [](int, int, const TDoublePoint*) {});
}

double TCoordinateTransformator::RotationModelToDevice(const TModelPoint& modelPoint,
                                                       double rotation)
{
    // A local list is used, so the collected FSteps stay as they are.
    TTransformationSteps steps;
    GetSteps(steps);
    if (steps.empty())
        return rotation;
    // An affine map turns a direction in the same way at every point, so when the whole chain is
    // affine there is no need to move the point along.
    const bool affine =
        std::all_of(steps.begin(), steps.end(), [](auto* s) { return s->IsAffine(); });
    TDoublePoint p{modelPoint.X, modelPoint.Y};
    double angle = rotation;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        angle = steps[i]->DirectionModelToFlat(p, angle);
        // Evaluate the next step where the direction actually is.
        if (i + 1 < steps.size() && !affine)
            steps[i]->ModelToFlat(1, &p, &p);
    }
    return angle;
}

// ---- flat, surface and device

template <class In, class Out>
void TCoordinateTransformator::ThroughView(int n, const In* in, Out* out)
{
    // The type of out selects the TView overload. An empty batch does not fetch the view.
    if (n > 0)
        FetchView().Convert(n, in, out);
}

void TCoordinateTransformator::FlatToDevice(int n, const TFlatPoint* in, TPoint* out)
{
    ThroughView(n, in, out);
}

void TCoordinateTransformator::FlatToSurface(int n, const TFlatPoint* in, TSurfacePoint* out)
{
    ThroughView(n, in, out);
}

void TCoordinateTransformator::DeviceToFlat(int n, const TPoint* in, TFlatPoint* out)
{
    ThroughView(n, in, out);
}

void TCoordinateTransformator::SurfaceToFlat(int n, const TSurfacePoint* in, TFlatPoint* out)
{
    ThroughView(n, in, out);
}

TRect TCoordinateTransformator::RectFlatToDevice(const TFlatRect& r)
{
    // Two opposite corners are enough because the view only shifts and scales along the axes.
    // NormalisedRect then orders the sides, which also covers a negative scale.
    const TFlatPoint corners[2] = {{r.Xmin, r.Ymax}, {r.Xmax, r.Ymin}};
    TPoint d[2];
    FlatToDevice(2, corners, d);
    return NormalisedRect(d[0], d[1]);
}

TSurfaceRect TCoordinateTransformator::RectFlatToSurface(const TFlatRect& r)
{
    const TFlatPoint corners[2] = {{r.Xmin, r.Ymax}, {r.Xmax, r.Ymin}};
    TSurfacePoint s[2];
    FlatToSurface(2, corners, s);
    return NormalisedRect<TSurfaceRect>(s[0].X, s[0].Y, s[1].X, s[1].Y);
}

TFlatRect TCoordinateTransformator::RectDeviceToFlat(const TRect& r)
{
    const TPoint corners[2] = {r.TopLeft(), r.BottomRight()};
    TFlatPoint f[2];
    DeviceToFlat(2, corners, f);
    return NormalisedRect<TFlatRect>(f[0].X, f[0].Y, f[1].X, f[1].Y);
}

TFlatRect TCoordinateTransformator::RectSurfaceToFlat(const TSurfaceRect& r)
{
    const TSurfacePoint corners[2] = {{r.Xmin, r.Ymax}, {r.Xmax, r.Ymin}};
    TFlatPoint f[2];
    SurfaceToFlat(2, corners, f);
    return NormalisedRect<TFlatRect>(f[0].X, f[0].Y, f[1].X, f[1].Y);
}

double TCoordinateTransformator::DistanceFlatToDevice(double flatDistance)
{
    // Distances and areas between flat and device use the horizontal scale alone; ScaleXY takes no
    // part.
    return flatDistance * ViewScale();
}

double TCoordinateTransformator::DistanceDeviceToFlat(double deviceDistance)
{
    const double s = ViewScale();
    if (s == 0)
        RaiseZeroDivide();
    return deviceDistance / s;
}

double TCoordinateTransformator::SquareFlatToDevice(double flatSquare)
{
    const double s = ViewScale();
    // An area grows with the square of the scale: at scale 2, a flat area of 3 becomes 12.
    return s * s * flatSquare;
}

double TCoordinateTransformator::SquareDeviceToFlat(double deviceSquare)
{
    const double s = ViewScale();
    if (s == 0)
        RaiseZeroDivide();
    return deviceSquare / (s * s);
}

TFlatRect TCoordinateTransformator::ViewRect()
{
    const TView v = FetchView();
    // With a zero scale the view cannot be inverted, so the result shrinks to the origin instead
    // of raising.
    if (v.Scale == 0 || v.ScaleXY == 0)
        return FlatPointToRect(v.Origin);
    return RectDeviceToFlat(DeviceRect());
}

TModelRect TCoordinateTransformator::ViewModelRect()
{
    // Unlike SimpleRectDeviceToModel, an empty device area is still measured.
    const auto corners = DeviceCorners(DeviceRect());
    TModelPoint m[4];
    DeviceToModel(4, corners.data(), m);
    return Bounds(m, 4);
}

// ---- model and flat

void TCoordinateTransformator::PointsModelToFlat(int n, const TModelPoint* in, TFlatPoint* out)
{
    if (n <= 0)
        return;
    CollectSteps();
    if (FSteps.empty()) {
        // Without steps the points are copied bit for bit, undefined ones included. memmove allows
        // the arrays to overlap, and identical arrays need no copy.
        if (AsDouble(in) != AsDouble(out))
            std::memmove(static_cast<void*>(out), in, sizeof(TFlatPoint) * std::size_t(n));
        return;
    }
    RunChainKeepingUndefined(true, n, AsDouble(in), AsDouble(out));
}

void TCoordinateTransformator::PointsFlatToModel(int n, const TFlatPoint* in, TModelPoint* out)
{
    if (n <= 0)
        return;
    CollectSteps();
    if (FSteps.empty()) {
        if (AsDouble(in) != AsDouble(out))
            std::memmove(static_cast<void*>(out), in, sizeof(TModelPoint) * std::size_t(n));
        return;
    }
    RunChainKeepingUndefined(false, n, AsDouble(in), AsDouble(out));
}

template <class In, class Out, class R>
auto TCoordinateTransformator::CornerBounds(TConversion<In, Out> convert, const R& r)
{
    std::array<Out, 4> out;
    // An empty rectangle has no corners worth converting; the bounds of zero points give the empty
    // rectangle of the target space.
    if (IsEmptyInput(r))
        return Bounds(out.data(), 0);
    // All four corners are needed because a step may rotate or skew. Only the corners are
    // measured, so with a step that bends lines the image of an edge can reach outside the result.
    const std::array<In, 4> in = Corners<In>(r);
    (this->*convert)(4, in.data(), out.data());
    return Bounds(out.data(), 4);
}

TFlatRect TCoordinateTransformator::SimpleRectModelToFlat(const TModelRect& r)
{
    return CornerBounds(&TSelf::PointsModelToFlat, r);
}

TModelRect TCoordinateTransformator::SimpleRectFlatToModel(const TFlatRect& r)
{
    return CornerBounds(&TSelf::PointsFlatToModel, r);
}

TModelParallelogram TCoordinateTransformator::FlatRectToModelParallelogram(const TFlatRect& r)
{
    // Top left, bottom left and bottom right; the fourth corner follows as first + third - second.
    // That matches the converted corner exactly only when the chain is affine.
    const TFlatPoint f[3] = {{r.Xmin, r.Ymax}, {r.Xmin, r.Ymin}, {r.Xmax, r.Ymin}};
    TModelParallelogram p;
    PointsFlatToModel(3, f, p.Corners.data());
    return p;
}

bool TCoordinateTransformator::HasModelFlatSteps()
{
    CollectSteps();
    return !FSteps.empty();
}

bool TCoordinateTransformator::IsAffine()
{
    CollectSteps();
    // An empty chain counts as affine, since all_of is true for an empty range.
    return std::all_of(FSteps.begin(), FSteps.end(), [](auto* s) { return s->IsAffine(); });
}

bool TCoordinateTransformator::IsMirror()
{
    CollectSteps();
    return std::any_of(FSteps.begin(), FSteps.end(), [](auto* s) { return s->IsMirror(); });
}

TGUID TCoordinateTransformator::CalcModelFlatHash()
{
    TTransformationSteps steps;
    GetSteps(steps);
    // No steps give the null GUID and a single step gives its own hash unchanged. Several are
    // hashed together from their 16-byte images in chain order, so three steps make 48 bytes and
    // swapping two different ones changes the data hashed.
    if (steps.empty())
        return GUID_NULL;
    if (steps.size() == 1)
        return steps[0]->ModelFlatHash();
    std::vector<std::uint8_t> images;
    images.reserve(16 * steps.size());
    for (auto* step : steps) {
        const auto bytes = step->ModelFlatHash().ToBytes();
        images.insert(images.end(), bytes.begin(), bytes.end());
    }
    std::array<std::uint8_t, 16> digest{};
    GetDataHash(images.data(), images.size(), digest.data(), 16);
    return TGUID::FromBytes(digest);
}

// ---- model and surface or device

template <class Out>
void TCoordinateTransformator::ModelToView(int n, const TModelPoint* in, Out* out)
{
    if (n <= 0)
        return;
    CollectSteps();
    const TView v = FetchView();
    if (FSteps.empty())
        return v.Convert(n, in, out);
    const TDoublePoint* src = AsDouble(in);
    // The flat result stays in a chain buffer because Out may be a device point of another size.
    // Each finished chunk goes through the view into its own place in out.
    RunChain(
        true, n, [src](int first, int, TDoublePoint*) { return src + first; }, nullptr,
        [&](int first, int m, const TDoublePoint* flat) { v.Convert(m, flat, out + first); });
}

void TCoordinateTransformator::ModelToDevice(int n, const TModelPoint* in, TPoint* out)
{
    ModelToView(n, in, out);
}

void TCoordinateTransformator::ModelToSurface(int n, const TModelPoint* in, TSurfacePoint* out)
{
    ModelToView(n, in, out);
}

template <class In>
void TCoordinateTransformator::ViewToModel(int n, const In* in, TModelPoint* out)
{
    if (n <= 0)
        return;
    CollectSteps();
    const TView v = FetchView();
    if (FSteps.empty())
        return v.ToFlat(n, in, out);
    // The view is undone first, into the buffer that RunChain offers, and then the steps run
    // backward with the last one writing into out. A zero view scale raises in ToFlat before that
    // chunk reaches the steps.
    RunChain(
        false, n,
        [&](int first, int m, TDoublePoint* buffer) {
            v.ToFlat(m, in + first, buffer);
            return static_cast<const TDoublePoint*>(buffer);
        },
        AsDouble(out), [](int, int, const TDoublePoint*) {});
}

void TCoordinateTransformator::DeviceToModel(int n, const TPoint* in, TModelPoint* out)
{
    ViewToModel(n, in, out);
}

void TCoordinateTransformator::SurfaceToModel(int n, const TSurfacePoint* in, TModelPoint* out)
{
    ViewToModel(n, in, out);
}

TRect TCoordinateTransformator::SimpleRectModelToDevice(const TModelRect& r)
{
    return CornerBounds(&TSelf::ModelToDevice, r);
}

TSurfaceRect TCoordinateTransformator::SimpleRectModelToSurface(const TModelRect& r)
{
    return CornerBounds(&TSelf::ModelToSurface, r);
}

TModelRect TCoordinateTransformator::SimpleRectDeviceToModel(const TRect& r)
{
    return CornerBounds(&TSelf::DeviceToModel, r);
}

TModelRect TCoordinateTransformator::SimpleRectSurfaceToModel(const TSurfaceRect& r)
{
    return CornerBounds(&TSelf::SurfaceToModel, r);
}

double TCoordinateTransformator::DistanceDeviceToModel(double distance)
{
    return DistanceDeviceToModel(TPoint{0, 0}, distance);
}

double TCoordinateTransformator::DistanceDeviceToModel(const TPoint& devicePos, double distance)
{
    // One pixel down, or up at the bottom edge of the device range.
    const TPoint below{devicePos.X, devicePos.Y < MaxInt - 1 ? devicePos.Y + 1 : devicePos.Y - 1};
    const TPoint d[2] = {devicePos, below};
    TModelPoint m[2];
    DeviceToModel(2, d, m);
    // The model length of one vertical pixel at this position, multiplied up. With no steps, scale
    // 2 and ScaleXY 1, a pixel is 0.5, so a distance of 10 gives 5. Where the chain is not affine
    // this holds only near devicePos.
    return std::hypot(m[1].X - m[0].X, m[1].Y - m[0].Y) * distance;
}

double TCoordinateTransformator::DistanceModelToDevice(double distance)
{
    return DistanceModelToDevice(ZeroModelPoint, distance);
}

double TCoordinateTransformator::DistanceModelToDevice(const TModelPoint& modelPos, double distance)
{
    if (IsZeroDouble(distance))
        return 0;
    // The probe length follows the size of the coordinates, so that adding it is not lost to
    // rounding: at 5e6 it is 5e-4. The floor of 1e-20 covers positions at zero, and the negated
    // test below also catches NaN.
    double h = std::max(std::fabs(modelPos.X), std::fabs(modelPos.Y)) * 1e-10;
    if (!(h > 1e-20))
        h = 1e-20;
    double step = h * distance;
    double ratio = 0;
    for (int i = 0; i < 20; ++i) {
        const TModelPoint m[2] = {modelPos, {modelPos.X, modelPos.Y + step}};
        TSurfacePoint s[2];
        // Surface points keep fractions, whereas device points would round such a short probe to
        // nothing.
        ModelToSurface(2, m, s);
        ratio = std::hypot(s[1].X - s[0].X, s[1].Y - s[0].Y) / step;
        if (!IsZeroDouble(ratio))
            break;
        // A probe can still vanish, for example next to a distant view origin, so it is lengthened
        // tenfold up to the twentieth try. Starting from 1e-20, the last one is 0.1.
        step *= 10;
    }
    if (IsZeroDouble(ratio))
        return DeltaFlatPixels();
    return ratio;
}

double TCoordinateTransformator::DeltaModelPixels()
{
    return DistanceDeviceToModel(DeltaDevicePixels());
}

double TCoordinateTransformator::DeltaModelPixels(const TPoint& devicePos)
{
    return DistanceDeviceToModel(devicePos, DeltaDevicePixels());
}

double TCoordinateTransformator::DeltaModelPixels(const TModelPoint& modelPos)
{
    // An undefined position would give undefined results, so the scale is measured at the zero
    // point instead.
    const TModelPoint at = IsUndefinedPoint(modelPos) ? ZeroModelPoint : modelPos;
    double result = 0;
    try {
        const double perUnit = DistanceModelToDevice(at, 1);
        // With a distance of 1 the call yields pixels per model unit, so 4 pixels per unit and a
        // delta of 2 pixels give 0.5 model units.
        result = DeltaDevicePixels() / perUnit;
    } catch (const EInvalidOp&) {
        // The chain may be impossible to evaluate at this position; the flat size then serves as
        // the answer.
        return DeltaFlatPixels();
    }
    // A ratio of zero, infinity or NaN can leave a quotient that is no usable length, so a result
    // that is not finite also falls back to the flat size.
    if (!std::isfinite(result))
        return DeltaFlatPixels();
    return result;
}

std::string TCoordinateTransformator::XCoordNameFull()
{
    // For a model in degrees X is the longitude and Y the latitude; other units get the plain axis
    // names. The five routines after this one follow the same rule.
    return ModelUnit() == muDegrees ? SLongitude : SCoordX;
}
std::string TCoordinateTransformator::YCoordNameFull()
{
    return ModelUnit() == muDegrees ? SLatitude : SCoordY;
}
std::string TCoordinateTransformator::ZCoordNameFull()
{
    return ModelUnit() == muDegrees ? SAltitude : SCoordZ;
}
std::string TCoordinateTransformator::XCoordNameShort()
{
    return ModelUnit() == muDegrees ? SLongitudeShort : SCoordXShort;
}
std::string TCoordinateTransformator::YCoordNameShort()
{
    return ModelUnit() == muDegrees ? SLatitudeShort : SCoordYShort;
}
std::string TCoordinateTransformator::ZCoordNameShort()
{
    return ModelUnit() == muDegrees ? SAltitudeShort : SCoordZShort;
}

} // namespace ovl
