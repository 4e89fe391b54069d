/*
 * Turns a symbol into device-context calls. A symbol call first resolves its item and state,
 * falling back to a built-in sign or the numbered placeholder; it then draws from the sign
 * pictures or, when they decline, figure by figure. For a figure the code picks a pen, selects it
 * with a matching brush, and sends the design points through ExSymbolPointToDevice before the
 * geometry is drawn. The pen and brush stacks, the text state and the point buffer live in the
 * shared TExRendererState, so whatever is pushed there has to be popped in the same scope, which
 * TObjectsGuard mostly does. Text is left out when the raster mode is not copy pen, except for
 * contact letters.
 */
#include "exfonts/render/SymbolRenderer.h"

#include "base/values/DelimitedFields.h"
#include "controls/TextBlocks.h"
#include "controls/TextDrawing.h"
#include "controls/colors/ColorRefOf.h"
#include "exfonts/figures/ArcFigure.h"
#include "exfonts/figures/BitmapFigure.h"
#include "exfonts/figures/CharFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/figures/RectangleTextFigure.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/fonts/Symbol.h"
#include "exfonts/render/BuiltInSigns.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/ExRendererState.h"
#include "exfonts/render/SymbolCoordinates.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace ovl {

namespace {

/// The share of a framed text's rectangle width its text takes.
constexpr double TextInRectWidthShare = 0.77;
/// The height of the font a framed text is first measured with.
constexpr double TextInRectProbeHeight = 100;
/// The smallest width and height an icon is drawn at, pixels.
constexpr int MinIconPixels = 4;
constexpr TColor PlaceholderColor = clSilver;
constexpr TColor ConstructionColor = clYellow;
constexpr TColor ContactLetterColor = clNavy;
constexpr std::uint8_t PlaceholderCharset = 204;
const char* const PlaceholderFace = "ARIAL";
/// AdjustColor of construction figures drawn dotted yellow and dotted black.
constexpr std::uint8_t YellowConstruction = 8;
constexpr std::uint8_t BlackConstruction = 9;

/// Restores the pen, brush and font selected through the renderer's stacks
/// and the text state on scope exit, so a figure that raises still leaves the
/// context as found.
class TObjectsGuard {
public:
    // The current position is recorded at construction, so the guard has to exist before the first
    // MoveToEx or LineTo it is meant to undo.
    explicit TObjectsGuard(TDeviceContext& ADC) : FDC(ADC), FPosition(ADC.State().CurrentPos) {}
    TObjectsGuard(const TObjectsGuard&) = delete;
    TObjectsGuard& operator=(const TObjectsGuard&) = delete;
    ~TObjectsGuard()
    {
        // A flag is set only by the matching select, so a guard that selected nothing leaves the
        // shared stacks alone and merely puts the position back.
        if (FBrush)
            RestoreExBrush(FDC);
        if (FPen)
            RestoreExPen(FDC);
        if (FText)
            TExRendererState::Current().LeaveTextState(FDC);
        FDC.MoveToEx(FPosition.X, FPosition.Y);
    }
    void SelectPen(int Style, int Width, TColor Color)
    {
        SelectExPen(FDC, Style, Width, Color);
        // Set after the call: if SelectExPen raises, the destructor does not restore a pen that
        // was not selected. As this is a flag and not a counter, one guard can undo one pen; code
        // that needs a second pen opens another guard, as DrawContact does.
        FPen = true;
    }
    void SelectBrush(int Style, TColor Color)
    {
        SelectExBrush(FDC, Style, Color, 0);
        FBrush = true;
    }
    void SaveText()
    {
        TExRendererState::Current().EnterTextState(FDC);
        // Marks the text state as entered, so that the destructor leaves it once; calling SaveText
        // twice on one guard would enter it twice and leave it once.
        FText = true;
    }

private:
    TDeviceContext& FDC;
    bool FPen = false;
    bool FBrush = false;
    bool FText = false;
    TPoint FPosition;
};

/// The geometry of a figure with its pen and brush selected.
class TFigureDrawer {
public:
    TFigureDrawer(TDeviceContext& ADC, int AX, int AY, const TExDrawParams& AParams, double ADS)
        : FDC(ADC), FX(AX), FY(AY), FParams(AParams), FDS(ADS)
    {
    }

    // The scale handed on is pixels per ten design units. With FDS 2 and Size 5 it is 10, so one
    // design unit covers one pixel.
    TPoint T(TSinglePoint P) const
    {
        return ExSymbolPointToDevice(FX, FY, FParams.Mirror, FParams.Rotation, FDS * FParams.Size,
                                     P.x, P.y);
    }
    // Pixels per design unit, for lengths that have no direction, such as radii and picture sizes.
    // It must stay the scale of T divided by ten, or circles would drift from the points around
    // them.
    double K() const { return FDS * FParams.Size / 10.0; }

    // Expects the pen and brush to be selected already. Color matters only to points, characters
    // and framed text, which do not take their colour from the pen.
    void Draw(const TExFontFigure& Figure, TColor Color);

private:
    void DrawPoint(const TPointFigure& F, TColor Color);
    void DrawLine(const TLineFigure& F);
    void DrawPoly(const TPolyLineFigure& F);
    void DrawRectangle(const TLineFigure& F);
    TRect CircleBox(const TCircleFigure& F) const;
    void DrawArc(const TArcFigure& F);
    void DrawChar(const TCharFigure& F, TColor Color);

    TDeviceContext& FDC;
    int FX;
    int FY;
    // Held by reference, so a drawer must not outlive the parameters it was built with.
    const TExDrawParams& FParams;
    double FDS;
};

// The static casts trust FigureKind to agree with the figure's class, so a new kind needs both a
// case here and the right cast. Contacts and bitmaps are dealt with in DrawExFigure beforehand and
// would fall to the default branch.
void TFigureDrawer::Draw(const TExFontFigure& Figure, TColor Color)
{
    switch (Figure.FigureKind()) {
    case fkPoint:
        DrawPoint(static_cast<const TPointFigure&>(Figure), Color);
        break;
    case fkLine:
        DrawLine(static_cast<const TLineFigure&>(Figure));
        break;
    case fkPolyline:
    case fkPolygon:
    case fkBezier:
    case fkFillBezier:
        DrawPoly(static_cast<const TPolyLineFigure&>(Figure));
        break;
    // Outline and filled kinds share a branch because the brush chosen by DrawExFigure, hollow or
    // solid, makes the difference.
    case fkRectangle:
    case fkFillRectangle:
        DrawRectangle(static_cast<const TLineFigure&>(Figure));
        break;
    case fkCircle:
    case fkFillCircle: {
        const TRect B = CircleBox(static_cast<const TCircleFigure&>(Figure));
        FDC.Ellipse(B.Left, B.Top, B.Right, B.Bottom);
        break;
    }
    case fkArc:
    case fkPie:
    case fkChord:
        DrawArc(static_cast<const TArcFigure&>(Figure));
        break;
    case fkChar:
        DrawChar(static_cast<const TCharFigure&>(Figure), Color);
        break;
    case fkTextInRect:
        DrawExTextInRect(FDC, FX, FY, static_cast<const TRectangleTextFigure&>(Figure), FParams,
                         FDS, Color);
        break;
    default:
        break;
    }
}

void TFigureDrawer::DrawPoint(const TPointFigure& F, TColor Color)
{
    DrawPointDot(FDC, T(F.Pos()), ColorRefOf(Color));
}

void TFigureDrawer::DrawLine(const TLineFigure& F)
{
    const TPoint A = T(F.Pos(0));
    const TPoint B = T(F.Pos(1));
    // Both ends can round to the same pixel at small scales. Outside copy-pen mode such a line is
    // dropped before any device call.
    if (A == B && !IsCopyPenMode(FDC))
        return;
    FDC.MoveToEx(A.X, A.Y);
    FDC.LineTo(B.X, B.Y);
}

void TFigureDrawer::DrawPoly(const TPolyLineFigure& F)
{
    const std::size_t N = F.Points().size();
    // The buffer belongs to the shared renderer state, so nothing may hold on to P after this
    // call. The span is cut to N points whatever size the vector itself has.
    std::vector<TPoint>& Buffer = TExRendererState::Current().Points(N);
    for (std::size_t I = 0; I < N; ++I)
        Buffer[I] = T(F.Points()[I]);
    const std::span<const TPoint> P(Buffer.data(), N);
    const std::uint8_t Adjust = F.AdjustColor();
    switch (F.FigureKind()) {
    case fkPolyline:
        FDC.Polyline(P);
        break;
    case fkPolygon:
        FDC.Polygon(P);
        break;
    case fkBezier:
        FDC.PolyBezier(P);
        break;
    default:
        // Reached from Draw for fkFillBezier. As a construction figure it is outlined and not
        // filled: the curve is stroked, then a straight line joins its last point to its first.
        if (Adjust == YellowConstruction || Adjust == BlackConstruction) {
            if (FDC.PolyBezier(P)) {
                // PolyBezier does not move the current position, so the closing line has to set
                // its own start. The check above also keeps back() and front() from being used
                // when the curve could not be drawn.
                FDC.MoveToEx(P.back().X, P.back().Y);
                FDC.LineTo(P.front().X, P.front().Y);
            }
        } else {
            StrokeAndFillBezier(FDC, P);
        }
        break;
    }
}

void TFigureDrawer::DrawRectangle(const TLineFigure& F)
{
    const TSinglePoint A = F.Pos(0);
    const TSinglePoint B = F.Pos(1);
    // The four corners are transformed separately and joined as a polygon, because a turned symbol
    // gives a rectangle whose sides are no longer parallel to the device axes.
    const std::array<TPoint, 4> Corners{T({A.x, A.y}), T({B.x, A.y}), T({B.x, B.y}), T({A.x, B.y})};
    FDC.Polygon(Corners);
}

TRect TFigureDrawer::CircleBox(const TCircleFigure& F) const
{
    const TPoint C = T(F.Pos());
    const int R = RoundPixels(F.Radius() * K());
    // Ellipse leaves out the right and bottom edge of its box, hence the + 1. Centre 10 and radius
    // 3 give 7 to 14, which covers pixels 7 to 13, symmetrical about the centre.
    return {C.X - R, C.Y - R, C.X + R + 1, C.Y + R + 1};
}

void TFigureDrawer::DrawArc(const TArcFigure& F)
{
    const TRect B = CircleBox(F);
    // Angle1 and Angle2 are design points that mark the ends of the sweep, not degrees, so they
    // are turned and mirrored like other points.
    TPoint S = T(F.Angle1());
    TPoint E = T(F.Angle2());
    // A reflection turns the sweep round: exchanging the ends keeps the arc on
    // the reflected quarter.
    if (FParams.Mirror)
        std::swap(S, E);
    DrawArcKind(FDC, F.FigureKind(), B, S, E);
}

void TFigureDrawer::DrawChar(const TCharFigure& F, TColor Color)
{
    // The height is cut down, not rounded: Size 3, FDS 1.5 and a character size of 10 give 4.5 and
    // so 4 pixels. Anything under one pixel is not drawn.
    const double Height = std::trunc(FParams.Size * FDS * F.Size() / 10.0);
    if (Height < 1 || !IsCopyPenMode(FDC))
        return;
    FDC.SetTextColor(ColorRefOf(Color));
    FDC.SetTextAlign(TA_CENTER);
    FDC.SetBkMode(TRANSPARENT);
    // Mirroring reverses the sense of rotation, so 30 degrees becomes 330. The character itself is
    // turned but not reflected.
    const double Angle = FParams.Mirror ? 360.0 - FParams.Rotation : FParams.Rotation;
    DrawExServiceText(FDC, T(F.Pos()), Utf8OfCodeUnit(F.Symbol()), ptpCenter, Angle, Height,
                      F.FontCharset(), F.FontStyles(), F.FontName());
}

void DrawContact(TDeviceContext& DC, TPoint C, const TExDrawParams& Params, double DS,
                 int ContactIndex)
{
    // Both sizes are kept at one pixel or more so that a contact stays visible at small scales.
    // When DS times Size is 60, the cross reaches 5 pixels from the centre and the letter is 6
    // high.
    const int U = std::max(1, RoundPixels(DS * Params.Size / 12.0));
    const int T = std::max(1, RoundPixels(DS * Params.Size / 10.0));
    {
        TObjectsGuard Guard(DC);
        Guard.SelectPen(PS_SOLID, 1, clRed);
        DC.MoveToEx(C.X - U, C.Y - U);
        // LineTo does not paint its end pixel, so the end lies one pixel further along the
        // diagonal.
        DC.LineTo(C.X + U + 1, C.Y + U + 1);
        DC.MoveToEx(C.X + U, C.Y - U);
        DC.LineTo(C.X - U - 1, C.Y + U + 1);
    }
    {
        TObjectsGuard Guard(DC);
        Guard.SelectPen(PS_SOLID, 1, clYellow);
        Guard.SelectBrush(BS_SOLID, clYellow);
        // Painted after the cross, the disc covers its middle and leaves the four tips showing,
        // since the corners of the box lie outside the circle. Swapping the two blocks would put
        // the cross on top.
        DC.Ellipse(C.X - U, C.Y - U, C.X + U + 1, C.Y + U + 1);
    }
    if (ContactIndex < 0)
        return;
    TObjectsGuard Guard(DC);
    Guard.SaveText();
    DC.SetTextColor(ColorRefOf(ContactLetterColor));
    DC.SetBkMode(TRANSPARENT);
    // Letters run A to Z and start again: counting on past Z would reach
    // punctuation and then bytes that are no text at all.
    const std::string Letter(1, static_cast<char>('A' + ContactIndex % 26));
    // The letter sits above the contact by three quarters of its height in whole pixels: for T = 6
    // that is 18 / 4 = 4.
    DrawExServiceText(DC, {C.X, C.Y - T * 3 / 4}, Letter, ptpCenter, 0, T, PlaceholderCharset, 0,
                      "Arial");
}

TRect BitmapRect(TPoint C, const TBitmapFigure& F, double K)
{
    const TSize Size = F.Picture().PixelSize();
    // W and H are half sizes, so the rectangle grows evenly about the centre. With K = 2, a
    // picture 16 pixels wide at scale 1 gives W = 16 and a rectangle 32 wide. Rotation moves the
    // centre but does not turn the picture.
    const int W = RoundPixels(K / 2 * Size.cx * F.BitmapScale());
    const int H = RoundPixels(K / 2 * Size.cy * F.BitmapScale());
    return {C.X - W, C.Y - H, C.X + W, C.Y + H};
}

/// The framed text of a figure: the fixed text, else the numbered field of
/// the parameters' texts.
std::string TextOfFigure(const TRectangleTextFigure& Figure, const TExDrawParams& Params)
{
    if (!Figure.FixText().empty())
        return Figure.FixText();
    return GetDelimitedField(Params.Strings, Figure.Number(), '\x01');
}

std::string UpperAscii(std::string S)
{
    // Bytes outside a to z stay as they are, so multi-byte characters in a face name survive and
    // the result does not depend on the locale.
    for (char& C : S)
        if (C >= 'a' && C <= 'z')
            C = static_cast<char>(C - 'a' + 'A');
    return S;
}

} // namespace

void DrawExTextInRect(TDeviceContext& DC, int X, int Y, const TRectangleTextFigure& Figure,
                      const TExDrawParams& Params, double DS, TColor Color)
{
    if (!IsCopyPenMode(DC))
        return;
    TFigureDrawer Drawer(DC, X, Y, Params, DS);
    const TSinglePoint A = Figure.Pos(0);
    const TSinglePoint B = Figure.Pos(1);
    const std::array<TPoint, 4> Corners{Drawer.T({A.x, A.y}), Drawer.T({B.x, A.y}),
                                        Drawer.T({B.x, B.y}), Drawer.T({A.x, B.y})};
    // W is deliberately not divided by ten as H is: DrawExTextInCorners counts on receiving ten
    // times the pixel width. H keeps its sign, which tells there which edge is the upper one.
    const double W = std::fabs(B.x - A.x) * DS * Params.Size;
    const double H = (B.y - A.y) * DS * Params.Size / 10.0;
    DrawExTextInCorners(DC, Corners, W, H, Figure, Params, Color);
}

// Fits the text in two measurements. The width at a probe height gives a font height that fills
// the wanted share of the rectangle; the text height at that size then decides whether the font
// must shrink or the text can be centred vertically.
void DrawExTextInCorners(TDeviceContext& DC, const std::array<TPoint, 4>& Corners, double W,
                         double H, const TRectangleTextFigure& Figure, const TExDrawParams& Params,
                         TColor Color)
{
    if (!IsCopyPenMode(DC))
        return;
    const std::string Text = TextOfFigure(Figure, Params);
    if (Text.empty())
        return;
    const TPoint P0 = Corners[0];
    const TPoint P1 = Corners[1];
    const TPoint P2 = Corners[2];
    const TPoint P3 = Corners[3];
    const std::string Face =
        Figure.FontName().empty() ? std::string("ARIAL") : UpperAscii(Figure.FontName());
    double Angle = Params.Rotation;
    // The mirrored angle is brought back to zero or above: 30 becomes -30 and then 330, while 0
    // stays 0.
    if (Params.Mirror) {
        Angle = -Params.Rotation;
        if (Angle < 0)
            Angle += 360;
    }
    const double Cx = MeasureTextBlock(Text, Face, Figure.FontStyles(), Figure.FontCharset(),
                                       TextInRectProbeHeight)
                          .Width;
    // Written as a negation so that a NaN width is turned away along with zero and negative ones
    // before the division below.
    if (!(Cx > 0))
        return;
    // W is ten times the pixel width and the probe height is 100, so the factors combine to 100 *
    // width / Cx. For a rectangle 50 pixels wide W is 500, and with Cx = 385 the height is 5000 /
    // 385 * 0.77 = 10.
    double L = W * 10.0 / Cx * TextInRectWidthShare;
    const double Cy = MeasureTextBlock(Text, Face, Figure.FontStyles(), Figure.FontCharset(),
                                       static_cast<double>(Round(L)))
                          .Height;
    double V = 0;
    // Too tall a text is shrunk in proportion, otherwise the spare height is halved to centre it.
    // With L = 10 and H = 20, a Cy of 40 gives L = 5 and V = 0, while a Cy of 12 keeps L and gives
    // V = 4.
    if (Cy > std::fabs(H))
        L = std::fabs(H) * L / Cy;
    else
        V = (std::fabs(H) - Cy) / 2;
    // Lifts the text by a fifth of the final font height, so this must follow the shrinking above.
    // V may become negative, which moves the text above the edge.
    V -= 0.2 * L;
    if (L < 2)
        return;
    TObjectsGuard Guard(DC);
    Guard.SaveText();
    DC.SetTextColor(ColorRefOf(Color));
    DC.SetTextAlign(TA_CENTER);
    DC.SetBkMode(TRANSPARENT);
    // Design y grows upwards, so a positive H means the second corner is the higher one and the
    // upper edge runs from P3 to P2; otherwise it runs from P0 to P1.
    const TPoint Left = H >= 0 ? P3 : P0;
    const TPoint Right = H >= 0 ? P2 : P1;
    TPoint R{(Left.X + Right.X) / 2, (Left.Y + Right.Y) / 2};
    TPointTextPlacement Placement = ptpTop;
    if (Figure.TextAlignment() == 1) {
        R = Left;
        Placement = ptpLeftTop;
    } else if (Figure.TextAlignment() == 2) {
        R = Right;
        Placement = ptpRightTop;
    }
    const double Radians = Angle * ExRadiansPerDegree;
    // Moves the anchor by V along the text's own downward direction, with device y growing down.
    // At 0 degrees the shift is (0, V), at 90 degrees (V, 0).
    R.X += RoundPixels(std::sin(Radians) * V);
    R.Y += RoundPixels(std::cos(Radians) * V);
    DrawExServiceText(DC, R, Text, Placement, Angle, L, Figure.FontCharset(), Figure.FontStyles(),
                      Face);
}

std::optional<TExFigurePen> GetExFigurePen(const TDeviceContext& DC, const TExFontFigure& Figure,
                                           const TExDrawParams& Params, bool Selected)
{
    // Tested first, so a selected figure gets a pen even when its replaceable colour is clNone.
    if (Selected)
        return TExFigurePen{PS_SOLID, GetExSelectionColor()};
    const std::uint8_t Adjust = Figure.AdjustColor();
    if (Adjust == YellowConstruction)
        return TExFigurePen{PS_DOT, ConstructionColor};
    if (Adjust == BlackConstruction)
        return TExFigurePen{PS_DOT, clBlack};
    TColor Color = Figure.FixedColor();
    // AdjustColor doubles as an index into the replaceable colours. With three colours, 2 takes
    // the last one and 3 keeps FixedColor. The two construction values have returned above and
    // cannot act as indexes, and clNone hides a figure only when it comes from Params.Colors.
    if (Adjust < Params.Colors.size()) {
        Color = Params.Colors.at(Adjust);
        if (Color == clNone)
            return std::nullopt;
    }
    // Undefined colour indexes draw in the figure's own colour.
    return TExFigurePen{PS_SOLID, static_cast<TColor>(DC.GetNearestColor(ColorRefOf(Color)))};
}

void DrawExFigure(TDeviceContext& DC, int X, int Y, const TExFontFigure& Figure,
                  const TExDrawParams& Params, bool Selected, double DS, int WidthOverride,
                  int ContactIndex)
{
    const TFigureKind Kind = Figure.FigureKind();
    // Kinds beyond the known range are ignored before the context or the shared stacks are
    // touched.
    if (Kind > MaxKnownFigureKind)
        return;
    TObjectsGuard Guard(DC);
    Guard.SaveText();
    TFigureDrawer Drawer(DC, X, Y, Params, DS);
    // Contacts and pictures return before the pen is looked up, so a hidden colour does not hide
    // them and WidthOverride has no effect on them.
    if (Kind == fkContact) {
        DrawContact(DC, Drawer.T(static_cast<const TPointFigure&>(Figure).Pos()), Params, DS,
                    ContactIndex);
        return;
    }
    if (Kind == fkBitmap) {
        const auto& Picture = static_cast<const TBitmapFigure&>(Figure);
        DrawExPictureInRect(DC, BitmapRect(Drawer.T(Picture.Pos()), Picture, Drawer.K()),
                            Picture.Picture(), Selected);
        return;
    }
    const std::optional<TExFigurePen> Pen = GetExFigurePen(DC, Figure, Params, Selected);
    if (!Pen)
        return;
    // The pen width follows DS but not Params.Size: a width of 0.5 at DS 4 is 2 pixels for a
    // symbol of whatever size. The selection widening is added to an override as well.
    int Width = WidthOverride != 0 ? WidthOverride : RoundPixels(Figure.PenWidth() * DS);
    if (Selected)
        Width += ExSelectionExtraWidth;
    Guard.SelectPen(Pen->Style, Width, Pen->Color);
    // Yellow construction figures stay hollow even for fill kinds. Black ones do get the solid
    // brush, though DrawPoly still only outlines a filled Bezier.
    const bool Solid = IsExFillKind(Kind) && Figure.AdjustColor() != YellowConstruction;
    Guard.SelectBrush(Solid ? BS_SOLID : BS_HOLLOW, Pen->Color);
    Drawer.Draw(Figure, Pen->Color);
}

void DrawExSymbolPlaceholder(TDeviceContext& DC, int X, int Y, bool Selected, bool WithBox,
                             int ItemNumber, int HalfSize)
{
    TObjectsGuard Guard(DC);
    Guard.SaveText();
    if (Selected)
        Guard.SelectPen(PS_SOLID, ExSelectionExtraWidth + 1, GetExSelectionColor());
    else
        Guard.SelectPen(PS_SOLID, 1, PlaceholderColor);
    Guard.SelectBrush(BS_HOLLOW, clBlack);
    if (WithBox)
        DC.Rectangle(X - HalfSize, Y - HalfSize, X + HalfSize, Y + HalfSize);
    if (!IsCopyPenMode(DC))
        return;
    DC.SetTextColor(ColorRefOf(Selected ? GetExSelectionColor() : clRed));
    DC.SetBkMode(TRANSPARENT);
    // The number is widened before 1 is added, so the largest int does not overflow. Item 4 is
    // shown as "5".
    DrawExServiceText(DC, {X, Y}, std::to_string(static_cast<long long>(ItemNumber) + 1), ptpCenter,
                      0, HalfSize, PlaceholderCharset, 0, PlaceholderFace);
}

namespace {

/// The state a symbol call draws; null when the item or state is missing or
/// not a point symbol.
const TSymbol* SymbolState(TExFontItem* Item, const TExDrawParams& Params)
{
    // The item is checked before its scales and the scale before its states, since the lookups
    // further down depend on those bounds. The pointer returned refers into the item and is not
    // owned by the caller.
    if (Item == nullptr || Params.ScaleIndex >= Item->ScaleCount())
        return nullptr;
    const TExFontItemScales& Scale = Item->GetScalesList(Params.ScaleIndex);
    if (Params.StateIndex >= Scale.Count())
        return nullptr;
    return dynamic_cast<const TSymbol*>(&Scale.Item(Params.StateIndex));
}

void DrawSymbolOnce(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle, int X, int Y,
                    const TExDrawParams& Params, bool Selected, double DS, bool UseMapScale,
                    double MapScale, bool ShowContacts)
{
    // Built-in signs exist for state 0 only; another state or an index outside their range goes on
    // to the normal lookup and may end as a placeholder.
    if (Handle == BuiltInSymbols && Params.SignIndex >= 0 &&
        Params.SignIndex < BuiltInSymbolCount && Params.StateIndex == 0) {
        DrawBuiltInSymbol(DC, X, Y, RoundPixels(DS), DS, Selected, Params);
        return;
    }
    TExFontItem* Item = GetExFontItemPointer(Manager, Handle, Params.SignIndex);
    const TSymbol* State = SymbolState(Item, Params);
    if (State == nullptr) {
        DrawExSymbolPlaceholder(DC, X, Y, Selected, true, Params.SignIndex,
                                RoundPixels(2 * Params.Size * DS));
        return;
    }
    if (UseMapScale && Item->MapScaleLinked() && Params.Size != 0)
        DS = MapScale * Item->MapScaleRatio() / Params.Size * 10.0;
    const TFigures& Figures = State->Figures();
    // The contacts are taken to be the last figures of state 0 and are held back here for the pass
    // below. Of 7 figures with 2 contacts, 0 to 4 are drawn. Other states draw their whole list.
    const int Drawn =
        Params.StateIndex == 0 ? Figures.Count() - Figures.GetContactNumber() : Figures.Count();
    if (!TExRendererState::Current().SignPictures().Draw(DC, X, Y, Figures, Drawn, Params, Selected,
                                                         DS))
        for (int I = 0; I < Drawn; ++I)
            DrawExFigure(DC, X, Y, Figures.Item(I), Params, Selected, DS, 0, -1);
    if (!ShowContacts)
        return;
    // Contacts come from the item at (0, 0) whichever state was drawn, so they appear for the
    // other states too.
    const TSymbol* First = dynamic_cast<const TSymbol*>(&Item->GetItems(0, 0));
    if (First == nullptr)
        return;
    const TFigures& Contacts = First->Figures();
    // Runs from the end of the list: with 7 figures, number 6 gets the letter A and number 5 the
    // letter B.
    for (int K = 0; K < Contacts.GetContactNumber(); ++K)
        DrawExFigure(DC, X, Y, Contacts.Item(Contacts.Count() - 1 - K), Params, Selected, DS, 0, K);
}

} // namespace

void DrawExSymbol(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle, int X, int Y,
                  const TExDrawParams& Params, bool Selected, double DS, bool UseMapScale,
                  double MapScale, bool ShowContacts)
{
    TObjectsGuard Guard(DC);
    Guard.SaveText();
    const TExDrawParams Local = Params;
    // The selection is a widened copy underneath: the normal drawing goes on
    // top of it.
    if (Selected)
        DrawSymbolOnce(DC, Manager, Handle, X, Y, Local, true, DS, UseMapScale, MapScale,
                       ShowContacts);
    DrawSymbolOnce(DC, Manager, Handle, X, Y, Local, false, DS, UseMapScale, MapScale,
                   ShowContacts);
}

void DrawExPictureInRect(TDeviceContext& DC, const TRect& R, const TFigurePicture& Picture,
                         bool Selected)
{
    std::uint32_t Rop = SRCCOPY;
    TObjectsGuard Guard(DC);
    if (Selected) {
        Guard.SaveText();
        Guard.SelectPen(PS_SOLID, ExSelectionExtraWidth, GetExSelectionColor());
        // Pushed straight onto the stack because the guard can only select a brush by style and
        // colour. The guard does not know of it, so the RestoreExBrush below must stay paired with
        // this push.
        TExRendererState::Current().BrushStack().push_back(
            DC.SelectBrush(ExSelectionPatternBrush()));
        // GDI paints a monochrome pattern brush in the text and background colours, so both are
        // set before the rectangle is filled.
        DC.SetTextColor(ColorRefOf(GetExSelectionColor()));
        DC.SetBkColor(ColorRefOf(clWhite));
        DC.Rectangle(R.Left, R.Top, R.Right, R.Bottom);
        RestoreExBrush(DC);
        // With SRCAND the white pixels of the picture let the selection pattern show through.
        Rop = SRCAND;
    }
    // Comes last so that it overrides SRCAND: outside copy-pen mode the picture is inverted in,
    // and drawing it a second time removes it again.
    if (!IsCopyPenMode(DC))
        Rop = SRCINVERT;
    DrawExPicture(DC, R, Picture, Rop);
}

void DrawExPicture(TDeviceContext& DC, const TRect& R, const TFigurePicture& Picture,
                   std::uint32_t Rop)
{
    // An icon squeezed below a few pixels shows nothing recognisable.
    if (Picture.Type() == fptIcon && (R.Width() < MinIconPixels || R.Height() < MinIconPixels))
        return;
    Picture.Draw(DC, R, Rop);
}

} // namespace ovl
