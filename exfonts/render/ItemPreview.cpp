#include "exfonts/render/ItemPreview.h"

#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/ExFontQueries.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/fonts/StateFactory.h"
#include "exfonts/render/ExRenderHelpers.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/render/SymbolRenderer.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ovl {

namespace {

/// Symbols fill this share of the rectangle when fitted.
constexpr double FitShare = 0.85;
/// Without fitting, the rectangle's smaller side over this is the scale.
constexpr double FreeScaleDivisor = 60;
/// Fill periods below this many design units count as this many.
constexpr int SmallestPreviewPeriod = 10;
/// Small previews draw their fill tiles this many times larger and average
/// them back.
constexpr int PreviewTileAntialias = 2;

/// Restores the clip and the fill origin on scope exit.
class TPreviewScope {
public:
    explicit TPreviewScope(TDeviceContext& ADC)
        : FDC(ADC), FLevel(ADC.SaveDC()), FOrigin(GetExFillOrigin())
    {
    }
    TPreviewScope(const TPreviewScope&) = delete;
    TPreviewScope& operator=(const TPreviewScope&) = delete;
    ~TPreviewScope()
    {
        FDC.RestoreDC(FLevel);
        SetExFillOrigin(FOrigin);
    }

private:
    TDeviceContext& FDC;
    int FLevel;
    TPoint FOrigin;
};

int SmallerSide(const TRect& R)
{
    return std::min(R.Width(), R.Height());
}

void PreviewSymbol(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle,
                   TExDrawParams& Params, bool Fit, bool Selected, const TRect& R)
{
    if (SmallerSide(R) < 2)
        return;
    double S = SmallerSide(R) / FreeScaleDivisor;
    int X = (R.Left + R.Right) / 2;
    int Y = (R.Top + R.Bottom) / 2;
    if (Fit) {
        TRect B;
        GetExSymbolBoundsRect(Manager, Handle, Params, 1.0, B);
        if (B.Width() == 0 || B.Height() == 0)
            return;
        S = FitShare * std::min(static_cast<double>(R.Height()) / std::abs(B.Height()),
                                static_cast<double>(R.Width()) / std::abs(B.Width()));
        // The symbol's bounds come back with y pointing up (the device
        // offsets of its figures turned over), so their vertical centre is
        // added where the horizontal one is taken away: either way the
        // symbol's centre lands on the rectangle's.
        X = RoundPixels((R.Left + R.Right) / 2.0 - (B.Left + B.Right) / 2.0 * S);
        Y = RoundPixels((R.Top + R.Bottom) / 2.0 + (B.Top + B.Bottom) / 2.0 * S);
    }
    DrawExSymbol(DC, Manager, Handle, X, Y, Params, Selected, S, false, 0, false);
}

void PreviewLine(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle, TExDrawParams& Params,
                 bool Fit, bool Selected, const TRect& R)
{
    double Scale = 1;
    std::array<TPoint, 2> Line{TPoint{R.Left + 2, (R.Top + R.Bottom + 1) / 2},
                               TPoint{R.Right - 2, (R.Top + R.Bottom + 1) / 2}};
    if (Fit && Handle >= 0) {
        TRect B;
        GetExSymbolBoundsRect(Manager, Handle, Params, 1.0, B);
        if (B.Width() == 0 || B.Height() == 0)
            return;
        // A line type's bounds are design heights turned into device
        // offsets (y down), so their centre is taken away to bring the
        // pattern's middle onto the rectangle's; adding it would push the
        // pattern off by twice its height above the axis.
        const int Y = (R.Top + R.Bottom) / 2 - (B.Top + B.Bottom) / 2;
        Line = {TPoint{R.Left, Y}, TPoint{R.Right, Y}};
        Scale = std::min(FitShare * R.Height() / std::abs(B.Height()),
                         static_cast<double>(R.Width()) / std::abs(B.Width()) / 4);
    }
    DrawExLine(DC, Manager, Handle, Line, Params, Selected, Scale, false, false, 0, R, elmLineType);
}

void PreviewFill(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle, TExDrawParams& Params,
                 bool Fit, bool Selected, const TRect& R)
{
    TExFontItem* Item = GetExFontItemPointer(Manager, Handle, Params.SignIndex);
    int Margin = 2;
    const TPolygon* First = nullptr;
    if (Item != nullptr) {
        int Radius = Item->CapsRadius();
        if (Item->ScaleCount() > 0 && Item->GetScalesList(0).Count() > 0) {
            First = dynamic_cast<const TPolygon*>(&Item->GetItems(0, 0));
            if (First != nullptr && Item->GetItems(0, 0).StateRadius() != 0)
                Radius = Item->GetItems(0, 0).StateRadius();
        }
        Margin = Radius + 2;
    }
    double S = SmallerSide(R) / FreeScaleDivisor;
    if (Fit && Handle >= 0 && First != nullptr) {
        const int MX = Margin + std::max<int>(First->XPeriod(), SmallestPreviewPeriod);
        const int MY = Margin + std::max<int>(First->YPeriod(), SmallestPreviewPeriod);
        S = std::min(R.Width() / (2.0 * MX), R.Height() / (2.0 * MY));
    }
    const std::array<TPoint, 5> Outline{
        TPoint{R.Left + Margin, R.Top + Margin}, TPoint{R.Right - Margin, R.Top + Margin},
        TPoint{R.Right - Margin, R.Bottom - Margin}, TPoint{R.Left + Margin, R.Bottom - Margin},
        TPoint{R.Left + Margin, R.Top + Margin}};
    TExFillOptions Options;
    // Small previews smooth the tile: its figures are only a few pixels.
    Options.ForceTiles = R.Width() <= 100 && R.Height() <= 100;
    Options.TileAntialias = Options.ForceTiles ? PreviewTileAntialias : 0;
    DrawExPolygon(DC, Manager, Handle, Outline, {}, Params, Selected, S * Params.Size / 10.0, R,
                  false, 0, &R, Options);
}

} // namespace

void DrawExItemPreview(TDeviceContext& DC, ExFontManager& Manager, HExFont Handle, int ItemCode,
                       int ScaleIndex, int StateIndex, bool Fit, std::int32_t TypeMask,
                       bool Selected, const TRect& R)
{
    const std::int32_t Type =
        Handle >= -9 && Handle < Manager.Count() ? Manager.GetExFontType(Handle) : TypeMask;
    if ((Type & TypeMask) == 0)
        return;
    const TPreviewScope Scope(DC);
    SetExFillOrigin({R.Left, R.Top});
    DC.IntersectClipRect(R.Left, R.Top, R.Right, R.Bottom);
    TExDrawParams Params;
    InitExDrawParams(Params);
    Params.SignIndex = ItemCode;
    Params.Size = 10;
    Params.StateIndex = static_cast<std::uint8_t>(StateIndex);
    Params.ScaleIndex = static_cast<std::uint8_t>(ScaleIndex);
    Params.SmoothColor = clGray;
    DC.SetROP2(R2_COPYPEN);
    if (Type & ExFontTypeSymbols)
        PreviewSymbol(DC, Manager, Handle, Params, Fit, Selected, R);
    else if (Type & ExFontTypeLines)
        PreviewLine(DC, Manager, Handle, Params, Fit, Selected, R);
    else if (Type & ExFontTypeFills)
        PreviewFill(DC, Manager, Handle, Params, Fit, Selected, R);
}

} // namespace ovl
