// Adding input elements from plain arrays and from shape figures.

#include "platform/rtl/Format.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnExceptions.h"
#include "triangulation/kernel/TrnFigureSets.h"

#include <array>

namespace ovl {

namespace {

/// Undo captions of AddModifier by kind: one part, several parts.
constexpr std::array<std::array<TResStringRec, 2>, 5> STrnAddModifiers{{
    {TResStringRec{"Добавление новой красящей линии"},
     TResStringRec{"Добавление новых красящих линий"}},
    {TResStringRec{"Добавление новой отсекающей линии"},
     TResStringRec{"Добавление новых отсекающих линий"}},
    {TResStringRec{"Добавление новой линии, запрещающей изолинии"},
     TResStringRec{"Добавление новых линий, запрещающих изолинии"}},
    {TResStringRec{"Добавление новой линии, расставляющей высотные отметки на изолиниях"},
     TResStringRec{"Добавление новых линий, расставляющих высотные отметки на изолиниях"}},
    {TResStringRec{"Добавление новой линии, расставляющей бергштрихи на изолиниях"},
     TResStringRec{"Добавление новых линий, расставляющих бергштрихи на изолиниях"}},
}};
/// Raised when the arrays hold fewer entries than the counts ask.
constexpr const char* STrnInputIndexTooLarge = "Индекс списка слишком велик (%d)";

// Raises EListError, before anything changes, unless PartCounts names
// PartNumber non-negative counts whose points (and heights, when Zs is not
// empty) are all there.
void CheckInputArrays(std::span<const TModelPoint> Points, std::span<const int> PartCounts,
                      int PartNumber, std::span<const double> Zs)
{
    if (PartNumber > static_cast<int>(PartCounts.size()))
        throw EListError(Format(STrnInputIndexTooLarge, static_cast<int>(PartCounts.size())));
    // Summed in 64 bits, since several int counts together can exceed the int range.
    std::int64_t Total = 0;
    for (int p = 0; p < PartNumber; ++p) {
        if (PartCounts[p] < 0)
            throw EListError(Format(STrnInputIndexTooLarge, PartCounts[p]));
        Total += PartCounts[p];
    }
    // Surplus points are accepted and left unused; only a shortage is an error.
    if (Total > static_cast<std::int64_t>(Points.size()))
        throw EListError(Format(STrnInputIndexTooLarge, static_cast<int>(Points.size())));
    if (!Zs.empty() && Total > static_cast<std::int64_t>(Zs.size()))
        throw EListError(Format(STrnInputIndexTooLarge, static_cast<int>(Zs.size())));
}

// The figure's points as flat arrays, with its heights when it has them.
struct TFigureArrays {
    TModelPointDynArray Points;
    // Number of points in each part, in the order the parts follow one another in Points.
    TIntegerDynArray PartCounts;
    // Left empty when no heights were asked for or the figure has none; the adding methods then
    // use one common height.
    TDoubleDynArray Zs;
};

TFigureArrays ArraysOf(const TShapeMultipart& Figure, bool WithZs)
{
    TFigureArrays A;
    A.Points = Figure.GetAllPointsFlat(&A.PartCounts);
    if (WithZs && Figure.HasZ())
        A.Zs = Figure.GetAllZsFlat();
    return A;
}

} // namespace

// Adds one height point. Pos is passed by reference, so the caller sees the rounded position that
// was stored.
TTrnSource* TTriangulation::AddSource(TModelPoint& Pos, double AZ, std::int32_t AId, bool WithoutZ)
{
    Pos.X = RoundFlat(Pos.X);
    Pos.Y = RoundFlat(Pos.Y);
    // Tested after rounding, on the very values to be stored, and before the update starts, so
    // that a refused value adds no source.
    for (double V : {Pos.X, Pos.Y, AZ})
        CheckTrnValueStorable(V, DataFormat());
    TTrnSource* Source = nullptr;
    InUpdate(&STrnAddSource, [&] {
        Source = static_cast<TTrnSource*>(GetSources().Add());
        Source->SetPosition3D({Pos.X, Pos.Y, AZ});
        Source->SetId(AId);
        Source->SetWithoutZ(WithoutZ);
    });
    return Source;
}

// Makes a single region from all the parts, listed in the model or standing free. A negative
// PartNumber gives nullptr, but zero still makes a region without setting its parts.
TTrnArea* TTriangulation::AddArea(std::span<const TModelPoint> Points,
                                  std::span<const int> PartCounts, bool AddToAreaList,
                                  std::span<const double> Zs, double EqualZ, int PartNumber)
{
    if (PartNumber < 0)
        return nullptr;
    // Has to come before Invalidate, so that bad arrays raise their error while the built model is
    // still intact.
    CheckInputArrays(Points, PartCounts, PartNumber, Zs);
    Invalidate();
    TTrnArea* Area = nullptr;
    // Holds an unlisted region while it is filled, so an exception on the way deletes it.
    std::unique_ptr<TTrnArea> Free;
    InUpdate(PartNumber == 1 ? &STrnAddArea : &STrnAddAreas, [&] {
        if (AddToAreaList) {
            Area = static_cast<TTrnArea*>(GetAreas().Add());
        } else {
            Free = std::make_unique<TTrnArea>(&GetAreas());
            Area = Free.get();
        }
        if (PartNumber > 0)
            Area->SetPartNumber(PartNumber);
        Area->SetCommonZ(EqualZ);
        // Runs on across the parts and is not reset: with counts 3 and 4 the second part starts at
        // Points[3].
        std::size_t k = 0;
        for (int p = 0; p < PartNumber; ++p) {
            Area->SetPartPointCount(p, PartCounts[p]);
            for (int i = 0; i < PartCounts[p]; ++i, ++k) {
                // Heights run parallel to the points, hence the same index k; without them each
                // point gets EqualZ.
                const double Z = Zs.empty() ? EqualZ : Zs[k];
                Area->SetPoint3D(p, i, {RoundFlat(Points[k].X), RoundFlat(Points[k].Y), Z});
            }
        }
    });
    Free.release(); // the caller owns a region outside the set
    return Area;
}

TTrnArea* TTriangulation::AddPolygon(std::span<const TModelPoint> Points,
                                     std::span<const int> PartCounts, int PartNumber, double EqualZ,
                                     std::span<const double> Zs)
{
    return AddArea(Points, PartCounts, true, Zs, EqualZ, PartNumber);
}

TTrnArea* TTriangulation::AddPolygon(std::span<const TModelPoint> Points, double EqualZ,
                                     std::span<const double> Zs)
{
    // The span below points at this local, which is enough because the counts are only needed
    // during the call. No points at all make a region with one empty part.
    const int Count = static_cast<int>(Points.size());
    return AddPolygon(Points, std::span<const int>(&Count, 1), 1, EqualZ, Zs);
}

// Unlike AddArea, turns each part into a breakline of its own and returns the last one. PartNumber
// 0 adds none and returns nullptr, though the model is invalidated all the same.
TTrnBreak* TTriangulation::AddPolyline(std::span<const TModelPoint> Points,
                                       std::span<const int> PartCounts, int PartNumber, bool Smooth,
                                       double EqualZ, std::span<const double> Zs)
{
    if (PartNumber < 0)
        return nullptr;
    CheckInputArrays(Points, PartCounts, PartNumber, Zs);
    Invalidate();
    TTrnBreak* Line = nullptr;
    InUpdate(PartNumber == 1 ? &STrnAddBreak : &STrnAddBreaks, [&] {
        // One running index serves all lines, so each part continues in Points where the one
        // before it ended.
        std::size_t k = 0;
        for (int j = 0; j < PartNumber; ++j) {
            Line = static_cast<TTrnBreak*>(GetBreaks().Add());
            Line->SetPointCount(PartCounts[j]);
            Line->SetSmooth(Smooth);
            for (int i = 0; i < PartCounts[j]; ++i, ++k) {
                const double Z = Zs.empty() ? EqualZ : Zs[k];
                Line->SetPoint3D(i, {RoundFlat(Points[k].X), RoundFlat(Points[k].Y), Z});
            }
        }
    });
    return Line;
}

TTrnBreak* TTriangulation::AddPolyline(std::span<const TModelPoint> Points, bool Smooth,
                                       double EqualZ, std::span<const double> Zs)
{
    const int Count = static_cast<int>(Points.size());
    return AddPolyline(Points, std::span<const int>(&Count, 1), 1, Smooth, EqualZ, Zs);
}

// Adds one modifier for each part, all with the same kind and colour, and returns the last. Unlike
// the other adding methods it also returns nullptr for PartNumber 0, before the model is
// invalidated.
TTrnModifier* TTriangulation::AddModifier(std::span<const TModelPoint> Points,
                                          std::span<const int> PartCounts, int PartNumber,
                                          TTrnModifierKind Kind, TColor Color)
{
    if (PartNumber <= 0)
        return nullptr;
    // Kind picks the caption row below, so this must come before that lookup. The type is
    // unsigned, so only the upper end needs a test.
    if (Kind > tmkBergstrich)
        throw ETrnException(STrnModifierBadKind);
    CheckInputArrays(Points, PartCounts, PartNumber, {});
    Invalidate();
    TTrnModifier* Modifier = nullptr;
    // The second index picks the caption for one part or for several.
    InUpdate(&STrnAddModifiers[Kind][PartNumber == 1 ? 0 : 1], [&] {
        std::size_t k = 0;
        for (int j = 0; j < PartNumber; ++j) {
            Modifier = static_cast<TTrnModifier*>(GetModifiers().Add());
            Modifier->SetPointCount(PartCounts[j]);
            Modifier->SetKind(Kind);
            Modifier->SetColor(Color);
            // Points are passed on as given, without the RoundFlat used for regions and
            // breaklines.
            for (int i = 0; i < PartCounts[j]; ++i, ++k)
                Modifier->SetPoint(i, Points[k]);
        }
    });
    return Modifier;
}

TTrnModifier* TTriangulation::AddModifier(std::span<const TModelPoint> Points,
                                          TTrnModifierKind Kind, TColor Color)
{
    // The whole array becomes one part; an empty array therefore adds a modifier without points.
    const int Count = static_cast<int>(Points.size());
    return AddModifier(Points, std::span<const int>(&Count, 1), 1, Kind, Color);
}

// Adds all parts of the figure as one region. Its own heights win; EqualZ fills in when the figure
// has none.
TTrnArea* TTriangulation::AddPolygonFigure(TShapeMultipart* Polygon, double EqualZ,
                                           bool AddToAreaList)
{
    if (!Polygon)
        throw ETrnException(STrnNoPolygon);
    const TFigureArrays A = ArraysOf(*Polygon, true);
    return AddArea(A.Points, A.PartCounts, AddToAreaList, A.Zs, EqualZ,
                   static_cast<int>(A.PartCounts.size()));
}

TTrnBreak* TTriangulation::AddPolylineFigure(TShapeMultipart* Polyline, bool Smooth, double EqualZ)
{
    if (!Polyline)
        throw ETrnException(STrnNoPolyline);
    // Kept in a local because AddPolyline receives only views into these arrays. Each part of the
    // figure becomes a separate breakline.
    const TFigureArrays A = ArraysOf(*Polyline, true);
    return AddPolyline(A.Points, A.PartCounts, static_cast<int>(A.PartCounts.size()), Smooth,
                       EqualZ, A.Zs);
}

TTrnModifier* TTriangulation::AddModifierFigure(TShapeMultipart* Polyline, TTrnModifierKind Kind,
                                                TColor Color)
{
    if (!Polyline)
        throw ETrnException(STrnNoPolyline);
    // Heights are not fetched, since a modifier stores plan points only.
    const TFigureArrays A = ArraysOf(*Polyline, false);
    return AddModifier(A.Points, A.PartCounts, static_cast<int>(A.PartCounts.size()), Kind, Color);
}

} // namespace ovl
