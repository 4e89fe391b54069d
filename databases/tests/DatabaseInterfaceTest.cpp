// Database interfaces and linked databases: naming and ids, the connection
// status, users of the connection, the item tree, and the semicolon lists.

#include "databases/interfaces/DatabaseInterface.h"

#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/storage/SemicolonLists.h"
#include "databases/tests/TestEngine.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

namespace ovl::test {

namespace {

// Fixture in which each test gets its own fake engine and one interface built on that engine's
// registry. Databases are created through the interface, which hands out their names and ids, and
// the tests then work on the returned references.
class DatabaseInterfaceTest : public ::testing::Test {
protected:
    // Must stay above Interface, which is constructed from Engine.Registry and is destroyed before
    // it.
    FakeEngine Engine;
    TDatabaseInterface Interface{Engine.Registry};

    // The cast is unchecked, so it holds only while Engine.Database creates FakeDatabase objects.
    FakeDatabase& AddDatabase()
    {
        return static_cast<FakeDatabase&>(Interface.CreateDatabase(Engine.Database));
    }
};

} // namespace

TEST_F(DatabaseInterfaceTest, NewDatabasesAndItemsTakeFreeNamesAndFillIdGaps)
{
    TLinkedDatabase& First = AddDatabase();
    TLinkedDatabase& Second = AddDatabase();
    TLinkedDatabase& Third = AddDatabase();
    EXPECT_EQ(First.Name(), "Fake");
    EXPECT_EQ(Second.Name(), "Fake 1");
    EXPECT_EQ(Third.Name(), "Fake 2");
    EXPECT_EQ(Third.Id(), 3);
    // Leaves ids 1 and 3 in use, so the next database gets 2 rather than 4.
    Interface.DeleteDatabase(Second);
    EXPECT_EQ(AddDatabase().Id(), 2);

    // The root takes id 1 and the folder's name while the tree is empty;
    // it is never found, so the first child takes id 1 as well.
    EXPECT_EQ(First.Root().ID(), 1);
    EXPECT_EQ(First.Root().Name(), "Папка 1");
    TLinkedDatabaseItem& A = First.Root().CreateItem(Engine.Table);
    TLinkedDatabaseItem& B = First.Root().CreateItem(Engine.Table);
    TLinkedDatabaseFolder& Folder = First.Root().CreateFolder();
    TLinkedDatabaseItem& C = Folder.CreateItem(Engine.Query);
    EXPECT_EQ(A.ID(), 1);
    EXPECT_EQ(A.Name(), "Набор 1");
    EXPECT_EQ(B.Name(), "Набор 2");
    // The folder has id 3 but number 1 in its name: ids run over the whole tree, while each kind
    // of name has its own numbering.
    EXPECT_EQ(Folder.Name(), "Папка 1");
    // C sits inside the folder, yet its id and its name both continue from the items at the root,
    // after A, B and Folder.
    EXPECT_EQ(C.ID(), 4);
    EXPECT_EQ(C.Name(), "Набор 3");
    First.Root().DeleteItem(B);
    // Deleting B left ids 1, 3 and 4, so the gap at 2 is filled first.
    EXPECT_EQ(First.Root().CreateItem(Engine.Procedure).ID(), 2);
    EXPECT_TRUE(Interface.Modified());
}

TEST_F(DatabaseInterfaceTest, FindItemSearchesPreOrderNeverTheRootAndFindDatasetSkipsFolders)
{
    TLinkedDatabase& Db = AddDatabase();
    TLinkedDatabaseFolder& Folder = Db.Root().CreateFolder();        // id 1
    TLinkedDatabaseItem& Inner = Folder.CreateItem(Engine.Table);    // id 2
    TLinkedDatabaseItem& Outer = Db.Root().CreateItem(Engine.Table); // id 3
    // Gives two datasets the same name, so that the second argument of FindItem has something to
    // step over.
    Outer.SetName(Inner.Name());
    // No child has id 7 or the name "root", so a hit below could only be the root itself.
    Db.Root().SetID(7);
    Db.Root().SetName("root");

    EXPECT_EQ(Db.FindItem(7, nullptr), nullptr);
    EXPECT_EQ(Db.FindItem("root", nullptr), nullptr);
    EXPECT_EQ(Db.FindItem(Inner.Name(), nullptr), &Inner);
    // The second argument is the item to continue after. Pre-order is Folder, Inner, Outer, so the
    // search from Inner reaches Outer.
    EXPECT_EQ(Db.FindItem(Inner.Name(), &Inner), &Outer);
    EXPECT_EQ(Db.FindItem(1, nullptr), &Folder);
    // Id 1 belongs to the folder that FindItem has just returned; the dataset search must reject
    // it.
    EXPECT_EQ(Db.FindDataset(1, nullptr), nullptr);
    EXPECT_EQ(Db.FindDataset(2, nullptr), &Inner);
    EXPECT_EQ(Db.FindItem(99, nullptr), nullptr);
}

TEST_F(DatabaseInterfaceTest, GetDatasetsSortsWithoutCaseAndKeepsNamesThatDifferInCase)
{
    TLinkedDatabase& Db = AddDatabase();
    const char* Names[] = {"beta", "Alpha", "BETA", "gamma"};
    // Each dataset goes into a folder of its own, so the list has to be gathered from below the
    // root.
    for (const char* Name : Names)
        Db.Root().CreateFolder().CreateItem(Engine.Table).SetName(Name);
    // Would sort to the front if folders were listed.
    Db.Root().CreateFolder().SetName("Aardvark");
    std::vector<std::string> Listed;
    for (const TNamedDataset& D : Db.GetDatasets())
        Listed.push_back(D.first);
    // "beta" was created before "BETA" and stays ahead of it, although a plain byte comparison
    // would put the capitals first.
    EXPECT_EQ(Listed, (std::vector<std::string>{"Alpha", "beta", "BETA", "gamma"}));
}

TEST_F(DatabaseInterfaceTest, StatusMachineKeepsAnErrorUntilASuccessOrADisconnect)
{
    FakeDatabase& Db = AddDatabase();
    struct Step {
        const char* What;
        bool Reachable;
        bool Connect;
        TLinkedDatabaseStatusConstants Expected;
    };
    // The rows run on one database, each starting from the state the previous one left, so their
    // order matters. The fifth row fails from a disconnected state, and the sixth shows that
    // disconnecting clears the error even though the server is still unreachable.
    const Step Steps[] = {
        {"fails", false, true, ldsError},
        {"error stays on asking", false, true, ldsError},
        {"succeeds", true, true, ldsConnected},
        {"disconnects", true, false, ldsDisconnected},
        {"fails again", false, true, ldsError},
        {"disconnect clears it", false, false, ldsDisconnected},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.What);
        Db.Fake().Reachable = S.Reachable;
        // A failed attempt must not throw here; the failure is read from the status instead.
        Db.SetConnected(S.Connect);
        EXPECT_EQ(Db.Status(), S.Expected) << S.What;
        // Asking for the status must not use up or reset the stored error.
        EXPECT_EQ(Db.Status(), S.Expected) << S.What << " (asked twice)";
    }
    Db.Fake().Reachable = false;
    Db.SetConnected(true);
    EXPECT_EQ(Db.StatusString(), "Ошибка подключения: server not found");
    // The stored server message is appended after a bare carriage return, not a line feed.
    EXPECT_EQ(ErrorOf([&] { Db.CheckConnected(); }),
              "Подключение к базе данных не установлено:\rserver not found");
    // A Lock that throws is not counted, so the caller owes no Unlock for it.
    EXPECT_EQ(ErrorOf([&] { Db.Lock(); }), "Ошибка открытия базы данных");
    EXPECT_EQ(Db.LockCount(), 0);

    // A connection dropped under the database reads as disconnected.
    Db.Fake().Reachable = true;
    Db.SetConnected(true);
    // Closing goes around SetConnected, so the status has to follow the real connection and not a
    // remembered request.
    Db.Connection()->Close();
    EXPECT_EQ(Db.Status(), ldsDisconnected);
    EXPECT_EQ(Db.StatusString(), "Отключена");
}

TEST_F(DatabaseInterfaceTest, LockAndUnlockCountUsersAndKeepConnectionHoldsTheLink)
{
    struct Case {
        const char* What;
        bool Keep;
        int Locks;
        int Unlocks;
        bool ConnectedAfter;
        int CountAfter;
    };
    // The count stops at zero: one lock and three unlocks give 1, 0, 0, 0. With KeepConnection
    // set, two locks and two unlocks also reach 0, but the link stays open.
    const Case Cases[] = {
        {"unlock without lock", false, 0, 1, false, 0},  {"one user", false, 1, 1, false, 0},
        {"two users, one leaves", false, 2, 1, true, 1}, {"extra unlocks", false, 1, 3, false, 0},
        {"kept after the last", true, 2, 2, true, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // A fresh database for each case keeps lock counts and open links from carrying over.
        FakeDatabase& Db = AddDatabase();
        Db.SetKeepConnection(C.Keep);
        for (int I = 0; I < C.Locks; ++I)
            Db.Lock();
        for (int I = 0; I < C.Unlocks; ++I)
            Db.Unlock();
        EXPECT_EQ(Db.Connected(), C.ConnectedAfter) << C.What;
        EXPECT_EQ(Db.LockCount(), C.CountAfter) << C.What;
    }
}

TEST_F(DatabaseInterfaceTest, ADatabaseWithoutConnectionReportsItInsteadOfCrashing)
{
    class Bare : public TLinkedDatabaseClass {
    public:
        std::string ClassName() const override { return "TBare"; }
        std::string GetTypeName(bool) const override { return "Bare"; }
        // Creates the plain base class, which here has no connection to open.
        std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& I) const override
        {
            return std::make_unique<TLinkedDatabase>(*this, I);
        }
    } BareClass;
    TLinkedDatabase& Db = Interface.CreateDatabase(BareClass);
    Db.SetConnected(true);
    EXPECT_EQ(Db.Status(), ldsError);
    EXPECT_FALSE(Db.LoginPrompt());
    // With no connection the setting has no effect and the prompt still reads false.
    Db.SetLoginPrompt(true);
    EXPECT_FALSE(Db.LoginPrompt());
    Db.SetConnected(false);
    EXPECT_EQ(Db.Status(), ldsDisconnected);
}

TEST_F(DatabaseInterfaceTest, SettersMarkModifiedOnlyOnChangeAndTellTheHost)
{
    int Told = 0;
    Interface.SetOnChanged([&Told] { ++Told; });
    // Clears the flag left by earlier work, so that the next real change is seen as a switch from
    // unmodified to modified.
    Interface.SetModified(false);
    Interface.SetName(Interface.Name());
    EXPECT_FALSE(Interface.Modified());
    Interface.SetNotes("n");
    EXPECT_TRUE(Interface.Modified());
    Interface.SetAuthor("a");
    // Notes and author both changed, but the host was told once: the second change found the
    // interface already modified.
    EXPECT_EQ(Told, 1);
    // Placeholder shown for an interface that has not been saved to or loaded from a file.
    EXPECT_EQ(Interface.Location(), "(Неизвестно)");
}

} // namespace ovl::test

namespace ovl::test {

TEST(SemicolonLists, SplitKeepsQuotedSemicolonsAndJoinUndoesIt)
{
    struct Case {
        const char* Text;
        std::vector<std::string> Parts;
    };
    // Empty text gives no parts, while "a;" gives two, the last one empty. A doubled quote closes
    // and reopens the quoted run, so the semicolon after it in the sixth row does not split. An
    // unclosed quote runs to the end of the text.
    const Case Cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a;b;;c", {"a", "b", "", "c"}},
        {"a;", {"a", ""}},
        {"Data Source=\"x;y\";User=u", {"Data Source=\"x;y\"", "User=u"}},
        {"\"\";\"a;\"\";b\";c", {"\"\"", "\"a;\"\";b\"", "c"}},
        {"\"open;quote", {"\"open;quote"}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(SplitStringsBySemicolon(C.Text), C.Parts) << C.Text;
        // The parts keep their quotes, which is why joining them with semicolons gives back the
        // exact text.
        EXPECT_EQ(JoinStringsBySemicolon(C.Parts), C.Text) << C.Text;
    }
}

} // namespace ovl::test
