/*
 * Draws the numbered built-in point symbols and line types, and reports the colours used and the
 * radius for these and for fills. A symbol gets its pen and brush once, and then DrawShape picks
 * the pieces by sign number. A line is drawn as one or more passes over the same points, each with
 * its own pen, and two signs add an arrowhead. The caps functions repeat the sign ranges of the
 * drawing code, so a change to a sign's shape, width or colours must be made in both places.
 */
#include "exfonts/render/BuiltInSigns.h"

#include "controls/colors/ColorRefOf.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolCoordinates.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/ScopeExit.h"
#include "shapes/render/DrawingPrimitives.h"

#include <array>
#include <cmath>
#include <vector>

namespace ovl {

namespace {

// Bit n stands for Colors[n] of the drawing parameters, so 5 means colours 0 and 2.
constexpr std::uint8_t Colour0 = 1;
constexpr std::uint8_t Colours01 = 3;
constexpr std::uint8_t Colours02 = 5;
constexpr std::uint8_t Colours012 = 7;

void SetCaps(TExFontItemCaps& Caps, std::uint8_t Colors, int Radius)
{
    Caps = TExFontItemCaps{false, Colors, 0, 0, static_cast<std::int16_t>(Radius)};
}

using TDesignPoints = std::vector<TSinglePoint>;

const TDesignPoints& Square()
{
    static const TDesignPoints Points{{-10, 10}, {10, 10}, {10, -10}, {-10, -10}};
    return Points;
}

const TDesignPoints& Arrow()
{
    static const TDesignPoints Points{{-10, 5}, {0, 5},  {0, 10},  {10, 0},
                                      {0, -10}, {0, -5}, {-10, -5}};
    return Points;
}

/// Draws a built-in symbol's pieces with its pen and brushes selected.
class TBuiltInSymbolDrawer {
public:
    TBuiltInSymbolDrawer(TDeviceContext& ADC, int AX, int AY, double ADS,
                         const TExDrawParams& AParams)
        : FDC(ADC), FX(AX), FY(AY), FDS(ADS), FParams(AParams)
    {
    }

    // Design points pass through mirroring, rotation and scaling here; Circle skips this, since
    // its radius is already in pixels and a circle about the insertion point looks the same either
    // way.
    TPoint T(TSinglePoint P) const
    {
        return ExSymbolPointToDevice(FX, FY, FParams.Mirror, FParams.Rotation, FDS * FParams.Size,
                                     P.x, P.y);
    }
    // Ellipse leaves out the right and bottom edges of its box, hence the + 1: R = 5 covers FX - 5
    // to FX + 5.
    void Circle(int R) const { FDC.Ellipse(FX - R, FY - R, FX + R + 1, FY + R + 1); }
    void Polygon(const TDesignPoints& Points) const
    {
        std::vector<TPoint> Device;
        Device.reserve(Points.size());
        for (const TSinglePoint& P : Points)
            Device.push_back(T(P));
        FDC.Polygon(Device);
    }
    void Line(TSinglePoint A, TSinglePoint B) const
    {
        const TPoint P = T(A);
        const TPoint Q = T(B);
        FDC.MoveToEx(P.X, P.Y);
        FDC.LineTo(Q.X, Q.Y);
    }
    /// The shaft of signs 20 to 23 and its two heads from (HX, +-HY).
    void ArrowLines(float HX, float HY) const
    {
        Line({-10, 0}, {11, 0});
        Line({HX, HY}, {10, 0});
        Line({HX, -HY}, {10, 0});
    }

private:
    TDeviceContext& FDC;
    int FX;
    int FY;
    double FDS;
    const TExDrawParams& FParams;
};

/// The shape of built-in symbol `Sign` with the outline pen and the
/// filling brush selected; `Mark` fills the inner marks.
void DrawShape(const TBuiltInSymbolDrawer& D, TDeviceContext& FDC, int Sign, int R, TColor Mark)
{
    // Signs below 20 come in pairs sharing a shape, the odd one having a filled brush: 6 and 7
    // both give case 3. Signs 20 to 23 differ in their arrowheads instead, and 24 takes the
    // default.
    switch (Sign / 2) {
    case 0:
        D.Circle(R);
        break;
    case 1:
        D.Polygon(Square());
        break;
    case 2:
        D.Polygon({{-10, -8}, {10, -8}, {0, 10}});
        break;
    case 3:
        D.Circle(R);
        D.Line({0, 10}, {0, -10});
        D.Line({10, 0}, {-10, 0});
        break;
    case 4:
        D.Polygon(Square());
        D.Line({10, 10}, {-10, -10});
        D.Line({-10, 10}, {10, -10});
        break;
    case 5:
        D.Circle(R);
        // The outer circle must come first, as it uses the brush selected by the caller. The
        // mark's brush then stays selected until DrawBuiltInSymbol restores the old one. R = 10
        // gives an inner radius of 3.
        FDC.SelectBrush(SolidBrush(ColorRefOf(Mark)));
        D.Circle((R + 1) / 3);
        break;
    case 6:
        D.Polygon(Arrow());
        break;
    case 7:
        // Integer arithmetic: R = 10 gives 15, and R = 5 gives 7.
        D.Circle(3 * R / 2);
        FDC.SelectBrush(SolidBrush(ColorRefOf(Mark)));
        D.Polygon(Arrow());
        break;
    case 8:
        D.Line({-10, 0}, {5, 0});
        D.Polygon({{10, 0}, {5, 3}, {5, -3}});
        break;
    case 9:
        D.Polygon({{-8, -10},
                   {-8, 0},
                   {-12, 0},
                   {0, 12},
                   {3, 8},
                   {3, 11},
                   {7, 11},
                   {7, 5},
                   {12, 0},
                   {8, 0},
                   {8, -10}});
        break;
    case 10:
        D.ArrowLines(5, Sign == 20 ? 4 : 2);
        break;
    case 11:
        D.ArrowLines(0, Sign == 22 ? 5 : 3);
        break;
    default:
        D.Line({10, 10}, {-10, -10});
        D.Line({-10, 10}, {10, -10});
        break;
    }
}

/// One pass of a built-in line type: its colour, pen style and width, in
/// design units or, for the fixed passes, in pixels.
struct TLinePass {
    TColor Color = clBlack;
    int Style = PS_SOLID;
    double Width = 1;
    bool FixedPixels = false;
};

// Returns the passes in drawing order, widest first, so that each later one covers the middle and
// leaves the earlier colour as edges. Sign 13 has K = 2: 6 units of C0 under 2 units of C1, which
// leaves 2 units of C0 on either side.
std::vector<TLinePass> LinePasses(int Sign, const TExDrawParams& FParams)
{
    const TColor C0 = FParams.Colors[0];
    const TColor C1 = FParams.Colors[1];
    const TColor C2 = FParams.Colors[2];
    if (Sign == 0)
        return {{C0, PS_NULL, 1, false}};
    if (Sign <= 4)
        return {{C0, Sign, 1, false}}; // PS_DASH to PS_DASHDOTDOT are 1 to 4
    if (Sign <= 11)
        return {{C0, PS_SOLID, static_cast<double>(Sign - 4), false}};
    if (Sign <= 15) {
        const double K = Sign - 11;
        return {{C0, PS_SOLID, 3 * K, false}, {C1, PS_SOLID, K, false}};
    }
    if (Sign <= 19) {
        const double K = Sign - 15;
        return {
            {C0, PS_SOLID, 5 * K, false}, {C1, PS_SOLID, 3 * K, false}, {C2, PS_SOLID, K, false}};
    }
    // The white core keeps its pixel width while the base scales: at Q = 1 it leaves 1 pixel on
    // each side of 4, at Q = 2 it leaves 3 on each side of 8.
    if (Sign == 20)
        return {{C0, PS_SOLID, 4, false}, {clWhite, PS_SOLID, 2, true}};
    if (Sign == 21)
        return {{C0, PS_SOLID, 8, false}, {clWhite, PS_SOLID, 6, true}, {C0, PS_SOLID, 1, true}};
    // Signs 22 and 23 get their plain shaft here; DrawBuiltInLine adds the head.
    return {{C0, PS_SOLID, 1, false}};
}

/// The dash pattern of a pen style in pixels for a pass `W` pixels wide;
/// empty for solid and null pens.
std::vector<double> DashPattern(int Style, double W)
{
    // Lengths alternate dash and gap and grow with the width: PS_DASH at W = 2 gives 32 on and 16
    // off.
    switch (Style) {
    case PS_DASH:
        return {16 * W, 8 * W};
    case PS_DOT:
        return {2 * W, 4 * W};
    case PS_DASHDOT:
        return {10 * W, 4 * W, 2 * W, 4 * W};
    case PS_DASHDOTDOT:
        return {10 * W, 4 * W, 2 * W, 4 * W, 2 * W, 4 * W};
    default:
        return {};
    }
}

void DrawLinePass(TDeviceContext& FDC, std::span<const TPoint> Points, bool Bezier, bool Closed,
                  const std::vector<double>& Pattern)
{
    if (Bezier) {
        // PolyBezier needs one start point plus three for each curve, so surplus points are cut: 9
        // points give 8 / 3 * 3 + 1 = 7.
        const std::size_t C = (Points.size() - 1) / 3 * 3 + 1;
        FDC.PolyBezier(Points.first(C));
        if (Closed) {
            FDC.MoveToEx(Points.back().X, Points.back().Y);
            FDC.LineTo(Points.front().X, Points.front().Y);
        }
    } else if (!Pattern.empty()) {
        DrawDashedPolyline(FDC, Points, Pattern, false, 1.0, Closed);
    } else {
        FDC.Polyline(Points);
        if (Closed) {
            FDC.MoveToEx(Points.back().X, Points.back().Y);
            FDC.LineTo(Points.front().X, Points.front().Y);
        }
    }
}

/// The arrowhead of signs 22 and 23 on the last segment, when it is longer
/// than 8 pixels.
void DrawArrowhead(TDeviceContext& FDC, std::span<const TPoint> Points, bool Closed, double U,
                   bool Filled)
{
    // A closed line ends with the segment from the last point back to the first, so the head sits
    // on the first point. An open one needs at least two points, which DrawBuiltInLine has
    // checked.
    const TPoint From = Closed ? Points.back() : Points[Points.size() - 2];
    const TPoint Tip = Closed ? Points.front() : Points.back();
    const double DX = Tip.X - From.X;
    const double DY = Tip.Y - From.Y;
    const double Length = std::hypot(DX, DY);
    // This also keeps coincident points, with Length 0, from reaching the divisions below.
    if (Length <= 8)
        return;
    const double CX = DX / Length;
    const double CY = DY / Length;
    const double BX = Tip.X - 8 * U * CX;
    const double BY = Tip.Y - 8 * U * CY;
    // The wings lie 8 U behind the tip and 3 U to either side, along the perpendicular (-CY, CX).
    // For a tip at (100, 50) pointing right with U = 1 they are (92, 53) and (92, 47).
    const TPoint W1{RoundPixels(BX - 3 * U * CY), RoundPixels(BY + 3 * U * CX)};
    const TPoint W2{RoundPixels(BX + 3 * U * CY), RoundPixels(BY - 3 * U * CX)};
    if (Filled) {
        const std::array<TPoint, 3> Triangle{Tip, W1, W2};
        FDC.Polygon(Triangle);
        return;
    }
    for (const TPoint W : {W1, W2}) {
        FDC.MoveToEx(W.X, W.Y);
        FDC.LineTo(Tip.X, Tip.Y);
    }
}

} // namespace

void DrawBuiltInLine(TDeviceContext& DC, std::span<const TPoint> Points, bool Bezier, bool Closed,
                     double Q, bool Selected, const TExDrawParams& Params)
{
    const int Sign = Params.SignIndex;
    if (Sign < 0 || Sign >= BuiltInLineCount || Points.size() < 2)
        return;
    // One save covers all passes, since each selects a new pen and brush without putting the old
    // ones back.
    const TScopeExit restore([&DC, Saved = DC.SaveDC()] { DC.RestoreDC(Saved); });
    for (const TLinePass& Pass : LinePasses(Sign, Params)) {
        const double W = Pass.FixedPixels ? Pass.Width : Pass.Width * Q;
        const int Width = RoundPixels(W) + (Selected ? ExSelectionExtraWidth : 0);
        const TColor Color = Selected ? GetExSelectionColor() : Pass.Color;
        // The pen itself is solid or null because dashes come from the pattern. A width that
        // rounds to 0 must become a null pen, as GDI draws a zero-width pen one pixel wide.
        const int Style = Pass.Style == PS_NULL || Width <= 0 ? PS_NULL : PS_SOLID;
        DC.SelectPen({Style, Width, ColorRefOf(Color)});
        DC.SelectBrush(SolidBrush(ColorRefOf(Color)));
        // The pattern uses W without rounding or the selection's extra width, so selecting a line
        // thickens its dashes but keeps their spacing.
        DrawLinePass(DC, Points, Bezier, Closed, DashPattern(Pass.Style, W));
        if (Sign == 22 || Sign == 23)
            DrawArrowhead(DC, Points, Closed, Q * Params.Size / 10.0, Sign == 23);
    }
}

void GetBuiltInSymbolCaps(int Sign, TExFontItemCaps& Caps)
{
    // The four signs tested first have an inner mark, which is painted with Colors[2]; an odd sign
    // adds Colors[1] for its filling. From 20 on the signs are bare lines, so being odd adds no
    // colour.
    const bool Odd = Sign % 2 != 0;
    if (Sign == 10 || Sign == 11 || Sign == 14 || Sign == 15)
        SetCaps(Caps, Odd ? Colours012 : Colours02, Sign >= 14 ? 16 : 10);
    else if (Sign >= 20)
        SetCaps(Caps, Colour0, Sign == 24 ? 13 : 10);
    else
        SetCaps(Caps, Odd ? Colours01 : Colour0, Sign == 18 || Sign == 19 ? 13 : 10);
}

void GetBuiltInLineCaps(int Sign, TExFontItemCaps& Caps)
{
    // The radius is at least half the widest pass: sign 11 is 7 wide and gives (7 + 1) / 2 = 4,
    // sign 19 is 20 wide and gives 10. Sign 0 draws with a null pen and so reports no colours. The
    // white of signs 20 and 21 is fixed and not counted.
    if (Sign == 0)
        SetCaps(Caps, 0, 1);
    else if (Sign >= 1 && Sign <= 4)
        SetCaps(Caps, Colour0, 1);
    else if (Sign >= 5 && Sign <= 11)
        SetCaps(Caps, Colour0, (Sign - 4 + 1) / 2);
    else if (Sign >= 12 && Sign <= 15)
        SetCaps(Caps, Colours01, 2 * (Sign - 11));
    else if (Sign >= 16 && Sign <= 19)
        SetCaps(Caps, Colours012, 2 * (Sign - 14));
    else if (Sign == 20 || Sign == 21)
        SetCaps(Caps, Colour0, Sign - 17);
    else if (Sign == 22 || Sign == 23)
        SetCaps(Caps, Colour0, 10);
    else
        SetCaps(Caps, Colour0, 1);
}

void GetBuiltInFillCaps(int Sign, TExFontItemCaps& Caps)
{
    (void)Sign;
    SetCaps(Caps, Colour0, 10);
}

void DrawBuiltInSymbol(TDeviceContext& DC, int X, int Y, int PenWidth, double DS, bool Selected,
                       const TExDrawParams& Params)
{
    const int Sign = Params.SignIndex;
    if (Sign < 0 || Sign >= BuiltInSymbolCount)
        return;
    // A PenWidth of -1 asks for a pen one design unit wide, DS in pixels.
    const int Width =
        (PenWidth == -1 ? RoundPixels(DS) : PenWidth) + (Selected ? ExSelectionExtraWidth : 0);
    const TColor Selection = GetExSelectionColor();
    // Selection replaces all three colours, so a selected symbol is drawn in one colour, inner
    // mark included.
    const TColor Outline = Selected ? Selection : Params.Colors[0];
    const TColor Filling = Selected ? Selection : Params.Colors[1];
    const TColor Mark = Selected ? Selection : Params.Colors[2];
    const bool Odd = Sign % 2 != 0;
    const int R = RoundPixels(DS * Params.Size);
    const TLogPen OldPen = DC.SelectPen({PS_SOLID, Width, ColorRefOf(Outline)});
    const TLogBrush OldBrush = DC.SelectBrush(Odd ? SolidBrush(ColorRefOf(Filling)) : NullBrush());
    // The guard holds references to OldPen and OldBrush, so it must be declared after them to run
    // before they are destroyed.
    const TScopeExit restore([&DC, &OldPen, &OldBrush] {
        DC.SelectBrush(OldBrush);
        DC.SelectPen(OldPen);
    });
    const TBuiltInSymbolDrawer D(DC, X, Y, DS, Params);
    DrawShape(D, DC, Sign, R, Mark);
}

} // namespace ovl
