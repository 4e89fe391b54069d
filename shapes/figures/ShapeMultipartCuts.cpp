// Cuts of polylines and polygons. There is one real cut, keeping what lies
// above a horizontal line; the other sides and slanted lines look at the
// points through a frame that turns their kept side upwards. The kept
// vertices are copied as they are; only the crossings with the line are
// computed in the frame and brought back.

#include "records/Tolerance.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/overlay/GeometricNet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace ovl {

namespace {

using TChain = std::vector<TModelPointMZ>;
using TChains = std::vector<TChain>;

// The view of the points in which the cut keeps what lies above Y = Line.
class TCutFrame {
public:
    enum TKind { Bottom, Top, Left, Right, Turned };

    static TCutFrame Axis(TKind Kind, double CutLine) { return {Kind, CutLine, {}, 1, 0}; }
    // The frame whose X axis runs from P1 along (C, S), a unit vector.
    static TCutFrame Line(const TModelPoint& P1, double C, double S)
    {
        return {Turned, 0, P1, C, S};
    }

    double CutLine() const { return FLine; }

    TModelPointMZ To(const TModelPointMZ& P) const
    {
        TModelPointMZ R = P;
        switch (FKind) {
        case Bottom:
            break;
        case Top:
            R.Y = 2 * FLine - P.Y;
            break;
        case Left:
            R.X = P.Y;
            R.Y = P.X;
            break;
        case Right:
            R.X = P.Y;
            R.Y = 2 * FLine - P.X;
            break;
        case Turned: {
            const double dx = P.X - FOrigin.X, dy = P.Y - FOrigin.Y;
            R.X = FC * dx + FS * dy;
            R.Y = -FS * dx + FC * dy;
            break;
        }
        }
        return R;
    }

    TModelPointMZ From(const TModelPointMZ& P) const
    {
        TModelPointMZ R = P;
        switch (FKind) {
        case Bottom:
            break;
        case Top:
            R.Y = 2 * FLine - P.Y;
            break;
        case Left:
            R.X = P.Y;
            R.Y = P.X;
            break;
        case Right:
            R.X = 2 * FLine - P.Y;
            R.Y = P.X;
            break;
        case Turned:
            R.X = FOrigin.X + FC * P.X - FS * P.Y;
            R.Y = FOrigin.Y + FS * P.X + FC * P.Y;
            break;
        }
        return R;
    }

    // The height of P in the frame.
    double Height(const TModelPointMZ& P) const
    {
        switch (FKind) {
        case Bottom:
            return P.Y;
        case Top:
            return 2 * FLine - P.Y;
        case Left:
            return P.X;
        case Right:
            return 2 * FLine - P.X;
        case Turned:
            break;
        }
        return -FS * (P.X - FOrigin.X) + FC * (P.Y - FOrigin.Y);
    }

    // The place of P along the line in the frame.
    double Along(const TModelPointMZ& P) const { return To(P).X; }

private:
    TCutFrame(TKind Kind, double CutLine, TModelPoint Origin, double C, double S)
        : FKind(Kind), FLine(CutLine), FOrigin(Origin), FC(C), FS(S)
    {
    }

    TKind FKind;
    double FLine;
    TModelPoint FOrigin;
    double FC, FS;
};

using TSegmentPointAtY = TModelPointMZ (*)(const TModelPointMZ&, const TModelPointMZ&, double);

// One cut in a frame: which points lie above and where segments cross.
class TBottomCut {
public:
    TBottomCut(const TCutFrame& Frame, bool WithZ, bool WithM)
        : FFrame(Frame), FAtY(WithZ ? (WithM ? SegmentPointAtYZM : SegmentPointAtYZ)
                                    : (WithM ? SegmentPointAtYM : SegmentPointAtY))
    {
    }

    const TCutFrame& Frame() const { return FFrame; }
    double Line() const { return FFrame.CutLine(); }
    double Height(const TModelPointMZ& P) const { return FFrame.Height(P); }
    // The point of A-B on the line (A and B on either side of it).
    TModelPointMZ Crossing(const TModelPointMZ& A, const TModelPointMZ& B) const
    {
        return FFrame.From(FAtY(FFrame.To(A), FFrame.To(B), Line()));
    }

private:
    TCutFrame FFrame;
    TSegmentPointAtY FAtY;
};

enum class TCutResult { Nothing, Whole, Pieces };

struct THeightRange {
    double Min = std::numeric_limits<double>::infinity();
    double Max = -std::numeric_limits<double>::infinity();
};

THeightRange HeightRange(const TChain& Part, const TBottomCut& Cut)
{
    THeightRange R;
    for (const TModelPointMZ& P : Part) {
        const double h = Cut.Height(P);
        R.Min = std::min(R.Min, h);
        R.Max = std::max(R.Max, h);
    }
    return R;
}

// The ranges of the parts with points, and of them all.
THeightRange PartRanges(const TChains& Parts, const TBottomCut& Cut,
                        std::vector<THeightRange>& Ranges)
{
    THeightRange All;
    Ranges.clear();
    Ranges.reserve(Parts.size());
    for (const TChain& Part : Parts) {
        Ranges.push_back(HeightRange(Part, Cut));
        All.Min = std::min(All.Min, Ranges.back().Min);
        All.Max = std::max(All.Max, Ranges.back().Max);
    }
    return All;
}

// Appends the crossing of A-B unless RunEnd, its end above, lies on the
// line: such a vertex is its own crossing and would be doubled.
void AddCrossing(TChain& Piece, const TBottomCut& Cut, const TModelPointMZ& A,
                 const TModelPointMZ& B, const TModelPointMZ& RunEnd)
{
    if (Cut.Height(RunEnd) != Cut.Line())
        Piece.push_back(Cut.Crossing(A, B));
}

TCutResult CutPolylineParts(const TChains& Parts, const TBottomCut& Cut, bool Exclusive,
                            TChains& Pieces)
{
    const double c = Cut.Line();
    const auto AboveHeight = [&](double h) { return Exclusive ? h > c : h >= c; };
    std::vector<THeightRange> Ranges;
    const THeightRange All = PartRanges(Parts, Cut, Ranges);
    if (!AboveHeight(All.Max))
        return TCutResult::Nothing;
    if (AboveHeight(All.Min))
        return TCutResult::Whole;
    for (std::size_t p = 0; p < Parts.size(); ++p) {
        const TChain& Part = Parts[p];
        if (Part.empty() || !AboveHeight(Ranges[p].Max))
            continue;
        if (AboveHeight(Ranges[p].Min)) {
            Pieces.push_back(Part);
            continue;
        }
        const std::size_t n = Part.size();
        std::size_t i = 0;
        while (i < n) {
            if (!AboveHeight(Cut.Height(Part[i]))) {
                ++i;
                continue;
            }
            const std::size_t First = i;
            while (i < n && AboveHeight(Cut.Height(Part[i])))
                ++i;
            TChain Piece;
            Piece.reserve(i - First + 2);
            if (First > 0)
                AddCrossing(Piece, Cut, Part[First - 1], Part[First], Part[First]);
            Piece.insert(Piece.end(), Part.begin() + static_cast<std::ptrdiff_t>(First),
                         Part.begin() + static_cast<std::ptrdiff_t>(i));
            if (i < n)
                AddCrossing(Piece, Cut, Part[i - 1], Part[i], Part[i - 1]);
            Pieces.push_back(std::move(Piece));
        }
    }
    return Pieces.empty() ? TCutResult::Nothing : TCutResult::Pieces;
}

// An end of a chain on the line.
struct TChainEnd {
    int Chain;
    bool First;   // the chain's first point, else its last
    double Along; // place along the line
};

// The runs of a contour's points above the line, each with the crossings of
// the edges that enter and leave it: every chain starts and ends on the line.
void ContourChains(const TChain& Contour, const TBottomCut& Cut, TChains& Chains)
{
    const double c = Cut.Line();
    const std::size_t n = Contour.size();
    std::size_t Start = 0;
    while (Cut.Height(Contour[Start]) > c)
        ++Start;
    // Step k of the walk is at vertex Start + k, cyclically; the last step
    // comes back to Start, which is not above.
    const auto At = [&](std::size_t k) -> const TModelPointMZ& { return Contour[(Start + k) % n]; };
    std::size_t k = 1;
    while (k <= n) {
        if (!(Cut.Height(At(k)) > c)) {
            ++k;
            continue;
        }
        const std::size_t First = k;
        while (Cut.Height(At(k)) > c)
            ++k;
        TChain& Chain = Chains.emplace_back();
        Chain.reserve(k - First + 2);
        Chain.push_back(Cut.Crossing(At(First - 1), At(First)));
        // The run as at most two pieces of the array.
        const std::size_t From = (Start + First) % n, Count = k - First;
        const std::size_t Head = std::min(Count, n - From);
        const auto Begin = Contour.begin();
        Chain.insert(Chain.end(), Begin + static_cast<std::ptrdiff_t>(From),
                     Begin + static_cast<std::ptrdiff_t>(From + Head));
        Chain.insert(Chain.end(), Begin, Begin + static_cast<std::ptrdiff_t>(Count - Head));
        Chain.push_back(Cut.Crossing(At(k - 1), At(k)));
    }
}

// A chain in a contour, maybe walked backwards.
struct TChainStep {
    std::size_t Chain;
    bool Reversed;
};

// Joins the chains into contours along the line: their ends sorted along it
// pair up into edges on the line.
void CloseChains(TChains& Chains, const TBottomCut& Cut, TChains& Contours)
{
    std::vector<TChainEnd> Ends;
    Ends.reserve(2 * Chains.size());
    for (std::size_t i = 0; i < Chains.size(); ++i) {
        const int Chain = static_cast<int>(i);
        Ends.push_back({Chain, true, Cut.Frame().Along(Chains[i].front())});
        Ends.push_back({Chain, false, Cut.Frame().Along(Chains[i].back())});
    }
    std::stable_sort(Ends.begin(), Ends.end(),
                     [](const TChainEnd& a, const TChainEnd& b) { return a.Along < b.Along; });
    // Where each chain's first and last ends lie in the sorted list.
    std::vector<std::array<std::size_t, 2>> Position(Chains.size());
    for (std::size_t k = 0; k < Ends.size(); ++k)
        Position[static_cast<std::size_t>(Ends[k].Chain)][Ends[k].First ? 0 : 1] = k;
    std::vector<bool> Used(Chains.size(), false);
    std::vector<TChainStep> Steps;
    for (const TChainEnd& StartEnd : Ends) {
        const auto StartChain = static_cast<std::size_t>(StartEnd.Chain);
        if (Used[StartChain])
            continue;
        // Walking on from the first chain's last point copies the chains of
        // consistently turning rings forward: the contours keep the turn of
        // the rings they come from, also in a mirrored frame.
        Steps.assign(1, {StartChain, false});
        Used[StartChain] = true;
        std::size_t Size = Chains[StartChain].size();
        std::size_t At = Position[StartChain][1];
        for (;;) {
            const TChainEnd& Next = Ends[At ^ 1];
            const auto NextChain = static_cast<std::size_t>(Next.Chain);
            if (Used[NextChain])
                break;
            Steps.push_back({NextChain, !Next.First});
            Used[NextChain] = true;
            Size += Chains[NextChain].size();
            At = Position[NextChain][Next.First ? 1 : 0];
        }
        if (Steps.size() == 1) {
            Contours.push_back(std::move(Chains[StartChain]));
            continue;
        }
        TChain& Contour = Contours.emplace_back();
        Contour.reserve(Size);
        for (const TChainStep& Step : Steps) {
            const TChain& Chain = Chains[Step.Chain];
            if (Step.Reversed)
                Contour.insert(Contour.end(), Chain.rbegin(), Chain.rend());
            else
                Contour.insert(Contour.end(), Chain.begin(), Chain.end());
        }
    }
}

TCutResult CutPolygonParts(const TChains& Parts, const TBottomCut& Cut, TChains& Contours)
{
    const double c = Cut.Line();
    std::vector<THeightRange> Ranges;
    const THeightRange All = PartRanges(Parts, Cut, Ranges);
    if (!(All.Max > c))
        return TCutResult::Nothing;
    if (c <= All.Min)
        return TCutResult::Whole;
    TChains Chains;
    for (std::size_t p = 0; p < Parts.size(); ++p) {
        if (Parts[p].empty() || !(Ranges[p].Max > c))
            continue;
        if (Ranges[p].Min > c)
            Contours.push_back(Parts[p]);
        else
            ContourChains(Parts[p], Cut, Chains);
    }
    CloseChains(Chains, Cut, Contours);
    return Contours.empty() ? TCutResult::Nothing : TCutResult::Pieces;
}

TChains ReadParts(const TShapeMultipart& Figure)
{
    const TModelPointDynMatrix& Points = Figure.GetAllPoints();
    const TDoubleDynMatrix* Zs = Figure.ZsRef();
    const TDoubleDynMatrix* Ms = Figure.MsRef();
    TChains Parts(Points.size());
    for (std::size_t p = 0; p < Points.size(); ++p) {
        TChain& Part = Parts[p];
        Part.resize(Points[p].size());
        for (std::size_t i = 0; i < Part.size(); ++i) {
            Part[i].X = Points[p][i].X;
            Part[i].Y = Points[p][i].Y;
            if (Zs)
                Part[i].Z = (*Zs)[p][i];
            if (Ms)
                Part[i].M = (*Ms)[p][i];
        }
    }
    return Parts;
}

std::unique_ptr<TShapeMultipart> MakeFigure(TShapeType Code, const TChains& Parts)
{
    auto Figure = CreateMultipartByType(Code, nullptr);
    const bool WithZ = Figure->ZsRef() != nullptr;
    const bool WithM = Figure->MsRef() != nullptr;
    TModelPointDynMatrix Points(Parts.size());
    TDoubleDynMatrix Zs(WithZ ? Parts.size() : 0), Ms(WithM ? Parts.size() : 0);
    for (std::size_t p = 0; p < Parts.size(); ++p) {
        const TChain& Part = Parts[p];
        Points[p].resize(Part.size());
        for (std::size_t i = 0; i < Part.size(); ++i)
            Points[p][i] = {Part[i].X, Part[i].Y};
        if (WithZ) {
            Zs[p].resize(Part.size());
            for (std::size_t i = 0; i < Part.size(); ++i)
                Zs[p][i] = Part[i].Z;
        }
        if (WithM) {
            Ms[p].resize(Part.size());
            for (std::size_t i = 0; i < Part.size(); ++i)
                Ms[p][i] = Part[i].M;
        }
    }
    Figure->SetAllPointsMZ(Points, Ms, Zs);
    return Figure;
}

// Runs the cuts of Frames one after the other on the figure's parts.
TShapeMultipart* CutInFrames(TShapeMultipart& Figure, std::span<const TCutFrame> Frames, bool& Copy,
                             bool ExclusiveBorder)
{
    const bool CopyAsked = Copy;
    Copy = false;
    const bool Polygon = IsPolygonShapeType(Figure.GetShapeType());
    TChains Parts = ReadParts(Figure);
    bool Changed = false;
    for (const TCutFrame& Frame : Frames) {
        const TBottomCut Cut(Frame, Figure.HasZ(), Figure.HasM());
        TChains Pieces;
        const TCutResult Result = Polygon ? CutPolygonParts(Parts, Cut, Pieces)
                                          : CutPolylineParts(Parts, Cut, ExclusiveBorder, Pieces);
        if (Result == TCutResult::Nothing)
            return nullptr;
        if (Result == TCutResult::Pieces) {
            Parts = std::move(Pieces);
            Changed = true;
        }
    }
    if (!Changed && !CopyAsked)
        return &Figure;
    Copy = true;
    if (!Changed)
        return static_cast<TShapeMultipart*>(Figure.Clone(false));
    return MakeFigure(Figure.GetShapeType(), Parts).release();
}

TShapeMultipart* CutInFrame(TShapeMultipart& Figure, const TCutFrame& Frame, bool& Copy,
                            bool ExclusiveBorder)
{
    return CutInFrames(Figure, std::span<const TCutFrame>(&Frame, 1), Copy, ExclusiveBorder);
}

// Whether the segment A-B has a point in the closed rectangle.
bool SegmentMeetsRect(const TModelPoint& A, const TModelPoint& B, const TModelRect& R)
{
    if ((A.X < R.Xmin && B.X < R.Xmin) || (A.X > R.Xmax && B.X > R.Xmax) ||
        (A.Y < R.Ymin && B.Y < R.Ymin) || (A.Y > R.Ymax && B.Y > R.Ymax))
        return false;
    double t0 = 0, t1 = 1;
    // Narrows [t0, t1] to where p * t <= q holds.
    const auto Clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const double dx = B.X - A.X, dy = B.Y - A.Y;
    return Clip(-dx, A.X - R.Xmin) && Clip(dx, R.Xmax - A.X) && Clip(-dy, A.Y - R.Ymin) &&
           Clip(dy, R.Ymax - A.Y);
}

enum class TRectPlace { Touched, Inside, Outside };

// Where no contour comes into the rectangle, the cuts leave all of it or
// nothing, by whether its centre lies inside the contours (even-odd).
TRectPlace RectPlace(const TModelPointDynMatrix& Parts, const TModelRect& R)
{
    const TModelPoint Centre{(R.Xmin + R.Xmax) / 2, (R.Ymin + R.Ymax) / 2};
    bool Inside = false;
    for (const TModelPointDynArray& Part : Parts)
        for (std::size_t i = 0, j = Part.size() - 1; i < Part.size(); j = i++) {
            const TModelPoint& A = Part[j];
            const TModelPoint& B = Part[i];
            if (SegmentMeetsRect(A, B, R))
                return TRectPlace::Touched;
            if ((A.Y > Centre.Y) != (B.Y > Centre.Y) &&
                Centre.X < A.X + (Centre.Y - A.Y) * (B.X - A.X) / (B.Y - A.Y))
                Inside = !Inside;
        }
    return Inside ? TRectPlace::Inside : TRectPlace::Outside;
}

// The rectangle as a contour turning like the figure's first one.
TChains RectContour(const TModelPointDynMatrix& Parts, const TModelRect& R)
{
    double Twice = 0;
    const TModelPointDynArray& First = Parts.front();
    for (std::size_t i = 0, j = First.size() - 1; i < First.size(); j = i++)
        Twice += (First[j].X - First[i].X) * (First[j].Y + First[i].Y);
    TChain Corners{{R.Xmin, R.Ymin, 0, 0},
                   {R.Xmax, R.Ymin, 0, 0},
                   {R.Xmax, R.Ymax, 0, 0},
                   {R.Xmin, R.Ymax, 0, 0}};
    if (Twice < 0)
        std::reverse(Corners.begin(), Corners.end());
    return {Corners};
}

} // namespace

TShapeMultipart* TShapeMultipart::CutBottom(double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return CutInFrame(*this, TCutFrame::Axis(TCutFrame::Bottom, CutLine), Copy, ExclusiveBorder);
}

TShapeMultipart* TShapeMultipart::CutTop(double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return CutInFrame(*this, TCutFrame::Axis(TCutFrame::Top, CutLine), Copy, ExclusiveBorder);
}

TShapeMultipart* TShapeMultipart::CutLeft(double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return CutInFrame(*this, TCutFrame::Axis(TCutFrame::Left, CutLine), Copy, ExclusiveBorder);
}

TShapeMultipart* TShapeMultipart::CutRight(double CutLine, bool& Copy, bool ExclusiveBorder)
{
    return CutInFrame(*this, TCutFrame::Axis(TCutFrame::Right, CutLine), Copy, ExclusiveBorder);
}

TShapeMultipart* TShapeMultipart::CutByLine(const TModelPoint& P1, const TModelPoint& P2,
                                            bool& Copy, bool ExclusiveBorder)
{
    const bool SameY = SameDouble(P1.Y, P2.Y), SameX = SameDouble(P1.X, P2.X);
    const double L = std::hypot(P2.X - P1.X, P2.Y - P1.Y);
    // A line without a direction has no side: nothing is cut away.
    if ((SameX && SameY) || !std::isfinite(L) || !(L > 0))
        return CutInFrames(*this, {}, Copy, ExclusiveBorder);
    if (SameY)
        return P2.X <= P1.X ? CutTop(P1.Y, Copy, ExclusiveBorder)
                            : CutBottom(P1.Y, Copy, ExclusiveBorder);
    if (SameX)
        return P1.Y > P2.Y ? CutLeft(P1.X, Copy, ExclusiveBorder)
                           : CutRight(P1.X, Copy, ExclusiveBorder);
    const TCutFrame Frame = TCutFrame::Line(P1, (P2.X - P1.X) / L, (P2.Y - P1.Y) / L);
    return CutInFrame(*this, Frame, Copy, ExclusiveBorder);
}

TShapeMultipart* TShapeMultipart::CutByRect(const TModelRect& CutRect, bool& Copy,
                                            bool ExclusiveBorder)
{
    const std::array<TCutFrame, 4> Frames{TCutFrame::Axis(TCutFrame::Bottom, CutRect.Ymin),
                                          TCutFrame::Axis(TCutFrame::Top, CutRect.Ymax),
                                          TCutFrame::Axis(TCutFrame::Left, CutRect.Xmin),
                                          TCutFrame::Axis(TCutFrame::Right, CutRect.Xmax)};
    // A window into a large polygon need not walk its border four times.
    const bool Plain = !HasZ() && !HasM() && IsPolygonShapeType(GetShapeType());
    if (Plain && PartNumber() > 0 && TotalPointNumber() > 0) {
        const TModelRect B = Bounds();
        const bool Within = CutRect.Xmin <= B.Xmin && B.Xmax <= CutRect.Xmax &&
                            CutRect.Ymin <= B.Ymin && B.Ymax <= CutRect.Ymax;
        const TRectPlace Place = Within ? TRectPlace::Touched : RectPlace(GetAllPoints(), CutRect);
        if (Place != TRectPlace::Touched) {
            Copy = Place == TRectPlace::Inside;
            return Copy ? MakeFigure(GetShapeType(), RectContour(GetAllPoints(), CutRect)).release()
                        : nullptr;
        }
    }
    return CutInFrames(*this, Frames, Copy, ExclusiveBorder);
}

} // namespace ovl
