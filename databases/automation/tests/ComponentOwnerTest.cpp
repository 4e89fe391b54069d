// The registry of component twins: one twin per dataset or field, twins that
// outlive their objects, owning and non-owning twins, and the class check.

#include "databases/automation/ComponentOwner.h"

#include "databases/automation/DatasetTwin.h"
#include "databases/automation/FieldTwin.h"
#include "databases/automation/tests/DatasetTwinFixture.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"

#include <memory>

namespace ovl::test::component_owner_test {
namespace {

/// A people table that says when it goes.
class TWatchedDataSet : public TPeopleDataSet {
public:
    // The flag is cleared here and set by the destructor, so it tells whether this one object has
    // gone. It is held by reference and must outlive the dataset.
    explicit TWatchedDataSet(bool& gone) : FGone(gone) { FGone = false; }
    ~TWatchedDataSet() override { FGone = true; }

private:
    bool& FGone;
};

class ComponentOwnerTest : public ::testing::Test {
protected:
    void SetUp() override { Owner = &StartedComponentOwner(); }
    TComponentOwner* Owner = nullptr;
};

TEST_F(ComponentOwnerTest, TwoRequestsGiveOneTwin)
{
    TPeopleDataSet d;
    ComPtr<IDataset> first = GetDatasetTwin(&d, false);
    EXPECT_EQ(GetDatasetTwin(&d, false), first);
    // Index 1 is the Name field. Reached by position, by name or through GetFieldTwin, it must
    // give the same pointer, because all three ways end at one registered twin.
    EXPECT_EQ(first->GetFields(1).Value(), first->FindField("Name").Value());
    EXPECT_EQ(first->GetFields(1).Value(), GetFieldTwin(&d.FieldByName("Name"), false));
}

TEST_F(ComponentOwnerTest, ATwinOutlivesItsDatasetAndANewRequestMakesANewTwin)
{
    const int before = Owner->Count();
    auto d = std::make_unique<TPeopleDataSet>();
    ComPtr<IDataset> old = GetDatasetTwin(d.get(), false);
    ComPtr<IField> oldField = old->GetFields(0).Value();
    // One twin for the dataset and one for its field 0.
    EXPECT_EQ(Owner->Count(), before + 2);
    d.reset();
    EXPECT_EQ(Owner->Count(), before) << "detached twins leave the list";

    EXPECT_TRUE(old->GetEof().Value());
    EXPECT_TRUE(old->GetBof().Value());
    EXPECT_EQ(old->GetFieldCount().Value(), 0);
    EXPECT_EQ(oldField->GetFieldName().Value(), "");

    TPeopleDataSet again;
    ComPtr<IDataset> fresh = GetDatasetTwin(&again, false);
    // `old` is still held, so the new twin cannot take over its address and the comparison means
    // something.
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->GetFieldCount().Value(), 6);
    EXPECT_EQ(old->GetFieldCount().Value(), 0) << "the old twin stays detached";
}

TEST_F(ComponentOwnerTest, AnOwningTwinFreesItsDatasetAtTheLastRelease)
{
    bool gone = false;
    auto* d = new TWatchedDataSet(gone);
    ComPtr<IDataset> twin = GetDatasetTwin(d, true);
    ComPtr<IDataset> second = twin;
    twin.reset();
    EXPECT_FALSE(gone) << "a reference is still held";
    second.reset();
    EXPECT_TRUE(gone);
}

TEST_F(ComponentOwnerTest, ANonOwningTwinLeavesItsDatasetAlone)
{
    bool gone = false;
    TWatchedDataSet d(gone);
    // Nothing else refers to this twin, so the reset is its last release; an owning twin would
    // delete an object on the stack here.
    GetDatasetTwin(&d, false).reset();
    EXPECT_FALSE(gone);
    EXPECT_EQ(d.RecordCount(), 4);
}

TEST_F(ComponentOwnerTest, AFoundTwinKeepsItsOwnOwnership)
{
    bool gone = false;
    {
        TWatchedDataSet d(gone);
        ComPtr<IDataset> first = GetDatasetTwin(&d, false);
        // Ownership is settled when a twin is made. The first request said false, so true changes
        // nothing now; otherwise `first.reset()` would delete the local `d`.
        GetDatasetTwin(&d, true).reset(); // the same twin, still not owning
        first.reset();
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

TEST_F(ComponentOwnerTest, AnOwningTwinWhoseDatasetWentFirstFreesNothing)
{
    bool gone = false;
    auto* d = new TWatchedDataSet(gone);
    ComPtr<IDataset> twin = GetDatasetTwin(d, true);
    delete d; // its owner frees it anyway
    EXPECT_TRUE(gone);
    // The twin is detached by the dataset's destructor, and from then on it reports no records.
    EXPECT_EQ(twin->GetRecordCount().Value(), 0);
    twin.reset(); // must not free it again (AddressSanitizer watches)
}

TEST_F(ComponentOwnerTest, AFieldTwinOfADatasetWithADatasetTwinIsAClassError)
{
    TPeopleDataSet d;
    ComPtr<IDataset> twin = GetDatasetTwin(&d, false);
    // A twin is already registered for this dataset, so the class asked for must be checked
    // against the found twin as well, not only when a new one is made.
    EXPECT_THROW(GetComponentTwin(FieldTwinClass(), TComponentRef(&d), false), EInvalidCast);
    EXPECT_EQ(GetDatasetTwin(&d, false), twin) << "the dataset's twin stays";
}

TEST_F(ComponentOwnerTest, AFieldTwinCannotWrapADataset)
{
    TPeopleDataSet d;
    // No twin exists yet in either call, so here the refusal depends on the object to be wrapped:
    // a dataset for a field twin, then a field for a dataset twin.
    EXPECT_THROW(GetComponentTwin(FieldTwinClass(), TComponentRef(&d), false), EInvalidCast);
    EXPECT_THROW(GetComponentTwin(DatasetTwinClass(), TComponentRef(&d.FieldByName("ID")), false),
                 EInvalidCast);
}

TEST_F(ComponentOwnerTest, WithoutAnObjectThereIsNoTwin)
{
    try {
        GetDatasetTwin(nullptr, false);
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), SNoComponentTwin);
    }
    EXPECT_THROW(GetFieldTwin(nullptr, false), Exception);
}

TEST_F(ComponentOwnerTest, OneRegistryPerProgramAndTheInnermostAnswers)
{
    EXPECT_EQ(TComponentOwner::Instance(), Owner);
    const int before = Owner->Count();
    TPeopleDataSet d;
    ComPtr<IDataset> inner;
    {
        TProgramUnits program;
        AddComponentOwnerUnit(program);
        program.Initialize();
        TComponentOwner* own = TComponentOwner::Instance();
        ASSERT_NE(own, nullptr);
        EXPECT_NE(own, Owner) << "a program started in front has its own registry";
        // `d` has no twin yet. The request goes to the registry that started last, which is why
        // only its count grows.
        inner = GetDatasetTwin(&d, false);
        EXPECT_EQ(own->Count(), 1);
        EXPECT_EQ(Owner->Count(), before) << "the binary's registry is left alone";
        program.Finalize();
        EXPECT_EQ(inner->GetFieldCount().Value(), 0) << "its end detaches its twins";
    }
    EXPECT_EQ(TComponentOwner::Instance(), Owner) << "the binary's registry answers again";
    // `inner` is detached but still held, so a different pointer shows that the outer registry
    // made a twin of its own.
    EXPECT_NE(GetDatasetTwin(&d, false), inner);
}

TEST_F(ComponentOwnerTest, AFieldThatGoesWhileItsDatasetStaysDetachesItsTwin)
{
    TPeopleDataSet d;
    ComPtr<IDataset> dataset = GetDatasetTwin(&d, false);
    ComPtr<IField> name = dataset->FindField("Name").Value();
    EXPECT_EQ(name->GetAsString().Value(), "Иван");
    // Closing and opening replaces the field objects while the dataset object stays. A field's
    // twin follows its object and not its name, so `name` goes blank although a field called Name
    // exists again.
    d.Close();
    d.Open(); // new fields of the same names
    EXPECT_EQ(name->GetAsString().Value(), "");
    ComPtr<IField> again = dataset->FindField("Name").Value();
    EXPECT_NE(again, name);
    EXPECT_EQ(again->GetAsString().Value(), "Иван");
    EXPECT_EQ(dataset->GetRecordCount().Value(), 4) << "the dataset's twin stays attached";
}

} // namespace
} // namespace ovl::test::component_owner_test
