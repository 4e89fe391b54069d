/*
 * Keeps a polyline with heights as one flat byte array of X, Y, Z records in the number format of
 * the owning triangulation, and edits, streams, measures and drags it. Reads widen a record to
 * doubles, and writes narrow the doubles back, so the other methods work in doubles. Edits of
 * points test the new coordinates first, then pass through Change, which tests for read-only, runs
 * the edit as an undo step, drops the cached bounds and invalidates the owner. Option and
 * identifier edits skip the bounds, which don't depend on them. Record size and point count both
 * follow from DataFormat, so the bytes have meaning only together with the owner's format.
 */
#include "triangulation/edits/TrnBreaks.h"

#include "base/streams/StreamHelpers.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/io/Stream.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/TrnExceptions.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace ovl {

namespace {

// Copies bytes instead of casting the pointer, because a record inside a byte array has no
// promised alignment for T.
template <class T> T LoadBreakValue(const std::uint8_t* P)
{
    T Value;
    std::memcpy(&Value, P, sizeof(T));
    return Value;
}

template <class T> void Store(std::uint8_t* P, T Value)
{
    std::memcpy(P, &Value, sizeof(T));
}

// Int32 and float both widen to double without loss, so reading a stored value adds no rounding of
// its own.
double LoadValue(const std::uint8_t* P, TTriangulationFormat Format)
{
    switch (Format) {
    case tfInteger:
        return LoadBreakValue<std::int32_t>(P);
    case tfSingle:
        return LoadBreakValue<float>(P);
    default:
        return LoadBreakValue<double>(P);
    }
}

// Narrowing happens here without a range test; callers run CheckStorable or CheckTrnValueStorable
// beforehand.
void StoreValue(std::uint8_t* P, TTriangulationFormat Format, double Value)
{
    switch (Format) {
    case tfInteger:
        Store(P, TrnStoredValue<std::int32_t>(Value));
        break;
    case tfSingle:
        Store(P, TrnStoredValue<float>(Value));
        break;
    default:
        Store(P, Value);
        break;
    }
}

} // namespace

// Three coordinates of 8 bytes for doubles, or of 4 bytes for Int32 and float, so Size / 3 is the
// offset from one coordinate to the next.
int TrnPointSize(TTriangulationFormat Format)
{
    return Format == tfDouble ? 24 : 12;
}

TDoublePoint3D TrnPackedPoint(const TByteDynArray& Points, int i, TTriangulationFormat Format)
{
    const int Size = TrnPointSize(Format);
    const std::uint8_t* P = Points.data() + static_cast<std::size_t>(i) * Size;
    return {LoadValue(P, Format), LoadValue(P + Size / 3, Format),
            LoadValue(P + 2 * (Size / 3), Format)};
}

// A null Z leaves the stored height bytes untouched, which is how plan-only edits keep heights.
void TrnStorePackedPoint(TByteDynArray& Points, int i, TTriangulationFormat Format, double X,
                         double Y, const double* Z)
{
    const int Size = TrnPointSize(Format);
    std::uint8_t* P = Points.data() + static_cast<std::size_t>(i) * Size;
    StoreValue(P, Format, X);
    StoreValue(P + Size / 3, Format, Y);
    if (Z)
        StoreValue(P + 2 * (Size / 3), Format, *Z);
}

// The empty factory means this class can't be created through its class info; only TTrnBreak
// supplies one. The function-local static is built on first use, so the parent's info exists
// whenever its address is taken.
const TFigureClassInfo& TTrnStruct::StaticClass()
{
    static const TFigureClassInfo Info("TTrnStruct", &TTrnFigure::StaticClass(), {},
                                       sizeof(TTrnStruct));
    return Info;
}

const TFigureClassInfo& TTrnBreak::StaticClass()
{
    static const TFigureClassInfo Info(
        "TTrnBreak", &TTrnStruct::StaticClass(),
        [](IFigureEvents* AEvents) -> std::unique_ptr<TFigure> {
            return std::make_unique<TTrnBreak>(AEvents);
        },
        sizeof(TTrnBreak));
    return Info;
}

// -- Records ----------------------------------------------------------------------------------

int TTrnBreak::GetPointCount() const
{
    // The count is derived, not stored: 48 bytes are four points in a 12-byte format but two in
    // doubles.
    return static_cast<int>(FPoints.size()) / TrnPointSize(DataFormat());
}

TDoublePoint3D TTrnBreak::GetPoint3D(int i) const
{
    return TrnPackedPoint(FPoints, i, DataFormat());
}

TModelPoint TTrnBreak::GetPointXY(int i) const
{
    const TDoublePoint3D P = GetPoint3D(i);
    return {P.X, P.Y};
}

// Call this before Change, so that a value out of range raises while the line is unchanged and no
// undo step has begun.
void TTrnBreak::CheckStorable(std::initializer_list<double> Values) const
{
    const TTriangulationFormat Format = DataFormat();
    for (double Value : Values)
        CheckTrnValueStorable(Value, Format);
}

void TTrnBreak::StorePoint(int i, double X, double Y, const double* Z)
{
    TrnStorePackedPoint(FPoints, i, DataFormat(), X, Y, Z);
}

// Keeps the leading records and fills new ones with zero bytes, which read as 0 in all three
// formats.
void TTrnBreak::ResizePoints(int Count)
{
    FPoints.resize(static_cast<std::size_t>(Count) * TrnPointSize(DataFormat()), 0);
}

// -- Edits ------------------------------------------------------------------------------------

template <class TChange> void TTrnBreak::Change(const TUndoCaption& Caption, TChange&& Body)
{
    CheckNotReadOnly();
    Edit(Caption, Body);
    ResetCached(FigureCacheBounds);
    InvalidateOwner();
}

void TTrnBreak::SetPointXY(int i, const TModelPoint& Point)
{
    CheckStorable({Point.X, Point.Y});
    Change(&SBreakChangePoint, [&] { StorePoint(i, Point.X, Point.Y, nullptr); });
}

void TTrnBreak::SetPoint3D(int i, const TDoublePoint3D& Point)
{
    CheckStorable({Point.X, Point.Y, Point.Z});
    Change(&SBreakChangePoint, [&] { StorePoint(i, Point.X, Point.Y, &Point.Z); });
}

void TTrnBreak::SetPointCount(int Value)
{
    // Raising the value comes before the comparison: asking for 1 on a two-point line is no change
    // and makes no undo step, while on a one-point line it adds a zero point.
    Value = std::max(Value, 2);
    if (Value == GetPointCount())
        return;
    Change(&SBreakChangeCount, [&] { ResizePoints(Value); });
}

void TTrnBreak::SetNewPointCount(int Value)
{
    CheckNotReadOnly();
    Change(&SBreakChangeCount, [&] {
        const int n = GetPointCount();
        SetPointCount(Value);
        if (n <= 1 || Value <= n)
            return;
        // A and L are read after the resize, but growing leaves the old records in place, so they
        // are still the ends of the former last segment.
        const TDoublePoint3D A = GetPoint3D(n - 2);
        const TDoublePoint3D L = GetPoint3D(n - 1);
        SetPoint3D(Value - 1, L);
        for (int a = n - 1; a <= Value - 2; ++a) {
            // L moves to the new end and the points between are spaced evenly from A. Growing 2
            // points to 5 gives a = 1, 2, 3 and t = 1/4, 2/4, 3/4, with L at index 4.
            const double t = double(a - n + 2) / (Value - n + 1);
            SetPoint3D(a, {A.X + (L.X - A.X) * t, A.Y + (L.Y - A.Y) * t, A.Z + (L.Z - A.Z) * t});
        }
    });
}

void TTrnBreak::InsertPoint(int PointIndex, const TModelPoint& Point)
{
    CheckStorable({Point.X, Point.Y});
    Change(&SBreakInsertPoint, [&] {
        const int Size = TrnPointSize(DataFormat());
        const int n = GetPointCount();
        // Indices outside the line are pulled to its ends: in a line of four points, -3 inserts at
        // the front and 9 appends.
        const int At = std::clamp(PointIndex, 0, n);
        // The new record takes the height of the one it pushes up.
        std::vector<std::uint8_t> Record(static_cast<std::size_t>(Size), 0);
        if (At < n)
            std::memcpy(Record.data(), FPoints.data() + static_cast<std::size_t>(At) * Size, Size);
        // The record is inserted from its own buffer because a vector can't insert a range of its
        // own elements.
        FPoints.insert(FPoints.begin() + static_cast<std::ptrdiff_t>(At) * Size, Record.begin(),
                       Record.end());
        // Inserting into an empty line gives one record, so a zero point is added after it to
        // reach the minimum of two.
        if (GetPointCount() < 2)
            ResizePoints(2);
        // The null Z preserves the height copied into the new record, or the 0 it has at the end
        // of the line.
        StorePoint(At, Point.X, Point.Y, nullptr);
    });
}

// An index outside the line returns before the read-only test, so it is ignored even on a
// read-only line.
void TTrnBreak::DeletePoint(int PointIndex)
{
    const int n = GetPointCount();
    if (PointIndex < 0 || PointIndex >= n)
        return;
    CheckNotReadOnly();
    // Two points are the least a line keeps; the original's deletion left a
    // repeated or unchanged point instead.
    if (n <= 2)
        throw ETrnException(STrnBreakMinPoints);
    Change(&SBreakDeletePoint, [&] {
        const int Size = TrnPointSize(DataFormat());
        const auto First = FPoints.begin() + static_cast<std::ptrdiff_t>(PointIndex) * Size;
        FPoints.erase(First, First + Size);
    });
}

// Both arrays are resized to the point count and overwritten; Zs may be null when heights aren't
// needed.
void TTrnBreak::GetAllPoints(TModelPointDynArray& LinePoints, TDoubleDynArray* Zs) const
{
    // The format is the owner's: found once, not for every point.
    const TTriangulationFormat Format = DataFormat();
    const int n = static_cast<int>(FPoints.size()) / TrnPointSize(Format);
    LinePoints.resize(static_cast<std::size_t>(n));
    if (Zs)
        Zs->resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TDoublePoint3D P = TrnPackedPoint(FPoints, i, Format);
        LinePoints[static_cast<std::size_t>(i)] = {P.X, P.Y};
        if (Zs)
            (*Zs)[static_cast<std::size_t>(i)] = P.Z;
    }
}

void TTrnBreak::SetAllPoints(std::span<const TModelPoint> LinePoints, std::span<const double> Zs)
{
    std::vector<TDoublePoint3D> Points(LinePoints.size());
    // Points beyond the end of Zs get height 0, and surplus heights are ignored.
    for (std::size_t i = 0; i < LinePoints.size(); ++i)
        Points[i] = {LinePoints[i].X, LinePoints[i].Y, i < Zs.size() ? Zs[i] : 0.0};
    SetAllPoints(Points);
}

void TTrnBreak::SetAllPoints(std::span<const TDoublePoint3D> Points)
{
    // All points are tested before the edit starts, so one bad coordinate can't leave the line
    // partly replaced.
    for (const TDoublePoint3D& P : Points)
        CheckStorable({P.X, P.Y, P.Z});
    Change(&SShapeChangeCoordinates, [&] {
        ResizePoints(std::max<int>(static_cast<int>(Points.size()), 2));
        for (std::size_t i = 0; i < Points.size(); ++i)
            StorePoint(static_cast<int>(i), Points[i].X, Points[i].Y, &Points[i].Z);
    });
}

bool TTrnBreak::IsClosed() const
{
    const int n = GetPointCount();
    return n > 2 && SameDoublePoint3D(GetPoint3D(0), GetPoint3D(n - 1));
}

void TTrnBreak::Validate()
{
    const int n = GetPointCount();
    std::vector<int> Repeated;
    // Going from the end collects indices in descending order, so each erase below leaves the
    // remaining ones valid. In A, A, A, B the indices 1 and 0 are collected and the third A stays.
    // With fewer than two points the loop doesn't run.
    for (int i = n - 2; i >= 0; --i)
        if (SameModelPoint(GetPointXY(i + 1), GetPointXY(i)))
            Repeated.push_back(i);
    if (Repeated.empty())
        return;
    // An edit like any other: one undo step, fresh bounds, the model dropped.
    Change(&SBreakValidate, [&] {
        const int Size = TrnPointSize(DataFormat());
        for (int i : Repeated) {
            const auto First = FPoints.begin() + static_cast<std::ptrdiff_t>(i) * Size;
            FPoints.erase(First, First + Size);
        }
    });
}

void TTrnBreak::SetOption(std::uint8_t Bit, bool Value, const TUndoCaption& Caption)
{
    // Setting the value an option already has returns before the read-only test and makes no undo
    // step.
    if (((FOptions & Bit) != 0) == Value)
        return;
    CheckNotReadOnly();
    Edit(Caption, [&] { FOptions = Value ? (FOptions | Bit) : (FOptions & ~Bit); });
    InvalidateOwner();
}

void TTrnBreak::SetSmooth(bool Value)
{
    SetOption(TrnBreakSmooth, Value, &SBreakChangeSmooth);
}

void TTrnBreak::SetWithoutZ(bool Value)
{
    SetOption(TrnBreakWithoutZ, Value, &SBreakChangeWithoutZ);
}

void TTrnBreak::SetCutTriangles(bool Value)
{
    SetOption(TrnBreakCutTriangles, Value, &SBreakChangeCutTriangles);
}

void TTrnBreak::SetIsoline(bool Value)
{
    SetOption(TrnBreakIsoline, Value, &SBreakChangeIsoline);
}

void TTrnBreak::SetId(std::int32_t Value)
{
    if (Value == FId)
        return;
    CheckNotReadOnly();
    Edit(&SBreakChangeId, [&] { FId = Value; });
    InvalidateOwner();
}

// Bypasses Change, so only the cached bounds are dropped here; the owner is not told.
void TTrnBreak::LoadStored(std::int32_t AId, std::uint8_t AOptions, TByteDynArray&& APoints)
{
    FId = AId;
    FOptions = AOptions;
    FPoints = std::move(APoints);
    ResetCached(FigureCacheBounds);
}

// -- Streams ------------------------------------------------------------------------------------

void TTrnBreak::SaveToStream(TStream& S)
{
    WriteElementHeader(S);
    WriteStreamInteger(S, FId);
    WriteStreamByte(S, FOptions);
    // Coordinates go out as doubles whatever the storage format, so the stream doesn't depend on
    // it and each point takes 24 bytes.
    const int n = GetPointCount();
    WriteStreamInteger(S, n);
    for (int i = 0; i < n; ++i) {
        const TDoublePoint3D P = GetPoint3D(i);
        WriteStreamDouble(S, P.X);
        WriteStreamDouble(S, P.Y);
        WriteStreamDouble(S, P.Z);
    }
}

void TTrnBreak::LoadFromStream(TStream& S)
{
    Change(&SShapeChangeCoordinates, [&] { LoadElement(S); });
}

void TTrnBreak::LoadElement(TStream& S)
{
    ReadElementHeader(S, STrnBreakTypeName);
    const std::int32_t Id = ReadStreamInteger(S);
    const std::uint8_t Options = ReadStreamByte(S);
    const std::int32_t n = ReadStreamInteger(S);
    // Rejects a negative count or one larger than the rest of the stream before allocating. The
    // 64-bit product matters: 100,000,000 points need 2,400,000,000 bytes, which overflows 32
    // bits.
    if (n < 0 || std::int64_t(n) * 24 > S.Size() - S.Position())
        throw EReadError();
    std::vector<double> Values(static_cast<std::size_t>(n) * 3);
    for (double& Value : Values)
        Value = ReadStreamDouble(S);
    // Everything is read and tested before the first field is assigned, so a short stream or an
    // unstorable value leaves the line as it was.
    for (double Value : Values)
        CheckTrnValueStorable(Value, DataFormat());
    // The stored count stands as it is: a snapshot of a one-point line
    // comes back as one point.
    FId = Id;
    FOptions = Options;
    ResizePoints(n);
    for (int i = 0; i < n; ++i) {
        const double* P = &Values[static_cast<std::size_t>(i) * 3];
        StorePoint(i, P[0], P[1], &P[2]);
    }
}

// -- Geometry -----------------------------------------------------------------------------------

TModelRect TTrnBreak::GetBounds()
{
    // Repeated calls return the stored rectangle until an edit clears the mark. A line without
    // points yields EmptyModelRect.
    if (IsCached(FigureCacheBounds))
        return FBounds;
    SetCached(FigureCacheBounds);
    FBounds = EmptyModelRect;
    const int n = GetPointCount();
    for (int i = 0; i < n; ++i) {
        const TModelPoint P = GetPointXY(i);
        FBounds.Xmin = std::min(FBounds.Xmin, P.X);
        FBounds.Xmax = std::max(FBounds.Xmax, P.X);
        FBounds.Ymin = std::min(FBounds.Ymin, P.Y);
        FBounds.Ymax = std::max(FBounds.Ymax, P.Y);
    }
    return FBounds;
}

std::unique_ptr<TShapeFigure> TTrnBreak::AsShape()
{
    TModelPointDynArray Points;
    TDoubleDynArray Zs;
    GetAllPoints(Points, &Zs);
    std::unique_ptr<TShapePolylineMZ> Shape = TShapeMultipart::CreateNew<TShapePolylineMZ>(Points);
    Shape->SetAllZs(Zs);
    return Shape;
}

void TTrnBreak::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    TModelPointDynArray Points;
    GetAllPoints(Points, nullptr);
    // Conversion works on a copy and tests each result, so a failure at any point leaves the
    // stored records unchanged.
    for (TModelPoint& P : Points) {
        P = Convertor.Convert(P);
        CheckStorable({P.X, P.Y});
    }
    Change(&SShapeTransformCoordinates, [&] {
        for (std::size_t i = 0; i < Points.size(); ++i)
            StorePoint(static_cast<int>(i), Points[i].X, Points[i].Y, nullptr);
    });
}

// The second argument has no effect, since an open line has no inside.
double TTrnBreak::DistanceTo(const TModelPoint& Point, double)
{
    TModelPointDynArray Points;
    GetAllPoints(Points, nullptr);
    return PolylineDistance(Point, Points.data(), static_cast<int>(Points.size()), true);
}

// -- Handles --------------------------------------------------------------------------------------

int TTrnBreak::GetAdjustPointCount()
{
    const int n = GetPointCount();
    // n points and the n - 1 middles between them: four points give seven handles. The test for
    // zero avoids a count of -1.
    return ReadOnly() || n == 0 ? 0 : 2 * n - 1;
}

TAdjustPoint TTrnBreak::GetAdjustPoint(int AdjustPointIndex, TCoordinateTransformator*)
{
    const int k = AdjustPointIndex / 2;
    if (AdjustPointIndex % 2 == 0)
        return {GetPointXY(k), atMain, true};
    // An odd index below the handle count is at most 2n - 3, so k + 1 is still a point of the
    // line.
    return {MiddlePoint(GetPointXY(k), GetPointXY(k + 1)), atNew, false};
}

void TTrnBreak::MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                                const TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                                TCanvas* Canvas, TCoordinateTransformator* Transformator)
{
    DragLineHandle(
        AdjustPointIndex, GetPointCount(), [&](int i) { return GetPointXY(i); }, PrevPos, CurPos,
        Phase, Canvas, Transformator,
        [&](int k, bool NewPoint) {
            // Dragging the middle handle 3 inserts a point at index 2, between points 1 and 2, and
            // it takes the height of the old point 2. Moving an existing point keeps its height.
            Change(&SShapeMoveAdjustPoint, [&] {
                if (NewPoint)
                    InsertPoint(k + 1, CurPos);
                else
                    SetPointXY(k, CurPos);
            });
        });
}

bool TTrnBreak::DeleteAdjustPoints(std::span<const int> Indices)
{
    CheckNotReadOnly();
    const int n = GetPointCount();
    const std::vector<int> Points = EvenHandlePoints(Indices, n);
    if (Points.empty())
        return false;
    // The total is tested up front, so DeletePoint can't reach its own minimum and throw halfway:
    // five points with three chosen leave two, and a fourth is refused.
    if (n - static_cast<int>(Points.size()) < 2)
        throw ETrnException(STrnBreakMinPoints);
    Change(&SBreakDeleteAdjustPoints, [&] {
        // Deleting from the back keeps the smaller indices valid; this needs Points in ascending
        // order without repeats.
        for (auto It = Points.rbegin(); It != Points.rend(); ++It)
            DeletePoint(*It);
    });
    return true;
}

} // namespace ovl
