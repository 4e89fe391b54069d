/*
 * Edits and stores the geometry of polylines and polygons made of several parts, with optional
 * heights (Z) and measures (M) per point. Points, values, selection flags and attached objects sit
 * side by side in FColumns, and a change of part or point count goes through it so that the rows
 * keep equal lengths. A typical edit checks indexes and the read-only state, opens InUpdate,
 * leaves an undo record that calls the opposite edit, changes the columns and reports change flags
 * through AddChanges. Larger setters are built from smaller ones, down to InsertPart, DeletePart,
 * InsertPoints and DeletePoints. The point total and the Z and M ranges are computed on demand and
 * kept under cache flags.
 */
#include "shapes/figures/ShapeMultipart.h"

#include "base/DebugError.h"
#include "base/streams/StreamHelpers.h"
#include "figures/GeometryCollector.h"
#include "figures/UndoManager.h"
#include "geometry/Snapping.h"
#include "geometry/curves/PolyLengths.h"
#include "geometry/primitives/PointArrays.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "platform/io/Stream.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeValueRows.h"

#include <algorithm>
#include <numeric>

namespace ovl {

namespace {

using shape_detail::At;
using shape_detail::BytesPerPoint;
using shape_detail::BytesPerSlot;
using shape_detail::BytesPerValue;

// Written at the head of the stream by SaveToStream and handed to ReadStreamVersion on loading, so
// it belongs to the layout those two methods share.
constexpr std::int32_t MultipartStreamVersion = 1;
constexpr const char* MultipartTypeName = "многоточечная фигура";
// Used just for the estimate in Memory(); the stream layout does not depend on it.
constexpr std::uint32_t BytesPerRow = 4;

// Must run before the sum of the counts is trusted. Counts {5, -2} add up to 3 and would match
// three points, yet CutRows would step past the end with the first count and backwards with the
// second.
void CheckPartCounts(const TIntegerDynArray& PartCounts)
{
    if (std::any_of(PartCounts.begin(), PartCounts.end(), [](std::int32_t n) { return n < 0; }))
        throw EShapeError(SShapeNegativePartCount);
}

/// The flat values cut into rows of the counts (the counts already checked).
template <class T>
std::vector<std::vector<T>> CutRows(const std::vector<T>& Flat, const TIntegerDynArray& Counts)
{
    // Flat values 1 2 3 4 5 with counts {2, 0, 3} give the rows {1, 2}, {} and {3, 4, 5}. Nothing
    // here compares the sum of the counts with the length of Flat, so callers compare them first.
    std::vector<std::vector<T>> Rows;
    Rows.reserve(Counts.size());
    auto From = Flat.begin();
    for (std::int32_t n : Counts) {
        Rows.emplace_back(From, From + n);
        From += n;
    }
    return Rows;
}

// The reverse of CutRows. Empty rows leave no trace in the result, so the counts must be kept
// separately if the rows are to be rebuilt.
template <class T> std::vector<T> JoinRows(const std::vector<std::vector<T>>& Rows)
{
    std::vector<T> Flat;
    for (const std::vector<T>& Row : Rows)
        Flat.insert(Flat.end(), Row.begin(), Row.end());
    return Flat;
}

std::int64_t SumOf(const TIntegerDynArray& Counts)
{
    // The type of the start value sets the type of the sum: with a plain 0 the addition would be
    // done in int and large counts could overflow it.
    return std::accumulate(Counts.begin(), Counts.end(), std::int64_t{0});
}

/// The value rows must have the shape of the point rows.
void CheckRowsMatch(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Values,
                    const char* Mismatch)
{
    // No rows at all means that the caller gave no values, which is allowed and differs from rows
    // of the wrong shape.
    if (Values.empty())
        return;
    if (Values.size() != Points.size())
        throw EShapeError(Mismatch);
    // Equal totals are not enough: points in rows of 2 and 3 with values in rows of 3 and 2 are
    // refused, because each value belongs to the point at the same two indexes.
    for (std::size_t i = 0; i < Points.size(); ++i)
        if (Values[i].size() != Points[i].size())
            throw EShapeError(Mismatch);
}

} // namespace

// -- Construction --------------------------------------------------------------------------

TShapeMultipart::TShapeMultipart(IFigureEvents* AEvents) : TShapeNonpoint(AEvents)
{
    InitPolyType();
}

TShapeMultipart::~TShapeMultipart()
{
    // Runs while the columns and their objects still exist; the attached objects are released
    // after it, according to the two ownership flags.
    BeforeDestruction();
    FColumns.FreeObjects(OwnPointObjects(), OwnPartObjects());
}

void TShapeMultipart::InitPolyType()
{
    // The order matters: GetShapeType below derives its answer from FPolyType, so the type has to
    // be set before the columns are reset. A polygon then starts from 3 and a polyline from 2.
    FPolyType = DefaultPolyType();
    FColumns.Reset(1, ShapeBaseType(GetShapeType()) == stPolygon ? 3 : 2);
    // The reset changes the columns without going through the editing methods, so the cached total
    // has to be dropped by hand.
    ResetCached(FigureCachePointNumber);
}

TShapeMultipart_Z::TShapeMultipart_Z(IFigureEvents* AEvents) : TShapeMultipart(AEvents)
{
    // The base constructor has already initialised the figure without heights. Initialisation is
    // repeated after they are switched on, so that the reset covers them as well.
    CarryHeights();
    InitPolyType();
}

// Translates an editing handle into a part and a point, and returns false if they do not name an
// existing point. NewPoint is set for a handle that stands for a point yet to be made; callers
// must not use the indexes after a false result.
bool TShapeMultipart_Z::HeightHandle(int AdjustPointIndex, int& PartIndex, int& PointIndex,
                                     bool& NewPoint) const
{
    AdjustIndexToIndices(AdjustPointIndex, PartIndex, PointIndex, NewPoint);
    return PartIndex >= 0 && PointIndex >= 0 && PointIndex < PartPointNumber(PartIndex);
}

double TShapeMultipart_Z::ZByAdjustPointIndex(int AdjustPointIndex)
{
    int Part = -1, Point = -1;
    bool NewPoint = false;
    if (!HeightHandle(AdjustPointIndex, Part, Point, NewPoint))
        return 0;
    // HeightHandle has confirmed both indexes, so the row can be read without another check.
    const TDoubleDynArray& Row = (*ZsRef())[At(Part)];
    // A handle between two points shows the mean of their heights: 10 and 20 give 15. If the point
    // is the last of its row there is no next height to read, and its own height is returned
    // instead.
    if (NewPoint && Point + 1 < static_cast<int>(Row.size()))
        return (Row[Point] + Row[Point + 1]) / 2;
    return Row[Point];
}

void TShapeMultipart_Z::MoveAdjustPointByZ(int AdjustPointIndex, double Delta)
{
    // The base class acts first, so the handle is looked up in the geometry as it stands after
    // that call.
    TShapeMultipart::MoveAdjustPointByZ(AdjustPointIndex, Delta);
    int Part = -1, Point = -1;
    bool NewPoint = false;
    if (HeightHandle(AdjustPointIndex, Part, Point, NewPoint))
        SetZ(Part, Point, GetZ(Part, Point) + Delta);
}

TShapeMultipartM::TShapeMultipartM(IFigureEvents* AEvents) : TShapeMultipart(AEvents)
{
    CarryMeasures();
    InitPolyType();
}

TShapeMultipartMZ::TShapeMultipartMZ(IFigureEvents* AEvents) : TShapeMultipartM(AEvents)
{
    // The measures come from the parent constructor; adding the heights here gives the figure both
    // columns, and the figure is then initialised once more with the two in place.
    CarryHeights();
    InitPolyType();
}

// Defines StaticClass for one class. The function-local static is built on the first call and
// calls the parent's StaticClass while doing so, so the chain of parents is ready whatever the
// order of calls.
#define OVL_SHAPE_CLASS(Class, Parent)                                                             \
    const TFigureClassInfo& Class::StaticClass()                                                   \
    {                                                                                              \
        static const TFigureClassInfo Info(#Class, &Parent::StaticClass(), ConstructorOf<Class>(), \
                                           sizeof(Class));                                         \
        return Info;                                                                               \
    }
// The second name is the parent recorded in the class information. The Z, M and MZ variants hang
// under the multipart class with the same values and not under the plain polyline or polygon, so
// TShapePolyline_Z does not count as a descendant of TShapePolyline here. The MZ classes descend
// from the M branch, not from the Z one.
OVL_SHAPE_CLASS(TShapeMultipart, TShapeNonpoint)
OVL_SHAPE_CLASS(TShapeMultipart_Z, TShapeMultipart)
OVL_SHAPE_CLASS(TShapeMultipartM, TShapeMultipart)
OVL_SHAPE_CLASS(TShapeMultipartMZ, TShapeMultipartM)
OVL_SHAPE_CLASS(TShapePolyline, TShapeMultipart)
OVL_SHAPE_CLASS(TShapePolyline_Z, TShapeMultipart_Z)
OVL_SHAPE_CLASS(TShapePolylineM, TShapeMultipartM)
OVL_SHAPE_CLASS(TShapePolylineMZ, TShapeMultipartMZ)
OVL_SHAPE_CLASS(TShapePolygon, TShapeMultipart)
OVL_SHAPE_CLASS(TShapePolygon_Z, TShapeMultipart_Z)
OVL_SHAPE_CLASS(TShapePolygonM, TShapeMultipartM)
OVL_SHAPE_CLASS(TShapePolygonMZ, TShapeMultipartMZ)
#undef OVL_SHAPE_CLASS

TShapeType TShapeMultipart::GetShapeType() const
{
    // The shape type is not stored: it follows from FPolyType and from which value columns exist.
    // A figure with FPolyType ptPolyline and both columns gives the MZ variant of stPolyline; a
    // value other than ptPolyline is treated as a polygon.
    const TShapeType Base = FPolyType == ptPolyline ? stPolyline : stPolygon;
    const bool M = MsRef() != nullptr;
    const bool Z = ZsRef() != nullptr;
    return ShapeTypeOf(Base, M && Z ? ShapeDimensionMZ
                             : M    ? ShapeDimensionM
                             : Z    ? ShapeDimensionZ
                                    : ShapeDimensionPlain);
}

void TShapeMultipart::SetPolyType(TPolyType Value)
{
    if (Value == FPolyType)
        return;
    // A shape file holds figures of one shape type: a polygon among its
    // polylines could not be written.
    if (FindShapeFile())
        throw EShapeError(SMultipartPolyTypeInShapeFile);
    CheckNotReadOnly();
    InUpdate(&SMultipartSetPolyType, [&] {
        // The old type is kept as a byte and set back through this same method, so undo passes the
        // same checks and reports the same change.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberByte(
                static_cast<std::uint8_t>(FPolyType),
                [this](std::uint8_t Old) { SetPolyType(static_cast<TPolyType>(Old)); },
                &SMultipartSetPolyType);
        FPolyType = Value;
        AddChanges(fctPolyType);
    });
}

// -- Counts and points -----------------------------------------------------------------------

void TShapeMultipart::CheckPartIndex(int PartIndex) const
{
    if (PartIndex < 0 || PartIndex >= PartNumber())
        throw EShapeError(SShapeBadPartIndex);
}

void TShapeMultipart::CheckPointIndex(int PartIndex, int PointIndex) const
{
    CheckPartIndex(PartIndex);
    if (PointIndex < 0 || PointIndex >= PartPointNumber(PartIndex))
        throw EShapeError(SShapeBadPointIndex);
}

// Counts once and keeps the result under a cache flag. Code that adds or removes points must reset
// FigureCachePointNumber, or the old total stays in use, for instance in the size check of
// SplitByParts.
int TShapeMultipart::PointNumber()
{
    if (!IsCached(FigureCachePointNumber)) {
        SetCached(FigureCachePointNumber);
        std::size_t Sum = 0;
        for (const TModelPointDynArray& Part : GetAllPoints())
            Sum += Part.size();
        FPointNumber = static_cast<int>(Sum);
    }
    return FPointNumber;
}

int TShapeMultipart::PartPointNumber(int PartIndex) const
{
    CheckPartIndex(PartIndex);
    return static_cast<int>(GetAllPoints()[At(PartIndex)].size());
}

// Returns the size of the largest part, or 0 for a figure with no parts.
int TShapeMultipart::MaxPartCount() const
{
    std::size_t Best = 0;
    for (const TModelPointDynArray& Part : GetAllPoints())
        Best = std::max(Best, Part.size());
    return static_cast<int>(Best);
}

const TModelPoint& TShapeMultipart::GetPoint(int PartIndex, int PointIndex) const
{
    CheckPointIndex(PartIndex, PointIndex);
    return GetAllPoints()[At(PartIndex)][At(PointIndex)];
}

void TShapeMultipart::SetPoint(int PartIndex, int PointIndex, const TModelPoint& Point)
{
    CheckPointIndex(PartIndex, PointIndex);
    // A reference into the column, so the comparison, the undo record and the assignment below all
    // work on the same point.
    TModelPoint& Current = FColumns.PartPointsToWrite(PartIndex)[At(PointIndex)];
    // An unchanged point leaves before the read-only check and opens no update, so it adds no undo
    // record.
    if (SameModelPoint(Current, Point))
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointSetPoint, [&] {
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberModelPointIndexed2(
                PartIndex, PointIndex, Current,
                [this](std::int32_t i, std::int32_t j, const TModelPoint& Old) {
                    // Undo goes through SetPoint again, which makes its own record of the point it
                    // replaces when there is a manager.
                    SetPoint(i, j, Old);
                },
                &SMultipointSetPoint);
        Current = Point;
        AddChanges(fctXY);
    });
}

// Turns an index counted through all the parts into a part and a point. With parts of 3, 0 and 4
// points, index 3 gives part 2, point 0: three are taken off for the first part, and the empty
// part can hold no index. A negative index or one past the end returns false and leaves both
// results at -1.
bool TShapeMultipart::PlainIndexToIndices(int PointPlainIndex, int& PartIndex,
                                          int& PointIndex) const
{
    PartIndex = PointIndex = -1;
    if (PointPlainIndex < 0)
        return false;
    int Rest = PointPlainIndex;
    for (int i = 0; i < PartNumber(); ++i) {
        const int Count = static_cast<int>(GetAllPoints()[At(i)].size());
        if (Rest < Count) {
            PartIndex = i;
            PointIndex = Rest;
            return true;
        }
        Rest -= Count;
    }
    return false;
}

TModelPoint TShapeMultipart::GetPlainPoint(int PointPlainIndex)
{
    int PartIndex = 0, PointIndex = 0;
    if (!PlainIndexToIndices(PointPlainIndex, PartIndex, PointIndex))
        throw EShapeError(SShapeBadPointIndex);
    return GetPoint(PartIndex, PointIndex);
}

void TShapeMultipart::SetPlainPoint(int PointPlainIndex, const TModelPoint& Point)
{
    int PartIndex = 0, PointIndex = 0;
    if (!PlainIndexToIndices(PointPlainIndex, PartIndex, PointIndex))
        throw EShapeError(SShapeBadPointIndex);
    SetPoint(PartIndex, PointIndex, Point);
}

const TModelPointDynArray& TShapeMultipart::GetPartPoints(int PartIndex) const
{
    CheckPartIndex(PartIndex);
    return GetAllPoints()[At(PartIndex)];
}

// Parts may be null if the counts are not needed. When given, it is cleared first and gets a 0 for
// an empty part, so the flat points and these counts together can rebuild the rows.
TModelPointDynArray TShapeMultipart::GetAllPointsFlat(TIntegerDynArray* Parts) const
{
    if (Parts) {
        Parts->clear();
        for (const TModelPointDynArray& Part : GetAllPoints())
            Parts->push_back(static_cast<std::int32_t>(Part.size()));
    }
    return JoinRows(GetAllPoints());
}

// N counts back from the end of the last part, starting at 1: in a part of 5 points, N = 1 reads
// index 4. An N of 0 or one larger than the part throws. With no parts the part index is -1 and
// GetPoint throws as well.
TModelPoint TShapeMultipart::LastNthPoint(int N) const
{
    const int Part = PartNumber() - 1;
    return GetPoint(Part, Part >= 0 ? PartPointNumber(Part) - N : 0);
}

void TShapeMultipart::SetLastNthPoint(int N, const TModelPoint& Point)
{
    const int Part = PartNumber() - 1;
    SetPoint(Part, Part >= 0 ? PartPointNumber(Part) - N : 0, Point);
}

// -- Whole geometry ---------------------------------------------------------------------------

void TShapeMultipart::SetAllPoints(const TModelPointDynArray& Points)
{
    CheckNotReadOnly();
    InUpdate(&SShapeChangeCoordinates, [&] {
        // No points means no parts, not one empty part.
        if (Points.empty()) {
            SetPartNumber(0);
            return;
        }
        SetPartNumber(1);
        SetPartPoints(0, Points);
    });
}

void TShapeMultipart::SetAllPoints(const TModelPointDynArray& Points,
                                   const TIntegerDynArray& PartCounts)
{
    CheckNotReadOnly();
    CheckPartCounts(PartCounts);
    if (SumOf(PartCounts) != static_cast<std::int64_t>(Points.size()))
        throw EShapeError(SShapePartCountsSumMismatch);
    // CutRows returns a temporary, so this picks the overload that can take over the rows without
    // copying them.
    SetAllPoints(CutRows(Points, PartCounts));
}

// Parts that remain are changed in place, so their objects and values stay with their indexes;
// surplus parts are removed from the end and missing ones are added there. Each step makes its own
// undo record.
void TShapeMultipart::SetAllPoints(const TModelPointDynMatrix& Points)
{
    CheckNotReadOnly();
    InUpdate(&SShapeChangeCoordinates, [&] {
        SetPartNumber(static_cast<int>(Points.size()));
        for (int i = 0; i < PartNumber(); ++i)
            SetPartPoints(i, Points[At(i)]);
    });
}

void TShapeMultipart::SetAllPoints(TModelPointDynMatrix&& Points)
{
    // Undo records, objects, heights and measures follow the points part by
    // part (a single new point takes its neighbours' height).
    if (GetUndoManager() || FColumns.PartObjects() || FColumns.PointObjects() ||
        FColumns.Measures() || FColumns.Heights()) {
        // The cast names the copying overload, which does the work part by part.
        SetAllPoints(static_cast<const TModelPointDynMatrix&>(Points));
        return;
    }
    CheckNotReadOnly();
    InUpdate(&SShapeChangeCoordinates, [&] {
        // ReplacePoints returns the change flags. The cached total must be dropped here because no
        // InsertPoints or DeletePoints does it on this path.
        AddChanges(FColumns.ReplacePoints(std::move(Points)));
        ResetCached(FigureCachePointNumber);
    });
}

// Changes the shape of the figure and leaves the remaining points as they are: parts of {4, 4} set
// to {2, 4, 1} lose the last two points of the first part and gain a third part with one point.
void TShapeMultipart::SetAllPartCounts(const TIntegerDynArray& PartCounts)
{
    CheckPartCounts(PartCounts);
    CheckNotReadOnly();
    InUpdate(&SMultipartSetAllPartCounts, [&] {
        SetPartNumber(static_cast<int>(PartCounts.size()));
        for (int i = 0; i < PartNumber(); ++i)
            SetPartPointNumber(i, PartCounts[At(i)]);
    });
}

void TShapeMultipart::SetPartPoints(int PartIndex, const TModelPointDynArray& PartPoints)
{
    CheckPartIndex(PartIndex);
    CheckNotReadOnly();
    InUpdate(&SMultipartSetPartPoints, [&] {
        // The count is changed first and makes its own undo record. The points remembered below
        // therefore have the new count, and undo, running backwards, puts them back without a
        // resize before it restores the old count.
        SetPartPointNumber(PartIndex, static_cast<int>(PartPoints.size()));
        const TModelPointDynArray& Part = FColumns.PartPoints(PartIndex);
        // The comparison is exact, so even the smallest difference in a coordinate is stored.
        const auto Same = [](const TModelPoint& A, const TModelPoint& B) {
            return A.X == B.X && A.Y == B.Y;
        };
        if (std::equal(Part.begin(), Part.end(), PartPoints.begin(), PartPoints.end(), Same))
            return;
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberModelPointDynArrayIndexed(
                PartIndex, Part,
                [this](std::int32_t i, const TModelPointDynArray& Old) { SetPartPoints(i, Old); },
                &SMultipartSetPartPoints);
        // The part already has their count: only the points change.
        std::copy(PartPoints.begin(), PartPoints.end(),
                  FColumns.PartPointsToWrite(PartIndex).begin());
        AddChanges(fctXY);
    });
}

// -- Parts and points ---------------------------------------------------------------------------

void TShapeMultipart::SetPartNumber(int Value)
{
    // A negative number is taken as 0 and removes all the parts.
    Value = std::max(Value, 0);
    if (Value == PartNumber())
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipartSetPartNumber, [&] {
        // Parts go from the end and come at the end, so the indexes of those that remain do not
        // move.
        while (PartNumber() > Value)
            DeletePart(PartNumber() - 1);
        while (PartNumber() < Value)
            InsertPart(PartNumber());
    });
}

void TShapeMultipart::InsertPart(int PartIndex)
{
    // An index equal to the number of parts is allowed and appends.
    if (PartIndex < 0 || PartIndex > PartNumber())
        throw EShapeError(SShapeBadPartIndex);
    CheckNotReadOnly();
    InUpdate(&SMultipartInsertPart, [&] {
        // The columns make room first: a failure leaves the figure as it
        // was, with no undo record.
        AddChanges(FColumns.InsertPart(PartIndex));
        // A total computed before the columns changed must not be kept.
        ResetCached(FigureCachePointNumber);
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberInteger(
                PartIndex, [this](std::int32_t i) { DeletePart(i); }, &SMultipartInsertPart);
    });
}

// JoinPart is its undo, so the two must stay exact opposites. The number of points in the figure
// does not change, which is why the cached total is kept.
void TShapeMultipart::SplitPart(int PartIndex, int PointIndex)
{
    CheckNotReadOnly();
    InUpdate(&SMultipartSetPartNumber, [&] {
        AddChanges(FColumns.SplitPart(PartIndex, PointIndex));
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberInteger(
                PartIndex, [this](std::int32_t i) { JoinPart(i); }, &SMultipartSetPartNumber);
    });
}

void TShapeMultipart::JoinPart(int PartIndex)
{
    CheckNotReadOnly();
    // Has to be read before the join, as this is the point at which undo must split again. If part
    // 0 has 4 points and takes in 3 more, undo calls SplitPart(0, 4).
    const int Count = PartPointNumber(PartIndex);
    InUpdate(&SMultipartSetPartNumber, [&] {
        AddChanges(FColumns.JoinPart(PartIndex, OwnPartObjects()));
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberIntegerIndexed(
                PartIndex, Count, [this](std::int32_t i, std::int32_t j) { SplitPart(i, j); },
                &SMultipartSetPartNumber);
    });
}

// Brings back what a deletion took away. Room is made first, through the ordinary insertion
// methods, and then the cut is pasted into it, so all the columns already have the right shape
// when the paste begins.
void TShapeMultipart::RestoreCut(TShapeVertexColumns::TCut& Cut)
{
    if (Cut.WholePart()) {
        InsertPart(Cut.PartIndex());
        FColumns.PastePart(Cut);
    } else {
        InsertPoints(Cut.PartIndex(), Cut.StartPointIndex(), Cut.Count());
        FColumns.PastePoints(Cut);
    }
    ResetCached(FigureCachePointNumber);
    // The paste is made directly in the columns and reports nothing itself. A cut may hold
    // coordinates, measures, heights and selection, so all four are flagged.
    AddChanges(fctXY | fctM | fctZ | fctPointSelected);
}

// Takes over the cut. With an undo manager it becomes part of the record; otherwise it is
// destroyed on return.
void TShapeMultipart::RememberCut(std::unique_ptr<TShapeVertexColumns::TCut> Cut,
                                  const TUndoCaption& Caption)
{
    TUndoManager* Manager = GetUndoManager();
    if (!Manager)
        return; // the owned objects go with the record
    // release() gives up the pointer here, and the callback puts it back into a unique_ptr. The
    // cut is therefore destroyed once it has been restored, even if RestoreCut throws.
    Manager->RememberObject(
        Cut.release(),
        [this](TObject* Value) {
            std::unique_ptr<TShapeVertexColumns::TCut> Record(
                static_cast<TShapeVertexColumns::TCut*>(Value));
            RestoreCut(*Record);
        },
        true, Caption);
}

void TShapeMultipart::DeletePart(int PartIndex)
{
    CheckPartIndex(PartIndex);
    CheckNotReadOnly();
    InUpdate(&SMultipartDeletePart, [&] {
        // The ownership flags travel with the cut, because it may hold the part's objects after
        // the columns have let go of them.
        auto Cut = std::make_unique<TShapeVertexColumns::TCut>(OwnPointObjects(), OwnPartObjects());
        AddChanges(FColumns.RemovePart(PartIndex, *Cut));
        ResetCached(FigureCachePointNumber);
        // Comes after RemovePart, which fills the cut; the record would otherwise be made of an
        // empty one, and the move leaves nothing to fill.
        RememberCut(std::move(Cut), &SMultipartDeletePart);
    });
}

void TShapeMultipart::SetPartPointNumber(int PartIndex, int Count)
{
    CheckPartIndex(PartIndex);
    Count = std::max(Count, 0);
    const int Old = PartPointNumber(PartIndex);
    if (Count == Old)
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointSetPointNumber, [&] {
        // The change is made at the end of the part. From 3 points to 5 it inserts 2 at index 3;
        // from 5 to 3 it deletes 2 starting at index 3.
        if (Count > Old)
            InsertPoints(PartIndex, Old, Count - Old);
        else
            DeletePoints(PartIndex, Count, Old - Count);
    });
}

// Makes room for points whose coordinates the caller sets afterwards. An index equal to the part's
// point count appends, and a number of 0 or less does nothing once the indexes have passed their
// checks.
void TShapeMultipart::InsertPoints(int PartIndex, int PointIndex, int NewPointNumber)
{
    CheckPartIndex(PartIndex);
    if (PointIndex < 0 || PointIndex > PartPointNumber(PartIndex))
        throw EShapeError(SShapeBadPointIndex);
    if (NewPointNumber <= 0)
        return;
    // A single point goes the other way because InsertPointAt also works out a height for it from
    // its neighbours.
    if (NewPointNumber == 1) {
        InsertPoint(PartIndex, PointIndex, {0, 0});
        return;
    }
    CheckNotReadOnly();
    InUpdate(&SMultipartInsertPoints, [&] {
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberIntegerIndexed2(
                PartIndex, PointIndex, NewPointNumber,
                [this](std::int32_t i, std::int32_t j, std::int32_t n) { DeletePoints(i, j, n); },
                &SMultipartInsertPoints);
        AddChanges(FColumns.InsertPoints(PartIndex, PointIndex, NewPointNumber));
        ResetCached(FigureCachePointNumber);
    });
}

// The start must be an existing point even if Number is 0. In a part of 5 points, start 3 allows
// at most 2 points to be deleted.
void TShapeMultipart::DeletePoints(int PartIndex, int StartPointIndex, int Number)
{
    CheckPointIndex(PartIndex, StartPointIndex);
    // A range past the part's end would read outside its rows.
    if (Number < 0 || StartPointIndex + Number > PartPointNumber(PartIndex))
        throw EShapeError(SShapeBadPointCount);
    if (Number == 0)
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointDeletePoint, [&] {
        auto Cut = std::make_unique<TShapeVertexColumns::TCut>(OwnPointObjects(), OwnPartObjects());
        // The removed points go into the cut with their values and objects, so that undo can bring
        // back more than the coordinates.
        AddChanges(FColumns.RemovePoints(PartIndex, StartPointIndex, Number, *Cut));
        ResetCached(FigureCachePointNumber);
        RememberCut(std::move(Cut), &SMultipointDeletePoint);
    });
}

void TShapeMultipart::AddPart(const TModelPointDynArray& Points)
{
    CheckNotReadOnly();
    InUpdate(&SMultipartSetPartNumber, [&] {
        // The new part is the last one, so it is found at PartNumber() - 1 once the number has
        // grown.
        SetPartNumber(PartNumber() + 1);
        SetPartPoints(PartNumber() - 1, Points);
    });
}

void TShapeMultipart::DeleteEmptyParts()
{
    const auto Empty = [](const TModelPointDynArray& Part) { return Part.empty(); };
    // With no empty part the method leaves before the read-only check, so a clean-up call on a
    // read-only figure does not fail needlessly.
    if (std::none_of(GetAllPoints().begin(), GetAllPoints().end(), Empty))
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipartDeleteEmptyParts, [&] {
        // Goes backwards: a deletion moves the parts after it down by one, and a forward loop
        // would skip the part that moved into the freed index.
        for (int i = PartNumber() - 1; i >= 0; --i)
            if (GetPartPoints(i).empty())
                DeletePart(i);
    });
}

// Inserts one point and returns where it really went. A part index out of range means the last
// part, which is created if there is none, and a point index out of range means the end of that
// part; the callers that append pass -1 for both.
std::pair<int, int> TShapeMultipart::InsertPointAt(int PartIndex, int PointIndex,
                                                   const TModelPoint& Point)
{
    CheckNotReadOnly();
    InUpdate(&SMultipointInsertPoint, [&] {
        if (PartIndex < 0 || PartIndex >= PartNumber()) {
            if (PartNumber() == 0)
                SetPartNumber(1);
            PartIndex = PartNumber() - 1;
        }
        // The count before the insertion. The tests on the heights below rely on it to tell a
        // point in the middle from one at the end.
        const int Count = PartPointNumber(PartIndex);
        if (PointIndex < 0 || PointIndex > Count)
            PointIndex = Count;
        // The record is made after both indexes have been corrected, since undo must delete the
        // point at its real place and not at the -1 asked for.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberIntegerIndexed(
                PartIndex, PointIndex,
                [this](std::int32_t i, std::int32_t j) { DeletePoint(i, j); },
                &SMultipointInsertPoint);
        AddChanges(FColumns.InsertPoints(PartIndex, PointIndex, 1));
        ResetCached(FigureCachePointNumber);
        FColumns.PartPointsToWrite(PartIndex)[At(PointIndex)] = Point;
        if (TDoubleDynMatrix* Zs = ZsRef()) {
            // Between two points the mean of theirs; at the end the previous
            // point's, its only neighbour; at the start nothing to go by.
            TDoubleDynArray& Row = (*Zs)[At(PartIndex)];
            // The row already has its new slot at j, so the old neighbours are at j - 1 and j + 1.
            // Heights 10 and 20 with a point inserted at index 1 become 10, 15, 20; inserted at
            // index 2 the new point gets 20.
            const std::size_t j = At(PointIndex);
            if (PointIndex > 0 && PointIndex < Count)
                Row[j] = (Row[j - 1] + Row[j + 1]) / 2;
            else if (PointIndex > 0)
                Row[j] = Row[j - 1];
        }
    });
    return {PartIndex, PointIndex};
}

void TShapeMultipart::InsertPoint(int PartIndex, int PointIndex, const TModelPoint& Point)
{
    InsertPointAt(PartIndex, PointIndex, Point);
}

void TShapeMultipart::AddPoints(const TModelPointDynArray& Points)
{
    if (Points.empty())
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointInsertPoint, [&] {
        for (const TModelPoint& P : Points)
            AddPoint(P);
    });
}

void TShapeMultipart::DeleteLastPoint()
{
    // With no parts this is -1 and the check throws; an empty last part leads to point index -1,
    // which the deletion refuses.
    const int Part = PartNumber() - 1;
    CheckPartIndex(Part);
    DeletePoint(Part, PartPointNumber(Part) - 1);
}

// A null M or Z means that the value was not given. The insertion and the values share one outer
// update, so callers see a single edit.
void TShapeMultipart::InsertPointWith(int PartIndex, int PointIndex, const TModelPoint& Point,
                                      const double* M, const double* Z)
{
    CheckNotReadOnly();
    InUpdate(&SMultipointInsertPoint, [&] {
        // The values go where the point went, not to the indexes asked for.
        const auto [Part, Index] = InsertPointAt(PartIndex, PointIndex, Point);
        // A figure without measures ignores the value inside SetM. SetZ would report an error
        // instead, hence the extra ZsRef() test for heights. A height given here replaces the one
        // worked out during the insertion.
        if (M)
            SetM(Part, Index, *M);
        if (Z && ZsRef())
            SetZ(Part, Index, *Z);
    });
}

void TShapeMultipart::AddPointZ(const TModelPoint& P, double Z)
{
    InsertPointWith(-1, -1, P, nullptr, &Z);
}

void TShapeMultipart::AddPointM(const TModelPoint& P, double M)
{
    InsertPointWith(-1, -1, P, &M, nullptr);
}

void TShapeMultipart::AddPointMZ(const TModelPoint& P, double Z, double M)
{
    // Z comes before M in this method's parameters, but InsertPointWith takes M first.
    InsertPointWith(-1, -1, P, &M, &Z);
}

void TShapeMultipart::InsertPointZ(int PartIndex, int PointIndex, double Z, const TModelPoint& P)
{
    InsertPointWith(PartIndex, PointIndex, P, nullptr, &Z);
}

void TShapeMultipart::InsertPointM(int PartIndex, int PointIndex, double M, const TModelPoint& P)
{
    InsertPointWith(PartIndex, PointIndex, P, &M, nullptr);
}

void TShapeMultipart::InsertPointMZ(int PartIndex, int PointIndex, double Z, double M,
                                    const TModelPoint& P)
{
    // The same change of order as in AddPointMZ: the measure is passed first, then the height.
    InsertPointWith(PartIndex, PointIndex, P, &M, &Z);
}

// -- Order ---------------------------------------------------------------------------------------

bool TShapeMultipart::IsClockwisePointOrder() const
{
    return IsClockwiseParts(GetAllPoints());
}

bool TShapeMultipart::IsClockwisePartPointOrder(int PartIndex) const
{
    CheckPartIndex(PartIndex);
    // The test works on a list of parts, so the single part is copied into a list of its own.
    return IsClockwiseParts(TModelPointDynMatrix{GetAllPoints()[At(PartIndex)]});
}

// Returns true if the points had to be turned round. The test and the inversion both take the
// figure as a whole; CorrectPartPointOrder does the same for one part.
bool TShapeMultipart::CorrectPointOrder()
{
    if (IsClockwisePointOrder())
        return false;
    InvertPointOrder();
    return true;
}

bool TShapeMultipart::CorrectPartPointOrder(int PartIndex)
{
    if (IsClockwisePartPointOrder(PartIndex))
        return false;
    InvertPartPointOrder(PartIndex);
    return true;
}

void TShapeMultipart::InvertPointOrder()
{
    // There is nothing to turn round in a single part with one point or none. Two parts of one
    // point each do go on, as the size of the parts alone does not decide it.
    if (PartNumber() <= 1 && MaxPartCount() <= 1)
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointInvertPointOrder, [&] {
        // Undo is one more inversion.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberMethod([this] { InvertPointOrder(); }, &SMultipointInvertPointOrder);
        AddChanges(FColumns.ReverseAll());
    });
}

void TShapeMultipart::InvertPartPointOrder(int PartIndex)
{
    if (PartPointNumber(PartIndex) <= 1)
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipartInvertPartPointOrder, [&] {
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberInteger(
                PartIndex, [this](std::int32_t i) { InvertPartPointOrder(i); },
                &SMultipartInvertPartPointOrder);
        AddChanges(FColumns.ReversePart(PartIndex));
    });
}

// Each part is shifted within itself and keeps its own undo record; the outer update joins the
// shifts under one caption.
void TShapeMultipart::ShiftPoints(bool Backward)
{
    CheckNotReadOnly();
    InUpdate(Backward ? &SMultipartShiftBackward : &SMultipartShiftForward, [&] {
        for (int i = 0; i < PartNumber(); ++i)
            ShiftPartPoints(i, Backward);
    });
}

void TShapeMultipart::ShiftPartPoints(int PartIndex, bool Backward)
{
    // Turning a part of one point or none would change nothing, so no record is made.
    if (PartPointNumber(PartIndex) < 2)
        return;
    CheckNotReadOnly();
    const TUndoCaption Caption = Backward ? &SMultipartShiftBackward : &SMultipartShiftForward;
    InUpdate(Caption, [&] {
        // Undo is the shift the other way.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberBooleanIndexed(
                PartIndex, !Backward,
                [this](std::int32_t i, bool Back) { ShiftPartPoints(i, Back); }, Caption);
        AddChanges(FColumns.RotatePart(PartIndex, Backward));
    });
}

// -- Selection and objects -----------------------------------------------------------------------

bool TShapeMultipart::GetPointSelected(int PartIndex, int PointIndex) const
{
    CheckPointIndex(PartIndex, PointIndex);
    return FColumns.Selected(PartIndex, PointIndex);
}

void TShapeMultipart::SetPointSelected(int PartIndex, int PointIndex, bool ASelected)
{
    CheckPointIndex(PartIndex, PointIndex);
    // Selection is not treated as an edit of the geometry: there is no read-only check and no undo
    // record. The change is reported if the flag really changed.
    if (FColumns.SetSelected(PartIndex, PointIndex, ASelected))
        AddChanges(fctPointSelected);
}

void TShapeMultipart::SetPartObject(int PartIndex, TObject* Object)
{
    CheckPartIndex(PartIndex);
    // The ownership flag is passed along so that the columns know whether the objects belong to
    // the figure. Setting an object makes no undo record and reports no change.
    FColumns.SetPartObject(PartIndex, Object, OwnPartObjects());
}

TObject* TShapeMultipart::GetPartObject(int PartIndex) const
{
    CheckPartIndex(PartIndex);
    return FColumns.PartObject(PartIndex);
}

void TShapeMultipart::SetPointObject(int PartIndex, int PointIndex, TObject* Object)
{
    CheckPointIndex(PartIndex, PointIndex);
    FColumns.SetPointObject(PartIndex, PointIndex, Object, OwnPointObjects());
}

TObject* TShapeMultipart::GetPointObject(int PartIndex, int PointIndex) const
{
    CheckPointIndex(PartIndex, PointIndex);
    return FColumns.PointObject(PartIndex, PointIndex);
}

TObject* TShapeMultipart::ExtractPointObjects(int PartIndex, int PointIndex)
{
    CheckPointIndex(PartIndex, PointIndex);
    // No ownership flag is passed, unlike in SetPointObject: the object is handed to the caller.
    return FColumns.ExtractPointObject(PartIndex, PointIndex);
}

// -- Heights and measures -------------------------------------------------------------------------

double TShapeMultipart::GetZ(int PartIndex, int PointIndex) const
{
    CheckPointIndex(PartIndex, PointIndex);
    const TDoubleDynMatrix* Zs = ZsRef();
    // Asking for a height that the figure does not carry is reported through DebugError and gives
    // 0. GetM treats a missing measure as normal and returns 0 without a report.
    if (!Zs) {
        DebugError(SShapeZAccessNotAllowed, false);
        return 0;
    }
    return (*Zs)[At(PartIndex)][At(PointIndex)];
}

double TShapeMultipart::GetM(int PartIndex, int PointIndex) const
{
    CheckPointIndex(PartIndex, PointIndex);
    const TDoubleDynMatrix* Ms = MsRef();
    return Ms ? (*Ms)[At(PartIndex)][At(PointIndex)] : 0;
}

// The common path of SetZ and SetM. Setter is the public method that undo calls, so that the old
// value goes back through the same checks and the same change flag.
void TShapeMultipart::SetPointValue(TDoubleDynMatrix* Values, int PartIndex, int PointIndex,
                                    double Value, const TUndoCaption& Caption,
                                    TFigureChanges Change,
                                    void (TShapeMultipart::*Setter)(int, int, double))
{
    CheckPointIndex(PartIndex, PointIndex);
    if (!Values)
        return;
    CheckNotReadOnly();
    double& Current = (*Values)[At(PartIndex)][At(PointIndex)];
    // An exact comparison. A NaN is not equal even to itself, so setting NaN over NaN still counts
    // as a change.
    if (Current == Value)
        return;
    InUpdate(Caption, [&] {
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberDoubleIndexed2(
                PartIndex, PointIndex, Current,
                [this, Setter](std::int32_t i, std::int32_t j, double Old) {
                    (this->*Setter)(i, j, Old);
                },
                Caption);
        Current = Value;
        AddChanges(Change);
    });
}

void TShapeMultipart::SetZ(int PartIndex, int PointIndex, double Z)
{
    // Tested here because SetPointValue would pass over a missing column in silence.
    if (!ZsRef()) {
        DebugError(SShapeZAccessNotAllowed, false);
        return;
    }
    SetPointValue(ZsRef(), PartIndex, PointIndex, Z, &SMultipointSetPointZ, fctZ,
                  &TShapeMultipart::SetZ);
}

void TShapeMultipart::SetM(int PartIndex, int PointIndex, double M)
{
    SetPointValue(MsRef(), PartIndex, PointIndex, M, &SMultipointSetPointM, fctM,
                  &TShapeMultipart::SetM);
}

// Returns a copy, or an empty list of rows if the figure has no heights, so changing the result
// does not change the figure.
TDoubleDynMatrix TShapeMultipart::GetAllZs() const
{
    const TDoubleDynMatrix* Zs = ZsRef();
    return Zs ? *Zs : TDoubleDynMatrix();
}

TDoubleDynMatrix TShapeMultipart::GetAllMs() const
{
    const TDoubleDynMatrix* Ms = MsRef();
    return Ms ? *Ms : TDoubleDynMatrix();
}

TDoubleDynArray TShapeMultipart::GetAllZsFlat() const
{
    return JoinRows(GetAllZs());
}

TDoubleDynArray TShapeMultipart::GetAllMsFlat() const
{
    return JoinRows(GetAllMs());
}

// The rows decide the shape of the figure: rows of 2 and 3 values leave exactly two parts with 2
// and 3 points, adding or deleting points where needed. Without the column nothing happens at all,
// not even to the points.
void TShapeMultipart::SetAllValues(TDoubleDynMatrix* Values, const TDoubleDynMatrix& Rows,
                                   const TUndoCaption& Caption, TFigureChanges Change,
                                   void (TShapeMultipart::*Setter)(const TDoubleDynMatrix&))
{
    if (!Values)
        return;
    CheckNotReadOnly();
    InUpdate(Caption, [&] {
        // The old values are remembered before the resizing below makes its own records. Undo,
        // running backwards, restores the parts and points first, so the old rows then fit without
        // another resize.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberDoubleDynMatrix(
                *Values, [this, Setter](const TDoubleDynMatrix& Old) { (this->*Setter)(Old); },
                Caption);
        SetPartNumber(static_cast<int>(Rows.size()));
        for (int i = 0; i < PartNumber(); ++i) {
            SetPartPointNumber(i, static_cast<int>(Rows[At(i)].size()));
            (*Values)[At(i)] = Rows[At(i)];
        }
        AddChanges(Change);
    });
}

void TShapeMultipart::SetAllZs(const TDoubleDynMatrix& Zs)
{
    if (!ZsRef()) {
        DebugError(SShapeZAccessNotAllowed, false);
        return;
    }
    SetAllValues(ZsRef(), Zs, &SMultipointSetAllZs, fctZ, &TShapeMultipart::SetAllZs);
}

void TShapeMultipart::SetAllMs(const TDoubleDynMatrix& Ms)
{
    SetAllValues(MsRef(), Ms, &SMultipointSetAllMs, fctM, &TShapeMultipart::SetAllMs);
}

// Cuts flat values into rows by the figure's present parts. Parts of 2 and 3 points need exactly 5
// values; another number throws the given message before the figure is touched.
TDoubleDynMatrix TShapeMultipart::SplitByParts(const TDoubleDynArray& Values, const char* Mismatch)
{
    // Fewer values than points would read past the caller's data.
    if (static_cast<int>(Values.size()) != PointNumber())
        throw EShapeError(Mismatch);
    TIntegerDynArray Counts;
    GetAllPointsFlat(&Counts);
    return CutRows(Values, Counts);
}

void TShapeMultipart::SetAllZsFlat(const TDoubleDynArray& Zs)
{
    SetAllZs(SplitByParts(Zs, SShapePointsZsMismatch));
}

void TShapeMultipart::SetAllMsFlat(const TDoubleDynArray& Ms)
{
    SetAllMs(SplitByParts(Ms, SShapePointsMsMismatch));
}

// The counts given here reshape the figure, whereas SetAllMsFlat keeps its parts and demands one
// value per point.
void TShapeMultipart::SetAllMs(const TDoubleDynArray& Ms, const TIntegerDynArray& PartCounts)
{
    CheckPartCounts(PartCounts);
    if (SumOf(PartCounts) != static_cast<std::int64_t>(Ms.size()))
        throw EShapeError(SShapePointsMsMismatch);
    SetAllMs(CutRows(Ms, PartCounts));
}

double TShapeMultipart::GetLastM() const
{
    // With no parts the index is -1 and GetM throws, as it does when the last part is empty; no
    // default value is returned in these cases.
    const int Part = PartNumber() - 1;
    return GetM(Part, Part >= 0 ? PartPointNumber(Part) - 1 : 0);
}

void TShapeMultipart::SetLastM(double M)
{
    const int Part = PartNumber() - 1;
    SetM(Part, Part >= 0 ? PartPointNumber(Part) - 1 : 0, M);
}

TDoubleDynArray TShapeMultipart::GetPartZs(int PartIndex) const
{
    CheckPartIndex(PartIndex);
    const TDoubleDynMatrix* Zs = ZsRef();
    return Zs ? (*Zs)[At(PartIndex)] : TDoubleDynArray();
}

TDoubleDynArray TShapeMultipart::GetPartMs(int PartIndex) const
{
    CheckPartIndex(PartIndex);
    const TDoubleDynMatrix* Ms = MsRef();
    return Ms ? (*Ms)[At(PartIndex)] : TDoubleDynArray();
}

// The counterpart of SetAllValues for one part: the part grows or shrinks to the length of Row.
void TShapeMultipart::SetPartValues(TDoubleDynMatrix* Values, int PartIndex,
                                    const TDoubleDynArray& Row, const TUndoCaption& Caption,
                                    TFigureChanges Change,
                                    void (TShapeMultipart::*Setter)(int, const TDoubleDynArray&))
{
    CheckPartIndex(PartIndex);
    if (!Values)
        return;
    CheckNotReadOnly();
    InUpdate(Caption, [&] {
        // As in SetAllValues, the record comes before the resize, so undo first restores the
        // points and then their values.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberDoubleDynArrayIndexed(
                PartIndex, (*Values)[At(PartIndex)],
                [this, Setter](std::int32_t i, const TDoubleDynArray& Old) {
                    (this->*Setter)(i, Old);
                },
                Caption);
        SetPartPointNumber(PartIndex, static_cast<int>(Row.size()));
        (*Values)[At(PartIndex)] = Row;
        AddChanges(Change);
    });
}

void TShapeMultipart::SetPartZs(int PartIndex, const TDoubleDynArray& PartZs)
{
    if (!ZsRef()) {
        DebugError(SShapeZAccessNotAllowed, false);
        return;
    }
    SetPartValues(ZsRef(), PartIndex, PartZs, &SMultipartSetPartZs, fctZ,
                  &TShapeMultipart::SetPartZs);
}

void TShapeMultipart::SetPartMs(int PartIndex, const TDoubleDynArray& PartMs)
{
    SetPartValues(MsRef(), PartIndex, PartMs, &SMultipartSetPartMs, fctM,
                  &TShapeMultipart::SetPartMs);
}

void TShapeMultipart::SetAllPointsMZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms,
                                     const TDoubleDynMatrix& Zs)
{
    CheckNotReadOnly();
    // Both lists are checked before the first change, so a mismatch throws with the figure still
    // as it was.
    CheckRowsMatch(Points, Ms, SShapePointsMsMismatch);
    CheckRowsMatch(Points, Zs, SShapePointsZsMismatch);
    InUpdate(&SShapeChangeCoordinates, [&] {
        // The points go first and fix the shape. The values then match it and the setters below
        // need not add or delete anything.
        SetAllPoints(Points);
        // Values for a column that the figure does not carry are dropped silently; SetAllZs would
        // otherwise report an error.
        if (!Ms.empty() && MsRef())
            SetAllMs(Ms);
        if (!Zs.empty() && ZsRef())
            SetAllZs(Zs);
    });
}

void TShapeMultipart::SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                                     const TDoubleDynArray& Zs)
{
    // All the points form one part: 5 points give the counts {5}. No points give no counts and so
    // no parts, the same rule as in SetAllPoints.
    const TIntegerDynArray Counts =
        Points.empty() ? TIntegerDynArray() : TIntegerDynArray{static_cast<int>(Points.size())};
    SetAllPointsMZ(Points, Counts, Ms, Zs);
}

void TShapeMultipart::SetAllPointsMZ(const TModelPointDynArray& Points,
                                     const TIntegerDynArray& PartCounts, const TDoubleDynArray& Ms,
                                     const TDoubleDynArray& Zs)
{
    // The sizes are compared here because CutRows does not do it: with too few values it would
    // read past their end.
    if (!Ms.empty() && Ms.size() != Points.size())
        throw EShapeError(SShapePointsMsMismatch);
    if (!Zs.empty() && Zs.size() != Points.size())
        throw EShapeError(SShapePointsZsMismatch);
    CheckPartCounts(PartCounts);
    if (SumOf(PartCounts) != static_cast<std::int64_t>(Points.size()))
        throw EShapeError(SShapePartCountsSumMismatch);
    // An empty list is passed on as no rows at all. Cutting it by the counts would read values
    // that are not there.
    SetAllPointsMZ(CutRows(Points, PartCounts),
                   Ms.empty() ? TDoubleDynMatrix() : CutRows(Ms, PartCounts),
                   Zs.empty() ? TDoubleDynMatrix() : CutRows(Zs, PartCounts));
}

double TShapeMultipart::AverageZ()
{
    const TDoubleDynMatrix* Zs = ZsRef();
    if (!Zs || Zs->empty())
        return 0;
    // The rows are joined so that each point weighs the same. Heights {10} and {20, 30} give 20,
    // not 17.5, which would be the mean of the two parts' means.
    const TDoubleDynArray All = JoinRows(*Zs);
    const double Sum = std::accumulate(All.begin(), All.end(), 0.0);
    return All.empty() ? Sum : Sum / static_cast<double>(All.size());
}

double TShapeMultipart::AverageM()
{
    const TDoubleDynArray All = GetAllMsFlat();
    return All.empty()
               ? 0
               : std::accumulate(All.begin(), All.end(), 0.0) / static_cast<double>(All.size());
}

// Finds both ends of the range in one pass and keeps them under one cache flag. FZmax has no
// meaning until this has run, which is why Zmax calls it first. Without heights both are 0.
double TShapeMultipart::Zmin()
{
    if (!IsCached(FigureCacheZRange)) {
        SetCached(FigureCacheZRange);
        FZmin = FZmax = 0;
        if (const TDoubleDynMatrix* Zs = ZsRef())
            MinMaxDoubleDynMatrix(*Zs, FZmin, FZmax);
    }
    return FZmin;
}

double TShapeMultipart::Zmax()
{
    Zmin();
    return FZmax;
}

// Works like Zmin, with its own cache flag, and fills FMmax for Mmax.
double TShapeMultipart::Mmin()
{
    if (!IsCached(FigureCacheMRange)) {
        SetCached(FigureCacheMRange);
        FMmin = FMmax = 0;
        if (const TDoubleDynMatrix* Ms = MsRef())
            MinMaxDoubleDynMatrix(*Ms, FMmin, FMmax);
    }
    return FMmin;
}

double TShapeMultipart::Mmax()
{
    Mmin();
    return FMmax;
}

double TShapeMultipart::PolylineLength3D() const
{
    const TDoubleDynMatrix* Zs = ZsRef();
    // A figure without heights falls back to the length measured in the plane.
    return Zs ? PartsPolylineLength3D(GetAllPoints(), *Zs) : PartsPolylineLength(GetAllPoints());
}

double TShapeMultipart::PolygonPerimeter3D() const
{
    const TDoubleDynMatrix* Zs = ZsRef();
    return Zs ? PartsPolygonPerimeter3D(GetAllPoints(), *Zs)
              : PartsPolygonPerimeter(GetAllPoints());
}

// For polygons the length is the perimeter, while Perimeter3D gives 0 for a polyline.
double TShapeMultipart::Length3D() const
{
    return IsPolygonShapeType(GetShapeType()) ? PolygonPerimeter3D() : PolylineLength3D();
}

double TShapeMultipart::Perimeter3D() const
{
    return IsPolygonShapeType(GetShapeType()) ? PolygonPerimeter3D() : 0;
}

bool TShapeMultipart::ZByPosition(const TModelPoint& Position, double& Z) const
{
    const TDoubleDynMatrix* Zs = ZsRef();
    // Without heights the search is not started, so the result is false and Z keeps the value it
    // had.
    return Zs && PartsZAtPoint(GetAllPoints(), *Zs, Position, Z);
}

// -- Figure operations ----------------------------------------------------------------------------

TModelRect TShapeMultipart::CalcBounds()
{
    // A figure with no parts has no points to measure, so it gets the empty rectangle.
    return GetAllPoints().empty() ? EmptyModelRect : ModelRectOfParts(GetAllPoints());
}

void TShapeMultipart::ProcessChanges(TFigureChanges& Changes)
{
    TShapeNonpoint::ProcessChanges(Changes);
    // The area, the bounds and the index for inside tests all depend on the coordinates and are
    // rebuilt when next needed. The point total is not dropped here: the methods that change the
    // counts do that themselves.
    if (Changes & fctXY) {
        ResetCached(FigureCachePolygonSquare);
        ResetCached(FigureCacheBounds);
        FInsideIndex.reset();
    }
}

// LoadFromStream must read in exactly this order: version, base data, number of parts, then for
// each part its point count, the X and Y pairs, the measures and the heights. Nothing in this
// layout says whether measures or heights follow, so the figure that reads it must carry the same
// columns.
void TShapeMultipart::SaveToStream(TStream& S)
{
    WriteStreamVersion(S, MultipartStreamVersion);
    TShapeNonpoint::SaveToStream(S);
    WriteStreamInteger(S, PartNumber());
    for (int i = 0; i < PartNumber(); ++i) {
        const TModelPointDynArray& Part = GetAllPoints()[At(i)];
        WriteStreamInteger(S, static_cast<std::int32_t>(Part.size()));
        for (const TModelPoint& P : Part) {
            WriteStreamDouble(S, P.X);
            WriteStreamDouble(S, P.Y);
        }
        for (const TDoubleDynMatrix* Values : {MsRef(), ZsRef()})
            if (Values)
                for (double v : (*Values)[At(i)])
                    WriteStreamDouble(S, v);
    }
}

void TShapeMultipart::LoadFromStream(TStream& S)
{
    CheckNotReadOnly();
    InUpdate(&SShapeChangeCoordinates, [&] {
        std::int32_t Version = 0;
        ReadStreamVersion(S, Version, MultipartStreamVersion, MultipartTypeName);
        TShapeNonpoint::LoadFromStream(S);
        // A damaged count must not make a huge allocation before the short read.
        const auto CheckCount = [&S](std::int32_t N, std::uint32_t Bytes) {
            // The product is made in 64 bits, so a large count cannot wrap round to a small size.
            // The negative test is needed separately, as a negative product would pass the
            // comparison.
            if (N < 0 || static_cast<std::int64_t>(N) * Bytes > S.Size() - S.Position())
                throw EShapeError(SShapeBadPointCount);
        };
        const std::int32_t Parts = ReadStreamInteger(S);
        // Each part takes at least the 4 bytes of its own count: 1000 parts with 3000 bytes left
        // need 4000 and are refused.
        CheckCount(Parts, 4);
        TModelPointDynMatrix Points(At(Parts));
        // A column that the figure does not carry gets no rows. The reading below goes by the same
        // tests, so these empty lists are not indexed.
        TDoubleDynMatrix Ms(MsRef() ? At(Parts) : 0), Zs(ZsRef() ? At(Parts) : 0);
        const auto ReadValues = [&S](TDoubleDynArray& Row, std::size_t N) {
            Row.resize(N);
            for (double& v : Row)
                v = ReadStreamDouble(S);
        };
        for (std::size_t i = 0; i < Points.size(); ++i) {
            const std::int32_t N = ReadStreamInteger(S);
            CheckCount(N, BytesPerPoint);
            Points[i].resize(At(N));
            for (TModelPoint& P : Points[i]) {
                P.X = ReadStreamDouble(S);
                P.Y = ReadStreamDouble(S);
            }
            if (MsRef())
                ReadValues(Ms[i], At(N));
            if (ZsRef())
                ReadValues(Zs[i], At(N));
        }
        // Everything has been read by now, so the points and values of the figure are not touched
        // while the stream may still fail. The points go first to set the counts that the values
        // must fit.
        SetAllPoints(Points);
        if (MsRef())
            SetAllMs(Ms);
        if (ZsRef())
            SetAllZs(Zs);
    });
}

void TShapeMultipart::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    // The conversion is done on a copy. If the convertor throws halfway, the figure keeps all its
    // old points.
    TModelPointDynMatrix Converted = GetAllPoints();
    for (TModelPointDynArray& Part : Converted)
        for (TModelPoint& P : Part)
            P = Convertor.Convert(P);
    InUpdate(&SShapeTransformCoordinates, [&] { SetAllPoints(Converted); });
}

void TShapeMultipart::CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode)
{
    // Each part is passed on as a line of its own, closed unless the figure is a polyline; the
    // collecting mode makes no difference here.
    const bool Closed = FPolyType != ptPolyline;
    for (const TModelPointDynArray& Part : GetAllPoints())
        Collector.AddPoly(Part, Closed, "", nullptr);
}

// An estimate built from fixed sizes per row, point and value; spare capacity in the lists is not
// counted.
std::uint32_t TShapeMultipart::Memory()
{
    const TBooleanDynMatrix& Selecteds = FColumns.Selecteds();
    std::size_t Size = TShapeNonpoint::Memory();
    Size += BytesPerRow * (GetAllPoints().size() + Selecteds.size());
    for (const TModelPointDynArray& Part : GetAllPoints())
        Size += BytesPerPoint * Part.size();
    for (const TBooleanDynArray& Row : Selecteds)
        Size += Row.size();
    for (const TDoubleDynMatrix* Values : {MsRef(), ZsRef()})
        if (Values)
            for (const TDoubleDynArray& Row : *Values)
                Size += BytesPerRow + BytesPerValue * Row.size();
    // An empty slot costs its pointer alone. For a filled one sizeof takes the declared type
    // TObject, so the size does not depend on the real class of the object.
    const auto CountObjects = [&Size](const std::vector<TObject*>& Slots) {
        Size += sizeof(Slots) + BytesPerSlot * Slots.size();
        for (TObject* Object : Slots)
            if (Object)
                Size += sizeof(*Object);
    };
    if (const std::vector<TObject*>* PartObjects = FColumns.PartObjects())
        CountObjects(*PartObjects);
    if (const std::vector<std::vector<TObject*>>* PointObjects = FColumns.PointObjects())
        for (const std::vector<TObject*>& Row : *PointObjects)
            CountObjects(Row);
    return static_cast<std::uint32_t>(Size);
}

} // namespace ovl
