/*
 * Draws the built-in symbols straight through GDI calls and reports the colours and radius of
 * built-in symbols, lines and fills. DrawBuiltInSymbol chooses the pen, brush and colours from the
 * drawing parameters, then DrawShape picks the figure by sign number. Points are given in design
 * units, about -10 to 10 around the origin, and TBuiltInSymbolDrawer turns them into device
 * points. The capability functions repeat the sign numbering of the drawing code, so a sign
 * changed in one place has to be changed in the other.
 */
#include "exfonts/BuiltInSigns.h"

#include "controls/ColorRefOf.h"
#include "exfonts/ExRenderHelpers.h"
#include "exfonts/ExRendererState.h"
#include "exfonts/SymbolCoordinates.h"
#include "platform/gdi/DeviceContext.h"

#include <array>
#include <vector>

namespace ovl {

namespace {

// Each mask has bit N set when Colors[N] is used: 5 is bits 0 and 2, so outline and inner mark
// without a filling.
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
        : DC(ADC), X(AX), Y(AY), DS(ADS), Params(AParams)
    {
    }

    // Mirror, rotation and scale are all applied here, so shapes built from points turn with the
    // symbol.
    TPoint T(TSinglePoint P) const
    {
        return ExSymbolPointToDevice(X, Y, Params.Mirror, Params.Rotation, DS * Params.Size, P.x,
                                     P.y);
    }
    // GDI leaves out the right and bottom edges of the box, hence the + 1: with R = 10 the circle
    // covers X - 10 to X + 10. The radius is already in pixels, and rotation does not apply.
    void Circle(int R) const { DC.Ellipse(X - R, Y - R, X + R + 1, Y + R + 1); }
    void Polygon(const TDesignPoints& Points) const
    {
        std::vector<TPoint> Device;
        Device.reserve(Points.size());
        for (const TSinglePoint& P : Points)
            Device.push_back(T(P));
        DC.Polygon(Device);
    }
    void Line(TSinglePoint A, TSinglePoint B) const
    {
        const TPoint P = T(A);
        const TPoint Q = T(B);
        DC.MoveToEx(P.X, P.Y);
        DC.LineTo(Q.X, Q.Y);
    }
    /// The shaft of signs 20 to 23 and its two heads from (HX, +-HY).
    void ArrowLines(float HX, float HY) const
    {
        // LineTo does not paint its end point, so the shaft runs one unit past the tip at 10 where
        // the heads meet.
        Line({-10, 0}, {11, 0});
        Line({HX, HY}, {10, 0});
        Line({HX, -HY}, {10, 0});
    }

private:
    TDeviceContext& DC;
    int X;
    int Y;
    double DS;
    const TExDrawParams& Params;
};

/// The shape of built-in symbol `Sign` with the outline pen and the
/// filling brush selected; `Mark` fills the inner marks.
void DrawShape(const TBuiltInSymbolDrawer& D, TDeviceContext& DC, int Sign, int R, TColor Mark)
{
    // Signs come in pairs: below 20 the even one is hollow and the odd one filled, so 2 and 3 are
    // both the square. Signs 20 to 23 differ in their arrow heads instead, and 24 falls to the
    // diagonal cross.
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
        // The brush replaced here is not kept, because DrawBuiltInSymbol restores the one it saved
        // before any shape was drawn.
        DC.SelectBrush(SolidBrush(ColorRefOf(Mark)));
        D.Circle((R + 1) / 3);
        break;
    case 6:
        D.Polygon(Arrow());
        break;
    case 7:
        // The ring must enclose the arrow, which reaches 10 units: R = 10 gives 15 pixels.
        D.Circle(3 * R / 2);
        DC.SelectBrush(SolidBrush(ColorRefOf(Mark)));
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

} // namespace

void GetBuiltInSymbolCaps(int Sign, TExFontItemCaps& Caps)
{
    const bool Odd = Sign % 2 != 0;
    // Only these four signs draw an inner mark, so only they report colour 2. The even ones have
    // no filling and skip colour 1.
    if (Sign == 10 || Sign == 11 || Sign == 14 || Sign == 15)
        SetCaps(Caps, Odd ? Colours012 : Colours02, Sign >= 14 ? 16 : 10);
    else if (Sign >= 20)
        SetCaps(Caps, Colour0, Sign == 24 ? 13 : 10);
    else
        SetCaps(Caps, Odd ? Colours01 : Colour0, Sign == 18 || Sign == 19 ? 13 : 10);
}

void GetBuiltInLineCaps(int Sign, TExFontItemCaps& Caps)
{
    // The third argument grows by steps within each group: signs 5 and 6 give 1, 7 and 8 give 2,
    // up to 4 for sign 11. Signs 12 to 15 give 2, 4, 6, 8, and 16 to 19 give 4, 6, 8, 10.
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
    // A width of -1 asks for one derived from the scale; selection widens either kind.
    const int Width =
        (PenWidth == -1 ? RoundPixels(DS) : PenWidth) + (Selected ? ExSelectionExtraWidth : 0);
    const TColor Selection = GetExSelectionColor();
    const TColor Outline = Selected ? Selection : Params.Colors[0];
    const TColor Filling = Selected ? Selection : Params.Colors[1];
    const TColor Mark = Selected ? Selection : Params.Colors[2];
    const bool Odd = Sign % 2 != 0;
    const int R = RoundPixels(DS * Params.Size);
    const TLogPen OldPen = DC.SelectPen({PS_SOLID, Width, ColorRefOf(Outline)});
    // Even signs get the null brush, so whatever lies under their interior stays visible.
    const TLogBrush OldBrush = DC.SelectBrush(Odd ? SolidBrush(ColorRefOf(Filling)) : NullBrush());
    const TBuiltInSymbolDrawer D(DC, X, Y, DS, Params);
    try {
        DrawShape(D, DC, Sign, R, Mark);
    } catch (...) {
        // The context belongs to the caller, so its brush and pen go back on the failing path as
        // well as the normal one.
        DC.SelectBrush(OldBrush);
        DC.SelectPen(OldPen);
        throw;
    }
    DC.SelectBrush(OldBrush);
    DC.SelectPen(OldPen);
}

} // namespace ovl
