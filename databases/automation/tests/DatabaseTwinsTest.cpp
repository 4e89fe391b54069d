// The twins of database interfaces: every member of each interface through
// the interface and by name, in the interface's order, against the model it
// leaves behind; the same calls once the object is gone; ids, folders and
// datasets found or not, and the datasets a twin opens.

#include "databases/automation/DatabaseInterfaceTwin.h"
#include "databases/automation/DatabaseInterfacesTwin.h"
#include "databases/automation/DatasetLinkTwin.h"
#include "databases/automation/DatasetLinksTwin.h"
#include "databases/automation/LinkedTwins.h"
#include "databases/automation/tests/DatasetTwinFixture.h"
#include "databases/automation/tests/LinkedModelFixture.h"
#include "databases/browser/BrowserItem.h"
#include "databases/browser/BrowserItems.h"
#include "databases/interfaces/SubDatasetLinks.h"
#include "typelibs/documents/DatasetIntf.h"

#include <filesystem>
#include <memory>
#include <vector>

namespace ovl::test::database_twins_test {
namespace {

using M = TLinkedModel&;
using R = const ComResult<Variant>&;

/// Files of the cases that read and write interfaces, one folder for all.
const TestFolder& Files()
{
    // Made at the first call and kept until the program ends, so the paths captured in the tables
    // stay valid. Files stay between runs too: a case that loads one writes it in its arrange
    // step, and the two tables use different file names.
    static const TestFolder folder;
    return folder;
}
std::string FileOf(const char* name)
{
    return Files() / name;
}

// Compares texts, not variant types: an answer of 2 in whatever integer type matches Gives(2),
// because both sides become "2". The expected value is captured by copy, since the checker is
// stored in a table and runs after this call has returned.
auto Gives(Variant expected)
{
    return [expected](R r, M) {
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        EXPECT_EQ(VarToStr(r.Value()), VarToStr(expected));
    };
}
// The ASSERT leaves the lambda when the call failed, so `after` sees the model only after a
// success. It judges what the call left behind in the model; the answer's own value is not
// compared.
auto OkAnd(std::function<void(M)> after)
{
    return [after](R r, M m) {
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        after(m);
    };
}
// For calls that must report an error on a live object. CheckConnected gets there after its
// arrange step drops the connection; CheckDisconnected needs no arranging, because a fresh model
// is already connected. Once the database is gone, both are held to the neutral answer None
// instead.
auto Fails()
{
    return [](R r, M) { EXPECT_TRUE(r.Failed()); };
}
/// An answer holding an interface I whose GetName gives `name`.
template <class I> auto Named(std::string name)
{
    return [name](R r, M) {
        ComPtr<I> twin = IntfOf<I>(r);
        // A null twin stops here with the call's message, before GetName would be called through
        // it.
        ASSERT_TRUE(twin) << r.Message();
        EXPECT_EQ(twin->GetName().Value(), name);
    };
}

// The neutral answers for members whose object is gone: Nil where an interface is returned, None
// where there is no value, Empty where the answer is text. Numbers and flags are written out in
// the cases. Nil also serves as the null argument in calls by name.
const Variant Nil = VariantFromInterface(ComPtr<IUnknown>());
const Variant None;
const Variant Empty = Variant("");

/// Runs the table of interface I: the order of its members, each member
/// both ways on a fresh model, then each on a fresh model whose object was
/// destroyed by `kill`.
template <class I>
void RunTable(const std::vector<TMemberCase<I, TLinkedModel>>& cases,
              const std::function<ComPtr<I>(M)>& twinOf, const std::function<void(M)>& kill)
{
    // The table is checked before its cases run. A member added to the interface needs a case at
    // the same place in the table.
    ExpectTableOrder<I>(cases);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each way gets its own model, because a setter called twice on one model would pass the
        // second time on the strength of the first. SetName by name, for example, has to turn
        // "main" into "база" by itself.
        for (bool byName : {false, true}) {
            SCOPED_TRACE(byName ? "by name" : "through the interface");
            // The clipboard is shared by all models, so what one run copied would reach the next.
            // Cases that expect CanPasteFromClipboard to give false, and copy cases that expect it
            // to turn true, need it empty at the start. The clearing comes before Arrange, which
            // may fill it.
            TClipboard().Clear();
            TLinkedModel m;
            // Arrange is optional. It works on the model directly and runs before the twin is
            // made, so only the call under test goes through the twin.
            if (c.Arrange)
                c.Arrange(m);
            ComPtr<I> twin = twinOf(m);
            // Both ways end in a result holding a Variant: CallByName gives one, and ByInterface
            // wraps the typed answer with AsVariant. That lets one Check judge both.
            c.Check(byName ? CallByName(*twin, c.Name, c.Args) : c.ByInterface(*twin), m);
        }
        // This pass skips Arrange, because the neutral answer must not depend on what the object
        // held. The twin has to be taken while the object is alive; only then may `kill` destroy
        // it. One detached twin serves both calls, since there is no object left for the first to
        // change.
        TLinkedModel m;
        ComPtr<I> twin = twinOf(m);
        kill(m);
        ExpectNeutral(c.ByInterface(*twin), c.Neutral);
        ExpectNeutral(CallByName(*twin, c.Name, c.Args), c.Neutral);
    }
}

class DatabaseTwinsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry has to be running before a case asks for a twin. The clipboard is cleared
        // here as well for the tests that do not go through RunTable.
        StartedComponentOwner();
        TClipboard().Clear();
    }
};

// ---- IDatabaseInterfaces ---------------------------------------------------------

TEST_F(DatabaseTwinsTest, TheSetOfInterfaces)
{
    using I = IDatabaseInterfaces;
    const std::string file = FileOf("set.gdi");
    // Saves the model's own interface so that a case can load it back. The model comes in as an
    // argument because RunTable builds a new one for each run.
    auto written = [file](M m) { m.Interface->SaveCopyTo(file, m.Formats); };
    // A case gives, in this order, the member's name, the arguments for the call by name, the
    // typed call, the check, the neutral answer and, where needed, the arrange step. Arguments
    // stand there twice, as variants and inside the typed call, and must agree, or the two ways
    // would test different calls.
    const std::vector<TMemberCase<I, TLinkedModel>> cases = {
        {"AddNew",
         {},
         [](I& i) { return AsVariant(i.AddNew()); },
         [](R r, M m) {
             ASSERT_TRUE(IntfOf<IDatabaseInterface>(r)) << r.Message();
             EXPECT_EQ(m.Set->Count(), 2);
         },
         Nil},
        {"AddFromFile",
         {Variant(file)},
         [file](I& i) { return AsVariant(i.AddFromFile(file)); },
         [](R r, M m) {
             // The file was written from the model's own interface, so the added one has the same
             // name and the name cannot tell them apart. The count, going from 1 to 2, shows that
             // a second one was really added.
             Named<IDatabaseInterface>("Города")(r, m);
             EXPECT_EQ(m.Set->Count(), 2);
         },
         Nil,
         written},
        {"Delete",
         {Variant(0)},
         [](I& i) { return AsVariant(i.Delete(0)); },
         OkAnd([](M m) { EXPECT_EQ(m.Set->Count(), 0); }),
         None},
        {"MakeInternal",
         {Variant(1)},
         [](I& i) { return AsVariant(i.MakeInternal(1)); },
         OkAnd([](M m) { EXPECT_TRUE(m.Set->Clients(1).IsInternal()); }),
         None,
         [written, file](M m) {
             // The case asks for index 1, which a fresh model does not have. Adding the file's
             // interface creates it, and the file must be written before it can be added.
             written(m);
             m.Set->AddFromFile(file);
         }},
        {"Clear",
         {},
         [](I& i) { return AsVariant(i.Clear()); },
         OkAnd([](M m) { EXPECT_EQ(m.Set->Count(), 0); }),
         None},
        {"FindInterfaceByID",
         {Variant(ModelInterfaceIDText)},
         [](I& i) { return AsVariant(i.FindInterfaceByID(ModelInterfaceIDText)); },
         Named<IDatabaseInterface>("Города"),
         Nil},
        {"FindInterface",
         {Variant("Города")},
         [](I& i) { return AsVariant(i.FindInterface("Города")); },
         Named<IDatabaseInterface>("Города"),
         Nil},
        {"FindDatabaseByID",
         {Variant(ModelInterfaceIDText), Variant(1)},
         [](I& i) { return AsVariant(i.FindDatabaseByID(ModelInterfaceIDText, 1)); },
         Named<ILinkedDatabase>("main"),
         Nil},
        {"FindDatabase",
         {Variant("Города"), Variant("main")},
         [](I& i) { return AsVariant(i.FindDatabase("Города", "main")); },
         Named<ILinkedDatabase>("main"),
         Nil},
        {"FindDatasetByID",
         {Variant(ModelInterfaceIDText), Variant(1), Variant(12)},
         [](I& i) { return AsVariant(i.FindDatasetByID(ModelInterfaceIDText, 1, 12)); },
         Named<ILinkedDataset>("town by id"),
         Nil},
        {"FindDataset",
         {Variant("Города"), Variant("main"), Variant("towns")},
         [](I& i) { return AsVariant(i.FindDataset("Города", "main", "towns")); },
         Named<ILinkedDataset>("towns"),
         Nil},
        {"PasteFromClipboard",
         {},
         [](I& i) { return AsVariant(i.PasteFromClipboard()); },
         [](R r, M m) {
             Named<IDatabaseInterface>("Города")(r, m);
             EXPECT_EQ(m.Set->Count(), 2);
         },
         Nil,
         [](M m) { m.Interface->CopyToClipboard(m.Formats); }},
        {"CanPasteFromClipboard",
         {},
         [](I& i) { return AsVariant(i.CanPasteFromClipboard()); },
         Gives(true),
         false,
         [](M m) { m.Interface->CopyToClipboard(m.Formats); }},
        {"GetCount", {}, [](I& i) { return AsVariant(i.GetCount()); }, Gives(1), 0},
        {"GetInterface",
         {Variant(0)},
         [](I& i) { return AsVariant(i.GetInterface(0)); },
         Named<IDatabaseInterface>("Города"),
         Nil},
    };
    RunTable<I>(
        cases, [](M m) { return Com(*m.Set); },
        [](M m) {
            // The links go first, since they point by id at datasets of this set. Resetting the
            // set then destroys the object under the twin that RunTable still holds.
            m.Links.reset();
            m.Set.reset();
        });
}

// ---- IDatabaseInterface ----------------------------------------------------------

TEST_F(DatabaseTwinsTest, OneInterface)
{
    using I = IDatabaseInterface;
    const std::string file = FileOf("one.gdi");
    auto written = [file](M m) { m.Interface->SaveCopyTo(file, m.Formats); };
    const std::vector<TMemberCase<I, TLinkedModel>> cases = {
        {"SaveCopyTo",
         {Variant(file)},
         [file](I& i) { return AsVariant(i.SaveCopyTo(file)); },
         OkAnd([file](M m) {
             // The arrange step removes the file, because the run through the interface comes
             // first and would leave one for the run by name to find. Its existence therefore
             // proves that this very call wrote it.
             EXPECT_TRUE(std::filesystem::exists(file));
             EXPECT_EQ(m.Interface->FileName(), "") << "a copy leaves the interface";
         }),
         None,
         [file](M) { std::filesystem::remove(file); }},
        {"LoadFromFile",
         {Variant(file)},
         [file](I& i) { return AsVariant(i.LoadFromFile(file)); },
         OkAnd([](M m) {
             EXPECT_EQ(m.Interface->Name(), "Города");
             EXPECT_EQ(m.Interface->DatabaseCount(), 2) << "the file's database is added";
         }),
         None,
         [written](M m) {
             // The file is written before the rename, so it holds "Города" while the interface is
             // called "Другое". In the other order the name check could not tell a load from no
             // load at all.
             written(m);
             m.Interface->SetName("Другое");
         }},
        {"Save",
         {},
         [](I& i) { return AsVariant(i.Save()); },
         OkAnd([file](M m) {
             // Save takes no path and writes to the file named by SaveAsToFile in the arrange
             // step. Reading it back into a separate interface shows what is on disk and not what
             // is in memory: "Новое" was set after the first write, so only Save can have put it
             // there.
             EXPECT_FALSE(m.Interface->Modified());
             TDatabaseInterface read(m.Engines.Registry);
             read.LoadFromFile(file, m.Formats);
             EXPECT_EQ(read.Name(), "Новое");
         }),
         None,
         [file](M m) {
             m.Interface->SaveAsToFile(file, m.Formats);
             m.Interface->SetName("Новое");
         }},
        {"SaveAsToFile",
         {Variant(file)},
         [file](I& i) { return AsVariant(i.SaveAsToFile(file)); },
         OkAnd([file](M m) { EXPECT_EQ(m.Interface->FileName(), file); }),
         None},
        {"LoadFromAs",
         {Variant(file)},
         [file](I& i) { return AsVariant(i.LoadFromAs(file)); },
         OkAnd([file](M m) { EXPECT_EQ(m.Interface->FileName(), file); }),
         None,
         written},
        {"CopyToClipboard",
         {},
         [](I& i) { return AsVariant(i.CopyToClipboard()); },
         OkAnd([](M) { EXPECT_TRUE(TDatabaseInterface::CanPasteFromClipboard()); }),
         None},
        {"PasteFromClipboard",
         {},
         [](I& i) { return AsVariant(i.PasteFromClipboard()); },
         OkAnd([](M m) { EXPECT_EQ(m.Interface->DatabaseCount(), 2); }),
         None,
         [](M m) { m.Interface->CopyToClipboard(m.Formats); }},
        {"CanPasteFromClipboard",
         {},
         [](I& i) { return AsVariant(i.CanPasteFromClipboard()); },
         Gives(false),
         false},
        {"FindDatabase",
         {Variant("main")},
         [](I& i) { return AsVariant(i.FindDatabase("main")); },
         Named<ILinkedDatabase>("main"),
         Nil},
        {"FindDatabaseByID",
         {Variant(1)},
         [](I& i) { return AsVariant(i.FindDatabaseByID(1)); },
         Named<ILinkedDatabase>("main"),
         Nil},
        {"Clear",
         {},
         [](I& i) { return AsVariant(i.Clear()); },
         OkAnd([](M m) { EXPECT_EQ(m.Interface->DatabaseCount(), 0); }),
         None},
        {"GetDatabaseCount", {}, [](I& i) { return AsVariant(i.GetDatabaseCount()); }, Gives(1), 0},
        {"GetDatabase",
         {Variant(0)},
         [](I& i) { return AsVariant(i.GetDatabase(0)); },
         Named<ILinkedDatabase>("main"),
         Nil},
        {"GetFileName", {}, [](I& i) { return AsVariant(i.GetFileName()); }, Gives(""), Empty},
        {"GetName", {}, [](I& i) { return AsVariant(i.GetName()); }, Gives("Города"), Empty},
        {"SetName",
         {Variant("Реки")},
         [](I& i) { return AsVariant(i.SetName("Реки")); },
         OkAnd([](M m) { EXPECT_EQ(m.Interface->Name(), "Реки"); }),
         None},
        {"GetPassword",
         {},
         [](I& i) { return AsVariant(i.GetPassword()); },
         Gives("тайна"),
         Empty,
         [](M m) { m.Interface->SetPassword("тайна"); }},
        {"SetPassword",
         {Variant("тайна")},
         [](I& i) { return AsVariant(i.SetPassword("тайна")); },
         OkAnd([](M m) { EXPECT_EQ(m.Interface->Password(), "тайна"); }),
         None},
        {"GetCopyright",
         {},
         [](I& i) { return AsVariant(i.GetCopyright()); },
         Gives("(c)"),
         Empty,
         [](M m) { m.Interface->SetCopyright("(c)"); }},
        {"SetCopyright",
         {Variant("(c)")},
         [](I& i) { return AsVariant(i.SetCopyright("(c)")); },
         OkAnd([](M m) { EXPECT_EQ(m.Interface->Copyright(), "(c)"); }),
         None},
        {"GetLocation",
         {},
         [](I& i) { return AsVariant(i.GetLocation()); },
         [](R r, M m) { Gives(Variant(m.Interface->Location()))(r, m); },
         Empty},
        {"GetProtected", {}, [](I& i) { return AsVariant(i.GetProtected()); }, Gives(false), true},
        {"GetModified",
         {},
         [](I& i) { return AsVariant(i.GetModified()); },
         Gives(true),
         false,
         [](M m) { m.Interface->SetModified(true); }},
        {"SetModified",
         {Variant(false)},
         [](I& i) { return AsVariant(i.SetModified(false)); },
         OkAnd([](M m) { EXPECT_FALSE(m.Interface->Modified()); }),
         None,
         [](M m) { m.Interface->SetModified(true); }},
        {"GetAuthor",
         {},
         [](I& i) { return AsVariant(i.GetAuthor()); },
         Gives("Ира"),
         Empty,
         [](M m) { m.Interface->SetAuthor("Ира"); }},
        {"SetAuthor",
         {Variant("Ира")},
         [](I& i) { return AsVariant(i.SetAuthor("Ира")); },
         OkAnd([](M m) { EXPECT_EQ(m.Interface->Author(), "Ира"); }),
         None},
        {"GetNotes",
         {},
         [](I& i) { return AsVariant(i.GetNotes()); },
         Gives("заметка"),
         Empty,
         [](M m) { m.Interface->SetNotes("заметка"); }},
        {"SetNotes",
         {Variant("заметка")},
         [](I& i) { return AsVariant(i.SetNotes("заметка")); },
         OkAnd([](M m) { EXPECT_EQ(m.Interface->Notes(), "заметка"); }),
         None},
        {"GetInternal", {}, [](I& i) { return AsVariant(i.GetInternal()); }, Gives(true), true},
        {"GetInterfaces",
         {},
         [](I& i) { return AsVariant(i.GetInterfaces()); },
         [](R r, M m) { EXPECT_EQ(IntfOf<IDatabaseInterfaces>(r), Com(*m.Set)); },
         Nil},
        {"GetID",
         {},
         [](I& i) { return AsVariant(i.GetID()); },
         Gives(ModelInterfaceIDText),
         Empty},
    };
    // Deleting the interface destroys it while its set lives on. Even so, GetInterfaces on the
    // detached twin must give null and not the set, because the twin's way to the set went with
    // its object.
    RunTable<I>(
        cases, [](M m) { return Com(*m.Interface); }, [](M m) { m.Set->Delete(0); });
}

// ---- ILinkedDatabase -------------------------------------------------------------

TEST_F(DatabaseTwinsTest, ALinkedDatabase)
{
    using I = ILinkedDatabase;
    // The null folder for the typed calls of InsertItems and InsertQueries; the calls by name pass
    // Nil in its place.
    const ComPtr<IDispatch> none;
    // A fresh database is connected and not locked, and the cases build on that: Lock brings the
    // count to 1, while Unlock locks in its arrange step and must come back to 0. A detached twin
    // answers -1 for the lock count, which no longer looks like an unlocked database.
    const std::vector<TMemberCase<I, TLinkedModel>> cases = {
        {"GetImageIndex", {}, [](I& i) { return AsVariant(i.GetImageIndex()); }, Gives(1519), -1},
        {"GetTypeName",
         {Variant(true)},
         [](I& i) { return AsVariant(i.GetTypeName(true)); },
         Gives("BDE-соединение"),
         Empty},
        {"InsertItems",
         {Nil},
         [none](I& i) { return AsVariant(i.InsertItems(none)); },
         [](R r, M m) {
             // An ASSERT inside Gives leaves only Gives, so the lines below run even if the call
             // failed.
             Gives(true)(r, m);
             // A fresh root holds two items, so the inserted one is the third, at index 2. The
             // ASSERT keeps the next line from reading an item that is not there. The dialog's
             // choice is "towns", and the item made from it is named "Towns".
             ASSERT_EQ(m.Database->Root().ItemCount(), 3) << "into the root";
             EXPECT_EQ(m.Database->Root().Items(2).Name(), "Towns");
         },
         false,
         [](M m) { m.Engines.Dialogs.Chosen = {"towns"}; }},
        {"InsertQueries",
         {Nil},
         [none](I& i) { return AsVariant(i.InsertQueries(none)); },
         Gives(false),
         false},
        {"GetDatabaseInterface",
         {},
         [](I& i) { return AsVariant(i.GetDatabaseInterface()); },
         Named<IDatabaseInterface>("Города"),
         Nil},
        {"FindItem",
         {Variant("Справочники")},
         [](I& i) { return AsVariant(i.FindItem("Справочники")); },
         Named<ILinkedDatabaseItem>("Справочники"),
         Nil},
        {"FindItemByID",
         {Variant(11)},
         [](I& i) { return AsVariant(i.FindItemByID(11)); },
         Named<ILinkedDatabaseItem>("towns"),
         Nil},
        {"FindDataset",
         {Variant("towns")},
         [](I& i) { return AsVariant(i.FindDataset("towns")); },
         Named<ILinkedDataset>("towns"),
         Nil},
        {"FindDatasetByID",
         {Variant(12)},
         [](I& i) { return AsVariant(i.FindDatasetByID(12)); },
         Named<ILinkedDataset>("town by id"),
         Nil},
        {"NeedConnected",
         {},
         [](I& i) { return AsVariant(i.NeedConnected()); },
         OkAnd([](M m) { EXPECT_TRUE(m.Database->Connected()); }),
         None,
         [](M m) { m.Database->SetConnected(false); }},
        {"CheckConnected",
         {},
         [](I& i) { return AsVariant(i.CheckConnected()); },
         Fails(),
         None,
         [](M m) { m.Database->SetConnected(false); }},
        {"CheckDisconnected",
         {},
         [](I& i) { return AsVariant(i.CheckDisconnected()); },
         Fails(),
         None},
        {"CopyToClipboard",
         {},
         [](I& i) { return AsVariant(i.CopyToClipboard()); },
         OkAnd([](M) { EXPECT_TRUE(TLinkedDatabase::CanPasteFromClipboard()); }),
         None},
        {"Lock",
         {},
         [](I& i) { return AsVariant(i.Lock()); },
         OkAnd([](M m) { EXPECT_EQ(m.Database->LockCount(), 1); }),
         None},
        {"Unlock",
         {},
         [](I& i) { return AsVariant(i.Unlock()); },
         OkAnd([](M m) { EXPECT_EQ(m.Database->LockCount(), 0); }),
         None,
         [](M m) { m.Database->Lock(); }},
        {"GetLockCount",
         {},
         [](I& i) { return AsVariant(i.GetLockCount()); },
         Gives(1),
         -1,
         [](M m) { m.Database->Lock(); }},
        {"GetRoot",
         {},
         [](I& i) { return AsVariant(i.GetRoot()); },
         [](R r, M) {
             ComPtr<ILinkedDatabaseFolder> root = IntfOf<ILinkedDatabaseFolder>(r);
             ASSERT_TRUE(root) << r.Message();
             EXPECT_EQ(root->GetItemCount().Value(), 2);
         },
         Nil},
        {"GetName", {}, [](I& i) { return AsVariant(i.GetName()); }, Gives("main"), Empty},
        {"SetName",
         {Variant("база")},
         [](I& i) { return AsVariant(i.SetName("база")); },
         OkAnd([](M m) { EXPECT_EQ(m.Database->Name(), "база"); }),
         None},
        {"GetIndex", {}, [](I& i) { return AsVariant(i.GetIndex()); }, Gives(0), -1},
        {"GetStatus",
         {},
         [](I& i) { return AsVariant(i.GetStatus()); },
         Gives(int(ldsConnected)),
         0},
        {"GetStatusString",
         {},
         [](I& i) { return AsVariant(i.GetStatusString()); },
         [](R r, M m) { Gives(Variant(m.Database->StatusString()))(r, m); },
         Empty},
        {"GetConnected", {}, [](I& i) { return AsVariant(i.GetConnected()); }, Gives(true), false},
        {"GetLoginPrompt",
         {},
         [](I& i) { return AsVariant(i.GetLoginPrompt()); },
         Gives(false),
         false},
        {"SetLoginPrompt",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetLoginPrompt(true)); },
         OkAnd([](M m) { EXPECT_TRUE(m.Database->LoginPrompt()); }),
         None},
        {"GetKeepConnection",
         {},
         [](I& i) { return AsVariant(i.GetKeepConnection()); },
         Gives(true),
         false,
         [](M m) { m.Database->SetKeepConnection(true); }},
        {"SetKeepConnection",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetKeepConnection(true)); },
         OkAnd([](M m) { EXPECT_TRUE(m.Database->KeepConnection()); }),
         None},
        {"GetID", {}, [](I& i) { return AsVariant(i.GetID()); }, Gives(1), 0},
    };
    // DeleteDatabase destroys the database alone; the interface that held it stays alive.
    RunTable<I>(
        cases, [](M m) { return Com(*m.Database); },
        [](M m) { m.Interface->DeleteDatabase(*m.Database); });
}

// ---- ILinkedDatabaseItem and ILinkedDatabaseFolder -----------------------------

/// The members every item interface begins with, on the item `of` gives.
template <class I>
std::vector<TMemberCase<I, TLinkedModel>> ItemCases(std::function<TLinkedDatabaseItem&(M)> of,
                                                    const char* name, int id)
{
    // These cases open the tables of folders and datasets, and the caller appends the members of
    // its own interface. `of` finds the item anew in whatever model it is given, since RunTable
    // builds several, and is captured by copy because the cases outlive this call. `name` and `id`
    // must be those of the item in a fresh model.
    return {
        {"GetImageIndex",
         {},
         [](I& i) { return AsVariant(i.GetImageIndex()); },
         [of](R r, M m) { Gives(of(m).GetImageIndex())(r, m); },
         -1},
        {"GetTypeName",
         {},
         [](I& i) { return AsVariant(i.GetTypeName()); },
         [of](R r, M m) { Gives(Variant(of(m).GetTypeName()))(r, m); },
         Empty},
        {"CopyToClipboard",
         {},
         [](I& i) { return AsVariant(i.CopyToClipboard()); },
         OkAnd([](M) { EXPECT_TRUE(TLinkedDatabaseFolder::CanPasteFromClipboard()); }),
         None},
        {"GetLinkedDatabase",
         {},
         [](I& i) { return AsVariant(i.GetLinkedDatabase()); },
         Named<ILinkedDatabase>("main"),
         Nil},
        {"GetParent",
         {},
         [](I& i) { return AsVariant(i.GetParent()); },
         [of](R r, M m) {
             ComPtr<ILinkedDatabaseFolder> p = IntfOf<ILinkedDatabaseFolder>(r);
             ASSERT_TRUE(p) << r.Message();
             // Twins are compared by pointer. The same folder asked for twice gives the same twin,
             // so equality means that the answer is the item's own parent and not merely a folder
             // like it.
             EXPECT_EQ(p, Com(*of(m).Parent()));
         },
         Nil},
        {"GetID", {}, [](I& i) { return AsVariant(i.GetID()); }, Gives(id), 0},
        {"GetName", {}, [](I& i) { return AsVariant(i.GetName()); }, Gives(name), Empty},
        {"SetName",
         {Variant("новое")},
         [](I& i) { return AsVariant(i.SetName("новое")); },
         OkAnd([of](M m) { EXPECT_EQ(of(m).Name(), "новое"); }),
         None},
    };
}

TEST_F(DatabaseTwinsTest, AFolderOfALinkedDatabase)
{
    using I = ILinkedDatabaseFolder;
    // The return type has to be spelled out: with a deduced one the lambda would return by value,
    // and the checks need a reference to the item inside the model.
    auto cases =
        ItemCases<I>([](M m) -> TLinkedDatabaseItem& { return *m.Folder1; }, "Справочники", 10);
    // Folder1 starts with one item, the dataset towns. The numbers below follow from it: 1 for
    // GetItemCount, 2 after CreateFolder or a paste, 0 after Clear. The paste cases copy the
    // dataset itself, so a folder must accept a single copied item.
    std::vector<TMemberCase<I, TLinkedModel>> own = {
        {"GetItemCount", {}, [](I& i) { return AsVariant(i.GetItemCount()); }, Gives(1), 0},
        {"GetItem",
         {Variant(0)},
         [](I& i) { return AsVariant(i.GetItem(0)); },
         Named<ILinkedDatabaseItem>("towns"),
         Nil},
        {"Clear",
         {},
         [](I& i) { return AsVariant(i.Clear()); },
         OkAnd([](M m) { EXPECT_EQ(m.Folder1->ItemCount(), 0); }),
         None},
        {"CreateFolder",
         {},
         [](I& i) { return AsVariant(i.CreateFolder()); },
         OkAnd([](M m) { EXPECT_EQ(m.Folder1->ItemCount(), 2); }),
         Nil},
        {"PasteFromClipboard",
         {},
         [](I& i) { return AsVariant(i.PasteFromClipboard()); },
         OkAnd([](M m) { EXPECT_EQ(m.Folder1->ItemCount(), 2); }),
         Nil,
         [](M m) { m.Table->CopyToClipboard(m.Formats); }},
        {"CanPasteFromClipboard",
         {},
         [](I& i) { return AsVariant(i.CanPasteFromClipboard()); },
         Gives(true),
         false,
         [](M m) { m.Table->CopyToClipboard(m.Formats); }},
    };
    // The common members come first in the interface, and the table must keep that order, so the
    // folder's own cases are put after them.
    cases.insert(cases.end(), own.begin(), own.end());
    RunTable<I>(
        cases, [](M m) { return Com(*m.Folder1); },
        [](M m) { m.Database->Root().DeleteItem(*m.Folder1); });
}

TEST_F(DatabaseTwinsTest, TheRootHasNoParent)
{
    TLinkedModel m;
    ComPtr<ILinkedDatabaseFolder> root = Com(m.Database->Root());
    // For a living root a missing parent is an error and not a null answer. Null is what the
    // tables expect from a twin whose object is gone, so a caller can tell the two apart.
    EXPECT_TRUE(root->GetParent().Failed());
    EXPECT_TRUE(CallByName(*root, "GetParent").Failed());
}

// ---- ILinkedDataset --------------------------------------------------------------

TEST_F(DatabaseTwinsTest, ADatasetOfALinkedDatabase)
{
    using I = ILinkedDataset;
    auto cases = ItemCases<I>([](M m) -> TLinkedDatabaseItem& { return *m.Table; }, "towns", 11);
    // Open gives a raw pointer, and the model's Opened member takes it over. The dataset thus
    // stays open, and listed by the table, until the check is done; held in a local of this
    // lambda, it would be gone before the call under test.
    auto opened = [](M m) { m.Opened.reset(m.Table->Open(nullptr, false)); };
    auto withItem = [](M m) {
        // Puts one browser item in place so that the setters given null have something to empty.
        // Without it a count of 0 afterwards would prove nothing, which is why the ASSERT makes
        // sure that the item arrived.
        m.Table->BrowserItems().Add().SetFieldName("name");
        ASSERT_EQ(m.Table->BrowserItems().Count(), 1);
    };
    const ComPtr<IDispatch> noItems;
    std::vector<TMemberCase<I, TLinkedModel>> own = {
        {"Open",
         {},
         [](I& i) { return AsVariant(i.Open()); },
         [](R r, M m) {
             // The answer is a twin of a dataset opened by this very call. The table lists that
             // dataset while it is open, and `r` still holds the twin, hence a DatasetCount of 1
             // here.
             ComPtr<IDataset> d = IntfOf<IDataset>(r);
             ASSERT_TRUE(d) << r.Message();
             EXPECT_EQ(d->GetRecordCount().Value(), 3);
             EXPECT_EQ(m.Table->DatasetCount(), 1);
         },
         Nil},
        {"GetStatus", {}, [](I& i) { return AsVariant(i.GetStatus()); }, Gives(int(ldsActive)), 0},
        {"GetStatusString",
         {},
         [](I& i) { return AsVariant(i.GetStatusString()); },
         [](R r, M m) { Gives(Variant(m.Table->StatusString()))(r, m); },
         Empty},
        {"GetDetailOnly",
         {},
         [](I& i) { return AsVariant(i.GetDetailOnly()); },
         Gives(true),
         false,
         [](M m) { m.Table->SetDetailOnly(true); }},
        {"SetDetailOnly",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetDetailOnly(true)); },
         OkAnd([](M m) { EXPECT_TRUE(m.Table->DetailOnly()); }),
         None},
        {"GetSQL",
         {},
         [](I& i) { return AsVariant(i.GetSQL()); },
         Gives("SELECT 1"),
         Empty,
         [](M m) { m.Table->SetSQL("SELECT 1"); }},
        {"SetSQL",
         {Variant("SELECT 1")},
         [](I& i) { return AsVariant(i.SetSQL("SELECT 1")); },
         OkAnd([](M m) { EXPECT_EQ(m.Table->SQL(), "SELECT 1"); }),
         None},
        {"GetFilter",
         {},
         [](I& i) { return AsVariant(i.GetFilter()); },
         Gives("id > 1"),
         Empty,
         [](M m) { m.Table->SetFilter("id > 1"); }},
        {"SetFilter",
         {Variant("id > 1")},
         [](I& i) { return AsVariant(i.SetFilter("id > 1")); },
         OkAnd([](M m) { EXPECT_EQ(m.Table->Filter(), "id > 1"); }),
         None},
        {"GetFiltered",
         {},
         [](I& i) { return AsVariant(i.GetFiltered()); },
         Gives(true),
         false,
         [](M m) { m.Table->SetFiltered(true); }},
        {"SetFiltered",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetFiltered(true)); },
         OkAnd([](M m) { EXPECT_TRUE(m.Table->Filtered()); }),
         None},
        {"GetFilterCaseInsens",
         {},
         [](I& i) { return AsVariant(i.GetFilterCaseInsens()); },
         Gives(true),
         false,
         [](M m) { m.Table->SetFilterCaseInsens(true); }},
        {"SetFilterCaseInsens",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetFilterCaseInsens(true)); },
         OkAnd([](M m) { EXPECT_TRUE(m.Table->FilterCaseInsens()); }),
         None},
        {"GetFilterNoPartComp",
         {},
         [](I& i) { return AsVariant(i.GetFilterNoPartComp()); },
         Gives(true),
         false,
         [](M m) { m.Table->SetFilterNoPartComp(true); }},
        {"SetFilterNoPartComp",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetFilterNoPartComp(true)); },
         OkAnd([](M m) { EXPECT_TRUE(m.Table->FilterNoPartComp()); }),
         None},
        {"GetBrowserItems",
         {},
         [](I& i) { return AsVariant(i.GetBrowserItems()); },
         [](R r, M) { EXPECT_TRUE(r.Succeeded()) << r.Message(); },
         Nil},
        {"SetBrowserItems",
         {Nil},
         [noItems](I& i) { return AsVariant(i.SetBrowserItems(noItems)); },
         OkAnd([](M m) { EXPECT_EQ(m.Table->BrowserItems().Count(), 0) << "nil empties"; }),
         None,
         withItem},
        {"SetBrowserItemsRef",
         {Nil},
         [noItems](I& i) { return AsVariant(i.SetBrowserItemsRef(noItems)); },
         OkAnd([](M m) { EXPECT_EQ(m.Table->BrowserItems().Count(), 0) << "nil empties"; }),
         None,
         withItem},
        {"GetIndexName",
         {},
         [](I& i) { return AsVariant(i.GetIndexName()); },
         Gives("byname"),
         Empty,
         [](M m) { m.Table->SetIndexName("byname"); }},
        {"SetIndexName",
         {Variant("byname")},
         [](I& i) { return AsVariant(i.SetIndexName("byname")); },
         OkAnd([](M m) { EXPECT_EQ(m.Table->IndexName(), "byname"); }),
         None},
        {"GetDatasetCount",
         {},
         [](I& i) { return AsVariant(i.GetDatasetCount()); },
         Gives(1),
         0,
         opened},
        {"GetDataset",
         {Variant(0)},
         [](I& i) { return AsVariant(i.GetDataset(0)); },
         [](R r, M m) {
             ComPtr<IDataset> d = IntfOf<IDataset>(r);
             ASSERT_TRUE(d) << r.Message();
             EXPECT_EQ(d->GetRecordCount().Value(), 3);
             d.reset();
             EXPECT_EQ(m.Table->DatasetCount(), 1) << "a dataset the item lists is not the twin's";
         },
         Nil,
         opened},
    };
    cases.insert(cases.end(), own.begin(), own.end());
    // The pass with a destroyed object skips Arrange, so no dataset opened from the table exists
    // when its folder deletes it.
    RunTable<I>(
        cases, [](M m) { return Com(*m.Table); }, [](M m) { m.Folder1->DeleteItem(*m.Table); });
}

// ---- IDatasetLink and IDatasetLinks ----------------------------------------------

TEST_F(DatabaseTwinsTest, ADatasetLink)
{
    using I = IDatasetLink;
    // Gives the link at position 0 of whichever model is passed, not one particular link. The move
    // cases therefore look at descriptions instead: after MoveDown, position 0 holds the other
    // link.
    auto link = [](M m) -> TDatasetLink& { return m.Links->Links(0); };
    // The model has two links, and the second is described as "вторая". MoveUp on the first must
    // succeed and change nothing, so "вторая" stays at index 1; MoveDown swaps the two and brings
    // it to 0. Add modes cross the interface as numbers: damMaster is 1 and damAutoinc is 2.
    const std::vector<TMemberCase<I, TLinkedModel>> cases = {
        {"GetLinkedDataset",
         {},
         [](I& i) { return AsVariant(i.GetLinkedDataset()); },
         Named<ILinkedDataset>("towns"),
         Nil},
        {"GetImageIndex",
         {},
         [](I& i) { return AsVariant(i.GetImageIndex()); },
         [link](R r, M m) { Gives(link(m).ImageIndex())(r, m); },
         -1},
        {"MoveUp",
         {},
         [](I& i) { return AsVariant(i.MoveUp()); },
         OkAnd([](M m) { EXPECT_EQ(m.Links->Links(1).Description(), "вторая"); }),
         None},
        {"MoveDown",
         {},
         [](I& i) { return AsVariant(i.MoveDown()); },
         OkAnd([](M m) { EXPECT_EQ(m.Links->Links(0).Description(), "вторая"); }),
         None},
        {"GetName",
         {},
         [](I& i) { return AsVariant(i.GetName()); },
         [link](R r, M m) { Gives(Variant(link(m).Name()))(r, m); },
         Empty},
        {"GetDescription",
         {},
         [](I& i) { return AsVariant(i.GetDescription()); },
         Gives("связь"),
         Empty,
         [link](M m) { link(m).SetDescription("связь"); }},
        {"SetDescription",
         {Variant("связь")},
         [](I& i) { return AsVariant(i.SetDescription("связь")); },
         OkAnd([link](M m) { EXPECT_EQ(link(m).Description(), "связь"); }),
         None},
        {"GetCaption",
         {},
         [](I& i) { return AsVariant(i.GetCaption()); },
         [link](R r, M m) { Gives(Variant(link(m).Caption()))(r, m); },
         Empty},
        {"GetMasterFields",
         {},
         [](I& i) { return AsVariant(i.GetMasterFields()); },
         Gives("town"),
         Empty},
        {"SetMasterFields",
         {Variant("a;b")},
         [](I& i) { return AsVariant(i.SetMasterFields("a;b")); },
         OkAnd([link](M m) { EXPECT_EQ(link(m).MasterFields(), "a;b"); }),
         None},
        {"GetDetailFields",
         {},
         [](I& i) { return AsVariant(i.GetDetailFields()); },
         Gives("id"),
         Empty},
        {"SetDetailFields",
         {Variant("c")},
         [](I& i) { return AsVariant(i.SetDetailFields("c")); },
         OkAnd([link](M m) { EXPECT_EQ(link(m).DetailFields(), "c"); }),
         None},
        {"GetAddMode",
         {},
         [](I& i) { return AsVariant(i.GetAddMode()); },
         Gives(2),
         0,
         [link](M m) { link(m).SetAddMode(damAutoinc); }},
        {"SetAddMode",
         {Variant(1)},
         [](I& i) { return AsVariant(i.SetAddMode(1)); },
         OkAnd([link](M m) { EXPECT_EQ(link(m).AddMode(), damMaster); }),
         None},
        {"GetOwner",
         {},
         [](I& i) { return AsVariant(i.GetOwner()); },
         [](R r, M m) { EXPECT_EQ(IntfOf<IDatasetLinks>(r), Com(*m.Links)); },
         Nil},
        {"GetSubLinks",
         {},
         [](I& i) { return AsVariant(i.GetSubLinks()); },
         [link](R r, M m) {
             // The cast shows the nested list to Com as a plain TDatasetLinks, so both sides are
             // IDatasetLinks pointers. They are equal only if GetSubLinks answers with the twin of
             // this very list.
             EXPECT_EQ(IntfOf<IDatasetLinks>(r),
                       Com(static_cast<TDatasetLinks&>(link(m).SubLinks())));
         },
         Nil},
        {"GetInterfaceID",
         {},
         [](I& i) { return AsVariant(i.GetInterfaceID()); },
         Gives(ModelInterfaceIDText),
         Empty},
        {"SetInterfaceID",
         {Variant("{00000000-0000-0000-0000-000000000001}")},
         [](I& i) { return AsVariant(i.SetInterfaceID("{00000000-0000-0000-0000-000000000001}")); },
         OkAnd([link](M m) {
             // The text was turned into a GUID when it was stored and is turned back here, so the
             // comparison covers both directions in the braced form.
             EXPECT_EQ(GUIDToString(link(m).InterfaceID()),
                       "{00000000-0000-0000-0000-000000000001}");
         }),
         None},
        {"GetDatabaseID", {}, [](I& i) { return AsVariant(i.GetDatabaseID()); }, Gives(1), 0},
        {"SetDatabaseID",
         {Variant(7)},
         [](I& i) { return AsVariant(i.SetDatabaseID(7)); },
         OkAnd([link](M m) { EXPECT_EQ(link(m).DatabaseID(), 7); }),
         None},
        {"GetDatasetID", {}, [](I& i) { return AsVariant(i.GetDatasetID()); }, Gives(11), 0},
        {"SetDatasetID",
         {Variant(12)},
         [](I& i) { return AsVariant(i.SetDatasetID(12)); },
         OkAnd([link](M m) { EXPECT_EQ(link(m).DatasetID(), 12); }),
         None},
        {"GetShowCaption",
         {},
         [](I& i) { return AsVariant(i.GetShowCaption()); },
         Gives(true),
         false,
         [link](M m) { link(m).SetShowCaption(true); }},
        {"SetShowCaption",
         {Variant(true)},
         [](I& i) { return AsVariant(i.SetShowCaption(true)); },
         OkAnd([link](M m) { EXPECT_TRUE(link(m).ShowCaption()); }),
         None},
    };
    // After Delete(0) the second link moves to position 0. The old twin belongs to the deleted
    // link and not to the position, so it must give neutral answers and not those of the link that
    // moved up.
    RunTable<I>(
        cases, [link](M m) { return Com(link(m)); }, [](M m) { m.Links->Delete(0); });
}

TEST_F(DatabaseTwinsTest, AListOfDatasetLinks)
{
    using I = IDatasetLinks;
    const std::vector<TMemberCase<I, TLinkedModel>> cases = {
        {"Add",
         {},
         [](I& i) { return AsVariant(i.Add()); },
         [](R r, M m) {
             ASSERT_TRUE(IntfOf<IDatasetLink>(r)) << r.Message();
             EXPECT_EQ(m.Links->Count(), 3);
         },
         Nil},
        {"Delete",
         {Variant(0)},
         [](I& i) { return AsVariant(i.Delete(0)); },
         OkAnd([](M m) {
             // With the first of two links gone, the second moves to index 0. The ASSERT makes
             // sure that this index exists before it is read.
             ASSERT_EQ(m.Links->Count(), 1);
             EXPECT_EQ(m.Links->Links(0).Description(), "вторая");
         }),
         None},
        {"Move",
         {Variant(1), Variant(0)},
         [](I& i) { return AsVariant(i.Move(1, 0)); },
         OkAnd([](M m) { EXPECT_EQ(m.Links->Links(0).Description(), "вторая"); }),
         None},
        {"GetCount", {}, [](I& i) { return AsVariant(i.GetCount()); }, Gives(2), 0},
        {"GetLink",
         {Variant(1)},
         [](I& i) { return AsVariant(i.GetLink(1)); },
         [](R r, M) {
             ComPtr<IDatasetLink> l = IntfOf<IDatasetLink>(r);
             ASSERT_TRUE(l) << r.Message();
             EXPECT_EQ(l->GetDescription().Value(), "вторая");
         },
         Nil},
    };
    // Here the list itself is destroyed, whereas the table above removes one link and leaves the
    // list alive.
    RunTable<I>(
        cases, [](M m) { return Com(*m.Links); }, [](M m) { m.Links.reset(); });
}

// ---- what the tables do not show -------------------------------------------------

TEST_F(DatabaseTwinsTest, GuidTextsAndWhatTheyFind)
{
    TLinkedModel m;
    ComPtr<IDatabaseInterfaces> set = Com(*m.Set);
    // Among these are a text with all its digits but no braces, one in braces but cut short, and a
    // plain word. The finders must report an error for each, even where the other ids passed
    // along, 1 and 12, belong to a real database and dataset.
    for (const char* bad : {"", "5E7A0001-0002-0003-0405-060708090A0B", "{5E7A0001}", "город"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(set->FindInterfaceByID(bad).Failed());
        EXPECT_TRUE(set->FindDatabaseByID(bad, 1).Failed());
        EXPECT_TRUE(set->FindDatasetByID(bad, 1, 12).Failed());
        EXPECT_TRUE(CallByName(*set, "FindInterfaceByID", {Variant(bad)}).Failed());
    }
    const char* other = "{00000000-0000-0000-0000-000000000009}";
    // A well-formed id that nothing carries is a different outcome: the call succeeds and its
    // value is null. A caller can thus tell a mistyped id from an absent interface. The result is
    // kept whole because both its state and its value are checked.
    const ComResult<ComPtr<IDatabaseInterface>> unmatched = set->FindInterfaceByID(other);
    ASSERT_TRUE(unmatched.Succeeded());
    EXPECT_FALSE(unmatched.Value());
    EXPECT_FALSE(set->FindInterfaceByID(ModelInterfaceIDText).Value() == nullptr);

    ComPtr<IDatasetLink> link = Com(m.Links->Links(0));
    // A refused text must leave the link as it was: the old id stays, and with it the way to the
    // linked dataset.
    EXPECT_TRUE(link->SetInterfaceID("не GUID").Failed());
    EXPECT_EQ(m.Links->Links(0).InterfaceID(), ModelInterfaceID) << "nothing stored";
}

TEST_F(DatabaseTwinsTest, AFolderIsNoDataset)
{
    TLinkedModel m;
    ComPtr<IDatabaseInterfaces> set = Com(*m.Set);
    // Id 10 is the folder "Справочники". Folders and datasets are found by the same kind of id and
    // name, so a search for a dataset can meet a folder; it must then succeed with null and not
    // hand out a twin of the wrong kind.
    EXPECT_FALSE(set->FindDatasetByID(ModelInterfaceIDText, 1, 10).Value());
    EXPECT_FALSE(set->FindDataset("Города", "main", "Справочники").Value());
    ComPtr<ILinkedDatabase> db = Com(*m.Database);
    EXPECT_FALSE(db->FindDatasetByID(10).Value());
    EXPECT_FALSE(db->FindDataset("Справочники").Value());
    EXPECT_TRUE(db->FindItemByID(10).Value()) << "as an item it is found";
    // A link reaches its dataset through ids, so it can be given a folder's id. Asking for the
    // dataset then gives null, like the searches above.
    m.Links->Links(0).SetDatasetID(10);
    EXPECT_FALSE(Com(m.Links->Links(0))->GetLinkedDataset().Value());
}

TEST_F(DatabaseTwinsTest, ADatasetOpenedByATwinGoesWithTheTwin)
{
    TLinkedModel m;
    ComPtr<ILinkedDataset> table = Com(*m.Table);
    const int before = table->GetDatasetCount().Value();
    // The result of Open is a temporary that ends with this line, which leaves `d` as the only
    // reference. The reset below therefore releases the twin, and the twin frees the dataset it
    // opened, which takes it off the table's list. Another reference kept somewhere would hold the
    // count at before + 1.
    ComPtr<IDataset> d = table->Open().Value();
    ASSERT_TRUE(d);
    EXPECT_EQ(table->GetDatasetCount().Value(), before + 1);
    d.reset();
    EXPECT_EQ(table->GetDatasetCount().Value(), before);
}

TEST_F(DatabaseTwinsTest, ItemsGoIntoTheRootUnlessAFolderOfTheDatabaseIsGiven)
{
    struct Case {
        const char* What;
        // Functions and not values, because each case builds its model after this array is made.
        // Folder gives the argument to pass, Into the folder that must grow.
        std::function<Variant(M)> Folder;
        std::function<TLinkedDatabaseFolder&(M)> Into;
    };
    // Null and a twin that is no folder both lead to the root; only a folder's twin changes the
    // target. An object of the wrong kind is thus no error: the item is inserted and the answer is
    // still true.
    const Case cases[] = {
        {"nil", [](M) { return Nil; },
         [](M m) -> TLinkedDatabaseFolder& { return m.Database->Root(); }},
        {"a dataset's twin", [](M m) { return VariantFromInterface(Com(*m.Table)); },
         [](M m) -> TLinkedDatabaseFolder& { return m.Database->Root(); }},
        {"a folder's twin", [](M m) { return VariantFromInterface(Com(*m.Folder1)); },
         [](M m) -> TLinkedDatabaseFolder& { return *m.Folder1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TLinkedModel m;
        // Plays the user's choice in the dialog, so it has to be set before the call that asks for
        // it.
        m.Engines.Dialogs.Chosen = {"towns"};
        // The target and its count are taken before the call. The root starts with 2 items and
        // must end with 3; Folder1 starts with 1 and must end with 2.
        TLinkedDatabaseFolder& into = c.Into(m);
        const int before = into.ItemCount();
        const ComResult<Variant> r = CallByName(*Com(*m.Database), "InsertItems", {c.Folder(m)});
        ASSERT_TRUE(r.Succeeded()) << r.Message();
        EXPECT_TRUE(r.Value().AsBoolean());
        EXPECT_EQ(into.ItemCount(), before + 1);
    }
}

TEST_F(DatabaseTwinsTest, AnAddModeOutsideItsEnumerationFailsAndStoresNothing)
{
    TLinkedModel m;
    ComPtr<IDatasetLink> link = Com(m.Links->Links(0));
    // A mode other than 0 is set first, so that a refused call which stored 0 all the same would
    // show.
    m.Links->Links(0).SetAddMode(damMaster);
    // 3 lies just past damAutoinc, which is 2, and -1 lies below the range. 256 becomes 0 when cut
    // down to a byte, so the number must be checked at full width, before it is turned into the
    // enumeration.
    for (int bad : {3, -1, 256}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(link->SetAddMode(bad).Failed());
        EXPECT_EQ(int(m.Links->Links(0).AddMode()), int(damMaster));
    }
}

TEST_F(DatabaseTwinsTest, AnInterfaceOutsideASetHasNoSet)
{
    TLinkedModel m;
    // Declared after the model whose registry it uses, so it is destroyed first. No set holds this
    // interface, and GetInterfaces must report that as an error; null is kept for a twin whose
    // interface is gone.
    TDatabaseInterface loose(m.Engines.Registry);
    EXPECT_TRUE(Com(loose)->GetInterfaces().Failed());
    TDatasetLinks links;
    // Links are made by a list, so unlike the interface above this one has an owner, the local
    // `links`, even though that list stands alone.
    TDatasetLink& orphan = links.Add(nullptr);
    EXPECT_TRUE(Com(orphan)->GetOwner().Succeeded());
}

} // namespace
} // namespace ovl::test::database_twins_test
