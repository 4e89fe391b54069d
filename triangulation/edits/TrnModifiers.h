#pragma once
// Modifiers: open lines that paint, hide or mark the triangles they cross at
// the end of a build, or place labels and slope ticks where they cross the
// contour lines.

#include "base/values/Colors.h"
#include "figures/UndoTypes.h"
#include "shapes/figures/ShapeMultipartQueries.h"
#include "triangulation/kernel/TrnModel.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace ovl {

class TShapeMultipart;

/// What a modifier does.
enum TTrnModifierKind : std::uint8_t {
    tmkPainter,
    tmkCutter,
    tmkNoIsoline,
    tmkIsolineLabel,
    tmkBergstrich,
};

/// Captions of the modifier kinds, in the order of TTrnModifierKind.
inline constexpr std::array<const char*, 5> STrnModifierKindCaptions{
    "Краситель треугольников", "Отсечение невидимых треугольников", "Запрет на построение изолиний",
    "Высотные отметки на изолиниях", "Берштрихи на изолиниях"};

/// Caption of modifiers.
inline constexpr const char* STrnModifierCaption = "Модификатор триангуляции";
/// The name of a modifier in the version error of its stream.
inline constexpr const char* STrnModifierTypeName = "модификатор";
/// Raised for a point index outside the line (formatted with the index).
inline constexpr const char* STrnModifierBadIndex = "Индекс списка слишком велик (%d)";
/// Raised for a kind outside TTrnModifierKind.
inline constexpr const char* STrnModifierBadKind = "Недопустимый тип модификатора";
/// Undo captions of modifier edits.
inline constexpr TResStringRec SModifierChangeKind{"Изменение типа модификатора"};
inline constexpr TResStringRec SModifierChangeColor{"Изменение цвета модификатора"};

/// A modifier: an open line of plan points (no heights). Every edit is one
/// undo step that drops the built model.
class TTrnModifier : public TTrnFigure {
public:
    using TTrnFigure::TTrnFigure;
    static const TFigureClassInfo& StaticClass();
    TFigureClass ClassType() const override { return &StaticClass(); }
    int KindCode() const override { return TrnKindModifier; }
    /// A one-part polyline of the points; the caller owns it.
    std::unique_ptr<TShapeFigure> AsShape() override;

    /// Number of points.
    int GetPointCount() const { return static_cast<int>(FPoints.size()); }
    /// Sets it (below 0 counts as 0): new points are (0, 0), surplus points
    /// go from the end.
    void SetPointCount(int Value);
    /// As SetPointCount, but growing a line of two or more points divides
    /// its last segment evenly with the new points.
    void SetNewPointCount(int Value);
    /// Point Index; EListError STrnModifierBadIndex outside the line.
    TModelPoint GetPoint(int Index) const;
    /// Stores point Index; the same index test, raised before any change.
    void SetPoint(int Index, const TModelPoint& Point);
    /// All points.
    void GetModelPoints(TModelPointDynArray& LinePoints) const { LinePoints = FPoints; }
    /// The first PointNumber points of LinePoints become the line (EListError
    /// when it holds fewer).
    void SetModelPoints(int PointNumber, std::span<const TModelPoint> LinePoints);
    /// Inserts Point before PointIndex (0 .. count; EListError otherwise).
    void InsertPoint(int PointIndex, const TModelPoint& Point);
    /// Deletes point PointIndex; an index outside the line is ignored. The
    /// line may become empty.
    void DeletePoint(int PointIndex);
    /// Removes every point that repeats the next one in plan, as one edit.
    void Validate();

    /// What the line does.
    TTrnModifierKind Kind() const { return FKind; }
    /// ETrnException STrnModifierBadKind for a value outside TTrnModifierKind.
    void SetKind(int Value);
    /// The painter's triangle colour; the line's colour for the other kinds.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);

    /// Reports every crossing of the line with Poly (nothing for nullptr, an
    /// empty CrossFoundProc, fewer than two points or bounds that neither
    /// meet nor touch). With BezierPoly Poly's parts are Bezier chains,
    /// flattened first with BezierPrecision and BezierMaxPointNumber.
    void FindIntersections(const TShapeMultipart* Poly, bool BezierPoly,
                           const TPolyCrossFoundProc& CrossFoundProc, bool ReversePolyline,
                           double BezierPrecision, int BezierMaxPointNumber);

    /// Stream: the common header, Byte FKind, Int32 FColor, Int32 n, then n
    /// times Double X, Double Y.
    void SaveToStream(TStream& S) override;
    void LoadFromStream(TStream& S) override;
    /// Every point through Convertor.
    void TransformCoordinates(ICoordinateConvertor& Convertor) override;
    using TFigure::TransformCoordinates;
    /// Distance to the open line; InsideDistance is not used.
    double DistanceTo(const TModelPoint& Point, double InsideDistance) override;

    /// 2n − 1 handles for n points (none while read-only): the ends are
    /// atContact, the other points atMain, the odd handles the middles of
    /// the segments (atNew; dragging one inserts a point).
    int GetAdjustPointCount() override;
    TAdjustPoint GetAdjustPoint(int AdjustPointIndex,
                                TCoordinateTransformator* Transformator) override;
    void MoveAdjustPoint(int AdjustPointIndex, const TModelPoint& PrevPos,
                         const TModelPoint& CurPos, TMoveAdjustPointPhase Phase, TCanvas* Canvas,
                         TCoordinateTransformator* Transformator) override;
    /// Deletes the points of the even handles in Indices in one undo step;
    /// true when one went.
    bool DeleteAdjustPoints(std::span<const int> Indices) override;

    /// The points, model units.
    const TModelPointDynArray& Points() const { return FPoints; }
    /// Takes the fields as a file stored them, without a test or an undo
    /// step: for readers that fill a modifier before it is listed. AKind
    /// must be a TTrnModifierKind.
    void LoadStored(TTrnModifierKind AKind, TColor AColor, TModelPointDynArray&& APoints);

protected:
    std::string GetCaption() override { return STrnModifierCaption; }
    TModelRect GetBounds() override;
    void LoadElement(TStream& S) override;

private:
    /// The points, model units.
    TModelPointDynArray FPoints;
    TTrnModifierKind FKind = tmkPainter;
    TColor FColor = 0;
    /// Cached bounds, valid while cache mark 0 is set.
    TModelRect FBounds{};

    template <class TChange> void Change(const TUndoCaption& Caption, TChange&& Body);
    void CheckIndex(int Index) const;
};

} // namespace ovl
