/*
 * Drives a database grid over a real SQLite file with mouse and key events, from the click on a
 * cell to the value stored in the file. An edit passes from the in-place editor to the field of
 * the goods table, and moving to another record posts it. A second table object then reads the
 * file to prove the write. Clicks are aimed by cell geometry, so the form has to be shown and
 * active before a test begins. The tests address columns and rows by number and so depend on the
 * order in which the constructor adds them.
 */
#include "databases/gui/fields/MemoFieldViewForm.h"
#include "databases/gui/grid/DBXGrid.h"
#include "databases/gui/grid/DBXGridInplaceEdit.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/db/BdeDatabase.h"
#include "platform/db/BdeSession.h"
#include "platform/db/BdeTable.h"
#include "platform/dbgui/DBLookupListBox.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace ovl {
namespace {

/// Goods and units in an SQLite file, opened as tables of an alias.
class SqliteGridTest : public ::testing::Test {
public:
    SqliteGridTest()
    {
        // The alias belongs to this Session object, which is why each table is given the session
        // before the database name.
        Session.AddAlias("Склад", "QSQLITE", {"DATABASE NAME=" + (Folder / "store.sqlite")});
        TDatabase& db = Session.OpenDatabase("Склад");
        // Text columns of SQLite arrive as memo fields: the units list numbers.
        db.Execute("CREATE TABLE units (code integer primary key, grams integer)");
        db.Execute("INSERT INTO units VALUES (1, 1000), (2, 1), (3, 250)");
        db.Execute("CREATE TABLE goods (id integer primary key, name varchar(30), unit integer, "
                   "kind integer, notes text)");
        // Grid row 2 is the record with id 3: unit 2, kind 1 and a filled memo. The tests work
        // mostly on it.
        db.Execute("INSERT INTO goods VALUES (1, 'Гвозди', 1, 1, 'Оцинкованные'), "
                   "(2, 'Доска', 3, 2, NULL), (3, 'Молоток', 2, 1, 'С деревянной ручкой')");
        for (auto [table, name] : {std::pair{&Units, "units"}, std::pair{&Goods, "goods"}}) {
            table->SetSession(&Session);
            table->SetDatabaseName("Склад");
            table->SetTableName(name);
            table->Open();
        }
        UnitSource.SetDataSet(&Units);
        Source.SetDataSet(&Goods);
        Grid = new TDBXGrid(&Form);
        Form.resize(640, 240);
        Grid->setGeometry(0, 0, 640, 240);
        // This order fixes the column numbers used below: 0 id, 1 name, 2 unit, 3 kind, 4 notes.
        for (const char* field : {"id", "name", "unit", "kind", "notes"})
            Grid->Columns().Add().SetFieldName(field);
        Grid->SetDataSource(&Source);
        Form.show();
        test::Activate(&Form, Grid);
    }
    ~SqliteGridTest() override
    {
        // The viewer is a window of its own that the grid's deletion need not close; the pointer
        // is null, and the delete harmless, when no memo was opened.
        delete FindOpenWindow<TMemoFieldViewForm>();
        // Deleted by hand so that the grid is gone before its tables close.
        delete Grid;
        Goods.Close();
        Units.Close();
        Session.DeleteAlias("Склад");
    }

    TColumn& Col(int index) { return Grid->Column(index); }
    // Counts rows from 0 without the title, in the coordinates of the viewport, where the clicks
    // are sent.
    QPoint Cell(int col, int row) { return Grid->CellRect(col, row).center(); }

    // Declared first and so destroyed last, after the session and the tables that use the file in
    // it.
    test::TestFolder Folder;
    TSession Session;
    TTable Units;
    TTable Goods;
    TDataSource UnitSource;
    TDataSource Source;
    QWidget Form;
    TDBXGrid* Grid;
    // Owned by Scope, which takes the pointer in its initialiser; the order of these two members
    // must stay.
    TAnsweringDialogService* Dialogs = new TAnsweringDialogService;
    TScopedDialogService Scope{std::unique_ptr<TDialogService>(Dialogs)};
};

TEST_F(SqliteGridTest, MouseAndKeysEditTheTableInPlace)
{
    ASSERT_EQ(Goods.FieldByName("notes").DataType(), ftMemo);

    // Title clicks select and deselect a column.
    QHeaderView* header = Grid->horizontalHeader();
    // Five pixels inside the title of column 1. The second click on the same title takes the
    // selection back, to -1.
    test::Click(header->viewport(), {header->sectionViewportPosition(1) + 5, 5});
    EXPECT_EQ(Grid->SelectedColumnIndex(), 1);
    test::Click(header->viewport(), {header->sectionViewportPosition(1) + 5, 5});
    EXPECT_EQ(Grid->SelectedColumnIndex(), -1);

    // A pick list: numbers stored, words shown.
    Col(3).PickList().SetCommaText("Крепёж,Материал");
    // Pairs with the pick list by position: 1 is the first word, 2 the second. Row 1 stores 2 and
    // so shows "Материал".
    Col(3).PickValues().SetCommaText("1,2");
    EXPECT_EQ(Grid->CellText(3, 1), "Материал");
    // The first click only moves to the cell; the second, on the cell that is now current, opens
    // the editor.
    test::Click(Grid->viewport(), Cell(3, 2));
    EXPECT_EQ(Goods.FieldByName("id").AsInteger(), 3);
    test::Click(Grid->viewport(), Cell(3, 2));
    ASSERT_TRUE(Grid->EditorMode());
    auto* editor = static_cast<TDBXGridInplaceEdit*>(Grid->InplaceEditor());
    EXPECT_EQ(editor->EditStyle(), esPickList);
    test::Click(editor, editor->ButtonRect().center());
    ASSERT_TRUE(editor->ListVisible());
    QListWidget& picks = editor->PickList()->List();
    // Item 1 is the second word, so the field receives 2.
    test::Click(picks.viewport(), picks.visualItemRect(picks.item(1)).center());
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(Goods.FieldByName("kind").AsInteger(), 2);

    // A lookup list over the units table.
    Col(2).SetLookupDataSource(&UnitSource);
    // The unit is matched against code, and grams is what the user sees.
    Col(2).SetKeyField("code");
    Col(2).SetListField("grams");
    // Two Left keys move the selection by one column only, from 3 to 2: the first goes to the
    // editor, the second to the grid.
    test::Key(editor, Qt::Key_Left); // the grid moves on; the edit stays pending
    test::Key(Grid, Qt::Key_Left);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    // The record's unit is 2, and the unit with code 2 weighs 1 gram: the "1" is the looked-up
    // weight, not the stored code.
    EXPECT_EQ(Grid->CellText(2, 2), "1");
    test::Key(Grid, Qt::Key_F2);
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(editor->EditStyle(), esDataList);
    test::Key(editor, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    TDBLookupListBox& units = *editor->DataList();
    // Item 0 is the unit with code 1 and 1000 grams; the field must receive the code.
    test::Click(units.viewport(), units.visualItemRect(units.item(0)).center());
    test::Key(editor, Qt::Key_Return);
    EXPECT_EQ(Goods.FieldByName("unit").AsInteger(), 1);
    test::Key(Grid, Qt::Key_Up); // moving posts
    EXPECT_EQ(Goods.State(), dsBrowse);

    TDatabase& db = Session.OpenDatabase("Склад");
    // A separate table reads the stored record, so values still held only in the buffer of Goods
    // would not pass.
    TTable check;
    check.SetSession(&Session);
    check.SetDatabaseName("Склад");
    check.SetTableName("goods");
    check.Open();
    ASSERT_TRUE(check.Locate("id", Variant(3), 0));
    EXPECT_EQ(check.FieldByName("kind").AsInteger(), 2);
    EXPECT_EQ(check.FieldByName("unit").AsInteger(), 1);
    check.Close();
    (void)db;
}

TEST_F(SqliteGridTest, DoubleClickOnAMemoOpensItsViewer)
{
    test::Click(Grid->viewport(), Cell(4, 2));
    // The click before this made record 3 current; the double click then opens the viewer for its
    // memo.
    test::Mouse(Grid->viewport(), QEvent::MouseButtonDblClick, Cell(4, 2));
    TMemoFieldViewForm* viewer = FindOpenWindow<TMemoFieldViewForm>();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Memo().toPlainText(), "С деревянной ручкой");
    EXPECT_EQ(viewer->windowTitle(), "Поле \"notes\"");
    // The viewer does not block the grid. The same window is checked again, now with the memo of
    // record 1.
    test::Click(Grid->viewport(), Cell(4, 0));
    EXPECT_EQ(viewer->Memo().toPlainText(), "Оцинкованные") << "the viewer follows the record";
}

} // namespace
} // namespace ovl
