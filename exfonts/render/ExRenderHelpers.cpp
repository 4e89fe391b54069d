#include "exfonts/render/ExRenderHelpers.h"

#include "controls/TextDrawing.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

namespace ovl {

namespace {

/// Pixel heights of the text service are points at 96 dots per inch.
constexpr double PixelsToPoints = 72.0 / 96.0;

} // namespace

int RoundPixels(double Value)
{
    if (!(std::fabs(Value) < 1e9))
        return Value > 0 ? 1000000000 : (Value < 0 ? -1000000000 : 0);
    // Within the range just checked the unchecked form rounds as Round does
    // (halves to even); every point of a pattern copy comes through here, and
    // the checked call with its branch on the fraction was a tenth of a line
    // type's drawing.
    return static_cast<int>(RoundUnchecked(Value));
}

bool IsExFillKind(TFigureKind Kind)
{
    switch (Kind) {
    case fkPolygon:
    case fkFillRectangle:
    case fkFillCircle:
    case fkPie:
    case fkChord:
    case fkFillBezier:
        return true;
    default:
        return false;
    }
}

bool IsCopyPenMode(const TDeviceContext& DC)
{
    return DC.GetROP2() == R2_COPYPEN;
}

void StrokeAndFillBezier(TDeviceContext& DC, std::span<const TPoint> Points)
{
    if (!DC.BeginPath())
        return;
    const bool Made = DC.PolyBezier(Points);
    DC.EndPath();
    if (Made)
        DC.StrokeAndFillPath();
    else
        DC.AbortPath();
}

void DrawArcKind(TDeviceContext& DC, TFigureKind Kind, const TRect& Box, TPoint Start, TPoint End)
{
    const TRect& B = Box;
    if (Kind == fkArc)
        DC.Arc(B.Left, B.Top, B.Right, B.Bottom, Start.X, Start.Y, End.X, End.Y);
    else if (Kind == fkPie)
        DC.Pie(B.Left, B.Top, B.Right, B.Bottom, Start.X, Start.Y, End.X, End.Y);
    else
        DC.Chord(B.Left, B.Top, B.Right, B.Bottom, Start.X, Start.Y, End.X, End.Y);
}

void DrawPointDot(TDeviceContext& DC, TPoint P, COLORREF Color)
{
    DC.SetPixel(P.X, P.Y, Color);
    DC.MoveToEx(P.X, P.Y);
    DC.LineTo(P.X, P.Y);
}

std::string Utf8OfCodeUnit(char16_t Unit)
{
    const unsigned C = (Unit >= 0xD800 && Unit <= 0xDFFF) ? 0xFFFDU : Unit;
    std::string S;
    if (C < 0x80) {
        S += static_cast<char>(C);
    } else if (C < 0x800) {
        S += static_cast<char>(0xC0 | (C >> 6));
        S += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        S += static_cast<char>(0xE0 | (C >> 12));
        S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        S += static_cast<char>(0x80 | (C & 0x3F));
    }
    return S;
}

void DrawExServiceText(TDeviceContext& DC, TPoint At, const std::string& Text,
                       TPointTextPlacement Placement, double AngleDegrees, double Height,
                       std::uint8_t Charset, std::uint8_t Styles, const std::string& Face)
{
    TTextDrawStyle Style;
    Style.Face = Face;
    Style.Flags = Styles;
    Style.Charset = Charset;
    Style.Size = Height * PixelsToPoints;
    Style.Rotation = AngleDegrees * ExRadiansPerDegree;
    Style.Placement = Placement;
    DrawTextAtPoint(DC, At, Text, Style);
}

} // namespace ovl
