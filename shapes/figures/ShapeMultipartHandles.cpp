// Edit handles, contacts and picks of the multipart shapes.

#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/transforms/CoordinateTransformator.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeValueRows.h"

#include <cmath>
#include <vector>

namespace ovl {

namespace {

using shape_detail::At;

/// Hints of the handles.
constexpr const char* SMultipartMovePointHint = "Перемещение точки $ic%d$i0";
constexpr const char* SMultipartAddBeforeFirstHint =
    "Добавление новой точки\r\nперед первой точкой";
constexpr const char* SMultipartAddAfterLastHint =
    "Добавление новой точки\r\nпосле последней точки";
constexpr const char* SMultipartAddBetweenHint =
    "Добавление новой точки\r\nмежду точками $ic%d$i0 и $ic%d$i0";
// The %s takes one of the finished hints above, so GetAdjustPointCursorText composes the point
// text first and wraps it last.
constexpr const char* SMultipartInPartHint = "%s в контуре $ic%d$i0";

/// The handles beyond an open part's ends stand this far out, in device
/// pixels: the pick tolerance and a margin.
constexpr double EndHandleMargin = 6;

/// A is moved by Length along the direction From -> A (A itself for equal
/// points).
TModelPoint Beyond(const TModelPoint& From, const TModelPoint& A, double Length)
{
    // The step is Length times the unit vector from From to A. With From (0, 0), A (3, 4) and
    // Length 10, d is 5 and the result is (3 + 3/5 * 10, 4 + 4/5 * 10) = (9, 12).
    const double d = ModelDistance(From, A);
    // Written as a negated test so that a NaN distance returns A as well; equal points would
    // otherwise divide by zero below.
    if (!(d > 0))
        return A;
    return {A.X + (A.X - From.X) / d * Length, A.Y + (A.Y - From.Y) / d * Length};
}

} // namespace

// -- Index conversions ------------------------------------------------------------------

bool TShapeMultipart::AdjustIndexToIndices(int AdjustPointIndex, int& PartIndex, int& PointIndex,
                                           bool& NewPoint) const
{
    // Handles are numbered part after part, 2n + 1 of them for a part of n points: even numbers
    // below 2n are the vertices, odd ones the insertion places after vertex d / 2, and 2n is the
    // insertion place before the first vertex. The outputs are reset first, so a failed call
    // leaves -1, -1 and false.
    PartIndex = -1;
    PointIndex = -1;
    NewPoint = false;
    if (AdjustPointIndex < 0)
        return false;
    // What remains of the index after the handles of the passed parts are taken off. With parts of
    // 3 and 2 points, index 9 is above 6, loses 7 and becomes 2 in part 1, which is vertex 1.
    int d = AdjustPointIndex;
    for (int i = 0; i < PartNumber(); ++i) {
        const int n = PartPointNumber(i);
        if (d > 2 * n) {
            d -= 2 * n + 1;
            continue;
        }
        PartIndex = i;
        // For d = 2n PointIndex keeps its -1, so that inserting at PointIndex + 1 lands at
        // position 0. An empty part has 2n = 0, hence its single handle is an insertion place too.
        NewPoint = d % 2 == 1 || d == 2 * n;
        if (d < 2 * n)
            PointIndex = d / 2;
        return true;
    }
    return false;
}

// Gives the handle of a vertex, the reverse of AdjustIndexToIndices; one more is the insertion
// place after that vertex. With parts of 3 and 2 points, part 1 and point 1 give 2 + 7 = 9. A
// PartIndex past the end is cut off at the number of parts.
int TShapeMultipart::IndicesToAdjustIndex(int PartIndex, int PointIndex) const
{
    int Index = 2 * PointIndex;
    for (int i = 0; i < PartIndex && i < PartNumber(); ++i)
        Index += 2 * PartPointNumber(i) + 1;
    return Index;
}

// The plain index counts vertices alone over the parts in order, without insertion places. With
// parts of 3 and 2 points, part 1 and point 1 give 1 + 3 = 4.
int TShapeMultipart::IndicesToPlainIndex(int PartIndex, int PointIndex) const
{
    int Index = PointIndex;
    for (int i = 0; i < PartIndex && i < PartNumber(); ++i)
        Index += PartPointNumber(i);
    return Index;
}

// -- Handles ----------------------------------------------------------------------------

int TShapeMultipart::GetAdjustPointCount()
{
    // The sum of 2n + 1 over the parts: parts of 3 and 2 points have 7 + 5 = 2 * 5 + 2 = 12
    // handles. It has to agree with the numbering in AdjustIndexToIndices, hidden handles
    // included.
    return ReadOnly() ? 0 : 2 * PointNumber() + PartNumber();
}

// Finds the part and point behind the handle, then settles type, position and selectability case
// by case. The special part sizes are dealt with first, because the placement code further down
// reads P[1] and P[n - 2].
TAdjustPoint TShapeMultipart::GetAdjustPoint(int AdjustPointIndex,
                                             TCoordinateTransformator* Transformator)
{
    TAdjustPoint Handle{{0, 0}, atMain, true};
    int Part = -1, Point = -1;
    bool NewPoint = false;
    if (!AdjustIndexToIndices(AdjustPointIndex, Part, Point, NewPoint))
        return Handle;
    const TModelPointDynArray& P = GetAllPoints()[At(Part)];
    const int n = static_cast<int>(P.size());
    // The handle's number within its own part, from 0 to 2n; Point alone cannot tell a vertex from
    // the insertion place after it.
    const int d = AdjustPointIndex - IndicesToAdjustIndex(Part, 0);
    if (n == 0)
        return {{0, 0}, atHidden, false};
    // All three handles of a one-point part would lie on that point. The one left visible is d =
    // 1, an odd number, so MoveAdjustPoint inserts at position 1 instead of moving point 0.
    if (n == 1) {
        // Only the middle handle shows: dragging it adds the second point.
        Handle.Position = P[0];
        if (d != 1) {
            Handle.PointType = atHidden;
            Handle.Selectable = false;
        }
        return Handle;
    }
    const bool Open = !IsClosedPart();
    if (!NewPoint) {
        Handle.Position = P[At(Point)];
        // The ends of an open part are also its contacts, the same two points that GetContactPos
        // returns.
        if (Open && (Point == 0 || Point == n - 1))
            Handle.PointType = atContact;
        return Handle;
    }
    // A closed part has no place before its first point. The handle is hidden but keeps its
    // number, since the handles of later parts are counted from 2n + 1 for each part.
    if (d == 2 * n && !Open) {
        Handle.PointType = atHidden;
        return Handle;
    }
    Handle.PointType = atNew;
    // An insertion place has no vertex that could be selected or deleted; the selection methods
    // below skip such handles for the same reason.
    Handle.Selectable = false;
    const double Margin = TCoordinateTransformator::DeltaDevicePixels() + EndHandleMargin;
    // The margin is given in device pixels, so it is converted to model units to look the same at
    // each scale. Without a transformator the number is used as it is.
    const auto Length = [&] {
        return Transformator ? Transformator->DistanceDeviceToModel(Margin) : Margin;
    };
    // Handle 2n stands before the first point, on the far side of P[1], and handle 2n - 1 past the
    // last point; the remaining ones sit halfway along their segment. The modulo matters for
    // closed parts, where the place after the last point is on the segment back to point 0.
    if (Open && d == 2 * n)
        Handle.Position = Beyond(P[1], P[0], Length());
    else if (Open && d == 2 * n - 1)
        Handle.Position = Beyond(P[At(n - 2)], P[At(n - 1)], Length());
    else
        Handle.Position = MiddlePoint(P[At(Point)], P[At((Point + 1) % n)]);
    return Handle;
}

// Texts count points and parts from 1. In a closed part of 4 points the place after the last one
// reads "between 4 and 1", because (3 + 1) % 4 + 1 is 1.
std::string TShapeMultipart::GetAdjustPointCursorText(int AdjustPointIndex, bool)
{
    int Part = -1, Point = -1;
    bool NewPoint = false;
    if (!AdjustIndexToIndices(AdjustPointIndex, Part, Point, NewPoint))
        return "";
    const int n = PartPointNumber(Part);
    const bool Open = !IsClosedPart();
    std::string Text;
    if (!NewPoint)
        Text = Format(SMultipartMovePointHint, Point + 1);
    else if (Open && Point < 0)
        Text = SMultipartAddBeforeFirstHint;
    else if (Open && Point == n - 1)
        Text = SMultipartAddAfterLastHint;
    else
        Text = Format(SMultipartAddBetweenHint, Point + 1, n > 0 ? (Point + 1) % n + 1 : 1);
    // The part is named only when there is more than one to choose from.
    if (PartNumber() > 1)
        Text = Format(SMultipartInPartHint, Text, Part + 1);
    return Text;
}

void TShapeMultipart::MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                                      const TModelPoint& CurPos, TMoveAdjustPointPhase Phase,
                                      TCanvas* Canvas, TCoordinateTransformator* Transformator)
{
    // The limit is written out instead of calling GetAdjustPointCount, which is 0 for a read-only
    // figure: such a figure must get as far as CheckNotReadOnly and not return silently here.
    if (AdjustPointIndex < 0 || AdjustPointIndex >= 2 * PointNumber() + PartNumber())
        return;
    int Part = -1, Point = -1;
    bool NewPoint = false;
    if (!AdjustIndexToIndices(AdjustPointIndex, Part, Point, NewPoint))
        return;
    const TModelPointDynArray& P = GetAllPoints()[At(Part)];
    const int n = static_cast<int>(P.size());
    if (n == 0)
        return;
    CheckNotReadOnly();
    if (Phase != mppSimple && Canvas && Transformator) {
        // The neighbours the dragged place joins, in device pixels.
        const bool Open = !IsClosedPart();
        // A null neighbour means that the band has no line on that side, as at the ends of an open
        // part.
        const TModelPoint* A = nullptr;
        const TModelPoint* B = nullptr;
        if (NewPoint) {
            if (Open && Point < 0) {
                B = &P[0];
            } else if (Open && Point == n - 1) {
                A = &P[At(n - 1)];
            } else {
                const int k = Point < 0 ? 0 : Point;
                A = &P[At(k)];
                B = &P[At((k + 1) % n)];
            }
        } else if (!Open) {
            // Adding n before the modulo keeps the index of the point before vertex 0 from going
            // negative: with n = 4 it is (0 + 4 - 1) % 4 = 3.
            A = &P[At((Point + n - 1) % n)];
            B = &P[At((Point + 1) % n)];
        } else {
            if (Point > 0)
                A = &P[At(Point - 1)];
            if (Point + 1 < n)
                B = &P[At(Point + 1)];
        }
        const auto Band = [&](const TModelPoint& Middle) {
            std::vector<TPoint> Line;
            if (A)
                Line.push_back(Transformator->PointModelToDevice(*A));
            Line.push_back(Transformator->PointModelToDevice(Middle));
            if (B)
                Line.push_back(Transformator->PointModelToDevice(*B));
            // The sole vertex of an open part has no neighbour, and a single point makes no line.
            if (Line.size() > 1)
                Canvas->Polyline(Line);
        };
        Canvas->Pen().SetMode(pmNot);
        Canvas->Pen().SetStyle(psSolid);
        Canvas->Pen().SetWidth(1);
        // Drawn in not mode, the band drawn again erases itself.
        if (Phase != mppStart)
            Band(PrevPos);
        if (Phase == mppMoving)
            Band(CurPos);
    }
    // The starting and moving phases end here without touching the points; the figure is edited
    // once, on mppMoved, or directly on mppSimple.
    if (Phase != mppSimple && Phase != mppMoved)
        return;
    // Point + 1 serves each insertion place: -1 gives position 0, before the first point, and n -
    // 1 gives n, which appends. P must not be used after this edit, as the arrays may be
    // reallocated.
    InUpdate(&SShapeMoveAdjustPoint, [&] {
        if (NewPoint)
            InsertPoint(Part, Point + 1, CurPos);
        else
            SetPoint(Part, Point, CurPos);
    });
}

// Builds a matrix shaped like the points, with 1 at the vertices whose handles are listed.
// Insertion places and indexes out of range are dropped, and a handle listed twice marks its
// vertex once.
TBooleanDynMatrix TShapeMultipart::MarkedVertices(std::span<const int> Indices) const
{
    TBooleanDynMatrix Marked(GetAllPoints().size());
    for (std::size_t i = 0; i < GetAllPoints().size(); ++i)
        Marked[i].assign(GetAllPoints()[i].size(), 0);
    for (int Index : Indices) {
        int Part = -1, Point = -1;
        bool NewPoint = false;
        if (AdjustIndexToIndices(Index, Part, Point, NewPoint) && !NewPoint)
            Marked[At(Part)][At(Point)] = 1;
    }
    return Marked;
}

// Handle indexes shift as soon as a point goes, so they are turned into marks on the original
// points before anything is deleted. Returns false, without opening an update, when no listed
// handle is a vertex.
bool TShapeMultipart::DeleteAdjustPoints(std::span<const int> Indices)
{
    CheckNotReadOnly();
    const TBooleanDynMatrix Marked = MarkedVertices(Indices);
    const bool Any = std::any_of(Marked.begin(), Marked.end(), [](const TBooleanDynArray& Row) {
        return std::find(Row.begin(), Row.end(), 1) != Row.end();
    });
    if (!Any)
        return false;
    // The fewest points that still form a ring or a line. A ring of 4 points that loses 2 is left
    // with 2 and is deleted whole.
    const int MinKept = IsClosedPart() ? 3 : 2;
    InUpdate(&SMultipointDeleteAdjustPoints, [&] {
        // Parts and points are both walked from the end, so a deletion does not shift the indexes
        // still to be visited and Marked stays aligned with them.
        for (int i = PartNumber() - 1; i >= 0; --i) {
            const TBooleanDynArray& Row = Marked[At(i)];
            if (std::find(Row.begin(), Row.end(), 1) == Row.end())
                continue; // a part the handles do not touch stays as it is
            for (int k = static_cast<int>(Row.size()) - 1; k >= 0; --k)
                if (Row[At(k)])
                    DeletePoint(i, k);
            if (PartPointNumber(i) < MinKept)
                DeletePart(i);
        }
    });
    return true;
}

bool TShapeMultipart::GetAdjustPointSelected(int AdjustPointIndex) const
{
    int Part = -1, Point = -1;
    bool NewPoint = false;
    return AdjustIndexToIndices(AdjustPointIndex, Part, Point, NewPoint) && !NewPoint &&
           GetPointSelected(Part, Point);
}

void TShapeMultipart::SetAdjustPointSelected(int AdjustPointIndex, bool ASelected)
{
    int Part = -1, Point = -1;
    bool NewPoint = false;
    if (AdjustIndexToIndices(AdjustPointIndex, Part, Point, NewPoint) && !NewPoint)
        SetPointSelected(Part, Point, ASelected);
}

int TShapeMultipart::GetSelectedAdjustPointCount() const
{
    return FColumns.SelectedCount();
}

// With CheckOnly the figure is not changed: DeleteFigure is raised if each row would fall below
// its minimum, and the result is false. Otherwise the selected points are deleted, and true means
// that the figure was edited. A caller must look at DeleteFigure as well as at the result.
bool TShapeMultipart::DeleteSelectedAdjustPoints(bool& DeleteFigure, bool CheckOnly)
{
    const int MinKept = IsClosedPart() ? 3 : 2;
    const std::size_t Rows = FColumns.Selecteds().size();
    if (CheckOnly) {
        // A ring of 4 points with 2 selected counts as lost, as 4 - 2 < 3. DeleteFigure is set but
        // not cleared in this mode, so the caller has to initialise it.
        bool AllLost = Rows > 0;
        for (int i = 0; i < static_cast<int>(Rows) && AllLost; ++i)
            AllLost = PartPointNumber(i) - FColumns.SelectedCount(i) < MinKept;
        if (AllLost)
            DeleteFigure = true;
        return false;
    }
    const int Selected = GetSelectedAdjustPointCount();
    // With all points selected the points are left alone and the caller is told to delete the
    // figure itself. A figure without points gives 0 == 0 and is reported the same way.
    DeleteFigure = Selected == PointNumber();
    if (DeleteFigure || Selected == 0)
        return false;
    CheckNotReadOnly();
    InUpdate(&SMultipointDeleteAdjustPoints, [&] {
        // The selection is read while points are being deleted, so both loops run downwards: the
        // rows and points not yet visited keep their indexes.
        for (int i = static_cast<int>(Rows) - 1; i >= 0; --i) {
            if (FColumns.SelectedCount(i) == 0)
                continue;
            for (int k = PartPointNumber(i) - 1; k >= 0; --k)
                if (GetPointSelected(i, k))
                    DeletePoint(i, k);
            // Too short a remainder is emptied first, so the one test below removes it together
            // with a part whose points were all selected.
            if (PartPointNumber(i) < MinKept)
                SetPartPointNumber(i, 0);
            if (PartPointNumber(i) == 0)
                DeletePart(i);
        }
    });
    // Parts can run out even though some points were not selected: a lone triangle with one
    // selected vertex keeps 2 points, fewer than 3, and loses its only part.
    if (PartNumber() == 0)
        DeleteFigure = true;
    return true;
}

void TShapeMultipart::ConvertSelectedAdjustPoints(ICoordinateConvertor& Convertor)
{
    // Tested before the read-only check, so a call with nothing selected is a quiet no-op on a
    // read-only figure too.
    if (GetSelectedAdjustPointCount() == 0)
        return;
    CheckNotReadOnly();
    InUpdate(&SShapeTransformCoordinates, [&] {
        for (int i = 0; i < PartNumber(); ++i)
            for (int k = 0; k < PartPointNumber(i); ++k)
                if (FColumns.Selected(i, k))
                    SetPoint(i, k, Convertor.Convert(GetPoint(i, k)));
    });
}

// -- Contacts -----------------------------------------------------------------------------

int TShapeMultipart::GetContactCount()
{
    // Open parts have two contacts each, so contact c belongs to part c / 2, with even numbers at
    // its start and odd ones at its end.
    return IsClosedPart() ? 0 : 2 * PartNumber();
}

TModelPoint TShapeMultipart::GetContactPos(int ContactIndex)
{
    if (ContactIndex < 0 || ContactIndex >= 2 * PartNumber())
        return {0, 0};
    // Contact 3 is the end of part 1. Both contacts of a one-point part give that point, and an
    // empty part keeps its two numbers but answers (0, 0).
    const TModelPointDynArray& P = GetAllPoints()[At(ContactIndex / 2)];
    if (P.empty())
        return {0, 0};
    return ContactIndex % 2 == 0 ? P.front() : P.back();
}

// -- Picks --------------------------------------------------------------------------------

bool TShapeMultipart::FindNearestPoint(const TModelPoint& Point, double MaxDistance, int& PartIndex,
                                       int& PointIndex)
{
    // The indexes are filled in even when the nearest point is farther than MaxDistance, so they
    // mean a hit only if the result is true.
    const double d = CustomDistanceTo(Point, mdmPoints, &PartIndex, &PointIndex);
    return PartIndex >= 0 && d <= MaxDistance;
}

bool TShapeMultipart::FindNearestSegment(const TModelPoint& Point, double MaxDistance,
                                         int& PartIndex, int& SegmentIndex)
{
    const bool Open = !IsClosedPart();
    bool IsVertex = false;
    const double d = CustomDistanceTo(Point, Open ? mdmPolyline : mdmContour, &PartIndex,
                                      &SegmentIndex, &IsVertex);
    if (PartIndex < 0)
        return false;
    const int n = PartPointNumber(PartIndex);
    // A part of fewer than two points has no segment to name, however near it is.
    if (n < 2) {
        SegmentIndex = -1;
        return false;
    }
    // The end vertex of an open part is nearest on the segment ending there.
    if (Open && SegmentIndex == n - 1)
        SegmentIndex = n - 2;
    return d <= MaxDistance;
}

bool TShapeMultipart::FindNearestPart(const TModelPoint& Point, double MaxDistance, int& PartIndex)
{
    // The outline is tried first, with a strict limit. Failing that, the point may lie anywhere
    // inside exactly one part, at whatever distance from its outline; inside a hole it is in both
    // the outer ring and the hole, which is ambiguous and finds nothing.
    const double d = CustomDistanceTo(Point, IsClosedPart() ? mdmContour : mdmPolyline, &PartIndex);
    if (PartIndex >= 0 && d < MaxDistance)
        return true;
    // Drops the part named by the distance search, since from here on PartIndex records the part
    // that contains the point.
    PartIndex = -1;
    for (int i = 0; i < PartNumber(); ++i) {
        if (!PointInPolygonArray(Point, GetAllPoints()[At(i)]))
            continue;
        if (PartIndex >= 0) {
            PartIndex = -1; // more than one ring holds it
            return false;
        }
        PartIndex = i;
    }
    return PartIndex >= 0;
}

bool TShapeMultipart::FindNearestPolylineEndPoint(const TModelPoint& Point, double MaxDistance,
                                                  int& PartIndex, int& PointIndex)
{
    if (IsClosedPart())
        throw EShapeError(SShapePolylinesOnly);
    PartIndex = -1;
    PointIndex = -1;
    double Best = MaxDistance;
    for (int i = 0; i < PartNumber(); ++i) {
        const TModelPointDynArray& P = GetAllPoints()[At(i)];
        if (P.empty())
            continue;
        for (int k : {0, static_cast<int>(P.size()) - 1}) {
            const double d = ModelDistance(Point, P[At(k)]);
            // The first candidate may lie exactly at MaxDistance, while later ones must be
            // strictly nearer. Ties therefore keep the earlier end, and a one-point part, whose
            // two ends coincide, reports index 0.
            if (d < Best || (PartIndex < 0 && d <= Best)) {
                Best = d;
                PartIndex = i;
                PointIndex = k;
            }
        }
    }
    return PartIndex >= 0;
}

bool TShapeMultipart::DeleteNearestPoint(const TModelPoint& Point, double MaxDistance)
{
    // Comes before the search, so a read-only figure is refused even where no point is near.
    CheckNotReadOnly();
    int Part = -1, Index = -1;
    if (!FindNearestPoint(Point, MaxDistance, Part, Index))
        return false;
    DeletePoint(Part, Index);
    return true;
}

bool TShapeMultipart::DeleteNearestPart(const TModelPoint& Point, double MaxDistance)
{
    CheckNotReadOnly();
    int Part = -1;
    // FindNearestPart also accepts a point well inside a single part, so MaxDistance does not
    // bound how far the deleted part's outline may be.
    if (!FindNearestPart(Point, MaxDistance, Part))
        return false;
    DeletePart(Part);
    return true;
}

bool TShapeMultipart::InsertPointInside(const TModelPoint& Point, double Precision, bool CheckOnly,
                                        int* PartIndex, int* PointIndex)
{
    // The check applies to CheckOnly calls as well. PartIndex and PointIndex, where given, receive
    // the nearest rib even if the method then returns false.
    CheckNotReadOnly();
    int Part = -1, Rib = -1;
    bool IsVertex = false;
    const double d =
        CustomDistanceTo(Point, IsClosedPart() ? mdmContour : mdmPolyline, &Part, &Rib, &IsVertex);
    if (PartIndex)
        *PartIndex = Part;
    if (PointIndex)
        *PointIndex = Rib;
    // The negated comparison turns down a NaN distance too. A point nearest to an existing vertex
    // is refused, as inserting there would double that vertex.
    if (!(d < Precision) || Part < 0 || IsVertex)
        return false;
    if (CheckOnly)
        return true;
    const TModelPointDynArray& P = GetAllPoints()[At(Part)];
    // Both ends are copied because InsertPoint changes the array that P refers to; the modulo
    // makes point 0 the end of a closed part's last rib.
    const TModelPoint A = P[At(Rib)];
    const TModelPoint B = P[At((Rib + 1) % static_cast<int>(P.size()))];
    // The point of the segment that divides it as Point divides A-B.
    const TModelPoint OnRib = WeightedPoint(A, ModelDistance(Point, B), B, ModelDistance(A, Point));
    // The new point is not the foot of the perpendicular. For A (0, 0), B (10, 0) and Point (3, 4)
    // the distances are 5 and about 8.06, which puts it at x = 10 * 5 / 13.06, about 3.83, and not
    // 3. On a closing rib, Rib + 1 equals the point count and the point is appended.
    InsertPoint(Part, Rib + 1, OnRib);
    return true;
}

} // namespace ovl
