/*
 * Computes the colours of a 15-column drop-down palette, paints its cells and turns a picked cell
 * into the selector's colour. Mouse positions become grid cells, cells become palette rows with
 * the two separator rows taken out, and those rows give either a computed colour or one of the
 * shared custom colours. Plain picks, the none and undefined states and the dialog's result go
 * through SetColor, which closes the popup before it reports the change. The custom colours belong
 * to the running program and are read from storage on first use, and an accepted dialog puts its
 * colour in front and saves the set.
 */
#include "controls/colors/ColorSelector.h"

#include "base/gui/Storage.h"
#include "controls/colors/ColorDialog.h"
#include "controls/colors/ColorRefOf.h"
#include "controls/trees/SelectorGlyphs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/QtBridge.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/DialogService.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace ovl {

namespace {

constexpr std::array<TColor, 15> BasicColors{
    clBlack,  0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, clWhite,
    0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
};

// Red is the low byte, so 0x0080FF is orange: red 255, green 128, blue 0.
constexpr std::array<TColor, 12> Hues{
    0x0000FF, 0x0080FF, 0x00FFFF, 0x00FF80, 0x00FF00, 0x80FF00,
    0xFFFF00, 0xFF8000, 0xFF0000, 0xFF0080, 0xFF00FF, 0x8000FF,
};

// A hue channel (0, 128 or 255) in column c: darker to the left of column 8,
// tinted towards white from it on.
int HueChannel(int channel, int c)
{
    // The channel climbs in eight steps, so column 7 holds the pure hue: 255 gives 32 in column 0
    // and 128 in column 3. In column 7 the product is 256, which has to be capped before it is
    // narrowed to a byte.
    if (c <= 7) {
        if (channel == 255)
            return std::min(255, 32 * (c + 1));
        return channel == 128 ? 16 * (c + 1) : 0;
    }
    // From column 8 the missing part is filled up instead: a 0 channel goes from 32 to 224 in
    // column 14 and a 128 channel from 144 to 240, so the last column stays short of white.
    if (channel == 0)
        return 32 * (c - 7);
    return channel == 128 ? 128 + 16 * (c - 7) : 255;
}

constexpr const char* SColorSelectorUnit = "ColorSelector";

/// The program's replacement of the grid popup.
struct TDropDownHookSlot {
    TColorSelectorDropDownHook Hook;
};

} // namespace

void AddColorSelectorUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(SColorSelectorUnit, [&Program] {
        Program.Object<TCustomColors>();
        Program.Object<TDropDownHookSlot>();
    });
}

// Here r counts palette rows without separators: 0 is the basic colours, 1 the greys from 16 to
// 240, and 2 to 13 the twelve hues. Row 3, column 3 takes hue 0x0080FF and gives red 128, green
// 64, blue 0.
TColor StandardPaletteColor(int col, int r)
{
    if (col < 0 || col > 14 || r < 0 || r > 13)
        return clBlack;
    if (r == 0)
        return BasicColors[std::size_t(col)];
    if (r == 1) {
        const uint8_t g = uint8_t((col + 1) * 16);
        return TColor(RGB(g, g, g));
    }
    const TColor hue = Hues[std::size_t(r - 2)];
    return TColor(RGB(uint8_t(HueChannel(hue & 0xFF, col)),
                      uint8_t(HueChannel((hue >> 8) & 0xFF, col)),
                      uint8_t(HueChannel((hue >> 16) & 0xFF, col))));
}

// ---- custom colours

// The selectors and the colour dialog are made anywhere and share the set
// of the running program, which forgets it when it ends.
TCustomColors& CustomColors()
{
    return TProgramUnits::Running<TCustomColors>(SColorSelectorUnit);
}

TColor TCustomColors::Get(int k)
{
    if (k < 0 || k >= CustomColorCount)
        return 0;
    if (!FLoaded)
        Load();
    return FColors[std::size_t(k)];
}

// Set must not load by itself: Load stores its values through Set while FLoaded is still false, so
// a load from here would recurse. The mask keeps entries to 24 bits, the form MoveToFront searches
// for.
void TCustomColors::Set(int k, TColor color)
{
    if (k >= 0 && k < CustomColorCount)
        FColors[std::size_t(k)] = TColor(uint32_t(color) & 0xFFFFFF);
}

void TCustomColors::MoveToFront(TColor color)
{
    // The stored entries must be in place before the shift, or a later load would overwrite the
    // new order.
    if (!FLoaded)
        Load();
    color = TColor(uint32_t(color) & 0xFFFFFF);
    auto found = std::find(FColors.begin(), FColors.end(), color);
    if (found == FColors.end())
        --found; // the last entry is dropped
    // Entries before the found one move up by one and cover it, so the set keeps its size and
    // gains no duplicate: moving C to the front of A B C D gives C A B D.
    std::move_backward(FColors.begin(), found, found + 1);
    FColors[0] = color;
}

void TCustomColors::Load()
{
    TStorage storage;
    storage.SetPlugin(false);
    // The present entry is passed as the default, so a value missing from storage leaves it as it
    // is. Value names count from 1.
    for (int k = 0; k < CustomColorCount; ++k)
        Set(k, storage.ReadSectionInteger(SCustomColorsSection,
                                          SCustomColorValue + std::to_string(k + 1),
                                          FColors[std::size_t(k)]));
    FLoaded = true;
}

void TCustomColors::Save()
{
    TStorage storage;
    storage.SetPlugin(false);
    for (int k = 0; k < CustomColorCount; ++k)
        storage.WriteSectionInteger(SCustomColorsSection, SCustomColorValue + std::to_string(k + 1),
                                    FColors[std::size_t(k)]);
}

TColor GetCustomColor(int k)
{
    return CustomColors().Get(k);
}

void SetCustomColor(int k, TColor color)
{
    CustomColors().Set(k, color);
}

// Built once per thread and then reused, so the text keeps the button text colour of the first
// call. The caption fills the upper part, and the hexadecimal digits stand in a row of equal cells
// below it, from which PaintCell copies them singly.
TBitmap& GetOtherColorBitmap()
{
    thread_local std::unique_ptr<TBitmap> bitmap;
    if (bitmap)
        return *bitmap;
    bitmap = std::make_unique<TBitmap>(OtherColorButtonWidth,
                                       OtherColorButtonHeight + OtherColorDigitHeight);
    bitmap->SetTransparentColor(RGB(255, 255, 255));
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush().SetColor(RGB(255, 255, 255));
    canvas.FillRect({0, 0, bitmap->Width(), bitmap->Height()});
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(ColorRefOf(clBtnText));
    canvas.Font().SetHeight(-9);
    const int captionWidth = canvas.TextWidth(SOtherColors);
    canvas.TextOut(std::max(0, (OtherColorButtonWidth - captionWidth) / 2),
                   (OtherColorButtonHeight - 1) / 2, SOtherColors);
    canvas.Font().SetHeight(-OtherColorDigitHeight);
    static constexpr char Digits[] = "0123456789ABCDEF";
    // The loop stops before the blank digit's cell, which stays white and therefore shows nothing
    // when copied with AND.
    for (int i = 0; i < OtherColorBlankDigit; ++i) {
        const TRect cell{i * OtherColorDigitWidth, OtherColorButtonHeight,
                         (i + 1) * OtherColorDigitWidth,
                         OtherColorButtonHeight + OtherColorDigitHeight};
        canvas.TextRect(cell, cell.Left, cell.Top, std::string(1, Digits[i]));
    }
    canvas.Brush().SetStyle(bsSolid);
    return *bitmap;
}

bool ExecuteOtherColorDialog(TColor initial, TColor& chosen)
{
    TCustomColors& custom = CustomColors();
    TExColorDialog dialog;
    dialog.SetColor(TColor(ColorRefOf(initial) & 0xFFFFFF));
    // On cancel the caller gets back the initial value unresolved, so a system colour stays a
    // system colour.
    chosen = initial;
    if (!dialog.Execute())
        return false; // a cancelled dialog leaves the custom colours as they were
    chosen = dialog.Color();
    custom.MoveToFront(chosen);
    custom.Save();
    return true;
}

const TColorSelectorDropDownHook& ColorSelectorDropDownHook()
{
    // The empty hook is static because the function returns a reference, which must stay valid
    // when no running program has a slot.
    static const TColorSelectorDropDownHook none;
    const auto* slot = TProgramUnits::FindRunning<TDropDownHookSlot>();
    return slot ? slot->Hook : none;
}

void SetColorSelectorDropDownHook(TColorSelectorDropDownHook hook)
{
    TProgramUnits::Running<TDropDownHookSlot>(SColorSelectorUnit).Hook = std::move(hook);
}

// ---- selector

TColorSelector::TColorSelector(QWidget* parent) : TCustomSelector(parent)
{
    SetGridColCount(15);
    SetGridRowCount(18);
    SetGridColWidth(9);
    SetGridRowHeight(9);
    OnPaintCell = [this](TCustomSelector*, TCanvas& canvas, const TRect& r, int col, int row) {
        PaintCell(canvas, r, col, row);
    };
    OnPaintValue = [this](TCustomSelector*, TCanvas& canvas, const TRect& r, int, int) {
        PaintColorValue(canvas, r);
    };
}

// Grid rows 2 and 15 are the separators and share the palette row above them: 1 and 2 give 1, 3
// gives 2, 14 and 15 give 13, 16 gives 14.
int TColorSelector::PaletteRowOf(int row)
{
    int r = row;
    if (row > 1)
        --r;
    if (row > 14)
        --r;
    return r;
}

TColor TColorSelector::PaletteColorAt(int col, int row)
{
    const int r = PaletteRowOf(row);
    // The custom colours fill the left eight columns of the last two grid rows: column 3 of row 17
    // has r = 15 and reads entry 11.
    if (r >= 14 && col >= 0 && col < 8)
        return GetCustomColor(col + (r - 14) * 8);
    return StandardPaletteColor(col, r);
}

void TColorSelector::GetCellAt(int x, int y, int& col, int& row) const
{
    // The base class counts full-height rows, while GetCellsRect squeezes the separators, so y is
    // stretched back first. With the row height of 9, h is 13: y = 200 lies beyond both 182 and 26
    // and becomes 222. The lower limit is tested first, while y is still the painted position.
    const int h = GridRowHeight() + 4;
    if (y > 14 * h)
        y += 11;
    if (y > 2 * h)
        y += 11;
    TCustomSelector::GetCellAt(x, y, col, row);
    if (row == 2)
        row = 1;
    else if (row == 15)
        row = 14;
}

// Each separator is made 10 pixels lower in height by pulling up its bottom edge and everything
// below it. Row 2 keeps its top and loses 10 at the bottom, row 3 moves up by 10 as a whole, and
// row 16 by 20. These limits must agree with those in GetCellAt.
void TColorSelector::GetCellsRect(int col, int row, int col2, int row2, TRect& rect) const
{
    TCustomSelector::GetCellsRect(col, row, col2, row2, rect);
    if (row > 2)
        rect.Top -= 10;
    if (row > 15)
        rect.Top -= 10;
    if (row2 > 1)
        rect.Bottom -= 10;
    if (row2 > 14)
        rect.Bottom -= 10;
}

void TColorSelector::SetColor(TColor value)
{
    if (value == FColor)
        return;
    FColor = value;
    CloseUp(false);
    Change();
}

void TColorSelector::SetNone(bool value)
{
    if (value && FAllowNone)
        SetColor(clNone);
    else if (uint32_t(FColor) > 0xFFFFFF)
        SetColor(clBlack);
}

void TColorSelector::SetUndefined(bool value)
{
    if (value)
        SetColor(-1);
    else
        SetNone(false);
}

void TColorSelector::SetAllowNone(bool value)
{
    if (value == FAllowNone)
        return;
    FAllowNone = value;
    // SetColor may close the popup on this path, so whether it is open is asked only afterwards.
    // An open one is repainted because its top right cell switches between white and none.
    if (!value && GetNone())
        SetNone(false);
    if (IsDroppedDown())
        PopupControl()->update();
}

void TColorSelector::SelectCell(int col, int row)
{
    col = std::clamp(col, 0, GridColCount() - 1);
    row = std::clamp(row, 0, GridRowCount() - 1);
    if (FAllowNone && col == 14 && row == 0) {
        SetNone(true);
    } else if (row < 16 || col < 8) {
        SetColor(PaletteColorAt(col, row));
    } else {
        TColor chosen = FColor;
        if (ExecuteOtherColorDialog(FColor, chosen))
            SetColor(chosen);
    }
}

void TColorSelector::SetHotCell(int col, int row, const TRect& cellRect)
{
    // The button's cells are not passed on as hot, so moving onto it does not replace the hot
    // colour whose digits it shows.
    if (InOtherColorsArea(col, row))
        return;
    TCustomSelector::SetHotCell(col, row, cellRect);
}

void TColorSelector::DoDropDown()
{
    if (const TColorSelectorDropDownHook& hook = ColorSelectorDropDownHook()) {
        hook(this);
        return;
    }
    TCustomSelector::DoDropDown();
}

void TColorSelector::PaintCell(TCanvas& canvas, const TRect& r, int col, int row)
{
    if (row == 2 || row == 15) {
        // The separator is one line across the whole grid, drawn once, with the last column's
        // cell.
        if (col == 14) {
            TRect band;
            GetCellsRect(0, row, 14, row, band);
            const int y = (band.Top + band.Bottom) / 2;
            canvas.Brush().SetColor(ColorRefOf(clBtnFace));
            canvas.FillRect({2, y - 1, band.Right + 2, y + 1});
        }
        return;
    }
    if (InOtherColorsArea(col, row)) {
        // The button spans several cells and is painted as a whole with its bottom right one; the
        // others draw nothing.
        if (col != 14 || row != 17)
            return;
        TRect b;
        GetCellsRect(8, 16, 14, 17, b);
        canvas.Brush().SetColor(ColorRefOf(clBtnShadow));
        canvas.FrameRect({b.Left - 1, b.Top - 1, b.Right + 1, b.Bottom + 1});
        canvas.Brush().SetColor(ColorRefOf(clBtnFace));
        canvas.FillRect(b);
        // White is the picture's transparent colour: AND leaves the face there.
        TBitmap& picture = GetOtherColorBitmap();
        const uint32_t copyMode = canvas.CopyMode();
        canvas.SetCopyMode(SRCAND);
        canvas.CopyRect(b, picture.Canvas(), {0, 0, b.Width(), b.Height()});
        if (LastCol() >= 0 && !InOtherColorsArea(LastCol(), LastRow())) {
            // The hot colour as red, green, blue hexadecimal digits.
            const bool none = FAllowNone && LastCol() == 14 && LastRow() == 0;
            const COLORREF c = ColorRefOf(PaletteColorAt(LastCol(), LastRow()));
            const int channels[] = {GetRValue(c), GetGValue(c), GetBValue(c)};
            for (int i = 0; i < 6; ++i) {
                const int digit =
                    none ? OtherColorBlankDigit : (channels[i / 2] >> (i % 2 == 0 ? 4 : 0)) & 0xF;
                // Digits are 6 pixels apart with 7 more between channels, giving offsets 28, 34,
                // 47, 53, 66 and 72. Even i takes the high half of the byte: 0xA5 shows A, then 5.
                const int x = b.Left + 28 + 6 * i + 7 * (i / 2);
                const TRect glyph{x, b.Top + 2, x + OtherColorDigitWidth,
                                  b.Top + 2 + OtherColorDigitHeight};
                // AND can only darken, so the place is reset to the face colour before the digit
                // is copied in.
                canvas.FillRect(glyph);
                const int sx = digit * OtherColorDigitWidth;
                canvas.CopyRect(glyph, picture.Canvas(),
                                {sx, OtherColorButtonHeight, sx + OtherColorDigitWidth,
                                 OtherColorButtonHeight + OtherColorDigitHeight});
            }
        }
        canvas.SetCopyMode(copyMode);
        return;
    }
    const TColor color = PaletteColorAt(col, row);
    if (FAllowNone && col == 14 && row == 0) {
        DrawNoneCell(canvas, r);
    } else {
        canvas.Brush().SetColor(ColorRefOf(color));
        canvas.FillRect({r.Left, r.Top, r.Right + 1, r.Bottom + 1});
    }
    // The none cell would otherwise be compared as white. Equal colours are all marked: 0x0000FF
    // appears in the basic row and again as the pure red in column 7 of row 3.
    const bool current = (FAllowNone && col == 14 && row == 0) ? GetNone() : color == FColor;
    if (current) {
        const int cx = (r.Left + r.Right) / 2;
        const int cy = (r.Top + r.Bottom) / 2;
        canvas.Pen().SetColor(0);
        canvas.Brush().SetColor(RGB(255, 255, 255));
        canvas.Rectangle(cx - 2, cy - 2, cx + 3, cy + 3);
    }
}

void TColorSelector::PaintColorValue(TCanvas& canvas, const TRect& r)
{
    canvas.Brush().SetColor(ColorRefOf(clBtnShadow));
    canvas.FrameRect(r);
    const TRect inner{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
    // None and -1, the undefined state, are marks rather than colours and must be sorted out
    // before the value is resolved for the brush.
    if (FColor == clNone) {
        DrawNoneValue(canvas, inner);
    } else if (FColor == -1) {
        DrawUndefinedValue(canvas, inner);
    } else {
        canvas.Brush().SetColor(ColorRefOf(FColor));
        canvas.FillRect(inner);
    }
}

} // namespace ovl
