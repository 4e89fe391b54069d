// Dataset links: how they resolve (and fail to), their captions and images,
// the ids a new link takes, list order, the stored form, and the master
// fields offered by sub-links.

#include "databases/interfaces/DatasetLinks.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamXML.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatasetLink.h"
#include "databases/interfaces/SubDatasetLinks.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/tests/TestEngine.h"
#include "platform/dataset/DataSet.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "testsupport/dataset/MemoryDataSet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ovl::test {

namespace DatasetLinksTest {

// The XML text of what Write puts at the root of a fresh stream.
std::string LinksXml(const std::function<void(TPropertyStream&)>& Write)
{
    // S sits outside the inner block because P writes into it through a borrowed reference. The
    // block ends P's life first, and the bytes are copied out afterwards.
    TBytesStream S;
    {
        auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
        Write(*P);
        // The root element, with anything Write left open, has to be closed before the bytes are
        // taken, or the text would lack its closing tags.
        P->CloseAll();
    }
    return std::string(S.Bytes().begin(), S.Bytes().end());
}

// Lets Read read the root of the XML text Text.
void ReadLinksXml(const std::string& Text, const std::function<void(TPropertyStream&)>& Read)
{
    // S is declared before P and so is destroyed after it, which P needs because it borrows the
    // stream.
    TBytesStream S(std::vector<std::uint8_t>(Text.begin(), Text.end()));
    auto P = TPropertyStreamXML::Class().Create(BorrowStream(S), "");
    // Read gets a stream already standing at the root, so a LoadFrom called there finds Count and
    // the Link_N directories by their plain names.
    P->OpenRoot();
    Read(*P);
}

// A list whose owner offers the interfaces it is given.
class OfferingLinks : public TDatasetLinks {
public:
    // Assigning replaces whatever L held. This override would hide the base overload that fills a
    // string list, so the using-declaration brings that overload back for the last test.
    void GetAvailableInterfaces(std::vector<TDatabaseInterface*>& L) const override { L = Offered; }
    using TDatasetLinks::GetAvailableInterfaces;
    // The pointers are borrowed: whoever fills Offered keeps the interfaces alive. Tests may
    // change it after a link is made, because a lookup asks for the offers again.
    std::vector<TDatabaseInterface*> Offered;
};

// Opens as a memory dataset with a key, a text, a memo and a blob field.
TDatasetClass MixedFields()
{
    // A call makes a fresh dataset. With an owner it is inserted there and freed with it; with
    // nullptr the caller has to free it.
    return [](TComponent* AOwner) {
        auto* D = new TMemoryDataSet;
        // Memo and blob fields stand between the others on purpose, so the key field list expected
        // in the last test, ID,NAME,CODE, shows both the filtering and the kept order.
        D->FieldDefs().Add("ID", ftInteger);
        D->FieldDefs().Add("NOTE", ftMemo);
        D->FieldDefs().Add("NAME", ftString, 20);
        D->FieldDefs().Add("PHOTO", ftBlob);
        D->FieldDefs().Add("CODE", ftLargeint);
        if (AOwner != nullptr)
            AOwner->InsertComponent(D);
        return D;
    };
}

// Table in a folder of the second of two offered interfaces.
class Scene {
public:
    // Two interfaces are offered and the table's own one is second, so a lookup has to go by id
    // and cannot just take the first offer.
    Scene()
        : Db(Interface.CreateDatabase(Engine.Database)), Folder(Db.Root().CreateFolder()),
          Table(static_cast<TLinkedDataset&>(Folder.CreateItem(Engine.Table)))
    {
        Table.SetName("Улицы");
        Table.SetDatasetClass(MixedFields());
        List.Offered = {&Other, &Interface};
    }

    // A link of List naming Table.
    TDatasetLink& LinkToTable()
    {
        // With two interfaces offered, Add leaves the ids blank, so all three are set by hand.
        // Interface, database and dataset id together lead to Table.
        TDatasetLink& Link = List.Add(nullptr);
        Link.SetInterfaceID(Interface.Id());
        Link.SetDatabaseID(Db.Id());
        Link.SetDatasetID(Table.ID());
        return Link;
    }

    // The order of these members matters. The interfaces need Engine.Registry, Db needs Interface,
    // Folder needs Db and Table needs Folder. Destruction runs backwards, so List and its links go
    // before the interfaces they point to.
    FakeEngine Engine;
    TDatabaseInterface Other{Engine.Registry};
    TDatabaseInterface Interface{Engine.Registry};
    TLinkedDatabase& Db;
    TLinkedDatabaseFolder& Folder;
    TLinkedDataset& Table;
    OfferingLinks List;
};

// Inheriting Scene gives a test a fresh scene of its own, with members used by plain name; a test
// may also build further scenes locally.
class DatasetLinks : public ::testing::Test, public Scene {};

} // namespace DatasetLinksTest

using namespace DatasetLinksTest;

TEST_F(DatasetLinks, ResolvesThroughTheOffersAndShowsTheDataset)
{
    TDatasetLink& Link = LinkToTable();
    EXPECT_EQ(Link.FindLinkedDataset(), &Table);
    EXPECT_EQ(Link.Name(), "Улицы");
    EXPECT_EQ(Link.Caption(), "Улицы");
    EXPECT_EQ(Link.ImageIndex(), 427);

    TLinkedDataset* Found = nullptr;
    // No owner is passed, so the unique_ptr owns the opened dataset. Found reports separately
    // which linked dataset it came from.
    std::unique_ptr<TDataSet> Opened(Link.OpenDataset(nullptr, Found));
    EXPECT_EQ(Found, &Table);
    ASSERT_NE(Opened, nullptr) << Table.StatusString();
    EXPECT_TRUE(Opened->Active());
}

TEST_F(DatasetLinks, ALinkThatDoesNotResolveAnswersNilAndTheDefaults)
{
    // A case takes a link that resolves and spoils one thing about it. The lambdas capture
    // nothing, so they convert to plain function pointers and reach the scene through their
    // arguments.
    struct Case {
        const char* What;
        void (*Break)(Scene&, TDatasetLink&);
    };
    // The first case clears just the interface id and leaves the other two valid. The last deletes
    // the table after the link was made, which works because the link goes by ids and looks the
    // dataset up anew.
    const Case Cases[] = {
        {"a new link", [](Scene&, TDatasetLink& L) { L.SetInterfaceID(TGUID{}); }},
        {"no interface offered", [](Scene& F, TDatasetLink&) { F.List.Offered = {&F.Other}; }},
        {"no such database", [](Scene&, TDatasetLink& L) { L.SetDatabaseID(99); }},
        {"no such item", [](Scene&, TDatasetLink& L) { L.SetDatasetID(99); }},
        {"the id names a folder", [](Scene& F, TDatasetLink& L) { L.SetDatasetID(F.Folder.ID()); }},
        {"the dataset was deleted", [](Scene& F, TDatasetLink&) { F.Folder.DeleteItem(F.Table); }},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // A scene of its own for the case, since some of the changes, such as deleting the table,
        // cannot be undone for the next one.
        Scene F;
        TDatasetLink& Link = F.LinkToTable();
        C.Break(F, Link);
        EXPECT_EQ(Link.FindLinkedDataset(), nullptr);
        EXPECT_EQ(Link.Name(), "Набор данных");
        EXPECT_EQ(Link.Caption(), "Набор данных");
        EXPECT_EQ(Link.ImageIndex(), 561);
        // Found starts out non-null, so the test sees that a failed opening resets it and does not
        // merely leave it alone.
        TLinkedDataset* Found = &F.Table;
        EXPECT_EQ(Link.OpenDataset(nullptr, Found), nullptr);
        EXPECT_EQ(Found, nullptr);
    }
}

TEST_F(DatasetLinks, ANewLinkHasTheDefaultsAndAPlainListNeverResolves)
{
    // A plain TDatasetLinks offers no interfaces. Even with three valid ids, the link below has
    // nowhere to look them up.
    TDatasetLinks Plain;
    TDatasetLink& Link = Plain.Add(nullptr);
    EXPECT_EQ(Link.AddMode(), damMaster);
    EXPECT_TRUE(Link.ShowCaption());
    EXPECT_EQ(Link.SubLinks().Count(), 0);
    EXPECT_EQ(Link.InterfaceID(), TGUID{});
    Link.SetInterfaceID(Interface.Id());
    Link.SetDatabaseID(Db.Id());
    Link.SetDatasetID(Table.ID());
    EXPECT_EQ(Link.FindLinkedDataset(), nullptr);

    // This link has neither a list nor a temporary owner, so the lookup must end with null before
    // it follows either pointer.
    TDatasetLink Alone(nullptr, nullptr);
    Alone.SetInterfaceID(Interface.Id());
    EXPECT_EQ(Alone.FindLinkedDataset(), nullptr) << "nobody to ask for interfaces";
}

TEST_F(DatasetLinks, TheTemporaryOwnerIsAskedInsteadOfTheOwner)
{
    // Elsewhere is declared before Plain and so outlives the link that points to it as its
    // temporary owner.
    OfferingLinks Elsewhere;
    TDatasetLinks Plain;
    TDatasetLink& Link = Plain.Add(&Elsewhere);
    Link.SetInterfaceID(Interface.Id());
    Link.SetDatabaseID(Db.Id());
    Link.SetDatasetID(Table.ID());
    // Elsewhere offers nothing yet. The same link resolves two lines later, once the offer is
    // there, so the failed lookup was not remembered.
    EXPECT_EQ(Link.FindLinkedDataset(), nullptr);
    Elsewhere.Offered = {&Interface};
    EXPECT_EQ(Link.FindLinkedDataset(), &Table);

    // Link resolves through Elsewhere, yet its sub-link asks Plain, the list Link belongs to, and
    // Plain offers nothing.
    TDatasetLink& Sub = Link.SubLinks().Add(nullptr);
    Sub.SetInterfaceID(Interface.Id());
    Sub.SetDatabaseID(Db.Id());
    Sub.SetDatasetID(Table.ID());
    EXPECT_EQ(Sub.FindLinkedDataset(), nullptr)
        << "sub-links ask the owning link's list, not its temporary owner";
    Plain.Links(0).SubLinks().Clear();
    TDatasetLink& Owned = LinkToTable();
    TDatasetLink& OwnedSub = Owned.SubLinks().Add(nullptr);
    EXPECT_EQ(OwnedSub.InterfaceID(), TGUID{}) << "two interfaces offered: none is chosen";
    OwnedSub.SetInterfaceID(Interface.Id());
    OwnedSub.SetDatabaseID(Db.Id());
    OwnedSub.SetDatasetID(Table.ID());
    // The same route from sub-link to owning link to its list now ends at List, which does offer
    // the interface.
    EXPECT_EQ(OwnedSub.FindLinkedDataset(), &Table);
}

TEST_F(DatasetLinks, ADescriptionEqualToTheNameFollowsLaterRenamings)
{
    TDatasetLink& Link = LinkToTable();
    // The text equals the current name, so it is stored as empty and Caption falls back on Name.
    // After the renaming the caption reads "Проезды"; a stored copy would still read "Улицы".
    Link.SetDescription("Улицы");
    EXPECT_EQ(Link.Description(), "");
    Table.SetName("Проезды");
    EXPECT_EQ(Link.Caption(), "Проезды");
    Link.SetDescription("Мои улицы");
    Table.SetName("Переулки");
    EXPECT_EQ(Link.Caption(), "Мои улицы");
    // The link still resolves here; the default comes from the table's empty name, not from a
    // failed lookup.
    Table.SetName("");
    EXPECT_EQ(Link.Name(), "Набор данных") << "an unnamed dataset shows the default name";
}

TEST_F(DatasetLinks, AddFillsOnlyTheIdsThatAreUnique)
{
    // A separate engine gives interfaces with known numbers of databases: One has a single
    // database, Two has a pair.
    FakeEngine E;
    TDatabaseInterface One{E.Registry};
    TLinkedDatabase& OnlyDb = One.CreateDatabase(E.Database);
    TDatabaseInterface Two{E.Registry};
    Two.CreateDatabase(E.Database);
    Two.CreateDatabase(E.Database);
    struct Case {
        const char* What;
        std::vector<TDatabaseInterface*> Offered;
        TGUID Interface;
        std::int32_t Database;
    };
    // The interface id is filled when one interface is offered, and the database id when that
    // interface also has one database. Otherwise the fields keep the empty GUID and 0.
    const Case Cases[] = {
        {"nothing offered", {}, TGUID{}, 0},
        {"one interface, one database", {&One}, One.Id(), OnlyDb.Id()},
        {"one interface, two databases", {&Two}, Two.Id(), 0},
        {"two interfaces", {&One, &Two}, TGUID{}, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        OfferingLinks L;
        // The offers must be in place before Add, which is where the ids are chosen.
        L.Offered = C.Offered;
        TDatasetLink& Link = L.Add(nullptr);
        EXPECT_EQ(Link.InterfaceID(), C.Interface);
        EXPECT_EQ(Link.DatabaseID(), C.Database);
        EXPECT_EQ(Link.DatasetID(), 0);
    }
}

TEST_F(DatasetLinks, LinksKeepTheirPlaceAsTheyAreMovedAndFreed)
{
    TDatasetLinks L;
    // Made keeps the order of creation while Order reads the list's present order, so comparing
    // pointers shows where a link went.
    std::vector<TDatasetLink*> Made;
    for (int I = 0; I < 3; ++I)
        Made.push_back(&L.Add(nullptr));
    auto Order = [&] {
        std::vector<TDatasetLink*> Now;
        for (int I = 0; I < L.Count(); ++I)
            Now.push_back(&L.Links(I));
        return Now;
    };
    Made[0]->MoveUp();
    Made[2]->MoveDown();
    EXPECT_EQ(Order(), Made) << "nothing moves past the ends";
    // From 0,1,2 this gives 0,2,1. Moving link 0 down then gives 2,0,1, and Move(0, 2) takes the
    // first to the end, back to 0,1,2.
    Made[2]->MoveUp();
    EXPECT_EQ(Order(), (std::vector<TDatasetLink*>{Made[0], Made[2], Made[1]}));
    Made[0]->MoveDown();
    EXPECT_EQ(Order(), (std::vector<TDatasetLink*>{Made[2], Made[0], Made[1]}));
    L.Move(0, 2);
    EXPECT_EQ(Order(), (std::vector<TDatasetLink*>{Made[0], Made[1], Made[2]}));
    EXPECT_THROW(L.Move(0, 7), EListError);
    EXPECT_THROW(L.Move(-1, 0), EListError);
    // Delete accepts -1 and does nothing, while an index past the end throws. Move, just above,
    // throws for -1 too.
    L.Delete(-1);
    EXPECT_THROW(L.Delete(3), EListError);
    EXPECT_EQ(Order(), (std::vector<TDatasetLink*>{Made[0], Made[1], Made[2]}));
    L.Delete(1);
    EXPECT_EQ(Order(), (std::vector<TDatasetLink*>{Made[0], Made[2]}));
    // The link takes itself out of the list as it is destroyed; otherwise the list would keep a
    // dangling pointer and free it again.
    delete Made[0];
    EXPECT_EQ(Order(), (std::vector<TDatasetLink*>{Made[2]})) << "a freed link leaves its list";
    // Without a list there is no place to move within, so both calls must simply return.
    TDatasetLink Free(nullptr, nullptr);
    Free.MoveUp();
    Free.MoveDown();
}

TEST_F(DatasetLinks, AListWithASubLinkIsStoredInItsFixedFormAndReadBack)
{
    const TGUID Id{0x60080012, 0x170B, 0x11D7, {0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A}};
    TDatasetLinks Source;
    TDatasetLink& Link = Source.Add(nullptr);
    Link.SetInterfaceID(Id);
    Link.SetDatabaseID(2);
    Link.SetDatasetID(7);
    Link.SetMasterFields("STREET;HOUSE");
    Link.SetDetailFields("ID;NUM");
    Link.SetAddMode(damAutoinc);
    Link.SetDescription("Дома");
    Link.SetShowCaption(false);
    TDatasetLink& Sub = Link.SubLinks().Add(nullptr);
    Sub.SetDatasetID(9);
    Sub.SetAddMode(damNone);
    // The second link keeps its defaults and shows that they are not written: it is stored as the
    // empty element Link_1.
    Source.Add(nullptr);

    const std::string Xml = LinksXml([&](TPropertyStream& P) { Source.SaveTo(P); });
    // Sub-links are stored inside their link's own directory, as a second Count and Link_0 between
    // AddMode and Description. A link without sub-links writes no Count. The sub-link's AddMode 0
    // is written because damMaster, not damNone, is the default.
    EXPECT_EQ(Xml, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<PropertyStream Version=\"1.0\" Vendor=\"Trelvanex\">\n"
                   "  <Count Value=\"2\"/>\n"
                   "  <Link_0>\n"
                   "    <InterfaceID Value=\"{60080012-170B-11D7-A13A-0050BF5A903A}\"/>\n"
                   "    <DatabaseID Value=\"2\"/>\n"
                   "    <DatasetID Value=\"7\"/>\n"
                   "    <MasterFields Value=\"STREET;HOUSE\"/>\n"
                   "    <DetailFields Value=\"ID;NUM\"/>\n"
                   "    <AddMode Value=\"2\"/>\n"
                   "    <Count Value=\"1\"/>\n"
                   "    <Link_0>\n"
                   "      <DatasetID Value=\"9\"/>\n"
                   "      <AddMode Value=\"0\"/>\n"
                   "    </Link_0>\n"
                   "    <Description Value=\"Дома\"/>\n"
                   "    <ShowCaption Value=\"False\"/>\n"
                   "  </Link_0>\n"
                   "  <Link_1/>\n"
                   "</PropertyStream>\n");

    TDatasetLinks Read;
    // A link already present shows that loading replaces the list: the count below is 2, not 3.
    Read.Add(nullptr);
    ReadLinksXml(Xml, [&](TPropertyStream& P) { Read.LoadFrom(P, nullptr); });
    // Saving the loaded list again compares every stored property at once. The owner checks that
    // follow cover what the text cannot show.
    EXPECT_EQ(LinksXml([&](TPropertyStream& P) { Read.SaveTo(P); }), Xml);
    ASSERT_EQ(Read.Count(), 2);
    EXPECT_EQ(Read.Links(0).SubLinks().Links(0).Owner(), &Read.Links(0).SubLinks());
    EXPECT_EQ(Read.Links(0).SubLinks().Owner(), &Read.Links(0));

    TDatasetLinks Copy;
    OfferingLinks Temp;
    Copy.Assign(Source, &Temp);
    EXPECT_EQ(Copy.Links(0).TempOwner(), &Temp);
    EXPECT_EQ(Copy.Links(0).MasterFields(), "STREET;HOUSE");
    // The temporary owner goes to the top-level links and is not passed down to their sub-links.
    EXPECT_EQ(Copy.Links(0).SubLinks().Links(0).TempOwner(), nullptr);

    // Clearing the target before copying would lose the links when source and target are the same
    // list. The temporary owner is still replaced, here by null.
    Copy.Assign(Copy, nullptr);
    ASSERT_EQ(Copy.Count(), 2) << "a list given itself keeps its links";
    EXPECT_EQ(Copy.Links(0).TempOwner(), nullptr);
    EXPECT_EQ(Copy.Links(0).MasterFields(), "STREET;HOUSE");
}

TEST_F(DatasetLinks, MissingItemsAndDirectoriesReadAsTheDefaults)
{
    TDatasetLinks Read;
    // Count promises three links but Link_1 is absent, so Link_2 is read into index 1. Its mode 7
    // is no known value and reads as damNone, whereas a missing AddMode reads as damMaster.
    ReadLinksXml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<PropertyStream Version=\"1.0\" Vendor=\"Trelvanex\">\n"
                 "  <Count Value=\"3\"/>\n"
                 "  <Link_0>\n    <DatasetID Value=\"4\"/>\n  </Link_0>\n"
                 "  <Link_2>\n    <AddMode Value=\"7\"/>\n  </Link_2>\n"
                 "</PropertyStream>\n",
                 [&](TPropertyStream& P) { Read.LoadFrom(P, nullptr); });
    ASSERT_EQ(Read.Count(), 2) << "the missing Link_1 is skipped";
    EXPECT_EQ(Read.Links(0).DatasetID(), 4);
    EXPECT_EQ(Read.Links(0).AddMode(), damMaster);
    EXPECT_TRUE(Read.Links(0).ShowCaption());
    EXPECT_EQ(Read.Links(1).AddMode(), damNone) << "an unknown mode makes no detail records";
}

TEST_F(DatasetLinks, SubLinksOfferTheKeyFieldsOfTheOwningLinksDataset)
{
    TStringList Fields;
    // The leftover entry shows that the list is emptied even when the owning link resolves to
    // nothing.
    Fields.Add("stale");
    TDatasetLink& Unresolved = List.Add(nullptr);
    Unresolved.SubLinks().GetAvailableFields(Fields, 0);
    EXPECT_EQ(Fields.Count(), 0);

    LinkToTable().SubLinks().GetAvailableFields(Fields, 0);
    EXPECT_EQ(Fields.CommaText(), "ID,NAME,CODE") << "BLOB and memo fields are no keys";
    // The field names come from a dataset opened just for the question, and none may stay behind
    // on the table.
    EXPECT_EQ(Table.DatasetCount(), 0) << "the dataset opened for the list is freed";

    Db.Root().CreateItem(Engine.Table);
    TSubDatasetLinks Orphan(nullptr);
    // Fields still holds three names from the call before, so a count of 0 means they were cleared
    // for want of an owning link.
    Orphan.GetAvailableFields(Fields, 0);
    EXPECT_EQ(Fields.Count(), 0);
    TStringList Locations;
    Orphan.GetAvailableInterfaces(Locations);
    EXPECT_EQ(Locations.Count(), 0);
    List.GetAvailableInterfaces(Locations);
    ASSERT_EQ(Locations.Count(), 2);
    // The string is the interface's location and the object is the interface itself, in the order
    // of the offers, so index 1 is Interface.
    EXPECT_EQ(Locations.Objects(1), &Interface);
    EXPECT_EQ(Locations.Strings(1), Interface.Location());
}

} // namespace ovl::test
