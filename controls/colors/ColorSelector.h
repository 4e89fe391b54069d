#pragma once
// The colour selector: a palette of 240 colours in 15 columns, an optional
// none cell, sixteen remembered custom colours and a button for the full
// colour dialog. A hook can replace the grid popup.

#include "controls/trees/Selector.h"

#include <array>
#include <functional>

namespace ovl {

class TBitmap;
class TColorSelector;
class TProgramUnits;

/// Settings section and value-name prefix of the custom colours.
inline constexpr const char* SCustomColorsSection = "Custom colors";
inline constexpr const char* SCustomColorValue = "Color #";
/// Caption of the button that opens the colour dialog.
inline constexpr const char* SOtherColors = "Другие цвета...";

/// Number of remembered custom colours.
inline constexpr int CustomColorCount = 16;

/// A standard palette entry: column 0..14, palette row r 0..13 (r = 14 and 15
/// hold the custom colours). Black outside.
TColor StandardPaletteColor(int col, int r);

/// The sixteen custom colours, kept in the settings storage. Loaded on first
/// use; every colour selector of a program shares one set.
class TCustomColors {
public:
    TCustomColors() { FColors.fill(clWhite); }

    /// Colour k (0..15); loads the set on first use; 0 for another index.
    TColor Get(int k);
    /// Stores colour k with the top byte cleared; other indexes are ignored.
    void Set(int k, TColor color);
    /// Puts color first: an entry equal to it is taken out, the entries
    /// before it move one place down (without one, every entry moves and the
    /// last is dropped).
    void MoveToFront(TColor color);
    /// Reads the sixteen values, each with the present colour as default.
    void Load();
    /// Writes the sixteen values.
    void Save();
    /// Forgets every value: the set is white again and the next use loads.
    void Forget()
    {
        FLoaded = false;
        FColors.fill(clWhite);
    }
    bool Loaded() const { return FLoaded; }

private:
    std::array<TColor, CustomColorCount> FColors;
    bool FLoaded = false;
};

/// The custom colours of the running program (see TProgramUnits::Running);
/// raises EUnitNotStarted when none runs.
TCustomColors& CustomColors();
/// Custom colour k (0..15) of the program's set, loaded on first use; 0 for
/// another index.
TColor GetCustomColor(int k);
/// Stores custom colour k with the top byte cleared; other indexes are ignored.
void SetCustomColor(int k, TColor color);

/// Size of the other-colours button and of the digit glyphs.
inline constexpr int OtherColorButtonWidth = 87;
inline constexpr int OtherColorButtonHeight = 22;
inline constexpr int OtherColorDigitWidth = 5;
inline constexpr int OtherColorDigitHeight = 8;
/// Glyph index of the blank digit.
inline constexpr int OtherColorBlankDigit = 16;
/// The picture of the other-colours button, white where nothing is drawn (its
/// transparent colour): the caption over the button's size, and below it, at
/// y = OtherColorButtonHeight, the strip of digit glyphs 0..F and the blank
/// one, each OtherColorDigitWidth wide. Made once per thread.
TBitmap& GetOtherColorBitmap();

/// Shows the colour dialog with initial; chosen is the dialog's colour, or
/// initial when cancelled. A confirmed colour moves to the front of the custom
/// colours, which are saved. Answers whether the dialog was confirmed.
bool ExecuteOtherColorDialog(TColor initial, TColor& chosen);

/// Replaces the grid popup of every colour selector (empty: the grid).
using TColorSelectorDropDownHook = std::function<void(TColorSelector* selector)>;
/// The running program's hook; empty when none runs.
const TColorSelectorDropDownHook& ColorSelectorDropDownHook();
/// Sets the running program's hook; it ends with the program.
void SetColorSelectorDropDownHook(TColorSelectorDropDownHook hook);
/// Adds the start-up unit that gives a program its custom colours and hook.
void AddColorSelectorUnit(TProgramUnits& Program);

class TColorSelector : public TCustomSelector {
public:
    explicit TColorSelector(QWidget* parent = nullptr);

    /// The colour: a plain colour, clNone (none), -1 (undefined) or a system colour.
    TColor Color() const { return FColor; }
    /// A new value closes the popup and raises OnChange.
    void SetColor(TColor value);
    /// The none cell is offered and None can be set.
    bool AllowNone() const { return FAllowNone; }
    /// Off also clears None.
    void SetAllowNone(bool value);
    /// Color is clNone. Setting true (with AllowNone) sets clNone; setting false
    /// turns any value above $FFFFFF into black.
    bool GetNone() const override { return FColor == clNone; }
    void SetNone(bool value) override;
    /// Color is -1. Setting false behaves as SetNone(false).
    bool Undefined() const { return FColor == -1; }
    void SetUndefined(bool value);

    /// The colour of a grid cell (rows 2 and 15 are separators).
    static TColor PaletteColorAt(int col, int row);
    /// The palette row of a grid row: 0..15.
    static int PaletteRowOf(int row);

    void GetCellAt(int x, int y, int& col, int& row) const override;
    void GetCellsRect(int col, int row, int col2, int row2, TRect& rect) const override;
    void SelectCell(int col, int row) override;
    void SetHotCell(int col, int row, const TRect& cellRect) override;

protected:
    void DoDropDown() override;

private:
    void PaintCell(TCanvas& canvas, const TRect& rect, int col, int row);
    void PaintColorValue(TCanvas& canvas, const TRect& rect);
    static bool InOtherColorsArea(int col, int row) { return row >= 16 && col >= 8; }

    TColor FColor = clBlack;
    bool FAllowNone = false;
};

} // namespace ovl
