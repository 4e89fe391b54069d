/*
 * Checks a database grid over a small in-memory goods table: column selection, row highlighting,
 * cell glyphs, look-ups, the in-place editor with its drop-down lists, and computed column widths.
 * Input goes in as keys, clicks or direct calls, and the outcome is read back from the grid, from
 * painted pixels or from the dataset's fields. Most editor tests follow one order: set up the
 * column, select it, switch editor mode on, then open the list. Where time matters, the test hands
 * the grid its own clock. A derived fixture at the end puts the grid on an orders table whose unit
 * is a lookup field.
 */
#include "databases/gui/grid/CustomDBXGrid.h"

#include "databases/gui/grid/DBXGridInplaceEdit.h"
#include "databases/gui/grid/GridGlyphs.h"
#include "databases/gui/tests/XGridFixture.h"
#include "platform/dataset/Fields.h"
#include "platform/dbgui/DBLookupListBox.h"
#include "platform/qt/QtString.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QListWidget>
#include <QPainter>
#include <gtest/gtest.h>

namespace ovl {
namespace {

class CustomDBXGridTest : public ::testing::Test, public test::TGoodsGrid {
public:
    void ClickTitle(int column)
    {
        QHeaderView* header = Grid->horizontalHeader();
        // The header is a scroll area, so the click goes to its viewport. sectionViewportPosition
        // already allows for scrolling, and the offset of 4 lands just inside the title.
        test::Click(header->viewport(), {header->sectionViewportPosition(column) + 4, 4});
    }
    int TextWidth(TColumn& column, const std::string& text)
    {
        // Measures with the column's own font, as the expected widths depend on it.
        return QFontMetrics(column.Font()).horizontalAdvance(ToQString(text));
    }
};

TEST_F(CustomDBXGridTest, TitleClicksSelectAndDeselectTheColumn)
{
    int clicks = 0;
    Grid->OnTitleClick = [&](TCustomDBGrid&, TDBGridColumn&) { ++clicks; };
    EXPECT_EQ(Grid->SelectedColumnIndex(), -1);
    ClickTitle(1);
    EXPECT_EQ(Grid->SelectedColumnIndex(), 1);
    EXPECT_TRUE(Col("Name").Selected());
    EXPECT_EQ(Grid->SelectedColumn(), &Col("Name"));
    // A second click on the selected title takes the selection back, and the title event runs for
    // both clicks.
    ClickTitle(1);
    EXPECT_EQ(Grid->SelectedColumnIndex(), -1);
    EXPECT_EQ(clicks, 2);
    Grid->SetColumnSelect(false);
    ClickTitle(2);
    EXPECT_EQ(Grid->SelectedColumnIndex(), -1) << "only the inherited event runs";
    EXPECT_EQ(clicks, 3);

    // Indexes out of range are clamped: 99 becomes the last column, and -7 becomes -1, which
    // stands for no selection.
    Grid->SetSelectedColumnIndex(99);
    EXPECT_EQ(Grid->SelectedColumnIndex(), Grid->Columns().Count() - 1);
    Grid->SetSelectedColumnIndex(-7);
    EXPECT_EQ(Grid->SelectedColumnIndex(), -1);
    // The column's Selected flag and the grid's index are two views of one selection, so setting
    // either must show in the other.
    Col("Flag").SetSelected(true);
    EXPECT_EQ(Grid->SelectedColumnIndex(), 3);
    Col("Flag").SetSelected(false);
    EXPECT_EQ(Grid->SelectedColumn(), nullptr);
    EXPECT_EQ(Grid->ItemByField(nullptr), nullptr);
}

TEST_F(CustomDBXGridTest, HighlightingIsTheOwnersOrTheSelectedRows)
{
    // The colour under the Name cell of each row tells whether it is highlighted.
    auto highlighted = [&](int row) {
        const QImage image = Paint();
        // CellRect is relative to the viewport while the image covers the whole grid, so the
        // header sizes are added. One more pixel steps inside the cell.
        const QPoint at =
            Grid->CellRect(1, row).topLeft() +
            QPoint(Grid->verticalHeader()->width() + 1, Grid->horizontalHeader()->height() + 1);
        return image.pixelColor(at) == Grid->palette().color(QPalette::Highlight);
    };
    // The handler is not told the row. It reads the dataset's current record, so it works only if
    // the grid stands on the record of the row it is painting.
    Grid->OnGetRecordSelected = [&](QObject*, bool& selected) {
        selected = Goods.FieldByName("ID").AsInteger() == 2;
    };
    EXPECT_FALSE(highlighted(0));
    EXPECT_TRUE(highlighted(1));
    EXPECT_FALSE(highlighted(2));
    Grid->OnGetRecordSelected = nullptr;
    Grid->SetOptions(Grid->Options() | dgMultiSelect);
    // SetCurrentRowSelected marks the dataset's current record. The cursor then goes back to the
    // first row, so the highlight on row 2 can come only from the mark.
    Goods.Last();
    Grid->SelectedRows().SetCurrentRowSelected(true);
    Goods.First();
    EXPECT_FALSE(highlighted(1));
    EXPECT_TRUE(highlighted(2));
}

/// Units that count the look-ups made in them.
class TCountingUnits : public test::TMemoryDataSet {
public:
    int Locates = 0;
    bool Locate(const std::string& keyFields, const Variant& keyValues,
                TLocateOptions options) override
    {
        ++Locates;
        return test::TMemoryDataSet::Locate(keyFields, keyValues, options);
    }
};

TEST_F(CustomDBXGridTest, EachLookupCellShownIsLookedUpOnce)
{
    TCountingUnits units;
    units.FieldDefs().Add("CODE", ftInteger);
    units.FieldDefs().Add("NAME", ftString, 20);
    units.Open();
    for (int code = 1; code <= 3; ++code) {
        units.Append();
        units.FieldByName("CODE").SetAsInteger(code);
        units.FieldByName("NAME").SetAsString("Единица " + std::to_string(code));
        units.Post();
    }
    TDataSource unitSource;
    // Declared after the units, so the source is destroyed before the dataset it points to.
    unitSource.SetDataSet(&units);
    TColumn& unit = Col("Unit");
    unit.SetLookupDataSource(&unitSource);
    unit.SetKeyField("CODE");
    unit.SetListField("NAME");
    // Setting up the column may already have looked something up; only the painting is to be
    // counted.
    units.Locates = 0;
    Paint();
    // The goods have three records, so three look-ups are expected; looking up twice for each cell
    // would give six.
    EXPECT_EQ(units.Locates, Goods.RecordCount()) << "one look-up a row";
    EXPECT_EQ(Grid->CellText(unit.Index(), 1), "Единица 3");
    // The column belongs to the fixture's grid and outlives the local source and units, so the
    // link is cut before they are destroyed.
    unit.SetLookupDataSource(nullptr);
}

TEST_F(CustomDBXGridTest, CellsShowTheGlyphOfTheirValue)
{
    Col("Flag").SetValueChecked("yes");
    Col("Flag").SetValueUnchecked("n");
    Grid->SetOptions(Grid->Options() & ~dgIndicator);
    Grid->setFocus();
    // The glyph drawn in the middle of a cell, as the screen shows it.
    auto glyphAt = [&](const char* field, int row) {
        const QImage image = Paint();
        QRect cell = Grid->CellRect(Col(field).Index(), row);
        // Moves the cell from viewport to grid coordinates, because the painted image includes the
        // headers.
        cell.moveTopLeft(Grid->viewport()->mapTo(Grid, cell.topLeft()));
        const QRect glyph(cell.center().x() - GridGlyphWidth / 2,
                          cell.center().y() - GridGlyphHeight / 2, GridGlyphWidth, GridGlyphHeight);
        return image.copy(glyph);
    };
    // The images are compared pixel by pixel, so the expected glyph needs the same background as
    // an ordinary cell, the palette's Base colour.
    auto drawn = [&](int index) {
        QImage glyph(GridGlyphWidth, GridGlyphHeight, QImage::Format_RGB32);
        glyph.fill(Grid->palette().color(QPalette::Base));
        QPainter(&glyph).drawPixmap(0, 0, GridGlyph(index));
        return glyph;
    };
    Goods.Last(); // the cells of the first rows are not highlighted
    EXPECT_EQ(glyphAt("Flag", 0), drawn(ggChecked)) << "yes";
    EXPECT_EQ(glyphAt("Flag", 1), drawn(ggUnchecked)) << "n";
    EXPECT_EQ(glyphAt("Notes", 0), drawn(ggMemo));
    EXPECT_EQ(glyphAt("Notes", 1), drawn(ggMemoEmpty));
}

TEST_F(CustomDBXGridTest, EditorShowsOnlyOnPlainCellsAndStartsWithTheShownText)
{
    test::Activate(&Form, Grid);
    struct Case {
        const char* field;
        bool editable;
    };
    Col("Flag").SetValueChecked("yes");
    const Case cases[] = {{"Name", true}, {"Notes", false}, {"Active", false}, {"Flag", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Grid->SetSelectedIndex(Col(c.field).Index());
        // This is only a request: on a cell that has no text editor, EditorMode() stays false
        // afterwards.
        Grid->SetEditorMode(true);
        EXPECT_EQ(Grid->EditorMode(), c.editable) << c.field;
        Grid->SetEditorMode(false);
    }
    // With only the checked values given, "Flag" was still edited as text. Adding the unchecked
    // ones turns it into a check box, and the editor no longer opens.
    Col("Flag").SetValueUnchecked("n");
    Grid->SetSelectedIndex(Col("Flag").Index());
    Grid->SetEditorMode(true);
    EXPECT_FALSE(Grid->EditorMode()) << "both check lists make a check box";

    TColumn& unit = Col("Unit");
    Grid->SetSelectedIndex(unit.Index());
    unit.PickList().SetCommaText("кг,шт,м");
    // Stored values map to lines by position: the first record holds 1 and shows "кг", the record
    // in row 1 holds 3 and shows "м".
    unit.PickValues().SetCommaText("1,2,3");
    Grid->SetEditorMode(true);
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->InplaceEditor()->text(), "кг");
    EXPECT_EQ(Grid->CellText(unit.Index(), 1), "м");
    Grid->SetEditorMode(false);
    unit.SetLookupDataSource(&UnitSource);
    unit.SetKeyField("CODE");
    // With two list fields the editor joins both, "Килограмм, кг", while the cell shows only the
    // first.
    unit.SetListField("NAME;SHORT");
    unit.PickValues().Clear();
    Grid->SetEditorMode(true);
    EXPECT_EQ(Grid->InplaceEditor()->text(), "Килограмм, кг");
    EXPECT_EQ(Grid->CellText(unit.Index(), 2), "Штука");
}

TEST_F(CustomDBXGridTest, EditorStyleFollowsTheColumn)
{
    test::Activate(&Form, Grid);
    // Switches the editor off and on again so that it takes up the column settings changed since
    // the last call.
    auto style = [&](const char* field) {
        Grid->SetSelectedIndex(Col(field).Index());
        Grid->SetEditorMode(false);
        Grid->SetEditorMode(true);
        return Grid->InplaceEditor()->EditStyle();
    };
    EXPECT_EQ(style("Name"), esSimple);
    Col("Name").PickList().SetCommaText("a,b");
    EXPECT_EQ(style("Name"), esPickList);
    Col("Name").SetReadOnly(true);
    EXPECT_EQ(style("Name"), esSimple) << "a read-only column has no pick list";
    Col("ID").SetButtonStyle(cbsEllipsis);
    EXPECT_EQ(style("ID"), esEllipsis);
    Col("ID").SetButtonStyle(cbsNone);
    EXPECT_EQ(style("ID"), esSimple);
    TColumn& unit = Col("Unit");
    unit.SetLookupDataSource(&UnitSource);
    unit.SetKeyField("CODE");
    unit.SetListField("NAME");
    EXPECT_EQ(style("Unit"), esDataList);
    EXPECT_TRUE(Grid->InplaceEditor()->isReadOnly()) << "a lookup column is chosen, not typed";
    Grid->SetReadOnly(true);
    Grid->SetReadOnly(false);
    // A read-only column loses its lookup list just as "Name" lost its pick list above.
    unit.SetReadOnly(true);
    EXPECT_EQ(style("Unit"), esSimple);
}

TEST_F(CustomDBXGridTest, PickListDropsWritesTheStoredValueAndSearches)
{
    test::Activate(&Form, Grid);
    TColumn& unit = Col("Unit");
    unit.PickList().SetCommaText("Килограмм,Штука,Метр,Миля,Моток");
    unit.PickValues().SetCommaText("1,2,3,4,5");
    // Fewer rows than the five lines, so the height check below proves that the list is limited to
    // three.
    unit.SetDropDownRows(3);
    int64_t now = 100000;
    // The incremental search measures pauses with this clock, so the test can let time pass
    // without waiting.
    Grid->SetClock([&] { return now; });
    int dropped = 0;
    std::vector<bool> closed;
    Grid->OnInplaceEditDropDown = [&](QObject*) { ++dropped; };
    Grid->OnInplaceEditCloseUp = [&](QObject*, bool accept) { closed.push_back(accept); };
    Grid->SetSelectedIndex(unit.Index());
    Grid->SetEditorMode(true);
    auto* editor = static_cast<TDBXGridInplaceEdit*>(Grid->InplaceEditor());
    test::Key(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(dropped, 1);
    QListWidget& list = editor->PickList()->List();
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.currentRow(), 0) << "the line of the editor's text";
    EXPECT_EQ(editor->PickList()->height(), 3 * list.sizeHintForRow(0) + 4);
    EXPECT_GE(editor->PickList()->width(), editor->width());

    // Search: "м" finds Метр, "ми" Миля; after a pause "мо" starts anew.
    test::Type(editor, "м");
    // "Метр", "Миля" and "Моток" all match; the first in list order wins.
    EXPECT_EQ(list.currentRow(), 2);
    now += 500;
    // Only 500 ms later, so the letter extends the search to "ми". The capital shows that case
    // does not matter.
    test::Type(editor, "И");
    EXPECT_EQ(list.currentRow(), 3);
    // After this pause the old text is dropped; otherwise the search would be for "мишт". The next
    // two letters come at one clock reading and so belong together.
    now += 2001;
    test::Type(editor, "шт");
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(editor->PickList()->SearchText(), "шт");
    // Backspace clears the whole search text, not just its last letter.
    test::Key(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->PickList()->SearchText(), "");
    // The search text is capped at 32 characters, so 8 of these 40 are dropped.
    test::Type(editor, QString(40, QChar(u'ш')));
    EXPECT_EQ(editor->PickList()->SearchText().size(), 32);
    test::Type(editor, QString(QChar(u'ѐ'))); // past U+044F: no search
    EXPECT_EQ(editor->PickList()->SearchText().size(), 32);

    list.setCurrentRow(2);
    test::Key(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_EQ(Goods.FieldByName("Unit").AsInteger(), 3) << "the stored value is written";
    EXPECT_EQ(editor->text(), "Метр");

    // Alt+Up opens a closed list just as Alt+Down does, and closes an open one with acceptance.
    test::Key(editor, Qt::Key_Up, Qt::AltModifier);
    list.setCurrentRow(4);
    test::Key(editor, Qt::Key_Escape);
    EXPECT_EQ(Goods.FieldByName("Unit").AsInteger(), 3) << "Escape writes nothing";
    test::Key(editor, Qt::Key_Down, Qt::AltModifier);
    list.setCurrentRow(1);
    test::Key(editor, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Goods.FieldByName("Unit").AsInteger(), 2) << "Alt+Up closes accepting";
    // Each closing is reported once, in order: Return, Escape, Alt+Up.
    EXPECT_EQ(closed, (std::vector<bool>{true, false, true}));

    // Unequal counts: lines are written as they are.
    unit.PickValues().SetCommaText("1");
    Grid->SetSelectedIndex(Col("Flag").Index());
    // Two lines without stored values to match, so choosing the second writes its own text, "no".
    Col("Flag").PickList().SetCommaText("yes,no");
    Grid->SetEditorMode(true);
    Grid->DropDown();
    editor->PickList()->List().setCurrentRow(1);
    editor->CloseUp(true);
    EXPECT_EQ(Goods.FieldByName("Flag").AsString(), "no");
}

TEST_F(CustomDBXGridTest, DataListWritesTheKeyOfTheChosenRecord)
{
    // Leaves room on the screen to the left of the editor's right edge for the right-aligned popup
    // of 200 pixels.
    Form.move(300, 100);
    test::Activate(&Form, Grid);
    TColumn& unit = Col("Unit");
    unit.SetLookupDataSource(&UnitSource);
    unit.SetKeyField("CODE");
    unit.SetListField("NAME;SHORT");
    unit.SetDropDownWidth(200);
    unit.SetDropDownAlign(daRight);
    Grid->SetSelectedIndex(unit.Index());
    Grid->SetEditorMode(true);
    auto* editor = static_cast<TDBXGridInplaceEdit*>(Grid->InplaceEditor());
    Grid->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    TDBLookupListBox& list = *editor->DataList();
    EXPECT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(1)->text(), "Штука");
    EXPECT_EQ(list.KeyValue(), Variant(1));
    QWidget* popup = list.parentWidget();
    EXPECT_EQ(popup->width(), 200);
    // QRect::right() is the last pixel inside the rectangle, hence width() - 1 on the editor's
    // side.
    EXPECT_EQ(popup->geometry().right(), editor->mapToGlobal(QPoint(editor->width() - 1, 0)).x())
        << "right-aligned to the editor";
    // Every key but Up and Down goes to the open list.
    const struct {
        const char* Name;
        int Key;
        QString Text;
        int Row;
    } keys[] = {
        {"End", Qt::Key_End, {}, 2},
        {"Home", Qt::Key_Home, {}, 0},
        {"PageDown", Qt::Key_PageDown, {}, 2},
        {"PageUp", Qt::Key_PageUp, {}, 0},
        {"a typed character", Qt::Key_unknown, "ш", 1},
    };
    for (const auto& k : keys) {
        // The keys are sent to the editor, which keeps the focus and passes them on to the list.
        // None of them may close it.
        test::Key(editor, k.Key, Qt::NoModifier, k.Text);
        EXPECT_EQ(list.currentRow(), k.Row) << k.Name;
        EXPECT_TRUE(editor->ListVisible()) << k.Name;
    }
    // The loop ended on row 1. From row 0, two Down keys reach row 2, whose key is 3.
    list.setCurrentRow(0);
    test::Key(editor, Qt::Key_Down);
    test::Key(editor, Qt::Key_Down);
    test::Key(editor, Qt::Key_Return);
    EXPECT_EQ(Goods.FieldByName("Unit").AsInteger(), 3);
    EXPECT_EQ(editor->text(), "Метр, м");
}

TEST_F(CustomDBXGridTest, ARefusedValueKeepsTheEditorOpen)
{
    test::Activate(&Form, Grid);
    Grid->SetSelectedIndex(Col("ID").Index());
    // Typed into the grid itself, which has to open the editor and hand it the text. "ID" is an
    // integer field, so the text cannot be stored.
    test::Type(Grid, "абв");
    test::Key(Grid->InplaceEditor(), Qt::Key_Return);
    // The refusal is reported in exactly one message; afterwards the text must still be there to
    // be corrected.
    ASSERT_EQ(Dialogs->Asked().size(), 1u);
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->InplaceEditor()->text(), "абв");
}

TEST_F(CustomDBXGridTest, ColumnWidthsFollowTitlesAndCells)
{
    Grid->Columns().Add().SetFieldName("Name");
    const int before = Grid->Columns().Items(0).Width();
    Source.SetEnabled(false);
    // An index of -1 stands for all columns.
    Grid->CalculateColumnWidth(-1);
    EXPECT_EQ(Grid->Columns().Items(0).Width(), before) << "no active link changes nothing";
    Grid->Columns().SetState(csDefault);
    Source.SetEnabled(true);
    // The references are taken only after the columns' state has changed, so none is held across
    // that change.
    TColumn& name = Col("Name");
    TColumn& active = Col("Active");
    TColumn& notes = Col("Notes");
    // Measuring has to read through the records, so the test starts away from the first one to see
    // that the position is restored.
    Goods.MoveBy(1);
    Grid->CalculateColumnWidth(-1);
    EXPECT_EQ(Goods.FieldByName("ID").AsInteger(), 2) << "the record is kept";
    // The width is the widest of the title plus 2 and the cell texts, plus 4 in the end.
    EXPECT_EQ(name.Width(), std::max({TextWidth(name, "Name") + 2, TextWidth(name, "Гвозди"),
                                      TextWidth(name, "Доска"), TextWidth(name, "Молоток")}) +
                                4);
    // "Active" and "Notes" show glyphs, so fixed widths of 14 and 16 take the place of the cell
    // texts.
    EXPECT_EQ(active.Width(), std::max(TextWidth(active, "Active") + 2, 14) + 4);
    EXPECT_EQ(notes.Width(), std::max(TextWidth(notes, "Notes") + 2, 16) + 4);
    TColumn& unit = Col("Unit");
    unit.PickList().SetCommaText("\"Килограммы весовые\",шт,м");
    unit.PickValues().SetCommaText("1,2,3");
    Grid->CalculateColumnWidth(unit.Index());
    EXPECT_EQ(unit.Width(), TextWidth(unit, "Килограммы весовые") + 4);
    // The records hold units 1, 3 and 2, none of which is in the new list. The cells then count as
    // 0 and the title alone decides: its text plus 6.
    unit.PickValues().SetCommaText("7,8,9");
    Grid->CalculateColumnWidth(unit.Index());
    EXPECT_EQ(unit.Width(), TextWidth(unit, "Unit") + 2 + 4) << "values outside PickValues: 0";
}

TEST_F(CustomDBXGridTest, ColumnWidthsStopReadingAfterTenSeconds)
{
    // Keeps the grid from following each of the nearly 100000 appended records.
    Goods.DisableControls();
    for (int i = 4; i <= 100000; ++i) {
        Goods.Append();
        Goods.FieldByName("ID").SetAsInteger(i);
        // The one wide name lies far beyond the point where reading must stop, so it would show in
        // the width if the limit failed.
        Goods.FieldByName("Name").SetAsString(i == 50000 ? std::string(60, 'W') : "x");
        Goods.Post();
    }
    Goods.First();
    // Seven steps on from the first record is ID 8, which must be current again at the end.
    Goods.MoveBy(7);
    Goods.EnableControls();
    int64_t now = 0;
    int64_t reads = 0;
    // Time advances by 1 ms at each reading, so ten seconds are used up after about 10000
    // readings. The upper bound of 10100 leaves room for a few extra ones.
    Grid->SetClock([&] {
        ++reads;
        return now++; // a millisecond a record
    });
    TColumn& name = Col("Name");
    Grid->CalculateColumnWidth(name.Index());
    EXPECT_LT(reads, 10100);
    EXPECT_GT(reads, 10000);
    EXPECT_LT(name.Width(), TextWidth(name, std::string(60, 'W'))) << "row 50000 never read";
    EXPECT_EQ(Goods.FieldByName("ID").AsInteger(), 8);
}

} // namespace
} // namespace ovl

namespace ovl {
namespace {

/// Orders whose unit is a lookup field over the units of the fixture.
class LookupFieldGridTest : public CustomDBXGridTest {
public:
    LookupFieldGridTest()
    {
        Orders.FieldDefs().Add("ID", ftInteger);
        Orders.FieldDefs().Add("UnitCode", ftInteger);
        Orders.AddField(std::make_unique<TIntegerField>()).SetFieldName("ID");
        Orders.AddField(std::make_unique<TIntegerField>()).SetFieldName("UnitCode");
        // The unit name has no entry in FieldDefs because it is not stored: it is found through
        // the units. The fields have to be set up before Open.
        TField& unit = Orders.AddField(std::make_unique<TStringField>());
        unit.SetFieldName("UnitName");
        unit.SetSize(20);
        unit.SetFieldKind(fkLookup);
        unit.SetLookupDataSet(&Units);
        unit.SetLookupKeyFields("CODE");
        unit.SetLookupResultField("NAME");
        // UnitCode in the orders is matched against CODE in the units, and NAME of the unit found
        // becomes the value. Code 2 below thus shows as "Штука".
        unit.SetKeyFields("UnitCode");
        Orders.Open();
        Orders.Append();
        Orders.FieldByName("ID").SetAsInteger(1);
        Orders.FieldByName("UnitCode").SetAsInteger(2);
        Orders.Post();
        OrderSource.SetDataSet(&Orders);
        Grid->SetDataSource(&OrderSource);
    }
    test::TMemoryDataSet Orders;
    TDataSource OrderSource;
};

TEST_F(LookupFieldGridTest, ALookupFieldIsChosenFromItsListAndWritesItsKey)
{
    test::Activate(&Form, Grid);
    TColumn& unit = *Grid->ItemByField(Orders.FindField("UnitName"));
    EXPECT_EQ(Grid->CellText(unit.Index(), 0), "Штука");
    Grid->SetSelectedIndex(unit.Index());
    Grid->SetEditorMode(true);
    auto* editor = static_cast<TDBXGridInplaceEdit*>(Grid->InplaceEditor());
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(editor->EditStyle(), esDataList);
    Grid->DropDown();
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->DataList()->KeyValue(), Variant(2)) << "the list stands on the key's value";
    // Chooses by key instead of by keystrokes; CloseUp(true) then accepts the choice.
    editor->DataList()->SetKeyValue(Variant(3));
    editor->CloseUp(true);
    // The column shows UnitName, but the choice is written to UnitCode, and the name follows from
    // the new key.
    EXPECT_EQ(Orders.FieldByName("UnitCode").AsInteger(), 3);
    EXPECT_EQ(Orders.FieldByName("UnitName").AsString(), "Метр");

    // Drops the pending change, so the second part starts from the stored record.
    Orders.Cancel();
    // The lookup column itself stays writable; its list depends on whether the key field behind it
    // can be changed.
    Orders.FieldByName("UnitCode").SetReadOnly(true);
    Grid->SetEditorMode(false);
    Grid->SetEditorMode(true);
    EXPECT_NE(editor->EditStyle(), esDataList) << "a key that cannot change gives no list";
}

} // namespace
} // namespace ovl
