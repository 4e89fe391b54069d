#pragma once
// The clip region: the area a map layer is clipped to, a polygon whose
// vertices are read, by the smooth mode, as the boundary itself, as closed
// Bezier chains, or as the vertices of a smoothed spline. An owned,
// undoable model object: it stores itself in property streams and in a
// compact byte form, compares and copies itself, clips a device context to
// its area and answers point and distance questions.

#include "figures/Figure.h"
#include "figures/UpdatableObject.h"
#include "platform/automation/TwinSlot.h"
#include "platform/gdi/Region.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ovl {

class TCoordinateTransformator;
class TDeviceContext;
class TPropertyStream;
class TShapeFigure;
class TShapeMultipart;
class TShapePolygon;
class TStream;
struct TModelParallelogram;

/// How the clip region's polygon is read: psmPolyline the boundary itself,
/// psmBeziers closed cubic Bezier chains of control points, psmSpline and
/// psmBSpline the vertices of the skSimple and skBSpline smoothing.
enum TPolySmoothMode : std::uint8_t { psmPolyline, psmBeziers, psmSpline, psmBSpline };

/// Undo captions of the clip region.
inline constexpr TResStringRec SClipRegionSmoothMode{"Изменение типа границы области отсечения"};
inline constexpr TResStringRec SClipRegionToBeziers{
    "Преобразование области отсечения в кривые Безье"};
inline constexpr TResStringRec SClipRegionToPolygon{"Преобразование области отсечения в полигон"};
/// Message: a stored smooth mode outside TPolySmoothMode.
inline constexpr const char* SClipRegionBadSmoothMode =
    "Недопустимый тип границы области отсечения: %d";

/// A clip region. Edits of its polygon are recorded in the owner's undo
/// manager and reach the owner as change bit 1.
class TClipRegion : public TOwnedObject, public IFigureEvents {
public:
    /// An empty region (a polygon without parts) reporting to AEvents (may
    /// be nullptr).
    explicit TClipRegion(IObjectEvents* AEvents);
    /// A free region with APolygonRegion's polygon and smooth mode (an empty
    /// one for nullptr).
    static std::unique_ptr<TClipRegion> CreateCopy(const TClipRegion* APolygonRegion);
    ~TClipRegion() override;

    /// The twins of the region (not owned; told when it goes).
    TTwinSlot& ComSlot() { return FCom; }

    // -- Area ---------------------------------------------------------------------

    /// The polygon; the region owns it.
    TShapePolygon& Region() const { return *FRegion; }
    /// Value's geometry (Assign of the shape; another code converted), or
    /// Clear for nullptr.
    void SetRegion(TShapeFigure* Value);
    /// No parts left (undoable through the polygon).
    void Clear();
    /// True without parts.
    bool IsEmpty() const;
    /// True for nullptr or a region without parts.
    static bool IsEmpty(const TClipRegion* Region) { return !Region || Region->IsEmpty(); }
    /// Rebuilds the contours: outer ones clockwise, holes counter-clockwise,
    /// points on straight runs dropped.
    void Simplify();

    TPolySmoothMode SmoothMode() const { return FSmoothMode; }
    /// Undoable ("Изменение типа границы области отсечения"), change bit 1;
    /// nothing for the present mode.
    void SetSmoothMode(TPolySmoothMode Value);
    /// The area as Bezier chains or boundary: the polygon itself for
    /// psmPolyline and psmBeziers, else its smoothing (closed chains through
    /// or near the vertices), made on first use and kept until the polygon
    /// or the mode changes. Owned by the region.
    TShapeMultipart& GetBeziers();

    /// The title (not stored, not undoable).
    virtual std::string GetTitle() { return FTitle; }
    void SetTitle(std::string Value) { FTitle = std::move(Value); }

    // -- Copies and streams -------------------------------------------------------

    /// The polygon and the smooth mode of ARegion in one update (nullptr:
    /// Clear); the title stays.
    void Assign(const TClipRegion* ARegion);
    /// True when both have the same compact form and, unless empty, the
    /// same smooth mode (nullptr counts as an empty region).
    bool IsEqualTo(const TClipRegion* ARegion) const;
    /// The polygon's items (SaveShapeFigureTo without "ShapeType", only when
    /// it has points), then the integer "SmoothMode".
    void SaveTo(TPropertyStream& Stream, bool WriteSubDir);
    /// Reads that form in one update: the polygon, then "SmoothMode" (absent:
    /// psmPolyline). A mode outside TPolySmoothMode raises EShapeError
    /// SClipRegionBadSmoothMode and the shape readers' errors pass out;
    /// nothing changes then.
    void LoadFrom(TPropertyStream& Stream, bool ReadFromSubDir);
    /// The compact form: point count N (32-bit); for N > 0 the part count,
    /// all points, the point count of each part and the bounds (Xmin, Ymax,
    /// Xmax, Ymin).
    void SaveRegionToStream(TStream& S) const;
    /// Reads the compact form into the polygon. Counts the stream cannot
    /// hold raise EReadError, part counts that do not add up the polygon's
    /// EShapeError; the polygon is then unchanged.
    void LoadRegionFromStream(TStream& S);

    // -- Queries --------------------------------------------------------------------

    /// The part of the parallelogram (corners P0, P1, P2 and P0 + P2 - P1)
    /// inside the area as a new polygon the caller owns: the whole
    /// quadrangle for an empty region; PolygonAnd's answer (no parts, or
    /// nullptr) when nothing is inside.
    std::unique_ptr<TShapeMultipart>
    IntersectWithParallelogram(const TModelParallelogram& Parallelogram);
    /// Narrows DC's clip to the area, its points placed by Transformator.
    /// Answers the clip DC had before (none: std::nullopt), which the
    /// caller hands back to RestoreClipRgn; an empty region changes nothing.
    /// When building the area fails (an Exception), DC keeps its clip and
    /// the answer is that clip all the same; other failures restore the clip
    /// and pass on.
    std::optional<TRegion> IntersectClipRgn(TDeviceContext& DC,
                                            TCoordinateTransformator& Transformator);
    /// Selects OldRegion (none: no clip) as DC's clip.
    static void RestoreClipRgn(TDeviceContext& DC, const std::optional<TRegion>& OldRegion);
    /// Distance from Point to the area's boundary, InsideDistance inside it
    /// and for an empty region.
    double DistanceTo(const TModelPoint& Point, double InsideDistance);
    /// Whether Point lies in the area; true for an empty region.
    bool IsPointInside(const TModelPoint& Point);

    // -- Conversions ------------------------------------------------------------------

    /// The area's Bezier chains become the polygon, mode psmBeziers, in one
    /// update ("Преобразование области отсечения в кривые Безье"); nothing
    /// in that mode.
    void ConvertToBeziers();
    /// The area flattened into closed polylines becomes the polygon, mode
    /// psmPolyline, in one update ("Преобразование области отсечения в
    /// полигон"); nothing in that mode.
    void ConvertToPolygon();

    // -- The polygon's owner events -------------------------------------------------

    TUndoManager* GetUndoManager() override { return TOwnedObject::GetUndoManager(); }
    /// The polygon changed: the cached curves go, change bit 1.
    void FigureChanged(TFigure* Sender, TFigureChanges Changes) override;

private:
    /// The area's chains flattened into closed polylines (MaxPoints per
    /// chain, 0: no limit).
    std::unique_ptr<TShapePolygon> FlattenedArea(int MaxPoints);
    void InUpdate(const TUndoCaption& Caption, const std::function<void()>& Change);

    TTwinSlot FCom;
    std::unique_ptr<TShapePolygon> FRegion;
    std::string FTitle;
    TPolySmoothMode FSmoothMode = psmPolyline;
    std::unique_ptr<TShapeMultipart> FBeziers;
};

} // namespace ovl
