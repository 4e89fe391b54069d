// The browser control: columns and rows built from the items, the item list
// kept in step with the user's columns, record selection of browser
// datasets, conditional links and parametrised lookups.

#include "base/Log.h"
#include "databases/gui/browser/DBPropertyTree.h"
#include "databases/gui/grid/BrowserGridClasses.h"
#include "databases/gui/tests/BrowserFixture.h"
#include "platform/dataset/Param.h"

#include <QHeaderView>
#include <gtest/gtest.h>

namespace ovl::test {
namespace BrowserTest {

TEST(BrowserTest, WithoutItemsTheDefaultsShowAndTheListStaysEmpty)
{
    TBrowserFixture f;
    f.Browser->Rebuild();
    ASSERT_NE(f.Browser->GetDBGrid(), nullptr);
    // The defaults open with a separator, which makes no leading column.
    EXPECT_EQ(f.Titles(), "Id|Name|Region|Kind|Population \xC2\xAE");
    // The default columns are built without entering the browser's own list, so a column made from
    // them has no item to answer with.
    EXPECT_EQ(f.Browser->Items().Count(), 0);
    EXPECT_EQ(f.Browser->ColumnItem(0), nullptr);
}

// One row of the column table. Items is a small comma-separated notation that the loop of the test
// turns into calls on the fixture. Titles joins the column titles with "|", so a separator shows
// as an empty title.
struct TColumnCase {
    const char* Name;
    const char* Items; // fields, "-" for a separator, "~" before a hidden item
    const char* Titles;
};

TEST(BrowserTest, ColumnsFollowTheItems)
{
    const TColumnCase cases[] = {
        {"runs of separators give one column", "-,-,Name,-,Region", "Name||Region"},
        {"a trailing separator stays", "Name,-,Region,-", "Name||Region|"},
        {"hidden and unknown fields are left out", "Name,~Region,Nowhere,Kind", "Name|Kind"},
        {"a required field is marked", "Population", "Population \xC2\xAE"},
    };
    for (const TColumnCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBrowserFixture f;
        std::string list = c.Items;
        // The condition lets at equal the size, and the last piece ends the loop. For
        // "Population", 10 characters long, no comma is found, end becomes 10 and at becomes 11.
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t end = list.find(',', at);
            if (end == std::string::npos)
                end = list.size();
            const std::string name = list.substr(at, end - at);
            if (name == "-")
                f.Separator();
            else if (name[0] == '~')
                f.Item(name.substr(1)).SetVisible(false);
            else
                f.Item(name);
            at = end + 1;
        }
        // A link item is added in each case and appears in none of the expected titles. In the
        // trailing-separator case it also follows the separator, which keeps its column all the
        // same.
        f.Item("ID", fvLink);
        f.Browser->Rebuild();
        EXPECT_EQ(f.Titles(), c.Titles);
    }
}

TEST(BrowserTest, SeparatorColumnsAreNarrowAndFieldless)
{
    TBrowserFixture f;
    f.Item("Name");
    f.Separator();
    f.Item("Region");
    f.Browser->Rebuild();
    // Column 1 is the separator between the two fields. It has a fixed width and no field, while
    // its neighbours are bound to the dataset.
    EXPECT_EQ(f.Grid().Column(1).Width(), TBrowser::SeparatorColumnWidth);
    EXPECT_EQ(f.Grid().Column(1).Field(), nullptr);
    EXPECT_EQ(f.Grid().Column(0).Field(), f.Towns.FindField("Name"));
}

TEST(BrowserTest, PickListsDropDownWholeUpToTenEntries)
{
    // Each pair is the number of entries and the rows expected. Ten entries are shown whole,
    // eleven fall back to eight rows with scrolling for the rest, and an empty list gives zero.
    const std::pair<int, int> cases[] = {{10, 10}, {11, 8}, {0, 0}};
    for (const auto& [entries, rows] : cases) {
        SCOPED_TRACE(entries);
        TBrowserFixture f;
        std::vector<std::string> list;
        for (int i = 0; i < entries; ++i)
            list.push_back("v" + std::to_string(100 + i));
        f.Item("Name").SetComboItems(list);
        f.Browser->Rebuild();
        EXPECT_EQ(f.Grid().Column(0).PickList().Count(), entries);
        EXPECT_EQ(f.Grid().Column(0).DropDownRows(), rows);
    }
}

TEST(BrowserTest, LookupsDropDownTheirRecordsClamped)
{
    // Each pair is the number of records and the rows expected. Unlike an empty pick list, a
    // lookup without records still drops down one row.
    const std::pair<int, int> cases[] = {{0, 1}, {10, 10}, {11, 8}};
    for (const auto& [records, rows] : cases) {
        SCOPED_TRACE(records);
        TBrowserFixture f;
        f.Kinds->Records = records;
        // The interfaces have to be set before Rebuild, which opens the lookup list through them.
        f.Browser->SetInterfaces(&f.Host);
        f.LookupItem("Kind", *f.Kinds);
        f.Browser->Rebuild();
        TColumn& column = f.Grid().Column(0);
        ASSERT_NE(column.LookupDataSource(), nullptr);
        EXPECT_EQ(column.DropDownRows(), rows);
        EXPECT_EQ(column.KeyField(), "CODE");
    }
}

TEST(BrowserTest, ALookupThatCannotOpenIsLeftOutWithALogLine)
{
    TBrowserFixture f;
    f.Kinds->Failure = "сервер недоступен";
    f.Browser->SetInterfaces(&f.Host);
    f.LookupItem("Kind", *f.Kinds);
    std::vector<std::string> logged;
    ProcessLog().SetHook([&logged](const std::string& text, TLogPrecision level) {
        // Lines with a level above lpNone are left out, so other messages of the rebuild do not
        // disturb the count.
        if (level <= lpNone)
            logged.push_back(text);
    });
    f.Browser->Rebuild();
    // The hook holds a reference to the local vector and has to be taken off before the test
    // returns.
    ProcessLog().SetHook({});
    // The column itself is still built. What it lacks is the lookup source.
    EXPECT_EQ(f.Grid().Column(0).LookupDataSource(), nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Список подстановки поля \"Kind\" не открыт"), std::string::npos)
        << logged[0];
    EXPECT_NE(logged[0].find("сервер недоступен"), std::string::npos) << logged[0];
}

TEST(BrowserTest, ALookupWithoutInterfacesHasNoSource)
{
    TBrowserFixture f;
    f.LookupItem("Kind", *f.Kinds);
    f.Browser->Rebuild();
    EXPECT_EQ(f.Grid().Column(0).LookupDataSource(), nullptr);
    // The list was not even tried, which tells this case from one where opening failed.
    EXPECT_EQ(f.Kinds->Opens, 0);
}

TEST(BrowserTest, CheckColumnsTakeTheDefaultTextsWhenTheItemHasNone)
{
    TBrowserFixture f;
    // The first item has no texts of its own and takes the default lists, whose alternatives are
    // separated by semicolons. The second one keeps the single text it was given.
    f.Item("Name", fvCheck);
    f.Item("Region", fvCheck).SetValueChecked("да");
    f.Browser->Rebuild();
    EXPECT_TRUE(f.Grid().Column(0).HasCheckLists());
    EXPECT_EQ(f.Grid().Column(0).ValueChecked(), "True;T;Yes;Y;Ok");
    EXPECT_EQ(f.Grid().Column(0).ValueUnchecked(), "False;F;No;N;None");
    EXPECT_EQ(f.Grid().Column(1).ValueChecked(), "да");
}

TEST(BrowserTest, AReadOnlyBrowserBuildsAGridThatCannotEdit)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "editable");
        TBrowserFixture f;
        // The editor option is added on purpose: the read-only case must take it away along with
        // editing, and the editable case must keep it.
        f.Browser->SetGridOptions(DefaultDBGridOptions | dgAlwaysShowEditor);
        f.Browser->SetReadOnly(readOnly);
        f.Browser->Rebuild();
        const TDBGridOptions options = f.Grid().Options();
        EXPECT_EQ((options & dgEditing) != 0, !readOnly);
        EXPECT_EQ((options & dgAlwaysShowEditor) != 0, !readOnly);
        // Options that have nothing to do with editing pass through in both cases.
        EXPECT_EQ((options & dgTitles) != 0, true);
        EXPECT_EQ(f.Grid().ReadOnly(), readOnly);
    }
}

// It adds nothing to its base. Its type is what the dynamic_cast in the next test looks for.
class MarkedGrid : public TBrowserGrid {
public:
    using TBrowserGrid::TBrowserGrid;
};

TEST(BrowserTest, TheGridClassIsLookedUpByName)
{
    // The browser gets a pointer to this registry, so it is declared ahead of the fixtures in the
    // loop and outlives them.
    TBrowserGridClasses classes;
    classes.RegisterClass("TMarkedGrid", [](QWidget* parent) -> std::unique_ptr<TCustomDBXGrid> {
        return std::make_unique<MarkedGrid>(parent);
    });
    classes.RegisterClass("TPlainGrid", [](QWidget* parent) -> std::unique_ptr<TCustomDBXGrid> {
        return std::make_unique<TDBXGrid>(parent);
    });
    // The flag tells whether a MarkedGrid is expected. The first name matches in spite of its
    // case, and an unknown name still yields a grid of some other class.
    const std::pair<const char*, bool> cases[] = {
        {"tmarkedgrid", true}, {"TPlainGrid", false}, {"TNoSuchGrid", false}};
    for (const auto& [name, marked] : cases) {
        SCOPED_TRACE(name);
        TBrowserFixture f;
        f.Browser->SetGridClasses(&classes);
        f.Browser->SetGridClassName(name);
        f.Browser->Rebuild();
        ASSERT_NE(f.Browser->GetDBGrid(), nullptr);
        EXPECT_EQ(dynamic_cast<MarkedGrid*>(f.Browser->GetDBGrid()) != nullptr, marked);
        EXPECT_EQ(f.Browser->GetDBGrid()->parentWidget(), f.Browser);
        EXPECT_EQ(f.Browser->GridClassNameStored(), true);
    }
    TBrowserFixture f;
    // The default class name need not be stored, and it too is recognised regardless of case.
    f.Browser->SetGridClassName("tbrowsergrid");
    EXPECT_FALSE(f.Browser->GridClassNameStored());
}

TEST(BrowserTest, ColumnWidthsGoBackIntoTheItemsButNotDuringRebuild)
{
    TBrowserFixture f;
    TBrowserItem& name = f.Item("Name");
    name.SetColumnWidth(70);
    f.Separator();
    f.Item("Region");
    int resized = 0;
    f.Browser->OnAfterGridResize = [&resized](QObject*) { ++resized; };
    f.Browser->Rebuild();
    // Rebuild sets the section widths itself. Writing these back or reporting them would look like
    // a resize by the user.
    EXPECT_EQ(name.ColumnWidth(), 70);
    EXPECT_EQ(resized, 0);

    // Resizing the header section takes the same path as a drag: the width goes to the item of
    // that column and the event is raised once.
    f.Grid().horizontalHeader()->resizeSection(0, 123);
    EXPECT_EQ(name.ColumnWidth(), 123);
    EXPECT_EQ(resized, 1);
    // The separator's width stays with no item.
    EXPECT_EQ(f.Browser->Items().Items(1).ColumnWidth(), 80);
}

TEST(BrowserTest, AMovedColumnTakesItsOwnItemPastAHiddenOne)
{
    TBrowserFixture f;
    f.Item("Name");
    // The hidden item makes column and list positions differ: Region is column 1 but item 2.
    f.Item("ID").SetVisible(false);
    f.Item("Region");
    f.Item("Kind");
    int moved = 0;
    f.Browser->OnAfterGridResize = [&moved](QObject*) { ++moved; };
    f.Browser->Rebuild();
    ASSERT_EQ(f.Titles(), "Name|Region|Kind");

    // Kind goes where Region stood: before Region's item, not to position 1
    // of the list (the hidden ID).
    f.Grid().horizontalHeader()->moveSection(2, 1);
    EXPECT_EQ(f.Titles(), "Name|Kind|Region");
    EXPECT_EQ(f.ItemOrder(), "Name,ID,Kind,Region");
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(f.Browser->ColumnItem(1)->FieldName(), "Kind");

    // Name goes behind the last column, where no item follows to be placed before, so it ends the
    // list. The hidden ID moves up to the front because Name has left it.
    f.Grid().horizontalHeader()->moveSection(0, 2);
    EXPECT_EQ(f.Titles(), "Kind|Region|Name");
    EXPECT_EQ(f.ItemOrder(), "ID,Kind,Region,Name");
}

// The grid's selection events are called directly, as the grid would call them, and the result is
// read from the dataset's own objects.
TEST(BrowserTest, RecordSelectionOfABrowserDatasetRaisesTheEvent)
{
    TBrowserFixture f;
    FigureRows rows(3);
    f.Source.SetDataSet(&rows);
    rows.Open();
    int changes = 0;
    f.Browser->OnSelectionChanged = [&changes](QObject*) { ++changes; };
    f.Browser->Rebuild();
    TBrowserGrid& grid = f.Grid();
    EXPECT_TRUE(grid.DisableDelete());

    rows.First();
    // The flag starts as the opposite of the expected answer, so a handler that leaves it alone
    // would fail.
    bool selected = true;
    grid.OnGetRecordSelected(&grid, selected);
    EXPECT_FALSE(selected);
    grid.OnSetRecordSelected(&grid, true);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(rows.Figures(0).Selected());
    grid.OnGetRecordSelected(&grid, selected);
    EXPECT_TRUE(selected);

    bool cleared = false;
    grid.OnClearSelection(&grid, cleared);
    // The flag reports whether there was something to clear. It is true here with one record
    // selected and false on the second call.
    EXPECT_TRUE(cleared);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(rows.Figures(0).Selected());
    // Nothing was selected: no change to report.
    grid.OnClearSelection(&grid, cleared);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(changes, 2);
}

TEST(BrowserTest, AReactivatedBrowserDatasetHandsOverItsItems)
{
    TBrowserFixture f;
    FigureRows rows(2);
    f.Source.SetDataSet(&rows);
    rows.Open();
    f.Browser->Rebuild();
    // Rebuilds are counted from here, since the explicit call above has already added to the
    // counter.
    const int before = f.Browser->Rebuilds;

    TBrowserItems items;
    TBrowserItem& id = items.Add();
    id.SetFieldName("ID");
    id.SetDisplayName("Номер");
    // The dataset brings its own items, and the browser takes them over and rebuilds by itself,
    // without a call from the test.
    rows.Reactivate(items);
    EXPECT_EQ(f.Browser->Rebuilds, before + 1);
    EXPECT_EQ(f.ItemOrder(), "ID");
    EXPECT_EQ(f.Titles(), "Номер");
    // isVisibleTo asks whether the grid would show if the browser did, so the check does not
    // depend on the browser being on screen.
    EXPECT_TRUE(f.Grid().isVisibleTo(f.Browser));

    // A plain reopening hides the views until the owner rebuilds.
    rows.Close();
    rows.Open();
    EXPECT_EQ(f.Browser->Rebuilds, before + 1);
    EXPECT_FALSE(f.Grid().isVisibleTo(f.Browser));
}

TEST(BrowserTest, AChangedConditionalLinkRebuildsOnce)
{
    TBrowserFixture f;
    f.Item("Name");
    TBrowserItem& link = f.Item("ID", fvLink);
    // The two conditions exclude each other, so the region of the current record decides the link:
    // index 0 for the south, 1 for the north.
    link.MultiLinks() = {{"Region = 'Юг'", {}, 0, 0, "", "", 0, "", ""},
                         {"Region = 'Север'", {}, 0, 0, "", "", 0, "", ""}};
    f.Browser->Rebuild();
    f.Towns.First();
    const int before = f.Browser->Rebuilds;
    EXPECT_EQ(link.CurrentLinkIndex(), 0);

    f.Towns.Next(); // still the south
    // Moving to another record is not enough for a rebuild. The chosen link has to change, and the
    // first two records have the same region.
    EXPECT_EQ(f.Browser->Rebuilds, before);
    f.Towns.Next(); // the north
    EXPECT_EQ(f.Browser->Rebuilds, before + 1);
    EXPECT_EQ(link.CurrentLinkIndex(), 1);

    // No rebuild while the record is edited.
    f.Towns.Edit();
    f.Towns.FieldByName("Region").SetAsString("Юг");
    EXPECT_EQ(f.Browser->Rebuilds, before + 1);
    f.Towns.Cancel();
}

TEST(BrowserTest, LookupParametersReopenOnlyTheListWhoseValueChanged)
{
    TBrowserFixture f;
    f.Kinds->Params.CreateParam(ftString, "REGION", ptUnknown);
    // The result parameter comes first but takes no value from the record. The positions of
    // SetLookupParams count the input parameters, so ";Name" leaves FIRST empty and feeds SECOND.
    f.Regions->Params.CreateParam(ftInteger, "RESULT", ptResult);
    f.Regions->Params.CreateParam(ftString, "FIRST", ptInput);
    f.Regions->Params.CreateParam(ftString, "SECOND", ptInput);
    f.Browser->SetInterfaces(&f.Host);
    f.LookupItem("Kind", *f.Kinds).SetLookupParams("Region");
    // An empty position keeps its place: Name feeds the second parameter.
    f.LookupItem("Region", *f.Regions).SetLookupParams(";Name");
    f.Towns.First();
    f.Browser->Rebuild();

    // The parameter was created with an unknown kind. Rebuild has made it an input and filled it
    // from the current record.
    EXPECT_EQ(f.Kinds->Params.Items(0).ParamType(), ptInput);
    EXPECT_EQ(f.Kinds->Params.Items(0).AsString(), "Юг");
    EXPECT_TRUE(f.Regions->Params.Items(0).IsNull());
    EXPECT_TRUE(f.Regions->Params.Items(1).IsNull());
    EXPECT_EQ(f.Regions->Params.Items(2).AsString(), "Анна");

    struct TStep {
        const char* Name;
        int KindOpens;
        int RegionOpens;
    };
    // The records run Анна in the south, Борис in the south, Борис in the north. The first step
    // changes the name and so reopens Regions, and the second changes the region and reopens
    // Kinds.
    const TStep steps[] = {
        {"same region, another name", 0, 1},
        {"another region, same name", 1, 0},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        // The counters are read anew for each step, so the expected numbers are the openings
        // caused by that step alone.
        const int kinds = f.Kinds->Opens;
        const int regions = f.Regions->Opens;
        f.Towns.Next();
        EXPECT_EQ(f.Kinds->Opens - kinds, step.KindOpens);
        EXPECT_EQ(f.Regions->Opens - regions, step.RegionOpens);
        EXPECT_EQ(f.Grid().Column(0).LookupDataSource() != nullptr, true);
    }
    EXPECT_EQ(f.Kinds->Params.Items(0).AsString(), "Север");
    EXPECT_EQ(f.Regions->Params.Items(2).AsString(), "Борис");

    // Nothing changed: nothing reopens.
    const int kinds = f.Kinds->Opens;
    const int regions = f.Regions->Opens;
    // A refresh makes the browser look at the parameters again without changing them, and equal
    // values must not cost another opening.
    f.Towns.Refresh();
    EXPECT_EQ(f.Kinds->Opens, kinds);
    EXPECT_EQ(f.Regions->Opens, regions);
}

TEST(BrowserTest, TheListStyleShowsTheRecordForm)
{
    TBrowserFixture f;
    f.Item("Name");
    f.Item("Kind", fvInteger);
    f.Browser->SetStyle(bsList);
    f.Browser->Rebuild();
    // In the list style no grid exists, so f.Grid() is of no use before the style changes back.
    EXPECT_EQ(f.Browser->GetDBGrid(), nullptr);
    TDBPropertyTree* form = f.Browser->GetDBList();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisibleTo(f.Browser));
    EXPECT_EQ(form->Properties().Count(), 2);
    EXPECT_EQ(form->BrowserItems().Browser(), f.Browser);
    EXPECT_EQ(f.Browser->GetImageIndex(), TBrowser::ListImageIndex);

    // A new style takes effect with the Rebuild that follows. The record form is kept and hidden,
    // so the pointer taken above stays valid for the check.
    f.Browser->SetStyle(bsGrid);
    f.Browser->Rebuild();
    EXPECT_FALSE(form->isVisibleTo(f.Browser));
    EXPECT_EQ(f.Titles(), "Name|Kind");
    EXPECT_EQ(f.Browser->GetImageIndex(), TBrowser::GridImageIndex);
}

TEST(BrowserTest, ADeactivatedSourceHidesTheViews)
{
    TBrowserFixture f;
    f.Browser->Rebuild();
    f.Towns.Close();
    EXPECT_FALSE(f.Grid().isVisibleTo(f.Browser));
    f.Towns.Open();
    // Opening the source again does not bring the grid back by itself. The views stay hidden until
    // the owner rebuilds.
    f.Browser->Rebuild();
    EXPECT_TRUE(f.Grid().isVisibleTo(f.Browser));
}

} // namespace BrowserTest
} // namespace ovl::test
