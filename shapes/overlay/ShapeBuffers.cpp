#include "shapes/overlay/ShapeBuffers.h"

#include "geometry/primitives/Distances.h"
#include "geometry/primitives/Orientation.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "platform/rtl/ScratchArena.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/overlay/OverlayAnswerCheck.h"
#include "shapes/overlay/OverlayValidity.h"

#include <algorithm>
#include <cmath>
#include <memory_resource>
#include <numbers>
#include <utility>
#include <vector>

namespace ovl {
namespace {

TModelPoint Add(const TModelPoint& A, const TModelPoint& B)
{
    return {A.X + B.X, A.Y + B.Y};
}
TModelPoint Sub(const TModelPoint& A, const TModelPoint& B)
{
    return {A.X - B.X, A.Y - B.Y};
}
TModelPoint Scale(const TModelPoint& A, double S)
{
    return {A.X * S, A.Y * S};
}
double Dot(const TModelPoint& A, const TModelPoint& B)
{
    return A.X * B.X + A.Y * B.Y;
}

/// A segment of the walk: its vector, length, and Distance times its left
/// unit normal. Each is worked out once for the two joins at its ends.
struct TStep {
    TModelPoint V;
    double Length;
    TModelPoint Offset;
};

TStep StepOf(const TModelPoint& From, const TModelPoint& To, double Distance)
{
    TStep S;
    S.V = Sub(To, From);
    S.Length = std::hypot(S.V.X, S.V.Y);
    // The unit vector first: the products of large coordinates and a large
    // distance would overflow.
    S.Offset = S.Length > 0 ? TModelPoint{-S.V.Y / S.Length * Distance, S.V.X / S.Length * Distance}
                            : TModelPoint{0, 0};
    return S;
}

/// Point at Distance from Centre in the direction whose left normal is
/// Theta: (-sin, cos) for Side 1, its opposite for Side -1.
TModelPoint ArcPoint(const TModelPoint& Centre, double Distance, double Theta, double Side)
{
    return {Centre.X - Side * Distance * std::sin(Theta),
            Centre.Y + Side * Distance * std::cos(Theta)};
}

/// V turned by the angle of cosine Cos and sine Sin (counter-clockwise for
/// a positive sine).
TModelPoint Turned(const TModelPoint& V, double Cos, double Sin)
{
    return {V.X * Cos - V.Y * Sin, V.X * Sin + V.Y * Cos};
}

/// The turning angle from step In to step Out, 0 .. pi; 0 for a zero
/// segment.
double TurnAngle(const TStep& In, const TStep& Out)
{
    const double Lengths = In.Length * Out.Length;
    if (!(Lengths > 0))
        return 0;
    const double Cos = std::clamp(Dot(In.V, Out.V) / Lengths, -1.0, 1.0);
    const double T = std::acos(Cos);
    return std::isfinite(T) ? T : 0;
}

/// The two points of the inner side at M: where the offset lines of P-M and
/// M-C meet, or both offset ends at M when they meet behind P, beyond C or
/// not at all (a path that turns right back).
void InnerCorner(const TModelPoint& P, const TModelPoint& M, const TModelPoint& C,
                 const TModelPoint& Off1, const TModelPoint& Off2, TModelPoint& First,
                 TModelPoint& Second)
{
    First = Add(M, Off1);
    Second = Add(M, Off2);
    const TModelPoint A1 = Add(P, Off1), D1 = Sub(M, P);
    const TModelPoint A2 = Add(M, Off2), D2 = Sub(C, M);
    const double Denominator = CrossProduct(D1, D2);
    if (Denominator == 0)
        return;
    const double T = CrossProduct(Sub(A2, A1), D2) / Denominator;
    const TModelPoint X = Add(A1, Scale(D1, T));
    if (!std::isfinite(X.X) || !std::isfinite(X.Y))
        return;
    if (Dot(Sub(X, P), Sub(M, P)) < 0 || Dot(Sub(X, C), Sub(M, C)) < 0)
        return;
    First = Second = X;
}

/// Points of one outline under way, on the memory of its arena.
using TScratchPoints = std::pmr::vector<TModelPoint>;

/// The points left of the walk in order, those right of it in the order
/// they are met; the ring is start cap, left, end cap, right reversed.
struct TOutline {
    TScratchPoints Left;
    TScratchPoints Right;
};

/// How a join is written: as the sequence buffer defines it (two points a
/// side at every turn that is not nearly straight), or compact for an
/// outline that is united at once, where only the region counts.
enum class TJoins { Written, Compact };

/// The points of the round join at M from offset From to offset To (both
/// Distance from M) turning by T in Steps equal steps, clockwise for a
/// right turn: the rotation of one step is worked out once.
void AddArc(TScratchPoints& Outer, const TModelPoint& M, const TModelPoint& From,
            const TModelPoint& To, double T, int Steps, bool RightTurn)
{
    const double Angle = T / Steps;
    const double Cos = std::cos(Angle);
    const double Sin = RightTurn ? -std::sin(Angle) : std::sin(Angle);
    TModelPoint U = From;
    Outer.push_back(Add(M, U));
    for (int s = 1; s < Steps; ++s) {
        U = Turned(U, Cos, Sin);
        Outer.push_back(Add(M, U));
    }
    Outer.push_back(Add(M, To));
}

void AddJoin(TOutline& Outline, const TModelPoint& P, const TModelPoint& M, const TModelPoint& C,
             const TStep& InStep, const TStep& OutStep, int SegmentCount, TJoins Joins)
{
    const double T = TurnAngle(InStep, OutStep);
    // Written joins step twice as fine as the caps; an outline united at
    // once steps as the caps do, a full circle in SegmentCount steps, the
    // count the polygon's buffer is stated for.
    const double Circle = Joins == TJoins::Written ? std::numbers::pi : 2 * std::numbers::pi;
    const int F = static_cast<int>(T * SegmentCount / Circle);
    const TModelPoint& OffL = InStep.Offset;
    const TModelPoint& OffR2 = OutStep.Offset;
    if (F == 0 && T < std::numbers::pi * 1e-5) {
        const TModelPoint Half = Scale(Add(OffL, OffR2), 0.5);
        Outline.Left.push_back(Add(M, Half));
        Outline.Right.push_back(Sub(M, Half));
        return;
    }
    const bool RightTurn = Orientation(P, M, C) < 0;
    TModelPoint First, Second;
    InnerCorner(P, M, C, RightTurn ? Scale(OffL, -1) : OffL, RightTurn ? Scale(OffR2, -1) : OffR2,
                First, Second);
    TScratchPoints& Outer = RightTurn ? Outline.Left : Outline.Right;
    TScratchPoints& Inner = RightTurn ? Outline.Right : Outline.Left;
    if (Joins == TJoins::Compact && F == 0) {
        // Below one arc step the outer side is the one point where the
        // offset lines meet, Distance / cos(T / 2) out on the bisector: off
        // the round join by less than the caps' chords are, and smooth
        // rings, where most turns are that small, get one point a side per
        // vertex instead of two.
        const TModelPoint Miter = Scale(Add(OffL, OffR2), 1 / (1 + std::cos(T)));
        Outer.push_back(RightTurn ? Add(M, Miter) : Sub(M, Miter));
    } else if (RightTurn) {
        AddArc(Outer, M, OffL, OffR2, T, F + 1, true);
    } else {
        AddArc(Outer, M, Scale(OffL, -1), Scale(OffR2, -1), T, F + 1, false);
    }
    Inner.push_back(First);
    // Compact: where the offset lines meet, that point alone is the corner.
    if (Joins == TJoins::Written || Second.X != First.X || Second.Y != First.Y)
        Inner.push_back(Second);
}

/// Half a circle of K steps round Centre from the right offset point of
/// direction V, behind (Side 1) or in front of (Side -1) it, appended to Ring
/// so that the ring runs clockwise.
void AddCap(TModelPointDynArray& Ring, const TModelPoint& Centre, const TModelPoint& V, int K,
            double Distance, double Side)
{
    const double Step = std::numbers::pi / K;
    const double Cos = std::cos(Step), Sin = std::sin(Step);
    const TModelPoint Start = ArcPoint(Centre, Distance, std::atan2(V.Y, V.X), Side);
    // Written from the far end back, each point the next one turned on.
    const std::size_t First = Ring.size();
    Ring.resize(First + static_cast<std::size_t>(K) + 1);
    TModelPoint U = Sub(Start, Centre);
    Ring[First + static_cast<std::size_t>(K)] = Start;
    for (int j = 1; j < K; ++j) {
        U = Turned(U, Cos, Sin);
        Ring[First + static_cast<std::size_t>(K - j)] = Add(Centre, U);
    }
    Ring[First] = Sub(Centre, Sub(Start, Centre));
}

std::unique_ptr<TShapeMultipart> PolygonOf(const TModelPointDynArray& Ring)
{
    return TShapeMultipart::CreateNew<TShapePolygon>(Ring);
}

/// The walk of Points with the near ones dropped, into Walk (empty).
void WalkPoints(const TModelPointDynArray& Points, bool Closed, double Near, TScratchPoints& Walk)
{
    const std::size_t L = Points.size();
    const std::size_t Last = Closed ? L : L - 1;
    Walk.reserve(Last + 1);
    Walk.push_back(Points.front());
    for (std::size_t i = 1; i <= Last; ++i) {
        const TModelPoint& Q = Points[i % L];
        const TModelPoint V = Sub(Q, Walk.back());
        if (Dot(V, V) >= Near * Near)
            Walk.push_back(Q);
    }
}

} // namespace

std::unique_ptr<TShapeMultipart> CreatePointBuffer(const TModelPoint& Center, int SegmentCount,
                                                   TBufferApproximationMode Mode, double Distance)
{
    if (!(Distance > 0))
        return nullptr;
    const int N = std::clamp(SegmentCount, MinBufferSegmentCount, MaxBufferSegmentCount);
    double R = Distance;
    if (Mode == bamExternal)
        R = Distance / std::cos(std::numbers::pi / N);
    else if (Mode != bamInternal)
        // A regular N-gon of circumradius R has the area N R^2 sin(2 pi / N) / 2;
        // solving for pi Distance^2 gives R. (Taking Distance pi / (N tan(pi / N))
        // under the root instead makes that the apothem, and the polygon falls
        // short of the circle by cos^2(pi / N): a quarter for a hexagon.)
        R = Distance * std::sqrt(2 * std::numbers::pi / (N * std::sin(2 * std::numbers::pi / N)));
    TModelPointDynArray Ring(static_cast<std::size_t>(N));
    for (int i = 0; i < N; ++i) {
        const double A = 2 * std::numbers::pi * i / N;
        Ring[static_cast<std::size_t>(i)] = {Center.X + R * std::sin(A),
                                             Center.Y + R * std::cos(A)};
    }
    return PolygonOf(Ring);
}

namespace {

/// Appends to Rings the outline ring of CreatePolylineBuffer (Points not
/// empty, Distance > 0); for a compact outline of a closed walk, its two
/// sides apart (see CreateUnitedOutline).
void PolylineOutline(const TModelPointDynArray& Points, bool Closed, int SegmentCount,
                     double Distance, TJoins Joins, TModelPointDynMatrix& Rings)
{
    // Fewer than three segments would leave the caps without a step.
    const int N = std::max(SegmentCount, MinBufferSegmentCount);
    // The walk, its steps and both sides: room for two points a side per
    // vertex, as most joins add; more comes from the general allocator.
    const std::size_t Room = Points.size() + 1;
    TScratchArena Arena(Room * (5 * sizeof(TModelPoint) + sizeof(TStep)) + 256);
    TScratchPoints Walk(&Arena);
    WalkPoints(Points, Closed, Distance / 1000, Walk);
    if (Walk.size() < 2) {
        Rings.push_back(
            CreatePointBuffer(Walk.front(), N, bamEqualArea, Distance)->GetAllPoints().front());
        return;
    }
    const int K = N / 2;

    TOutline Outline{TScratchPoints(&Arena), TScratchPoints(&Arena)};
    Outline.Left.reserve(Walk.size() * 2);
    Outline.Right.reserve(Walk.size() * 2);
    std::pmr::vector<TStep> Steps(Walk.size() - 1, &Arena);
    for (std::size_t i = 0; i + 1 < Walk.size(); ++i)
        Steps[i] = StepOf(Walk[i], Walk[i + 1], Distance);
    for (std::size_t i = 1; i + 1 < Walk.size(); ++i)
        AddJoin(Outline, Walk[i - 1], Walk[i], Walk[i + 1], Steps[i - 1], Steps[i], N, Joins);
    const bool Loop = Joins == TJoins::Compact && Walk.size() >= 4 &&
                      Walk.front().X == Walk.back().X && Walk.front().Y == Walk.back().Y;
    if (Loop) {
        // The walk comes back to its start: a join there closes each side
        // on itself, where the caps would draw a whole circle round it.
        AddJoin(Outline, Walk[Walk.size() - 2], Walk.front(), Walk[1], Steps.back(), Steps.front(),
                N, Joins);
        Rings.emplace_back(Outline.Left.begin(), Outline.Left.end());
        Rings.emplace_back(Outline.Right.rbegin(), Outline.Right.rend());
        return;
    }

    TModelPointDynArray Ring;
    Ring.reserve(Outline.Left.size() + Outline.Right.size() + 2 * static_cast<std::size_t>(K) + 2);
    AddCap(Ring, Walk.front(), Steps.front().V, K, Distance, 1);
    Ring.insert(Ring.end(), Outline.Left.begin(), Outline.Left.end());
    AddCap(Ring, Walk.back(), Steps.back().V, K, Distance, -1);
    Ring.insert(Ring.end(), Outline.Right.rbegin(), Outline.Right.rend());
    Rings.push_back(std::move(Ring));
}

} // namespace

std::unique_ptr<TShapeMultipart> CreatePolylineBuffer(const TModelPointDynArray& Points,
                                                      bool Closed, int SegmentCount,
                                                      double Distance)
{
    if (Points.empty() || !(Distance > 0))
        return nullptr;
    TModelPointDynMatrix Rings;
    PolylineOutline(Points, Closed, SegmentCount, Distance, TJoins::Written, Rings);
    return TShapeMultipart::CreateNew<TShapePolygon>(std::move(Rings));
}

namespace {

/// CreateContoursBuffer with the joins written as Joins says; Counts (may
/// be nullptr) gets the number of rings of each contour that has any.
std::unique_ptr<TShapeMultipart> ContoursBuffer(const TModelPointDynMatrix& Contours, bool Closed,
                                                int SegmentCount, double Distance, TJoins Joins,
                                                TIntegerDynArray* Counts)
{
    if (!(Distance > 0))
        return nullptr;
    TModelPointDynMatrix Parts;
    for (const TModelPointDynArray& Contour : Contours) {
        // An empty contour has no buffer; the others still do.
        if (!Contour.empty()) {
            const std::size_t Before = Parts.size();
            PolylineOutline(Contour, Closed, SegmentCount, Distance, Joins, Parts);
            if (Counts)
                Counts->push_back(static_cast<std::int32_t>(Parts.size() - Before));
        }
    }
    if (Parts.empty())
        return nullptr;
    return TShapeMultipart::CreateNew<TShapePolygon>(std::move(Parts));
}

/// The join at M on the left side of the walk alone, for an outline whose
/// rings wind the same way round every point of the buffer: a round join
/// (or the point where the offset lines meet, below one arc step) where the
/// walk turns right, and where it turns left the point where the offset
/// lines meet, or the vertex itself between both offset ends when they meet
/// behind P or beyond C. Through the vertex, the ring's winding adds up the
/// bands of the two segments instead of cutting them off. Returns the area
/// a round join adds at most (0 for a left turn).
double AddOuterJoin(TScratchPoints& Left, const TModelPoint& P, const TModelPoint& M,
                    const TModelPoint& C, const TStep& InStep, const TStep& OutStep,
                    int SegmentCount, double CosStep, double Distance)
{
    // The cosine of the turn tells the joins below one arc step, most of a
    // smooth ring's, without the angle itself.
    const double Lengths = InStep.Length * OutStep.Length;
    const double Cos = Lengths > 0 ? std::clamp(Dot(InStep.V, OutStep.V) / Lengths, -1.0, 1.0) : 1;
    const bool BelowStep = Cos > CosStep;
    const TModelPoint& OffL = InStep.Offset;
    const TModelPoint& OffR2 = OutStep.Offset;
    if (BelowStep && Cos > std::cos(std::numbers::pi * 1e-5)) {
        Left.push_back(Add(M, Scale(Add(OffL, OffR2), 0.5)));
        return 0;
    }
    if (Orientation(P, M, C) < 0) {
        if (BelowStep) {
            Left.push_back(Add(M, Scale(Add(OffL, OffR2), 1 / (1 + Cos))));
            // The kite of the point where the offset lines meet.
            return std::sqrt((1 - Cos) / (1 + Cos)) * Distance * Distance;
        }
        const double T = std::acos(Cos);
        const int F = static_cast<int>(T * SegmentCount / (2 * std::numbers::pi));
        AddArc(Left, M, OffL, OffR2, T, F + 1, true);
        return T / 2 * Distance * Distance;
    }
    TModelPoint First, Second;
    InnerCorner(P, M, C, OffL, OffR2, First, Second);
    Left.push_back(First);
    if (Second.X != First.X || Second.Y != First.Y) {
        Left.push_back(M);
        Left.push_back(Second);
    }
    return 0;
}

/// The bounds of Ring (not empty), without copying it into a matrix.
TModelRect RingBounds(const TModelPointDynArray& Ring)
{
    TModelRect R{Ring.front().X, Ring.front().Y, Ring.front().X, Ring.front().Y};
    for (const TModelPoint& P : Ring) {
        R.Xmin = std::min(R.Xmin, P.X);
        R.Xmax = std::max(R.Xmax, P.X);
        R.Ymin = std::min(R.Ymin, P.Y);
        R.Ymax = std::max(R.Ymax, P.Y);
    }
    return R;
}

/// Appends to Rings the outer ring of Ring (at least three points, with
/// area) at Distance: Ring walked so that the polygon lies on its right
/// (Hole says which side that is), with AddOuterJoin at every vertex.
/// Returns the area of the pieces the ring's winding adds up: a band of
/// Distance along each segment and the round joins.
double OuterRing(const TModelPointDynArray& Ring, bool Hole, int SegmentCount, double Distance,
                 TModelPointDynMatrix& Rings)
{
    const std::size_t Room = Ring.size() + 1;
    TScratchArena Arena(Room * (4 * sizeof(TModelPoint) + sizeof(TStep)) + 256);
    TScratchPoints Walk(&Arena);
    // Clockwise positive: a shell runs clockwise, a hole counter-clockwise.
    const bool Reverse = (ModelPolygonArea(Ring, false) > 0) == Hole;
    // Points nearer than a thousandth of the distance are skipped, but no
    // more than the ring's own detail: far beyond its figure the ring would
    // shrink to a point, and its buffer to a circle round one vertex.
    const TModelRect Bounds = RingBounds(Ring);
    const double Near = std::min(
        Distance / 1000, 1e-6 * std::max(Bounds.Xmax - Bounds.Xmin, Bounds.Ymax - Bounds.Ymin));
    const std::size_t L = Ring.size();
    Walk.reserve(L + 1);
    Walk.push_back(Ring.front());
    for (std::size_t i = 1; i <= L; ++i) {
        const TModelPoint& Q = Ring[Reverse ? (L - i) % L : i % L];
        const TModelPoint V = Sub(Q, Walk.back());
        if (Dot(V, V) >= Near * Near)
            Walk.push_back(Q);
    }
    // The walk closes on its first point, also where its last point kept
    // came within the skipping distance of it.
    if (Walk.back().X != Walk.front().X || Walk.back().Y != Walk.front().Y)
        Walk.back() = Walk.front();
    const std::size_t Count = Walk.size() - 1;
    if (Count < 3)
        return -1;
    std::pmr::vector<TStep> Steps(Count, &Arena);
    double Pieces = 0;
    for (std::size_t i = 0; i < Count; ++i) {
        Steps[i] = StepOf(Walk[i], Walk[i + 1], Distance);
        Pieces += Steps[i].Length * Distance;
    }
    TScratchPoints Left(&Arena);
    Left.reserve(Count * 2);
    const double CosStep = std::cos(2 * std::numbers::pi / SegmentCount);
    for (std::size_t i = 0; i < Count; ++i) {
        const std::size_t Before = (i + Count - 1) % Count;
        Pieces += AddOuterJoin(Left, Walk[Before], Walk[i], Walk[i + 1], Steps[Before], Steps[i],
                               SegmentCount, CosStep, Distance);
    }
    Rings.emplace_back(Left.begin(), Left.end());
    return Pieces;
}

/// The distance of P from Ring's nearest edge, signed: positive inside the
/// ring (even-odd), negative outside.
double SignedRingDistance(const TModelPoint& P, const TModelPointDynArray& Ring)
{
    double Nearest = HUGE_VAL;
    for (std::size_t i = 0, n = Ring.size(); i < n; ++i)
        Nearest = std::min(Nearest, ModelSegmentDistance(P, Ring[i], Ring[(i + 1) % n], true));
    return PointInPolygonArray(P, Ring) ? Nearest : -Nearest;
}

/// Whether every point inside Ring lies within Distance of it, so that a
/// hole it bounds closes in the buffer at Distance. Its widest inscribed
/// circle is searched for by square cells, each split while a point of it
/// could lie deeper than Distance, as the pole of inaccessibility is: a
/// cell whose centre lies deeper answers no. A ring of many vertices, or
/// one whose circle is as wide as Distance to within the search's cells,
/// answers no: its outline stays and the engines trace what it winds round.
bool ErodesCompletely(const TModelPointDynArray& Ring, double Distance)
{
    constexpr std::size_t MostVertices = 4096;
    constexpr int MostCells = 4096;
    TModelRect Box;
    Box.Xmin = Box.Ymin = HUGE_VAL;
    Box.Xmax = Box.Ymax = -HUGE_VAL;
    for (const TModelPoint& P : Ring) {
        Box.Xmin = std::min(Box.Xmin, P.X);
        Box.Xmax = std::max(Box.Xmax, P.X);
        Box.Ymin = std::min(Box.Ymin, P.Y);
        Box.Ymax = std::max(Box.Ymax, P.Y);
    }
    const double Width = Box.Xmax - Box.Xmin, Height = Box.Ymax - Box.Ymin;
    if (2 * Distance >= std::min(Width, Height))
        return true;
    if (Ring.size() > MostVertices)
        return false;
    struct TCell {
        TModelPoint Centre;
        double Half;
        double Depth;
        double Reach() const { return Depth + Half * std::numbers::sqrt2; }
    };
    const auto Make = [&Ring](TModelPoint Centre, double Half) {
        return TCell{Centre, Half, SignedRingDistance(Centre, Ring)};
    };
    const auto Deeper = [](const TCell& A, const TCell& B) { return A.Reach() < B.Reach(); };
    std::vector<TCell> Cells;
    const double Side = std::min(Width, Height);
    for (double X = Box.Xmin; X < Box.Xmax; X += Side)
        for (double Y = Box.Ymin; Y < Box.Ymax; Y += Side)
            Cells.push_back(Make({X + Side / 2, Y + Side / 2}, Side / 2));
    std::make_heap(Cells.begin(), Cells.end(), Deeper);
    for (int Split = 0; !Cells.empty(); ++Split) {
        std::pop_heap(Cells.begin(), Cells.end(), Deeper);
        const TCell Cell = Cells.back();
        Cells.pop_back();
        if (Cell.Depth > Distance || Split > MostCells)
            return false;
        if (Cell.Reach() <= Distance)
            continue;
        const double H = Cell.Half / 2;
        for (const double DX : {-H, H})
            for (const double DY : {-H, H}) {
                Cells.push_back(Make({Cell.Centre.X + DX, Cell.Centre.Y + DY}, H));
                std::push_heap(Cells.begin(), Cells.end(), Deeper);
            }
    }
    return true;
}

} // namespace

std::unique_ptr<TShapeMultipart> CreateBufferOutline(const TModelPointDynMatrix& Rings,
                                                     int SegmentCount, double Distance,
                                                     double* BandBound)
{
    if (!(Distance > 0))
        return nullptr;
    const int N = std::max(SegmentCount, MinBufferSegmentCount);
    const std::vector<bool> Holes = EvenOddHoles(Rings);
    TModelPointDynMatrix Outline;
    double Bound = 0;
    for (std::size_t i = 0; i < Rings.size(); ++i) {
        // A hole the distance closes completely leaves nothing to wind
        // against: its outline past the ring's inradius would turn inside
        // out, round corners where the offset lines do not meet.
        if (Rings[i].empty() || (Holes[i] && ErodesCompletely(Rings[i], Distance)))
            continue;
        const double Pieces =
            RingHasArea(Rings[i]) ? OuterRing(Rings[i], Holes[i], N, Distance, Outline) : -1;
        if (Pieces >= 0) {
            Bound += Pieces;
            continue;
        }
        // A ring without area is a chain walked there and back: both
        // sides of it, as a closed sequence's outline gives them.
        TModelPointDynMatrix Sides;
        PolylineOutline(Rings[i], true, N, Distance, TJoins::Compact, Sides);
        for (const TModelPointDynArray& Side : Sides)
            Bound += std::abs(ModelPolygonArea(Side, false));
        Bound += std::numbers::pi * Distance * Distance;
        Outline.insert(Outline.end(), Sides.begin(), Sides.end());
    }
    if (BandBound)
        *BandBound = Bound;
    if (Outline.empty())
        return nullptr;
    return TShapeMultipart::CreateNew<TShapePolygon>(std::move(Outline));
}

std::unique_ptr<TShapeMultipart> CreateContoursBuffer(const TModelPointDynMatrix& Contours,
                                                      bool Closed, int SegmentCount,
                                                      double Distance)
{
    return ContoursBuffer(Contours, Closed, SegmentCount, Distance, TJoins::Written, nullptr);
}

std::unique_ptr<TShapeMultipart> CreateUnitedOutline(const TModelPointDynMatrix& Contours,
                                                     bool Closed, int SegmentCount, double Distance,
                                                     TIntegerDynArray* Counts)
{
    return ContoursBuffer(Contours, Closed, SegmentCount, Distance, TJoins::Compact, Counts);
}

} // namespace ovl

namespace ovl {

std::unique_ptr<TShapeMultipart> MakePartsBuffer(const TModelPointDynMatrix& Parts, bool Closed,
                                                 int SegmentCount, double Distance)
{
    return CreateContoursBuffer(Parts, Closed, SegmentCount, Distance);
}

std::unique_ptr<TShapeMultipart> TShapePoint::MakeBuffer(double Distance, int SegmentCount,
                                                         TBufferApproximationMode Mode) const
{
    return CreatePointBuffer(FPosition, SegmentCount, Mode, Distance);
}

} // namespace ovl
