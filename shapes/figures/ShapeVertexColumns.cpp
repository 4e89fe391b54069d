/*
 * Keeps the points of a figure's parts and the data carried for each point in parallel matrices,
 * and edits them together so that equal indices stay about the same point. Edits run a generic
 * lambda through ForEachColumn, or a local Take per column where each has its own destination in a
 * TCut; part objects are handled beside that. Selection flags and object slots are absent until
 * needed, so edits must cope without them and pastes may create them. RemovePart and RemovePoints
 * move values and objects into a TCut; PastePart and PastePoints need the caller to make room
 * first, with InsertPart or InsertPoints.
 */
#include "shapes/figures/ShapeVertexColumns.h"

#include "shapes/figures/ShapeValueRows.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace ovl {

namespace {

using shape_detail::At;
using shape_detail::CutValues;
using shape_detail::PasteValues;

/// Rows of point objects stay empty until a point of the part gets one:
/// they follow the edits only once filled.
template <class T> bool Unfilled(const std::vector<T>& Row)
{
    return std::is_same_v<T, TObject*> && Row.empty();
}

// std::rotate brings the second element to the front, so [1, 2, 3] becomes [2, 3, 1]; over reverse
// iterators the same call works from the back and gives [3, 1, 2].
template <class T> void RotateRow(std::vector<T>& Row, bool Backward)
{
    // An empty row, such as an unfilled object row, has no begin() + 1 to form.
    if (Row.size() < 2)
        return;
    if (Backward)
        std::rotate(Row.rbegin(), Row.rbegin() + 1, Row.rend());
    else
        std::rotate(Row.begin(), Row.begin() + 1, Row.end());
}

// Deletes the objects only when they are owned, but empties the row either way, so no pointer to a
// freed object stays in it.
void FreeObjectRow(std::vector<TObject*>& Objects, bool Own)
{
    if (Own)
        for (TObject* Object : Objects)
            delete Object;
    Objects.clear();
}

} // namespace

// Pasting leaves an empty row and a null part object in the record, so only objects that were not
// put back are deleted here.
TShapeVertexColumns::TCut::~TCut()
{
    FreeObjectRow(FPointObjects, FOwnPointObjects);
    if (FOwnPartObjects)
        delete FPartObject;
}

// FPoints comes first, so an edit that needs the old point counts must read them before the call,
// as JoinPart does. FPartObjects is not visited: it has one slot per part, not a row, and the
// edits that change the parts treat it themselves.
template <class TEdit> void TShapeVertexColumns::ForEachColumn(TEdit&& Edit)
{
    Edit(FPoints);
    if (FHasMs)
        Edit(FMs);
    if (FHasZs)
        Edit(FZs);
    if (!FSelecteds.empty())
        Edit(FSelecteds);
    if (FPointObjects)
        Edit(*FPointObjects);
}

// -- Columns carried -----------------------------------------------------------------

void TShapeVertexColumns::CarryMeasures()
{
    // The flag, not an empty FMs, tells whether measures are carried, since a figure without parts
    // has no rows either.
    FHasMs = true;
    FMs.clear();
    for (const TModelPointDynArray& Part : FPoints)
        FMs.emplace_back(Part.size(), 0.0);
}

void TShapeVertexColumns::CarryHeights()
{
    FHasZs = true;
    FZs.clear();
    for (const TModelPointDynArray& Part : FPoints)
        FZs.emplace_back(Part.size(), 0.0);
}

// Depends on what is kept at the moment of the call. Removing the only part also empties
// FSelecteds, so RemovePart asks before it cuts; asked afterwards, the answer would lack
// fctPointSelected.
TFigureChanges TShapeVertexColumns::ValueChanges() const
{
    TFigureChanges Changes = fctXY;
    if (FHasMs)
        Changes |= fctM;
    if (FHasZs)
        Changes |= fctZ;
    if (!FSelecteds.empty())
        Changes |= fctPointSelected;
    return Changes;
}

// -- Points ----------------------------------------------------------------------------

int TShapeVertexColumns::PointCount(int PartIndex) const
{
    return static_cast<int>(FPoints[At(PartIndex)].size());
}

const TModelPointDynArray& TShapeVertexColumns::PartPoints(int PartIndex) const
{
    return FPoints[At(PartIndex)];
}

// The span points into the row's own storage, so it must not be used after an edit that inserts,
// removes or replaces points.
std::span<TModelPoint> TShapeVertexColumns::PartPointsToWrite(int PartIndex)
{
    return FPoints[At(PartIndex)];
}

// -- Selection flags ----------------------------------------------------------------------

bool TShapeVertexColumns::Selected(int PartIndex, int PointIndex) const
{
    return !FSelecteds.empty() && FSelecteds[At(PartIndex)][At(PointIndex)] != 0;
}

bool TShapeVertexColumns::SetSelected(int PartIndex, int PointIndex, bool Value)
{
    if (!Value && FSelecteds.empty())
        return false;
    // Every part gets its row at once, since Selected and the edits index any part as soon as
    // FSelecteds is not empty. The rows stay when the last flag is cleared.
    if (FSelecteds.empty())
        for (const TModelPointDynArray& Part : FPoints)
            FSelecteds.emplace_back(Part.size(), 0);
    std::uint8_t& Flag = FSelecteds[At(PartIndex)][At(PointIndex)];
    if ((Flag != 0) == Value)
        return false;
    Flag = Value ? 1 : 0;
    return true;
}

int TShapeVertexColumns::SelectedCount(int PartIndex) const
{
    if (FSelecteds.empty())
        return 0;
    const TBooleanDynArray& Row = FSelecteds[At(PartIndex)];
    return static_cast<int>(std::count_if(Row.begin(), Row.end(), [](auto F) { return F != 0; }));
}

int TShapeVertexColumns::SelectedCount() const
{
    int Count = 0;
    for (int i = 0; i < static_cast<int>(FSelecteds.size()); ++i)
        Count += SelectedCount(i);
    return Count;
}

// -- Objects ----------------------------------------------------------------------------

TObject* TShapeVertexColumns::PartObject(int PartIndex) const
{
    return FPartObjects ? (*FPartObjects)[At(PartIndex)] : nullptr;
}

void TShapeVertexColumns::SetPartObject(int PartIndex, TObject* Object, bool Own)
{
    if (!Object && !FPartObjects)
        return;
    if (!FPartObjects)
        FPartObjects = std::make_unique<std::vector<TObject*>>(FPoints.size(), nullptr);
    TObject*& Slot = (*FPartObjects)[At(PartIndex)];
    // Putting the same object in again must not delete it, or the slot would hold a freed pointer.
    if (Slot != Object && Own)
        delete Slot;
    Slot = Object;
}

TObject* TShapeVertexColumns::PointObject(int PartIndex, int PointIndex) const
{
    if (!FPointObjects)
        return nullptr;
    const std::vector<TObject*>& Row = (*FPointObjects)[At(PartIndex)];
    return Row.empty() ? nullptr : Row[At(PointIndex)];
}

void TShapeVertexColumns::SetPointObject(int PartIndex, int PointIndex, TObject* Object, bool Own)
{
    if (!Object && !FPointObjects)
        return;
    if (!FPointObjects)
        FPointObjects = std::make_unique<std::vector<std::vector<TObject*>>>(FPoints.size());
    std::vector<TObject*>& Row = (*FPointObjects)[At(PartIndex)];
    // Fills the row on first use, with null for the other points; a filled row already has this
    // length and does not change.
    Row.resize(FPoints[At(PartIndex)].size(), nullptr);
    TObject*& Slot = Row[At(PointIndex)];
    if (Slot != Object && Own)
        delete Slot;
    Slot = Object;
}

TObject* TShapeVertexColumns::ExtractPointObject(int PartIndex, int PointIndex)
{
    if (!FPointObjects)
        return nullptr;
    std::vector<TObject*>& Row = (*FPointObjects)[At(PartIndex)];
    // The slot stays, set to null: the row keeps one entry per point, and FreeObjects cannot
    // delete the object handed out.
    return Row.empty() ? nullptr : std::exchange(Row[At(PointIndex)], nullptr);
}

void TShapeVertexColumns::FreeObjects(bool OwnPointObjects, bool OwnPartObjects)
{
    if (FPartObjects)
        FreeObjectRow(*FPartObjects, OwnPartObjects);
    if (FPointObjects)
        for (std::vector<TObject*>& Row : *FPointObjects)
            FreeObjectRow(Row, OwnPointObjects);
    // The lists themselves must go too: FreeObjectRow left the part list without entries, and
    // PartObject would index it if it still existed.
    FPartObjects.reset();
    FPointObjects.reset();
}

// -- Edits --------------------------------------------------------------------------------

void TShapeVertexColumns::Reset(int PartNumber, int Count)
{
    FPoints.assign(At(PartNumber), TModelPointDynArray(At(Count)));
    for (TDoubleDynMatrix* Values : {Measures(), Heights()})
        if (Values)
            Values->assign(At(PartNumber), TDoubleDynArray(At(Count), 0.0));
    // Flags go back to not being kept. The object lists are dropped without deleting what their
    // slots point to.
    FSelecteds.clear();
    FPartObjects.reset();
    FPointObjects.reset();
}

void TShapeVertexColumns::ReservePart()
{
    // Room for one more row, grown by half: parts appended one by one then
    // cost linear time, not quadratic.
    const std::size_t Rows = FPoints.size() + 1;
    const auto Reserve = [Rows](auto& Matrix) {
        // With 8 rows and a capacity of 8, 9 are needed and 12 reserved. At capacity 1 the half
        // adds nothing, and Rows decides.
        if (Matrix.capacity() < Rows)
            Matrix.reserve(std::max(Rows, Matrix.capacity() + Matrix.capacity() / 2));
    };
    ForEachColumn(Reserve);
    if (FPartObjects)
        Reserve(*FPartObjects);
}

TFigureChanges TShapeVertexColumns::ReplacePoints(TModelPointDynMatrix&& Points)
{
    // With equal counts in every part the other columns already fit, so only coordinates can
    // differ: the answer is fctXY, or no change when they are all equal.
    bool SameCounts = Points.size() == FPoints.size();
    for (std::size_t i = 0; SameCounts && i < Points.size(); ++i)
        SameCounts = Points[i].size() == FPoints[i].size();
    if (SameCounts) {
        const bool Same =
            std::equal(Points.begin(), Points.end(), FPoints.begin(),
                       [](const TModelPointDynArray& A, const TModelPointDynArray& B) {
                           return std::equal(A.begin(), A.end(), B.begin(),
                                             [](const TModelPoint& P, const TModelPoint& Q) {
                                                 return P.X == Q.X && P.Y == Q.Y;
                                             });
                       });
        FPoints = std::move(Points);
        return Same ? TFigureChanges{} : TFigureChanges{fctXY};
    }
    const TFigureChanges Changes = ValueChanges();
    // Resizing keeps the leading values and adds zeros. Going from parts of 3 and 2 points to one
    // part of 4, the first row keeps its 3 values and gets one 0, and the second row is dropped.
    const auto Fit = [&Points](auto& Matrix) {
        Matrix.resize(Points.size());
        for (std::size_t i = 0; i < Points.size(); ++i)
            Matrix[i].resize(Points[i].size());
    };
    if (FHasMs)
        Fit(FMs);
    if (FHasZs)
        Fit(FZs);
    if (!FSelecteds.empty())
        Fit(FSelecteds);
    // Moved last, since Fit still reads the new counts from Points.
    FPoints = std::move(Points);
    return Changes;
}

TFigureChanges TShapeVertexColumns::InsertPart(int PartIndex)
{
    ReservePart();
    TFigureChanges Changes = ValueChanges();
    ForEachColumn([PartIndex](auto& Matrix) { Matrix.emplace(Matrix.begin() + PartIndex); });
    if (FPartObjects)
        FPartObjects->insert(FPartObjects->begin() + PartIndex, nullptr);
    return Changes;
}

TFigureChanges TShapeVertexColumns::RemovePart(int PartIndex, TCut& Into)
{
    Into.FPartIndex = PartIndex;
    Into.FStartPointIndex = 0;
    Into.FWholePart = true;
    const TFigureChanges Changes = ValueChanges();
    // Noted before the cut: once the only part is gone, FSelecteds is empty and looks as if no
    // flags had been kept.
    Into.FHadSelecteds = !FSelecteds.empty();
    // Erasing the entry after the move leaves the record as the one holder of the objects. In
    // FPartObjects the entry is a single pointer, not a row.
    const auto Take = [PartIndex](auto& Matrix, auto& To) {
        To = std::move(Matrix[At(PartIndex)]);
        Matrix.erase(Matrix.begin() + PartIndex);
    };
    Take(FPoints, Into.FPoints);
    if (FHasMs)
        Take(FMs, Into.FMs);
    if (FHasZs)
        Take(FZs, Into.FZs);
    if (Into.FHadSelecteds)
        Take(FSelecteds, Into.FSelecteds);
    if (FPointObjects)
        Take(*FPointObjects, Into.FPointObjects);
    if (FPartObjects)
        Take(*FPartObjects, Into.FPartObject);
    return Changes;
}

TFigureChanges TShapeVertexColumns::PastePart(TCut& From)
{
    const int PartIndex = From.FPartIndex;
    // Gives the part a row of the right length in each value column, for the copies below to
    // overwrite. An unfilled object row stays empty and is replaced whole further down.
    TFigureChanges Changes = InsertPoints(PartIndex, 0, From.Count());
    PasteValues(FPoints[At(PartIndex)], 0, From.FPoints);
    if (FHasMs && !From.FMs.empty())
        PasteValues(FMs[At(PartIndex)], 0, From.FMs);
    if (FHasZs && !From.FZs.empty())
        PasteValues(FZs[At(PartIndex)], 0, From.FZs);
    if (From.FHadSelecteds && !From.FSelecteds.empty()) {
        // If the only part was removed, no flag rows are left, so all parts get theirs again
        // before this one's is set. ValueChanges could not see them, hence fctPointSelected is
        // added below.
        if (FSelecteds.empty())
            for (const TModelPointDynArray& Part : FPoints)
                FSelecteds.emplace_back(Part.size(), 0);
        FSelecteds[At(PartIndex)] = From.FSelecteds;
        Changes |= fctPointSelected;
    }
    // The exchange leaves null in the record, whose destructor would otherwise delete an object
    // the figure holds again.
    if (From.FPartObject) {
        if (!FPartObjects)
            FPartObjects = std::make_unique<std::vector<TObject*>>(FPoints.size(), nullptr);
        (*FPartObjects)[At(PartIndex)] = std::exchange(From.FPartObject, nullptr);
    }
    if (!From.FPointObjects.empty()) {
        if (!FPointObjects)
            FPointObjects = std::make_unique<std::vector<std::vector<TObject*>>>(FPoints.size());
        (*FPointObjects)[At(PartIndex)] = std::exchange(From.FPointObjects, {});
    }
    return Changes;
}

TFigureChanges TShapeVertexColumns::InsertPoints(int PartIndex, int PointIndex, int Count)
{
    TFigureChanges Changes = ValueChanges();
    ForEachColumn([PartIndex, PointIndex, Count](auto& Matrix) {
        auto& Row = Matrix[At(PartIndex)];
        if (!Unfilled(Row))
            Row.insert(Row.begin() + PointIndex, At(Count), {});
    });
    return Changes;
}

TFigureChanges TShapeVertexColumns::RemovePoints(int PartIndex, int PointIndex, int Count,
                                                 TCut& Into)
{
    Into.FPartIndex = PartIndex;
    Into.FStartPointIndex = PointIndex;
    Into.FWholePart = false;
    const TFigureChanges Changes = ValueChanges();
    Into.FHadSelecteds = !FSelecteds.empty();
    const auto Take = [PartIndex, PointIndex, Count](auto& Matrix, auto& To) {
        auto& Row = Matrix[At(PartIndex)];
        // From an unfilled row nothing is cut, and the object row of a new record stays empty,
        // which PastePoints takes as no objects to restore.
        if (!Unfilled(Row))
            To = CutValues(Row, PointIndex, Count);
    };
    Take(FPoints, Into.FPoints);
    if (FHasMs)
        Take(FMs, Into.FMs);
    if (FHasZs)
        Take(FZs, Into.FZs);
    if (Into.FHadSelecteds)
        Take(FSelecteds, Into.FSelecteds);
    if (FPointObjects)
        Take(*FPointObjects, Into.FPointObjects);
    return Changes;
}

TFigureChanges TShapeVertexColumns::PastePoints(TCut& From)
{
    const int PartIndex = From.FPartIndex;
    const int Index = From.FStartPointIndex;
    TFigureChanges Changes = ValueChanges();
    PasteValues(FPoints[At(PartIndex)], Index, From.FPoints);
    if (FHasMs && !From.FMs.empty())
        PasteValues(FMs[At(PartIndex)], Index, From.FMs);
    if (FHasZs && !From.FZs.empty())
        PasteValues(FZs[At(PartIndex)], Index, From.FZs);
    if (!From.FSelecteds.empty()) {
        if (FSelecteds.empty())
            for (const TModelPointDynArray& Part : FPoints)
                FSelecteds.emplace_back(Part.size(), 0);
        PasteValues(FSelecteds[At(PartIndex)], Index, From.FSelecteds);
        Changes |= fctPointSelected;
    }
    if (!From.FPointObjects.empty()) {
        if (!FPointObjects)
            FPointObjects = std::make_unique<std::vector<std::vector<TObject*>>>(FPoints.size());
        // The row may be new or unfilled, so it gets its full length before the objects are
        // written at Index. The record is left with an empty row and no longer deletes them.
        std::vector<TObject*>& Row = (*FPointObjects)[At(PartIndex)];
        Row.resize(FPoints[At(PartIndex)].size(), nullptr);
        PasteValues(Row, Index, std::exchange(From.FPointObjects, {}));
    }
    return Changes;
}

TFigureChanges TShapeVertexColumns::SplitPart(int PartIndex, int PointIndex)
{
    ReservePart();
    ForEachColumn([PartIndex, PointIndex](auto& Matrix) {
        auto& Row = Matrix[At(PartIndex)];
        std::remove_reference_t<decltype(Row)> Tail;
        // With 5 points and PointIndex 2, the row keeps points 0 and 1 and the new part gets 2, 3
        // and 4. An unfilled object row yields another unfilled one.
        if (!Unfilled(Row)) {
            Tail.assign(Row.begin() + PointIndex, Row.end());
            Row.erase(Row.begin() + PointIndex, Row.end());
        }
        Matrix.insert(Matrix.begin() + PartIndex + 1, std::move(Tail));
    });
    // The object stays with the first half; the new part starts without one.
    if (FPartObjects)
        FPartObjects->insert(FPartObjects->begin() + PartIndex + 1, nullptr);
    return ValueChanges();
}

TFigureChanges TShapeVertexColumns::JoinPart(int PartIndex, bool OwnPartObjects)
{
    const std::size_t Next = At(PartIndex) + 1;
    // Read before ForEachColumn, which joins FPoints first: when the object rows are reached, the
    // old counts can no longer be read from it.
    const std::size_t Count = FPoints[At(PartIndex)].size();
    const std::size_t NextCount = FPoints[Next].size();
    ForEachColumn([PartIndex, Next, Count, NextCount](auto& Matrix) {
        auto& Row = Matrix[At(PartIndex)];
        auto& Tail = Matrix[Next];
        // An object row filled on one side only is filled on both first.
        if (Unfilled(Row) != Unfilled(Tail)) {
            // The filled row already has its count, so only the empty one grows. When 3 points
            // without objects are joined by 2 with them, the first row becomes three nulls and the
            // result has 5 slots; without this the objects would land on points 0 and 1.
            Row.resize(Count);
            Tail.resize(NextCount);
        }
        Row.insert(Row.end(), Tail.begin(), Tail.end());
        Matrix.erase(Matrix.begin() + static_cast<std::ptrdiff_t>(Next));
    });
    if (FPartObjects) {
        // The joined part keeps the object of PartIndex. The slot is erased before the delete, so
        // the list does not hold a freed pointer.
        TObject* Gone = (*FPartObjects)[Next];
        FPartObjects->erase(FPartObjects->begin() + static_cast<std::ptrdiff_t>(Next));
        if (OwnPartObjects)
            delete Gone;
    }
    return ValueChanges();
}

TFigureChanges TShapeVertexColumns::ReversePart(int PartIndex)
{
    TFigureChanges Changes = ValueChanges();
    ForEachColumn([PartIndex](auto& Matrix) {
        auto& Row = Matrix[At(PartIndex)];
        std::reverse(Row.begin(), Row.end());
    });
    return Changes;
}

TFigureChanges TShapeVertexColumns::ReverseAll()
{
    // Reverses the order of the rows here and the points within each below: parts (a, b) and (c,
    // d, e) become (e, d, c) and (b, a).
    ForEachColumn([](auto& Matrix) { std::reverse(Matrix.begin(), Matrix.end()); });
    if (FPartObjects)
        std::reverse(FPartObjects->begin(), FPartObjects->end());
    TFigureChanges Changes = ValueChanges();
    for (int i = 0; i < PartCount(); ++i)
        Changes |= ReversePart(i);
    return Changes;
}

TFigureChanges TShapeVertexColumns::RotatePart(int PartIndex, bool Backward)
{
    TFigureChanges Changes = ValueChanges();
    ForEachColumn(
        [PartIndex, Backward](auto& Matrix) { RotateRow(Matrix[At(PartIndex)], Backward); });
    return Changes;
}

} // namespace ovl
