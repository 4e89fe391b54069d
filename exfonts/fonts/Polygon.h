#pragma once
// A state of a fill.

#include "base/values/Colors.h"
#include "exfonts/fonts/CustomSymbol.h"

namespace ovl {

/// A state of a fill (font type 4): a tile of figures repeated every XPeriod
/// across and YPeriod up, each row shifted by DX.
class TPolygon : public TCustomSymbol {
public:
    /// An empty state of `AExfontItem` (null while free): periods 20, no
    /// shift, no fixed background.
    explicit TPolygon(TCustomExFontItem* AExfontItem);

    /// The figures of one tile, owned by the state.
    TFigures& Figures() { return FFigures; }
    const TFigures& Figures() const { return FFigures; }
    /// The tile's width. Default 20.
    std::int16_t XPeriod() const { return FXPeriod; }
    void SetXPeriod(std::int16_t Value) { FXPeriod = Value; }
    /// The tile's height. Default 20.
    std::int16_t YPeriod() const { return FYPeriod; }
    void SetYPeriod(std::int16_t Value) { FYPeriod = Value; }
    /// The shift of each row against the one below. Default 0.
    std::int16_t DX() const { return FDX; }
    void SetDX(std::int16_t Value) { FDX = Value; }
    /// Fill the background with BkColor rather than the drawing parameters'
    /// colour. Default false.
    bool FixBkColor() const { return FFixBkColor; }
    void SetFixBkColor(bool Value) { FFixBkColor = Value; }
    /// The fixed background colour. Default 0.
    TColor BkColor() const { return FBkColor; }
    void SetBkColor(TColor Value) { FBkColor = Value; }
    /// The box of the tile's figures, y upwards, as CalcRadius left it (Top
    /// may lie above Bottom: stored fonts carry it so).
    const TSingleRect& BoundsRect() const { return FBoundsRect; }
    void SetBoundsRect(const TSingleRect& Value) { FBoundsRect = Value; }

    /// Recomputes BoundsRect from the figures and returns 1.
    int CalcRadius() override;
    void GetColorsSet(TFigureColorSet& Colors) const override;
    TSingleRect GetBoundsRect(const TExDrawParams* DrawRecord) const override;
    bool HasFigures() const override;
    const TFigures& TextFigures() const override;

protected:
    void SaveBody(TStream& S) override;
    void LoadBody(TStream& S, std::int32_t Version) override;

private:
    TFigures FFigures;
    std::int16_t FXPeriod = 20;
    std::int16_t FYPeriod = 20;
    std::int16_t FDX = 0;
    bool FFixBkColor = false;
    TColor FBkColor = 0;
    TSingleRect FBoundsRect;
};

} // namespace ovl
