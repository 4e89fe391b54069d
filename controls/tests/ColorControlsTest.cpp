// The composite colour chooser: one colour across its pages, the palette
// grid's keys across scales, and the layout of its bars.

#include "controls/colors/ColorControls.h"

#include "base/gui/ComboEdit.h"
#include "controls/tests/TestColors.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// OnChange captures this, so the form must stay where it was built; each test makes its own as a
// local. Changes counts the reports since a test last reset it.
struct TControlsForm {
    QWidget Form;
    TColorControls* Controls = new TColorControls(&Form);
    int Changes = 0;

    TControlsForm()
    {
        Form.resize(320, 280);
        Form.show();
        Controls->OnChange = [this](QObject*) { ++Changes; };
    }
};

TEST(ColorControlsTest, EqualColourAndPageSwitchesReportNothing)
{
    for (TColor color : {Red, Blue, clWhite, clBlack}) {
        SCOPED_TRACE(color);
        TControlsForm f;
        f.Controls->SetColorValue(color);
        // The first set may report a change, so counting starts after it.
        f.Changes = 0;
        f.Controls->SetColorValue(color);
        EXPECT_EQ(f.Changes, 0);
        // Starts and ends on the wheel, so coming back to a page already used is covered too. A
        // page that worked the colour out again from its own picker position could shift it
        // slightly or report a change.
        for (int page :
             {ctHSBWheel, ctHSBBrightness, ct3DAdditive, ct3DSubtractive, ctHSBHue, ctHSBWheel}) {
            SCOPED_TRACE(page);
            f.Controls->SetColorControlType(page);
            EXPECT_EQ(f.Controls->ColorValue(), color) << page << " " << color;
        }
        EXPECT_EQ(f.Changes, 0) << color;
    }
}

TEST(ColorControlsTest, ASetColourStaysExactOnEveryPage)
{
    for (int page : {ctHSBHue, ctHSBBrightness, ctHSBWheel, ct3DAdditive, ct3DSubtractive}) {
        SCOPED_TRACE(page);
        TControlsForm f;
        f.Controls->SetColorControlType(page);
        f.Changes = 0;
        // Three different channel values, so both rounding and swapped channels would show.
        f.Controls->SetColorValue(0x123456);
        EXPECT_EQ(f.Controls->ColorValue(), 0x123456) << page;
        // One set gives one report, even though several pickers have to follow the new colour.
        EXPECT_EQ(f.Changes, 1) << page;
    }
}

TEST(ColorControlsTest, PickersReachTheColour)
{
    TControlsForm f;
    f.Controls->SetColorControlType(ct3DAdditive);
    // Starts from black so that the effect of a single key can be read straight from the value.
    f.Controls->SetColorValue(clBlack);
    f.Changes = 0;
    Activate(&f.Form, f.Controls->Cube());
    Key(f.Controls->Cube(), Qt::Key_Up);
    // One Up raises red by 10. Red is the lowest byte of a TColor, hence 0x0A at the end.
    EXPECT_EQ(f.Controls->ColorValue(), 0x00000A);
    EXPECT_EQ(f.Changes, 1);

    f.Controls->SetColorControlType(ctHSBWheel);
    // White has full brightness, which lets the pick on the rim reach a red of 255.
    f.Controls->SetColorValue(clWhite);
    TColorCircle* wheel = f.Controls->Circle();
    // The last pixel column of the picking area at half its height, the point where the hue is
    // red.
    const QPoint right(wheel->PickingRect().left() + wheel->PickingRect().width() - 1,
                       wheel->PickingRect().top() + wheel->PickingRect().height() / 2);
    Mouse(wheel, QEvent::MouseButtonPress, right);
    Mouse(wheel, QEvent::MouseButtonRelease, right);
    EXPECT_EQ(f.Controls->ColorValue() & 0xFF, 255); // a red at the right rim
    // Blue need not be exactly 0, since a whole pixel may lie slightly inside the rim.
    EXPECT_LT((f.Controls->ColorValue() >> 16) & 0xFF, 10);
}

// Out-of-range indexes are clipped, not refused. Scales run from 0 to 50. The limit for cells
// depends on the scale: 215 on the cube, scale 1, and 255 on scale 2.
TEST(ColorControlsTest, PaletteIndexes)
{
    TControlsForm f;
    f.Controls->SetPaletteIndex(99);
    EXPECT_EQ(f.Controls->PaletteIndex(), 50);
    f.Controls->SetPaletteIndex(-3);
    EXPECT_EQ(f.Controls->PaletteIndex(), 0);

    f.Controls->SetPaletteIndex(1); // the 216-colour cube
    f.Controls->SetPaletteColorIndex(215);
    f.Controls->SetPaletteColorIndex(220);
    EXPECT_EQ(f.Controls->PaletteColorIndex(), 215);
    f.Controls->SetPaletteColorIndex(-4);
    EXPECT_EQ(f.Controls->PaletteColorIndex(), 0);
    f.Controls->SetPaletteIndex(2);
    f.Controls->SetPaletteColorIndex(255);
    EXPECT_EQ(f.Controls->PaletteColorIndex(), 255);
    f.Controls->SetPaletteColorIndex(256);
    EXPECT_EQ(f.Controls->PaletteColorIndex(), 255);
}

// The grid is 16 cells wide, so a cell index is row * 16 + column. A full scale has 16 rows. The
// cube's 216 cells fill rows 0 to 12 and columns 0 to 7 of row 13, and this short last row is
// behind the special cases. Keys that run off one scale go on in its neighbour and stop at the
// first and last scale.
TEST(ColorControlsTest, PaletteKeysAcrossScales)
{
    // Up from scale 2, column 3 lands in the cube's row 13, cell 211; column 10 has no cell there
    // and lands in row 12, cell 202. Down from cell 200, row 12 and column 8, finds nothing
    // beneath it and goes to cell 8 of the next scale. PageUp from 250 keeps column 10 and falls
    // back to row 12 as well.
    const struct {
        int scale, cell, key, toScale, toCell;
    } cases[] = {
        {0, 0, Qt::Key_Left, 0, 0},   // the very first cell stays
        {0, 16, Qt::Key_Left, 0, 15}, // end of the previous row
        {2, 0, Qt::Key_Left, 1, 215}, // last cell of the cube
        {3, 0, Qt::Key_Left, 2, 255}, // last cell of a full scale
        {2, 3, Qt::Key_Up, 1, 13 * 16 + 3},
        {2, 10, Qt::Key_Up, 1, 12 * 16 + 10},
        {3, 10, Qt::Key_Up, 2, 15 * 16 + 10},
        {0, 15, Qt::Key_Right, 0, 16},     // wraps to the next row
        {0, 255, Qt::Key_Right, 1, 0},     // next scale
        {1, 215, Qt::Key_Right, 2, 0},     // after the cube's last cell
        {50, 255, Qt::Key_Right, 50, 255}, // no scale after the last
        {1, 215, Qt::Key_Down, 2, 7},      // column 7 ends at row 13
        {1, 200, Qt::Key_Down, 2, 8},      // column 8 ends at row 12
        {0, 244, Qt::Key_Down, 1, 4},
        {0, 5, Qt::Key_PageDown, 1, 5},
        {2, 250, Qt::Key_PageUp, 1, 12 * 16 + 10}, // beyond the cube: row 12
        {0, 5, Qt::Key_PageUp, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " " << c.cell << " " << c.key);
        TControlsForm f;
        f.Controls->SetColorControlType(ctPalette);
        // The scale is set before the cell because the cell is clipped against the current scale.
        f.Controls->SetPaletteIndex(c.scale);
        f.Controls->SetPaletteColorIndex(c.cell);
        Activate(&f.Form, f.Controls->Grid());
        Key(f.Controls->Grid(), c.key);
        EXPECT_EQ(f.Controls->PaletteIndex(), c.toScale) << c.scale << "/" << c.cell;
        EXPECT_EQ(f.Controls->PaletteColorIndex(), c.toCell) << c.scale << "/" << c.cell;
        // Where the key had nowhere to go, the indexes alone are checked. After a move the colour
        // must be that of the new cell; CellColor takes column, row and scale in that order.
        if (c.toScale != c.scale || c.toCell != c.cell) {
            EXPECT_EQ(f.Controls->ColorValue(),
                      TColorControls::CellColor(c.toCell % 16, c.toCell / 16, c.toScale));
        }
    }
}

TEST(ColorControlsTest, ClickingACellPicksItsColour)
{
    TControlsForm f;
    f.Controls->SetColorControlType(ctPalette);
    f.Controls->SetPaletteIndex(5);
    TPaletteGrid* grid = f.Controls->Grid();
    // Column 3 of row 2 is cell 2 * 16 + 3 = 35.
    const QPoint at = grid->CellRect(3, 2).center();
    Mouse(grid, QEvent::MouseButtonPress, at);
    Mouse(grid, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(f.Controls->PaletteColorIndex(), 35);
    EXPECT_EQ(f.Controls->ColorValue(), TColorControls::CellColor(3, 2, 5));
}

TEST(ColorControlsTest, BarsKeepAMinimumWidth)
{
    // The bar ends 2 pixels before the right edge in both cases: 272 + 26 = 298 and 134 + 14 =
    // 148. The circle gets the width left of it.
    const struct {
        int width, barWidth, barLeft, circleWidth;
    } cases[] = {
        {300, 26, 272, 266}, {150, 14, 134, 132}, // 13 would be too narrow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " " << c.barWidth << " " << c.barLeft);
        TControlsForm f;
        f.Controls->resize(c.width, 266);
        EXPECT_EQ(f.Controls->CircleBar()->width(), c.barWidth) << c.width;
        EXPECT_EQ(f.Controls->CircleBar()->x(), c.barLeft) << c.width;
        EXPECT_EQ(f.Controls->Circle()->width(), c.circleWidth) << c.width;
        // The pages share two places, a bar and a large picker, so changing page does not move
        // anything.
        EXPECT_EQ(f.Controls->HueStrip()->geometry(), f.Controls->CircleBar()->geometry());
        EXPECT_EQ(f.Controls->Cube()->geometry(), f.Controls->Circle()->geometry());
    }
}

} // namespace
} // namespace ovl::test
