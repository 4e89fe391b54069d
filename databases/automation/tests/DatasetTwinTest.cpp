// The dataset's twin: every member of IDataset through the interface and by
// name, in the interface's order, against the dataset it leaves behind; the
// same calls once the dataset is gone; locating, finding fields by display
// name and bookmarks as text.

#include "databases/automation/DatasetTwin.h"

#include "databases/automation/tests/DatasetTwinFixture.h"

#include <memory>
#include <vector>

namespace ovl::test::dataset_twin_test {
namespace {

using TDatasetCase = TMemberCase<IDataset, TPeopleDataSet>;
using R = const ComResult<Variant>&;
using D = TPeopleDataSet&;

/// The bookmark of the third person of a fresh people table.
const std::string ThirdBookmark = "0300000000000000";

// Compares text forms through VarToStr, so the row GetFieldCount passes when the answer and the
// number 6 both read "6", whatever integer type either Variant holds. The expected value is
// captured by copy because the returned check is stored in the case and runs long after this call
// ends.
auto Gives(Variant expected)
{
    return [expected](R r, D) {
        // ASSERT leaves the check at once, so Value() isn't read from a failed answer.
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        EXPECT_EQ(VarToStr(r.Value()), VarToStr(expected));
    };
}
// For members whose effect shows in the dataset rather than in the answer: the call must succeed,
// then `after` looks at the object it was called on. The value of the answer is not looked at
// here; ExpectNeutral does that for the detached twin.
auto OkAnd(std::function<void(D)> after)
{
    return [after](R r, D d) {
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        after(d);
    };
}
// IntfOf gives nil for a failed answer as well as for a nil interface, so the one assertion covers
// both and prints the answer's message. Only the pointer `name` is captured, so callers must pass
// text that outlives the cases, such as a literal.
auto FieldNamed(const char* name)
{
    return [name](R r, D) {
        ComPtr<IField> f = IntfOf<IField>(r);
        ASSERT_TRUE(f) << r.Message();
        EXPECT_EQ(f->GetFieldName().Value(), name);
    };
}
// In a fresh people table the ids run 1 to 4 in record order, so an id also tells the position:
// MoveBy(2) from the first record must end on id 3.
auto AtId(int id)
{
    return OkAnd([id](D d) { EXPECT_EQ(d.Id(), id); });
}

// The rows must follow the member order of IDataset's dispatch table, because RunBothWays compares
// names row by row before it calls anything; a new member needs its row at the same position. Each
// row states its arguments twice, in Args for the call by name and inside the lambda for the
// direct call, and the two must agree or the two ways test different calls.
std::vector<TDatasetCase> DatasetCases()
{
    using I = IDataset;
    // ExpectNeutral goes by the type of the answer: once that is an interface it must be nil, and
    // this value isn't consulted. It matters only if the answer comes back as something else.
    const Variant nil = VariantFromInterface(ComPtr<IUnknown>());
    // An empty Variant is not the same as empty text: ExpectNeutral compares IsEmpty() on both
    // sides, so a procedure that starts to answer a value is noticed.
    const Variant none;
    // Cancel needs an edit in progress, otherwise its check for dsBrowse would hold on a table
    // nobody touched. ClearFields shares the preparation, as it changes the current record.
    auto editing = [](D d) { d.Edit(); };
    return {
        {"GetFieldCount", {}, [](I& i) { return AsVariant(i.GetFieldCount()); }, Gives(6), 0},
        {"GetFields",
         {Variant(2)},
         [](I& i) { return AsVariant(i.GetFields(2)); },
         FieldNamed("City"),
         nil},
        {"Append",
         {},
         [](I& i) { return AsVariant(i.Append()); },
         OkAnd([](D d) { EXPECT_EQ(d.State(), dsInsert); }),
         none},
        {"Cancel",
         {},
         [](I& i) { return AsVariant(i.Cancel()); },
         OkAnd([](D d) { EXPECT_EQ(d.State(), dsBrowse); }),
         none,
         editing},
        {"CheckBrowseMode",
         {},
         [](I& i) { return AsVariant(i.CheckBrowseMode()); },
         OkAnd([](D d) {
             // The state alone can't tell a post from a cancel, as both end the edit. The changed
             // name shows that the pending edit was kept.
             EXPECT_EQ(d.State(), dsBrowse);
             EXPECT_EQ(d.FieldByName("Name").AsString(), "Олег") << "posted";
         }),
         none,
         [](D d) {
             // Leaves the edit unposted on purpose, so that CheckBrowseMode has something to
             // settle.
             d.Edit();
             d.FieldByName("Name").SetAsString("Олег");
         }},
        {"ClearFields",
         {},
         [](I& i) { return AsVariant(i.ClearFields()); },
         OkAnd([](D d) { EXPECT_TRUE(d.FieldByName("Name").IsNull()); }),
         none,
         editing},
        {"Close",
         {},
         [](I& i) { return AsVariant(i.Close()); },
         OkAnd([](D d) { EXPECT_FALSE(d.Active()); }),
         none},
        {"Delete",
         {},
         [](I& i) { return AsVariant(i.Delete()); },
         OkAnd([](D d) {
             // The cursor stood on id 1, so after the deletion three records remain and the next
             // one, id 2, becomes current.
             EXPECT_EQ(d.RecordCount(), 3);
             EXPECT_EQ(d.Id(), 2);
         }),
         none},
        {"DisableControls",
         {},
         [](I& i) { return AsVariant(i.DisableControls()); },
         OkAnd([](D d) { EXPECT_TRUE(d.ControlsDisabled()); }),
         none},
        {"Edit",
         {},
         [](I& i) { return AsVariant(i.Edit()); },
         OkAnd([](D d) { EXPECT_EQ(d.State(), dsEdit); }),
         none},
        {"EnableControls",
         {},
         [](I& i) { return AsVariant(i.EnableControls()); },
         OkAnd([](D d) { EXPECT_FALSE(d.ControlsDisabled()); }),
         none,
         [](D d) { d.DisableControls(); }},
        {"FindField",
         {Variant("amount")},
         [](I& i) { return AsVariant(i.FindField("amount")); },
         FieldNamed("Amount"),
         nil},
        {"First",
         {},
         [](I& i) { return AsVariant(i.First()); },
         AtId(1),
         none,
         [](D d) { d.Last(); }},
        {"Insert",
         {},
         [](I& i) { return AsVariant(i.Insert()); },
         OkAnd([](D d) { EXPECT_EQ(d.State(), dsInsert); }),
         none},
        {"IsEmpty", {}, [](I& i) { return AsVariant(i.IsEmpty()); }, Gives(false), true},
        {"IsSequenced", {}, [](I& i) { return AsVariant(i.IsSequenced()); }, Gives(true), false},
        {"Last", {}, [](I& i) { return AsVariant(i.Last()); }, AtId(4), none},
        {"Locate",
         {Variant("City"), Variant("Казань"), Variant(false), Variant(false)},
         [](I& i) { return AsVariant(i.Locate("City", Variant("Казань"), false, false)); },
         [](R r, D d) {
             // Checks answer and cursor together, which neither Gives nor AtId does alone. Only
             // the fourth person has this city, so the cursor has one place to land.
             ASSERT_TRUE(r.Succeeded()) << r.Message();
             EXPECT_TRUE(r.Value().AsBoolean());
             EXPECT_EQ(d.Id(), 4);
         },
         false},
        {"MoveBy", {Variant(2)}, [](I& i) { return AsVariant(i.MoveBy(2)); }, AtId(3), none},
        {"Next", {}, [](I& i) { return AsVariant(i.Next()); }, AtId(2), none},
        {"Open",
         {},
         [](I& i) { return AsVariant(i.Open()); },
         OkAnd([](D d) { EXPECT_TRUE(d.Active()); }),
         none,
         [](D d) { d.Close(); }},
        {"Post",
         {},
         [](I& i) { return AsVariant(i.Post()); },
         OkAnd([](D d) {
             // The state is checked before First(), so the cursor move can't influence it. First()
             // then returns to the record that Arrange edited, and the city is read back from
             // there.
             EXPECT_EQ(d.State(), dsBrowse);
             d.First();
             EXPECT_EQ(d.FieldByName("City").AsString(), "Омск");
         }),
         none,
         [](D d) {
             d.Edit();
             d.FieldByName("City").SetAsString("Омск");
         }},
        {"Prior",
         {},
         [](I& i) { return AsVariant(i.Prior()); },
         AtId(3),
         none,
         [](D d) { d.Last(); }},
        {"Refresh",
         {},
         [](I& i) { return AsVariant(i.Refresh()); },
         OkAnd([](D d) { EXPECT_EQ(d.RecordCount(), 4); }),
         none},
        {"GetBof", {}, [](I& i) { return AsVariant(i.GetBof()); }, Gives(true), true},
        {"GetBookmark",
         {},
         [](I& i) { return AsVariant(i.GetBookmark()); },
         Gives(Variant(ThirdBookmark)),
         "",
         [](D d) { d.SetRecNo(3); }},
        {"SetBookmark",
         {Variant(ThirdBookmark)},
         [](I& i) { return AsVariant(i.SetBookmark(ThirdBookmark)); },
         AtId(3),
         none},
        {"GetCanModify", {}, [](I& i) { return AsVariant(i.GetCanModify()); }, Gives(true), false},
        {"GetEof",
         {},
         [](I& i) { return AsVariant(i.GetEof()); },
         Gives(true),
         true,
         [](D d) {
             // Next() from the last record steps past the end, so the expected true doesn't hang
             // on whether Last() alone sets the flag.
             d.Last();
             d.Next();
         }},
        {"GetRecordCount", {}, [](I& i) { return AsVariant(i.GetRecordCount()); }, Gives(4), 0},
        {"GetRecNo",
         {},
         [](I& i) { return AsVariant(i.GetRecNo()); },
         Gives(2),
         0,
         [](D d) { d.Next(); }},
        {"SetRecNo", {Variant(3)}, [](I& i) { return AsVariant(i.SetRecNo(3)); }, AtId(3), none},
        {"GetFilter",
         {},
         [](I& i) { return AsVariant(i.GetFilter()); },
         Gives(Variant("ID > 2")),
         "",
         [](D d) { d.SetFilter("ID > 2"); }},
        {"SetFilter",
         {Variant("ID > 2")},
         [](I& i) { return AsVariant(i.SetFilter("ID > 2")); },
         OkAnd([](D d) { EXPECT_EQ(d.Filter(), "ID > 2"); }),
         none},
        {"GetFiltered",
         {},
         [](I& i) { return AsVariant(i.GetFiltered()); },
         Gives(true),
         false,
         [](D d) {
             // Sets the filter text and then switches filtering on, both directly on the dataset;
             // the twin is obtained afterwards and must report state it did not set itself.
             d.SetFilter("ID > 2");
             d.SetFiltered(true);
         }},
        {"SetFiltered",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetFiltered(true)); },
         OkAnd([](D d) {
             // The filter "ID > 2" drops ids 1 and 2. The cursor was on id 1, which no longer
             // passes, so it must move on to id 3.
             EXPECT_TRUE(d.Filtered());
             EXPECT_EQ(d.Id(), 3) << "the first record that passes";
         }),
         none,
         [](D d) { d.SetFilter("ID > 2"); }},
        {"GetActive", {}, [](I& i) { return AsVariant(i.GetActive()); }, Gives(true), false},
        {"SetActive",
         {Variant(false)},
         [](I& i) { return AsVariant(i.SetActive(false)); },
         OkAnd([](D d) { EXPECT_FALSE(d.Active()); }),
         none},
        {"FindFieldByDisplayName",
         {Variant("СУММА")},
         [](I& i) { return AsVariant(i.FindFieldByDisplayName("СУММА")); },
         FieldNamed("Amount"),
         nil,
         [](D d) { d.FieldByName("Amount").SetDisplayLabel("Сумма"); }},
        {"GetIndexNames",
         {},
         [](I& i) { return AsVariant(i.GetIndexNames()); },
         [](R r, D) {
             // The one row where the live dataset must answer with a failure. Once the dataset is
             // gone the same member succeeds with its neutral value, so the two tests expect
             // opposite outcomes here.
             ASSERT_TRUE(r.Failed()) << "a dataset in memory has no indexes";
             EXPECT_EQ(r.Message(), SDatasetHasNoIndexes);
         },
         ""},
        {"GetIndexName", {}, [](I& i) { return AsVariant(i.GetIndexName()); }, Gives(""), ""},
        {"SetIndex",
         {Variant("Name")},
         [](I& i) { return AsVariant(i.SetIndex("Name")); },
         AtId(1),
         none},
    };
}

// Starts the registry of component twins before each test body asks for a twin.
// StartedComponentOwner throws when there is no registry, so a broken start-up fails here instead
// of inside a later call.
class DatasetTwinTest : public ::testing::Test {
protected:
    void SetUp() override { StartedComponentOwner(); }
};

// Each member runs twice, each time on a new table with a new twin, so what Delete or Close leaves
// behind can't reach the next call. Arrange runs before the twin is obtained.
TEST_F(DatasetTwinTest, EveryMemberThroughTheInterfaceAndByNameInOrder)
{
    RunBothWays<IDataset, TPeopleDataSet>(
        DatasetCases(),
        [](TPeopleDataSet& d, const TDatasetCase&) { return GetDatasetTwin(&d, false); });
}

// Neutral values often differ from the live ones: IsEmpty turns from false to true and GetActive
// from true to false. Arrange and Check are left out, as there is no object to prepare or inspect.
TEST_F(DatasetTwinTest, OnceTheDatasetIsGoneEveryMemberAnswersItsNeutralValue)
{
    for (const TDatasetCase& c : DatasetCases()) {
        SCOPED_TRACE(c.Name);
        auto d = std::make_unique<TPeopleDataSet>();
        ComPtr<IDataset> twin = GetDatasetTwin(d.get(), false);
        // Destroys the dataset while the ComPtr still holds the twin. The calls below must
        // therefore be answered without touching the dataset.
        d.reset();
        ExpectNeutral(c.ByInterface(*twin), c.Neutral);
        ExpectNeutral(CallByName(*twin, c.Name, c.Args), c.Neutral);
    }
}

// The options decide where the cursor goes, while the answer tells whether the record found equals
// the values asked for. A partial search for "Ан" lands on "Анна", id 3, yet answers false because
// the texts differ.
TEST_F(DatasetTwinTest, LocateAnswersTrueOnlyForTheExactValues)
{
    // Answer and IdAfter are separate because a false answer doesn't mean that the cursor stayed.
    struct Case {
        const char* What;
        const char* Fields;
        Variant Values;
        bool CaseInsensitive;
        bool Partial;
        bool Answer;
        int IdAfter;
    };
    // With several fields, the names are split at semicolons and the values come as an array in
    // the same order. The first city fits ids 1 and 3, so the amount 30.0 has to settle on id 3.
    const Case cases[] = {
        {"exact text", "Name", Variant("Анна"), false, false, true, 3},
        {"a partial key moves but answers false", "Name", Variant("Ан"), false, true, false, 3},
        {"other case moves but answers false", "Name", Variant("анна"), true, false, false, 3},
        {"nothing found stays", "Name", Variant("Олег"), false, false, false, 2},
        {"two fields, both equal", "City;Amount", VarArrayOf({Variant("Москва"), Variant(30.0)}),
         false, false, true, 3},
        {"two fields, blanks around the names", "City ; Amount",
         VarArrayOf({Variant("Москва"), Variant(10.5)}), false, false, true, 1},
        {"two fields, a partial second", "City;Name",
         VarArrayOf({Variant("Казань"), Variant("Мар")}), false, true, false, 4},
        {"a number for an integer field", "ID", Variant(4.0), false, false, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TPeopleDataSet d;
        // Starts on id 2, which no row searches for successfully. An unmoved cursor can thus be
        // told from a hit, including a hit on the first record.
        d.Next();
        ComPtr<IDataset> twin = GetDatasetTwin(&d, false);
        const ComResult<bool> r = twin->Locate(c.Fields, c.Values, c.CaseInsensitive, c.Partial);
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        EXPECT_EQ(r.Value(), c.Answer);
        EXPECT_EQ(d.Id(), c.IdAfter);
    }
}

// An unknown field is a failure, unlike a value that isn't found, which is a success answering
// false. Both ways of calling must keep that difference.
TEST_F(DatasetTwinTest, LocateOnAFieldTheDatasetLacksFails)
{
    TPeopleDataSet d;
    ComPtr<IDataset> twin = GetDatasetTwin(&d, false);
    EXPECT_TRUE(twin->Locate("Street", Variant("x"), false, false).Failed());
    EXPECT_TRUE(CallByName(*twin, "Locate",
                           {Variant("Street"), Variant("x"), Variant(false), Variant(false)})
                    .Failed());
}

TEST_F(DatasetTwinTest, FieldsFoundByNameOrDisplayNameAndTheMissingOnes)
{
    TPeopleDataSet d;
    d.FieldByName("Name").SetDisplayLabel("Имя");
    d.FieldByName("City").SetDisplayLabel("имя"); // a later field with the same label
    ComPtr<IDataset> twin = GetDatasetTwin(&d, false);

    // The search ignores case, so both labels match; the earlier field wins.
    EXPECT_EQ(twin->FindFieldByDisplayName("ИМЯ").Value()->GetFieldName().Value(), "Name");
    EXPECT_EQ(twin->FindFieldByDisplayName("id").Value()->GetFieldName().Value(), "ID")
        << "without a label the name is the display name";
    EXPECT_FALSE(twin->FindFieldByDisplayName("Name").Value()) << "the label hides the name";
    // A name that isn't found gives a nil interface, whereas an index out of range, below, gives a
    // failure.
    EXPECT_FALSE(twin->FindField("Street").Value());
    // Indexes count from zero, as GetFields(2) giving City shows. With six fields 5 is the last
    // valid index, and 6 and -1 lie just outside.
    EXPECT_TRUE(twin->GetFields(6).Failed());
    EXPECT_TRUE(twin->GetFields(-1).Failed());
}

TEST_F(DatasetTwinTest, AnyBookmarkRoundTripsAndForeignTextIsRefused)
{
    TPeopleDataSet d;
    ComPtr<IDataset> twin = GetDatasetTwin(&d, false);
    // Every record, whatever bytes its bookmark holds.
    std::vector<std::string> marks;
    // The loop moves the dataset itself and asks the twin for the bookmark, so the twin must
    // follow a cursor it didn't move. marks[i] ends up belonging to id i + 1.
    for (d.First(); !d.Eof(); d.Next())
        marks.push_back(twin->GetBookmark().Value());
    for (std::size_t i = 0; i < marks.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "mark " << i);
        ASSERT_TRUE(twin->SetBookmark(marks[i]).Succeeded());
        EXPECT_EQ(d.Id(), int(i) + 1);
    }
    // Two upper-case hex digits for each byte. The zero byte must not end the text early, and 0x80
    // and 0xFF must not be widened as negative numbers, which would give more than two digits.
    EXPECT_EQ(BookmarkToText({0x00, 0x7F, 0x80, 0xFF}), "007F80FF");
    // Reading accepts lower-case digits too, although writing gives upper case.
    EXPECT_EQ(BookmarkFromText("007f80ff"), (TBookmark{0x00, 0x7F, 0x80, 0xFF}));

    // A known position away from the first record, so that a refused text which still moved the
    // cursor would show.
    d.SetRecNo(2);
    // Among these are an odd number of digits, 14 digits where the table's bookmarks have 16, a
    // full-length text ending in a non-hex letter, and a "0x" prefix.
    for (const char* foreign : {"", "0", "03000000000000", "030000000000000G", "Иван", "0x03"}) {
        SCOPED_TRACE(foreign);
        const ComResult<void> r = twin->SetBookmark(foreign);
        EXPECT_TRUE(r.Failed());
        EXPECT_EQ(d.Id(), 2) << "the cursor stays";
    }
    // Sixteen proper hex digits, so the text itself is well formed; the refusal has to come from
    // the bookmark matching no record, and the cursor must stay all the same.
    EXPECT_EQ(twin->SetBookmark("0900000000000000").Failed(), true) << "no such record";
    EXPECT_EQ(d.Id(), 2);
}

// The dataset still exists here and is merely closed, so this is a different path from the
// detached twin: GetBookmark has to answer without a current record.
TEST_F(DatasetTwinTest, AClosedDatasetHasNoBookmark)
{
    TPeopleDataSet d;
    d.Close();
    ComPtr<IDataset> twin = GetDatasetTwin(&d, false);
    EXPECT_EQ(twin->GetBookmark().Value(), "");
}

} // namespace
} // namespace ovl::test::dataset_twin_test
