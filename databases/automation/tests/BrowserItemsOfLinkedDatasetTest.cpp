// Browser item lists met through the twins of linked databases: a linked
// dataset hands out its list's own twin and copies lists from such twins.

#include "databases/automation/BrowserItemTwin.h"
#include "databases/automation/BrowserItemsTwin.h"
#include "databases/automation/LinkedTwins.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseClass.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDatabaseRegistry.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/linked/LinkedDatasetClass.h"
#include "typelibs/documents/DatabaseInterfaceIntf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ovl::test {
namespace linked_browser_items_test {

// The least a database class needs here: names, and a New that makes an ordinary TLinkedDatabase,
// handing it this class object and the interface.
class PlainDatabaseClass : public TLinkedDatabaseClass {
public:
    std::string ClassName() const override { return "TPlainDatabase"; }
    std::string GetTypeName(bool) const override { return "Plain"; }
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override
    {
        return std::make_unique<TLinkedDatabase>(*this, Interface);
    }
};

// The matching dataset class. Its New makes a TLinkedDataset, which the cast in Fixture depends
// on.
class PlainDatasetClass : public TLinkedDatasetClass {
public:
    std::string ClassName() const override { return "TPlainDataset"; }
    std::string GetTypeName() const override { return "Набор"; }
    int GetImageIndex() const override { return 427; }
    std::unique_ptr<TLinkedDatabaseItem> New(TLinkedDatabase& Database,
                                             TLinkedDatabaseFolder* Parent) const override
    {
        return std::make_unique<TLinkedDataset>(*this, Database, Parent);
    }
};

/// An interface with one database whose root holds the dataset "People".
struct Fixture {
    // The order matters: both classes are registered first, the dataset class for this particular
    // database class, and only then is a database created and a dataset put in its root folder.
    Fixture()
    {
        Registry.RegisterLinkedDatabaseClass(DatabaseClass);
        Registry.RegisterLinkedDatabaseItemClass(DatabaseClass, DatasetClass);
        TLinkedDatabase& Database = Interface.CreateDatabase(DatabaseClass);
        // CreateItem answers the general item type. The cast is valid because
        // PlainDatasetClass::New makes nothing but a TLinkedDataset.
        People = &static_cast<TLinkedDataset&>(Database.Root().CreateItem(DatasetClass));
        People->SetName("People");
    }
    // The order of these members is needed. Interface is built from Registry, so Registry comes
    // before it, and as members are destroyed in reverse order the interface goes before the
    // registry and the two class objects.
    PlainDatabaseClass DatabaseClass;
    PlainDatasetClass DatasetClass;
    TLinkedDatabaseRegistry Registry;
    TDatabaseInterface Interface{Registry};
    // Not owned: it points at the dataset inside the interface's database and is valid as long as
    // the fixture is.
    TLinkedDataset* People = nullptr;
};

} // namespace linked_browser_items_test

using namespace linked_browser_items_test;

TEST(LinkedDatasetBrowserItems, TheDatasetHandsOutItsListsOwnTwin)
{
    Fixture f;
    f.People->BrowserItems().Add().SetFieldName("NAME");
    ComPtr<ILinkedDataset> dataset = Com(*f.People);
    // The dataset answers a general interface, so the list interface has to be asked for; the
    // assertion below stops the test if it is not supported.
    ComPtr<IBrowserItems> items = dataset->GetBrowserItems().Value().As<IBrowserItems>();
    ASSERT_TRUE(items);
    // The same object is expected, not an equal one, so changes made through it reach the
    // dataset's own list.
    EXPECT_EQ(items, Com(f.People->BrowserItems()));
    EXPECT_EQ(items->Item(0).Value()->FieldName().Value(), "NAME");
}

TEST(LinkedDatasetBrowserItems, SetBrowserItemsCopiesTheListOfATwin)
{
    Fixture f;
    TBrowserItems source;
    source.Add().SetFieldName("NAME");
    source.AddSeparator("Прочее");
    ComPtr<ILinkedDataset> dataset = Com(*f.People);

    // This goes through the call by name, with the list twin packed in a variant; the typed method
    // is used further down.
    CallByName(*dataset, "SetBrowserItems", {VariantFromInterface(Com(source))}).Value();
    ASSERT_EQ(f.People->BrowserItems().Count(), 2);
    EXPECT_EQ(f.People->BrowserItems().Items(0).FieldName(), "NAME");
    // Changing the source after the call separates a copy from a shared list, which would show
    // "CHANGED" as well.
    source.Items(0).SetFieldName("CHANGED");
    EXPECT_EQ(f.People->BrowserItems().Items(0).FieldName(), "NAME") << "a copy, not shared";

    // A list twin whose list is gone stands for no list: the items empty.
    auto gone = std::make_unique<TBrowserItems>();
    gone->Add();
    // The twin is held past the end of its list, so the dataset is given a valid interface with
    // nothing behind it.
    ComPtr<IBrowserItems> goneTwin = Com(*gone);
    gone.reset();
    dataset->SetBrowserItems(ComPtr<IDispatch>(goneTwin)).Check();
    // The two items copied earlier were still there before this call, so zero means that the call
    // emptied the list.
    EXPECT_EQ(f.People->BrowserItems().Count(), 0);
}

} // namespace ovl::test
