/*
 * Converts the parts of a multipart figure into chains of cubic Bezier curves: a start point, then
 * two control points and an end point per segment. The B-spline and Catmull-Rom kinds slide a
 * window of four points along a part; the other kinds work out tangents at the ends of a chord and
 * fall back to a straight segment when that fails. FigureToBeziers keeps the lines straight and
 * just adds control points. The chains are gathered with their M and Z values and handed to the
 * new figure together; the source figure is only read.
 */
#include "shapes/render/Splines.h"

#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeTypes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ovl {

namespace {

struct TVec {
    double X = 0;
    double Y = 0;
};

TVec operator+(TVec a, TVec b)
{
    return {a.X + b.X, a.Y + b.Y};
}
TVec operator-(TVec a, TVec b)
{
    return {a.X - b.X, a.Y - b.Y};
}
TVec operator*(TVec a, double k)
{
    return {a.X * k, a.Y * k};
}
TVec operator/(TVec a, double k)
{
    return {a.X / k, a.Y / k};
}
double Dot(TVec a, TVec b)
{
    return a.X * b.X + a.Y * b.Y;
}
double Length(TVec a)
{
    return std::hypot(a.X, a.Y);
}
TVec Vec(const TModelPoint& p)
{
    return {p.X, p.Y};
}
TModelPoint Point(TVec v)
{
    return {v.X, v.Y};
}

/// Division that remembers a zero divisor instead of producing infinities,
/// so that a segment can fall back to a straight one.
class TCheckedDivision {
public:
    // The flag is never cleared, so a caller can chain divisions and test once at the end; an
    // object serves one segment.
    double Div(double a, double b)
    {
        if (b == 0) {
            FFailed = true;
            return 0;
        }
        return a / b;
    }
    TVec Div(TVec a, double b) { return {Div(a.X, b), Div(a.Y, b)}; }
    bool Failed() const { return FFailed; }

private:
    bool FFailed = false;
};

/// One part's Bezier chain with the values that go along with it (empty
/// where the figure carries none).
struct TChain {
    TModelPointDynArray Points;
    TDoubleDynArray Ms;
    TDoubleDynArray Zs;

    void Add(TVec Where, double M, double Z)
    {
        Points.push_back(Point(Where));
        Ms.push_back(M);
        Zs.push_back(Z);
    }
};

/// The whole result, row per part, ready for SetAllPointsMZ.
struct TChains {
    TModelPointDynMatrix Points;
    TDoubleDynMatrix Ms;
    TDoubleDynMatrix Zs;

    // Without M or Z the matching matrix stays empty instead of getting rows of zeros.
    void Add(TChain&& Chain, bool HasM, bool HasZ)
    {
        Points.push_back(std::move(Chain.Points));
        if (HasM)
            Ms.push_back(std::move(Chain.Ms));
        if (HasZ)
            Zs.push_back(std::move(Chain.Zs));
    }
};

bool IsClosedFigure(const TShapeMultipart& Figure)
{
    return IsPolygonShapeType(Figure.GetShapeType());
}

/// A free figure of Figure's class and poly type with no geometry of its own
/// yet.
std::unique_ptr<TShapeMultipart> EmptyCloneOf(const TShapeMultipart& Figure)
{
    std::unique_ptr<TFigure> Clone = Figure.CloneEmpty(nullptr);
    // The cast relies on CloneEmpty returning an object of Figure's own class.
    std::unique_ptr<TShapeMultipart> Result(static_cast<TShapeMultipart*>(Clone.release()));
    Result->SetPolyType(Figure.PolyType());
    return Result;
}

/// How far the inner control points stray beyond the box of the ends.
double Excursion(TVec A, TVec B, std::initializer_list<TVec> Inner)
{
    const double XMin = std::min(A.X, B.X), XMax = std::max(A.X, B.X);
    const double YMin = std::min(A.Y, B.Y), YMax = std::max(A.Y, B.Y);
    // The largest overshoot along one axis, not a diagonal distance: ends (0,0) and (10,0) with
    // the inner point (12,3) give 3. Points inside the box give 0.
    double Result = 0;
    for (TVec P : Inner)
        Result = std::max({Result, XMin - P.X, P.X - XMax, YMin - P.Y, P.Y - YMax});
    return Result;
}

// -- B-spline and Catmull-Rom ------------------------------------------------------------

using TWindow = std::array<int, 4>;

/// Point indexes of the segment windows of a part of N points.
std::vector<TWindow> SplineWindows(int N, bool Closed, TBSplineEdge Edge)
{
    std::vector<TWindow> Windows;
    if (Closed) {
        // Wrapped indexes give one window per point, even with fewer than four: N = 2 gives {0, 1,
        // 0, 1} and {1, 0, 1, 0}.
        for (int i = 0; i < N; ++i)
            Windows.push_back({i, (i + 1) % N, (i + 2) % N, (i + 3) % N});
        return Windows;
    }
    if (N < 2 || (N < 4 && Edge == beNone))
        return Windows;
    const int L = N - 1;
    // Repeating an end point pulls the curve towards it. A B-spline's window {0, 0, 1, 2} starts
    // at (5 * P0 + P1) / 6, short of P0; {0, 0, 0, 1} starts exactly on it. The order matters,
    // since a window's curve starts where the one before ends.
    if (Edge == bePoint)
        Windows.push_back({0, 0, 0, 1});
    // With two points {0, 0, 1, 2} would index past the end, so one window replaces both edge
    // windows.
    if (N == 2 && Edge != beNone) {
        Windows.push_back({0, 0, 1, 1});
    } else {
        if (Edge != beNone)
            Windows.push_back({0, 0, 1, 2});
        for (int c = 0; c + 3 <= L; ++c)
            Windows.push_back({c, c + 1, c + 2, c + 3});
        if (Edge != beNone)
            Windows.push_back({L - 2, L - 1, L, L});
    }
    if (Edge == bePoint)
        Windows.push_back({L - 1, L, L, L});
    return Windows;
}

/// The Bezier points B0 .. B3 of one window's cubic.
std::array<TVec, 4> SplineSegment(TCurveKind Kind, TVec P0, TVec P1, TVec P2, TVec P3)
{
    // Coefficients of a + g*t + h*t^2 + l*t^3 for t from 0 to 1. On one axis the points 0, 0, 6, 6
    // give 1, 3, 3, -2 for the B-spline.
    TVec a, g, h, l;
    if (Kind == skBSpline) {
        a = (P0 + P1 * 4 + P2) / 6;
        g = (P2 - P0) / 2;
        h = (P0 - P1 * 2 + P2) / 2;
        l = (P1 * 3 - P0 - P2 * 3 + P3) / 6;
    } else {
        a = P1;
        g = (P2 - P0) / 2;
        h = (P0 * 2 - P1 * 5 + P2 * 4 - P3) / 2;
        l = (P1 * 3 - P0 - P2 * 3 + P3) / 2;
    }
    // Changes the cubic to Bezier form. The points 0, 0, 6, 6 become 1, 2, 4, 5 as a B-spline,
    // which passes near the middle points, and 0, 1, 5, 6 as Catmull-Rom, which runs through them.
    return {a, a + g / 3, a + g * 2 / 3 + h / 3, a + g + h + l};
}

TChain SplinePart(const TModelPointDynArray& P, TCurveKind Kind, bool Closed, TBSplineEdge Edge,
                  double& Deviation)
{
    TChain Chain;
    const int N = static_cast<int>(P.size());
    if (N == 1 && !Closed) {
        Chain.Points = P;
    } else if (N > 0) {
        const std::vector<TWindow> Windows = SplineWindows(N, Closed, Edge);
        for (const TWindow& W : Windows) {
            const TVec Q0 = Vec(P[W[0]]), Q1 = Vec(P[W[1]]), Q2 = Vec(P[W[2]]), Q3 = Vec(P[W[3]]);
            const std::array<TVec, 4> B = SplineSegment(Kind, Q0, Q1, Q2, Q3);
            // Neighbouring cubics share an end, so B[0] is added once and w windows give 3w + 1
            // points.
            if (Chain.Points.empty())
                Chain.Points.push_back(Point(B[0]));
            for (int i = 1; i < 4; ++i)
                Chain.Points.push_back(Point(B[i]));
            // How far the second point of the window lies outside the box of its
            // first and last points.
            Deviation = std::max(Deviation, Excursion(Q0, Q3, {Q1}));
        }
    }
    const size_t Count = Chain.Points.size();
    // The source's M and Z are not carried over; zeros keep the rows as long as Points.
    Chain.Ms.assign(Count, 0);
    Chain.Zs.assign(Count, 0);
    return Chain;
}

// -- Hermite kinds ---------------------------------------------------------------------------

/// The tangent at the vertex between chords U and V.
TVec VertexTangent(TCurveKind Kind, TVec U, TVec V, TCheckedDivision& D)
{
    const double LU = Length(U), LV = Length(V);
    // Chords (3,0) and (0,1) give, in case order, (1.5,0.5), (0.75,0.25), (0.25,0.75) and
    // (0.5,0.5): the second result leans to the longer chord, the third to the shorter, the fourth
    // weighs both directions alike.
    switch (Kind) {
    case skSimple:
        return (U + V) / 2;
    case skHordaA:
    case skNormalA:
        // The divisor is zero only when both chords are, so a repeated neighbour still gives a
        // tangent; the cases below divide by each length and fail.
        return D.Div(U + V, LU + LV);
    case skHordaB:
    case skNormalB:
        return (D.Div(U, LU * LU) + D.Div(V, LV * LV)) * D.Div(LU * LV, LU + LV);
    case skHordaV:
    case skNormalV:
        return (D.Div(U, LU) + D.Div(V, LV)) / 2;
    default:
        return {};
    }
}

/// The tangent at an open end, from the tangent T at the other end of the
/// chord C (length Q, parameter length H).
TVec EndTangent(TEdgeCurvature Curvature, TVec C, double Q, double H, TVec T, TCheckedDivision& D)
{
    // With this tangent the cubic's second derivative is zero at the open end.
    if (Curvature == ecNull)
        return (D.Div(C * 3, H) - T) / 2;
    // Mirrors T in the line of the chord, which makes the segment symmetric: C = (10,0) and T =
    // (1,1) give (1,-1).
    const double XX = C.X * C.X, YY = C.Y * C.Y, XY = 2 * C.X * C.Y;
    return D.Div(TVec{(XX - YY) * T.X + XY * T.Y, (YY - XX) * T.Y + XY * T.X}, Q * Q);
}

struct THermite {
    TCurveKind Kind;
    TEdgeCurvature Curvature;
    double Tension;
};

/// Inner control points of the segment A-B, with the vertex before A and the
/// one after B where they exist; false when they cannot be computed.
bool HermiteControls(const THermite& S, const TVec* Before, TVec A, TVec B, const TVec* After,
                     TVec& B1, TVec& B2)
{
    const TVec C = B - A;
    const double Q = Length(C);
    // A chord of length 0 has no direction to bend along.
    if (Q == 0)
        return false;
    const double H = S.Kind == skSimple ? 1 : Q;
    TCheckedDivision D;
    TVec T0, T1;
    if (After)
        T1 = VertexTangent(S.Kind, C, *After - B, D);
    if (Before)
        T0 = VertexTangent(S.Kind, A - *Before, C, D);
    // An end tangent is built from the one at the other end, so the vertex tangents have to come
    // first. At least one neighbour must be present.
    if (!Before)
        T0 = EndTangent(S.Curvature, C, Q, H, T1, D);
    if (!After)
        T1 = EndTangent(S.Curvature, C, Q, H, T0, D);
    if (S.Kind == skNormalA || S.Kind == skNormalB || S.Kind == skNormalV) {
        // Keeps the directions but sets new lengths: tangents along the chord get 9Q / 9Q = 1, at
        // right angles to it 9Q / 6Q = 1.5. A0 and A1 are not below -Q, so the divisors stay
        // positive. A zero tangent has no direction and fails.
        const TVec E0 = D.Div(T0, Length(T0)), E1 = D.Div(T1, Length(T1));
        const double A0 = Dot(E0, C), A1 = Dot(E1, C);
        T1 = E1 * D.Div(9 * Q, 6 * Q + A0 + 2 * A1);
        T0 = E0 * D.Div(9 * Q, 6 * Q + 2 * A0 + A1);
    }
    // Tension 0 puts the control points on the ends, a straight segment; 1 leaves the tangents
    // unchanged.
    T0 = T0 * S.Tension;
    T1 = T1 * S.Tension;
    // Hermite to Bezier form: T0 = (1,0) with H = 9 puts B1 3 units from A.
    B1 = A + T0 * H / 3;
    B2 = B - T1 * H / 3;
    return !D.Failed() && std::isfinite(B1.X) && std::isfinite(B1.Y) && std::isfinite(B2.X) &&
           std::isfinite(B2.Y);
}

double ValueAt(const TDoubleDynArray* Values, int Index)
{
    // Index has to lie within the row when there is one.
    return Values ? (*Values)[Index] : 0;
}

TChain HermitePart(const TModelPointDynArray& P, const TDoubleDynArray* Ms,
                   const TDoubleDynArray* Zs, const THermite& S, bool Closed, double& Deviation)
{
    const int N = static_cast<int>(P.size());
    // An empty part throws here, whereas SplinePart returns an empty chain.
    if (N == 0)
        throw EShapeError(SShapeBadPointIndex);
    TChain Chain;
    // A closed part has one more segment, back to point 0, and its chain repeats that point: four
    // points give 13, or 10 when open.
    const int Segments = Closed ? N : N - 1;
    auto Add = [&](TVec Where, int ValueIndex) {
        Chain.Add(Where, ValueAt(Ms, ValueIndex), ValueAt(Zs, ValueIndex));
    };
    Add(Vec(P[0]), 0);
    for (int k = 1; k <= Segments; ++k) {
        const int IA = k - 1, IB = k % N;
        const TVec A = Vec(P[IA]), B = Vec(P[IB]);
        TVec B1 = A, B2 = B;
        if (N >= 3) {
            // The wrapped indexes are valid even at the ends of an open part, where null is passed
            // instead because the wrapped neighbour does not belong to the curve.
            const bool First = !Closed && k == 1, Last = !Closed && k == Segments;
            const TVec Before = Vec(P[(IA + N - 1) % N]), After = Vec(P[(IB + 1) % N]);
            if (!HermiteControls(S, First ? nullptr : &Before, A, B, Last ? nullptr : &After, B1,
                                 B2)) {
                // HermiteControls may have stored non-finite values before it returned false.
                B1 = A;
                B2 = B;
            }
        }
        // Control points take the values of the nearer end, without blending.
        Add(B1, IA);
        Add(B2, IB);
        Add(B, IB);
        Deviation = std::max(Deviation, Excursion(A, B, {B1, B2}));
    }
    return Chain;
}

const TDoubleDynArray* RowOf(const TDoubleDynMatrix* Values, int Part)
{
    return Values && Part < static_cast<int>(Values->size()) ? &(*Values)[Part] : nullptr;
}

} // namespace

const char* CurveKindName(TCurveKind Kind)
{
    // Indexed by the enumerator's value, so the names have to follow the order of TCurveKind.
    return SCurveKindNames.at(static_cast<size_t>(Kind));
}

std::unique_ptr<TShapeMultipart> CurveToBeziers(const TShapeMultipart& Figure, TCurveKind Kind,
                                                TEdgeCurvature Curvature, bool ForceClosed,
                                                double* Deviation, TBSplineEdge BSplineEdge,
                                                double Tension)
{
    const bool Spline = Kind == skBSpline || Kind == skCatmullRom;
    std::unique_ptr<TShapeMultipart> Result =
        Spline ? CreateMultipartByType(Figure.GetShapeType(), nullptr) : EmptyCloneOf(Figure);
    // Asked of the new figure, since it is the one that receives the rows.
    const bool HasM = Result->MsRef() != nullptr, HasZ = Result->ZsRef() != nullptr;
    const TDoubleDynMatrix* Ms = Figure.MsRef();
    const TDoubleDynMatrix* Zs = Figure.ZsRef();
    const bool Closed = IsClosedFigure(Figure);
    const THermite Hermite{Kind, Curvature, Tension};
    double Largest = 0;
    TChains Chains;
    for (int i = 0; i < Figure.PartNumber(); ++i) {
        const TModelPointDynArray& Part = Figure.GetPartPoints(i);
        // ForceClosed, Curvature and Tension affect only the Hermite kinds, BSplineEdge only the
        // splines.
        Chains.Add(Spline ? SplinePart(Part, Kind, Closed, BSplineEdge, Largest)
                          : HermitePart(Part, RowOf(Ms, i), RowOf(Zs, i), Hermite,
                                        Closed || ForceClosed, Largest),
                   HasM, HasZ);
    }
    Result->SetAllPointsMZ(Chains.Points, Chains.Ms, Chains.Zs);
    // Written last, so an exception leaves the caller's variable untouched.
    if (Deviation)
        *Deviation = Largest;
    return Result;
}

std::unique_ptr<TShapeMultipart> FigureToBeziers(const TShapeMultipart& Figure)
{
    std::unique_ptr<TShapeMultipart> Result = EmptyCloneOf(Figure);
    const TDoubleDynMatrix* Ms = Figure.MsRef();
    const TDoubleDynMatrix* Zs = Figure.ZsRef();
    size_t Total = 0;
    for (const TModelPointDynArray& Part : Figure.GetAllPoints())
        Total += Part.size();
    // At most one point means no segment to convert, so the points and values pass unchanged.
    if (Total <= 1) {
        Result->SetAllPointsMZ(Figure.GetAllPoints(), Ms ? *Ms : TDoubleDynMatrix{},
                               Zs ? *Zs : TDoubleDynMatrix{});
        return Result;
    }
    const bool Closed = IsClosedFigure(Figure);
    TChains Chains;
    for (int i = 0; i < Figure.PartNumber(); ++i) {
        const TModelPointDynArray& P = Figure.GetPartPoints(i);
        const TDoubleDynArray* PartMs = RowOf(Ms, i);
        const TDoubleDynArray* PartZs = RowOf(Zs, i);
        const int N = static_cast<int>(P.size());
        TChain Chain;
        if (N > 0)
            Chain.Add(Vec(P[0]), ValueAt(PartMs, 0), ValueAt(PartZs, 0));
        // An empty part still adds an empty chain, which keeps the part numbers aligned with the
        // source.
        const int Segments = N == 0 ? 0 : (Closed ? N : N - 1);
        for (int k = 1; k <= Segments; ++k) {
            const int IA = k - 1, IB = k % N;
            const TVec A = Vec(P[IA]), B = Vec(P[IB]);
            const double MA = ValueAt(PartMs, IA), MB = ValueAt(PartMs, IB);
            const double ZA = ValueAt(PartZs, IA), ZB = ValueAt(PartZs, IB);
            // Control points at the thirds keep the segment straight and evenly paced: from 0 to 9
            // they lie at 3 and 6. M and Z are blended the same way. A closed triangle gets 9
            // points, three open points get 7.
            Chain.Add((A * 2 + B) / 3, (2 * MA + MB) / 3, (2 * ZA + ZB) / 3);
            Chain.Add((A + B * 2) / 3, (MA + 2 * MB) / 3, (ZA + 2 * ZB) / 3);
            // A polygon's chain returns to point 0 without repeating it.
            if (!(Closed && k == Segments))
                Chain.Add(B, MB, ZB);
        }
        Chains.Add(std::move(Chain), Ms != nullptr, Zs != nullptr);
    }
    Result->SetAllPointsMZ(Chains.Points, Chains.Ms, Chains.Zs);
    return Result;
}

} // namespace ovl
