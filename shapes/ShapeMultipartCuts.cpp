// Cuts of polylines and polygons. There is one real cut, keeping what lies
// above a horizontal line; the other sides and slanted lines look at the
// points through a frame that turns their kept side upwards. The kept
// vertices are copied as they are; only the crossings with the line are
// computed in the frame and brought back.

#include "geometry/records/Tolerance.h"
#include "shapes/GeometricNet.h"
#include "shapes/ShapeError.h"
#include "shapes/ShapeFactories.h"
#include "shapes/ShapeMultipart.h"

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
    TChain* Open = nullptr;
    for (std::size_t k = 1; k <= n; ++k) {
        const TModelPointMZ& Prev = Contour[(Start + k - 1) % n];
        const TModelPointMZ& Cur = Contour[(Start + k) % n];
        const bool Above = Cut.Height(Cur) > c;
        if (Above && !Open) {
            Chains.emplace_back();
            Open = &Chains.back();
            Open->push_back(Cut.Crossing(Prev, Cur));
        } else if (!Above && Open) {
            Open->push_back(Cut.Crossing(Prev, Cur));
            Open = nullptr;
        }
        if (Above)
            Open->push_back(Cur);
    }
}

void AppendChain(TChain& Contour, const TChain& Chain, bool Reversed)
{
    if (Reversed)
        Contour.insert(Contour.end(), Chain.rbegin(), Chain.rend());
    else
        Contour.insert(Contour.end(), Chain.begin(), Chain.end());
}

// Joins the chains into contours along the line: their ends sorted along it
// pair up into edges on the line.
void CloseChains(const TChains& Chains, const TBottomCut& Cut, TChains& Contours)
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
    for (const TChainEnd& StartEnd : Ends) {
        const auto StartChain = static_cast<std::size_t>(StartEnd.Chain);
        if (Used[StartChain])
            continue;
        TChain Contour;
        // Walking on from the first chain's last point copies the chains of
        // consistently turning rings forward: the contours keep the turn of
        // the rings they come from, also in a mirrored frame.
        AppendChain(Contour, Chains[StartChain], false);
        Used[StartChain] = true;
        std::size_t At = Position[StartChain][1];
        for (;;) {
            const TChainEnd& Next = Ends[At ^ 1];
            const auto NextChain = static_cast<std::size_t>(Next.Chain);
            if (Used[NextChain])
                break;
            AppendChain(Contour, Chains[NextChain], !Next.First);
            Used[NextChain] = true;
            At = Position[NextChain][Next.First ? 1 : 0];
        }
        Contours.push_back(std::move(Contour));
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
        Points[p].reserve(Part.size());
        for (const TModelPointMZ& P : Part)
            Points[p].push_back({P.X, P.Y});
        if (WithZ)
            for (const TModelPointMZ& P : Part)
                Zs[p].push_back(P.Z);
        if (WithM)
            for (const TModelPointMZ& P : Part)
                Ms[p].push_back(P.M);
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
    return CutInFrames(*this, Frames, Copy, ExclusiveBorder);
}

} // namespace ovl
