/*
 * Checks that a field cache gives the same answer as a direct lookup by name, whatever has
 * happened to the dataset's field list in between. Each row of the first test prepares a fresh
 * pair of datasets, fills one cache slot, changes the list and asks the same slot again. The
 * second test uses several slots side by side and requires that editing records leaves the field
 * list version as it was.
 */
#include "platform/dataset/FieldNameCache.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Fields.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace {

/// Two datasets of people, Name and Age, with no fields until opened.
struct TPeopleTables {
    TPeopleTables()
    {
        // Both datasets get the same definitions, so a name is found in either once open and only
        // the dataset asked tells the two fields apart.
        for (TMemoryDataSet* ds : {&Ds, &Other}) {
            ds->FieldDefs().Add("Name", ftString, 20);
            ds->FieldDefs().Add("Age", ftInteger);
        }
    }

    /// Makes the persistent fields Name and Age while closed.
    void AddFields()
    {
        auto name = std::make_unique<TStringField>();
        name->SetFieldName("Name");
        Ds.AddField(std::move(name));
        auto age = std::make_unique<TIntegerField>();
        age->SetFieldName("Age");
        Ds.AddField(std::move(age));
    }

    TMemoryDataSet Ds;
    TMemoryDataSet Other;
    TFieldNameCache Cache;
    /// A field taken out of the list, kept alive so that no other field
    /// takes its address.
    std::unique_ptr<TField> Removed;
};

struct TRoad {
    const char* Name;
    std::function<void(TPeopleTables&)> Setup;
    std::function<void(TPeopleTables&)> Change;
    const char* Looked; ///< the name looked up before and after
    bool AnotherDataSet = false;
};

TEST(FieldNameCacheTest, AKeptFieldFollowsEveryChangeOfTheFieldList)
{
    // The two renaming rows make the same change but look from opposite sides: "Name" goes from a
    // field to null, "Title" from null to that field.
    const TRoad roads[] = {
        {"default fields made on open", [](TPeopleTables&) {},
         [](TPeopleTables& t) { t.Ds.Open(); }, "Name"},
        {"default fields destroyed on close", [](TPeopleTables& t) { t.Ds.Open(); },
         [](TPeopleTables& t) { t.Ds.Close(); }, "Age"},
        {"a field added", [](TPeopleTables&) {}, [](TPeopleTables& t) { t.AddFields(); }, "Age"},
        {"a field removed", [](TPeopleTables& t) { t.AddFields(); },
         [](TPeopleTables& t) { t.Removed = t.Ds.RemoveField(t.Ds.FieldByName("Name")); }, "Name"},
        {"a field renamed away", [](TPeopleTables& t) { t.AddFields(); },
         [](TPeopleTables& t) { t.Ds.FieldByName("Name").SetFieldName("Title"); }, "Name"},
        {"a field renamed to the name", [](TPeopleTables& t) { t.AddFields(); },
         [](TPeopleTables& t) { t.Ds.FieldByName("Name").SetFieldName("Title"); }, "Title"},
        {"the list cleared", [](TPeopleTables& t) { t.AddFields(); },
         [](TPeopleTables& t) { t.Ds.ClearFieldList(); }, "Age"},
        {"another dataset asked", [](TPeopleTables& t) { t.Ds.Open(); },
         [](TPeopleTables& t) { t.Other.Open(); }, "Name", true},
    };
    for (const TRoad& road : roads) {
        SCOPED_TRACE(road.Name);
        TPeopleTables t;
        road.Setup(t);
        // Fills slot 1, so the second Find on it has an old answer that it must not give again.
        TField* before = t.Cache.Find(t.Ds, 1, road.Looked);
        EXPECT_EQ(before, t.Ds.FindField(road.Looked));
        road.Change(t);
        TDataSet& asked = road.AnotherDataSet ? static_cast<TDataSet&>(t.Other) : t.Ds;
        TField* after = t.Cache.Find(asked, 1, road.Looked);
        EXPECT_EQ(after, asked.FindField(road.Looked));
        // After the close or the clearing, the old pointer may name a destroyed field, so it is
        // compared and never followed.
        EXPECT_NE(after, before) << "the road changes what the name finds";
    }
}

TEST(FieldNameCacheTest, EachSlotKeepsTheFieldOfItsLatestName)
{
    TPeopleTables t;
    t.Ds.Open();
    const std::uint64_t version = t.Ds.FieldListVersion();
    TField* name = t.Ds.FindField("Name");
    TField* age = t.Ds.FindField("Age");
    EXPECT_EQ(t.Cache.Find(t.Ds, 0, "Name"), name);
    EXPECT_EQ(t.Cache.Find(t.Ds, 3, "age"), age) << "names match without regard to case";
    // Slot 0 was last asked for Name and the list has not changed since, so the name itself must
    // be part of what the slot checks.
    EXPECT_EQ(t.Cache.Find(t.Ds, 0, "Age"), age) << "a slot asked for another name";
    EXPECT_EQ(t.Cache.Find(t.Ds, 1, "Nowhere"), nullptr);
    // Slot 3 must still answer Age after slots 0 and 1 were asked for other names.
    EXPECT_EQ(t.Cache.Find(t.Ds, 3, "age"), age);

    // Moving through and editing records leaves the fields as they are.
    t.Ds.Append();
    t.Ds.FieldByName("Name").SetAsString("Анна");
    t.Ds.Post();
    t.Ds.First();
    EXPECT_EQ(t.Ds.FieldListVersion(), version);
    // Clearing the cache leaves the fields alone, so the next lookup finds the same object in the
    // dataset that is still open.
    t.Cache.Clear();
    EXPECT_EQ(t.Cache.Find(t.Ds, 0, "Name"), name);
}

} // namespace
} // namespace ovl::test
