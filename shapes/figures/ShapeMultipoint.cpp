/*
 * Stores and edits a shape that is one run of vertices, with optional heights, measures, selection
 * flags and attached objects kept as parallel rows of FColumns; the code works on part 0. Edits
 * run inside InUpdate, give the undo manager a record holding the old state or the inverse call
 * when there is one, change the columns and then report what changed through AddChanges. Compound
 * edits are built from these smaller ones, so their undo records come from the inner calls.
 * Queries read the same rows, and bounds and value ranges are kept behind cache flags. The free
 * functions at the end measure, shorten and interpolate vertices as a line.
 */
#include "shapes/figures/ShapeMultipoint.h"

#include "base/streams/StreamHelpers.h"
#include "figures/GeometryCollector.h"
#include "figures/UndoManager.h"
#include "geometry/curves/Bezier.h"
#include "geometry/curves/CurveFlattening.h"
#include "geometry/curves/PolyLengths.h"
#include "geometry/primitives/Distances.h"
#include "geometry/transforms/CoordinateConvertors.h"
#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"
#include "records/Tolerance.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeValueRows.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace ovl {

namespace {

using shape_detail::BytesPerPoint;
using shape_detail::BytesPerValue;

// Written by SaveToStream and passed to the version check in LoadFromStream, so a change of the
// stream layout has to be made in both together with this number.
constexpr std::int32_t MultipointStreamVersion = 1;

double PointDistance(const TModelPoint& A, const TModelPoint& B)
{
    return std::hypot(A.X - B.X, A.Y - B.Y);
}

// A missing or empty row gives 0, which also keeps the division away from a zero count.
double Mean(const TDoubleDynArray* Values)
{
    if (!Values || Values->empty())
        return 0;
    double Sum = 0;
    for (double v : *Values)
        Sum += v;
    return Sum / static_cast<double>(Values->size());
}

} // namespace

// -- TShapeNonpoint ----------------------------------------------------------------

const TFigureClassInfo& TShapeNonpoint::StaticClass()
{
    // The null third argument means this class registers no constructor, unlike the classes below
    // that pass ConstructorOf. The static is built on the first call, and calling the parent's
    // StaticClass in its initializer makes sure the parent's record exists first.
    static const TFigureClassInfo Info("TShapeNonpoint", &TShapeFigure::StaticClass(), nullptr,
                                       sizeof(TShapeNonpoint));
    return Info;
}

TModelRect TShapeNonpoint::GetBounds()
{
    if (!IsCached(FigureCacheBounds)) {
        // The flag goes up before the calculation, so a nested call to GetBounds from CalcBounds
        // would return the previous FBounds instead of recursing.
        SetCached(FigureCacheBounds);
        FBounds = CalcBounds();
    }
    return FBounds;
}

TModelRect TShapeNonpoint::CalcBounds()
{
    return EmptyModelRect;
}

// -- Construction ----------------------------------------------------------------------

TShapeMultipoint::TShapeMultipoint(IFigureEvents* AEvents) : TShapeNonpoint(AEvents)
{
    FColumns.Reset(1, 1);
}

TShapeMultipoint::~TShapeMultipoint()
{
    BeforeDestruction();
    FColumns.FreeObjects(OwnPointObjects(), OwnPartObjects());
}

TDoubleDynArray* TShapeMultipoint::ZsRef()
{
    // The matrix has one row per part and this class uses the first, so the result points at the
    // row of part 0. Null means the shape has no heights at all; an empty row means it has them
    // but no points. Callers must tell the two apart.
    TDoubleDynMatrix* Zs = FColumns.Heights();
    return Zs ? Zs->data() : nullptr;
}

TDoubleDynArray* TShapeMultipoint::MsRef()
{
    // Works like ZsRef: null for a shape without measures, otherwise the row of part 0.
    TDoubleDynMatrix* Ms = FColumns.Measures();
    return Ms ? Ms->data() : nullptr;
}

const TFigureClassInfo& TShapeMultipoint::StaticClass()
{
    static const TFigureClassInfo Info("TShapeMultipoint", &TShapeNonpoint::StaticClass(),
                                       ConstructorOf<TShapeMultipoint>(), sizeof(TShapeMultipoint));
    return Info;
}

// Defines StaticClass for a class whose own name is also its registered name. Each line string
// derives from the multipoint with the same values, not from TShapeLinestring, so a test for that
// ancestor misses TShapeLinestringM, for example. CollectGeometry asks GetBaseShapeType instead.
#define OVL_SHAPE_CLASS(Class, Parent)                                                             \
    const TFigureClassInfo& Class::StaticClass()                                                   \
    {                                                                                              \
        static const TFigureClassInfo Info(#Class, &Parent::StaticClass(), ConstructorOf<Class>(), \
                                           sizeof(Class));                                         \
        return Info;                                                                               \
    }
OVL_SHAPE_CLASS(TShapeMultipoint_Z, TShapeMultipoint)
OVL_SHAPE_CLASS(TShapeMultipointM, TShapeMultipoint)
OVL_SHAPE_CLASS(TShapeMultipointMZ, TShapeMultipointM)
OVL_SHAPE_CLASS(TShapeLinestring, TShapeMultipoint)
OVL_SHAPE_CLASS(TShapeLinestring_Z, TShapeMultipoint_Z)
OVL_SHAPE_CLASS(TShapeLinestringM, TShapeMultipointM)
OVL_SHAPE_CLASS(TShapeLinestringMZ, TShapeMultipointMZ)
#undef OVL_SHAPE_CLASS

// -- Points ----------------------------------------------------------------------------------

void TShapeMultipoint::CheckPointIndex(int Index) const
{
    // The methods that index a row call this first. Without it a negative index would turn into a
    // huge value in the cast to std::size_t and reach outside the vector.
    if (Index < 0 || Index >= PointNumber())
        throw EShapeError(SShapeBadPointIndex);
}

const TModelPoint& TShapeMultipoint::GetPoint(int Index) const
{
    CheckPointIndex(Index);
    return GetAllPoints()[static_cast<std::size_t>(Index)];
}

void TShapeMultipoint::SetPoint(int Index, const TModelPoint& Point)
{
    CheckPointIndex(Index);
    TModelPoint& Current = FColumns.PartPointsToWrite(0)[static_cast<std::size_t>(Index)];
    // Equal points return before the read-only check, so assigning the present value to a
    // read-only shape does not throw and leaves no undo record.
    if (SameModelPoint(Current, Point))
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointSetPoint, [&] {
        // The old point has to be remembered before it is overwritten. Undo goes back through
        // SetPoint, so restoring it reports the change in the same way as the edit did.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberModelPointIndexed(
                Index, Current,
                [this](std::int32_t i, const TModelPoint& Old) { SetPoint(i, Old); },
                &SMultipointSetPoint);
        Current = Point;
        AddChanges(fctXY);
    });
}

double TShapeMultipoint::GetPointZ(int Index) const
{
    CheckPointIndex(Index);
    const TDoubleDynArray* Zs = ZsRef();
    // A shape without heights answers 0, so the result alone does not tell a missing height from a
    // height of zero. The index is checked in both cases.
    return Zs ? (*Zs)[static_cast<std::size_t>(Index)] : 0;
}

double TShapeMultipoint::GetPointM(int Index) const
{
    CheckPointIndex(Index);
    const TDoubleDynArray* Ms = MsRef();
    return Ms ? (*Ms)[static_cast<std::size_t>(Index)] : 0;
}

// Shared body of SetPointZ and SetPointM. Setter is the public method that called it, and the undo
// record calls that method again with the old value.
void TShapeMultipoint::SetPointValue(TDoubleDynArray* Values, int Index, double Value,
                                     const TUndoCaption& Caption, TFigureChanges Change,
                                     void (TShapeMultipoint::*Setter)(int, double))
{
    CheckPointIndex(Index);
    // A shape without this kind of value ignores the assignment silently, which lets callers set
    // heights or measures without asking for the class first. An unchanged value also stops here,
    // before the read-only check.
    if (!Values || (*Values)[static_cast<std::size_t>(Index)] == Value)
        return;
    CheckNotReadOnly();
    InUpdate(Caption, [&] {
        double& Current = (*Values)[static_cast<std::size_t>(Index)];
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberDoubleIndexed(
                Index, Current,
                [this, Setter](std::int32_t i, double Old) { (this->*Setter)(i, Old); }, Caption);
        Current = Value;
        AddChanges(Change);
    });
}

void TShapeMultipoint::SetPointZ(int Index, double Z)
{
    SetPointValue(ZsRef(), Index, Z, &SMultipointSetPointZ, fctZ, &TShapeMultipoint::SetPointZ);
}

void TShapeMultipoint::SetPointM(int Index, double M)
{
    SetPointValue(MsRef(), Index, M, &SMultipointSetPointM, fctM, &TShapeMultipoint::SetPointM);
}

bool TShapeMultipoint::GetPointSelected(int Index) const
{
    // An index out of range answers false here, whereas SetPointSelected throws for it.
    return Index >= 0 && Index < PointNumber() && FColumns.Selected(0, Index);
}

void TShapeMultipoint::SetPointSelected(int Index, bool ASelected)
{
    CheckPointIndex(Index);
    // Selection is not recorded for undo and does not pass the read-only check. A change is
    // reported just when the flag really flips.
    if (FColumns.SetSelected(0, Index, ASelected))
        AddChanges(fctPointSelected);
}

int TShapeMultipoint::GetSelectedAdjustPointCount()
{
    return FColumns.SelectedCount();
}

void TShapeMultipoint::ConvertSelectedAdjustPoints(ICoordinateConvertor& Convertor)
{
    // With nothing selected the method returns before the read-only check, so the call is harmless
    // on a read-only shape.
    if (GetSelectedAdjustPointCount() == 0)
        return;
    CheckNotReadOnly();
    // Each selected vertex goes through SetPoint and leaves its own undo record. The outer update
    // groups them under one caption.
    InUpdate(&SShapeTransformCoordinates, [&] {
        for (int i = 0; i < PointNumber(); ++i)
            if (FColumns.Selected(0, i))
                SetPoint(i, Convertor.Convert(GetPoint(i)));
    });
}

void TShapeMultipoint::SetPointObject(int Index, TObject* Object)
{
    CheckPointIndex(Index);
    FColumns.SetPointObject(0, Index, Object, OwnPointObjects());
}

TObject* TShapeMultipoint::GetPointObject(int Index) const
{
    CheckPointIndex(Index);
    return FColumns.PointObject(0, Index);
}

TObject* TShapeMultipoint::ExtractPointObjects(int Index)
{
    CheckPointIndex(Index);
    return FColumns.ExtractPointObject(0, Index);
}

void TShapeMultipoint::OwnPointObjectsChanged()
{
    // Ownership is read from the flag whenever objects are dropped.
}

// -- Whole arrays ----------------------------------------------------------------------------

void TShapeMultipoint::SetAllPoints(const TModelPointDynArray& Points)
{
    CheckNotReadOnly();
    InUpdate(&SShapeChangeCoordinates, [&] {
        // The count is settled first, and that step leaves its own undo record. The array
        // remembered next therefore already has the new length and restores coordinates alone.
        // Going from 5 points to 3, for example, DeletePoints(3, 2) keeps the two removed points
        // and the array record holds the other three.
        SetPointNumber(static_cast<int>(Points.size()));
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberModelPointDynArray(
                GetAllPoints(), [this](const TModelPointDynArray& Old) { SetAllPoints(Old); },
                &SShapeChangeCoordinates);
        // The count already matches: only the points change.
        std::copy(Points.begin(), Points.end(), FColumns.PartPointsToWrite(0).begin());
        AddChanges(fctXY);
    });
}

void TShapeMultipoint::SetAllPoints(const TModelPointDynMatrix& Points)
{
    // The part borders are lost here: parts of 2 and 3 points become one run of 5.
    TModelPointDynArray Joined;
    for (const TModelPointDynArray& Part : Points)
        Joined.insert(Joined.end(), Part.begin(), Part.end());
    SetAllPoints(Joined);
}

TDoubleDynArray TShapeMultipoint::GetAllZs() const
{
    // Returns a copy, so changing it does not touch the shape. An empty array can mean no heights
    // or no points.
    const TDoubleDynArray* Zs = ZsRef();
    return Zs ? *Zs : TDoubleDynArray();
}

TDoubleDynArray TShapeMultipoint::GetAllMs() const
{
    const TDoubleDynArray* Ms = MsRef();
    return Ms ? *Ms : TDoubleDynArray();
}

void TShapeMultipoint::SetAllZs(const TDoubleDynArray& Zs)
{
    // Fewer values than points would leave heights undefined.
    if (Zs.size() != GetAllPoints().size())
        throw EShapeError(SShapePointsZsMismatch);
    // The length is checked before this test, so a shape without heights still throws on a wrong
    // length and ignores an array of the right length.
    TDoubleDynArray* Own = ZsRef();
    if (!Own)
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointSetAllZs, [&] {
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberDoubleDynArray(
                *Own, [this](const TDoubleDynArray& Old) { SetAllZs(Old); }, &SMultipointSetAllZs);
        *Own = Zs;
        AddChanges(fctZ);
    });
}

void TShapeMultipoint::SetAllMs(const TDoubleDynArray& Ms)
{
    // In contrast to SetAllZs there is no length error: a shape with measures is resized to the
    // array, and one without them returns at once and keeps its points.
    TDoubleDynArray* Own = MsRef();
    if (!Own)
        return;
    CheckNotReadOnly();
    // The measures decide the number of points.
    InUpdate(&SMultipointSetAllMs, [&] {
        // Resizing comes before the old measures are remembered, so that record has the new
        // length, as in SetAllPoints. Five measures given to a shape of three points append two
        // points first.
        SetPointNumber(static_cast<int>(Ms.size()));
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberDoubleDynArray(
                *Own, [this](const TDoubleDynArray& Old) { SetAllMs(Old); }, &SMultipointSetAllMs);
        *Own = Ms;
        AddChanges(fctM);
    });
}

void TShapeMultipoint::SetAllPointsZ(const TModelPointDynArray& Points, const TDoubleDynArray& Zs)
{
    // The strict check is needed here because SetAllPointsMZ reads an empty array as values not
    // given. Without it, points passed with no heights would be accepted.
    if (Points.size() != Zs.size())
        throw EShapeError(SShapePointsZsMismatch);
    SetAllPointsMZ(Points, {}, Zs);
}

void TShapeMultipoint::SetAllPointsM(const TModelPointDynArray& Points, const TDoubleDynArray& Ms)
{
    if (Points.size() != Ms.size())
        throw EShapeError(SShapePointsMsMismatch);
    SetAllPointsMZ(Points, Ms, {});
}

void TShapeMultipoint::SetAllPointsMZ(const TModelPointDynArray& Points, const TDoubleDynArray& Ms,
                                      const TDoubleDynArray& Zs)
{
    // An empty array means that this kind of value is left alone; any other length must equal the
    // number of points. Both checks run before the first edit, so a mismatch leaves the shape
    // unchanged.
    if (!Ms.empty() && Ms.size() != Points.size())
        throw EShapeError(SShapePointsMsMismatch);
    if (!Zs.empty() && Zs.size() != Points.size())
        throw EShapeError(SShapePointsZsMismatch);
    CheckNotReadOnly();
    InUpdate(&SShapeChangeCoordinates, [&] {
        // The points go first because they fix the count. SetAllZs compares its array with the
        // current number of points and would throw if it ran before the resize.
        SetAllPoints(Points);
        if (!Ms.empty())
            SetAllMs(Ms);
        if (!Zs.empty())
            SetAllZs(Zs);
    });
}

namespace {

/// The rows of Matrix joined in order.
template <class A> A JoinedParts(const std::vector<A>& Matrix)
{
    A Joined;
    for (const A& Row : Matrix)
        Joined.insert(Joined.end(), Row.begin(), Row.end());
    return Joined;
}

/// Raises Mismatch unless Values has the parts of Points with their lengths.
void CheckValuesMatchParts(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Values,
                           const char* Mismatch)
{
    // Lengths are compared part by part and not as a total. Points in parts of 2 and 3 with values
    // in parts of 3 and 2 both join to 5, yet the values would land on the wrong parts, so they
    // are refused.
    bool Same = Points.size() == Values.size();
    for (std::size_t i = 0; Same && i < Points.size(); ++i)
        Same = Points[i].size() == Values[i].size();
    if (!Same)
        throw EShapeError(Mismatch);
}

} // namespace

void TShapeMultipoint::SetAllPointsZ(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Zs)
{
    CheckValuesMatchParts(Points, Zs, SShapePointsZsMismatch);
    SetAllPointsZ(JoinedParts(Points), JoinedParts(Zs));
}

void TShapeMultipoint::SetAllPointsM(const TModelPointDynMatrix& Points, const TDoubleDynMatrix& Ms)
{
    CheckValuesMatchParts(Points, Ms, SShapePointsMsMismatch);
    SetAllPointsM(JoinedParts(Points), JoinedParts(Ms));
}

void TShapeMultipoint::SetAllPointsMZ(const TModelPointDynMatrix& Points,
                                      const TDoubleDynMatrix& Ms, const TDoubleDynMatrix& Zs)
{
    if (!Ms.empty())
        CheckValuesMatchParts(Points, Ms, SShapePointsMsMismatch);
    if (!Zs.empty())
        CheckValuesMatchParts(Points, Zs, SShapePointsZsMismatch);
    SetAllPointsMZ(JoinedParts(Points), JoinedParts(Ms), JoinedParts(Zs));
}

// -- Editing -------------------------------------------------------------------------------------

void TShapeMultipoint::RestoreCut(TShapeVertexColumns::TCut& Cut)
{
    // The gap has to be opened first, because the cut is pasted over points that already exist.
    // Insertion leaves its own undo record, which lets the restored deletion be reversed again.
    InsertPoints(Cut.StartPointIndex(), Cut.Count());
    AddChanges(FColumns.PastePoints(Cut));
}

void TShapeMultipoint::SetPointNumber(int N)
{
    // A negative count is treated as zero. Growth and shrinkage both happen at the tail: from 5
    // points, N = 8 calls InsertPoints(5, 3) and N = 3 calls DeletePoints(3, 2), so the leading
    // points keep their indices.
    N = std::max(N, 0);
    const int Count = PointNumber();
    if (N == Count)
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointSetPointNumber, [&] {
        if (N > Count)
            InsertPoints(Count, N - Count);
        else
            DeletePoints(N, Count - N);
    });
}

void TShapeMultipoint::InsertPoint(int Index, const TModelPoint& Point)
{
    CheckNotReadOnly();
    // An index out of range means append, while InsertPoints throws for one.
    if (Index < 0 || Index > PointNumber())
        Index = PointNumber();
    InUpdate(&SMultipointInsertPoint, [&] {
        // The index is enough for undo, since removing the inserted point restores the earlier
        // state. It must be the corrected index, not the one the caller passed.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberInteger(
                Index, [this](std::int32_t i) { DeletePoint(i); }, &SMultipointInsertPoint);
        AddChanges(FColumns.InsertPoints(0, Index, 1));
        FColumns.PartPointsToWrite(0)[static_cast<std::size_t>(Index)] = Point;
    });
}

void TShapeMultipoint::AddPoints(std::initializer_list<TModelPoint> Points)
{
    // An empty list opens no update. Otherwise the tail is grown once and then filled, and the
    // outer update joins both steps.
    if (Points.size() == 0)
        return;
    InUpdate(&SMultipointInsertPoint, [&] {
        int Index = PointNumber();
        SetPointNumber(Index + static_cast<int>(Points.size()));
        for (const TModelPoint& P : Points)
            SetPoint(Index++, P);
    });
}

void TShapeMultipoint::InsertPoints(int Index, int NewPointNumber)
{
    if (NewPointNumber <= 0)
        return;
    // Past the end the insertion would write outside the arrays.
    if (Index < 0 || Index > PointNumber())
        throw EShapeError(SShapeBadPointIndex);
    // A single point is handed to InsertPoint and starts at the origin. The index has been checked
    // by now, so InsertPoint does not replace it with the end.
    if (NewPointNumber == 1) {
        InsertPoint(Index, {0, 0});
        return;
    }
    CheckNotReadOnly();
    InUpdate(&SMultipointInsertPoints, [&] {
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberIntegerIndexed(
                Index, NewPointNumber,
                [this](std::int32_t i, std::int32_t n) { DeletePoints(i, n); },
                &SMultipointInsertPoints);
        AddChanges(FColumns.InsertPoints(0, Index, NewPointNumber));
    });
}

void TShapeMultipoint::InsertPointWith(int Index, const TModelPoint& Point, const double* M,
                                       const double* Z)
{
    CheckNotReadOnly();
    // InsertPoint would correct the index too, but only in its own copy. The value setters below
    // need the final position: inserting at -1 into 4 points must give SetPointM and SetPointZ
    // index 4.
    if (Index < 0 || Index > PointNumber())
        Index = PointNumber();
    InUpdate(&SMultipointInsertPoint, [&] {
        // The vertex has to exist before its values can be set. A null M or Z leaves that value as
        // the insertion made it, and a value the shape has no column for is ignored by its setter.
        InsertPoint(Index, Point);
        if (M)
            SetPointM(Index, *M);
        if (Z)
            SetPointZ(Index, *Z);
    });
}

void TShapeMultipoint::InsertPointZ(int Index, const TModelPoint& Point, double Z)
{
    InsertPointWith(Index, Point, nullptr, &Z);
}

void TShapeMultipoint::InsertPointM(int Index, const TModelPoint& Point, double M)
{
    InsertPointWith(Index, Point, &M, nullptr);
}

void TShapeMultipoint::InsertPointMZ(int Index, const TModelPoint& Point, double M, double Z)
{
    InsertPointWith(Index, Point, &M, &Z);
}

void TShapeMultipoint::DeletePoint(int Index)
{
    DeletePoints(Index, 1);
}

void TShapeMultipoint::DeletePoints(int StartIndex, int Number)
{
    // The start must be an existing point even when Number is 0, so an empty shape throws for any
    // range.
    CheckPointIndex(StartIndex);
    // A range past the end would read outside the arrays.
    if (Number < 0 || StartIndex + Number > PointNumber())
        throw EShapeError(SShapeBadPointCount);
    if (Number == 0)
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointDeletePoint, [&] {
        // The cut takes over everything removed with the points, including their objects, and is
        // told whether it owns those objects. The unique_ptr covers the time until the undo
        // manager receives it.
        auto Cut = std::make_unique<TShapeVertexColumns::TCut>(OwnPointObjects(), false);
        AddChanges(FColumns.RemovePoints(0, StartIndex, Number, *Cut));
        TUndoManager* Manager = GetUndoManager();
        if (!Manager)
            return; // the owned objects go with the record
        Manager->RememberObject(
            Cut.release(),
            [this](TObject* Value) {
                // Takes the record back from the undo manager, so it is freed once RestoreCut has
                // put the points in place.
                std::unique_ptr<TShapeVertexColumns::TCut> Record(
                    static_cast<TShapeVertexColumns::TCut*>(Value));
                RestoreCut(*Record);
            },
            true, &SMultipointDeletePoint);
    });
}

bool TShapeMultipoint::DeleteClosePoints(double Precision, bool CheckOnly)
{
    // A negative precision matches nothing. Zero still finds points at exactly the same place,
    // because the comparison includes equality.
    if (Precision < 0)
        return false;
    // Looks at lower indices alone, so of a close group the first point survives. The cost grows
    // with the square of the number of points.
    const auto CloseToEarlier = [this, Precision](int i) {
        for (int j = 0; j < i; ++j)
            if (PointDistance(GetAllPoints()[static_cast<std::size_t>(i)],
                              GetAllPoints()[static_cast<std::size_t>(j)]) <= Precision)
                return true;
        return false;
    };
    // The check makes no edit, so it works on a read-only shape as well.
    if (CheckOnly) {
        for (int i = PointNumber() - 1; i >= 1; --i)
            if (CloseToEarlier(i))
                return true;
        return false;
    }
    CheckNotReadOnly();
    bool Found = false;
    InUpdate(&SMultipointDeleteClosePoints, [&] {
        // Going backwards keeps the lower indices valid after a deletion and compares each point
        // with the full set of earlier ones. With X at 0, 1 and 2 and a precision of 1, point 2
        // goes because of point 1, then point 1 because of point 0, and a single point is left.
        for (int i = PointNumber() - 1; i >= 1; --i)
            if (CloseToEarlier(i)) {
                Found = true;
                DeletePoint(i);
            }
    });
    return Found;
}

void TShapeMultipoint::InvertPointOrder()
{
    if (PointNumber() < 2)
        return;
    CheckNotReadOnly();
    InUpdate(&SMultipointInvertPointOrder, [&] {
        // Reversal is its own inverse, so undo just runs the method again and no points need to be
        // stored.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberMethod([this] { InvertPointOrder(); }, &SMultipointInvertPointOrder);
        AddChanges(FColumns.ReversePart(0));
    });
}

void TShapeMultipoint::Bifurcate(double Delta)
{
    CheckNotReadOnly();
    // The bounds are taken before the new point is added, since that point would widen them. With
    // an upper corner at (10, 5) and Delta 2, the point is added at (12, 7).
    const TModelRect R = Bounds();
    AddPoint({R.Xmax + Delta, R.Ymax + Delta});
}

// -- Queries
// ---------------------------------------------------------------------------------------

int TShapeMultipoint::FindNearestPoint(const TModelPoint& Point, double MaxDistance) const
{
    int Found = -1;
    double Best = MaxDistance;
    for (int i = 0; i < PointNumber(); ++i) {
        const double D = PointDistance(GetAllPoints()[static_cast<std::size_t>(i)], Point);
        // The comparison is strict, so a point at exactly MaxDistance is not found and the lowest
        // index wins among equal distances. If nothing is nearer than the limit the result is -1.
        if (D < Best) {
            Best = D;
            Found = i;
        }
    }
    return Found;
}

double TShapeMultipoint::Diameter() const
{
    const TModelPointDynArray& Points = GetAllPoints();
    double Best = UndefinedValue;
    for (std::size_t i = 0; i < Points.size(); ++i)
        for (std::size_t j = i + 1; j < Points.size(); ++j)
            Best = std::min(Best, PointDistance(Points[i], Points[j]));
    return Best;
}

bool TShapeMultipoint::HasCoincidentPoints(double Precision) const
{
    const TModelPointDynArray& Points = GetAllPoints();
    // A negative precision answers false, and zero asks for exact duplicates, the same rule as in
    // DeleteClosePoints.
    if (Precision < 0)
        return false;
    for (std::size_t i = 0; i < Points.size(); ++i)
        for (std::size_t j = i + 1; j < Points.size(); ++j)
            if (PointDistance(Points[i], Points[j]) <= Precision)
                return true;
    return false;
}

double TShapeMultipoint::AverageZ()
{
    return Mean(ZsRef());
}

double TShapeMultipoint::AverageM()
{
    return Mean(MsRef());
}

void TShapeMultipoint::ComputeRanges()
{
    // A missing or empty row gives 0 for both ends, which also keeps the iterators from being
    // dereferenced at the end.
    const auto Range = [](const TDoubleDynArray* Values, double& Lo, double& Hi) {
        Lo = Hi = 0;
        if (!Values || Values->empty())
            return;
        const auto [Min, Max] = std::minmax_element(Values->begin(), Values->end());
        Lo = *Min;
        Hi = *Max;
    };
    // Heights and measures have separate flags, so one range can be recalculated without the
    // other. Of the measures just the minimum is kept; Mmax scans the row on each call.
    if (!IsCached(FigureCacheZRange)) {
        SetCached(FigureCacheZRange);
        Range(ZsRef(), FZmin, FZmax);
    }
    if (!IsCached(FigureCacheMRange)) {
        SetCached(FigureCacheMRange);
        double Unused = 0;
        Range(MsRef(), FMmin, Unused);
    }
}

double TShapeMultipoint::Zmin()
{
    ComputeRanges();
    return FZmin;
}

double TShapeMultipoint::Zmax()
{
    ComputeRanges();
    return FZmax;
}

double TShapeMultipoint::Mmin()
{
    ComputeRanges();
    return FMmin;
}

double TShapeMultipoint::Mmax()
{
    const TDoubleDynArray* Ms = MsRef();
    if (!Ms)
        return 0;
    double Best = -UndefinedValue;
    for (double M : *Ms)
        Best = std::max(Best, M);
    return Best;
}

std::uint32_t TShapeMultipoint::Memory()
{
    const auto N = static_cast<std::uint32_t>(PointNumber());
    const TBooleanDynMatrix& Selecteds = FColumns.Selecteds();
    // The selection matrix may have no rows, which counts as no flags. The object matrix, when
    // present, is expected to have the row of part 0.
    const std::size_t SelectedFlags = Selecteds.empty() ? 0 : Selecteds.front().size();
    std::uint32_t Size =
        TShapeNonpoint::Memory() + BytesPerPoint * N + static_cast<std::uint32_t>(SelectedFlags);
    if (const std::vector<std::vector<TObject*>>* Objects = FColumns.PointObjects()) {
        const std::vector<TObject*>& Row = Objects->front();
        Size += static_cast<std::uint32_t>(sizeof(Row) + Row.size() * sizeof(TObject*));
        // C++ keeps no instance size at run time: an attached object counts
        // as the size of its base class.
        for (TObject* Object : Row)
            if (Object)
                Size += static_cast<std::uint32_t>(sizeof(*Object));
    }
    if (MsRef())
        Size += BytesPerValue * N;
    if (ZsRef())
        Size += BytesPerValue * N;
    return Size;
}

// -- Figure operations ---------------------------------------------------------------------------

TModelRect TShapeMultipoint::CalcBounds()
{
    const TModelPointDynArray& Points = GetAllPoints();
    if (Points.empty())
        return EmptyModelRect;
    // Starting from the first point, not from zeros, keeps the origin out of the box. A single
    // point gives a rectangle of zero size.
    TModelRect R{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    for (const TModelPoint& P : Points) {
        R.Xmin = std::min(R.Xmin, P.X);
        R.Xmax = std::max(R.Xmax, P.X);
        R.Ymin = std::min(R.Ymin, P.Y);
        R.Ymax = std::max(R.Ymax, P.Y);
    }
    return R;
}

// The order is version, base class data, point count, X and Y pairs, measures, heights. Nothing in
// the stream tells whether the last two are there, so it must be read by a shape with the same
// kinds of values. Two points with both write 4 coordinates, then 2 measures, then 2 heights.
void TShapeMultipoint::SaveToStream(TStream& S)
{
    const TModelPointDynArray& Points = GetAllPoints();
    WriteStreamVersion(S, MultipointStreamVersion);
    TShapeNonpoint::SaveToStream(S);
    WriteStreamInteger(S, PointNumber());
    for (const TModelPoint& P : Points) {
        WriteStreamDouble(S, P.X);
        WriteStreamDouble(S, P.Y);
    }
    for (const TDoubleDynArray* Values : {MsRef(), ZsRef()})
        if (Values)
            for (double v : *Values)
                WriteStreamDouble(S, v);
}

void TShapeMultipoint::LoadFromStream(TStream& S)
{
    CheckNotReadOnly();
    InUpdate(&SShapeChangeCoordinates, [&] {
        std::int32_t Version = 0;
        ReadStreamVersion(S, Version, MultipointStreamVersion, SMultipointTypeName);
        TShapeNonpoint::LoadFromStream(S);
        const std::int32_t N = ReadStreamInteger(S);
        // A damaged count must not make a huge allocation before the short read.
        if (N < 0 || static_cast<std::int64_t>(N) * BytesPerPoint > S.Size() - S.Position())
            throw EShapeError(SShapeBadPointCount);
        // Coordinates are read into a local array first, so a failing read in this loop leaves the
        // shape's points as they were.
        TModelPointDynArray Points(static_cast<std::size_t>(N));
        for (TModelPoint& P : Points) {
            P.X = ReadStreamDouble(S);
            P.Y = ReadStreamDouble(S);
        }
        const auto ReadValues = [&] {
            TDoubleDynArray Values(static_cast<std::size_t>(N));
            for (double& v : Values)
                v = ReadStreamDouble(S);
            return Values;
        };
        // The points are set before the values because they fix the count that SetAllZs demands.
        // Measures are read before heights, the order in which SaveToStream writes them.
        SetAllPoints(Points);
        if (MsRef())
            SetAllMs(ReadValues());
        if (ZsRef())
            SetAllZs(ReadValues());
    });
}

void TShapeMultipoint::TransformCoordinates(ICoordinateConvertor& Convertor)
{
    CheckNotReadOnly();
    InUpdate(&SShapeTransformCoordinates, [&] {
        // The whole array is remembered once, before the loop overwrites it, instead of one record
        // per vertex as ConvertSelectedAdjustPoints leaves.
        if (TUndoManager* Manager = GetUndoManager())
            Manager->RememberModelPointDynArray(
                GetAllPoints(), [this](const TModelPointDynArray& Old) { SetAllPoints(Old); },
                &SShapeTransformCoordinates);
        for (TModelPoint& P : FColumns.PartPointsToWrite(0))
            P = Convertor.Convert(P);
        AddChanges(fctXY);
    });
}

void TShapeMultipoint::CollectGeometry(TGeometryCollector& Collector, TGeometryCollectingMode)
{
    const TModelPointDynArray& Points = GetAllPoints();
    // A line string is handed over as one connected run of vertices; other shapes give separate
    // points, where the order joins nothing.
    if (GetBaseShapeType() == stLinestring) {
        Collector.AddPoly(Points, false, "", nullptr);
        return;
    }
    for (const TModelPoint& P : Points)
        Collector.AddPoint(P, nullptr);
}

int TShapeMultipoint::GetAdjustPointCount()
{
    // A read-only shape offers no handles. Otherwise handle i is vertex i, and the other handle
    // methods use the index without translation.
    return ReadOnly() ? 0 : PointNumber();
}

TAdjustPoint TShapeMultipoint::GetAdjustPoint(int AdjustPointIndex, TCoordinateTransformator*)
{
    return {GetPoint(AdjustPointIndex), atMain, true};
}

std::string TShapeMultipoint::GetAdjustPointCursorText(int AdjustPointIndex, bool)
{
    // The text counts from one, so vertex 0 is shown as 1.
    return Format(SMultipointCursorText, AdjustPointIndex + 1);
}

void TShapeMultipoint::MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                                       const TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                                       TCanvas* Canvas, TCoordinateTransformator* Transformator)
{
    // The edit is passed as a callback that DragHandle runs when the phase calls for it. It
    // captures the arguments by reference and must not be kept after this call returns.
    DragHandle(PrevPos, CurPos, Phase, Canvas, Transformator,
               [&] { SetPoint(AdjustPointIndex, CurPos); });
}

bool TShapeMultipoint::DeleteAdjustPoints(std::span<const int> Indices)
{
    CheckNotReadOnly();
    // The set drops repeated indices and sorts the rest, and indices out of range are left out.
    // For 4 points, the request 2, 0, 2, 9 becomes 0, 2.
    std::set<int> Valid;
    for (int i : Indices)
        if (i >= 0 && i < PointNumber())
            Valid.insert(i);
    if (Valid.empty())
        return false;
    InUpdate(&SMultipointDeleteAdjustPoints, [&] {
        // Deleting from the highest index down keeps the remaining ones valid. If 0 went first,
        // the vertex requested as 2 would have moved to 1.
        for (auto It = Valid.rbegin(); It != Valid.rend(); ++It)
            DeletePoint(*It);
    });
    return true;
}

bool TShapeMultipoint::DeleteSelectedAdjustPoints(bool& DeleteFigure)
{
    const int Selected = GetSelectedAdjustPointCount();
    // When every point is selected nothing is deleted here: the flag tells the caller that the
    // whole figure should go, and the result is false. An empty shape or an empty selection leaves
    // the flag false.
    DeleteFigure = Selected > 0 && Selected == PointNumber();
    if (Selected == 0 || DeleteFigure)
        return false;
    CheckNotReadOnly();
    InUpdate(&SMultipointDeleteAdjustPoints, [&] {
        // Counting down matters because a deletion shifts the later points, and their selection
        // flags, to lower indices.
        for (int i = PointNumber() - 1; i >= 0; --i)
            if (GetPointSelected(i))
                DeletePoint(i);
    });
    return true;
}

// -- Linestrings ------------------------------------------------------------------------------

double LinestringLength(const TModelPointDynArray& Points, bool AsBeziers)
{
    // The same array is read either as the control points of a Bezier chain or as straight
    // segments, so the flag must match how the line is drawn.
    return AsBeziers ? BezierChainLength(Points) : ArrayPolylineLength(Points);
}

// Cuts the line at a distance measured along its straight segments from the first vertex. A length
// of zero or less removes the points, and a length that reaches the end or beyond changes nothing.
void ShortenLinestring(TShapeMultipoint& Line, double Length)
{
    if (Length <= 0) {
        Line.SetPointNumber(0);
        return;
    }
    const TModelPointDynArray& Points = Line.GetAllPoints();
    double Before = 0;
    for (std::size_t i = 0; i + 1 < Points.size(); ++i) {
        // The ends are copied because SetPointNumber changes the array behind Points before the
        // new end is calculated from them.
        const TModelPoint A = Points[i];
        const TModelPoint B = Points[i + 1];
        const double Segment = PointDistance(A, B);
        if (Before + Segment > Length) {
            // The share of this segment that is kept. For vertices at X = 0, 10 and 20 and a
            // length of 15, the second segment starts at 10, t is 0.5, three vertices stay and the
            // last moves to X = 15.
            const double t = Segment > 0 ? (Length - Before) / Segment : 0;
            Line.CheckNotReadOnly();
            Line.BeginUpdate(&SShapeChangeCoordinates);
            try {
                Line.SetPointNumber(static_cast<int>(i) + 2);
                Line.SetPoint(static_cast<int>(i) + 1,
                              {A.X + t * (B.X - A.X), A.Y + t * (B.Y - A.Y)});
            } catch (...) {
                // The update must be closed on the failing path too, or BeginUpdate would be left
                // without its partner. The exception then goes on to the caller.
                Line.EndUpdate();
                throw;
            }
            Line.EndUpdate();
            return;
        }
        Before += Segment;
    }
}

double LinestringDistance(const TModelPointDynArray& Points, const TModelPoint& Point,
                          bool AsBeziers, bool AbsValue)
{
    constexpr double BezierPrecision = 0.1;
    // A Bezier chain is replaced by a polyline within the given precision, so its distance is an
    // approximation. AbsValue is passed on to PolylineDistance unchanged.
    const TModelPointDynArray Flat =
        AsBeziers ? FlattenBezierChain(Points.data(), static_cast<int>(Points.size()),
                                       BezierPrecision, MaxFlattenPoints, false)
                  : Points;
    return PolylineDistance(Point, Flat.data(), static_cast<int>(Flat.size()), AbsValue);
}

double LinestringNearest(const TModelPointDynArray& Points, const TModelPoint& Point,
                         int* NearestRib, bool* NearestIsVertex)
{
    // Both outputs are optional and a null pointer skips them. The array is taken as straight
    // segments here, so for a Bezier chain the index would refer to its control polygon.
    TNearestElement Nearest;
    const double D =
        PolylineDistance(Point, Points.data(), static_cast<int>(Points.size()), true, &Nearest);
    if (NearestRib)
        *NearestRib = Nearest.Index;
    if (NearestIsVertex)
        *NearestIsVertex = Nearest.IsVertex;
    return D;
}

double LinestringLength3D(const TModelPointDynArray& Points, const TDoubleDynArray& Zs)
{
    // Arrays of different lengths cannot be paired, and the result is then 0, not an error.
    return Points.size() == Zs.size() ? ArrayPolylineLength3D(Points, Zs) : 0;
}

bool LinestringZByPosition(const TModelPointDynArray& Points, const TDoubleDynArray& Zs,
                           const TModelPoint& Position, double& Z)
{
    // On failure Z is left untouched, so the caller must look at the result before using it.
    if (Points.empty() || Zs.size() != Points.size())
        return false;
    // The first vertex is the starting candidate, which gives a single point its height without
    // entering the loop.
    double Best = PointDistance(Points[0], Position);
    Z = Zs[0];
    for (std::size_t i = 0; i + 1 < Points.size(); ++i) {
        const TModelPoint& A = Points[i];
        const TModelPoint& B = Points[i + 1];
        const double Dx = B.X - A.X, Dy = B.Y - A.Y;
        const double L2 = Dx * Dx + Dy * Dy;
        // Projects the position on the segment and clamps it to the ends. A segment of zero length
        // takes t = 0, which avoids dividing by zero.
        const double t =
            L2 > 0 ? std::clamp(((Position.X - A.X) * Dx + (Position.Y - A.Y) * Dy) / L2, 0.0, 1.0)
                   : 0.0;
        const double D = PointDistance({A.X + t * Dx, A.Y + t * Dy}, Position);
        // A strict comparison keeps the earlier segment on a tie. With A at (0, 0) height 10, B at
        // (10, 0) height 20 and a position of (4, 3), t is 0.4, the distance 3 beats the starting
        // 5, and Z becomes 10 + 0.4 * 10 = 14.
        if (D < Best) {
            Best = D;
            Z = Zs[i] + t * (Zs[i + 1] - Zs[i]);
        }
    }
    return true;
}

} // namespace ovl
