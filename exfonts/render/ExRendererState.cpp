/*
 * Holds the drawing state that one thread's renderer shares between calls, and the functions that
 * select and restore through it. Each Select function pushes the object the context gave back, and
 * its Restore pops and reselects it, so calls must pair up, nest and use the same context. Pens,
 * brushes and fonts have separate stacks, so the order between the kinds does not matter.
 */
#include "exfonts/render/ExRendererState.h"

#include "controls/colors/ColorRefOf.h"
#include "exfonts/figures/FigureTypes.h"
#include "platform/gdi/DeviceContext.h"

#include <utility>

namespace ovl {

namespace {

constexpr std::size_t StackCapacity = 8;
constexpr std::size_t StartPointCount = 10;

// The stack must not be empty; the Restore functions check that first.
template <class T> T PopLast(std::vector<T>& Stack)
{
    T Last = std::move(Stack.back());
    Stack.pop_back();
    return Last;
}

} // namespace

TExRendererState::TExRendererState()
{
    Reset();
}

TExRendererState& TExRendererState::Current()
{
    thread_local TExRendererState State;
    return State;
}

TColor TExRendererState::SetSelectionColor(TColor Value)
{
    return std::exchange(FSelectionColor, Value);
}

void TExRendererState::EnterTextState(const TDeviceContext& DC)
{
    // Of two nested Enter calls only the first saves, and only the second Leave restores. The
    // count does not tell contexts apart, so nested calls must share one.
    if (FTextNesting++ > 0)
        return;
    FSavedTextColor = DC.GetTextColor();
    FSavedTextAlign = DC.GetTextAlign();
    FSavedBkColor = DC.GetBkColor();
    FSavedBkMode = DC.GetBkMode();
}

void TExRendererState::LeaveTextState(TDeviceContext& DC)
{
    // A Leave without an Enter is ignored, so the count cannot fall below 0.
    if (FTextNesting == 0 || --FTextNesting > 0)
        return;
    DC.SetTextColor(FSavedTextColor);
    DC.SetTextAlign(FSavedTextAlign);
    DC.SetBkColor(FSavedBkColor);
    DC.SetBkMode(FSavedBkMode);
}

std::vector<TPoint>& TExRendererState::Points(std::size_t Count)
{
    // The buffer may be longer than Count and still hold old points, so callers must go by their
    // own count.
    if (FPoints.size() < Count)
        FPoints.resize(Count);
    return FPoints;
}

void TExRendererState::Reset()
{
    FSelectionColor = clGray;
    // Objects still stacked are forgotten, not reselected, so no Select may be open here.
    FPens.clear();
    FBrushes.clear();
    FFonts.clear();
    FPens.reserve(StackCapacity);
    FBrushes.reserve(StackCapacity);
    FFonts.reserve(StackCapacity);
    FTextNesting = 0;
    FPoints.assign(StartPointCount, TPoint{});
    FCompiled = TCompiledFigures();
    FSignPictures.Clear();
    FFillOrigin = {};
}

void InitExRenderer()
{
    TExRendererState::Current().Reset();
}

void DoneExRenderer()
{
    TExRendererState& State = TExRendererState::Current();
    State.Reset();
    // Reset leaves the stacks empty but with room reserved; shrink_to_fit then asks for that room
    // back.
    State.PenStack().shrink_to_fit();
    State.BrushStack().shrink_to_fit();
    State.FontStack().shrink_to_fit();
}

TLogBrush ExSelectionPatternBrush()
{
    return PatternBrush(ExSelectionPatternRows);
}

TLogPen SelectExPen(TDeviceContext& DC, int Style, int Width, TColor Color)
{
    const TLogPen Pen{Style, Width, ColorRefOf(Color)};
    TExRendererState::Current().PenStack().push_back(DC.SelectPen(Pen));
    // Keeps the gaps of dashed pens from being filled with the background colour; RestoreExPen
    // does not put the old mode back.
    DC.SetBkMode(TRANSPARENT);
    return Pen;
}

void RestoreExPen(TDeviceContext& DC)
{
    std::vector<TLogPen>& Stack = TExRendererState::Current().PenStack();
    if (!Stack.empty())
        DC.SelectPen(PopLast(Stack));
}

TLogBrush SelectExBrush(TDeviceContext& DC, int Style, TColor Color, int Hatch)
{
    const TLogBrush Brush{Style, ColorRefOf(Color), Hatch, {}};
    TExRendererState::Current().BrushStack().push_back(DC.SelectBrush(Brush));
    return Brush;
}

void RestoreExBrush(TDeviceContext& DC)
{
    std::vector<TLogBrush>& Stack = TExRendererState::Current().BrushStack();
    if (!Stack.empty())
        DC.SelectBrush(PopLast(Stack));
}

TLogFont SelectExFont(TDeviceContext& DC, int Height, std::uint8_t Styles, int Escapement,
                      std::uint8_t Charset, const std::string& FaceName)
{
    TLogFont Font;
    // In GDI a negative height means that of the characters, a positive one that of the whole
    // cell.
    Font.Height = -Height;
    Font.Escapement = Escapement;
    Font.Weight = (Styles & ffsBold) != 0 ? FW_BOLD : FW_NORMAL;
    Font.Italic = (Styles & ffsItalic) != 0;
    Font.Underline = (Styles & ffsUnderline) != 0;
    Font.StrikeOut = (Styles & ffsStrikeOut) != 0;
    Font.CharSet = Charset;
    Font.FaceName = FaceName;
    TExRendererState::Current().FontStack().push_back(DC.SelectFont(Font));
    return Font;
}

void RestoreExFont(TDeviceContext& DC)
{
    std::vector<TLogFont>& Stack = TExRendererState::Current().FontStack();
    if (!Stack.empty())
        DC.SelectFont(PopLast(Stack));
}

TColor GetExSelectionColor()
{
    return TExRendererState::Current().SelectionColor();
}

TColor SetExSelectionColor(TColor Color)
{
    return TExRendererState::Current().SetSelectionColor(Color);
}

} // namespace ovl
