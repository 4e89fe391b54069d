// A sheet of everything the renderer draws, one call after another on one
// context, as a map draws it: every call keeps its ink near its own place
// whatever the calls before it left behind. With OVL_SCREENSHOT_DIR set the
// sheet is written there as exfont-sheet.png for looking at.

#include "exfonts/figures/CircleFigure.h"
#include "exfonts/figures/FigureFactory.h"
#include "exfonts/figures/LineFigure.h"
#include "exfonts/figures/PolyLineFigure.h"
#include "exfonts/fonts/ExFontManager.h"
#include "exfonts/fonts/Line.h"
#include "exfonts/fonts/Polygon.h"
#include "exfonts/render/BuiltInSigns.h"
#include "exfonts/render/FillRenderer.h"
#include "exfonts/render/ItemPreview.h"
#include "exfonts/render/LineRenderer.h"
#include "exfonts/render/SymbolRenderer.h"
#include "exfonts/tests/FontFixtures.h"
#include "exfonts/tests/RenderFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace ovl::test::sample_sheet_test {
namespace {

TLineFigure& AddLine(TFigures& list, TSinglePoint a, TSinglePoint b, TFigureKind kind = fkLine)
{
    auto& line = Add<TLineFigure>(list, kind);
    line.SetPos(0, a);
    line.SetPos(1, b);
    return line;
}

/// A line font (handle 0) of four line types: 0 ticks and dashes (lines
/// only), 1 a filled triangle on one side (general), 2 axial with a circle in
/// every gap, 3 a begin arrow and end bar around ticks; and a fill font
/// (handle 1) whose item 0 is a tile with a cross and a red dot.
class SampleSheetTest : public ::testing::Test {
protected:
    ExFontManager Manager;
    ScopedTyping Typing;
    TPixelSheet Sheet{960, 720};

    void SetUp() override
    {
        TExFont& lines = AddFont(ExFontTypeLines, 4);
        TLine& ticks = State<TLine>(lines, 0);
        ticks.SetPeriodLength(10);
        AddLine(ticks.PeriodFigures(), {0, -3}, {0, 3});
        AddLine(ticks.PeriodFigures(), {0, 0}, {7, 0});
        TLine& teeth = State<TLine>(lines, 1);
        teeth.SetPeriodLength(12);
        AddLine(teeth.PeriodFigures(), {0, 0}, {12, 0});
        Add<TPolyLineFigure>(teeth.PeriodFigures(), fkPolygon).SetPoints({{2, 0}, {6, 5}, {10, 0}});
        TLine& axial = State<TLine>(lines, 2);
        axial.SetOs_line(true);
        axial.SetPeriodLength(16);
        axial.SetEmptyDlin(6);
        Add<TCircleFigure>(axial.PeriodFigures(), fkCircle).SetRadius(2);
        TLine& framed = State<TLine>(lines, 3);
        framed.SetPeriodLength(8);
        framed.SetBeginLength(12);
        framed.SetEndLength(6);
        AddLine(framed.PeriodFigures(), {0, 0}, {8, 0});
        AddLine(framed.PeriodFigures(), {4, 0}, {4, 3});
        Add<TPolyLineFigure>(framed.BeginFigures(), fkPolygon)
            .SetPoints({{0, 0}, {12, 4}, {12, -4}});
        AddLine(framed.EndFigures(), {0, 0}, {6, 0});
        AddLine(framed.EndFigures(), {6, -5}, {6, 5});
        TExFont& fills = AddFont(ExFontTypeFills, 1);
        TPolygon& tile = State<TPolygon>(fills, 0);
        tile.SetXPeriod(12);
        tile.SetYPeriod(12);
        tile.SetDX(6);
        AddLine(tile.Figures(), {2, -6}, {10, -6});
        AddLine(tile.Figures(), {6, -2}, {6, -10});
        auto& dot = Add<TCircleFigure>(tile.Figures(), fkFillCircle);
        dot.SetRadius(1.5F);
        dot.SetAdjustColor(1);
        SetExFillOrigin({0, 0});
    }

    TExFont& AddFont(std::int32_t type, int items)
    {
        TExFont& font = *Manager.AddNew();
        TExFontCaps caps = MakeFont(type, "sheet", {})->Caps();
        caps.Flag = 1;
        font.SetCaps(caps);
        for (int i = 0; i < items; ++i)
            font.SetItem(i, MakeItem(type, "item"));
        return font;
    }
    template <class T> static T& State(TExFont& font, int item)
    {
        return static_cast<T&>(font.Items(item)->GetItems(0, 0));
    }

    /// Runs `draw` and expects every pixel it changed inside `box`, and some
    /// changed unless it draws nothing by design.
    void ExpectInside(const char* what, const TRect& box, const std::function<void()>& draw,
                      bool inks = true)
    {
        const QImage before = Sheet.Image.copy();
        draw();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < Sheet.Image.height(); ++y)
            for (int x = 0; x < Sheet.Image.width(); ++x) {
                if (Sheet.Image.pixel(x, y) == before.pixel(x, y))
                    continue;
                const bool in = x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
                ++(in ? inside : outside);
            }
        EXPECT_EQ(outside, 0) << what;
        EXPECT_EQ(inside > 0, inks) << what;
    }
};

TEST_F(SampleSheetTest, EveryCallKeepsToItsPlace)
{
    TExDrawParams params;
    InitExDrawParams(params);
    params.Colors = {clBlack, clRed, clBlue, clGreen};
    params.BackColor = clAqua;
    // Built-in symbols, every other one selected.
    for (int s = 0; s < BuiltInSymbolCount; ++s) {
        SCOPED_TRACE(s);
        params.SignIndex = s;
        const int x = 30 + (s % 13) * 70;
        const int y = 30 + (s / 13) * 60;
        ExpectInside("symbol", {x - 25, y - 25, x + 26, y + 26}, [&] {
            DrawExSymbol(Sheet.DC, Manager, BuiltInSymbols, x, y, params, s % 4 == 3, 1.0, false, 0,
                         false);
        });
    }
    // Built-in line types.
    for (int s = 0; s < BuiltInLineCount; ++s) {
        SCOPED_TRACE(s);
        params.SignIndex = s;
        const int x = 20 + (s % 6) * 155;
        const int y = 160 + (s / 6) * 30;
        const std::vector<TPoint> line{{x, y}, {x + 60, y}, {x + 130, y + 8}};
        ExpectInside(
            "built-in line", {x - 15, y - 15, x + 146, y + 24},
            [&] {
                DrawExLine(Sheet.DC, Manager, BuiltInLines, line, params, s == 7, 1.0, false, false,
                           0, {}, elmLineType);
            },
            s != 0); // line 0 is the invisible one
    }
    // The font's line types along a bent polyline, plain, mirrored, selected
    // and closed.
    for (int sign = 0; sign < 4; ++sign) {
        SCOPED_TRACE(sign);
        for (int variant = 0; variant < 4; ++variant) {
            SCOPED_TRACE(variant);
            params.SignIndex = sign;
            params.Mirror = variant == 1;
            const int x = 20 + variant * 235;
            const int y = 300 + sign * 55;
            const std::vector<TPoint> line{
                {x, y}, {x + 90, y + 30}, {x + 150, y}, {x + 200, y + 20}};
            ExpectInside("line type", {x - 25, y - 25, x + 226, y + 56}, [&] {
                DrawExLine(Sheet.DC, Manager, 0, line, params, variant == 2, 1.5, variant == 3,
                           false, 0, {}, elmLineType);
            });
        }
    }
    params.Mirror = false;
    // Built-in fills, then the tile fill, plain and selected, on aqua.
    for (int s = 0; s <= BuiltInFillCount; ++s) {
        SCOPED_TRACE(s);
        for (const bool selected : {false, true}) {
            SCOPED_TRACE(selected ? "selected" : "plain");
            params.SignIndex = s == BuiltInFillCount ? 0 : s;
            const HExFont handle = s == BuiltInFillCount ? 1 : BuiltInFills;
            const int x = 10 + s * 94;
            const int y = selected ? 600 : 520;
            const std::vector<TPoint> polygon{
                {x, y}, {x + 80, y + 8}, {x + 70, y + 70}, {x + 8, y + 60}};
            ExpectInside(
                "fill", {x - 4, y - 4, x + 85, y + 75},
                [&] {
                    DrawExPolygon(Sheet.DC, Manager, handle, polygon, {}, params, selected, 1.5, {},
                                  false, 0, nullptr, {});
                },
                s != 1 || selected); // fill 1 is the empty one
        }
    }
    // Previews: small (smoothed tiles) and wide.
    const TRect previews[] = {{10, 680, 40, 710}, {50, 680, 82, 712}, {100, 680, 300, 712}};
    for (const TRect& r : previews) {
        SCOPED_TRACE(testing::PrintToString(r));
        for (const HExFont handle : {HExFont{0}, HExFont{1}}) {
            SCOPED_TRACE(handle);
            ExpectInside("preview", r, [&] {
                DrawExItemPreview(Sheet.DC, Manager, handle, 0, 0, 0, true, 7, false, r);
            });
        }
    }
    if (const char* dir = std::getenv("OVL_SCREENSHOT_DIR"))
        Sheet.SavePng(QString(dir) + "/exfont-sheet.png");
}

} // namespace
} // namespace ovl::test::sample_sheet_test
