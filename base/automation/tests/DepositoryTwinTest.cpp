/*
 * Checks the COM twin that Com() gives for a TDepository, an ordered list of named values. Tests
 * write on one side and read on the other, which shows that both work on the same data. They also
 * fix how a Variant index is understood, as a name or a position, and which mistakes fail and
 * which pass quietly. The life tests cover the twin and the depository ending in either order, and
 * the last test repeats the main calls through IDispatch.
 */
#include "base/automation/DepositoryTwin.h"

#include "base/storage/Depository.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

// Lists the names in position order, so comparing the result checks order as well as content.
std::vector<std::string> Names(const TDepository& d)
{
    std::vector<std::string> names;
    for (int i = 0; i < d.Count(); ++i)
        names.push_back(d.Name(i));
    return names;
}

TEST(DepositoryTwin, ReadsWhatTheDepositoryHolds)
{
    TDepository d;
    d.SetValueByName("Scale", Variant(2.5));
    d.SetValueByName("Title", Variant("Карта"));
    d.SetValueByName("title", Variant(7)); // names keep their case
    ComPtr<IDepository> twin = Com(d);

    EXPECT_EQ(twin->Count().Value(), 3);
    EXPECT_EQ(twin->Value(Variant::FromOleStr("Title")).Value().AsString(), "Карта");
    EXPECT_EQ(twin->Value(Variant("title")).Value().AsInteger(), 7);
    // Position 0 is the first value set, "Scale", and position 2 below is "title".
    EXPECT_EQ(twin->Value(Variant(0)).Value().AsDouble(), 2.5);
    EXPECT_EQ(twin->Value(Variant(2.0)).Value().AsInteger(), 7); // a number is a position
    EXPECT_EQ(twin->Name(1).Value(), "Title");
    EXPECT_EQ(twin->IndexOf("title").Value(), 2);
    // An unknown name gives -1 with a successful result, and a difference in case is enough to
    // make it unknown.
    EXPECT_EQ(twin->IndexOf("TITLE").Value(), -1);
    EXPECT_TRUE(twin->Exists("Scale").Value());
    EXPECT_FALSE(twin->Exists("scale").Value());
}

TEST(DepositoryTwin, WritesWhatTheDepositoryReads)
{
    TDepository d;
    ComPtr<IDepository> twin = Com(d);
    twin->SetValue(Variant("A"), Variant(1)).Check();
    twin->SetValue(Variant::FromOleStr("B"), Variant("text")).Check();
    twin->SetValue(Variant("A"), Variant(2)).Check(); // replaces, keeps the place
    // An integer index addresses the existing entry at position 1, which is "B", and its text
    // becomes a Boolean under the same name.
    twin->SetValue(Variant(1), Variant(true)).Check();

    EXPECT_EQ(Names(d), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(d.ValueByName("A").AsInteger(), 2);
    EXPECT_EQ(d.ValueByName("B").VarType(), varBoolean);

    twin->Clear().Check();
    EXPECT_EQ(d.Count(), 0);
}

// Reading an absent name is a normal question with an empty answer, while a position outside the
// list is an error.
TEST(DepositoryTwin, MissingNameGivesUnassignedButBadPositionFails)
{
    TDepository d;
    ComPtr<IDepository> twin = Com(d);
    const ComResult<Variant> missing = twin->Value(Variant("none"));
    ASSERT_TRUE(missing.Succeeded());
    EXPECT_TRUE(missing.Value().IsEmpty());

    // Position 0 in a depository without entries has a message of its own, different from the one
    // for a position beyond existing entries.
    const ComResult<Variant> noList = twin->Value(Variant(0));
    EXPECT_TRUE(noList.Failed());
    EXPECT_EQ(noList.Message(), Format(SDepositoryIndexTooLarge, 0));

    d.SetValueByName("A", Variant(1));
    // One entry makes 0 the only valid position, so 1 is already out of range.
    const ComResult<Variant> beyond = twin->Value(Variant(1));
    EXPECT_EQ(beyond.Message(), Format(SListIndexError, 1));
    EXPECT_TRUE(twin->Name(-1).Failed());
    // Writing by position can only replace an entry; it never extends the list, as the check of
    // the names confirms.
    EXPECT_TRUE(twin->SetValue(Variant(5), Variant(1)).Failed());
    EXPECT_EQ(Names(d), std::vector<std::string>{"A"});
}

TEST(DepositoryTwin, DeleteByPositionOrByName)
{
    // One index passed to Delete, the names expected to be left and whether the call fails.
    struct Case {
        const char* what;
        Variant index;
        std::vector<std::string> left;
        bool fails;
    };
    // The names look like numbers but "1" stands at position 3, so position 1 removes "x" and name
    // "1" removes the last entry. The floating 1.0 counts as the name "1" here, although Value
    // takes 2.0 as a position.
    const Case cases[] = {
        {"integer position", Variant(1), {"0", "2", "1"}, false},
        {"byte position", Variant::FromByte(0), {"x", "2", "1"}, false},
        {"text names", Variant::FromOleStr("1"), {"0", "x", "2"}, false},
        {"other values are names", Variant(1.0), {"0", "x", "2"}, false},
        {"absent name", Variant("y"), {"0", "x", "2", "1"}, false},
        {"null is no name", Variant::Null(), {"0", "x", "2", "1"}, false},
        {"bad position", Variant(4), {"0", "x", "2", "1"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled anew for each case, as a deletion would shift the positions for the next one.
        TDepository d;
        for (const char* name : {"0", "x", "2", "1"})
            d.SetValueByName(name, Variant(name));
        EXPECT_EQ(Com(d)->Delete(c.index).Failed(), c.fails);
        EXPECT_EQ(Names(d), c.left);
    }
}

// With no entries even position 3 succeeds, unlike position 4 in a list of four, which fails.
TEST(DepositoryTwin, DeleteOnAnEmptyDepositoryDoesNothing)
{
    TDepository d;
    EXPECT_TRUE(Com(d)->Delete(Variant(3)).Succeeded());
}

// A client may hold the twin longer than the program keeps the depository, so calls must neither
// touch the destroyed object nor report an error.
TEST(DepositoryTwinLife, AnswersNeutrallyOnceTheDepositoryIsGone)
{
    auto d = std::make_unique<TDepository>();
    d->SetValueByName("A", Variant(1));
    ComPtr<IDepository> twin = Com(*d);
    d.reset();

    EXPECT_EQ(twin->Count().Value(), 0);
    EXPECT_FALSE(twin->Exists("A").Value());
    EXPECT_EQ(twin->IndexOf("A").Value(), -1);
    EXPECT_TRUE(twin->Value(Variant("A")).Value().IsEmpty());
    // Position 0 fails on a living empty depository but gives an empty value once the depository
    // is gone.
    EXPECT_TRUE(twin->Value(Variant(0)).Value().IsEmpty());
    EXPECT_EQ(twin->Name(0).Value(), "");
    // Writes report success and are dropped; the count at the end is still 0.
    EXPECT_TRUE(twin->SetValue(Variant("B"), Variant(2)).Succeeded());
    EXPECT_TRUE(twin->Delete(Variant(0)).Succeeded());
    EXPECT_TRUE(twin->Clear().Succeeded());
    EXPECT_EQ(twin->Count().Value(), 0);
}

TEST(DepositoryTwinLife, OneTwinPerDepositoryWhileItLives)
{
    TDepository d;
    ComPtr<IDepository> first = Com(d);
    // While a reference is held, Com returns the same object, so clients can compare twins by
    // pointer.
    EXPECT_EQ(Com(d), first);
    first.reset(); // the twin goes; the depository forgets it
    // This twin is a temporary that ends with the statement, yet the value stays, because the data
    // belongs to the depository.
    Com(d)->SetValue(Variant("A"), Variant(3)).Check();
    EXPECT_EQ(d.ValueByName("A").AsInteger(), 3);
}

// A twin created as a COM object has no depository given to it and brings its own.
TEST(DepositoryTwinLife, MadeByAClientOwnsADepository)
{
    ComPtr<TCDepository> twin = CreateComObject<TCDepository>();
    ASSERT_NE(twin->Depository(), nullptr);
    // The link works in both directions: asking the owned depository for its twin returns this
    // object and doesn't make a second one.
    EXPECT_EQ(Com(*twin->Depository()), ComPtr<IDepository>(twin));
    twin->SetValue(Variant("A"), Variant(4)).Check();
    EXPECT_EQ(twin->Depository()->ValueByName("A").AsInteger(), 4);
}

TEST(DepositoryTwinDispatch, ReachesMembersByName)
{
    TDepository d;
    ComPtr<IDispatch> disp = Com(d).As<IDispatch>();
    // For an indexed property the index comes first and the stored value last.
    ASSERT_TRUE(PutByName(*disp, "Value", {Variant("A"), Variant(1.5)}).Succeeded());
    ASSERT_TRUE(PutByName(*disp, "Value", {Variant("B"), Variant("b")}).Succeeded());
    EXPECT_EQ(d.ValueByName("A").AsDouble(), 1.5);

    // Written in lower case to show that dispatch ignores the case of member names, unlike the
    // names of the entries.
    EXPECT_EQ(CallByName(*disp, "count").Value().AsInteger(), 2);
    EXPECT_EQ(CallByName(*disp, "Value", {Variant(1)}).Value().AsString(), "b");
    EXPECT_EQ(CallByName(*disp, "Name", {Variant(0)}).Value().AsString(), "A");
    EXPECT_EQ(CallByName(*disp, "IndexOf", {Variant("B")}).Value().AsInteger(), 1);
    const Variant exists = CallByName(*disp, "Exists", {Variant("A")}).Value();
    // A script needs a real Boolean here, not an integer that happens to be nonzero.
    EXPECT_EQ(exists.VarType(), varBoolean);
    EXPECT_TRUE(exists.AsBoolean());
    ASSERT_TRUE(CallByName(*disp, "Delete", {Variant("A")}).Succeeded());
    EXPECT_EQ(Names(d), std::vector<std::string>{"B"});

    const ComResult<Variant> failed = CallByName(*disp, "Name", {Variant(5)});
    // The failure's message has to survive the way through IDispatch, not just its code.
    EXPECT_EQ(failed.Message(), Format(SListIndexError, 5));
    EXPECT_TRUE(PutByName(*disp, "Name", {Variant(0), Variant("C")}).Failed()); // read-only
}

} // namespace
} // namespace ovl::test
