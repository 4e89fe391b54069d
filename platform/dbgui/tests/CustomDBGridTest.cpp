/*
 * Drives a database grid over an in-memory table of cities and checks that grid and dataset stay
 * in step: painting, moving, editing, titles, selection and scrolling. The fixture builds form,
 * dataset, source and grid, goes to the first record and paints once, so a test body starts from a
 * grid that has already read its cells. Tests then act on one side (dataset calls, or keys, clicks
 * and header moves) and look at the other. Rows and columns count from 0 while IDs and RecNo count
 * from 1, so row 2 holds ID 3. The second half repeats the idea with 300 cities, where scrolling
 * matters.
 */
#include "platform/dbgui/CustomDBGrid.h"

#include "platform/dbgui/DBGridColumn.h"
#include "platform/dbgui/InplaceEdit.h"
#include "platform/dbgui/tests/GridFixture.h"
#include "platform/qt/QtString.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace ovl {
namespace {

using test::TCityGrid;

// GoogleTest builds a new fixture object for each test, so edits, deleted rows and changed options
// don't carry over to the next one.
class CustomDBGridTest : public ::testing::Test, public TCityGrid {};

/// A grid that counts the cell texts it reads from the fields.
class TCountingGrid : public TCustomDBGrid {
public:
    int Formatted = 0;

protected:
    // Counts the call and leaves the text to the base class, so the grid paints exactly what it
    // would without the counter.
    std::string ColumnCellText(TDBGridColumn& column) override
    {
        ++Formatted;
        return TCustomDBGrid::ColumnCellText(column);
    }
};

TEST(CustomDBGridPaintTest, EachCellShownIsReadOnceAndDrawnWithThatText)
{
    // The reference is taken before ownership moves into the fixture; it stays valid as long as
    // `cities` lives.
    auto owned = std::make_unique<TCountingGrid>();
    TCountingGrid& grid = *owned;
    TCityGrid cities(5, std::move(owned));
    // The fixture's constructor has already painted the grid once; without this reset those reads
    // would be added to the 15 expected below.
    grid.Formatted = 0;
    QImage image(grid.size(), QImage::Format_RGB32);
    grid.render(&image);
    EXPECT_EQ(grid.Formatted, 5 * 3) << "five rows of three cells, each read once";

    // The text drawn is the one read: a cell drawn by hand with the same
    // text gives the same pixels.
    const QRect cell = grid.CellRect(1, 2);
    // The image covers the whole grid, headers included, while the cell's rectangle is in viewport
    // coordinates, hence the shift by the viewport's position. The copy already holds the drawn
    // cell, so writing the right text over it must change no pixel.
    QImage expected = image.copy(cell.translated(grid.viewport()->pos()));
    QPainter painter(&expected);
    // The copy starts at the cell's corner; the shift lets WriteCellText draw with the same
    // viewport rectangle the grid uses.
    painter.translate(-cell.topLeft());
    grid.WriteCellText(painter, cell, "Город 3", taLeftJustify, grid.Columns().Items(1), false);
    painter.end();
    EXPECT_EQ(image.copy(cell.translated(grid.viewport()->pos())), expected);
}

TEST_F(CustomDBGridTest, DefaultColumnsFollowTheFieldsAndRowsTheRecords)
{
    ASSERT_EQ(Grid->Columns().Count(), 3);
    EXPECT_EQ(Grid->Columns().State(), csDefault);
    EXPECT_EQ(Grid->Columns().Items(1).TitleCaption(), "Name");
    EXPECT_EQ(Grid->Columns().Items(1).Field(), &Ds.FieldByName("Name"));
    EXPECT_EQ(Grid->DataRowCount(), 5);
    EXPECT_EQ(Grid->CurrentRow(), 0);

    Ds.Close();
    EXPECT_EQ(Grid->DataRowCount(), 0);
    EXPECT_EQ(Grid->Columns().Count(), 0) << "default columns go with the fields";
    Ds.Open();
    EXPECT_EQ(Grid->Columns().Count(), 3);

    // Defined columns stay when the dataset closes, and find their field again.
    TDBGridColumn& only = Grid->Columns().Add();
    // Adding to the default columns keeps them: ID, Name, Region and the new one make four. Each
    // Delete(0) shifts the rest down, so three of them leave just the column added here.
    only.SetFieldName("Region");
    EXPECT_EQ(Grid->Columns().State(), csCustomized);
    Grid->Columns().Delete(0);
    Grid->Columns().Delete(0);
    Grid->Columns().Delete(0);
    Ds.Close();
    Ds.Open();
    ASSERT_EQ(Grid->Columns().Count(), 1);
    EXPECT_EQ(Grid->Columns().Items(0).Field(), &Ds.FieldByName("Region"));
}

TEST_F(CustomDBGridTest, ReadingOtherRowsLeavesTheRecordAndTellsNoOtherControl)
{
    // From record 1 this goes to record 3, away from both ends, so a read of row 4 or row 0 that
    // failed to restore the position would show in Id().
    Ds.MoveBy(2);
    test::TCountingLink other;
    other.SetDataSource(&Source);
    // Zeroed after the link is attached, so that events raised by attaching don't count.
    other.Events = 0;
    EXPECT_EQ(Grid->CellText(1, 4), "Город 5");
    EXPECT_EQ(Grid->CellText(0, 0), "1");
    QImage image(Grid->size(), QImage::Format_RGB32);
    Grid->render(&image);
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(other.Events, 0);
    other.SetDataSource(nullptr);
}

TEST_F(CustomDBGridTest, CurrentRowAndActiveRecordFollowEachOther)
{
    Ds.Last();
    EXPECT_EQ(Grid->CurrentRow(), 4);
    EXPECT_EQ(Grid->currentIndex().row(), 4);
    // One index change moves both sides: row 1 becomes the active record (ID 2) and column 2 the
    // selected field.
    Grid->setCurrentIndex(Grid->model()->index(1, 2));
    EXPECT_EQ(Id(), 2);
    EXPECT_EQ(Grid->SelectedIndex(), 2);
    EXPECT_EQ(Grid->SelectedField(), &Ds.FieldByName("Region"));
    Ds.Delete();
    EXPECT_EQ(Grid->DataRowCount(), 4);
    // The row is compared with RecNo instead of a fixed number, so the test doesn't depend on
    // which neighbour becomes current after the delete.
    EXPECT_EQ(Grid->CurrentRow(), Ds.RecNo() - 1);
}

TEST_F(CustomDBGridTest, TypingEditsThroughTheDatasetAndMovingPostsIt)
{
    test::Activate(&Form, Grid.get());
    Grid->SetSelectedIndex(1);
    // The first character opens the editor and the typed text replaces the cell's old value
    // instead of being added to \"Город 1\".
    test::Type(Grid.get(), "Омск");
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->InplaceEditor()->text(), "Омск");
    // Return hands the text to the field and closes the editor, but the record stays in dsEdit; it
    // is the move to another row below that posts it.
    test::Key(Grid->InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(Ds.State(), dsEdit);
    EXPECT_EQ(Ds.FieldByName("Name").AsString(), "Омск");
    // Rows beside the edited one still show what they hold.
    EXPECT_EQ(Grid->CellText(1, 1), "Город 2");
    test::Key(Grid.get(), Qt::Key_Down);
    EXPECT_EQ(Ds.State(), dsBrowse);
    EXPECT_EQ(Id(), 2);
    EXPECT_EQ(Ds.Rows()[0].Values.size(), 3u);
    Ds.First();
    EXPECT_EQ(Ds.FieldByName("Name").AsString(), "Омск");
}

TEST_F(CustomDBGridTest, ARefusedValueKeepsTheEditorAndTheTextTyped)
{
    test::Activate(&Form, Grid.get());
    Grid->SetSelectedIndex(0);
    // ID is an integer field, so \"12x\" can't be stored: the error quotes the text, the field
    // keeps 1 and the editor stays open for correction.
    test::Type(Grid.get(), "12x");
    test::Key(Grid->InplaceEditor(), Qt::Key_Return);
    ASSERT_EQ(Dialogs->Asked().size(), 1u);
    EXPECT_EQ(Dialogs->Asked()[0].Type, mtError);
    EXPECT_NE(Dialogs->Asked()[0].Text.find("12x"), std::string::npos) << Dialogs->Asked()[0].Text;
    EXPECT_TRUE(Grid->EditorMode());
    EXPECT_EQ(Grid->InplaceEditor()->text(), "12x");
    EXPECT_EQ(Ds.FieldByName("ID").AsInteger(), 1);

    // Escape first takes the text back, then drops the edit.
    test::Key(Grid->InplaceEditor(), Qt::Key_Escape);
    EXPECT_EQ(Grid->InplaceEditor()->text(), "1");
    test::Key(Grid->InplaceEditor(), Qt::Key_Escape);
    EXPECT_FALSE(Grid->EditorMode());
    EXPECT_EQ(Ds.State(), dsBrowse);
}

TEST_F(CustomDBGridTest, ReadOnlyCellsAndGridsOpenNoWritableEditor)
{
    test::Activate(&Form, Grid.get());
    // Two different refusals: a read-only dataset still opens an editor, with its text locked,
    // while a grid without dgEditing opens none when the user types.
    Ds.SetReadOnly(true);
    Grid->SetEditorMode(true);
    ASSERT_TRUE(Grid->EditorMode());
    EXPECT_TRUE(Grid->InplaceEditor()->isReadOnly());
    Grid->SetEditorMode(false);
    Ds.SetReadOnly(false);
    Grid->SetOptions(Grid->Options() & ~dgEditing);
    test::Type(Grid.get(), "x");
    EXPECT_FALSE(Grid->EditorMode());
}

TEST_F(CustomDBGridTest, TitlesClickMoveAndResizeColumns)
{
    std::vector<std::string> clicked;
    Grid->OnTitleClick = [&](TCustomDBGrid&, TDBGridColumn& c) {
        clicked.push_back(c.FieldName());
    };
    std::vector<std::pair<int, int>> moved;
    Grid->OnColumnMoved = [&](TCustomDBGrid&, int from, int to) { moved.emplace_back(from, to); };
    int widths = 0;
    Grid->OnColWidthsChanged = [&](TCustomDBGrid&) { ++widths; };
    QHeaderView* header = Grid->horizontalHeader();
    test::Click(header->viewport(), {header->sectionViewportPosition(1) + 5, 5});
    EXPECT_EQ(clicked, std::vector<std::string>{"Name"});
    // Region goes from 2 to 0, giving Region, ID, Name. The grid reorders its collection and the
    // header's own mapping stays the identity, so section 1, resized below, is now ID.
    header->moveSection(2, 0);
    EXPECT_EQ(moved, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(Grid->Columns().Items(0).FieldName(), "Region");
    EXPECT_EQ(header->logicalIndex(0), 0) << "the collection holds the order, not the header";
    header->resizeSection(1, 123);
    EXPECT_EQ(Grid->Columns().Items(1).Width(), 123);
    EXPECT_EQ(widths, 1);
}

TEST_F(CustomDBGridTest, MultiSelectKeepsBookmarksAndHighlightsThem)
{
    Grid->SetOptions(Grid->Options() | dgMultiSelect);
    test::Activate(&Form, Grid.get());
    // Sends a press and a release straight to the viewport with the given modifiers. The release
    // carries Qt::NoButton as its held buttons because Qt reports the state after the event.
    auto click = [&](int row, Qt::KeyboardModifiers mods) {
        QMouseEvent press(QEvent::MouseButtonPress, CellCentre(0, row),
                          Grid->viewport()->mapToGlobal(CellCentre(0, row)), Qt::LeftButton,
                          Qt::LeftButton, mods);
        QApplication::sendEvent(Grid->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, CellCentre(0, row),
                            Grid->viewport()->mapToGlobal(CellCentre(0, row)), Qt::LeftButton,
                            Qt::NoButton, mods);
        QApplication::sendEvent(Grid->viewport(), &release);
    };
    click(1, Qt::NoModifier);
    // Shift extends from row 1 to row 3, three rows; the Ctrl click then takes row 2 out, leaving
    // rows 1 and 3 with the current record (ID 3) unselected.
    click(3, Qt::ShiftModifier);
    EXPECT_EQ(Grid->SelectedRows().Count(), 3);
    click(2, Qt::ControlModifier);
    EXPECT_EQ(Grid->SelectedRows().Count(), 2);
    EXPECT_EQ(Id(), 3);
    EXPECT_FALSE(Grid->SelectedRows().CurrentRowSelected());
    // Moving by dataset calls leaves the bookmarks alone: row 1 is still selected when it becomes
    // current again.
    Ds.First();
    Ds.Next();
    EXPECT_TRUE(Grid->SelectedRows().CurrentRowSelected());
    // A plain click clears the selection and adds no bookmark for the clicked row, so the count is
    // 0, not 1.
    click(0, Qt::NoModifier);
    EXPECT_EQ(Grid->SelectedRows().Count(), 0);
}

TEST_F(CustomDBGridTest, InsertingShowsTheNewRowAndCancelOnExitDropsIt)
{
    Ds.MoveBy(1);
    // The new row takes position 1 and the record that was there moves to 2, so the grid counts
    // six rows although five are stored.
    Ds.Insert();
    EXPECT_EQ(Grid->DataRowCount(), 6);
    EXPECT_EQ(Grid->CurrentRow(), 1);
    EXPECT_EQ(Grid->model()->headerData(1, Qt::Vertical).toString(), "*");
    EXPECT_EQ(Grid->CellText(1, 2), "Город 2") << "rows below the new one shift down";
    QImage image(Grid->size(), QImage::Format_RGB32);
    Grid->render(&image);
    // No field of the new row was given a value, so leaving it cancels the insert instead of
    // posting an empty record, and the count returns to five.
    Grid->setCurrentIndex(Grid->model()->index(3, 0));
    EXPECT_EQ(Ds.State(), dsBrowse);
    EXPECT_EQ(Grid->DataRowCount(), 5);
}

} // namespace
} // namespace ovl

namespace ovl::custom_db_grid_test {

using test::TCityGrid;

/// Enough cities that most rows are out of the grid's view.
class CustomDBGridScrollTest : public ::testing::Test, public TCityGrid {
public:
    CustomDBGridScrollTest() : TCityGrid(300) {}

    /// The current row's cell lies wholly inside the viewport.
    bool CurrentRowInView() const
    {
        // The isValid test rejects the null rectangle that visualRect gives for an invalid index.
        const QRect cell = Grid->visualRect(Grid->currentIndex());
        return cell.isValid() && Grid->viewport()->rect().contains(cell);
    }
    QString Indicator(int row) const
    {
        return Grid->model()->headerData(row, Qt::Vertical).toString();
    }
};

TEST_F(CustomDBGridScrollTest, TheCurrentRowFollowsMovesFarOutOfView)
{
    struct TCase {
        const char* Name;
        std::function<void(TDataSet&)> Move;
        int Row;
    };
    // The cases share one dataset and run in order, each starting where the one before ended: 299,
    // 299 - 150 = 149, 150, 0, 250. Reordering them changes the expected rows.
    const std::vector<TCase> cases = {
        {"last", [](TDataSet& ds) { ds.Last(); }, 299},
        {"a page back", [](TDataSet& ds) { ds.MoveBy(-150); }, 149},
        {"one on", [](TDataSet& ds) { ds.Next(); }, 150},
        {"first", [](TDataSet& ds) { ds.First(); }, 0},
        {"far on", [](TDataSet& ds) { ds.MoveBy(250); }, 250},
    };
    QImage image(Grid->size(), QImage::Format_RGB32);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Move(Ds);
        Grid->render(&image);
        EXPECT_EQ(Grid->CurrentRow(), c.Row);
        EXPECT_EQ(Grid->currentIndex().row(), c.Row);
        EXPECT_TRUE(CurrentRowInView());
        EXPECT_EQ(Indicator(c.Row), QStringLiteral("\u25B6"));
        EXPECT_EQ(Grid->CellText(1, c.Row), "Город " + std::to_string(c.Row + 1));
        EXPECT_EQ(Id(), c.Row + 1) << "painting leaves the record where it was";
    }
}

TEST_F(CustomDBGridScrollTest, InsertingAndDeletingFarDownKeepTheCurrentRowInView)
{
    QImage image(Grid->size(), QImage::Format_RGB32);
    // Row 200 holds ID 201. Insert puts the new row at 200 and pushes that record to 201; Cancel
    // brings it back to 200.
    Ds.MoveBy(200);
    Grid->render(&image);
    Ds.Insert();
    Grid->render(&image);
    EXPECT_EQ(Grid->DataRowCount(), 301);
    EXPECT_EQ(Grid->CurrentRow(), 200);
    EXPECT_EQ(Indicator(200), "*");
    EXPECT_TRUE(CurrentRowInView());
    EXPECT_EQ(Grid->CellText(1, 201), "Город 201") << "rows below the new one shift down";
    Ds.Cancel();
    Grid->render(&image);
    EXPECT_EQ(Grid->DataRowCount(), 300);
    EXPECT_EQ(Grid->CurrentRow(), 200);
    EXPECT_EQ(Indicator(200), QStringLiteral("\u25B6"));

    // After the delete, IDs no longer equal row + 1, so the cell text is compared with the ID of
    // the record that is now current.
    Ds.Delete();
    Grid->render(&image);
    EXPECT_EQ(Grid->DataRowCount(), 299);
    EXPECT_EQ(Grid->CurrentRow(), Ds.RecNo() - 1);
    EXPECT_TRUE(CurrentRowInView());
    EXPECT_EQ(Grid->CellText(1, Grid->CurrentRow()), "Город " + std::to_string(Id()));
    EXPECT_EQ(Grid->model()->rowCount(), 299);
}

TEST_F(CustomDBGridScrollTest, AChangedRecordRepaintsTheRowsInViewWhereverTheyAre)
{
    // Collects the first and last row of each dataChanged signal, in the order they are sent.
    std::vector<std::pair<int, int>> told;
    QObject::connect(Grid->model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& from, const QModelIndex& to) {
                         told.emplace_back(from.row(), to.row());
                     });
    Ds.MoveBy(220);
    QImage image(Grid->size(), QImage::Format_RGB32);
    Grid->render(&image);
    const int top = Grid->rowAt(0);
    // rowAt gives -1 when the viewport's last pixel lies below the last row; the check below then
    // asks for no lower bound.
    const int bottom = Grid->rowAt(Grid->viewport()->height() - 1);
    ASSERT_GT(top, 0) << "the grid scrolled";
    // Drops the signals of the move and the first painting, so that what follows comes from the
    // edit.
    told.clear();
    Ds.Edit();
    Ds.FieldByName("Name").SetAsString("Тверь");
    Ds.Post();
    Grid->render(&image);
    // A single signal has to span the whole view. With rows 215 to 221 shown, 200..230 would pass,
    // but 220..220, the edited row alone, would not.
    const bool inView = std::any_of(told.begin(), told.end(), [&](const std::pair<int, int>& r) {
        return r.first <= top && (bottom < 0 || r.second >= bottom);
    });
    EXPECT_TRUE(inView) << "rows " << top << ".." << bottom << " were not all told";
    EXPECT_EQ(Grid->CellText(1, 220), "Тверь");
}

// On a screen a scroll moves the pixels already drawn and paints only the rows
// that came into view: after each scroll the window must show what a grid
// painted whole at that position shows (the current row's colours, the focused
// cell, the indicator, the grid lines), whether the dataset moved the grid or
// its scroll bar did.
TEST_F(CustomDBGridScrollTest, AScrolledWindowShowsWhatAGridPaintedWholeShows)
{
    test::Activate(&Form, Grid.get());
    Grid->SetSelectedIndex(1);
    ASSERT_TRUE(Grid->hasFocus());
    QScreen* screen = QGuiApplication::primaryScreen();
    // Pending events are drained first so that the scroll has reached the window. grabWindow reads
    // the pixels on the screen, while Form.grab() paints the form afresh; both are converted to
    // one format before comparing. A failed ASSERT leaves just this lambda, and the loops go on.
    auto check = [&](const char* how, int distance) {
        test::Drain();
        const QImage shown =
            screen->grabWindow(Form.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = Form.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size());
        EXPECT_TRUE(shown == whole) << how << " by " << distance << " rows, top row "
                                    << Grid->rowAt(0) << ", current " << Grid->CurrentRow();
    };
    // The distances add up from row 0: 1, 3, 8, 17, 14, 31, 71, 11, 131. They mix short steps with
    // jumps longer than the view, in both directions.
    for (const int distance : {1, 2, 5, 9, -3, 17, 40, -60, 120}) {
        Ds.MoveBy(distance);
        check("the dataset moved", distance);
    }
    QScrollBar* bar = Grid->verticalScrollBar();
    for (const int distance : {1, 3, -2, 8, 30, -45}) {
        bar->setValue(bar->value() + distance);
        check("the scroll bar moved", distance);
    }
    Grid->SetSelectedIndex(2);
    check("the current cell moved", 0);
    Grid->SetOptions(Grid->Options() | dgRowSelect);
    Ds.MoveBy(-4);
    check("a row-selecting grid moved", -4);
}

// The grid draws its lines itself: on the pixels the table view's own solid
// lines would take, wherever the grid is scrolled and whichever columns show.
TEST_F(CustomDBGridScrollTest, GridLinesLieWhereTheTableViewDrawsThem)
{
    struct TCase {
        const char* Name;
        std::function<void()> Arrange;
    };
    // The arrangements pile up: the right-to-left case still has the hidden column, the narrow
    // size and the scrolled position.
    const std::vector<TCase> cases = {
        {"at the top", [] {}},
        {"scrolled down", [&] { Ds.MoveBy(120); }},
        {"a column hidden", [&] { Grid->Columns().Items(1).SetVisible(false); }},
        {"narrow, scrolled right",
         [&] {
             // At 150 pixels the columns no longer fit, which gives the horizontal scroll bar a
             // range to move in.
             Grid->resize(150, 200);
             Grid->horizontalScrollBar()->setValue(Grid->horizontalScrollBar()->maximum());
         }},
        {"right to left", [&] { Grid->setLayoutDirection(Qt::RightToLeft); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Arrange();
        // With Qt::NoPen the table view draws no lines, so those in `own` are the grid's. With a
        // solid pen the table view may add its own, and equal images mean they fall on the same
        // pixels.
        Grid->setGridStyle(Qt::NoPen);
        const QImage own = Grid->grab().toImage();
        Grid->setGridStyle(Qt::SolidLine);
        const QImage tableView = Grid->grab().toImage();
        EXPECT_TRUE(own == tableView) << c.Name;
    }
    // With both line options off, even the solid pen must leave no trace, so the table view's
    // lines have to be switched off too.
    Grid->SetOptions(Grid->Options() & ~(dgColLines | dgRowLines));
    Grid->setGridStyle(Qt::NoPen);
    const QImage none = Grid->grab().toImage();
    Grid->setGridStyle(Qt::SolidLine);
    EXPECT_TRUE(none == Grid->grab().toImage()) << "no lines without the options";
}

TEST_F(CustomDBGridScrollTest, HeaderSizesFollowColumnsRowsAndFonts)
{
    QHeaderView* titles = Grid->horizontalHeader();
    QHeaderView* indicator = Grid->verticalHeader();
    EXPECT_EQ(indicator->sizeHint().height(), indicator->length());
    // Kept as the yardstick: a further column must leave the title height as it is, and a larger
    // font must raise it.
    const int height = titles->sizeHint().height();
    EXPECT_GT(height, 0);

    // A column added: the title row is as long as its sections and the new
    // one shows its caption.
    TDBGridColumn& added = Grid->Columns().Add();
    added.SetFieldName("Name");
    added.SetTitleCaption("Город");
    ASSERT_EQ(titles->count(), Grid->Columns().Count());
    EXPECT_EQ(titles->sizeHint().width(), titles->length());
    EXPECT_EQ(titles->sizeHint().height(), height);
    EXPECT_EQ(Grid->model()->headerData(titles->count() - 1, Qt::Horizontal).toString(), "Город");

    // A larger font is measured again.
    QFont large = titles->font();
    large.setPointSize(large.pointSize() * 3);
    titles->setFont(large);
    EXPECT_GT(titles->sizeHint().height(), height);

    // Rows appended lengthen the indicator column.
    Ds.Last();
    Ds.Append();
    Ds.FieldByName("ID").SetAsInteger(301);
    Ds.Post();
    EXPECT_EQ(indicator->count(), 301);
    EXPECT_EQ(indicator->sizeHint().height(), indicator->length());
}

} // namespace ovl::custom_db_grid_test
