// The editing commands that change a polyline or polygon as a whole.

#include "base/values/Angles.h"
#include "figures/FigurePack.h"
#include "geometry/curves/PolyLengths.h"
#include "geometry/primitives/Distances.h"
#include "geometry/primitives/PointMath.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "geometry/primitives/RectifyPolygon.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeValueRows.h"
#include "shapes/overlay/GeometricNet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ovl {

namespace {

using shape_detail::At;

// The message of the EShapeError that CheckPolyline throws when a joining command meets a figure
// whose type is not ptPolyline.
constexpr const char* SOnlyForPolylines =
    "Данная операция может быть применена только для полилиний";

// These captions go by address to InUpdate or BeginUpdate, one for each kind of edit made here;
// ShortenPart and PolylineCarve use captions declared elsewhere.
constexpr TResStringRec SCombineFigures{"Создание фигуры из других"};
constexpr TResStringRec SPolygonSimplify{"Упрощение структуры полигона"};
constexpr TResStringRec SPolygonRectify{"Выпрямление углов полигона"};
constexpr TResStringRec SMakeFillet{"Скругление угла фигуры"};
constexpr TResStringRec SIntermediate{"Вставка промежуточных точек"};
constexpr TResStringRec SDeleteClosePoints{"Удаление близких точек"};
constexpr TResStringRec SDeleteExcessPoints{"Удаление лишних точек"};
constexpr TResStringRec SBifurcate{"Добавление нового контура по умолчанию"};
constexpr TResStringRec SSplitPolyline{"Расщепление полилинии"};
constexpr TResStringRec SUniteContours{"Объединение контуров полилинии"};

/// Radians short of a half turn within which a vertex counts as straight.
constexpr double StraightTolerance = 1e-9;

/// A mitred corner is held to this many times the offset.
constexpr double MitreLimit = 4;

/// One part with its values; a value row is empty where the figure carries
/// none.
struct TPartRows {
    // P sets the length of the part. M and Z are either empty or exactly as long as P, and the
    // methods below keep that as long as rows are filled from sources that carry the same values.
    TModelPointDynArray P;
    TDoubleDynArray M, Z;

    int Count() const { return static_cast<int>(P.size()); }
    // Which values are copied depends on From, not on this row set. Mixing sources with and
    // without M in one target would leave M shorter than P.
    void Append(const TPartRows& From, int Index)
    {
        P.push_back(From.P[At(Index)]);
        if (!From.M.empty())
            M.push_back(From.M[At(Index)]);
        if (!From.Z.empty())
            Z.push_back(From.Z[At(Index)]);
    }
    /// Appends the place at fraction T of the segment from point I to J.
    void AppendBetween(const TPartRows& From, int I, int J, double T)
    {
        // T is not clamped here, so a T outside 0..1 gives a place on the extended line. With A =
        // (0, 0), B = (10, 0) and T = 0.3 the new point is (3, 0), and M values 2 and 4 give 2.6.
        const TModelPoint& A = From.P[At(I)];
        const TModelPoint& B = From.P[At(J)];
        P.push_back({A.X + T * (B.X - A.X), A.Y + T * (B.Y - A.Y)});
        if (!From.M.empty())
            M.push_back(From.M[At(I)] + T * (From.M[At(J)] - From.M[At(I)]));
        if (!From.Z.empty())
            Z.push_back(From.Z[At(I)] + T * (From.Z[At(J)] - From.Z[At(I)]));
    }
    // An empty value row stays empty instead of being filled with zeros, because emptiness is what
    // marks the figure as carrying no such value.
    void Resize(int Count)
    {
        P.resize(At(Count));
        if (!M.empty())
            M.resize(At(Count));
        if (!Z.empty())
            Z.resize(At(Count));
    }
    void Reverse()
    {
        std::reverse(P.begin(), P.end());
        std::reverse(M.begin(), M.end());
        std::reverse(Z.begin(), Z.end());
    }
    /// The first Length along the part (the end's values interpolated);
    /// nothing when Length <= 0, everything when it reaches the end.
    void CutAtLength(double Length)
    {
        // Emptying P also empties M and Z, which StoreRows later accepts as rows of length 0.
        if (Length <= 0) {
            Resize(0);
            return;
        }
        double Covered = 0;
        // With vertices at 0, 3 and 7 along a line and Length 5, the first segment is passed whole
        // (Covered = 3) and the second gives T = (5 - 3) / 4 = 0.5, so the part ends at 5. If the
        // loop runs out, Length reached the end and nothing is cut.
        for (int k = 0; k + 1 < Count(); ++k) {
            const double S = ModelDistance(P[At(k)], P[At(k + 1)]);
            if (Covered + S > Length) {
                // Exactly at a vertex the part ends there, not with a
                // repeated point.
                if (Length == Covered) {
                    Resize(k + 1);
                    return;
                }
                // S cannot be 0 here: Length is greater than Covered, yet less than Covered + S.
                const double T = (Length - Covered) / S;
                TPartRows End;
                End.AppendBetween(*this, k, k + 1, T);
                // Vertices 0 to k stay and vertex k + 1 is kept only as a slot, which the
                // interpolated end then overwrites in each row present.
                Resize(k + 2);
                P.back() = End.P.back();
                if (!M.empty())
                    M.back() = End.M.back();
                if (!Z.empty())
                    Z.back() = End.Z.back();
                return;
            }
            Covered += S;
        }
    }
};

// Adds the segments between vertices From and To. It returns 0 when To is not beyond From, so an
// empty part measured up to Count() - 1 = -1 is harmless.
double RunLength(const TModelPointDynArray& P, int From, int To)
{
    double L = 0;
    for (int k = From; k < To; ++k)
        L += ModelDistance(P[At(k)], P[At(k + 1)]);
    return L;
}

} // namespace

// -- Helpers of the members ----------------------------------------------------------

namespace {

// The rows are copies, so callers can go on editing the figure while they read from them. M and Z
// are filled only where the figure has the matching matrix.
TPartRows RowsOf(const TShapeMultipart& F, int PartIndex)
{
    TPartRows R;
    R.P = F.GetPartPoints(PartIndex);
    if (const TDoubleDynMatrix* Ms = F.MsRef())
        R.M = (*Ms)[At(PartIndex)];
    if (const TDoubleDynMatrix* Zs = F.ZsRef())
        R.Z = (*Zs)[At(PartIndex)];
    return R;
}

/// Writes Rows into part PartIndex (inside the caller's update).
void StoreRows(TShapeMultipart& F, int PartIndex, const TPartRows& Rows)
{
    // The figure's own dimension decides which values are written. If it carries M or Z but Rows
    // has none, zeros of the same length as the points go in, so the rows stay in step.
    F.SetPartPoints(PartIndex, Rows.P);
    if (F.MsRef())
        F.SetPartMs(PartIndex, Rows.M.empty() ? TDoubleDynArray(Rows.P.size()) : Rows.M);
    if (F.ZsRef())
        F.SetPartZs(PartIndex, Rows.Z.empty() ? TDoubleDynArray(Rows.P.size()) : Rows.Z);
}

/// StoreRows for a part rewritten from its own rows: the points that stay at
/// its start and at its end keep their selection flags and objects, the
/// points between them go and new ones take their place.
void StoreRowsKeepingEnds(TShapeMultipart& F, int PartIndex, const TPartRows& Rows)
{
    // Old refers to the figure's live points, so both matching ends must be counted before
    // DeletePoints changes them.
    const TModelPointDynArray& Old = F.GetPartPoints(PartIndex);
    const std::size_t Shorter = std::min(Old.size(), Rows.P.size());
    std::size_t Head = 0, Tail = 0;
    while (Head < Shorter && SameModelPoint(Old[Head], Rows.P[Head]))
        ++Head;
    // Head + Tail stays below the shorter length so that no point is counted in both ends. Without
    // this limit, a part made of repeated points could make Gone or Fresh negative.
    while (Head + Tail < Shorter &&
           SameModelPoint(Old[Old.size() - 1 - Tail], Rows.P[Rows.P.size() - 1 - Tail]))
        ++Tail;
    // Old points A B C D rewritten as A B X give Head = 2 and Tail = 0, so Gone = 2 and Fresh = 1:
    // C and D are deleted and one new point is inserted at index 2.
    const int Gone = static_cast<int>(Old.size() - Head - Tail);
    const int Fresh = static_cast<int>(Rows.P.size() - Head - Tail);
    if (Gone > 0)
        F.DeletePoints(PartIndex, static_cast<int>(Head), Gone);
    F.InsertPoints(PartIndex, static_cast<int>(Head), Fresh);
    // The part now has as many points as Rows, so coordinates and values can be written over it
    // without shifting any point that was kept.
    StoreRows(F, PartIndex, Rows);
}

/// The whole geometry as rows of matrices (value matrices empty where the
/// figure has none).
struct TGeometry {
    // Row i of M and Z belongs to part i of P. Add relies on all three having the same number of
    // rows beforehand, so code that calls Add after Of must first pad the matrices the figure
    // lacks, as CombineFrom does.
    TModelPointDynMatrix P;
    TDoubleDynMatrix M, Z;

    static TGeometry Of(const TShapeMultipart& F)
    {
        TGeometry G;
        G.P = F.GetAllPoints();
        if (F.MsRef())
            G.M = *F.MsRef();
        if (F.ZsRef())
            G.Z = *F.ZsRef();
        return G;
    }
    // A missing value row is added as zeros, so the matrices grow together even for figures
    // without M or Z; StoreInto leaves the surplus out.
    void Add(const TPartRows& R)
    {
        P.push_back(R.P);
        M.push_back(R.M.empty() ? TDoubleDynArray(R.P.size()) : R.M);
        Z.push_back(R.Z.empty() ? TDoubleDynArray(R.P.size()) : R.Z);
    }
    /// Stores it into F in F's dimension.
    void StoreInto(TShapeMultipart& F) const
    {
        // The target decides the dimension: a matrix is passed on only if F carries that value,
        // otherwise an empty one goes in its place.
        F.SetAllPointsMZ(P, F.MsRef() ? M : TDoubleDynMatrix(), F.ZsRef() ? Z : TDoubleDynMatrix());
    }
};

// Makes a figure with no parts that has the poly type of F and the given owner. The cast relies on
// CloneEmpty returning a figure of F's own kind.
std::unique_ptr<TShapeMultipart> EmptyLike(const TShapeMultipart& F, IFigureEvents* Owner)
{
    std::unique_ptr<TFigure> Figure = F.CloneEmpty(Owner);
    std::unique_ptr<TShapeMultipart> Result(static_cast<TShapeMultipart*>(Figure.release()));
    Result->SetPolyType(F.PolyType());
    Result->SetPartNumber(0);
    return Result;
}

// Every type other than ptPolyline counts as closed, which decides whether the side from the last
// point back to the first exists for the commands below.
bool IsClosed(const TShapeMultipart& F)
{
    return F.PolyType() != ptPolyline;
}

} // namespace

// -- Simplification and breaking ------------------------------------------------------

bool TShapeMultipart::PolygonSimplify(bool ForceOrder, bool RemoveExcessPoints)
{
    CheckNotReadOnly();
    // Rebuilding open lines as contours would change their geometry.
    if (PolyType() == ptPolyline)
        return false;
    // The net takes its precision from the bounds of the whole figure before the contours go in,
    // then works out the topology. The figure itself is only read until the final InUpdate.
    TGeometricNet Net(1);
    Net.SetPrecisionByBounds(ModelRectOfParts(GetAllPoints()));
    Net.InsertContours(GetAllPoints(), MsRef(), ZsRef(), 0, true);
    Net.ProceedStack();
    Net.BuildTopology();
    if (RemoveExcessPoints)
        Net.RemoveSuperfluousNodes();
    // Without ForceOrder, a net that is not complex means there is nothing to rebuild: the figure
    // keeps its points as they are and the caller gets false.
    if (!ForceOrder && !Net.Complex())
        return false;
    TGeometry G;
    // A null pointer is passed for values the figure does not carry, which leaves that matrix of G
    // empty.
    Net.ExtractPolygon(G.P, MsRef() ? &G.M : nullptr, ZsRef() ? &G.Z : nullptr, -1, true);
    InUpdate(&SPolygonSimplify, [&] { G.StoreInto(*this); });
    return true;
}

// Fills Parts with separate ownerless figures and leaves this one unchanged. Contours that lie
// inside another contour stay together with it, so holes are not turned into figures of their own.
void TShapeMultipart::PolygonBreak(TMultipartList& Parts)
{
    Parts.clear();
    std::unique_ptr<TShapeMultipart> Clone(static_cast<TShapeMultipart*>(this->Clone(false)));
    // A single part has nothing to be separated from, so its clone is returned as it stands,
    // without simplification.
    if (PartNumber() == 1) {
        Parts.push_back(std::move(Clone));
        return;
    }
    // PolygonSimplify starts with CheckNotReadOnly, so a clone that took over the read-only state
    // would throw there.
    Clone->SetReadOnly(false);
    Clone->PolygonSimplify(true, true);
    const TModelPointDynMatrix& Contours = Clone->GetAllPoints();
    const int N = static_cast<int>(Contours.size());
    // For each contour, the index of the first other contour found to contain it, or -1 if it lies
    // in none.
    std::vector<int> Container(At(N), -1);
    bool Nested = false;
    for (int i = 0; i < N; ++i) {
        const TModelPointDynArray& C = Contours[At(i)];
        if (C.size() < 3)
            continue;
        // The middle of the first side stands for the whole contour. A vertex would be a poorer
        // witness, since contours can touch at a vertex and the test would then fall on a border.
        const TModelPoint Test{(C[0].X + C[1].X) / 2, (C[0].Y + C[1].Y) / 2};
        for (int j = 0; j < N; ++j) {
            const TModelPointDynArray& Other = Contours[At(j)];
            if (j != i && Other.size() >= 3 &&
                PointInPolygon(Test, Other.data(), static_cast<int>(Other.size()))) {
                Container[At(i)] = j;
                Nested = true;
                // The first container found is enough, innermost or not, because the grouping
                // below follows the chain outwards.
                break;
            }
        }
    }
    if (!Nested) {
        Clone->UncombineTo(&Parts, nullptr);
        return;
    }
    // Each contour goes with its outermost container, in the order of the
    // contours; a chain longer than the contours is a cycle and stops.
    std::vector<std::vector<int>> Groups(At(N));
    // If contour 0 lies in 1 and 1 in 2, Container is {1, 2, -1}. Contour 0 is then led through 1
    // to 2, so Groups[2] becomes {0, 1, 2} and the other two groups stay empty and are skipped.
    for (int i = 0; i < N; ++i) {
        int Outer = i;
        for (int Steps = 0; Container[At(Outer)] >= 0 && Steps < N; ++Steps)
            Outer = Container[At(Outer)];
        Groups[At(Outer)].push_back(i);
    }
    for (int i = 0; i < N; ++i) {
        if (Groups[At(i)].empty())
            continue;
        std::unique_ptr<TShapeMultipart> Piece;
        // The piece is created as a polygon class that carries the same values as this figure: M
        // and Z, M alone, Z alone or neither.
        switch (GetShapeType()) {
        case 15:
            Piece = std::make_unique<TShapePolygonMZ>(nullptr);
            break;
        case 25:
            Piece = std::make_unique<TShapePolygonM>(nullptr);
            break;
        case 35:
            Piece = std::make_unique<TShapePolygon_Z>(nullptr);
            break;
        default:
            Piece = std::make_unique<TShapePolygon>(nullptr);
            break;
        }
        TGeometry G;
        for (int Member : Groups[At(i)])
            G.Add(RowsOf(*Clone, Member));
        // RowsOf and Add may have supplied zero rows for values the figure lacks; StoreInto passes
        // on only those that Piece carries.
        G.StoreInto(*Piece);
        Parts.push_back(std::move(Piece));
    }
}

// -- Corners --------------------------------------------------------------------------

void TShapeMultipart::PolygonRectifyAlong(double AlignDirecton)
{
    CheckNotReadOnly();
    TGeometry G = TGeometry::Of(*this);
    for (std::size_t i = 0; i < G.P.size(); ++i) {
        // RectifyPolygon is given the part's rows to change in place. Where the figure has no M or
        // Z, this throwaway row takes their place, since G.M[i] or G.Z[i] would not exist.
        TDoubleDynArray NoValues;
        RectifyPolygon(G.P[i], G.M.empty() ? NoValues : G.M[i], G.Z.empty() ? NoValues : G.Z[i],
                       AlignDirecton);
    }
    // All parts are straightened in the copy first, so the figure changes in a single step.
    InUpdate(&SPolygonRectify, [&] { G.StoreInto(*this); });
}

// Uses the figure's own average angle as the direction to align with.
void TShapeMultipart::PolygonRectify()
{
    PolygonRectifyAlong(AverageAngle());
}

namespace {

/// A vertex with its neighbours, the lengths of its two sides and its
/// angle T between them, in radians.
struct TCorner {
    TModelPoint Prev, V, Next;
    // A is the length of the side towards Prev and B of the side towards Next. T is pi at a
    // straight vertex, pi / 2 at a right angle and 0 where the line folds back on itself.
    double A = 0, B = 0, T = 0;
};

/// The corner at PointIndex of a part; false when the vertex has not two
/// neighbours (a polyline's end) or a side of length 0.
bool CornerAt(const TModelPointDynArray& P, int PointIndex, bool Closed, TCorner& C)
{
    const int Count = static_cast<int>(P.size());
    if (Count <= 2 || PointIndex < 0 || PointIndex >= Count)
        return false;
    if (!Closed && (PointIndex == 0 || PointIndex == Count - 1))
        return false;
    // Adding Count - 1 rather than subtracting 1 keeps the index from going negative: point 0 of 4
    // has point 3 before it. On an open line the ends were already refused, so the wrap happens
    // only on closed parts.
    C.Prev = P[At((PointIndex + Count - 1) % Count)];
    C.V = P[At(PointIndex)];
    C.Next = P[At((PointIndex + 1) % Count)];
    C.A = ModelDistance(C.V, C.Prev);
    C.B = ModelDistance(C.V, C.Next);
    // A side of length 0 has no direction, and the division below would fail on it.
    if (C.A == 0 || C.B == 0)
        return false;
    const double Cos =
        ((C.V.X - C.Prev.X) * (C.V.X - C.Next.X) + (C.V.Y - C.Prev.Y) * (C.V.Y - C.Next.Y)) /
        (C.A * C.B);
    // Rounding can push the cosine slightly past 1 or -1, where acos returns NaN; the clamp
    // prevents that.
    C.T = std::acos(std::clamp(Cos, -1.0, 1.0));
    return true;
}

} // namespace

double TShapeMultipart::GetMaxFilletRadius(int PartIndex, int PointIndex) const
{
    TCorner C;
    if (PartIndex < 0 || PartIndex >= PartNumber() ||
        !CornerAt(GetAllPoints()[At(PartIndex)], PointIndex, IsClosed(*this), C))
        return 0;
    // A straight vertex has no corner to round.
    if (std::numbers::pi - C.T < StraightTolerance)
        return 0;
    // An arc of radius R touches each side at R / tan(T / 2) from the vertex, and that distance
    // must fit on the shorter side. A right angle with sides 10 and 5 allows a radius of 5.
    const double R = std::tan(C.T / 2) * std::min(C.A, C.B);
    return std::isfinite(R) ? R : 0;
}

bool TShapeMultipart::MakeFillet(int PartIndex, int PointIndex, int FilletPointNumber,
                                 double Radius)
{
    CheckNotReadOnly();
    // Bad indices, a line's end, a straight vertex and a side of length 0 all give a maximum of 0
    // and leave through the next test, so the lookups after it are in range.
    const double R = std::min(Radius, GetMaxFilletRadius(PartIndex, PointIndex));
    // Written as a negation so that a NaN radius is refused too.
    if (!(R > 0))
        return false;
    // An arc needs at least its two tangent points, and Step divides by N - 1.
    const int N = std::max(FilletPointNumber, 2);
    TCorner Corner;
    // The result can be ignored: a positive maximum radius means CornerAt has already succeeded
    // for this same vertex.
    CornerAt(GetAllPoints()[At(PartIndex)], PointIndex, IsClosed(*this), Corner);
    const auto& [Prev, V, Next, SideA, SideB, T] = Corner;
    const double D1 = GetSegmentAngle(Prev, V, true);
    const double D2 = GetSegmentAngle(V, Next, true);
    // Left is true when the line turns left at V, with both directions taken in 0..2 pi. The
    // second case handles the wrap: D1 = 3 pi / 2 and D2 = 0 is a left turn because D1 - pi = pi /
    // 2 is greater than 0.
    const bool Left = D1 < std::numbers::pi ? (D1 < D2 && D2 < D1 + std::numbers::pi)
                                            : (D2 > D1 || D1 - std::numbers::pi > D2);
    // The centre lies on the bisector of the corner, R / sin(T / 2) from V. With Prev (0, 0), V
    // (10, 0), Next (10, 5) and R = 5, ToCentre is 3 pi / 4, the distance about 7.07 and the
    // centre (5, 5).
    const double ToCentre = Left ? D1 + std::numbers::pi - T / 2 : D1 - std::numbers::pi + T / 2;
    const TModelPoint C = PolarPoint(V, ToCentre, R / std::sin(T / 2));
    const double Start =
        Left ? ToCentre + (T + std::numbers::pi) / 2 : ToCentre - (T + std::numbers::pi) / 2;
    // The arc sweeps pi - T in the direction of the turn, from the tangent point on the incoming
    // side to the one on the outgoing side. In the same example Start is 3 pi / 2, at (5, 0), and
    // the last point lies at 2 pi, at (10, 5).
    const double Step = (Left ? 1 : -1) * (std::numbers::pi - T) / (N - 1);
    TModelPointDynArray Arc;
    for (int k = 0; k < N; ++k)
        Arc.push_back(PolarPoint(C, Start + k * Step, R));
    // The points are checked before the update opens, so coordinates that overflow leave the
    // figure untouched.
    for (const TModelPoint& A : Arc)
        if (!std::isfinite(A.X) || !std::isfinite(A.Y))
            return false;
    // The corner's values must be read before it is deleted; every point of the arc then receives
    // them.
    const double M = MsRef() ? GetM(PartIndex, PointIndex) : 0;
    const double Z = ZsRef() ? GetZ(PartIndex, PointIndex) : 0;
    bool Done = false;
    InUpdate(&SMakeFillet, [&] {
        try {
            DeletePoint(PartIndex, PointIndex);
            InsertPoints(PartIndex, PointIndex, N);
            for (int k = 0; k < N; ++k) {
                SetPoint(PartIndex, PointIndex + k, Arc[At(k)]);
                if (MsRef())
                    SetM(PartIndex, PointIndex + k, M);
                if (ZsRef())
                    SetZ(PartIndex, PointIndex + k, Z);
            }
            Done = true;
        } catch (const Exception&) {
            // False tells the caller that the points were not placed.
            Done = false;
        }
    });
    return Done;
}

// -- Points ----------------------------------------------------------------------------

bool TShapeMultipart::Intermediate(double MaxRibLength, int MaxPointNumber)
{
    CheckNotReadOnly();
    const bool Closed = IsClosed(*this);
    const double L =
        Closed ? PartsPolygonPerimeter(GetAllPoints()) : PartsPolylineLength(GetAllPoints());
    // With no rib length given, the allowed number of points sets it instead. If both limits are
    // missing, there is nothing to work from.
    if (MaxRibLength <= 0) {
        if (MaxPointNumber <= 0)
            return false;
        MaxRibLength = L / MaxPointNumber;
    }
    if (MaxPointNumber > 0) {
        if (PointNumber() > MaxPointNumber)
            return false;
        // A rib length that is too short for the point limit is widened: for L = 100, a limit of 9
        // and ribs of 5, 9 * 5 is below 100, so the length becomes 100 / 10 = 10.
        if (MaxPointNumber * MaxRibLength < L)
            MaxRibLength = L / (MaxPointNumber + 1);
    }
    // Stops a figure of length 0, and a NaN, before the length is used as a divisor.
    if (!(MaxRibLength > 0))
        return false;
    // The points to add after each point of each part.
    std::vector<std::vector<int>> Added(GetAllPoints().size());
    bool Any = false;
    for (std::size_t i = 0; i < GetAllPoints().size(); ++i) {
        const TModelPointDynArray& P = GetAllPoints()[i];
        const int Count = static_cast<int>(P.size());
        Added[i].assign(P.size(), 0);
        // A closed part of more than two points also has the side from its last point to its
        // first. For an empty part this gives -1 or 0 and the loop does not run.
        const int Segments = Closed && Count > 2 ? Count : Count - 1;
        for (int k = 0; k < Segments; ++k) {
            const double S = ModelDistance(P[At(k)], P[At((k + 1) % Count)]);
            if (S > MaxRibLength) {
                // The quotient counts added points, not pieces: a side of 10 with a limit of 3
                // gets 3 points and so 4 pieces of 2.5.
                Added[i][At(k)] = static_cast<int>(std::trunc(S / MaxRibLength));
                Any = true;
            }
        }
    }
    if (!Any)
        return false;
    InUpdate(&SIntermediate, [&] {
        for (int i = 0; i < PartNumber(); ++i) {
            const std::vector<int>& Counts = Added[At(i)];
            if (std::all_of(Counts.begin(), Counts.end(), [](int n) { return n == 0; }))
                continue;
            const TPartRows Old = RowsOf(*this, i);
            TPartRows New;
            for (int k = 0; k < Old.Count(); ++k) {
                New.Append(Old, k);
                const int n = Counts[At(k)];
                // Three added points lie at the fractions 0.25, 0.5 and 0.75, and M and Z are
                // interpolated with them. The modulo leads the last point of a closed part back to
                // point 0.
                for (int m = 1; m <= n; ++m)
                    New.AppendBetween(Old, k, (k + 1) % Old.Count(), double(m) / (n + 1));
            }
            // The new points go in where they lie, so that the selection
            // flags and objects stay with the points that had them; then
            // the part's rows, now of the same length, take the values.
            for (int k = Old.Count() - 1; k >= 0; --k)
                if (Counts[At(k)] > 0)
                    InsertPoints(i, k + 1, Counts[At(k)]);
            // The insertions ran from the back so that the earlier indices held, and the part now
            // matches New in length; this call replaces whatever coordinates and values the
            // inserted points had.
            StoreRows(*this, i, New);
        }
    });
    return true;
}

namespace {

// The fewest points the deleting commands leave in a part that had more: 3 for a closed part, 2
// for a line.
int MinimumCount(const TShapeMultipart& F)
{
    return IsClosed(F) ? 3 : 2;
}

} // namespace

bool TShapeMultipart::DeleteClosePoints(double Precision, bool CheckOnly)
{
    if (!CheckOnly) {
        CheckNotReadOnly();
        // The method first calls itself as a check, so that no update is opened when nothing would
        // be deleted.
        if (!DeleteClosePoints(Precision, true))
            return false;
    }
    const int Minimum = MinimumCount(*this);
    const bool Closed = IsClosed(*this);
    bool Deleted = false;
    // The return value of Walk matters only for the check. When points are really deleted it
    // returns false, and Deleted carries the result.
    auto Walk = [&] {
        for (int i = 0; i < PartNumber(); ++i) {
            if (PartPointNumber(i) <= Minimum)
                continue;
            const int Count = PartPointNumber(i);
            // A closed part starts from its first point, so that its last point is measured across
            // the closing side; an open line starts from its last point.
            TModelPoint Kept = Closed ? GetPoint(i, 0) : GetPoint(i, Count - 1);
            // Going backwards, a deletion does not shift the points still to be visited. The
            // starting point is never a candidate, so it survives.
            for (int n = Closed ? Count - 1 : Count - 2; n >= (Closed ? 1 : 0); --n) {
                // The distance is taken to the last point kept, not to the neighbour just deleted,
                // so a chain of short steps is thinned rather than lost. For a line at 0, 1, 2, 3
                // and a Precision of 1.5, points 2 and 0 go and 1 and 3 stay.
                if (ModelDistance(GetPoint(i, n), Kept) > Precision) {
                    Kept = GetPoint(i, n);
                    continue;
                }
                if (CheckOnly)
                    return true;
                DeletePoint(i, n);
                Deleted = true;
                if (PartPointNumber(i) <= Minimum)
                    break;
            }
        }
        return false;
    };
    if (CheckOnly)
        return Walk();
    InUpdate(&SDeleteClosePoints, [&] { Walk(); });
    return Deleted;
}

bool TShapeMultipart::DeleteExcessPoints(double Precision, bool CheckOnly)
{
    const int Minimum = MinimumCount(*this);
    const bool Closed = IsClosed(*this);
    // One pass over part i: deletes (unless CheckOnly) the runs of excess
    // points; true when it found one.
    auto Pass = [&](int i) {
        bool Found = false;
        const int Count = PartPointNumber(i);
        TModelPoint Kept = Closed ? GetPoint(i, 0) : GetPoint(i, Count - 1);
        // Point n is excess when it lies within Precision of the segment that would replace it,
        // from its predecessor to the last point kept. Point 0 is never tested, as it has no
        // predecessor here.
        auto Excess = [&](int n) {
            return ModelSegmentDistance(GetPoint(i, n), GetPoint(i, n - 1), Kept, true) <=
                   Precision;
        };
        for (int n = Closed ? Count - 1 : Count - 2; n >= 1 && PartPointNumber(i) > Minimum; --n) {
            if (!Excess(n)) {
                Kept = GetPoint(i, n);
                continue;
            }
            Found = true;
            if (CheckOnly)
                return true;
            // The run grows towards the start while the next point is also excess and one more can
            // go without passing the minimum. On a straight line of 5 points, First moves from 3
            // to 1, and points 1 to 3 are deleted in one call, leaving the two ends.
            int First = n;
            while (First - 1 >= 1 && PartPointNumber(i) - (n - First + 1) > Minimum &&
                   Excess(First - 1))
                --First;
            DeletePoints(i, First, n - First + 1);
            // The loop's decrement continues just before the deleted run, with Kept unchanged.
            n = First;
        }
        return Found;
    };
    auto Run = [&] {
        bool Any = false;
        for (int i = 0; i < PartNumber(); ++i) {
            // A pass is repeated until it finds nothing, because each deletion gives the remaining
            // points new segments to be measured against.
            while (PartPointNumber(i) > Minimum && Pass(i)) {
                Any = true;
                if (CheckOnly)
                    return true;
            }
        }
        return Any;
    };
    // The check also succeeds when only close points are left to delete. It comes before
    // CheckNotReadOnly, so a read-only figure can be asked.
    if (CheckOnly)
        return Run() || DeleteClosePoints(Precision, true);
    CheckNotReadOnly();
    if (!DeleteExcessPoints(Precision, true))
        return false;
    InUpdate(&SDeleteExcessPoints, [&] {
        // If no point is excess, the check must have succeeded because of close points, so those
        // are deleted instead.
        if (!Run())
            DeleteClosePoints(Precision, false);
    });
    return true;
}

// Adds a small part beyond the upper right corner of the bounds, one Distance away in X and in Y.
// With Xmax = 10, Ymax = 20 and Distance = 1, a closed figure gets the square from (11, 21) to
// (12, 22) and a polyline the diagonal between those points.
void TShapeMultipart::Bifurcate(double Distance)
{
    CheckNotReadOnly();
    const TModelRect B = Bounds();
    const double X = B.Xmax, Y = B.Ymax, D = Distance;
    const TModelPointDynArray Points =
        IsClosed(*this) ? TModelPointDynArray{{X + D, Y + D},
                                              {X + 2 * D, Y + D},
                                              {X + 2 * D, Y + 2 * D},
                                              {X + D, Y + 2 * D}}
                        : TModelPointDynArray{{X + D, Y + D}, {X + 2 * D, Y + 2 * D}};
    InUpdate(&SBifurcate, [&] { AddPart(Points); });
}

// -- Splitting and joining polylines ---------------------------------------------------

namespace {

/// Where a polyline splits: part, index, vertex or segment, and the
/// fraction along the segment.
struct TSplitPlace {
    // The place stays at -1 until one is found. T has a meaning only when IsVertex is false; Index
    // is then the start of the segment.
    int Part = -1;
    int Index = -1;
    bool IsVertex = false;
    double T = 0;
};

bool FindSplitPlace(const TShapeMultipart& F, const TModelPoint& Point, double Delta,
                    TSplitPlace& Place)
{
    const TModelPointDynMatrix& Parts = F.GetAllPoints();
    TNearestElement Nearest;
    const double D = PolylineMatrixDistance(Point, Parts, true, &Nearest);
    // Refuses a figure where no nearest element was found and a point farther off than Delta; the
    // negated comparison also refuses a NaN distance.
    if (Nearest.Part < 0 || !(D <= Delta))
        return false;
    Place.Part = Nearest.Part;
    Place.Index = Nearest.Index;
    Place.IsVertex = Nearest.IsVertex;
    const TModelPointDynArray& P = Parts[At(Place.Part)];
    if (!Place.IsVertex) {
        const TModelPoint& A = P[At(Place.Index)];
        const TModelPoint& B = P[At(Place.Index + 1)];
        const double L2 = (B.X - A.X) * (B.X - A.X) + (B.Y - A.Y) * (B.Y - A.Y);
        // Projects Point onto the segment. For A = (0, 0), B = (10, 0) and Point = (3, 1) this is
        // 30 / 100 = 0.3. A segment of length 0 splits at its start.
        Place.T = L2 > 0 ? ((Point.X - A.X) * (B.X - A.X) + (Point.Y - A.Y) * (B.Y - A.Y)) / L2 : 0;
        Place.T = std::clamp(Place.T, 0.0, 1.0);
    }
    if (Place.IsVertex) {
        // A split at the very first or very last vertex of the figure would leave one of the two
        // lines without points. The ends of parts in between are allowed, as the split then falls
        // between two parts.
        const bool VeryFirst = Place.Part == 0 && Place.Index == 0;
        const bool VeryLast =
            Place.Part == F.PartNumber() - 1 && Place.Index == static_cast<int>(P.size()) - 1;
        if (VeryFirst || VeryLast)
            return false;
    }
    return true;
}

} // namespace

// Asks the same search that SplitPolyline uses, without building new lines or needing a writable
// figure.
bool TShapeMultipart::CanSplitPolyline(const TModelPoint& Point, double Delta) const
{
    TSplitPlace Place;
    return PolyType() == ptPolyline && FindSplitPlace(*this, Point, Delta, Place);
}

bool TShapeMultipart::SplitPolyline(const TModelPoint& Point, double Delta,
                                    std::unique_ptr<TShapeMultipart>& NewLine1,
                                    std::unique_ptr<TShapeMultipart>& NewLine2)
{
    CheckNotReadOnly();
    NewLine1.reset();
    NewLine2.reset();
    TSplitPlace Place;
    if (!FindSplitPlace(*this, Point, Delta, Place))
        return false;
    // Whole parts before the split go to First and those after it to Second; only the part that is
    // hit is divided. This figure is not changed by this overload.
    TGeometry First, Second;
    for (int i = 0; i < Place.Part; ++i)
        First.Add(RowsOf(*this, i));
    const TPartRows Split = RowsOf(*this, Place.Part);
    TPartRows Head, Tail;
    const int Last = Split.Count() - 1;
    if (!Place.IsVertex) {
        for (int k = 0; k <= Place.Index; ++k)
            Head.Append(Split, k);
        // Both halves receive the split point with the same interpolated values, so the two lines
        // meet exactly there.
        Head.AppendBetween(Split, Place.Index, Place.Index + 1, Place.T);
        Tail.AppendBetween(Split, Place.Index, Place.Index + 1, Place.T);
        for (int k = Place.Index + 1; k <= Last; ++k)
            Tail.Append(Split, k);
    } else {
        // An inner vertex goes into both halves: with 4 vertices and Index 2, Head takes 0 to 2
        // and Tail 2 to 3. At vertex 0 Head stays empty and Tail takes the whole part; at the last
        // vertex it is the other way round.
        for (int k = 0; k <= Place.Index && Place.Index > 0; ++k)
            Head.Append(Split, k);
        for (int k = Place.Index; k <= Last && (Place.Index == 0 || Place.Index < Last); ++k)
            Tail.Append(Split, k);
    }
    First.Add(Head);
    Second.Add(Tail);
    for (int i = Place.Part + 1; i < PartNumber(); ++i)
        Second.Add(RowsOf(*this, i));
    // Drops the empty half of a split at a part's end, along with any empty parts the figure
    // already had. The same index is erased from P, M and Z so that the values stay with their
    // parts, and going backwards keeps the remaining indices valid.
    for (TGeometry* G : {&First, &Second})
        for (std::size_t i = G->P.size(); i-- > 0;)
            if (G->P[i].empty()) {
                G->P.erase(G->P.begin() + static_cast<std::ptrdiff_t>(i));
                G->M.erase(G->M.begin() + static_cast<std::ptrdiff_t>(i));
                G->Z.erase(G->Z.begin() + static_cast<std::ptrdiff_t>(i));
            }
    // The new lines are created only once the split is certain, so after a false result both
    // pointers are null.
    NewLine1 = EmptyLike(*this, nullptr);
    NewLine2 = EmptyLike(*this, nullptr);
    First.StoreInto(*NewLine1);
    Second.StoreInto(*NewLine2);
    return true;
}

bool TShapeMultipart::SplitPolyline(const TModelPoint& Point, double Delta,
                                    std::unique_ptr<TShapeMultipart>& NewLine)
{
    CheckNotReadOnly();
    NewLine.reset();
    std::unique_ptr<TShapeMultipart> NewLine1;
    if (!SplitPolyline(Point, Delta, NewLine1, NewLine))
        return false;
    // This figure becomes the first line, and the caller receives the second in NewLine.
    InUpdate(&SSplitPolyline, [&] { Assign(NewLine1.get()); });
    return true;
}

namespace {

/// How the ends of parts I and J meet: 0 not at all, else the first of
/// the four tests that holds.
int EndsMeet(const TModelPointDynArray& I, const TModelPointDynArray& J, double MaxDistance)
{
    // A part with fewer than two points has no two ends to join.
    if (I.size() < 2 || J.size() < 2)
        return 0;
    if (ModelDistance(J.front(), I.front()) <= MaxDistance)
        return 1;
    if (ModelDistance(J.back(), I.front()) <= MaxDistance)
        return 2;
    if (ModelDistance(J.back(), I.back()) <= MaxDistance)
        return 3;
    if (ModelDistance(J.front(), I.back()) <= MaxDistance)
        return 4;
    return 0;
}

void CheckPolyline(const TShapeMultipart& F)
{
    if (F.PolyType() != ptPolyline)
        throw EShapeError(SOnlyForPolylines);
}

} // namespace

bool TShapeMultipart::UnitePolylineContoursByEnds(double MaxDistance, bool CheckOnly)
{
    CheckPolyline(*this);
    CheckNotReadOnly();
    if (MaxDistance < 0)
        return false;
    // Looks only at parts after i. Earlier parts need no second look, since the ends of a joined
    // part are ends of parts that have already failed to meet them.
    auto Find = [&](int i, int& j) {
        for (j = i + 1; j < PartNumber(); ++j)
            if (int How = EndsMeet(GetAllPoints()[At(i)], GetAllPoints()[At(j)], MaxDistance))
                return How;
        return 0;
    };
    bool Joined = false;
    for (int i = 0; i < PartNumber(); ++i) {
        int j = 0;
        // The check stops at the first pair that meets and never opens an update.
        if (CheckOnly) {
            if (Find(i, j))
                return true;
            continue;
        }
        if (!Find(i, j))
            continue;
        // The update opens at the first join and closes after the last, so all the joins belong to
        // one edit and a figure without any gets none.
        if (!Joined)
            BeginUpdate(&SUniteContours);
        Joined = true;
        try {
            // Part i keeps its place and grows. Each join gives it a new end, so the search starts
            // again from i + 1 until nothing meets it.
            for (int How; (How = Find(i, j)) != 0;) {
                // The figure turns the head itself, so that its points keep
                // their selection flags and objects.
                if (How == 1 || How == 2)
                    InvertPartPointOrder(i);
                // The rows are read after the head was turned. The head now ends at the joint, and
                // turning the tail in cases 2 and 3 makes it start there.
                TPartRows Head = RowsOf(*this, i), Tail = RowsOf(*this, j);
                if (How == 2 || How == 3)
                    Tail.Reverse();
                // The tail's first point is left out, as the head's last point stands for both.
                // Parts (0, 0)-(5, 0) and (9, 0)-(5, 0) meet by case 3 and become (0, 0), (5, 0),
                // (9, 0).
                for (int k = 1; k < Tail.Count(); ++k)
                    Head.Append(Tail, k);
                StoreRows(*this, i, Head);
                // j is greater than i, so removing part j does not move part i.
                DeletePart(j);
            }
        } catch (...) {
            // Closes the update before the exception goes on, so that BeginUpdate is not left
            // without its pair.
            EndUpdate();
            throw;
        }
    }
    if (Joined)
        EndUpdate();
    return Joined;
}

bool TShapeMultipart::UnitePolylinesByEnds(TShapeMultipart* Figure, double MaxDistance,
                                           bool CheckOnly)
{
    CheckPolyline(*this);
    CheckNotReadOnly();
    if (MaxDistance < 0 || !Figure)
        return false;
    CheckPolyline(*Figure);
    // Only meetings between a part of this figure and a part of Figure count here; parts of one
    // figure that meet each other do not make the result true.
    bool Meet = false;
    for (const TModelPointDynArray& Mine : GetAllPoints())
        for (const TModelPointDynArray& Theirs : Figure->GetAllPoints())
            Meet = Meet || EndsMeet(Mine, Theirs, MaxDistance) != 0;
    if (!Meet || CheckOnly)
        return Meet;
    InUpdate(&SUniteContours, [&] {
        // Figure's parts are appended first and then all parts are joined by their ends, so parts
        // of this figure that meet each other are joined as well. Figure itself is only read.
        CombineFrom(Figure);
        UnitePolylineContoursByEnds(MaxDistance, false);
    });
    return true;
}

// -- Parallel copies, shortening and carving -------------------------------------------

void TShapeMultipart::MakeParallelPolylines(double Step, int RightLineNumber, int LeftLineNumber,
                                            TMultipartList* NewLines) const
{
    if (!NewLines)
        return;
    NewLines->clear();
    const bool Closed = IsClosed(*this);
    // Builds one copy moved by Offset, positive to the left of the line's direction and negative
    // to the right. M and Z are carried over unchanged.
    auto Copy = [&](double Offset) {
        TGeometry G;
        for (int i = 0; i < PartNumber(); ++i) {
            TPartRows Rows = RowsOf(*this, i);
            const int Count = Rows.Count();
            if (Count < 2)
                continue;
            // The original points are read from the figure, because Rows.P is overwritten as the
            // loop goes and each vertex still needs its unmoved neighbour.
            const TModelPointDynArray& P = GetAllPoints()[At(i)];
            for (int k = 0; k < Count; ++k) {
                const bool Inner = k > 0 && k < Count - 1;
                double Angle = 0, Distance = Offset;
                // A vertex with two neighbours moves along its bisector. The ends of an open line
                // have only one side and move at right angles to it.
                if (Inner || Closed) {
                    const TModelPoint& Prev = P[At((k + Count - 1) % Count)];
                    const TModelPoint& Next = P[At((k + 1) % Count)];
                    Angle = GetBisectorAngle(Prev, P[At(k)], Next, 3);
                    // The bisector makes half the turn with each side, so
                    // the full distance lies 1 / cos(turn / 2) along it.
                    const double Turn =
                        GetSegmentAngle(P[At(k)], Next) - GetSegmentAngle(Prev, P[At(k)]);
                    // At a right-angled turn this is cos(pi / 4), about 0.707, so the vertex moves
                    // about 1.41 times the offset. The absolute value keeps the result the same
                    // when the difference of the two angles is off by a full turn.
                    const double Half = std::abs(std::cos(Turn / 2));
                    // Near a fold-back the cosine approaches 0 and the corner would shoot off; the
                    // lower bound of 1 / 4 holds it to 4 times the offset.
                    Distance = Offset / std::max(Half, 1 / MitreLimit);
                } else if (k == 0) {
                    Angle = GetSegmentAngle(P[0], P[1]) + std::numbers::pi / 2;
                } else {
                    Angle =
                        GetSegmentAngle(P[At(Count - 2)], P[At(Count - 1)]) + std::numbers::pi / 2;
                }
                Rows.P[At(k)] = PolarOffsetPoint(P[At(k)], Distance, Angle);
            }
            G.Add(Rows);
        }
        // If no part has at least two points, no line is added, so the list can be shorter than
        // the numbers asked for.
        if (G.P.empty())
            return;
        auto Line = EmptyLike(*this, nullptr);
        G.StoreInto(*Line);
        NewLines->push_back(std::move(Line));
    };
    // The right-hand lines come first in the list, then the left-hand ones, each side from the
    // nearest outwards: a Step of 2 and three lines give offsets -2, -4 and -6.
    for (int k = 1; k <= RightLineNumber; ++k)
        Copy(-Step * k);
    for (int k = 1; k <= LeftLineNumber; ++k)
        Copy(Step * k);
}

void TShapeMultipart::ShortenPart(int PartIndex, double Length)
{
    CheckPartIndex(PartIndex);
    TPartRows Rows = RowsOf(*this, PartIndex);
    // A length that reaches the end changes nothing, and this returns before the read-only check.
    // A Length of 0 or less goes on and empties the part.
    if (Length > 0 && Length >= RunLength(Rows.P, 0, Rows.Count() - 1))
        return;
    CheckNotReadOnly();
    Rows.CutAtLength(Length);
    InUpdate(&SMultipartSetPartPoints, [&] { StoreRowsKeepingEnds(*this, PartIndex, Rows); });
}

void TShapeMultipart::PolylineCarve(int PartIndex, int PointIndex, const TModelPoint& CutPoint,
                                    double CarveGap)
{
    CheckPartIndex(PartIndex);
    const TPartRows Rows = RowsOf(*this, PartIndex);
    const int Count = Rows.Count();
    // PointIndex names the start of a segment, so the last point is refused, and so is every index
    // of a part with fewer than two points.
    if (PointIndex < 0 || PointIndex > Count - 2)
        throw EShapeError(SShapeBadPointIndex);
    CheckNotReadOnly();
    const TModelPoint& A = Rows.P[At(PointIndex)];
    const TModelPoint& B = Rows.P[At(PointIndex + 1)];
    const double L2 = (B.X - A.X) * (B.X - A.X) + (B.Y - A.Y) * (B.Y - A.Y);
    const double T =
        L2 > 0 ? ((CutPoint.X - A.X) * (B.X - A.X) + (CutPoint.Y - A.Y) * (B.Y - A.Y)) / L2 : 0;
    // The part up to the foot F and the part from F on, each ending at F.
    TPartRows Before, After;
    for (int k = 0; k <= PointIndex; ++k)
        Before.Append(Rows, k);
    Before.AppendBetween(Rows, PointIndex, PointIndex + 1, T);
    // After is collected from the part's end back to the foot. Both rows therefore finish at the
    // foot, and CutAtLength can trim the gap from each in the same way.
    for (int k = Count - 1; k > PointIndex; --k)
        After.Append(Rows, k);
    After.AppendBetween(Rows, PointIndex, PointIndex + 1, T);
    const double Half = CarveGap / 2;
    const double BeforeLength = RunLength(Before.P, 0, Before.Count() - 1);
    const double AfterLength = RunLength(After.P, 0, After.Count() - 1);
    // Half the gap comes off each side, measured along the line and across vertices if need be. On
    // a straight part from 0 to 100 with the foot at 40 and a gap of 10, Before is cut to 0..35
    // and After to 45..100.
    Before.CutAtLength(BeforeLength - Half);
    After.CutAtLength(AfterLength - Half);
    // Puts the second piece back into the direction of the original part.
    After.Reverse();
    InUpdate(&SShapeChangeCoordinates, [&] {
        // A side no longer than half the gap disappears. With the foot at 40 of 100 and a gap of
        // 100, the 40 before it is used up and only 90..100 remains, stored in the same part.
        if (BeforeLength > Half && AfterLength > Half) {
            // The gap's two ends go in as new points and the part splits
            // between them, so every point keeps what it carries.
            InsertPoints(PartIndex, PointIndex + 1, 2);
            SplitPart(PartIndex, PointIndex + 2);
            StoreRowsKeepingEnds(*this, PartIndex, Before);
            StoreRowsKeepingEnds(*this, PartIndex + 1, After);
        } else if (AfterLength > Half) {
            StoreRowsKeepingEnds(*this, PartIndex, After);
        } else if (BeforeLength > Half) {
            StoreRowsKeepingEnds(*this, PartIndex, Before);
        } else {
            // The gap swallows both sides, so the whole part goes.
            DeletePart(PartIndex);
        }
    });
}

// -- Combining ----------------------------------------------------------------------------

void TShapeMultipart::CombineFrom(TShapeMultipart* A)
{
    CombineFrom(A, nullptr, false);
}

void TShapeMultipart::CombineFrom(TShapeMultipart* A, TShapeMultipart* B, bool ClearExistingParts)
{
    std::vector<TFigure*> Figures;
    // A null A or B is simply left out here, whereas a null inside a list makes the list overload
    // throw.
    for (TShapeMultipart* F : {A, B})
        if (F)
            Figures.push_back(F);
    CombineFrom(&Figures, ClearExistingParts);
}

void TShapeMultipart::CombineFrom(const TFigurePack& Figures, bool ClearExistingParts)
{
    std::vector<TFigure*> List;
    for (int i = 0; i < Figures.Count(); ++i)
        List.push_back(Figures.GetFigure(i));
    CombineFrom(&List, ClearExistingParts);
}

void TShapeMultipart::CombineFrom(const std::vector<TFigure*>* Figures, bool ClearExistingParts)
{
    if (!Figures)
        return;
    CheckNotReadOnly();
    std::vector<TShapeMultipart*> Items;
    // Every entry is checked before any geometry is gathered, so a null or a figure of another
    // kind throws while this figure is still unchanged.
    for (TFigure* Figure : *Figures) {
        if (!Figure)
            throw EShapeError(SNilFigureInList);
        auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure);
        if (!Multipart)
            throw EShapeError(SNotAFigureInList);
        Items.push_back(Multipart);
    }
    TGeometry G = ClearExistingParts ? TGeometry() : TGeometry::Of(*this);
    // TGeometry::Of leaves M without rows when the figure has none. Padding it to one row per
    // existing part keeps the rows that Add appends level with P.
    if (!MsRef())
        G.M.assign(G.P.size(), {});
    if (!ZsRef())
        G.Z.assign(G.P.size(), {});
    for (TShapeMultipart* Item : Items)
        for (int i = 0; i < Item->PartNumber(); ++i) {
            // Parts are copied in list order after the existing ones. Since nothing is stored
            // until all are gathered, this figure may itself be in the list.
            TPartRows Rows = RowsOf(*Item, i);
            // Values this figure cannot hold are dropped; values it holds but Item lacks become
            // zeros in Add.
            if (!MsRef())
                Rows.M.clear();
            if (!ZsRef())
                Rows.Z.clear();
            G.Add(Rows);
        }
    InUpdate(&SCombineFigures, [&] { G.StoreInto(*this); });
}

void TShapeMultipart::CombineFrom(const TModelPointDynMatrix& A)
{
    CombineFrom(A, TModelPointDynMatrix(), false);
}

// Appends the parts of A and then those of B. They come without values, so in a figure that
// carries M or Z their points get zeros. Both matrices are copied before the figure is written.
void TShapeMultipart::CombineFrom(const TModelPointDynMatrix& A, const TModelPointDynMatrix& B,
                                  bool ClearExistingParts)
{
    CheckNotReadOnly();
    TGeometry G = ClearExistingParts ? TGeometry() : TGeometry::Of(*this);
    if (!MsRef())
        G.M.assign(G.P.size(), {});
    if (!ZsRef())
        G.Z.assign(G.P.size(), {});
    for (const TModelPointDynMatrix* Parts : {&A, &B})
        for (const TModelPointDynArray& Part : *Parts)
            G.Add(TPartRows{Part, {}, {}});
    InUpdate(&SCombineFigures, [&] { G.StoreInto(*this); });
}

// Makes one figure for each part, in order, of the same kind and poly type as this one and owned
// by NewOwner. This figure keeps all its parts.
void TShapeMultipart::UncombineTo(TMultipartList* NewFigures, IFigureEvents* NewOwner) const
{
    if (!NewFigures)
        throw EShapeError(SNoListForNewFigures);
    // Earlier contents of the list are discarded, so it ends up with exactly one entry per part
    // and empty if there are none.
    NewFigures->clear();
    for (int i = 0; i < PartNumber(); ++i) {
        auto Figure = EmptyLike(*this, NewOwner);
        TGeometry G;
        G.Add(RowsOf(*this, i));
        G.StoreInto(*Figure);
        NewFigures->push_back(std::move(Figure));
    }
}

} // namespace ovl
