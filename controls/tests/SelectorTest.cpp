/*
 * Drives the drop-down selectors through their grid geometry, palette, popup handling and value
 * rules. Geometry tests need no window: GetCellsRect gives a cell's rectangle, GetCellAt goes back
 * from a point, and later tests aim simulated clicks with the same rectangles. Popup tests share
 * one form with two selectors and a log, because the open selector is a single static record and
 * opening one must close the other. Colour tests also depend on the shared custom colours and the
 * settings behind them, so their fixture forgets the cached set around each test, and a scripted
 * dialog service answers the colour dialog.
 */
#include "base/gui/Storage.h"
#include "controls/colors/ColorDialog.h"
#include "controls/colors/ColorSelector.h"
#include "controls/tests/DropDownHookAside.h"
#include "controls/trees/PictureSelectors.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/QtBridge.h"
#include "platform/ui/DialogService.h"
#include "platform/ui/PopupWindow.h"
#include "testsupport/RegistryDirTest.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// ---- grid geometry of the colour selector

TEST(ColorSelectorGrid, CellRectanglesSkipTheSeparatorRows)
{
    struct TCase {
        int Col, Row, Col2, Row2;
        TRect Rect;
    };
    // Cells are 9 px wide with 4 px between, a pitch of 13, so column 14 starts at 4 + 14 * 13 =
    // 186. A separator row has its bottom one px above its top and moves the rows below by 3
    // instead of 13: row 2 starts at 30, row 3 at 33, and row 14 at 33 + 11 * 13 = 176.
    const TCase cases[] = {
        {0, 0, 0, 0, {4, 4, 13, 13}},           {1, 1, 1, 1, {17, 17, 26, 26}},
        {0, 2, 0, 2, {4, 30, 13, 29}}, // separator: no height
        {0, 3, 0, 3, {4, 33, 13, 42}}, // 3 px further than a plain row
        {14, 14, 14, 14, {186, 176, 195, 185}}, {0, 15, 0, 15, {4, 189, 13, 188}}, // separator
        {0, 16, 0, 16, {4, 192, 13, 201}},      {7, 17, 7, 17, {95, 205, 104, 214}},
        {8, 16, 14, 17, {108, 192, 195, 214}}, // the other-colours button
        {0, 0, 14, 17, {4, 4, 195, 214}},      // the whole grid
    };
    TColorSelector selector;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Col << "," << c.Row << " " << c.Col2 << "," << c.Row2);
        TRect r;
        selector.GetCellsRect(c.Col, c.Row, c.Col2, c.Row2, r);
        EXPECT_EQ(r, c.Rect);
    }
}

TEST(ColorSelectorGrid, HitTestMapsSeparatorsToTheRowAbove)
{
    struct TCase {
        int X, Y, Col, Row;
    };
    // Row 1 ends at 26 and row 3 starts at 33, so y 27 falls in no cell and goes to row 1;
    // likewise 185 lies on the bottom edge of row 14 and stays there.
    const TCase cases[] = {
        {8, 8, 0, 0},    {20, 20, 1, 1},  {5, 27, 0, 1},   // the gap below row 1
        {5, 33, 0, 3},   {5, 180, 0, 14}, {5, 185, 0, 14}, // the gap below row 14
        {5, 195, 0, 16}, {5, 210, 0, 17}, {190, 8, 14, 0},
    };
    TColorSelector selector;
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.X << "," << c.Y);
        int col = -1, row = -1;
        selector.GetCellAt(c.X, c.Y, col, row);
        EXPECT_EQ(col, c.Col);
        EXPECT_EQ(row, c.Row);
    }
}

TEST(ColorSelectorGrid, EveryCellCentreHitsItsOwnCell)
{
    TColorSelector selector;
    for (int row = 0; row < 18; ++row) {
        // The separators have no inside, so a point there would be answered with the row above.
        if (row == 2 || row == 15)
            continue;
        for (int col = 0; col < 15; ++col) {
            TRect r;
            selector.GetCellsRect(col, row, col, row, r);
            int c = -1, rw = -1;
            selector.GetCellAt((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2, c, rw);
            EXPECT_EQ(std::make_pair(c, rw), std::make_pair(col, row));
        }
    }
}

TEST(ColorSelectorGrid, BaseGridGeometry)
{
    TBrushSelector selector; // the base's formulas with square cells
    const int w = selector.GridColWidth() + 4;
    TRect r;
    selector.GetCellsRect(2, 1, 3, 4, r);
    // Column 2 starts at 4 + 2 * w, and column 3 ends at 4 + 3 * w + (w - 4) = 4 * w; the rows
    // follow the same rule.
    EXPECT_EQ(r, (TRect{4 + 2 * w, 4 + w, 4 * w, 5 * w}));
    int col = -1, row = -1;
    // The borders between hit areas run through the middle of the gaps. x is 2 px left of column
    // 3's own edge and still counts as column 3; y is one px short of the border below row 4.
    selector.GetCellAt(2 + 3 * w, 2 + 5 * w - 1, col, row);
    EXPECT_EQ(col, 3);
    EXPECT_EQ(row, 4);
}

// ---- palette

TEST(ColorPalette, EntriesFollowTheListedColours)
{
    struct TCase {
        int Col, R;
        TColor Color;
    };
    // Values read 0xBBGGRR, so 0x0000FF is red. In the hue rows, from 2 on, columns 0 to 7 scale
    // the hue by (c + 1) / 8, and columns 8 to 14 mix in white by (c - 7) / 8. For orange,
    // 0x0080FF, column 1 gives 0x002040, and column 8 lifts green from 0x80 to 0x80 + 0x80 / 8 =
    // 0x90.
    const TCase cases[] = {
        {0, 0, 0x000000},  {1, 0, 0x0000FF},   {6, 0, 0xFFFF00},  {7, 0, 0xFFFFFF},
        {8, 0, 0x000080},  {13, 0, 0x808000},  {14, 0, 0x808080}, {0, 1, 0x101010},
        {14, 1, 0xF0F0F0}, {0, 2, 0x000020},   {7, 2, 0x0000FF}, // red darkened
        {1, 3, 0x002040},  {7, 3, 0x0080FF},                     // orange
        {8, 2, 0x2020FF},  {14, 2, 0xE0E0FF},                    // red tinted
        {8, 3, 0x2090FF},  {14, 3, 0xE0F0FF},                    // orange tinted
        {3, 13, 0x400080}, {14, 13, 0xF0E0FF},                   // rose
        {15, 0, 0},        {0, 14, 0},                           // outside
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Col << "," << c.R);
        EXPECT_EQ(StandardPaletteColor(c.Col, c.R), c.Color);
    }
    for (int c = 0; c < 15; ++c) {
        const uint8_t g = uint8_t(16 * (c + 1));
        EXPECT_EQ(StandardPaletteColor(c, 1), TColor(RGB(g, g, g)));
    }
}

TEST(ColorPalette, GridRowsMapToPaletteRows)
{
    // Grid rows 2 and 15 are separators and have no palette row, so numbers drop by one after the
    // first and by two after the second: 14 becomes 13, 16 becomes 14.
    const int rows[] = {0, 1, 3, 14, 16, 17};
    const int expected[] = {0, 1, 2, 13, 14, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(TColorSelector::PaletteRowOf(rows[i]), expected[i]);
    EXPECT_EQ(TColorSelector::PaletteColorAt(5, 3), StandardPaletteColor(5, 2));
}

// ---- colour selector with its settings

/// Answers colour dialogs with a colour and a result.
class TSelectorColorAnswer : public TDialogService {
public:
    TSelectorColorAnswer(int result, TColor color) : FResult(result), FColor(color) {}
    int MessageBox(const TMessageRequest&) override { return mrCancel; }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    // Notes the colour the dialog opened with before replacing it, and sets the new one whatever
    // the result, so a cancelled run still offers a colour that the selector has to ignore.
    // Dialogs of another kind just get the result.
    int ExecDialog(QDialog& dialog) override
    {
        ++Runs;
        if (auto* colors = dynamic_cast<TColorSelectDlg*>(&dialog)) {
            Initial = colors->NewColor();
            colors->SetNewColor(FColor);
        }
        return FResult;
    }
    int Runs = 0;
    TColor Initial = -1;

private:
    int FResult;
    TColor FColor;
};

class ColorSelectorTest : public RegistryDirTest {
protected:
    // The base has to set up the test's own settings first; Forget then drops colours cached
    // earlier, so the next read comes from those settings.
    void SetUp() override
    {
        RegistryDirTest::SetUp();
        CustomColors().Forget();
        FSelector = std::make_unique<TColorSelector>();
        FSelector->OnChange = [this](TCustomSelector*) { ++FChanges; };
    }
    // Goes in reverse: the selector and the cached colours are dropped before the base takes the
    // test's settings down.
    void TearDown() override
    {
        FSelector.reset();
        CustomColors().Forget();
        RegistryDirTest::TearDown();
    }

    // Reads from storage, past the cached set. Indexes here count from 0 but the stored names from
    // 1, so k = 0 reads the value ending in 1; -7 means that nothing was stored.
    static int Stored(int k)
    {
        TStorage storage;
        storage.SetPlugin(false);
        return storage.ReadSectionInteger(SCustomColorsSection,
                                          SCustomColorValue + std::to_string(k + 1), -7);
    }

    // The selector's own grid, not the program's gallery.
    const TDropDownHookAside FOwnGrid;
    std::unique_ptr<TColorSelector> FSelector;
    int FChanges = 0;
};

TEST_F(ColorSelectorTest, NoneUndefinedAndAllowNoneRules)
{
    struct TCase {
        const char* Name;
        TColor Initial;
        bool AllowNone;
        void (*Act)(TColorSelector&);
        TColor Expected;
    };
    // A colour of -1 means undefined. Leaving none, undefined or a system colour gives black,
    // while a plain colour is kept. Cell (14, 0) is the none cell when none is allowed and palette
    // grey 0x808080 otherwise; cell (7, 3) maps to palette row 2, where column 7 is pure red.
    const TCase cases[] = {
        {"none allowed", clRed, true, [](TColorSelector& s) { s.SetNone(true); }, clNone},
        {"none refused", clRed, false, [](TColorSelector& s) { s.SetNone(true); }, clRed},
        {"none off from none", clNone, true, [](TColorSelector& s) { s.SetNone(false); }, clBlack},
        {"none off keeps a colour", clRed, true, [](TColorSelector& s) { s.SetNone(false); },
         clRed},
        {"none off from a system colour", clBtnFace, true,
         [](TColorSelector& s) { s.SetNone(false); }, clBlack},
        {"undefined", clRed, false, [](TColorSelector& s) { s.SetUndefined(true); }, -1},
        {"undefined off", -1, false, [](TColorSelector& s) { s.SetUndefined(false); }, clBlack},
        {"allow none off clears none", clNone, true,
         [](TColorSelector& s) { s.SetAllowNone(false); }, clBlack},
        {"allow none off keeps undefined", -1, true,
         [](TColorSelector& s) { s.SetAllowNone(false); }, -1},
        {"none cell with allow none", clRed, true, [](TColorSelector& s) { s.SelectCell(14, 0); },
         clNone},
        {"grey cell without allow none", clRed, false,
         [](TColorSelector& s) { s.SelectCell(14, 0); }, 0x808080},
        {"hue cell", clBlack, false, [](TColorSelector& s) { s.SelectCell(7, 3); }, clRed},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TColorSelector s;
        s.SetAllowNone(c.AllowNone);
        s.SetColor(c.Initial);
        c.Act(s);
        EXPECT_EQ(s.Color(), c.Expected);
        EXPECT_EQ(s.GetNone(), c.Expected == clNone);
        EXPECT_EQ(s.Undefined(), c.Expected == -1);
    }
}

TEST_F(ColorSelectorTest, SettingTheColourNotifiesOnlyOnChange)
{
    EXPECT_EQ(FSelector->Color(), clBlack);
    FSelector->SetColor(clRed);
    FSelector->SetColor(clRed);
    EXPECT_EQ(FChanges, 1);
}

TEST_F(ColorSelectorTest, CustomColoursMoveToTheFront)
{
    TCustomColors& custom = CustomColors();
    for (int k = 0; k < CustomColorCount; ++k)
        custom.Set(k, 100 + k);
    // Only the entries before the found one shift: 100, 101 and 102 go down a place, and the slots
    // from 4 on stay, so the last is still 115.
    custom.MoveToFront(103); // present at 3
    std::vector<TColor> got;
    for (int k = 0; k < 5; ++k)
        got.push_back(custom.Get(k));
    EXPECT_EQ(got, (std::vector<TColor>{103, 100, 101, 102, 104}));
    EXPECT_EQ(custom.Get(15), 115);

    custom.MoveToFront(7); // absent: the last one drops out
    EXPECT_EQ(custom.Get(0), 7);
    EXPECT_EQ(custom.Get(1), 103);
    EXPECT_EQ(custom.Get(15), 114);
}

TEST(ColorSelectorPicture, OtherColoursPictureHoldsTheCaptionAndTheDigits)
{
    TBitmap& picture = GetOtherColorBitmap();
    EXPECT_EQ(&picture, &GetOtherColorBitmap());
    ASSERT_EQ(picture.Width(), OtherColorButtonWidth);
    ASSERT_EQ(picture.Height(), OtherColorButtonHeight + OtherColorDigitHeight);
    const QImage image = picture.ToImage();
    // Counts the dark pixels, grey below 160, in a rectangle whose right and bottom edges are not
    // included, so neighbouring digit cells do not share a column.
    const auto inked = [&](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += qGray(image.pixel(x, y)) < 160;
        return count;
    };
    EXPECT_GT(inked(0, 0, OtherColorButtonWidth, OtherColorButtonHeight), 20); // the caption
    // The digits stand side by side below the button, one cell each, and the cell after the last
    // has to be empty.
    for (int digit = 0; digit < OtherColorBlankDigit; ++digit) {
        const int x = digit * OtherColorDigitWidth;
        EXPECT_GT(inked(x, OtherColorButtonHeight, x + OtherColorDigitWidth, picture.Height()), 0)
            << digit;
    }
    const int blank = OtherColorBlankDigit * OtherColorDigitWidth;
    EXPECT_EQ(inked(blank, OtherColorButtonHeight, blank + OtherColorDigitWidth, picture.Height()),
              0);
}

TEST_F(ColorSelectorTest, CustomColourIndexesOutsideTheSetAreIgnored)
{
    TCustomColors& custom = CustomColors();
    EXPECT_EQ(custom.Get(0), clWhite); // white until set
    // Out of range reads as 0, unlike an unset entry, which is white.
    EXPECT_EQ(custom.Get(-1), 0);
    EXPECT_EQ(custom.Get(16), 0);
    custom.Set(16, clRed);
    custom.Set(-1, clRed);
    custom.Set(2, TColor(0x7F123456));
    EXPECT_EQ(custom.Get(2), 0x123456); // top byte cleared
    // The calls above tried to put red at 16 and -1; finding it here would mean an index had been
    // wrapped or clamped into the set.
    for (int k = 0; k < CustomColorCount; ++k)
        EXPECT_NE(custom.Get(k), clRed);
}

TEST_F(ColorSelectorTest, CustomColoursAreSavedAndLoadedThroughSettings)
{
    TCustomColors& custom = CustomColors();
    custom.Set(0, 0x010203);
    custom.Set(15, 0x0A0B0C);
    custom.Save();
    EXPECT_EQ(Stored(0), 0x010203);
    EXPECT_EQ(Stored(15), 0x0A0B0C);
    // Save writes unchanged entries too, so this one is stored as white and not left out.
    EXPECT_EQ(Stored(1), clWhite);
    // Without this the reads below could be answered from memory and would show nothing about
    // loading.
    custom.Forget();
    EXPECT_EQ(custom.Get(0), 0x010203);
    EXPECT_EQ(custom.Get(15), 0x0A0B0C);
    // The palette's last two rows show them.
    EXPECT_EQ(TColorSelector::PaletteColorAt(0, 16), 0x010203);
    // Each of the two rows shows eight custom colours, so column 7 of the second is entry 8 + 7 =
    // 15.
    EXPECT_EQ(TColorSelector::PaletteColorAt(7, 17), 0x0A0B0C);
}

TEST_F(ColorSelectorTest, ConfirmedDialogSetsTheColourAndRemembersIt)
{
    TScopedDialogService answer(std::make_unique<TSelectorColorAnswer>(mrOk, 0x123456));
    FSelector->SetColor(clRed);
    FChanges = 0;
    FSelector->SelectCell(10, 17); // the other-colours button
    EXPECT_EQ(FSelector->Color(), 0x123456);
    EXPECT_EQ(FChanges, 1);
    EXPECT_EQ(CustomColors().Get(0), 0x123456);
    EXPECT_EQ(CustomColors().Get(1), clWhite);
    // Confirming the dialog also saves the set, with no call to Save from here.
    EXPECT_EQ(Stored(0), 0x123456);
}

TEST_F(ColorSelectorTest, CancelledDialogChangesAndSavesNothing)
{
    auto service = std::make_unique<TSelectorColorAnswer>(mrCancel, 0x123456);
    // Taken before the unique_ptr is moved into the scoped service on the next line, so that the
    // run count and the initial colour can still be read.
    TSelectorColorAnswer* dialog = service.get();
    TScopedDialogService answer(std::move(service));
    FSelector->SetColor(clRed);
    FChanges = 0;
    FSelector->SelectCell(14, 16);
    EXPECT_EQ(dialog->Runs, 1);
    EXPECT_EQ(dialog->Initial, clRed);
    EXPECT_EQ(FSelector->Color(), clRed);
    EXPECT_EQ(FChanges, 0);
    EXPECT_EQ(CustomColors().Get(0), clWhite);
    EXPECT_EQ(Stored(0), -7); // nothing written
}

TEST_F(ColorSelectorTest, BoxShowsTheColourAndTheGridMarksIt)
{
    FSelector->resize(80, 21);
    FSelector->SetColor(clRed);
    const QImage box = FSelector->ValueBox()->grab().toImage();
    EXPECT_EQ(ArgbToColorRef(box.pixel(10, 10)), COLORREF(0x0000FF));
    FSelector->SetNone(false);
    // None is refused until it is allowed, so this must come before SetNone(true).
    FSelector->SetAllowNone(true);
    FSelector->SetNone(true);
    const QImage none = FSelector->ValueBox()->grab().toImage();
    EXPECT_NE(ArgbToColorRef(none.pixel(10, 10)), COLORREF(0x0000FF));

    FSelector->SetColor(clRed);
    FSelector->DropDown();
    // Taken while the popup is open; the picture is a copy and stays usable after CloseUp.
    const QImage grid = FSelector->PopupControl()->grab().toImage();
    FSelector->CloseUp(false);
    TRect marked, plain;
    FSelector->GetCellsRect(7, 3, 7, 3, marked); // red
    FSelector->GetCellsRect(6, 3, 6, 3, plain);
    auto centre = [&](const TRect& r) {
        return ArgbToColorRef(grid.pixel((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
    };
    // The current cell carries a white mark over its red centre; its neighbour shows its plain
    // palette colour.
    EXPECT_EQ(centre(marked), COLORREF(0xFFFFFF));
    EXPECT_EQ(centre(plain), COLORREF(ColorToRGB(StandardPaletteColor(6, 2))));
}

TEST_F(ColorSelectorTest, HookReplacesTheGridPopup)
{
    QWidget form;
    auto* selector = new TColorSelector(&form);
    int dropDowns = 0;
    selector->OnDropDown = [&](TCustomSelector*, bool&) { ++dropDowns; };
    std::vector<TColorSelector*> hooked;
    // The hook is not tied to one selector and receives the one being opened, so it has to be
    // removed again before the grid can drop down.
    SetColorSelectorDropDownHook([&](TColorSelector* s) {
        hooked.push_back(s);
        s->SetColor(clGreen);
    });
    test::Activate(&form, selector);
    test::Key(selector, Qt::Key_F4);
    SetColorSelectorDropDownHook({});
    EXPECT_EQ(hooked, std::vector<TColorSelector*>{selector});
    // With a hook in place OnDropDown stays silent too, so a handler cannot rely on it to see
    // every attempt to open.
    EXPECT_EQ(dropDowns, 0);
    EXPECT_FALSE(selector->IsDroppedDown());
    EXPECT_EQ(selector->Color(), clGreen);

    test::Key(selector, Qt::Key_F4); // without the hook: the grid
    EXPECT_TRUE(selector->IsDroppedDown());
    EXPECT_EQ(dropDowns, 1);
    selector->CloseUp(false);
}

// ---- selector base through the picture selectors

class SelectorTest : public testing::Test {
protected:
    // Both selectors write to one log, so the order of reports within one and between the two can
    // be checked. The form owns all three children, and the plain pointers are just for access.
    void SetUp() override
    {
        FForm = std::make_unique<QWidget>();
        FForm->resize(300, 300);
        FFirst = new TBrushSelector(FForm.get());
        FFirst->move(10, 10);
        FSecond = new TBrushSelector(FForm.get());
        FSecond->move(10, 60);
        FOther = new QLineEdit(FForm.get());
        FOther->move(10, 200);
        for (TBrushSelector* s : {FFirst, FSecond}) {
            s->OnChange = [this, s](TCustomSelector*) {
                FLog.push_back(std::string(s == FFirst ? "first" : "second") + " change");
            };
            s->OnCloseUp = [this, s](TCustomSelector*, bool selected) {
                FLog.push_back(std::string(s == FFirst ? "first" : "second") + " closeup " +
                               (selected ? "1" : "0"));
            };
        }
        test::Activate(FForm.get(), FFirst);
    }

    // Works in the coordinates of the popup grid; a caller acting on another widget has to map the
    // point.
    QPoint CellCentre(TCustomSelector* s, int col, int row)
    {
        TRect r;
        s->GetCellsRect(col, row, col, row, r);
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    std::unique_ptr<QWidget> FForm;
    TBrushSelector* FFirst = nullptr;
    TBrushSelector* FSecond = nullptr;
    QLineEdit* FOther = nullptr;
    std::vector<std::string> FLog;
};

TEST_F(SelectorTest, F4OpensAndEscapeClosesWithoutAChange)
{
    FFirst->SetBrushIndex(5);
    FLog.clear();
    test::Key(FFirst, Qt::Key_F4);
    ASSERT_TRUE(FFirst->IsDroppedDown());
    EXPECT_EQ(TCustomSelector::OpenSelector(), FFirst);
    EXPECT_TRUE(test::Key(FFirst, Qt::Key_Escape));
    EXPECT_FALSE(FFirst->IsDroppedDown());
    EXPECT_EQ(TCustomSelector::OpenSelector(), nullptr);
    EXPECT_EQ(FFirst->BrushIndex(), 5);
    EXPECT_EQ(FLog, std::vector<std::string>{"first closeup 0"});
}

TEST_F(SelectorTest, ClickOnACellClosesUpBeforeTheChange)
{
    test::Key(FFirst, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(FFirst->IsDroppedDown());
    QWidget* grid = FFirst->PopupControl();
    const QPoint at = CellCentre(FFirst, 3, 2);
    test::Mouse(grid, QEvent::MouseButtonPress, at);
    test::Mouse(grid, QEvent::MouseButtonRelease, at);
    EXPECT_FALSE(FFirst->IsDroppedDown());
    // Brushes lie 11 to a row, so column 3 of row 2 is 2 * 11 + 3 = 25.
    EXPECT_EQ(FFirst->BrushIndex(), 2 * 11 + 3);
    // A handler of the change has to find the popup already closed.
    EXPECT_EQ(FLog, (std::vector<std::string>{"first closeup 1", "first change"}));
}

TEST_F(SelectorTest, DragFromTheBoxChoosesWhereItEnds)
{
    QWidget* box = FFirst->ValueBox();
    test::Mouse(box, QEvent::MouseButtonPress, {5, 5});
    ASSERT_TRUE(FFirst->IsDroppedDown());
    QWidget* grid = FFirst->PopupControl();
    // During a drag the widget that took the press also gets the release, even over the popup, so
    // the cell's point is carried through screen coordinates into those of the box.
    const QPoint at = box->mapFromGlobal(grid->mapToGlobal(CellCentre(FFirst, 4, 1)));
    test::Mouse(box, QEvent::MouseButtonRelease, at);
    EXPECT_FALSE(FFirst->IsDroppedDown());
    EXPECT_EQ(FFirst->BrushIndex(), 11 + 4);
    EXPECT_EQ(FLog, (std::vector<std::string>{"first closeup 1", "first change"}));
    // Each drop-down takes one choice again.
    FFirst->DropDown();
    // A release alone is enough here, with no press on the grid before it.
    test::Mouse(grid, QEvent::MouseButtonRelease, CellCentre(FFirst, 0, 0));
    EXPECT_FALSE(FFirst->IsDroppedDown());
    EXPECT_EQ(FFirst->BrushIndex(), 0);
}

TEST_F(SelectorTest, SecondDropDownClosesTheFirst)
{
    FFirst->DropDown();
    ASSERT_TRUE(FFirst->IsDroppedDown());
    FSecond->DropDown();
    EXPECT_FALSE(FFirst->IsDroppedDown());
    EXPECT_TRUE(FSecond->IsDroppedDown());
    EXPECT_EQ(TCustomSelector::OpenSelector(), FSecond);
    EXPECT_EQ(FLog, std::vector<std::string>{"first closeup 0"});
    FSecond->DropDown(); // a second call closes
    EXPECT_FALSE(FSecond->IsDroppedDown());
}

TEST_F(SelectorTest, PressElsewhereOrFocusLossClosesThePopup)
{
    FFirst->DropDown();
    test::Mouse(FOther, QEvent::MouseButtonPress, {2, 2});
    EXPECT_FALSE(FFirst->IsDroppedDown());
    FFirst->setFocus();
    FFirst->DropDown();
    FOther->setFocus();
    // Closing on a lost focus may wait for pending events, so they are run before the check.
    Drain();
    EXPECT_FALSE(FFirst->IsDroppedDown());
}

TEST_F(SelectorTest, DestroyingAnOpenSelectorClearsTheRecord)
{
    FSecond->DropDown();
    ASSERT_EQ(TCustomSelector::OpenSelector(), FSecond);
    // A deleted widget takes itself off its parent, so the form does not delete it again. The
    // static record is separate from that and has to be cleared as well, or it would point at a
    // dead selector.
    delete FSecond;
    FSecond = nullptr;
    EXPECT_EQ(TCustomSelector::OpenSelector(), nullptr);
    FFirst->DropDown();
    EXPECT_TRUE(FFirst->IsDroppedDown());
    FFirst->CloseUp(false);
}

TEST_F(SelectorTest, ValueBoxPressDropsDownInSimpleStyle)
{
    test::Mouse(FFirst->ValueBox(), QEvent::MouseButtonPress, {5, 5});
    EXPECT_TRUE(FFirst->IsDroppedDown());
    test::Mouse(FFirst->ValueBox(), QEvent::MouseButtonPress, {5, 5});
    EXPECT_FALSE(FFirst->IsDroppedDown());

    FFirst->SetStyle(ssDropDown); // the box re-applies the value
    FLog.clear();
    test::Mouse(FFirst->ValueBox(), QEvent::MouseButtonPress, {5, 5});
    test::Mouse(FFirst->ValueBox(), QEvent::MouseButtonRelease, {5, 5});
    EXPECT_FALSE(FFirst->IsDroppedDown());
    EXPECT_EQ(FLog, std::vector<std::string>{"first change"});
}

TEST_F(SelectorTest, CellsAreClampedAndBrushIndexesPastTheLastIgnored)
{
    struct TCase {
        int Col, Row, ExpectCol, ExpectRow;
    };
    // The grid has 11 columns and 6 rows, so column 20 becomes 10 and row 9 becomes 5.
    const TCase cases[] = {{-3, 2, 0, 2}, {20, 9, 10, 5}, {4, -1, 4, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Col << " " << c.Row);
        FFirst->SelectCell(c.Col, c.Row);
        EXPECT_EQ(FFirst->CurCol(), c.ExpectCol);
        EXPECT_EQ(FFirst->CurRow(), c.ExpectRow);
    }
    // 65 belongs to the last cell, 5 * 11 + 10; the 70 tried next has no cell and leaves it in
    // place.
    FFirst->SetBrushIndex(65);
    EXPECT_EQ(FFirst->BrushIndex(), 65);
    FFirst->SetBrushIndex(70);
    EXPECT_EQ(FFirst->BrushIndex(), 65);
}

TEST_F(SelectorTest, PopupIsSizedToTheGrid)
{
    FFirst->DropDown();
    TRect r;
    FFirst->GetCellsRect(0, 0, 10, 5, r);
    // The last cell's far corner plus 4 px repeats the margin the first cell has at the left and
    // top.
    EXPECT_EQ(FFirst->PopupWindow()->size(), QSize(r.Right + 4, r.Bottom + 4));
    FFirst->CloseUp(false);
}

TEST(SelectorBase, DefaultsAndPropertyRules)
{
    TCustomSelector selector;
    const int ppi = SelectorPixelsPerInch(&selector);
    // Integer scaling from 96 ppi: at 120 ppi the height is 120 * 21 / 96 = 26 and the width 80.
    EXPECT_EQ(selector.height(), ppi * 21 / 96);
    EXPECT_EQ(selector.width(), ppi * 64 / 96);
    EXPECT_EQ(selector.ImageIndex(), -1);
    EXPECT_TRUE(selector.ShowFocusRect());
    EXPECT_EQ(selector.BorderStyle(), bsSingle);
    EXPECT_TRUE(selector.AutoHeight());
    EXPECT_EQ(selector.Style(), ssSimple);
    EXPECT_EQ(selector.GridColCount(), 4);
    EXPECT_EQ(selector.GridRowCount(), 4);
    EXPECT_EQ(selector.GridColWidth(), 12);
    EXPECT_EQ(selector.GridRowHeight(), 12);
    EXPECT_EQ(selector.focusPolicy(), Qt::StrongFocus);

    selector.SetBorderStyle(bsNone);
    // The 4 px taken off without a border are not scaled with the resolution.
    EXPECT_EQ(selector.height(), ppi * 21 / 96 - 4);
    selector.SetImageIndex(-5);
    EXPECT_EQ(selector.ImageIndex(), -1);

    selector.SelectCell(3, 3);
    selector.SetGridColCount(0); // ignored
    EXPECT_EQ(selector.GridColCount(), 4);
    selector.SetGridColCount(2); // the current cell follows into the grid
    selector.SetGridRowCount(1);
    EXPECT_EQ(selector.CurCol(), 1);
    EXPECT_EQ(selector.CurRow(), 0);
}

TEST(SelectorBase, SelectingTheCurrentCellLeavesNoneOnce)
{
    TCustomSelector selector;
    int changes = 0;
    selector.OnChange = [&](TCustomSelector*) { ++changes; };
    selector.SelectCell(2, 1);
    selector.SetNone(true);
    changes = 0;
    // The cell is the same, but going from none to a value still counts as a change; the repeat
    // below has nothing left to change.
    selector.SelectCell(2, 1);
    EXPECT_FALSE(selector.GetNone());
    EXPECT_EQ(changes, 1);
    selector.SelectCell(2, 1); // already current, with a value
    EXPECT_EQ(changes, 1);
}

TEST(SelectorBase, LayoutsKeepTheDesignedHeight)
{
    for (const TBorderStyle border : {bsSingle, bsNone}) {
        SCOPED_TRACE(static_cast<int>(border));
        QWidget form;
        auto* layout = new QGridLayout(&form);
        auto* selector = new TBrushSelector;
        selector->SetBorderStyle(border);
        layout->addWidget(new QLabel("Тип данных"), 0, 0);
        layout->addWidget(selector, 0, 1);
        layout->addWidget(new QListWidget, 1, 0, 1, 2);
        form.resize(300, 400);
        form.show();
        // At 96 ppi this is 21 with a border and 17 without. The list in the second row can take
        // the spare height, and the selector must not grow with the form.
        const int expected = SelectorPixelsPerInch(selector) * 21 / 96 - (border == bsNone ? 4 : 0);
        EXPECT_EQ(selector->height(), expected) << border;
        EXPECT_GE(selector->width(), selector->sizeHint().width()) << border;
        form.resize(300, 10); // squeezed: the layout's minimum still holds the selector
        EXPECT_GE(form.minimumSizeHint().height(), expected) << border;
    }
}

TEST(TextAlignSelector, LocationsMapToCells)
{
    TTextAlignSelector selector;
    int changes = 0;
    selector.OnChange = [&](TCustomSelector*) { ++changes; };
    EXPECT_EQ(selector.TextLocation(), tlAuto);
    selector.SetTextLocation(tlRightDown);
    EXPECT_EQ(selector.CurCol(), 2);
    EXPECT_EQ(selector.CurRow(), 2);
    EXPECT_EQ(selector.TextLocation(), tlRightDown);
    // Indexed by row, then column. The whole top row stands for tlAuto, which is why the hot
    // rectangle checked below covers all three of its cells.
    const TTextLocation expected[3][3] = {{tlAuto, tlAuto, tlAuto},
                                          {tlLeftUp, tlCenterUp, tlRightUp},
                                          {tlLeftDown, tlCenterDown, tlRightDown}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(TTextAlignSelector::LocationOfCell(col, row), expected[row][col]);
    TRect hot, whole;
    selector.GetHotRect(1, 0, hot);
    selector.GetCellsRect(0, 0, 2, 0, whole);
    EXPECT_EQ(hot, whole);
}

// The colour selector reads and saves its custom colours: keep them in the
// test's own hives; it drops its own grid, not the program's gallery.
class PictureSelectorsTest : public RegistryDirTest {
protected:
    const TDropDownHookAside FOwnGrid;
};

TEST_F(PictureSelectorsTest, PaintEveryCellAndValue)
{
    TBrushSelector brush;
    TTextAlignSelector align;
    TColorSelector color;
    color.SetAllowNone(true);
    for (int caseIndex = 0;
         TCustomSelector * s : std::initializer_list<TCustomSelector*>{&brush, &align, &color}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        s->DropDown();
        const QImage popup = s->PopupControl()->grab().toImage();
        // The checks ask just that painting runs and yields a picture, not what it shows.
        EXPECT_FALSE(popup.isNull());
        const QImage box = s->ValueBox()->grab().toImage();
        EXPECT_FALSE(box.isNull());
        s->CloseUp(false);
    }
}

} // namespace
} // namespace ovl::test
