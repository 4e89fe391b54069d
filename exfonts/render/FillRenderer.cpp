/*
 * Paints a polygon, a Bezier outline or a rectangle with a repeated tile of figures, a built-in
 * hatch or a single colour. The public drawing functions all lead to one helper, which saves the
 * context, settles the clip rectangle and runs an engine object built for that one call. The
 * engine paints the selection pattern first, then chooses between plain colour, hatch, placeholder
 * and tiles. Hatch and tiles are drawn under a clip cut to the outline, which is dropped again
 * afterwards. Grids take their phase from the fill origin kept in the current renderer state, so
 * separate fills can share one grid.
 */
#include "exfonts/render/FillRenderer.h"

#include "controls/colors/ColorRefOf.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/render/BuiltInSigns.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolRenderer.h"
#include "geometry/primitives/Polygons.h"
#include "geometry/primitives/RectMath.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "shapes/render/DrawingPrimitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace ovl {

namespace {

/// Tiles smaller than this many pixels a side are drawn as a plain fill.
constexpr double SmallestTile = 4;
/// The largest tile edge stamped as a bitmap on a display, and elsewhere.
constexpr int DisplayTileEdge = 64;
constexpr int OtherTileEdge = 256;
/// Pixels added to half a tile's diagonal when deciding whether a cell can
/// touch the outline.
constexpr double CellReach = 5;

/// The tile `Big` reduced `Factor` times in each direction, every block of
/// Factor x Factor pixels averaged per colour channel.
std::unique_ptr<TBitmap> ReducedTile(const TBitmap& Big, int Factor);

/// A row of `Cells` copies of `Tile`.
std::unique_ptr<TBitmap> MakeStrip(TBitmap& Tile, int Cells);
/// Cells a strip holds beyond the bounds' width: the grid starts up to two
/// cells before them.
constexpr int StripSpareCells = 6;
/// A tile width within this of a whole number of pixels is one.
constexpr double WholePixel = 1e-9;

/// Saves the context and restores it on scope exit.
class TSavedContext {
public:
    explicit TSavedContext(TDeviceContext& ADC) : FDC(ADC), FLevel(ADC.SaveDC()) {}
    TSavedContext(const TSavedContext&) = delete;
    TSavedContext& operator=(const TSavedContext&) = delete;
    ~TSavedContext() { FDC.RestoreDC(FLevel); }

private:
    TDeviceContext& FDC;
    int FLevel;
};

/// One fill call: the outline and the switches the engine runs with.
class TFillEngine {
public:
    TFillEngine(TDeviceContext& ADC, std::span<const TPoint> APoints,
                std::span<const int> ARingCounts, bool ABezier, bool ARectangle,
                const TExDrawParams& AParams, bool ASelected, const TRect& AClipRect,
                const TExFillOptions& AOptions)
        : FDC(ADC), FPoints(APoints), FRingCounts(ARingCounts), FBezier(ABezier),
          FRectangle(ARectangle), FParams(AParams), FSelected(ASelected), FClipRect(AClipRect),
          FOptions(AOptions)
    {
        // Run folds the caller's size into P, so this copy is set to the neutral 10 of the DS *
        // Size / 10 formula. Run therefore gets the caller's parameters separately, as Original.
        FParams.Rotation = 0;
        FParams.Mirror = false;
        FParams.Size = 10;
    }

    void Run(ExFontManager& Manager, HExFont Handle, double DS, bool UseMapScale, double MapScale,
             const TRect* GivenBounds, const TExDrawParams& Original);

private:
    void Outline();
    bool ClipToOutline();
    void PlainFill(bool Background);
    TColor Background() const;
    void Stamp(const TPolygon& Fill, double P, const TRect& Bounds);
    void DrawBuiltInFill(double P, const TRect& Bounds);
    void Hatch(int Sign, double Step, const TRect& Bounds);
    std::unique_ptr<TBitmap> MakeTile(const TPolygon& Fill, double P, int A, int B) const;
    bool NearOutline(TPoint Centre, double Reach) const;

    TDeviceContext& FDC;
    std::span<const TPoint> FPoints;
    std::span<const int> FRingCounts;
    bool FBezier;
    bool FRectangle;
    TExDrawParams FParams;
    bool FSelected;
    TRect FClipRect;
    TExFillOptions FOptions;
    // The tile's own background colour; clNone means it has none. Run sets it before anything asks
    // Background() for a tile's colour.
    TColor FFixedBackground = clNone;
};

void TFillEngine::Outline()
{
    // R2_MASKPEN ANDs the brush with what is already there, so white leaves the destination as it
    // was. OldRop is meaningful only when Transparent is set, and is only used then.
    const int OldRop = FOptions.Transparent ? FDC.SetROP2(R2_MASKPEN) : 0;
    if (FRectangle) {
        const TRect& R = FClipRect;
        FDC.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
    } else if (!FRingCounts.empty()) {
        if (FBezier)
            PolyBezierContours(FDC, FPoints, FRingCounts, PathStrokeAndFill);
        else
            FDC.PolyPolygon(FPoints, FRingCounts);
    } else if (FBezier) {
        PolyBezierPath(FDC, FPoints, PathStrokeAndFill);
    } else {
        FDC.Polygon(FPoints);
    }
    if (FOptions.Transparent)
        FDC.SetROP2(OldRop);
}

// Narrows the context's clip to the outline and then to FClipRect. The new clip stays in force, so
// callers bracket this with SaveDC and RestoreDC. On false no pattern may be drawn, and Run falls
// back to a plain fill.
bool TFillEngine::ClipToOutline()
{
    if (FRectangle) {
        // The rectangle is its own outline: the clip rectangle below.
    } else if (FBezier) {
        const bool Made = FRingCounts.empty()
                              ? PolyBezierPath(FDC, FPoints, PathKeep)
                              : PolyBezierContours(FDC, FPoints, FRingCounts, PathKeep);
        if (Made)
            FDC.SelectClipPath(RGN_AND);
    } else {
        // Clip regions are in device coordinates while the points are logical, so each point is
        // moved by the device position of the logical origin. With the origin at (100, 50), point
        // (3, 4) becomes (103, 54). Only the offset is applied, which presumes one logical unit
        // per pixel.
        const TPoint O = FDC.LPtoDP(TPoint{});
        std::vector<TPoint> Device(FPoints.begin(), FPoints.end());
        for (TPoint& P : Device)
            P = {P.X + O.X, P.Y + O.Y};
        // ALTERNATE is the even-odd rule: a ring lying inside another cuts a hole in it.
        const TRegion Region = FRingCounts.empty()
                                   ? TRegion::Polygon(Device, ALTERNATE)
                                   : TRegion::PolyPolygon(Device, FRingCounts, ALTERNATE);
        if (Region.IsEmpty() || FDC.ExtSelectClipRgn(&Region, RGN_AND) == 0)
            return false;
    }
    // The clip rectangle bounds the work of Bezier outlines too: cells that
    // straddle its edge would otherwise draw past it.
    FDC.IntersectClipRect(FClipRect.Left, FClipRect.Top, FClipRect.Right, FClipRect.Bottom);
    return true;
}

TColor TFillEngine::Background() const
{
    // The selection colour wins over the tile's own background, which wins over the parameters'
    // BackColor.
    if (FSelected)
        return GetExSelectionColor();
    return FFixedBackground != clNone ? FFixedBackground : FParams.BackColor;
}

void TFillEngine::PlainFill(bool Background)
{
    // The parameter hides the method of the same name, hence this->Background(). False picks
    // SmoothColor, the colour that stands for a pattern too fine to draw.
    const TColor Color =
        FSelected ? GetExSelectionColor() : (Background ? this->Background() : FParams.SmoothColor);
    FDC.SelectPen(NullPen());
    FDC.SelectBrush(SolidBrush(ColorRefOf(Color)));
    Outline();
}

/// True when P lies within Reach of the segment A-B. Squares of integer
/// coordinates are exact, so this answers as comparing the Euclidean
/// distance would, without its square root.
bool SegmentWithin(TPoint P, TPoint A, TPoint B, double Reach)
{
    // Widening to double before subtracting keeps coordinates far apart from overflowing int.
    const double DX = static_cast<double>(B.X) - A.X;
    const double DY = static_cast<double>(B.Y) - A.Y;
    const double PX = static_cast<double>(P.X) - A.X;
    const double PY = static_cast<double>(P.Y) - A.Y;
    const double Along = PX * DX + PY * DY;
    const double Length2 = DX * DX + DY * DY;
    const double R2 = Reach * Reach;
    // The projection of P falls before A, or the segment is a single point, so the distance to A
    // decides.
    if (Along <= 0 || Length2 == 0)
        return PX * PX + PY * PY <= R2;
    // The projection falls past B, so the distance to B decides.
    if (Along >= Length2) {
        const double QX = PX - DX;
        const double QY = PY - DY;
        return QX * QX + QY * QY <= R2;
    }
    // The cross product is the distance to the line times the segment's length, so both sides are
    // compared squared and nothing is divided. For A (0, 0), B (10, 0), P (4, 3) and Reach 5,
    // Cross is -30 and 900 <= 25 * 100 holds.
    const double Cross = PX * DY - PY * DX;
    return Cross * Cross <= R2 * Length2;
}

bool TFillEngine::NearOutline(TPoint Centre, double Reach) const
{
    // A rectangle fill carries no points to measure against, so its cells all count as near.
    if (FRectangle)
        return true;
    // Without ring counts all the points form one ring; Single lets that case run through the same
    // loops.
    const int Single = static_cast<int>(FPoints.size());
    const int* Counts = FRingCounts.empty() ? &Single : FRingCounts.data();
    const int Parts = FRingCounts.empty() ? 1 : static_cast<int>(FRingCounts.size());
    // This test is needed besides the edge distances: a cell deep inside a large outline is near
    // no edge and must still be drawn.
    if (PointInIntPolygon(Centre, FPoints.data(), Counts, Parts))
        return true;
    // Any edge near enough answers: most cells ask about every row's first
    // and last few, which measured the whole outline with square roots.
    std::size_t First = 0;
    for (int K = 0; K < Parts; ++K) {
        // A negative count would turn into a huge unsigned number, so it is taken as an empty
        // ring.
        const std::size_t N = static_cast<std::size_t>(std::max(Counts[K], 0));
        for (std::size_t I = 0; I < N && First + I < FPoints.size(); ++I) {
            const TPoint A = FPoints[First + I];
            // After the ring's last point the index wraps to its first, so the closing edge is
            // measured too.
            const TPoint B = FPoints[First + (I + 1 < N ? I + 1 : 0)];
            if (SegmentWithin(Centre, A, B, Reach))
                return true;
        }
        First += N;
    }
    return false;
}

std::unique_ptr<TBitmap> TFillEngine::MakeTile(const TPolygon& Fill, double P, int A, int B) const
{
    // The default TileAntialias of 0 means no enlargement, the same as 1.
    const int Factor = std::max(FOptions.TileAntialias, 1);
    const int BigA = A * Factor;
    const int BigB = B * Factor;
    auto Tile = std::make_unique<TBitmap>(BigA, BigB, pf24bit);
    TDeviceContext& T = Tile->Canvas().Handle();
    // A transparent tile starts white because Stamp passes white to TransparentBlt as the colour
    // to leave out. The two must stay the same.
    T.FillRect({0, 0, BigA, BigB},
               SolidBrush(ColorRefOf(FOptions.Transparent ? clWhite : Background())));
    const TFigures& Figures = Fill.Figures();
    // The figures are drawn in a 3 x 3 block of cells around the tile, so whatever sticks out over
    // one edge comes in at the opposite one and the tile repeats without a seam. In a tile 20
    // wide, a part at x = 23 is also drawn at x = 3 by the copy with I = -1.
    for (int I = -1; I <= 1; ++I)
        for (int K = -1; K <= 1; ++K)
            for (int F = 0; F < Figures.Count(); ++F)
                DrawExFigure(T, BigA * I, BigB * K, Figures.Item(F), FParams, FSelected, P * Factor,
                             0, -1);
    // The conditional expression would otherwise try to copy the unique_ptr, which cannot be
    // copied.
    return Factor == 1 ? std::move(Tile) : ReducedTile(*Tile, Factor);
}

std::unique_ptr<TBitmap> MakeStrip(TBitmap& Tile, int Cells)
{
    const int A = Tile.Width();
    const int B = Tile.Height();
    // 32-bit: the rows of cells then copy to the device as they are.
    auto Strip = std::make_unique<TBitmap>(A * Cells, B, pf32bit);
    TDeviceContext& Target = Strip->Canvas().Handle();
    TDeviceContext& Source = Tile.Canvas().Handle();
    for (int K = 0; K < Cells; ++K)
        Target.BitBlt(A * K, 0, A, B, Source, 0, 0, SRCCOPY);
    return Strip;
}

std::unique_ptr<TBitmap> ReducedTile(const TBitmap& Big, int Factor)
{
    // MakeTile builds the large tile as an exact multiple of Factor, so these divisions leave no
    // remainder.
    const int A = Big.Width() / Factor;
    const int B = Big.Height() / Factor;
    auto Tile = std::make_unique<TBitmap>(A, B, pf24bit);
    const int Cells = Factor * Factor;
    constexpr int Channels = 3; // B, G, R
    for (int Y = 0; Y < B; ++Y) {
        std::uint8_t* Out = Tile->ScanLine(Y);
        for (int X = 0; X < A; ++X)
            for (int C = 0; C < Channels; ++C) {
                int Sum = 0;
                for (int DY = 0; DY < Factor; ++DY) {
                    const std::uint8_t* In = Big.ScanLine(Y * Factor + DY);
                    for (int DX = 0; DX < Factor; ++DX)
                        Sum += In[(X * Factor + DX) * Channels + C];
                }
                // Adding half the divisor rounds to the nearest value instead of down: with Factor
                // 2, a sum of 10 gives (10 + 2) / 4 = 3.
                Out[X * Channels + C] = static_cast<std::uint8_t>((Sum + Cells / 2) / Cells);
            }
    }
    return Tile;
}

// Covers the clipped bounds with cells, either by drawing the figures in each cell or by copying a
// tile bitmap. T and V are the exact, possibly fractional, grid steps, while A and B are the
// tile's size in whole pixels. R is how far each row is shifted sideways against the one before.
// Run has made sure that T and V are at least SmallestTile, so they can be divided by.
void TFillEngine::Stamp(const TPolygon& Fill, double P, const TRect& GivenBounds)
{
    const double T = Fill.XPeriod() * P;
    const double V = Fill.YPeriod() * P;
    int A = RoundPixels(T);
    int B = RoundPixels(V);
    const double R = Fill.DX() * P;
    const TDeviceKind Kind = FDC.Kind();
    const bool Raster = Kind == TDeviceKind::dkDisplay || Kind == TDeviceKind::dkMemory;
    const int Edge = Raster ? DisplayTileEdge : OtherTileEdge;
    // Metafiles, and transparent fills on devices that are neither display nor memory, get the
    // figures themselves; ForceTiles does not change that.
    bool Direct = Kind == TDeviceKind::dkMetafile || (!Raster && FOptions.Transparent);
    if (!Direct) {
        // A tile is used only when it fits the clip rectangle and the edge limit in both
        // directions, unless ForceTiles is set. On a display, a tile 80 pixels wide exceeds 64, so
        // its figures are drawn directly.
        const bool Wide = FOptions.ForceTiles || (FClipRect.Width() >= A && A <= Edge);
        const bool High = FOptions.ForceTiles || (FClipRect.Height() >= B && B <= Edge);
        Direct = !Wide || !High;
        A = std::max(A, 1);
        B = std::max(B, 1);
    }
    TRect Bounds = GivenBounds;
    Bounds.Left = std::max(Bounds.Left, FClipRect.Left);
    Bounds.Top = std::max(Bounds.Top, FClipRect.Top);
    Bounds.Right = std::min(Bounds.Right, FClipRect.Right);
    Bounds.Bottom = std::min(Bounds.Bottom, FClipRect.Bottom);
    TRect Box;
    // The clip has already been cut to the outline, so its box can shrink the range of cells
    // further. A result of 0 is an error and leaves Bounds alone.
    if (FDC.GetClipBox(Box) != 0) {
        Bounds.Left = std::max(Bounds.Left, Box.Left);
        Bounds.Top = std::max(Bounds.Top, Box.Top);
        Bounds.Right = std::min(Bounds.Right, Box.Right);
        Bounds.Bottom = std::min(Bounds.Bottom, Box.Bottom);
    }
    const TPoint O = GetExFillOrigin();
    // The origin's remainder sets the phase, and the whole steps up to the bounds, less one, set
    // the start. With T = 10, O.X = 23 and Bounds.Left = 57 this is 3 + 50 - 10 = 43, which is in
    // phase with 23.
    const double X0 =
        RoundPixels(O.X - std::trunc(O.X / T) * T + std::trunc(Bounds.Left / T) * T - T);
    const double Y0 =
        RoundPixels(O.Y - std::trunc(O.Y / V) * V + std::trunc(Bounds.Top / V) * V - V);
    // The sideways shift is counted in rows from the fill origin, not from the bounds, so the
    // stagger stays put when the bounds change. fmod keeps the sign, hence the correction: three
    // rows above the origin with R = 4 and T = 10 gives -12, then -2, then 8.
    double Shift = (Y0 - O.Y) / V * R;
    Shift = std::fmod(Shift, T);
    if (Shift < 0)
        Shift += T;
    // A tile brings its own background along. Figures drawn directly do not, so an opaque fill
    // gets its background colour painted first.
    std::unique_ptr<TBitmap> Tile;
    if (!Direct)
        Tile = MakeTile(Fill, P, A, B);
    else if (!FOptions.Transparent)
        PlainFill(true);
    // A cell whose centre is farther from the outline than half its diagonal cannot touch it. For
    // 16 x 16 cells this is 11.3 + 5, about 16 pixels.
    const double Reach = RoundPixels(std::hypot(A, B) / 2 + CellReach);
    const TFigures& Figures = Fill.Figures();
    // Tiles of whole pixels copy a row of cells at once from a strip of
    // tiles; a row's first and last cells near the outline bound the copy.
    std::unique_ptr<TBitmap> Strip;
    const int StripCells = (Bounds.Right - Bounds.Left) / A + StripSpareCells;
    // A strip needs cells exactly A pixels apart and a plain copy, so fractional steps and
    // transparent fills go cell by cell. Bounds that became empty can make StripCells zero or
    // negative, and the last test keeps such a bitmap from being made.
    if (Tile && !FOptions.Transparent && std::abs(T - A) < WholePixel && StripCells > 1)
        Strip = MakeStrip(*Tile, StripCells);
    std::vector<int> RowCells;
    for (double Y = Y0; Y < Bounds.Bottom; Y += V) {
        const int CellY = RoundPixels(Y);
        // A fractional step makes some rows start B + 1 pixels apart, and the cell is then
        // stretched by one pixel to close the gap. With V = 10.4 and B = 10, rows start at 0, 10
        // and 21, so the second is 11 high.
        const int CellB = RoundPixels(Y + V) - CellY > B ? B + 1 : B;
        // The strip is B pixels high and is copied unstretched, so rows one pixel taller take the
        // branch below. Rows wholly above the clip rectangle are skipped.
        if (Strip && CellB == B && CellY + CellB >= FClipRect.Top) {
            // The row's first and last cells near the outline, sought from
            // either end: the cells between are copied whatever they touch.
            RowCells.clear();
            for (double X = X0 + Shift; X < Bounds.Right; X += T)
                RowCells.push_back(RoundPixels(X));
            auto Wanted = [&](int CellX) {
                return CellX + A >= FClipRect.Left &&
                       NearOutline({CellX + A / 2, CellY + B / 2}, Reach);
            };
            const auto FirstIt = std::find_if(RowCells.begin(), RowCells.end(), Wanted);
            int First = 0;
            int Last = -1;
            if (FirstIt != RowCells.end()) {
                // The search from the right ends at the first cell at the latest.
                First = *FirstIt;
                // The reverse range built from FirstIt still includes FirstIt itself, which is
                // known to match, so the result can be dereferenced.
                Last =
                    *std::find_if(RowCells.rbegin(), std::make_reverse_iterator(FirstIt), Wanted);
            }
            // The initial First = 0 and Last = -1 mean that no cell was wanted. The second test
            // keeps the copy within the strip's width. When selected, SRCAND combines the tile
            // with the selection pattern Run has already painted instead of covering it.
            if (Last >= First && Last - First + A <= A * StripCells)
                FDC.BitBlt(First, CellY, Last - First + A, B, Strip->Canvas().Handle(), 0, 0,
                           FSelected ? SRCAND : SRCCOPY);
        } else if (CellY + CellB >= FClipRect.Top) {
            for (double X = X0 + Shift; X < Bounds.Right; X += T) {
                const int CellX = RoundPixels(X);
                const int CellA = RoundPixels(X + T) - CellX > A ? A + 1 : A;
                // The centre is taken from the unstretched size; the extra pixels in CellReach
                // absorb the difference.
                if (CellX + CellA < FClipRect.Left ||
                    !NearOutline({CellX + A / 2, CellY + B / 2}, Reach))
                    continue;
                if (Direct) {
                    for (int F = 0; F < Figures.Count(); ++F)
                        DrawExFigure(FDC, CellX, CellY, Figures.Item(F), FParams, FSelected, P, 0,
                                     -1);
                } else {
                    TDeviceContext& Source = Tile->Canvas().Handle();
                    if (FOptions.Transparent)
                        FDC.TransparentBlt(CellX, CellY, CellA, CellB, Source, 0, 0, A, B,
                                           RGB(255, 255, 255));
                    else if (CellA == A && CellB == B)
                        FDC.BitBlt(CellX, CellY, A, B, Source, 0, 0, FSelected ? SRCAND : SRCCOPY);
                    else
                        FDC.StretchBlt(CellX, CellY, CellA, CellB, Source, 0, 0, A, B,
                                       FSelected ? SRCAND : SRCCOPY);
                }
            }
        }
        // The next row moves on by R, and a whole period is taken off once the shift exceeds one.
        Shift += R;
        if (Shift > T)
            Shift -= T;
    }
}

// Draws with the pen the caller selected: 2 is vertical lines, 3 horizontal, 4 both, 5 diagonals
// rising to the right, 6 falling ones, 7 both, and 8 small corner marks. Lines may run past Bounds
// and are cut by the clip.
void TFillEngine::Hatch(int Sign, double Step, const TRect& Bounds)
{
    const TPoint O = GetExFillOrigin();
    // Returns a grid position near Edge in phase with Origin: for Step 8, Edge 50 and Origin 5 it
    // is 48 + 5 = 53. Callers move it a step outwards, so here the lines start at 45.
    auto anchor = [Step](double Edge, int Origin) {
        return std::trunc(Edge / Step) * Step + (Origin - std::trunc(Origin / Step) * Step);
    };
    const double X0 = anchor(Bounds.Left, O.X) - Step;
    const double Y0 = anchor(Bounds.Top, O.Y) - Step;
    const double Y1 = anchor(Bounds.Bottom, O.Y) + Step;
    auto line = [this](double AX, double AY, double BX, double BY) {
        FDC.MoveToEx(RoundPixels(AX), RoundPixels(AY));
        FDC.LineTo(RoundPixels(BX), RoundPixels(BY));
    };
    if (Sign == 2 || Sign == 4)
        for (double X = X0; X <= Bounds.Right; X += Step)
            line(X, Bounds.Top, X, Bounds.Bottom);
    if (Sign == 3 || Sign == 4)
        for (double Y = Y0; Y <= Bounds.Bottom; Y += Step)
            line(Bounds.Left, Y, Bounds.Right, Y);
    // Line K joins the point K steps along the top to the point K steps down the left side. K must
    // run on beyond the right edge, since the far corner is crossed by lines starting there: in a
    // 40 x 40 area from (0, 0), the line through (40, 40) starts at x = 80.
    if (Sign == 5 || Sign == 7)
        for (double K = 0; X0 + K * Step < Bounds.Right + Y1; ++K)
            line(X0 + K * Step, Y0, X0, Y0 + K * Step);
    if (Sign == 6 || Sign == 7)
        for (double K = 0; X0 + K * Step < Bounds.Right + Y1; ++K)
            line(X0 + K * Step, Y1, X0, Y1 - K * Step);
    if (Sign == 8)
        for (double Y = Y0; Y <= Bounds.Bottom; Y += Step)
            for (double X = X0; X <= Bounds.Right; X += Step) {
                line(X, Y, X + Step / 3, Y);
                line(X, Y, X, Y + Step / 3);
            }
}

void TFillEngine::DrawBuiltInFill(double P, const TRect& GivenBounds)
{
    const int Sign = FParams.SignIndex;
    // Sign 1 is the empty fill; at most the selection pattern painted by Run shows.
    if (Sign == 1)
        return;
    // A background here would hide the selection pattern, or what a transparent fill should leave
    // visible.
    if (!FSelected && !FOptions.Transparent) {
        FDC.SelectPen(NullPen());
        FDC.SelectBrush(SolidBrush(ColorRefOf(Sign == 0 ? FParams.Colors[0] : FParams.BackColor)));
        Outline();
    }
    if (Sign == 0)
        return;
    // Hatch lines are 8 design units apart. At 3 pixels or less they give way to SmoothColor: P =
    // 0.375 is plain, P = 0.5 is hatched.
    const double Step = 8 * P;
    if (Step <= 3) {
        PlainFill(false);
        return;
    }
    TRect Bounds = GivenBounds;
    Bounds.Left = std::max(Bounds.Left, FClipRect.Left);
    Bounds.Top = std::max(Bounds.Top, FClipRect.Top);
    Bounds.Right = std::min(Bounds.Right, FClipRect.Right);
    Bounds.Bottom = std::min(Bounds.Bottom, FClipRect.Bottom);
    FDC.SelectPen({PS_SOLID, RoundPixels(P) + (FSelected ? ExSelectionExtraWidth : 0),
                   ColorRefOf(FSelected ? GetExSelectionColor() : FParams.Colors[0])});
    Hatch(Sign, Step, Bounds);
}

void TFillEngine::Run(ExFontManager& Manager, HExFont Handle, double DS, bool UseMapScale,
                      double MapScale, const TRect* GivenBounds, const TExDrawParams& Original)
{
    // Pixels per design unit: DS 1.5 with Size 20 gives 3.
    double P = DS * Original.Size / 10.0;
    // The selection pattern has to come first, because the later steps draw over it or combine
    // with it. GDI paints a monochrome pattern brush in the text and background colours, so they
    // are set before the outline is filled.
    if (FSelected) {
        FDC.SelectPen(NullPen());
        FDC.SelectBrush(ExSelectionPatternBrush());
        FDC.SetTextColor(ColorRefOf(GetExSelectionColor()));
        FDC.SetBkColor(ColorRefOf(clWhite));
        Outline();
    }
    // Rectangle fills have no points to measure, and DrawExFillRect always passes its bounds.
    const TRect Bounds = GivenBounds != nullptr
                             ? *GivenBounds
                             : DevicePointsBounds(FPoints.data(), static_cast<int>(FPoints.size()));
    if (FOptions.Plain) {
        PlainFill(false);
        return;
    }
    if (Handle == BuiltInFills && Original.SignIndex >= 0 &&
        Original.SignIndex < BuiltInFillCount && Original.StateIndex == 0) {
        const int Level = FDC.SaveDC();
        if (ClipToOutline())
            DrawBuiltInFill(P, Bounds);
        else {
            // The saved clip is put back before the fallback, so the plain fill is not affected by
            // the clipping attempt.
            FDC.RestoreDC(Level);
            PlainFill(false);
            return;
        }
        FDC.RestoreDC(Level);
        return;
    }
    TExFontItem* Item = GetExFontItemPointer(Manager, Handle, Original.SignIndex);
    const TPolygon* Fill = nullptr;
    // Both indices are checked before use, and the cast gives null for an item that is not a
    // polygon fill. A missing item, scale or state and an item of another kind thus all end at the
    // placeholder.
    if (Item != nullptr && Original.ScaleIndex < Item->ScaleCount()) {
        const TExFontItemScales& Scale = Item->GetScalesList(Original.ScaleIndex);
        if (Original.StateIndex < Scale.Count())
            Fill = dynamic_cast<const TPolygon*>(&Scale.Item(Original.StateIndex));
    }
    if (Fill == nullptr) {
        FDC.SelectPen({PS_SOLID, RoundPixels(P), RGB(128, 128, 128)});
        FDC.SelectBrush(WhiteBrush());
        Outline();
        DrawExSymbolPlaceholder(FDC, (Bounds.Left + Bounds.Right) / 2,
                                (Bounds.Top + Bounds.Bottom) / 2, FSelected, false,
                                Original.SignIndex, RoundPixels(2 * Original.Size * P / 0.7));
        return;
    }
    if (Fill->FixBkColor())
        FFixedBackground = Fill->BkColor();
    // The map scale replaces P entirely, so DS and Size no longer count: MapScale 2 with a ratio
    // of 1.5 gives 3 pixels per unit.
    if (UseMapScale && Item->MapScaleLinked())
        P = MapScale * Item->MapScaleRatio();
    // A tile without figures is nothing but background, so the background colour is filled
    // directly.
    if (Fill->Figures().Count() == 0) {
        PlainFill(true);
        return;
    }
    // Too fine a pattern becomes SmoothColor: a period of 10 at P = 0.3 is 3 pixels, below 4. This
    // also keeps zero steps away from Stamp, which divides by them and advances its loops by them.
    if (Fill->XPeriod() * P < SmallestTile || Fill->YPeriod() * P < SmallestTile) {
        PlainFill(false);
        return;
    }
    const int Level = FDC.SaveDC();
    if (!ClipToOutline()) {
        FDC.RestoreDC(Level);
        PlainFill(false);
        return;
    }
    Stamp(*Fill, P, Bounds);
    FDC.RestoreDC(Level);
}

void DrawFill(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
              std::span<const TPoint> Points, std::span<const int> RingCounts, bool Bezier,
              bool Rectangle, const TExDrawParams& Params, bool Selected, double DS,
              const TRect& ClipRect, bool UseMapScale, double MapScale, const TRect* Bounds,
              const TExFillOptions& Options)
{
    // Two points enclose no area. Rectangles are exempt because they come without points.
    if (!Rectangle && Points.size() <= 2)
        return;
    // Run changes pens, brushes, colours and the clip and returns from many places; this object
    // undoes all of it on each path.
    const TSavedContext Saved(DC);
    TRect Clip = ClipRect;
    if (Clip == TRect{})
        DC.GetClipBox(Clip);
    TFillEngine Engine(DC, Points, RingCounts, Bezier, Rectangle, Params, Selected, Clip, Options);
    Engine.Run(Manager, Handle, DS, UseMapScale, MapScale, Bounds, Params);
}

} // namespace

void DrawExPolygon(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                   std::span<const TPoint> Points, std::span<const int> RingCounts,
                   const TExDrawParams& Params, bool Selected, double DS, const TRect& ClipRect,
                   bool UseMapScale, double MapScale, const TRect* Bounds,
                   const TExFillOptions& Options)
{
    DrawFill(DC, Manager, Handle, Points, RingCounts, false, false, Params, Selected, DS, ClipRect,
             UseMapScale, MapScale, Bounds, Options);
}

void DrawExBezierPolygon(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                         std::span<const TPoint> Points, std::span<const int> RingCounts,
                         const TExDrawParams& Params, bool Selected, double DS,
                         const TRect& ClipRect, bool UseMapScale, double MapScale,
                         const TRect* Bounds, const TExFillOptions& Options)
{
    DrawFill(DC, Manager, Handle, Points, RingCounts, true, false, Params, Selected, DS, ClipRect,
             UseMapScale, MapScale, Bounds, Options);
}

void DrawExFillRect(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                    const TExDrawParams& Params, const TRect& Bounds, double MapScale,
                    bool UseMapScale, double DS, bool Selected, const TExFillOptions& Options)
{
    // The rectangle serves as both clip rectangle and bounds, and the engine takes its outline
    // from the clip rectangle.
    DrawFill(DC, Manager, Handle, {}, {}, false, true, Params, Selected, DS, Bounds, UseMapScale,
             MapScale, &Bounds, Options);
}

// The origin outlasts the call, so a temporary change has to be undone with the returned value, as
// TPreviewScope does with the origin it saved.
TPoint SetExFillOrigin(TPoint Origin)
{
    TExRendererState& State = TExRendererState::Current();
    const TPoint Old = State.FillOrigin();
    State.SetFillOrigin(Origin);
    return Old;
}

TPoint GetExFillOrigin()
{
    return TExRendererState::Current().FillOrigin();
}

} // namespace ovl
