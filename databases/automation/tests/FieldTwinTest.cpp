// The field's twin: every member of IField through the interface and by
// name, in the interface's order, against the field it leaves behind; the
// same calls once the field is gone.

#include "databases/automation/FieldTwin.h"

#include "databases/automation/DatasetTwin.h"
#include "databases/automation/tests/DatasetTwinFixture.h"

#include <memory>
#include <vector>

namespace ovl::test::field_twin_test {
namespace {

using R = const ComResult<Variant>&;
using D = TPeopleDataSet&;

/// One member of IField, called on the field Field of the first person.
struct TFieldCase {
    // Doubles as the trace text and as the name for the by-name call. Cases are listed in the
    // order of the interface's members, so a new one belongs at its member's place.
    const char* Name;
    const char* Field;
    // Arguments for the by-name call. The lambda in ByInterface repeats the same values as
    // literals, so the two must be changed together or the routes will no longer be testing the
    // same thing.
    TDispArgs Args;
    std::function<ComResult<Variant>(IField&)> ByInterface;
    // Gets the call's result together with the dataset, since a setter's answer says nothing of
    // what was stored and the field itself has to be looked at.
    std::function<void(R, D)> Check;
    // The answer expected when the field no longer exists. For setters and plain methods it is an
    // empty variant, as they return no value.
    Variant Neutral;
    // Puts the dataset into the state the member needs, such as a property set beforehand or edit
    // mode. Does nothing unless a case gives its own.
    std::function<void(D)> Arrange = [](D) {};
};

// Check for a getter. Values are compared as text, so the integer type in which an enumeration
// comes back does not matter: taCenter is expected simply as 2.
auto Gives(Variant expected)
{
    return [expected](R r, D) {
        // A failed ASSERT leaves just this lambda, not the test that called it; it keeps Value()
        // from being read on a failed result.
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        EXPECT_EQ(VarToStr(r.Value()), VarToStr(expected));
    };
}
// Check for a member that returns nothing: the call must succeed, and then after looks at the
// dataset for its effect. It is not run if the call failed.
auto OkAnd(std::function<void(D)> after)
{
    return [after](R r, D d) {
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        after(d);
    };
}
// Makes an Arrange step that changes one property of a field directly, past the twin. The lambda
// keeps the bare pointer to the name, so string literals should be passed.
auto Set(const char* field, std::function<void(TField&)> how)
{
    return [field, how](D d) { how(d.FieldByName(field)); };
}
// Arrange step for the members that write a value: without edit mode the write is refused, as the
// last test shows with SetAsInteger.
auto Editing()
{
    return [](D d) { d.Edit(); };
}

// A field that is gone answers true for read-only, required, visible and null, and false or a zero
// or empty value for the other getters of plain values; GetValue gives Null. For those four the
// cases expect false from the live field, so the live and the neutral answer cannot be mistaken
// for each other.
std::vector<TFieldCase> FieldCases()
{
    using I = IField;
    // A null interface inside a variant, expected from GetLookupDataSet once the field is gone;
    // the empty variant below stands for no return value at all.
    const Variant nil = VariantFromInterface(ComPtr<IUnknown>());
    const Variant none;
    return {
        {"GetFieldName",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetFieldName()); },
         Gives("Name"),
         ""},
        {"GetDisplayName",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetDisplayName()); },
         Gives("Имя"),
         "",
         Set("Name", [](TField& f) { f.SetDisplayLabel("Имя"); })},
        {"GetDataType",
         "Amount",
         {},
         [](I& i) { return AsVariant(i.GetDataType()); },
         Gives(int(ftFloat)),
         0},
        {"GetAlignment",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetAlignment()); },
         Gives(2),
         0,
         Set("Name", [](TField& f) { f.SetAlignment(taCenter); })},
        {"GetDefaultExpression",
         "Amount",
         {},
         [](I& i) { return AsVariant(i.GetDefaultExpression()); },
         Gives("0"),
         "",
         Set("Amount", [](TField& f) { f.SetDefaultExpression("0"); })},
        {"GetDisplayWidth",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetDisplayWidth()); },
         Gives(7),
         0,
         Set("Name", [](TField& f) { f.SetDisplayWidth(7); })},
        {"GetLookupDataSet",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetLookupDataSet()); },
         [](R r, D d) {
             ComPtr<IDataset> lookup = IntfOf<IDataset>(r);
             ASSERT_TRUE(lookup) << r.Message();
             // The dataset is set as its own lookup source in this case's Arrange, so the
             // interface that comes back must be the very twin the dataset already has.
             EXPECT_EQ(lookup, GetDatasetTwin(&d, false)) << "the dataset's one twin";
         },
         nil,
         [](D d) { d.FieldByName("Name").SetLookupDataSet(&d); }},
        {"GetLookupKeyFields",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetLookupKeyFields()); },
         Gives("ID"),
         "",
         Set("Name", [](TField& f) { f.SetLookupKeyFields("ID"); })},
        {"GetLookupResultField",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetLookupResultField()); },
         Gives("City"),
         "",
         Set("Name", [](TField& f) { f.SetLookupResultField("City"); })},
        {"GetKeyFields",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetKeyFields()); },
         Gives("ID"),
         "",
         Set("Name", [](TField& f) { f.SetKeyFields("ID"); })},
        {"GetLookupCache",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetLookupCache()); },
         Gives(true),
         false,
         Set("Name", [](TField& f) { f.SetLookupCache(true); })},
        {"GetOrigin",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetOrigin()); },
         Gives("people.name"),
         "",
         Set("Name", [](TField& f) { f.SetOrigin("people.name"); })},
        {"GetReadOnly",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetReadOnly()); },
         Gives(false),
         true},
        {"GetRequired",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetRequired()); },
         Gives(false),
         true},
        {"GetVisible",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetVisible()); },
         Gives(false),
         true,
         Set("Name", [](TField& f) { f.SetVisible(false); })},
        {"GetValue",
         "Amount",
         {},
         [](I& i) { return AsVariant(i.GetValue()); },
         Gives(10.5),
         Variant::Null()},
        {"SetValue",
         "Amount",
         {Variant(12.25)},
         [](I& i) { return AsVariant(i.SetValue(Variant(12.25))); },
         OkAnd([](D d) { EXPECT_EQ(d.FieldByName("Amount").AsFloat(), 12.25); }),
         none,
         Editing()},
        {"GetAsString",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetAsString()); },
         Gives("Иван"),
         ""},
        {"SetAsString",
         "Name",
         {Variant("Олег")},
         [](I& i) { return AsVariant(i.SetAsString("Олег")); },
         OkAnd([](D d) { EXPECT_EQ(d.FieldByName("Name").AsString(), "Олег"); }),
         none,
         Editing()},
        {"GetAsInteger", "ID", {}, [](I& i) { return AsVariant(i.GetAsInteger()); }, Gives(1), 0},
        {"SetAsInteger",
         "ID",
         {Variant(9)},
         [](I& i) { return AsVariant(i.SetAsInteger(9)); },
         OkAnd([](D d) { EXPECT_EQ(d.Id(), 9); }),
         none,
         Editing()},
        {"GetAsFloat",
         "Amount",
         {},
         [](I& i) { return AsVariant(i.GetAsFloat()); },
         Gives(10.5),
         0},
        {"SetAsFloat",
         "Amount",
         {Variant(1.5)},
         [](I& i) { return AsVariant(i.SetAsFloat(1.5)); },
         OkAnd([](D d) { EXPECT_EQ(d.FieldByName("Amount").AsFloat(), 1.5); }),
         none,
         Editing()},
        {"GetAsBoolean",
         "Married",
         {},
         [](I& i) { return AsVariant(i.GetAsBoolean()); },
         Gives(true),
         false},
        {"SetAsBoolean",
         "Married",
         {Variant(false)},
         [](I& i) { return AsVariant(i.SetAsBoolean(false)); },
         OkAnd([](D d) { EXPECT_FALSE(d.FieldByName("Married").AsBoolean()); }),
         none,
         Editing()},
        {"GetAsDateTime",
         "Born",
         {},
         [](I& i) { return AsVariant(i.GetAsDateTime()); },
         Gives(32994.25),
         0},
        {"SetAsDateTime",
         "Born",
         {Variant(33000.5)},
         [](I& i) { return AsVariant(i.SetAsDateTime(33000.5)); },
         OkAnd([](D d) { EXPECT_EQ(d.FieldByName("Born").AsDateTime(), 33000.5); }),
         none,
         Editing()},
        {"GetIsNull",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetIsNull()); },
         Gives(false),
         true},
        {"GetLookup",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetLookup()); },
         Gives(false),
         false},
        {"GetDisplayText",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetDisplayText()); },
         Gives("Иван"),
         ""},
        {"GetCalculated",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetCalculated()); },
         Gives(false),
         false},
        {"GetCanModify",
         "Name",
         {},
         [](I& i) { return AsVariant(i.GetCanModify()); },
         Gives(true),
         false},
        {"GetSize", "Name", {}, [](I& i) { return AsVariant(i.GetSize()); }, Gives(20), 0},
        {"IsBlob", "Name", {}, [](I& i) { return AsVariant(i.IsBlob()); }, Gives(false), false},
        {"Clear",
         "Name",
         {},
         [](I& i) { return AsVariant(i.Clear()); },
         OkAnd([](D d) { EXPECT_TRUE(d.FieldByName("Name").IsNull()); }),
         none,
         Editing()},
        {"RefreshLookupList",
         "Name",
         {},
         [](I& i) { return AsVariant(i.RefreshLookupList()); },
         OkAnd([](D) {}),
         none},
        {"FocusControl",
         "Name",
         {},
         [](I& i) { return AsVariant(i.FocusControl()); },
         OkAnd([](D) {}),
         none},
    };
}

class FieldTwinTest : public ::testing::Test {
protected:
    // The component owner has to be started before a test body builds its dataset and asks for
    // twins.
    void SetUp() override { StartedComponentOwner(); }
};

TEST_F(FieldTwinTest, EveryMemberThroughTheInterfaceAndByNameInOrder)
{
    // The shared helper runs the cases; what it needs from here is how to get from a dataset to
    // the twin of the field a case names.
    RunBothWays<IField, TPeopleDataSet>(FieldCases(), [](TPeopleDataSet& d, const TFieldCase& c) {
        return GetFieldTwin(&d.FieldByName(c.Field), false);
    });
}

TEST_F(FieldTwinTest, OnceTheFieldIsGoneEveryMemberAnswersItsNeutralValue)
{
    for (const TFieldCase& c : FieldCases()) {
        SCOPED_TRACE(c.Name);
        // A new dataset per case, as closing it destroys the fields. Arrange is not run: a
        // property set beforehand has no bearing on the neutral answer, and the setters must
        // succeed here even without edit mode.
        TPeopleDataSet d;
        // Fetched while the field still exists, because FieldByName has nothing to find after the
        // close.
        ComPtr<IField> twin = GetFieldTwin(&d.FieldByName(c.Field), false);
        d.Close(); // the fields made from the definitions go with the cursor
        ExpectNeutral(c.ByInterface(*twin), c.Neutral);
        // The by-name route must give the same neutral answer, with the case's arguments passed
        // even though no field is left to take them.
        ExpectNeutral(CallByName(*twin, c.Name, c.Args), c.Neutral);
    }
}

// Separates two reasons for a refusal: a value that does not convert, and a dataset that is not
// being edited. In both the ID must stay 1.
TEST_F(FieldTwinTest, AValueTheFieldCannotTakeFailsAndStoresNothing)
{
    TPeopleDataSet d;
    // Edit mode is on first, so the two failures that follow can come just from the text, which is
    // not a number.
    d.Edit();
    ComPtr<IField> id = GetFieldTwin(&d.FieldByName("ID"), false);
    EXPECT_TRUE(id->SetAsString("один").Failed());
    // The same unusable text by the other route and through the general SetValue, which must
    // convert it for an integer field just as SetAsString does.
    EXPECT_TRUE(CallByName(*id, "SetValue", {Variant("один")}).Failed());
    EXPECT_EQ(d.Id(), 1);
    // Leaves edit mode while the field lives on, so the same twin can be used again below.
    d.Cancel();
    // 5 is a fine value for this field, so the refusal here is due to the state alone. It also
    // differs from the current 1, so a write that slipped through would show on the next line.
    EXPECT_TRUE(id->SetAsInteger(5).Failed()) << "not editing";
    EXPECT_EQ(d.Id(), 1);
}

} // namespace
} // namespace ovl::test::field_twin_test
