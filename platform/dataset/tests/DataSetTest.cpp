/*
 * Checks the behaviour of a dataset through an in-memory one: states, events, browsing, bookmarks,
 * searching, filtering, computed fields, data links and code page conversion. Most tests start
 * from the four people that Fill stores, leaving the first record active, and then compare IDs,
 * states or logs after each step. The steps within a test build on each other, so a moved or
 * removed call changes the position or log that later expectations count on. Event and link tests
 * empty their log at each check, so an expectation covers only what happened since the previous
 * one.
 */
#include "platform/dataset/DataSet.h"

#include "platform/dataset/DataSource.h"
#include "platform/dataset/DatabaseError.h"
#include "platform/dataset/Fields.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

struct TPerson {
    int Id;
    const char* Name;
    const char* City;
    double Amount;
};

// The rows are picked for the tests: two share Москва, so a filter on it keeps 1 and 3, and Тверь
// has no row in the lookup table of the calculated field test.
const std::vector<TPerson> People = {
    {1, "Иван", "Москва", 10.5},
    {2, "Пётр", "Тверь", 20},
    {3, "Анна", "Москва", 30},
    {4, "Мария", "Казань", 40},
};

/// A people table: ID (required), Name, City, Amount.
struct TPeople {
    // Only the definitions are made here. The dataset stays closed, so a test can add its own
    // fields or handlers before opening it.
    TPeople()
    {
        Ds.FieldDefs().Add("ID", ftInteger, 0, true);
        Ds.FieldDefs().Add("Name", ftString, 20);
        Ds.FieldDefs().Add("City", ftString, 20);
        Ds.FieldDefs().Add("Amount", ftFloat);
    }

    // Appends to whatever the dataset already holds and ends on the first record. ID has to be set
    // before each Post because it is required.
    void Fill(const std::vector<TPerson>& people = People)
    {
        Ds.Open();
        for (const TPerson& p : people) {
            Ds.Append();
            Ds.FieldByName("ID").SetAsInteger(p.Id);
            Ds.FieldByName("Name").SetAsString(p.Name);
            Ds.FieldByName("City").SetAsString(p.City);
            Ds.FieldByName("Amount").SetAsFloat(p.Amount);
            Ds.Post();
        }
        Ds.First();
    }

    int Id() { return Ds.FieldByName("ID").AsInteger(); }

    /// The IDs from the active record to the end.
    std::vector<int> IdsForward()
    {
        // Walks the dataset itself, so afterwards it stands at Eof with the last visible record
        // still current.
        std::vector<int> ids;
        for (; !Ds.Eof(); Ds.Next())
            ids.push_back(Id());
        return ids;
    }

    TMemoryDataSet Ds;
};

// TPeople is a base rather than a member, so tests use Ds and Fill directly, while the state table
// can still make separate TPeople objects.
class DataSetTest : public ::testing::Test, public TPeople {};

TEST_F(DataSetTest, OperationsInEveryStateGiveTheStateOrAClearError)
{
    using TSetup = std::function<void(TPeople&)>;
    // Each entry brings a new dataset into one starting state. "empty" is open without records,
    // and "read-only" is set after Fill because filling has to write.
    const std::map<std::string, TSetup> states = {
        {"inactive", [](TPeople&) {}},
        {"browse", [](TPeople& t) { t.Fill(); }},
        {"empty", [](TPeople& t) { t.Ds.Open(); }},
        {"edit", [](TPeople& t) { t.Fill(), t.Ds.Edit(); }},
        {"edit modified",
         [](TPeople& t) { t.Fill(), t.Ds.Edit(), t.Ds.FieldByName("City").SetAsString("Омск"); }},
        {"insert", [](TPeople& t) { t.Fill(), t.Ds.Insert(); }},
        {"read-only", [](TPeople& t) { t.Fill(), t.Ds.SetReadOnly(true); }},
    };
    const std::map<std::string, std::function<void(TDataSet&)>> ops = {
        {"Open", [](TDataSet& d) { d.Open(); }},
        {"Close", [](TDataSet& d) { d.Close(); }},
        {"Next", [](TDataSet& d) { d.Next(); }},
        {"Edit", [](TDataSet& d) { d.Edit(); }},
        {"Insert", [](TDataSet& d) { d.Insert(); }},
        {"Append", [](TDataSet& d) { d.Append(); }},
        {"Post", [](TDataSet& d) { d.Post(); }},
        {"Cancel", [](TDataSet& d) { d.Cancel(); }},
        {"Delete", [](TDataSet& d) { d.Delete(); }},
        {"ClearFields", [](TDataSet& d) { d.ClearFields(); }},
        {"CheckBrowseMode", [](TDataSet& d) { d.CheckBrowseMode(); }},
        {"SetName", [](TDataSet& d) { d.FieldByName("Name").SetAsString("X"); }},
    };
    constexpr int E = -1; // a clear error, the state kept
    struct Case {
        const char* state;
        const char* op;
        int after;
    };
    // Some rows depend on the record. Edit on an empty dataset starts an insert. Post after a bare
    // Insert fails because ID is missing, yet Next from the same state succeeds, so an untouched
    // insert is dropped rather than posted. Insert during an edit leaves that edit and opens a new
    // record.
    const Case cases[] = {
        {"inactive", "Open", dsBrowse},
        {"inactive", "Close", dsInactive},
        {"inactive", "Next", E},
        {"inactive", "Edit", E},
        {"inactive", "Insert", E},
        {"inactive", "Post", E},
        {"inactive", "Cancel", dsInactive},
        {"inactive", "Delete", E},
        {"inactive", "SetName", E},
        {"browse", "Open", dsBrowse},
        {"browse", "Close", dsInactive},
        {"browse", "Next", dsBrowse},
        {"browse", "Edit", dsEdit},
        {"browse", "Insert", dsInsert},
        {"browse", "Append", dsInsert},
        {"browse", "Post", E},
        {"browse", "Cancel", dsBrowse},
        {"browse", "Delete", dsBrowse},
        {"browse", "ClearFields", E},
        {"browse", "SetName", E},
        {"browse", "CheckBrowseMode", dsBrowse},
        {"empty", "Delete", E},
        {"empty", "Edit", dsInsert},
        {"empty", "Next", dsBrowse},
        {"edit", "Edit", dsEdit},
        {"edit", "Insert", dsInsert},
        {"edit", "Post", dsBrowse},
        {"edit", "Cancel", dsBrowse},
        {"edit", "Delete", dsBrowse},
        {"edit", "ClearFields", dsEdit},
        {"edit", "SetName", dsEdit},
        {"edit", "Next", dsBrowse},
        {"edit", "Close", dsInactive},
        {"edit modified", "CheckBrowseMode", dsBrowse},
        {"insert", "Post", E},
        {"insert", "Cancel", dsBrowse},
        {"insert", "Delete", dsBrowse},
        {"insert", "Next", dsBrowse},
        {"insert", "SetName", dsInsert},
        {"read-only", "Edit", E},
        {"read-only", "Insert", E},
        {"read-only", "Delete", E},
        {"read-only", "Next", dsBrowse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " " << c.op << " " << c.after);
        // A new object for each case keeps one operation from affecting the next; the fixture's
        // own Ds is not used here.
        TPeople t;
        // A misspelt state name makes at() throw outside the try block, so it cannot pass as an
        // expected error.
        states.at(c.state)(t);
        // Taken after the setup, because a failed operation must leave exactly this state.
        const TDataSetState before = t.Ds.State();
        bool failed = false;
        try {
            // Only EDatabaseError counts as the clear error; an exception of another type leaves
            // the loop and fails the test.
            ops.at(c.op)(t.Ds);
        } catch (const EDatabaseError&) {
            // Whether it failed is what the case compares below.
            failed = true;
        }
        if (c.after == E) {
            EXPECT_TRUE(failed) << c.state << " / " << c.op;
            EXPECT_EQ(t.Ds.State(), before) << c.state << " / " << c.op;
        } else {
            EXPECT_FALSE(failed) << c.state << " / " << c.op;
            EXPECT_EQ(int(t.Ds.State()), c.after) << c.state << " / " << c.op;
        }
    }
}

TEST_F(DataSetTest, EventSequencesFollowTheOperations)
{
    std::vector<std::string> log;
    // Makes a handler that logs its own name. The name is captured by value because the parameter
    // is gone when the handler runs; the log is shared by reference.
    auto record = [&](const char* name) {
        return [&log, name](TDataSet&) { log.push_back(name); };
    };
    Ds.BeforeOpen = record("BeforeOpen");
    Ds.AfterOpen = record("AfterOpen");
    Ds.BeforeInsert = record("BeforeInsert");
    Ds.AfterInsert = record("AfterInsert");
    // Supplying ID here is what lets the later Post pass the required check without a further
    // write.
    Ds.OnNewRecord = [&](TDataSet& d) {
        log.push_back("OnNewRecord");
        d.FieldByName("ID").SetAsInteger(7);
    };
    Ds.BeforeEdit = record("BeforeEdit");
    Ds.AfterEdit = record("AfterEdit");
    Ds.BeforePost = record("BeforePost");
    Ds.AfterPost = record("AfterPost");
    Ds.BeforeCancel = record("BeforeCancel");
    Ds.AfterCancel = record("AfterCancel");
    Ds.BeforeDelete = record("BeforeDelete");
    Ds.AfterDelete = record("AfterDelete");
    Ds.BeforeScroll = record("BeforeScroll");
    Ds.AfterScroll = record("AfterScroll");
    Ds.BeforeClose = record("BeforeClose");
    Ds.AfterClose = record("AfterClose");

    // Hands over the log and leaves it empty, so each check sees only the events of the steps just
    // before it.
    auto take = [&] { return std::exchange(log, {}); };
    using V = std::vector<std::string>;
    Ds.Open();
    EXPECT_EQ(take(), (V{"BeforeOpen", "AfterOpen"})) << "no scroll on an empty dataset";
    Ds.Insert();
    EXPECT_EQ(take(),
              (V{"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}));
    EXPECT_FALSE(Ds.Modified()) << "values of OnNewRecord do not count as changes";
    Ds.Post();
    EXPECT_EQ(take(), (V{"BeforePost", "AfterPost"}));
    Ds.Edit();
    Ds.FieldByName("Name").SetAsString("Олег");
    Ds.Cancel();
    EXPECT_EQ(take(), (V{"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}));
    // Name was never stored, so cancelling brings back the empty text in place of "Олег".
    EXPECT_EQ(Ds.FieldByName("Name").AsString(), "");
    // Removing the only record still reports a scroll, but the reopening below finds no records
    // and reports none.
    Ds.Delete();
    EXPECT_EQ(take(), (V{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}));
    Ds.Close();
    Ds.Open();
    EXPECT_EQ(take(), (V{"BeforeClose", "AfterClose", "BeforeOpen", "AfterOpen"}));
    // The dataset is still open and outlives the local log. Dropping the close handlers keeps a
    // later close from writing to a vector that no longer exists.
    Ds.BeforeClose = Ds.AfterClose = nullptr;
}

TEST_F(DataSetTest, PostFailureKeepsTheEdit)
{
    Fill();
    Ds.Append();
    Ds.FieldByName("Name").SetAsString("Без номера");
    // ID is left out on purpose. The failed Post must keep both the insert state and the typed
    // name, so that setting ID alone is enough for the second attempt.
    EXPECT_THROW(Ds.Post(), EDatabaseError) << "ID is required";
    EXPECT_EQ(Ds.State(), dsInsert);
    EXPECT_EQ(Ds.FieldByName("Name").AsString(), "Без номера");
    Ds.FieldByName("ID").SetAsInteger(5);
    Ds.Post();
    EXPECT_EQ(Ds.RecordCount(), 5);
    EXPECT_EQ(Id(), 5) << "the posted record stays current";
}

TEST_F(DataSetTest, BrowsesBothWaysAndKeepsRecordNumbers)
{
    Fill();
    EXPECT_TRUE(Ds.Bof());
    EXPECT_EQ(IdsForward(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(Ds.Eof());
    EXPECT_EQ(Id(), 4) << "the last record stays current at the end";
    std::vector<int> back;
    // Bof turns true only when Prior finds nothing before the first record, so record 1 is still
    // collected and stays active after the loop.
    for (Ds.Last(); !Ds.Bof(); Ds.Prior())
        back.push_back(Id());
    EXPECT_EQ(back, (std::vector<int>{4, 3, 2, 1}));
    // MoveBy answers the distance really moved: from record 1 of 4 only three steps are possible.
    EXPECT_EQ(Ds.MoveBy(10), 3);
    EXPECT_EQ(Ds.RecNo(), 4);
    Ds.SetRecNo(2);
    EXPECT_EQ(Id(), 2);
    Ds.Insert();
    Ds.FieldByName("ID").SetAsInteger(9);
    // The order is now 1, 9, 2, 3, 4, with the new record at number 2. Next therefore reaches ID
    // 2, and deleting that leaves 1, 9, 3, 4 with 3 active.
    Ds.Post();
    EXPECT_EQ(Ds.RecNo(), 2) << "an inserted record goes before the active one";
    Ds.Next();
    EXPECT_EQ(Id(), 2);
    Ds.Delete();
    EXPECT_EQ(Id(), 3) << "the next record follows a deleted one";
    Ds.Last();
    // Removes ID 4, which has no successor, so the position falls back to ID 3.
    Ds.Delete();
    EXPECT_EQ(Id(), 3) << "deleting the last record shows the one before";
}

TEST_F(DataSetTest, CancelledInsertReturnsToTheRecordBefore)
{
    Fill();
    Ds.SetRecNo(3);
    // Append leaves record 3 for the end of the list, so the check after Cancel tells a return to
    // the old place from merely staying on the last record.
    Ds.Append();
    Ds.FieldByName("ID").SetAsInteger(5);
    Ds.Cancel();
    EXPECT_EQ(Id(), 3);
    EXPECT_EQ(Ds.RecordCount(), 4);
}

TEST_F(DataSetTest, BookmarksReturnToTheirRecord)
{
    Fill();
    Ds.SetRecNo(3);
    const TBookmark third = Ds.GetBookmark();
    Ds.First();
    const TBookmark first = Ds.GetBookmark();
    Ds.Insert();
    Ds.FieldByName("ID").SetAsInteger(0);
    Ds.Post();
    // With ID 0 inserted in front, ID 3 has moved from number 3 to number 4; a bookmark that held
    // only a number would land on ID 2.
    Ds.GotoBookmark(third);
    EXPECT_EQ(Id(), 3) << "records inserted before do not move a bookmark";
    EXPECT_TRUE(Ds.BookmarkValid(first));
    EXPECT_EQ(Id(), 3) << "checking a bookmark does not move";
    Ds.Next();
    EXPECT_EQ(Id(), 4);
    // Goes back to ID 1, so the Delete removes the very record that the bookmark names.
    Ds.GotoBookmark(first);
    Ds.Delete();
    EXPECT_FALSE(Ds.BookmarkValid(first));
    EXPECT_THROW(Ds.GotoBookmark(first), EDatabaseError);
    // A bookmark that was never taken from a record is refused in the same way as one whose record
    // is gone.
    EXPECT_THROW(Ds.GotoBookmark(TBookmark{}), EDatabaseError);
}

TEST_F(DataSetTest, LocatesOnTwoFieldsAndLooksUp)
{
    Fill();
    Ds.Last();
    struct Case {
        Variant keys;
        TLocateOptions options;
        int id; ///< 0: not found
    };
    // All keys must match in one record, and the options apply to each key. "Иван" with "Казань"
    // finds nothing, although records 1 and 4 each match one of the two.
    const Case cases[] = {
        {VarArrayOf({"Анна", "Москва"}), 0, 3},
        {VarArrayOf({"анна", "москва"}), 0, 0},
        {VarArrayOf({"анна", "москва"}), loCaseInsensitive, 3},
        {VarArrayOf({"Ан", "Мос"}), 0, 0},
        {VarArrayOf({"Ан", "Мос"}), loPartialKey, 3},
        {VarArrayOf({"ан", "мос"}), loPartialKey | loCaseInsensitive, 3},
        {VarArrayOf({"Иван", "Казань"}), loCaseInsensitive, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Record 2 is the expected result of no case, so being there afterwards shows that a miss
        // did not move.
        Ds.SetRecNo(2);
        const bool found = Ds.Locate("Name;City", c.keys, c.options);
        EXPECT_EQ(found, c.id != 0) << VarToStr(VarArrayGet(c.keys, 0));
        EXPECT_EQ(Id(), c.id ? c.id : 2) << "a miss keeps the position";
    }
    // A single field takes its key as a plain value instead of an array.
    EXPECT_TRUE(Ds.Locate("Amount", 40.0, 0));
    EXPECT_EQ(Id(), 4);
    Ds.First();
    // Several result fields come back as an array in the order they were asked for; a search
    // without a match gives NULL.
    const Variant found = Ds.Lookup("City", "Казань", "Name;Amount");
    EXPECT_EQ(VarToStr(VarArrayGet(found, 0)), "Мария");
    EXPECT_EQ(VarArrayGet(found, 1).AsDouble(), 40);
    EXPECT_EQ(Id(), 1) << "Lookup keeps the position";
    EXPECT_TRUE(Ds.Lookup("City", "Омск", "Name").IsNull());
    // An unknown field name and a key count that differs from the field count are errors, not
    // misses.
    EXPECT_THROW(Ds.Locate("Name;NoSuch", VarArrayOf({"a", "b"}), 0), EDatabaseError);
    EXPECT_THROW(Ds.Locate("Name;City", VarArrayOf({"a"}), 0), EDatabaseError);
}

TEST_F(DataSetTest, FilterRecordHidesRecordsBothWays)
{
    Fill();
    // The handler reads the record under test through the dataset passed to it and answers through
    // `accept`.
    Ds.OnFilterRecord = [](TDataSet& d, bool& accept) {
        accept = d.FieldByName("City").AsString() == "Москва";
    };
    Ds.SetFiltered(true);
    EXPECT_EQ(IdsForward(), (std::vector<int>{1, 3}));
    // The walk ended on ID 3, so Prior has to pass over the hidden ID 2 to reach 1.
    Ds.Prior();
    EXPECT_EQ(Id(), 1);
    EXPECT_FALSE(Ds.Locate("Name", "Мария", 0)) << "a hidden record is not found";
    Ds.SetFiltered(false);
    EXPECT_EQ(IdsForward(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(DataSetTest, CalculatedAndLookupFieldsAreComputedPerRecord)
{
    // Holds two of the three cities people live in. Appending leaves it on record 2, the position
    // the last check of the loop expects to find unchanged.
    TMemoryDataSet cities;
    cities.FieldDefs().Add("City", ftString, 20);
    cities.FieldDefs().Add("Region", ftString, 20);
    cities.Open();
    for (auto [city, region] : {std::pair{"Москва", "Центр"}, {"Казань", "Поволжье"}}) {
        cities.Append();
        cities.FieldByName("City").SetAsString(city);
        cities.FieldByName("Region").SetAsString(region);
        cities.Post();
    }
    // The same rows and expectations run twice, with the region first searched for each record and
    // then taken from the cache.
    for (bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "looked up");
        // Fields can only join a closed dataset, and those of the previous pass must go before
        // fields of the same names are added again.
        Ds.Close();
        Ds.ClearFieldList();
        for (const TFieldDef& def : Ds.FieldDefs()) {
            // DefaultFieldClass answers a factory for the data type, and the second pair of
            // parentheses calls it. The stored fields are built by hand because the list is made
            // before opening.
            auto field = DefaultFieldClass(def.DataType)();
            field->SetFieldName(def.Name);
            if (def.Size)
                field->SetSize(def.Size);
            Ds.AddField(std::move(field));
        }
        auto twice = std::make_unique<TFloatField>();
        twice->SetFieldName("Twice");
        twice->SetCalculated(true);
        Ds.AddField(std::move(twice));
        auto region = std::make_unique<TStringField>();
        region->SetFieldName("Region");
        region->SetLookup(true);
        region->SetLookupDataSet(&cities);
        // City of the current person is matched with City in the lookup dataset, and Region of the
        // record found becomes the value.
        region->SetKeyFields("City");
        region->SetLookupKeyFields("City");
        region->SetLookupResultField("Region");
        region->SetLookupCache(cached);
        Ds.AddField(std::move(region));
        int calls = 0;
        Ds.OnCalcFields = [&](TDataSet& d) {
            ++calls;
            // A record being appended has no Amount until Fill sets it, so Twice is left unset
            // until then.
            if (!d.FieldByName("Amount").IsNull())
                d.FieldByName("Twice").SetAsFloat(2 * d.FieldByName("Amount").AsFloat());
        };
        // The rows stored in the first pass survive Close, so calling Fill again would add the
        // four people a second time.
        if (cached)
            Ds.Open(); // the cache is read on opening
        else
            Fill();
        EXPECT_FALSE(Ds.DefaultFields()) << "fields made before opening stay";
        std::vector<std::string> seen;
        for (; !Ds.Eof(); Ds.Next())
            seen.push_back(Ds.FieldByName("Twice").AsString() + " " +
                           Ds.FieldByName("Region").AsString());
        // Twice 10.5 gives "21". Тверь is missing from the lookup dataset, so the second entry
        // ends after the space.
        EXPECT_EQ(seen, (std::vector<std::string>{"21 Центр", "40 ", "60 Центр", "80 Поволжье"}));
        EXPECT_GT(calls, 0);
        Ds.First();
        Ds.Edit();
        // The new Twice is expected before any Post, so the write itself must trigger the
        // calculation.
        Ds.FieldByName("Amount").SetAsFloat(1);
        EXPECT_EQ(Ds.FieldByName("Twice").AsFloat(), 2) << "recomputed while editing";
        Ds.Cancel();
        EXPECT_THROW(Ds.FieldByName("Twice").SetAsFloat(5), EDatabaseError)
            << "calculated fields are not written while browsing";
        EXPECT_EQ(cities.RecNo(), 2) << "looking up does not move the lookup dataset";
    }
}

TEST_F(DataSetTest, DefaultFieldsAreMadeOnOpenAndDieOnClose)
{
    Ds.Open();
    // One field for each of the four definitions, taking over the required flag and the size.
    ASSERT_EQ(Ds.FieldCount(), 4);
    EXPECT_TRUE(Ds.DefaultFields());
    EXPECT_NE(dynamic_cast<TIntegerField*>(Ds.FindField("id")), nullptr)
        << "names are found without regard to case";
    EXPECT_TRUE(Ds.FieldByName("ID").Required());
    EXPECT_EQ(Ds.FieldByName("Name").Size(), 20);
    // FieldByName raises for an unknown name, while FindField below answers nullptr.
    EXPECT_THROW(Ds.FieldByName("Нет"), EDatabaseError);
    EXPECT_THROW(Ds.AddField(std::make_unique<TStringField>()), EDatabaseError)
        << "no fields join an open dataset";
    Ds.Close();
    EXPECT_EQ(Ds.FieldCount(), 0);
    EXPECT_EQ(Ds.FindField("ID"), nullptr);
}

TEST_F(DataSetTest, RuntimeFieldNamesAreMadeUnique)
{
    auto name = std::make_unique<TStringField>();
    name->SetFieldName("Name");
    Ds.AddField(std::move(name));
    // The comparison ignores case, but the answer keeps the spelling that was passed in and adds
    // an underscore.
    EXPECT_EQ(Ds.UniqueFieldName("NAME"), "NAME_");
    auto second = std::make_unique<TStringField>();
    second->SetFieldName("Name");
    EXPECT_THROW(Ds.AddField(std::move(second)), EDatabaseError);
    auto third = std::make_unique<TStringField>();
    third->SetFieldName(Ds.UniqueFieldName("Name"));
    Ds.AddField(std::move(third));
    // "Name" and "Name_" are both taken by now, so a second underscore is needed.
    EXPECT_EQ(Ds.UniqueFieldName("Name"), "Name__");
    // Field 1 is "Name_", since the refused field never joined the list. Renaming it to "name"
    // collides with field 0.
    EXPECT_THROW(Ds.Fields(1).SetFieldName("name"), EDatabaseError);
}

/// Writes down every hook a data link hears.
class TRecordingLink : public TDataLink {
public:
    std::vector<std::string> Log;
    // Optional action run inside UpdateData, standing in for a control that writes its pending
    // text back.
    std::function<void()> OnUpdate;

protected:
    void ActiveChanged() override { Log.push_back(Active() ? "active" : "inactive"); }
    void EditingChanged() override { Log.push_back(Editing() ? "editing" : "browsing"); }
    void RecordChanged(TField* field) override
    {
        // A null field means that the whole record may have changed, logged without a name.
        Log.push_back(field ? "record " + field->FieldName() : "record");
    }
    void DataSetChanged() override { Log.push_back("changed"); }
    void DataSetScrolled(int distance) override
    {
        Log.push_back("scrolled " + std::to_string(distance));
    }
    void UpdateData() override
    {
        Log.push_back("update");
        if (OnUpdate)
            OnUpdate();
    }
};

TEST_F(DataSetTest, DataLinksHearEventsUnlessControlsAreDisabled)
{
    TDataSource source;
    TRecordingLink link;
    // Events travel from the dataset through the source to the link, so the link can be attached
    // before the source has a dataset.
    link.SetDataSource(&source);
    source.SetDataSet(&Ds);
    std::vector<TField*> changes;
    source.OnDataChange = [&](TDataSource&, TField* f) { changes.push_back(f); };
    using V = std::vector<std::string>;
    auto take = [&] { return std::exchange(link.Log, {}); };

    Fill();
    // Discards what Fill logged, so that the first check covers only the closing and reopening.
    take();
    Ds.Close();
    Ds.Open();
    EXPECT_EQ(take(), (V{"inactive", "active"}));
    Ds.Next();
    EXPECT_EQ(take(), (V{"scrolled 1"}));
    Ds.First();
    EXPECT_EQ(take(), (V{"changed"}));
    link.OnUpdate = [&] { Ds.FieldByName("City").SetAsString("Сочи"); };
    // Editing is started through the link; the log shows the new state first and then the record
    // as a whole.
    ASSERT_TRUE(link.Edit());
    EXPECT_EQ(take(), (V{"editing", "record"}));
    Ds.FieldByName("Name").SetAsString("Ян");
    EXPECT_EQ(take(), (V{"record Name"}));
    EXPECT_EQ(changes.back(), &Ds.FieldByName("Name"));
    // Post asks the links for pending data first, and that is when City is written. No "record
    // City" is logged for it, and the value is stored with the same Post.
    Ds.Post();
    EXPECT_EQ(take(), (V{"update", "browsing", "changed"}))
        << "the link's own write does not echo back to it";
    EXPECT_EQ(Ds.FieldByName("City").AsString(), "Сочи");

    Ds.DisableControls();
    // Disabling is counted: the first EnableControls leaves one level in force, and only the
    // second lets events through again.
    Ds.DisableControls();
    Ds.Next();
    Ds.Next();
    Ds.EnableControls();
    EXPECT_TRUE(take().empty()) << "nested: still disabled";
    Ds.Edit();
    Ds.EnableControls();
    // The edit began while controls were disabled. Enabling them reports the new state and one
    // general change in place of the two scrolls.
    EXPECT_EQ(take(), (V{"editing", "changed"}));
    Ds.Cancel();
    take();
    Ds.DisableControls();
    Ds.Next();
    Ds.Prior();
    // Suits callers that have returned to the starting record; unlike EnableControls it sends no
    // "changed".
    Ds.EnableControlsUnchanged();
    EXPECT_TRUE(take().empty()) << "a walk that came back is not a change";

    // Disabling the source makes its links inactive although the dataset stays open, and moves
    // made meanwhile are not reported.
    source.SetEnabled(false);
    EXPECT_EQ(take(), (V{"inactive"}));
    Ds.Next();
    EXPECT_TRUE(take().empty());
    source.SetEnabled(true);
    EXPECT_EQ(take(), (V{"active"}));
    Ds.Close();
    EXPECT_EQ(take(), (V{"inactive"}));
}

TEST_F(DataSetTest, SourceAndLinkMayGoFirst)
{
    // Declared outside the block so that it outlives both the source and the dataset, which are
    // destroyed in that order.
    TRecordingLink link;
    {
        TMemoryDataSet ds;
        ds.FieldDefs().Add("A", ftInteger);
        TDataSource source;
        source.SetDataSet(&ds);
        link.SetDataSource(&source);
        ds.Open();
        {
            // The opposite case: this link goes while its source lives, so the Next that follows
            // must not reach it.
            TRecordingLink early;
            early.SetDataSource(&source);
        }
        ds.Next();
    }
    // The source has to detach its links when it is destroyed, otherwise this pointer would still
    // name a dead object.
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_FALSE(link.Active());
}

} // namespace
} // namespace ovl::test

namespace ovl::test {
namespace {

TEST(DataSetTranslateTest, TheCodePageConvertsBothWays)
{
    TMemoryDataSet ds;
    std::string out;
    // The answer is the length of the result in bytes: three Cyrillic letters take two bytes each
    // in UTF-8.
    EXPECT_EQ(ds.Translate("Дом", out, true), 6) << "no code page: copied";
    EXPECT_EQ(out, "Дом");
    ds.SetTranslateCodePage(1251);
    // With true the text goes from UTF-8 to the code page, one byte a letter, hence 3; with false
    // it goes back and gives 6 again.
    EXPECT_EQ(ds.Translate("Дом", out, true), 3);
    EXPECT_EQ(out, "\xC4\xEE\xEC");
    EXPECT_EQ(ds.Translate("\xC4\xEE\xEC", out, false), 6);
    EXPECT_EQ(out, "Дом");
    // A refused code page must leave the earlier setting in force.
    EXPECT_THROW(ds.SetTranslateCodePage(866), EDatabaseError);
    EXPECT_EQ(ds.TranslateCodePage(), 1251);
}

} // namespace
} // namespace ovl::test
