/*
 * Keeps the contours of a region as packed point records, one byte array per contour, in the
 * model's own data format. Readers unpack a record on demand. Point edits check their values, then
 * run inside Change, which records undo, drops the cached bounds and tells the owner; they may
 * call one another, as nested edits count as one step. Streams, shapes, transformations and drag
 * handles are built on the same point access. The inside test works on the ribs of the build
 * instead of the points, and needs CalcRibBounds to be run first.
 */
#include "triangulation/edits/TrnRegions.h"

#include "base/streams/StreamHelpers.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Exception.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace ovl {

namespace {

/// Message of SetAllPoints for arrays shorter than the counts ask.
constexpr const char* SAreaShortArrays = "Недостаточно точек для контуров региона";

} // namespace

bool TrnAreaKindHasZ(TTrnAreaKind Kind)
{
    return Kind != takRegion && Kind != takBoundary && Kind != takHole;
}

TTrnArea::TTrnArea(IFigureEvents* AEvents) : TTrnStruct(AEvents) {}

const TFigureClassInfo& TTrnArea::StaticClass()
{
    static const TFigureClassInfo Info(
        "TTrnArea", &TTrnStruct::StaticClass(),
        [](IFigureEvents* AEvents) -> std::unique_ptr<TFigure> {
            return std::make_unique<TTrnArea>(AEvents);
        },
        sizeof(TTrnArea));
    return Info;
}

// -- Records ----------------------------------------------------------------------------------

void TTrnArea::CheckPart(int Index) const
{
    if (Index < 0 || Index >= GetPartNumber())
        throw ETrnException(STrnAreaBadPart);
}

int TTrnArea::GetPartPointCount(int Index) const
{
    // The count is the byte length divided by the record size, so an array must hold whole records
    // in the current DataFormat. A bad index throws before the array is touched.
    CheckPart(Index);
    return static_cast<int>(FPoints[static_cast<std::size_t>(Index)].size()) /
           TrnPointSize(DataFormat());
}

int TTrnArea::GetPointNumber() const
{
    int Result = 0;
    for (int p = 0; p < GetPartNumber(); ++p)
        Result += GetPartPointCount(p);
    return Result;
}

void TTrnArea::PlainIndexToIndices(int PointPlainIndex, int& PartIndex, int& PointIndex) const
{
    // With contours of 4 and 3 points, plain index 5 gives contour 1, point 1, and index 7 leaves
    // both results at -1. A negative index has to be refused first, because it would pass the test
    // against the first contour's count.
    PartIndex = -1;
    PointIndex = -1;
    if (PointPlainIndex < 0)
        return;
    for (int p = 0; p < GetPartNumber(); ++p) {
        const int n = GetPartPointCount(p);
        if (PointPlainIndex < n) {
            PartIndex = p;
            PointIndex = PointPlainIndex;
            return;
        }
        PointPlainIndex -= n;
    }
}

int TTrnArea::IndicesToPlainIndex(int PartIndex, int PointIndex) const
{
    // The inverse of PlainIndexToIndices: with contours of 4 and 3 points, contour 1, point 1
    // gives 4 + 1 = 5. The point index is not checked against its contour.
    for (int p = 0; p < PartIndex; ++p)
        PointIndex += GetPartPointCount(p);
    return PointIndex;
}

TDoublePoint3D TTrnArea::GetPoint3D(int p, int i) const
{
    return TrnPackedPoint(FPoints[static_cast<std::size_t>(p)], i, DataFormat());
}

TModelPoint TTrnArea::GetPointXY(int p, int i) const
{
    const TDoublePoint3D P = GetPoint3D(p, i);
    return {P.X, P.Y};
}

void TTrnArea::CheckStorable(std::initializer_list<double> Values) const
{
    const TTriangulationFormat Format = DataFormat();
    for (double Value : Values)
        CheckTrnValueStorable(Value, Format);
}

void TTrnArea::StorePoint(int p, int i, double X, double Y, const double* Z)
{
    // A null Z leaves the record's height as it was; edits in the plane and InsertPoint depend on
    // that.
    TrnStorePackedPoint(FPoints[static_cast<std::size_t>(p)], i, DataFormat(), X, Y, Z);
}

void TTrnArea::ResizePart(int Index, int Count)
{
    // Growing adds zero bytes and shrinking cuts points off the end. Count must not be negative,
    // as the cast would turn it into a huge size; callers clamp or check it first.
    FPoints[static_cast<std::size_t>(Index)].resize(
        static_cast<std::size_t>(Count) * TrnPointSize(DataFormat()), 0);
}

void TTrnArea::ErasePoint(int p, int i)
{
    TByteDynArray& Part = FPoints[static_cast<std::size_t>(p)];
    const int Size = TrnPointSize(DataFormat());
    const auto First = Part.begin() + static_cast<std::ptrdiff_t>(i) * Size;
    Part.erase(First, First + Size);
}

// -- Contour edits ----------------------------------------------------------------------------
// Every edit records the region's whole state once per outermost update, so
// undo and redo are exact for all of them, contour counts and deletions too.

template <class TChange> void TTrnArea::Change(const TUndoCaption& Caption, TChange&& Body)
{
    // The read-only test comes before anything is recorded. The bounds are dropped after the body,
    // since the body may itself have computed and cached them, as SetNewPartNumber does. Setters
    // that leave the points alone call Edit directly and keep the bounds.
    CheckNotReadOnly();
    Edit(Caption, Body);
    ResetCached(FigureCacheBounds);
    InvalidateOwner();
}

void TTrnArea::SetPointXY(int p, int i, const TModelPoint& Point)
{
    // Checked before Change, so a value that the format cannot hold throws while the contour is
    // still untouched.
    CheckStorable({Point.X, Point.Y});
    Change(&SBreakChangePoint, [&] { StorePoint(p, i, Point.X, Point.Y, nullptr); });
}

void TTrnArea::SetPoint3D(int p, int i, const TDoublePoint3D& Point)
{
    CheckStorable({Point.X, Point.Y, Point.Z});
    Change(&SBreakChangePoint, [&] { StorePoint(p, i, Point.X, Point.Y, &Point.Z); });
}

void TTrnArea::SetPartNumber(int Value)
{
    // A region keeps at least one contour once this runs. Growing appends contours without points,
    // and shrinking drops the last ones with their points.
    Value = std::max(Value, 1);
    if (Value == GetPartNumber())
        return;
    Change(&SAreaChangePartCount, [&] { FPoints.resize(static_cast<std::size_t>(Value)); });
}

void TTrnArea::SetPartPointCount(int Index, int Value)
{
    Value = std::max(Value, 0);
    if (Value == GetPartPointCount(Index))
        return;
    Change(&SBreakChangeCount, [&] { ResizePart(Index, Value); });
}

void TTrnArea::AddPoint(const TModelPoint& Point)
{
    InsertPoint(-1, -1, Point);
}

void TTrnArea::InsertPoint(int PartIndex, int PointIndex, const TModelPoint& Point)
{
    CheckNotReadOnly();
    CheckStorable({Point.X, Point.Y});
    if (PartIndex >= 0)
        CheckPart(PartIndex);
    Change(&SBreakInsertPoint, [&] {
        // The reference Part is taken after this resize, which may move the arrays. An append to a
        // region without contours creates the first one, while an explicit contour index has
        // already been refused by CheckPart.
        if (FPoints.empty())
            FPoints.resize(1);
        const int p = PartIndex < 0 ? GetPartNumber() - 1 : PartIndex;
        const int n = GetPartPointCount(p);
        const int At = PointIndex < 0 || PointIndex > n ? n : PointIndex;
        const int Size = TrnPointSize(DataFormat());
        TByteDynArray& Part = FPoints[static_cast<std::size_t>(p)];
        // The new record takes the height of the one it pushes up.
        TByteDynArray Record(static_cast<std::size_t>(Size), 0);
        // Inserting at 2 in a contour of four copies record 2, puts the copy before it so that the
        // old one becomes 3, and then overwrites X and Y. The copy goes through a separate buffer
        // because a vector cannot insert a range of its own. At the end the record starts as zero
        // bytes.
        if (At < n)
            std::memcpy(Record.data(), Part.data() + static_cast<std::size_t>(At) * Size, Size);
        Part.insert(Part.begin() + static_cast<std::ptrdiff_t>(At) * Size, Record.begin(),
                    Record.end());
        StorePoint(p, At, Point.X, Point.Y, nullptr);
    });
}

void TTrnArea::DeletePoint(int PartIndex, int PointIndex)
{
    if (PartIndex < 0 || PartIndex >= GetPartNumber() || PointIndex < 0 ||
        PointIndex >= GetPartPointCount(PartIndex))
        return;
    Change(&SBreakDeletePoint, [&] { ErasePoint(PartIndex, PointIndex); });
}

void TTrnArea::DeletePart(int PartIndex)
{
    // A bad contour index throws here, whereas DeletePoint ignores one. Deleting the single
    // remaining contour does nothing.
    CheckPart(PartIndex);
    CheckNotReadOnly();
    if (GetPartNumber() == 1)
        return;
    Change(&SAreaDeletePart,
           [&] { FPoints.erase(FPoints.begin() + static_cast<std::ptrdiff_t>(PartIndex)); });
}

void TTrnArea::SetNewPartNumber(int Value, double RectangleSize)
{
    const int Old = GetPartNumber();
    if (Value <= Old)
        return;
    Change(&SAreaChangePartCount, [&] {
        // Counted before SetPartNumber; the sum of the heights over this count gives the new
        // squares the mean height of the old points.
        const int OldPoints = GetPointNumber();
        double H = 0;
        for (int p = 0; p < Old; ++p)
            for (int i = 0; i < GetPartPointCount(p); ++i)
                H += GetPoint3D(p, i).Z;
        // Old contours without points have no mean height: the region's own
        // height serves.
        H = OldPoints > 0 ? H / OldPoints : FCommonZ;
        SetPartNumber(Value);
        if (Old == 0)
            return;
        for (int b = Old; b < Value; ++b) {
            const double k = b - Old;
            // A region without points places its first square at the origin.
            const TModelRect R = GetPointNumber() > 0 ? GetBounds() : TModelRect{};
            // With size 30 and bounds of Xmax 100 and Ymin 0, the first square runs from x 90 to
            // 120 and from y 10 down to -20, overlapping the corner by a third. The second starts
            // from the enlarged bounds, Xmax 120 and Ymin -20, and runs from x 140 to 170 and from
            // y -40 to -70.
            const double x1 = R.Xmax + (k - 1.0 / 3) * RectangleSize;
            const double x2 = x1 + RectangleSize;
            const double y1 = R.Ymin + (1.0 / 3 - k) * RectangleSize;
            const double y2 = y1 - RectangleSize;
            CheckStorable({x1, x2, y1, y2, H});
            ResizePart(b, 4);
            StorePoint(b, 0, x1, y1, &H);
            StorePoint(b, 1, x2, y1, &H);
            StorePoint(b, 2, x2, y2, &H);
            StorePoint(b, 3, x1, y2, &H);
            // Without this the next round would read the bounds cached above, which lack the
            // square just added.
            ResetCached(FigureCacheBounds);
        }
    });
}

void TTrnArea::SetNewPointCount(int PartIndex, int Value)
{
    const int n = GetPartPointCount(PartIndex);
    Value = std::max(Value, 0);
    if (Value == n)
        return;
    Change(&SBreakChangeCount, [&] {
        SetPartPointCount(PartIndex, Value);
        // With fewer than two old points there is no last segment to divide, so the added points
        // keep their zero bytes. A smaller count has already cut the end off.
        if (n <= 1 || Value <= n)
            return;
        const TDoublePoint3D A = GetPoint3D(PartIndex, n - 2);
        const TDoublePoint3D L = GetPoint3D(PartIndex, n - 1);
        // The old last point moves to the new end, and the points between divide the old last
        // segment evenly. Going from 4 to 6 points, point 5 gets L, while points 3 and 4 get t =
        // 1/3 and 2/3 between A and L.
        SetPoint3D(PartIndex, Value - 1, L);
        for (int a = n - 1; a <= Value - 2; ++a) {
            const double t = double(a - n + 2) / (Value - n + 1);
            SetPoint3D(PartIndex, a,
                       {A.X + (L.X - A.X) * t, A.Y + (L.Y - A.Y) * t, A.Z + (L.Z - A.Z) * t});
        }
    });
}

void TTrnArea::GetAllPoints(TModelPointDynArray& AreaPoints, TIntegerDynArray* AreaPartCounts,
                            TDoubleDynArray* Zs) const
{
    AreaPoints.clear();
    if (AreaPartCounts)
        AreaPartCounts->clear();
    if (Zs)
        Zs->clear();
    for (int p = 0; p < GetPartNumber(); ++p) {
        const int n = GetPartPointCount(p);
        if (AreaPartCounts)
            AreaPartCounts->push_back(n);
        for (int i = 0; i < n; ++i) {
            const TDoublePoint3D P = GetPoint3D(p, i);
            AreaPoints.push_back({P.X, P.Y});
            if (Zs)
                Zs->push_back(P.Z);
        }
    }
}

void TTrnArea::SetAllPoints(std::span<const TModelPoint> AreaPoints,
                            std::span<const int> AreaPartCounts, std::span<const double> Zs)
{
    CheckNotReadOnly();
    // The number of contours stays as it is; counts beyond it and surplus points are ignored, and
    // a negative count is taken as 0. Counts of 4 and 3 ask for 7 points, and with five heights
    // the last two points get 0. Sizes and values are checked in full before the first contour
    // changes.
    const std::size_t Parts = static_cast<std::size_t>(GetPartNumber());
    std::size_t Total = 0;
    if (AreaPartCounts.size() < Parts)
        throw EListError(SAreaShortArrays);
    for (std::size_t p = 0; p < Parts; ++p)
        Total += static_cast<std::size_t>(std::max(AreaPartCounts[p], 0));
    if (AreaPoints.size() < Total)
        throw EListError(SAreaShortArrays);
    for (std::size_t i = 0; i < Total; ++i)
        CheckStorable({AreaPoints[i].X, AreaPoints[i].Y, i < Zs.size() ? Zs[i] : 0.0});
    Change(&SShapeChangeCoordinates, [&] {
        std::size_t k = 0;
        for (std::size_t p = 0; p < Parts; ++p) {
            const int n = std::max(AreaPartCounts[p], 0);
            ResizePart(static_cast<int>(p), n);
            for (int i = 0; i < n; ++i, ++k) {
                const double Z = k < Zs.size() ? Zs[k] : 0.0;
                StorePoint(static_cast<int>(p), i, AreaPoints[k].X, AreaPoints[k].Y, &Z);
            }
        }
    });
}

void TTrnArea::Validate()
{
    // Collected from the end so that erasing in this order leaves the indices still to come valid.
    // Of three equal points in a row, 1 and 0 are erased and the last stays. The last point is not
    // compared with the first.
    std::vector<std::pair<int, int>> Repeated;
    for (int p = GetPartNumber() - 1; p >= 0; --p)
        for (int i = GetPartPointCount(p) - 2; i >= 0; --i)
            if (SameModelPoint(GetPointXY(p, i + 1), GetPointXY(p, i)))
                Repeated.emplace_back(p, i);
    if (Repeated.empty())
        return;
    // An edit like any other: one undo step, fresh bounds, the model dropped.
    Change(&SBreakValidate, [&] {
        for (const auto& [p, i] : Repeated)
            ErasePoint(p, i);
    });
}

// -- Kind and options ---------------------------------------------------------------------------

void TTrnArea::SetKind(int Value)
{
    if (Value < takRegion || Value > takEqualZ)
        throw ETrnException(STrnAreaBadKind);
    if (Value == GetKind())
        return;
    CheckNotReadOnly();
    // Replaces just the kind bits, so the options that share the byte keep their values.
    Edit(&SAreaChangeKind,
         [&] { FOptions = static_cast<std::uint8_t>((FOptions & ~TrnAreaKindMask) | Value); });
    InvalidateOwner();
}

void TTrnArea::SetOption(std::uint8_t Bit, bool Value, const TUndoCaption& Caption)
{
    if (((FOptions & Bit) != 0) == Value)
        return;
    CheckNotReadOnly();
    Edit(Caption, [&] { FOptions = Value ? (FOptions | Bit) : (FOptions & ~Bit); });
    InvalidateOwner();
}

void TTrnArea::SetSmooth(bool Value)
{
    SetOption(TrnAreaSmooth, Value, &SBreakChangeSmooth);
}

void TTrnArea::SetCutTriangles(bool Value)
{
    SetOption(TrnAreaCutTriangles, Value, &SBreakChangeCutTriangles);
}

void TTrnArea::SetNoIsolines(bool Value)
{
    SetOption(TrnAreaNoIsolines, Value, &SAreaChangeNoIsolines);
}

void TTrnArea::SetColor(TColor Value)
{
    if (Value == FColor)
        return;
    CheckNotReadOnly();
    Edit(&SAreaChangeColor, [&] { FColor = Value; });
    InvalidateOwner();
}

void TTrnArea::SetCommonZ(double Value)
{
    if (Value == FCommonZ)
        return;
    CheckNotReadOnly();
    Edit(&SAreaChangeCommonZ, [&] { FCommonZ = Value; });
    InvalidateOwner();
}

void TTrnArea::SetId(std::int32_t Value)
{
    if (Value == FId)
        return;
    CheckNotReadOnly();
    Edit(&SAreaChangeId, [&] { FId = Value; });
    InvalidateOwner();
}

void TTrnArea::LoadStored(std::int32_t AId, std::uint8_t AOptions, TColor AColor, double ACommonZ,
                          const TModelRect& ABounds, TByteDynMatrix&& AParts)
{
    // Sets the fields directly, with no undo record, no value check and no notice to the owner.
    // The arrays must already be packed in the model's DataFormat, and ABounds must match them,
    // because GetBounds returns it until the next edit of the points.
    FId = AId;
    FOptions = AOptions;
    FColor = AColor;
    FCommonZ = ACommonZ;
    FPoints = std::move(AParts);
    FBoundsRect = ABounds;
    SetCached(FigureCacheBounds);
}

// -- Streams ------------------------------------------------------------------------------------

void TTrnArea::SaveToStream(TStream& S)
{
    // The order and widths here must match LoadElement. Coordinates go out as doubles whatever the
    // packing, so a region can be read into a model of another data format if its values fit
    // there.
    WriteElementHeader(S);
    WriteStreamInteger(S, FId);
    WriteStreamDouble(S, FCommonZ);
    WriteStreamInteger(S, FColor);
    WriteStreamByte(S, FOptions);
    WriteStreamInteger(S, GetPartNumber());
    for (int p = 0; p < GetPartNumber(); ++p) {
        const int n = GetPartPointCount(p);
        WriteStreamInteger(S, n);
        for (int i = 0; i < n; ++i) {
            const TDoublePoint3D P = GetPoint3D(p, i);
            WriteStreamDouble(S, P.X);
            WriteStreamDouble(S, P.Y);
            WriteStreamDouble(S, P.Z);
        }
    }
}

void TTrnArea::LoadFromStream(TStream& S)
{
    Change(&SShapeChangeCoordinates, [&] { LoadElement(S); });
}

void TTrnArea::LoadElement(TStream& S)
{
    // Everything is read and checked in local variables before the first field is assigned, so a
    // short or damaged stream throws with the region's data unchanged.
    ReadElementHeader(S, STrnAreaTypeName);
    const std::int32_t Id = ReadStreamInteger(S);
    const double CommonZ = ReadStreamDouble(S);
    const std::int32_t Color = ReadStreamInteger(S);
    const std::uint8_t Options = ReadStreamByte(S);
    const std::int32_t Parts = ReadStreamInteger(S);
    // Each contour needs at least its 4-byte count, so a larger number than the remaining bytes
    // allow is refused before memory is reserved for it. The 64-bit product cannot overflow. The
    // test on n does the same with 24 bytes a point: 10 points need 240.
    if (Parts < 0 || std::int64_t(Parts) * 4 > S.Size() - S.Position())
        throw EReadError();
    std::vector<std::vector<double>> Values(static_cast<std::size_t>(Parts));
    for (std::vector<double>& Part : Values) {
        const std::int32_t n = ReadStreamInteger(S);
        if (n < 0 || std::int64_t(n) * 24 > S.Size() - S.Position())
            throw EReadError();
        Part.resize(static_cast<std::size_t>(n) * 3);
        for (double& Value : Part)
            Value = ReadStreamDouble(S);
        for (double Value : Part)
            CheckTrnValueStorable(Value, DataFormat());
    }
    FId = Id;
    FCommonZ = CommonZ;
    FColor = Color;
    FOptions = Options;
    // A stream with no contours still gives one empty contour.
    FPoints.assign(static_cast<std::size_t>(std::max(Parts, 1)), {});
    for (int p = 0; p < Parts; ++p) {
        const std::vector<double>& Part = Values[static_cast<std::size_t>(p)];
        const int n = static_cast<int>(Part.size() / 3);
        ResizePart(p, n);
        for (int i = 0; i < n; ++i)
            StorePoint(p, i, Part[3 * i], Part[3 * i + 1], &Part[3 * i + 2]);
    }
}

// -- Geometry -----------------------------------------------------------------------------------

TModelRect TTrnArea::GetBounds()
{
    if (IsCached(FigureCacheBounds))
        return FBoundsRect;
    TModelPointDynArray Points;
    GetAllPoints(Points, nullptr, nullptr);
    FBoundsRect = Points.empty()
                      ? EmptyModelRect
                      : ModelRectOfPoints(Points.data(), static_cast<int>(Points.size()));
    SetCached(FigureCacheBounds);
    return FBoundsRect;
}

std::unique_ptr<TShapeFigure> TTrnArea::AsShape()
{
    TModelPointDynArray Points;
    TIntegerDynArray Counts;
    TDoubleDynArray Zs;
    GetAllPoints(Points, &Counts, &Zs);
    return TShapeMultipart::CreateNewMZ<TShapePolygonMZ>(Points, Counts, Zs, TDoubleDynArray{});
}

void TTrnArea::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    TModelPointDynArray Points;
    GetAllPoints(Points, nullptr, nullptr);
    // All points are converted and checked before the edit starts, so a failing one leaves the
    // region as it was. Heights are not converted, and the loops below visit the points in the
    // order of GetAllPoints.
    for (TModelPoint& P : Points) {
        P = Convertor.Convert(P);
        CheckStorable({P.X, P.Y});
    }
    Change(&SShapeTransformCoordinates, [&] {
        std::size_t k = 0;
        for (int p = 0; p < GetPartNumber(); ++p)
            for (int i = 0; i < GetPartPointCount(p); ++i, ++k)
                StorePoint(p, i, Points[k].X, Points[k].Y, nullptr);
    });
}

double TTrnArea::DistanceTo(const TModelPoint& Point, double InsideDistance)
{
    TModelPointDynArray Points;
    TIntegerDynArray Counts;
    GetAllPoints(Points, &Counts, nullptr);
    return PolygonPartsDistance(Point, Points.data(), Counts.data(),
                                static_cast<int>(Counts.size()), InsideDistance);
}

// -- Handles --------------------------------------------------------------------------------------

int TTrnArea::GetAdjustPointCount()
{
    // Each point has two handles: the even index is the point itself, the odd one the middle of
    // the segment that follows it.
    return ReadOnly() ? 0 : 2 * GetPointNumber();
}

TAdjustPoint TTrnArea::GetAdjustPoint(int AdjustPointIndex, TCoordinateTransformator*)
{
    if (AdjustPointIndex >= 0)
        for (int p = 0, First = 0; p < GetPartNumber(); ++p) {
            const int n = GetPartPointCount(p);
            // With contours of 4 and 3 points, index 7 is the middle of the closing segment from
            // point 3 to point 0. Index 9 skips the first 8 handles and gives h = 1, the middle
            // between points 0 and 1 of the second contour. A contour of one point has no segment,
            // so its odd handle is hidden.
            if (AdjustPointIndex < First + 2 * n) {
                const int h = AdjustPointIndex - First;
                const int k = h / 2;
                if (h % 2 == 0)
                    return {GetPointXY(p, k), atMain, true};
                if (n == 1)
                    return {GetPointXY(p, 0), atHidden, false};
                return {MiddlePoint(GetPointXY(p, k), GetPointXY(p, (k + 1) % n)), atNew, false};
            }
            First += 2 * n;
        }
    return {{0, 0}, atMain, true};
}

void TTrnArea::MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                               const TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                               TCanvas* Canvas, TCoordinateTransformator* Transformator)
{
    // The range is tested against the points and not GetAdjustPointCount, which is 0 for a
    // read-only region; such a region therefore reaches the check below.
    if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * GetPointNumber())
        return;
    CheckNotReadOnly();
    int p = 0;
    int k = 0;
    PlainIndexToIndices(AdjustPointIndex / 2, p, k);
    const int n = GetPartPointCount(p);
    const bool NewPoint = AdjustPointIndex % 2 != 0;
    // A new point lies between k and the next point, a moved one between its two neighbours.
    // Adding n keeps the remainder from being negative: in a contour of four, point 0 has 3 before
    // it and 1 after it.
    const int Before = NewPoint ? k : (k - 1 + n) % n;
    const int After = (k + 1) % n;
    const auto Band = [&](const TModelPoint& Pos) {
        const TPoint Middle = Transformator->PointModelToDevice(Pos);
        DrawBandSegment(*Canvas, Transformator->PointModelToDevice(GetPointXY(p, Before)), Middle);
        DrawBandSegment(*Canvas, Middle, Transformator->PointModelToDevice(GetPointXY(p, After)));
    };
    if (!DragFeedback(Phase, Canvas, Transformator, PrevPos, CurPos, Band))
        return;
    Change(&SShapeMoveAdjustPoint, [&] {
        // On the closing segment k + 1 equals the point count, and InsertPoint then appends.
        if (NewPoint)
            InsertPoint(p, k + 1, CurPos);
        else
            SetPointXY(p, k, CurPos);
    });
}

bool TTrnArea::DeleteAdjustPoints(std::span<const int> Indices)
{
    CheckNotReadOnly();
    const int Count = GetAdjustPointCount();
    std::map<int, std::vector<int>> Listed;
    for (int Index : Indices) {
        if (Index < 0 || Index >= Count || Index % 2 != 0)
            continue;
        int p = 0;
        int k = 0;
        PlainIndexToIndices(Index / 2, p, k);
        Listed[p].push_back(k);
    }
    bool SmallPart = false;
    // Contours of two points or fewer are removed even when no handle is listed, provided the
    // region has more than one contour. With neither case the method returns before an undo step
    // is made.
    for (int p = 0; p < GetPartNumber() && GetPartNumber() > 1; ++p)
        SmallPart = SmallPart || GetPartPointCount(p) <= 2;
    if (Listed.empty() && !SmallPart)
        return false;
    bool Deleted = false;
    Change(&SBreakDeleteAdjustPoints, [&] {
        for (auto It = Listed.rbegin(); It != Listed.rend(); ++It) {
            std::vector<int>& Points = It->second;
            std::sort(Points.begin(), Points.end());
            // A repeated index would delete the point that slid into the freed place. Deleting
            // from the highest index down keeps the lower ones valid.
            Points.erase(std::unique(Points.begin(), Points.end()), Points.end());
            for (auto P = Points.rbegin(); P != Points.rend(); ++P) {
                DeletePoint(It->first, *P);
                Deleted = true;
            }
        }
        // Contours too small to bound anything go in the same step; the only
        // contour stays.
        for (int p = GetPartNumber() - 1; p >= 0 && GetPartNumber() > 1; --p)
            if (GetPartPointCount(p) <= 2) {
                DeletePart(p);
                Deleted = true;
            }
    });
    return Deleted;
}

// -- Inside test of the build -------------------------------------------------------------------

void TTrnArea::CalcRibBounds()
{
    // Without ribs the bounds stay a zero rectangle, and ContainsTriplePoint then returns false
    // through its own test of FRibs.
    FBounds = TRect{};
    if (!FRibs || FRibs->empty())
        return;
    const TTrnNode& First = *FRibs->front()->P[0];
    FBounds = {First.FX, First.FY, First.FX, First.FY};
    for (const TTrnRib* Rib : *FRibs)
        for (const TTrnNode* N : Rib->P) {
            FBounds.Left = std::min(FBounds.Left, N->FX);
            FBounds.Top = std::min(FBounds.Top, N->FY);
            FBounds.Right = std::max(FBounds.Right, N->FX);
            FBounds.Bottom = std::max(FBounds.Bottom, N->FY);
        }
}

bool TTrnArea::ContainsTriplePoint(std::int64_t X3, std::int64_t Y3) const
{
    // X3 and Y3 are three times the coordinates, so the centre of a triangle can be passed as the
    // sum of its corners, with no division and no rounding. The rectangle spares most distant
    // points the walk over the ribs.
    if (X3 < 3 * std::int64_t(FBounds.Left) || X3 > 3 * std::int64_t(FBounds.Right) ||
        Y3 < 3 * std::int64_t(FBounds.Top) || Y3 > 3 * std::int64_t(FBounds.Bottom))
        return false;
    if (!FRibs)
        return false;
    // Integer grids of the integer format reach 2^31: the products are held
    // in 128 bits so that they stay exact there too.
    using TWide = __int128;
    bool Inside = false;
    for (const TTrnRib* Rib : *FRibs) {
        const TTrnNode& A = *Rib->P[0];
        const TTrnNode& B = *Rib->P[1];
        // A rib counts when one end lies below Y3 and the other at or above it. A node exactly at
        // Y3 falls on one fixed side, so a contour passing through it is counted once and not
        // twice. Horizontal ribs are skipped, so d is never zero.
        if (A.FY == B.FY || (Y3 > 3 * std::int64_t(A.FY)) == (Y3 > 3 * std::int64_t(B.FY)))
            continue;
        // Tests whether the rib crosses the height of the point to its left, multiplied out to
        // avoid division; d is made positive so that the comparison keeps its direction. For a rib
        // from (0, 0) to (10, 10) and the point (7, 5), given as 21 and 15, t becomes 150 and d
        // 10, and 21 * 10 > 150 flips Inside. An odd number of crossings means inside.
        TWide t = TWide(3 * std::int64_t(A.FY) - Y3) * (std::int64_t(B.FX) - A.FX);
        TWide d = std::int64_t(A.FY) - B.FY;
        if (d < 0) {
            t = -t;
            d = -d;
        }
        if (TWide(X3 - 3 * std::int64_t(A.FX)) * d > t)
            Inside = !Inside;
    }
    return Inside;
}

void TTrnArea::CalcSquares(double& ASquare, double& ASpaceSquare) const
{
    ASquare = 0;
    ASpaceSquare = 0;
    const TTriangulation* Owner = GetTriangulation();
    if (!Owner)
        return;
    const TTriangleSet& Triangles = Owner->GetTriangles();
    for (int i = 0; i < Triangles.Count(); ++i) {
        const TTrnTriangle& T = *Triangles.TriangleAt(i);
        const int Kind = T.FOptions & TriangleKindMask;
        const TTrnElementList* List = T.RegionList();
        // Only live triangles of normal or equal-height kind count, and just those whose region
        // list names this region. A triangle listed for several regions adds its full area to
        // each, so the sums of different regions may overlap.
        if ((Kind != trkNormal && Kind != trkEqualZ) || !List ||
            (T.FOptions & TriangleDeleted) != 0)
            continue;
        if (std::find(List->begin(), List->end(), this) == List->end())
            continue;
        ASquare += T.Square();
        ASpaceSquare += T.SpaceSquare(1);
    }
}

} // namespace ovl
