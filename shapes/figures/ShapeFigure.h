#pragma once
// The shape figure: abstract base of every vector shape (points,
// multipoints, linestrings, polylines, polygons, collections), each with
// optional heights (Z) and measures (M). It adds the shape type code to the
// figure and the operations that work on any shape by dispatching on it.

#include "figures/Figure.h"
#include "shapes/figures/ShapeTypes.h"

#include <functional>
#include <memory>

namespace ovl {

class TShapeFigure;
class TShapeFile;
class TShapePolygon;

/// Undo captions shared by the shape classes.
inline constexpr TResStringRec SShapeMoveAdjustPoint{"Перемещение точки настройки"};
inline constexpr TResStringRec SShapeTransformCoordinates{"Преобразование координат фигуры"};
inline constexpr TResStringRec SShapeChangeCoordinates{"Изменение координат фигуры"};

/// Kind tests: true only for a figure (may be nullptr) of that base kind.
bool IsPoint(const TFigure* Figure);
bool IsLinestring(const TFigure* Figure);
bool IsPolyline(const TFigure* Figure);
bool IsPolygon(const TFigure* Figure);
bool IsMultipoint(const TFigure* Figure);

/// Base of every shape. Totals and geometry visit the points, multipoints,
/// linestrings and multiparts here; the collection kinds join as they are
/// built (until then they count as kinds without points).
class TShapeFigure : public TFigure {
public:
    using TFigure::TFigure;

    /// The descriptor of TShapeFigure (abstract).
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }

    /// The shape type code (below 128).
    virtual TShapeType GetShapeType() const = 0;
    /// The mean measure (base and points: 0).
    virtual double AverageM() { return 0; }
    /// The mean height (base and points: 0).
    virtual double AverageZ() { return 0; }

    /// ShapeBaseType of the code.
    TShapeType GetBaseShapeType() const { return ShapeBaseType(GetShapeType()); }
    /// Whether the figure carries measures / heights.
    bool HasM() const { return ShapeTypeHasM(GetShapeType()); }
    bool HasZ() const { return ShapeTypeHasZ(GetShapeType()); }

    // -- Totals -------------------------------------------------------------

    /// Points of the figure: 1 for a point, the point count of a multipoint
    /// or linestring, the points of all parts of a multipart, 0 for a kind
    /// without points.
    int TotalPointNumber();
    /// Parts: 1 for a point, multipoint or linestring, the part count of a
    /// multipart.
    int TotalPartNumber();
    /// Points that carry measures / heights.
    int TotalMPointNumber();
    int TotalZPointNumber();
    /// Every point in one array (a multipart's parts in order); Ms and Zs
    /// (may be nullptr) get one value per point, 0 where the figure carries
    /// none.
    void GetTotalPoints(TModelPointDynArray& TotalPoints, TDoubleDynArray* TotalMs,
                        TDoubleDynArray* TotalZs);
    /// One row per part: a point gives 2 copies of itself (3 with
    /// PolygonParts); a multipoint or linestring its points, a single one
    /// doubled, closed by the first point again with PolygonParts (an empty
    /// one: nothing, or one point (0, 0) with PolygonParts); a multipart its
    /// parts, those of a polyline closed by their first point again with
    /// PolygonParts. Ms and Zs (may be nullptr) run parallel, 0 where the
    /// figure carries none.
    void GetTotalParts(bool PolygonParts, TModelPointDynMatrix& TotalPoints,
                       TDoubleDynMatrix* TotalMs, TDoubleDynMatrix* TotalZs);

    // -- Geometry -----------------------------------------------------------

    /// The mean of the points (a point's position; every vertex of a
    /// multipart, not its area's centre); UndefinedModelPoint for a figure
    /// or kind without points.
    TModelPoint Centroid();
    /// The convex hull / star-shaped ring of the figure's points as a new
    /// plain polygon (Mode is handed on to CreateConvexHullPolygon /
    /// CreateStarHullPolygon); a figure without points raises Exception.
    std::unique_ptr<TShapePolygon> ConvexHull(int Mode = 0);
    std::unique_ptr<TShapePolygon> StarHull(int Mode = 0);
    /// Distance from Point: to a point's position, to the nearest vertex of
    /// a multipoint or linestring, to the nearest vertex or edge of a
    /// polyline, InsideDistance inside a polygon and else to its closed
    /// contours; UndefinedValue for an empty figure.
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;
    /// Distance between two shapes (UndefinedValue for nullptr or when
    /// either has no points): the smallest distance of the other over the
    /// points of a point, multipoint or linestring side, over the vertices of
    /// both sides for two multiparts.
    double DistanceTo(TShapeFigure* Figure);
    /// The point or vertex nearest to P within MaxDistance (P itself when
    /// none is); on a multipart the nearest vertex or edge point (contours
    /// closed for a polygon). M, Z and Snapped (each may be nullptr) receive
    /// the snapped place's measure and height where the figure carries them
    /// (interpolated along a multipart's edge), and whether it snapped.
    TModelPoint SnapPoint(const TModelPoint& P, double MaxDistance, double* M, double* Z,
                          bool* Snapped);
    /// True when Figure (may be nullptr) is of the same base kind and every
    /// point of each lies within Precision (a negative one counts as 0) of
    /// the other (of a multipart's outline: a vertex inside a polygon is not
    /// near for that).
    bool IsEqualTo(TShapeFigure* Figure, double Precision);
    /// Whether this figure (with points) lies inside Figure (may be
    /// nullptr): a point or multipoint when every point lies inside a
    /// polygon's rings or within Precision of another kind; a multipart by
    /// TShapeMultipart::IsInsideFigure. False for the other kinds.
    bool IsInside(TShapeFigure* Figure, double Precision);
    /// For a point or multipoint, IsInside; for a multipart,
    /// TShapeMultipart::IsIntersectedWithFigure; false for the other kinds.
    bool IsIntersectedWith(TShapeFigure* Figure, double Precision);

    // Conversion
    /// A new free figure of code ShapeType made from this one, which stays
    /// unchanged; heights and measures carry over where both codes hold
    /// them, other values are 0. nullptr for a target this figure's kind
    /// does not produce; an own code without a class raises EShapeError
    /// SShapeUnsupportedFormat. The caller owns the result.
    std::unique_ptr<TShapeFigure> CloneAs(TShapeType ShapeType);
    /// CloneAs of the figure's own code: a deep copy.
    std::unique_ptr<TShapeFigure> CloneSame() { return CloneAs(GetShapeType()); }
    /// The figure's own kind with the dimension of ShapeType: nullptr for
    /// a code without a kind, CloneSame for 40 or the figure's own
    /// dimension.
    std::unique_ptr<TShapeFigure> CloneAsDimension(TShapeType ShapeType);
    /// CloneAs of the polygon code of ShapeType's dimension (for 40: of the
    /// figure's own); nullptr for a code without a kind.
    std::unique_ptr<TShapeFigure> CloneAsPolygon(TShapeType ShapeType);

    // -- Shape files ----------------------------------------------------------

    /// The shape file whose set holds the figure; nullptr for others.
    TShapeFile* FindShapeFile();
    /// Copies Source's attribute values (nothing for nullptr or when either
    /// figure is in no shape file) into this figure's record: every column
    /// in order within one file, the columns of equal names between two.
    /// Raises the read-only error first.
    void CopyFieldsFrom(TShapeFigure* Source);

    // -- Parameters ---------------------------------------------------------

    /// Copies the geometry of a shape through the compact stream in one
    /// update ("Копирование параметров фигуры"), a shape of another code
    /// converted by CloneAs first; other figures are ignored. A shape that
    /// does not convert to this code raises EShapeError
    /// SShapeUnsupportedFormat and changes nothing.
    void Assign(TFigure* Source) override;
    /// The geometry as property-stream items inside the directory of the
    /// code's key, without "ShapeType" (SaveShapeFigureTo).
    void SaveTo(TPropertyStream& Stream) override;
    /// Reads that form back in one update (LoadShapeFigureFrom); raises the
    /// read-only error first.
    void LoadFrom(TPropertyStream& Stream) override;

protected:
    /// The name of the figure's code.
    std::string GetCaption() override;

    // Collections
    /// Makes Member report to Events (may be nullptr): a collection taking
    /// or giving up a member.
    static void SetMemberEvents(TShapeFigure& Member, IFigureEvents* Events)
    {
        Member.SetEvents(Events);
    }

    /// Runs Change inside one update named Caption (closed also on a
    /// failure).
    void InUpdate(const TUndoCaption& Caption, const std::function<void()>& Change);
    /// A drag of one edit handle: the cross markers drawn in not mode at the
    /// previous and the current place (when Canvas and Transformator are
    /// given), and for mppSimple and mppMoved the move through Apply in one
    /// update ("Перемещение точки настройки"). Raises the read-only error
    /// first.
    void DragHandle(const TModelPoint& PrevPos, const TModelPoint& CurPos,
                    TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                    TCoordinateTransformator* Transformator, const std::function<void()>& Apply);
};

/// The figure as a shape; nullptr for nullptr and other figures.
TShapeFigure* AsShape(TFigure* Figure);

/// Cuts: what of Figure (may be nullptr) lies on the kept side of a line,
/// or nullptr when nothing does. CutBottom keeps what lies above Y =
/// CutLine, CutTop below it, CutLeft right of X = CutLine, CutRight left of
/// it, CutByLine left of the direction P1 to P2; ExclusiveBorder drops what
/// lies on the line. On return Copy tells whether the result is a new figure
/// the caller owns; on entry it asks multiparts for a copy even when
/// nothing is cut away. A kept point is the point itself (Copy false);
/// multipoints, linestrings, polylines and polygons are cut by their own
/// cuts; a collection gives a new one of its class holding what the cut
/// keeps of each member (TShapeCollection::CutMembers); other kinds give
/// nullptr (Copy false).
TShapeFigure* CutBottom(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder);
TShapeFigure* CutTop(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder);
TShapeFigure* CutLeft(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder);
TShapeFigure* CutRight(TShapeFigure* Figure, double CutLine, bool& Copy, bool ExclusiveBorder);
TShapeFigure* CutByLine(TShapeFigure* Figure, const TModelPoint& P1, const TModelPoint& P2,
                        bool& Copy, bool ExclusiveBorder);
/// What of Figure lies in CutRect: a point is kept as itself (Copy false);
/// other figures are cut at the four sides in turn (bottom, top, left,
/// right), a collection's members each on their own. When nothing was cut away, Copy true on entry
/// gives a clone (Copy stays true), else the figure itself comes with Copy false.
TShapeFigure* CutByRect(TShapeFigure* Figure, const TModelRect& CutRect, bool& Copy,
                        bool ExclusiveBorder);

} // namespace ovl
