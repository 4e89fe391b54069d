// The clipboard forms of interfaces, databases and items: their blocks,
// paste with id repair, and the refusals.

#include "databases/interfaces/DatabaseClipboard.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/tests/TestEngine.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/ClipboardFormat.h"
#include "testsupport/ErrorOf.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace ovl::test {

namespace {

// An engine with no item classes of its own.
class BareDatabaseClass : public TLinkedDatabaseClass {
public:
    std::string ClassName() const override { return "TBareDatabase"; }
    std::string GetTypeName(bool) const override { return "Bare"; }
    std::unique_ptr<TLinkedDatabase> New(TDatabaseInterface& Interface) const override
    {
        // The class passes itself on as the engine of the new database. The FakeDatabase made here
        // therefore counts as one of TBareDatabase, for which this fixture registers no item
        // classes, and that is what makes a table unwelcome in it.
        return std::make_unique<FakeDatabase>(*this, Interface);
    }
};

// Gives two lower-case digits for each byte with nothing between them, so the bytes 0x01 0xff
// become "01ff". An empty block gives an empty string.
std::string Hex(const std::vector<std::uint8_t>& Bytes)
{
    std::string Text;
    // Two digits and the terminating zero. A byte never needs more than two, so snprintf cuts
    // nothing off.
    char Digits[3];
    for (const std::uint8_t B : Bytes) {
        std::snprintf(Digits, sizeof Digits, "%02x", B);
        Text += Digits;
    }
    return Text;
}

class DatabaseClipboardTest : public ::testing::Test {
protected:
    // The clipboard outlives a single test, so it is emptied here. Otherwise a block left by an
    // earlier test could make the first CanPasteFromClipboard check true.
    DatabaseClipboardTest()
    {
        Engine.Registry.RegisterLinkedDatabaseClass(Bare);
        TClipboard().Clear();
    }

    // The cast holds because Engine.Table is a dataset class, so what CreateItem returns for it is
    // a TLinkedDataset.
    TLinkedDataset& AddTable(TLinkedDatabaseFolder& Folder)
    {
        return static_cast<TLinkedDataset&>(Folder.CreateItem(Engine.Table));
    }

    // The order of these members matters: Interface is declared last and so is destroyed first,
    // while the registry and the classes its databases were made from still exist.
    FakeEngine Engine;
    BareDatabaseClass Bare;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TDatabaseInterface Interface{Engine.Registry};
};

} // namespace

// Pins the exact stored bytes. Name and filter are both set by hand, so the block does not depend
// on the name a new table would get.
TEST_F(DatabaseClipboardTest, AnItemBlockHasItsGoldenBytes)
{
    TLinkedDatabase& Db = Interface.CreateDatabase(Engine.Database);
    TLinkedDataset& Table = AddTable(Db.Root());
    Table.SetName("T");
    Table.SetFilter("A=1");
    Table.CopyToClipboard(Formats);
    std::vector<std::uint8_t> Payload;
    ASSERT_TRUE(TClipboard().GetBlock(DatabaseItemClipboardFormat(), Payload));
    // The binary property stream: signature, names table, then the values.
    EXPECT_EQ(Hex(Payload),
              "5072705374726d5472656c76616e65780000000000053042726f7773657253697a652c446174616261"
              "73654974656d436c6173734e616d652c46696c7465722c49442c4e616d65011900140f0c22070a5446"
              "616b655461626c6507015405010000000703413d31150000000000000000");
}

// Pasting into an interface takes over the name and id of the source but adds its databases to
// those already there: one of its own and one pasted make two.
TEST_F(DatabaseClipboardTest, AnInterfacePastesItsTextsIdAndDatabases)
{
    EXPECT_FALSE(TDatabaseInterface::CanPasteFromClipboard());
    Interface.SetName("Source");
    Interface.CreateDatabase(Engine.Database);
    Interface.CopyToClipboard(Formats);
    EXPECT_TRUE(TDatabaseInterface::CanPasteFromClipboard());
    // Each kind of block has its own clipboard format, so an interface on the clipboard does not
    // pass for a database.
    EXPECT_FALSE(TLinkedDatabase::CanPasteFromClipboard());

    TDatabaseInterface Target(Engine.Registry);
    Target.CreateDatabase(Engine.Database);
    Target.PasteFromClipboard(Formats);
    EXPECT_EQ(Target.Name(), "Source");
    EXPECT_EQ(Target.Id(), Interface.Id());
    EXPECT_EQ(Target.DatabaseCount(), 2);
}

// The copied database carries id 1, which is taken in the interface, as is 2, so the pasted one
// gets 3. Its name is kept even though "Main" is then there twice.
TEST_F(DatabaseClipboardTest, APastedDatabaseKeepsItsNameAndTakesTheNextFreeId)
{
    TLinkedDatabase& First = Interface.CreateDatabase(Engine.Database); // 1
    Interface.CreateDatabase(Engine.Database);                          // 2
    First.SetName("Main");
    AddTable(First.Root()).SetName("Towns");
    First.CopyToClipboard(Formats);
    TLinkedDatabase& Pasted = TLinkedDatabase::PasteFromClipboard(Interface, Formats);
    EXPECT_EQ(Pasted.Name(), "Main");
    EXPECT_EQ(Pasted.Id(), 3);
    ASSERT_NE(Pasted.FindDataset("Towns", nullptr), nullptr);
    // Item ids are counted within one database. The pasted table can keep id 1, because its own
    // database holds no other item with it.
    EXPECT_EQ(Pasted.FindDataset("Towns", nullptr)->ID(), 1);
}

// Ids 1 and 2 go to the tables and 3 to the folder, so the pasted table gets 4 in place of the 1
// in its block. The name is not made unique: copy and source share it.
TEST_F(DatabaseClipboardTest, APastedItemTakesAFreeIdWhereItsClassMayLive)
{
    TLinkedDatabase& Db = Interface.CreateDatabase(Engine.Database);
    TLinkedDataset& Table = AddTable(Db.Root()); // 1
    AddTable(Db.Root());                         // 2
    Table.SetFilter("A=1");
    Table.CopyToClipboard(Formats);
    EXPECT_TRUE(TLinkedDatabaseFolder::CanPasteFromClipboard());
    TLinkedDatabaseFolder& Folder = Db.Root().CreateFolder(); // 3
    TLinkedDatabaseItem& Pasted = Folder.PasteFromClipboard(Formats);
    EXPECT_EQ(Pasted.ID(), 4);
    EXPECT_EQ(Pasted.Name(), Table.Name());
    EXPECT_EQ(static_cast<TLinkedDataset&>(Pasted).Filter(), "A=1");
}

// Every case puts something on the clipboard, tries a paste that must raise, and then checks that
// neither the interface nor the two root folders gained anything.
TEST_F(DatabaseClipboardTest, RefusedPastesSayWhyAndAddNothing)
{
    TLinkedDatabase& Db = Interface.CreateDatabase(Engine.Database);
    TLinkedDatabase& BareDb = Interface.CreateDatabase(Bare);
    TLinkedDatabaseFolder& Folder = Db.Root().CreateFolder();
    struct Case {
        const char* What;
        // Copy and Paste hold references to the databases and the folder above, so they may run
        // only inside this test.
        std::function<void()> Copy;
        std::function<void()> Paste;
        const char* Message;
    };
    const Case Cases[] = {
        {"a table into another engine", [&] { AddTable(Folder).CopyToClipboard(Formats); },
         [&] { BareDb.Root().PasteFromClipboard(Formats); },
         "Несовместимые типы баз данных. Копирование невозможно"},
        {"a folder anywhere", [&] { Folder.CopyToClipboard(Formats); },
         [&] { Db.Root().PasteFromClipboard(Formats); },
         "Несовместимые типы баз данных. Копирование невозможно"},
        {"text as an item", [] { TClipboard().SetAsText("x"); },
         [&] { Db.Root().PasteFromClipboard(Formats); }, "Неверный формат буфера обмена"},
        {"text as an interface", [] { TClipboard().SetAsText("x"); },
         [&] { Interface.PasteFromClipboard(Formats); }, "Неверный формат буфера обмена"},
        {"an unknown engine",
         [&] {
             // A well-formed property stream in the right clipboard format, but with a class name
             // that no registered engine has. The refusal comes from the lookup of the engine and
             // not from reading the block.
             CopyPropertyStreamToClipboard(
                 DatabaseClipboardFormat(), Formats, "",
                 [](TPropertyStream& P) { P.WriteString("DatabaseClassName", "TNobody", ""); });
         },
         [&] { TLinkedDatabase::PasteFromClipboard(Interface, Formats); },
         "Неверный формат буфера обмена"},
        {"a block that is no property stream",
         [] {
             // The format is the right one, so only the reading of the content can fail. That
             // failure is reported with the same text as a wrong format.
             TClipboard().SetBlock(DatabaseClipboardFormat(), std::vector<std::uint8_t>{1, 2, 3});
         },
         [&] { TLinkedDatabase::PasteFromClipboard(Interface, Formats); },
         "Неверный формат буфера обмена"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        C.Copy();
        // Counted after Copy, which may itself add an item, as the first case does, and before
        // Paste, so a difference can only come from the refused paste.
        const int Databases = Interface.DatabaseCount();
        const int Items = Db.Root().ItemCount();
        const int BareItems = BareDb.Root().ItemCount();
        EXPECT_EQ(ErrorOf(C.Paste), C.Message) << C.What;
        EXPECT_EQ(Interface.DatabaseCount(), Databases) << C.What;
        EXPECT_EQ(Db.Root().ItemCount(), Items) << C.What;
        EXPECT_EQ(BareDb.Root().ItemCount(), BareItems) << C.What;
    }
}

} // namespace ovl::test
