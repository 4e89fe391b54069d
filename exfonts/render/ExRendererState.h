#pragma once
// The scratch state of the extended-font renderer: the selection colour, the
// stacks of the pens, brushes and fonts the renderer replaced, the saved text
// state of nested drawing calls and the point buffer. One set per thread, so
// that two threads drawing on their own device contexts never share it.

#include "base/values/Colors.h"
#include "exfonts/render/CompiledFigures.h"
#include "exfonts/render/SignPictures.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ovl {

class TDeviceContext;

/// Pixels added to every pen width in the selected state.
inline constexpr int ExSelectionExtraWidth = 6;

/// The 8 x 8 rows of the selection pattern: 1 bits take the context's
/// background colour, 0 bits its text colour.
inline constexpr std::array<std::uint8_t, 8> ExSelectionPatternRows{0xAA, 0x00, 0x55, 0x00,
                                                                    0xAA, 0x00, 0x55, 0x00};

/// The renderer's state of the calling thread. Made on first use; Reset
/// returns it to its start-up form.
class TExRendererState {
public:
    /// The state of the calling thread.
    static TExRendererState& Current();

    /// Colour of everything drawn selected; grey (128, 128, 128) at start.
    TColor SelectionColor() const { return FSelectionColor; }
    /// Sets the selection colour; returns the previous one.
    TColor SetSelectionColor(TColor Value);

    /// The previously selected pens, brushes and fonts, innermost last.
    std::vector<TLogPen>& PenStack() { return FPens; }
    std::vector<TLogBrush>& BrushStack() { return FBrushes; }
    std::vector<TLogFont>& FontStack() { return FFonts; }

    /// Saves the context's text colour, alignment, background colour and mode
    /// when no text state is saved yet; nested calls only count.
    void EnterTextState(const TDeviceContext& DC);
    /// Restores what the outermost EnterTextState saved when the count drops
    /// to 0.
    void LeaveTextState(TDeviceContext& DC);

    /// A buffer of at least `Count` points (grown, never shrunk); valid until
    /// the next call.
    std::vector<TPoint>& Points(std::size_t Count);

    /// The compiled figure list of CompileExFigures and PlayExFigures.
    TCompiledFigures& Compiled() { return FCompiled; }

    /// The pictures of point signs drawn again and again.
    TSignPictures& SignPictures() { return FSignPictures; }

    /// The point fill grids are anchored to, device pixels; (0, 0) at start.
    TPoint FillOrigin() const { return FFillOrigin; }
    void SetFillOrigin(TPoint Value) { FFillOrigin = Value; }

    /// Back to the start-up form: grey selection, empty stacks of capacity 8,
    /// a point buffer of 10 points, no saved text state, an empty compiled list, no sign
    /// pictures, the fill origin at (0, 0).
    void Reset();

private:
    TExRendererState();

    TColor FSelectionColor = clGray;
    std::vector<TLogPen> FPens;
    std::vector<TLogBrush> FBrushes;
    std::vector<TLogFont> FFonts;
    int FTextNesting = 0;
    COLORREF FSavedTextColor = 0;
    unsigned FSavedTextAlign = 0;
    COLORREF FSavedBkColor = 0;
    int FSavedBkMode = 0;
    std::vector<TPoint> FPoints;
    TCompiledFigures FCompiled;
    TSignPictures FSignPictures;
    TPoint FFillOrigin;
};

/// Brings the renderer's state of the calling thread to its start-up form;
/// part of the fonts' start-up.
void InitExRenderer();
/// Frees the buffers of the calling thread's renderer state; part of the
/// fonts' shut-down.
void DoneExRenderer();

/// The selection pattern as a brush (it takes the context's text and
/// background colours).
TLogBrush ExSelectionPatternBrush();

/// Selects a pen of `Style` (PS_*), `Width` pixels and `Color`, pushing the
/// previous pen, and makes the background mode transparent. Returns the pen.
TLogPen SelectExPen(TDeviceContext& DC, int Style, int Width, TColor Color);
/// Selects the pen SelectExPen replaced last.
void RestoreExPen(TDeviceContext& DC);
/// Selects a brush of `Style` (BS_SOLID or BS_HOLLOW), `Color` and `Hatch`,
/// pushing the previous brush. Returns the brush.
TLogBrush SelectExBrush(TDeviceContext& DC, int Style, TColor Color, int Hatch);
/// Selects the brush SelectExBrush replaced last.
void RestoreExBrush(TDeviceContext& DC);
/// Selects a font whose characters are `Height` pixels high, bold, italic,
/// underlined or struck out by `Styles` (TFigureFontStyle bits), with
/// `Escapement` in tenths of a degree, pushing the previous font.
TLogFont SelectExFont(TDeviceContext& DC, int Height, std::uint8_t Styles, int Escapement,
                      std::uint8_t Charset, const std::string& FaceName);
/// Selects the font SelectExFont replaced last.
void RestoreExFont(TDeviceContext& DC);

/// The calling thread's selection colour.
TColor GetExSelectionColor();
/// Sets the calling thread's selection colour; returns the previous one.
TColor SetExSelectionColor(TColor Color);

} // namespace ovl
