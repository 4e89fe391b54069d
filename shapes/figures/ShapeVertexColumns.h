#pragma once
// The vertices of a multipart or multipoint figure as one object: rows (one
// per part; a multipoint keeps exactly one) of points, and beside each point
// what the figure carries for it - a measure, a height, a selection flag, an
// object - plus one object slot per part. Every edit that changes the number
// or the order of the points goes through here and moves all the columns at
// once, so a height or a measure cannot fall out of step with its point.
// Indices are the callers' to check; the undo records are the figures'.

#include "figures/Figure.h"
#include "platform/rtl/Object.h"
#include "records/GeometryArrays.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace ovl {

class TShapeVertexColumns {
public:
    /// What RemovePoints or RemovePart took out of every column, until
    /// PastePoints or PastePart puts it back: the undo record of a deletion.
    /// It owns the objects it holds when the figure owned them.
    class TCut : public TObject {
    public:
        /// OwnPointObjects / OwnPartObjects: whether the objects go with the
        /// record when it is dropped.
        TCut(bool OwnPointObjects, bool OwnPartObjects)
            : FOwnPointObjects(OwnPointObjects), FOwnPartObjects(OwnPartObjects)
        {
        }
        ~TCut() override;
        TCut(const TCut&) = delete;
        TCut& operator=(const TCut&) = delete;

        /// The part the points came from and the index of the first.
        int PartIndex() const { return FPartIndex; }
        int StartPointIndex() const { return FStartPointIndex; }
        /// Number of points cut.
        int Count() const { return static_cast<int>(FPoints.size()); }
        /// Whether a whole part was cut (RemovePart), not a range of points.
        bool WholePart() const { return FWholePart; }

    private:
        friend class TShapeVertexColumns;
        int FPartIndex = 0;
        int FStartPointIndex = 0;
        bool FWholePart = false;
        TModelPointDynArray FPoints;
        TDoubleDynArray FMs, FZs;
        TBooleanDynArray FSelecteds;
        /// Whether the figure kept selection flags when the cut was made.
        bool FHadSelecteds = false;
        std::vector<TObject*> FPointObjects;
        TObject* FPartObject = nullptr;
        bool FOwnPointObjects = false;
        bool FOwnPartObjects = false;
    };

    /// No parts and no measure or height column.
    TShapeVertexColumns() = default;
    /// Objects in the slots may be owned: the columns are never copied.
    TShapeVertexColumns(const TShapeVertexColumns&) = delete;
    TShapeVertexColumns& operator=(const TShapeVertexColumns&) = delete;

    // -- Columns carried ------------------------------------------------------------

    /// Adds the measure / height column, 0 for every point; the figure's
    /// class decides this once, at construction.
    void CarryMeasures();
    void CarryHeights();
    /// The measures / heights, one row per part and one value per point;
    /// nullptr where they are not carried. Callers that write through them
    /// must keep every row's length.
    TDoubleDynMatrix* Measures() { return FHasMs ? &FMs : nullptr; }
    const TDoubleDynMatrix* Measures() const { return FHasMs ? &FMs : nullptr; }
    TDoubleDynMatrix* Heights() { return FHasZs ? &FZs : nullptr; }
    const TDoubleDynMatrix* Heights() const { return FHasZs ? &FZs : nullptr; }

    // -- Points ---------------------------------------------------------------------

    /// Number of parts (rows).
    int PartCount() const { return static_cast<int>(FPoints.size()); }
    /// Number of points of part PartIndex.
    int PointCount(int PartIndex) const;
    /// The points, one row per part (model units).
    const TModelPointDynMatrix& Points() const { return FPoints; }
    const TModelPointDynArray& PartPoints(int PartIndex) const;
    /// The points of a part for writing in place (a view: moving a point
    /// changes no column's length).
    std::span<TModelPoint> PartPointsToWrite(int PartIndex);

    // -- Selection flags: none are kept until a first point is selected ---------

    /// Whether the point is selected.
    bool Selected(int PartIndex, int PointIndex) const;
    /// Sets the point's flag; true when it changed.
    bool SetSelected(int PartIndex, int PointIndex, bool Value);
    /// The flags (no rows until a first selection).
    const TBooleanDynMatrix& Selecteds() const { return FSelecteds; }
    /// Set flags of part PartIndex / of all parts.
    int SelectedCount(int PartIndex) const;
    int SelectedCount() const;

    // -- Objects: no slots are kept until a first object is attached ------------

    /// The part's object (nullptr for none); the figure decides ownership.
    TObject* PartObject(int PartIndex) const;
    /// Puts Object into the part's slot; the previous one is freed when
    /// Own and it differs.
    void SetPartObject(int PartIndex, TObject* Object, bool Own);
    /// The point's object (nullptr for none) and its setter, which frees
    /// the previous one when Own and it differs.
    TObject* PointObject(int PartIndex, int PointIndex) const;
    void SetPointObject(int PartIndex, int PointIndex, TObject* Object, bool Own);
    /// Takes the point's object out of its slot; the caller owns it.
    TObject* ExtractPointObject(int PartIndex, int PointIndex);
    /// The part slots (nullptr for none) and the point slots (nullptr for
    /// none; a row may be empty until a point of it gets an object).
    const std::vector<TObject*>* PartObjects() const { return FPartObjects.get(); }
    const std::vector<std::vector<TObject*>>* PointObjects() const { return FPointObjects.get(); }
    /// Frees the objects the figure owns and empties every slot.
    void FreeObjects(bool OwnPointObjects, bool OwnPartObjects);

    // -- Edits of every column at once ---------------------------------------------
    // Each answers the figure changes it made. New points are (0, 0) with
    // values 0, no selection and no object.

    /// PartNumber parts of Count points each, nothing else kept (objects
    /// are the caller's to free first).
    void Reset(int PartNumber, int Count);
    /// Takes Points (one row per part) as the figure's points: each value
    /// column and the selection flags keep those of the points within the
    /// old counts, new points get 0 and no flag. Only for columns without
    /// objects (the caller's to check: they would have to follow their
    /// points).
    TFigureChanges ReplacePoints(TModelPointDynMatrix&& Points);
    /// An empty part at PartIndex (0 .. PartCount). Room is made in every
    /// column first, so a failure leaves the columns as they were.
    TFigureChanges InsertPart(int PartIndex);
    /// Removes part PartIndex into Into.
    TFigureChanges RemovePart(int PartIndex, TCut& Into);
    /// Fills the empty part From.PartIndex() with what RemovePart took;
    /// From keeps no objects afterwards.
    TFigureChanges PastePart(TCut& From);
    /// Count new points at PointIndex (0 .. count) of part PartIndex.
    TFigureChanges InsertPoints(int PartIndex, int PointIndex, int Count);
    /// Removes Count points from PointIndex of part PartIndex into Into.
    TFigureChanges RemovePoints(int PartIndex, int PointIndex, int Count, TCut& Into);
    /// Writes what RemovePoints took over the new points at its place
    /// (inserted by the caller); From keeps no objects afterwards.
    TFigureChanges PastePoints(TCut& From);
    /// Moves the points from PointIndex (0 .. count) of part PartIndex on
    /// into a new part after it. Room is made first, as for InsertPart.
    TFigureChanges SplitPart(int PartIndex, int PointIndex);
    /// Appends the points of part PartIndex + 1 to part PartIndex and
    /// removes that part; its object is freed when OwnPartObjects.
    TFigureChanges JoinPart(int PartIndex, bool OwnPartObjects);
    /// Reverses the points of part PartIndex.
    TFigureChanges ReversePart(int PartIndex);
    /// Reverses the order of the parts and of the points in each.
    TFigureChanges ReverseAll();
    /// Rotates part PartIndex by one place: Backward moves the last point
    /// to the start, else the first to the end.
    TFigureChanges RotatePart(int PartIndex, bool Backward);

private:
    /// fctXY with fctM / fctZ for the columns carried, and fctPointSelected
    /// while flags are kept: what an edit of the number or order of the
    /// points changes.
    TFigureChanges ValueChanges() const;
    /// Room in every row list for one more part.
    void ReservePart();
    /// Applies Edit to every per-point matrix carried (points, values,
    /// flags, object rows).
    template <class TEdit> void ForEachColumn(TEdit&& Edit);

    TModelPointDynMatrix FPoints;
    TDoubleDynMatrix FMs, FZs;
    bool FHasMs = false, FHasZs = false;
    TBooleanDynMatrix FSelecteds;
    std::unique_ptr<std::vector<TObject*>> FPartObjects;
    std::unique_ptr<std::vector<std::vector<TObject*>>> FPointObjects;
};

} // namespace ovl
