// The interfaces of a host document: data clients of the ".gdi" type kept
// in files or inside the document, their stored list, the search by ids
// and names, and pasting an interface into the set.

#include "databases/interfaces/DatabaseInterfaces.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/interfaces/DatabaseInterfaceCreator.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/linked/LinkedDatabaseFolder.h"
#include "databases/linked/LinkedDataset.h"
#include "databases/tests/BrowsingDialogService.h"
#include "databases/tests/TestEngine.h"
#include "datafiles/DataClient.h"
#include "datafiles/FileManager.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogService.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace ovl::test {

namespace {

// A host document that counts how often its internal interfaces changed.
class CountingInterfaces : public TDatabaseInterfaces {
public:
    using TDatabaseInterfaces::TDatabaseInterfaces;
    // Counts calls only, so a test compares the value before and after a step.
    void Changed() override { ++Changes; }
    int Changes = 0;
};

// Fixture for sets of interfaces. It registers the ".gdi" type with a file manager of its own,
// answers dialogs from a queue instead of showing them, and keeps its files in a test folder. Sets
// made in a test share the one Manager, which is what lets two of them hold the same file.
class DatabaseInterfacesTest : public ::testing::Test {
protected:
    DatabaseInterfacesTest()
    {
        auto Service = std::make_unique<TAnsweringDialogService>();
        // The raw pointer has to be taken before the service is moved away on the next line.
        Answers = Service.get();
        Dialogs = std::make_unique<TScopedDialogService>(std::move(Service));
        // The returned handle is what each set needs to open and create clients of this type.
        FileType = Manager.RegisterFileType(&Creator, "Файл интерфейса с БД", "Интерфейсы с БД",
                                            "Выбор файла интерфейса с БД", "DbInt", ".gdi");
        // Clipboard content can outlast a test, and a leftover interface would make the paste
        // checks pass or fail by accident.
        TClipboard().Clear();
    }

    // An interface file "<Name>.gdi" with one database holding a folder and
    // a table, written by an interface outside any set.
    std::string WriteInterfaceFile(const std::string& Name)
    {
        // This object is gone when the function returns, so what a test reads later comes from the
        // file.
        TDatabaseInterface I(Engine.Registry);
        // The name stored inside equals the file's base name here; the two are separate and can
        // drift apart after a save under another name.
        I.SetName(Name);
        TLinkedDatabase& D = I.CreateDatabase(Engine.Database);
        D.SetName("main");
        TLinkedDatabaseFolder& F = D.Root().CreateFolder();
        F.CreateItem(Engine.Table).SetName("towns");
        const std::string File = Folder / (Name + ".gdi");
        I.SaveAsToFile(File, Formats);
        return File;
    }

    FakeEngine Engine;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    // Built from Engine.Registry and Formats, so both must be declared above it.
    TDatabaseInterfaceCreator Creator{Engine.Registry, Formats};
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    // Holds -1 until the constructor body registers the type.
    TFileType FileType = -1;
    TestFolder Folder;
    // Borrowed from the service that Dialogs took over; valid only as long as Dialogs lives.
    TAnsweringDialogService* Answers = nullptr;
    std::unique_ptr<TScopedDialogService> Dialogs;
};

} // namespace

TEST_F(DatabaseInterfacesTest, ResolvesIdsAndNamesOnlyWhenEveryStepExists)
{
    TDatabaseInterfaces Set(Manager, FileType, &Creator, Formats);
    TDatabaseInterface& Shared = Set.AddFromFile(WriteInterfaceFile("shared"));
    TDatabaseInterface& Own = Set.AddNew();
    Own.SetName("own");
    EXPECT_EQ(Shared.Interfaces(), &Set);
    EXPECT_FALSE(Shared.Internal());
    EXPECT_TRUE(Own.Internal());
    const TLinkedDatabase& Main = Shared.Databases(0);
    const TLinkedDataset* Towns = Main.FindDataset("towns", nullptr);
    ASSERT_NE(Towns, nullptr);
    // A real item id in the right database, used to show that a folder is not accepted as a
    // dataset.
    const std::int32_t FolderId = Main.Root().Items(0).ID();

    struct Case {
        const char* What;
        TLinkedDataset* Found;
        const TLinkedDataset* Expected;
    };
    const TGUID Unknown = CreateGUID();
    // The lookups run while the table is being built; the loop only compares pointers. Own has no
    // databases at all, so its row fails at the second step, whereas the folder row gets as far as
    // the item and fails on its kind.
    const Case Cases[] = {
        {"by ids", Set.FindDataset(Shared.Id(), Main.Id(), Towns->ID()), Towns},
        {"by names", Set.FindDataset("shared", "main", "towns"), Towns},
        {"a folder's id", Set.FindDataset(Shared.Id(), Main.Id(), FolderId), nullptr},
        {"an unknown interface", Set.FindDataset(Unknown, Main.Id(), Towns->ID()), nullptr},
        {"an unknown database", Set.FindDataset(Shared.Id(), 99, Towns->ID()), nullptr},
        {"an interface without it", Set.FindDataset(Own.Id(), Main.Id(), Towns->ID()), nullptr},
        {"a name in another case", Set.FindDataset("Shared", "main", "towns"), nullptr},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        EXPECT_EQ(C.Found, C.Expected) << C.What;
    }
    EXPECT_EQ(Set.FindInterface("own"), &Own);
    EXPECT_EQ(Set.FindDatabase(Shared.Id(), Main.Id()), &Main);

    TStringList Names;
    Set.GetAvailableInterfaces(Names);
    ASSERT_EQ(Names.Count(), 2);
    EXPECT_EQ(Names.Strings(0), "shared");
    // Each name carries its interface as the attached object, in the order in which the interfaces
    // were added.
    EXPECT_EQ(Names.Objects(1), &Own);
}

TEST_F(DatabaseInterfacesTest, AMissingFileIsLocatedByTheUserOrNothingIsAdded)
{
    auto Made = std::make_unique<TBrowsingDialogService>();
    TBrowsingDialogService& Browsing = *Made;
    // Takes the place of the fixture's dialog service until the end of this test.
    TScopedDialogService Scope(std::move(Made));
    TDatabaseInterfaces Set(Manager, FileType, &Creator, Formats);
    const std::string Moved = WriteInterfaceFile("moved");
    // No file name is queued, so the search dialog counts as cancelled; the abort must leave no
    // half-added entry.
    EXPECT_THROW(Set.AddFromFile(Folder / "old place.gdi"), EAbort);
    EXPECT_EQ(Set.Count(), 0);
    Browsing.QueueFileNames({Moved});
    // The interface is loaded from the file the user picked, not from the path that was asked for.
    EXPECT_EQ(Set.AddFromFile(Folder / "old place.gdi").Name(), "moved");
    ASSERT_EQ(Browsing.FileDialogsAsked().size(), 2u);
    // Index 1 is the second attempt, since the cancelled one also showed a dialog.
    EXPECT_EQ(Browsing.FileDialogsAsked()[1].Title, Manager.FileTypeSearchTitle({FileType}));
}

TEST_F(DatabaseInterfacesTest, SaveAsDialogSavesUnderTheChosenName)
{
    TDatabaseInterfaces Set(Manager, FileType, &Creator, Formats);
    TDatabaseInterface& Shared = Set.AddFromFile(WriteInterfaceFile("shared"));
    const std::string Renamed = Folder / "renamed.gdi";
    Answers->QueueFileNames({Renamed});
    // For an interface that belongs to the set, the result is its client.
    EXPECT_EQ(Set.SaveAsDialog(Shared), &Set.Clients(0));
    EXPECT_EQ(Shared.FileName(), Renamed);
    TDatabaseInterface Read(Engine.Registry);
    Read.LoadFromFile(Renamed, Formats);
    // Saving under another file name leaves the interface's own name alone.
    EXPECT_EQ(Read.Name(), "shared");

    TDatabaseInterface Loose(Engine.Registry, Formats);
    Loose.SetName("loose");
    // The one queued answer was used up above, so this dialog is cancelled.
    EXPECT_THROW(Set.SaveAsDialog(Loose), EAbort) << "cancelled";
    const std::string LooseFile = Folder / "loose.gdi";
    Answers->QueueFileNames({LooseFile});
    // Loose belongs to no set, so there is no client to return. Null here does not mean failure,
    // because a cancelled dialog throws.
    EXPECT_EQ(Set.SaveAsDialog(Loose), nullptr);
    EXPECT_EQ(Loose.FileName(), LooseFile);
}

TEST_F(DatabaseInterfacesTest, TheStoredListKeepsInternalDataAndSharesFiles)
{
    const std::string File = WriteInterfaceFile("shared");
    auto P = Formats.CreateMemoryPropertyStream("", nullptr);
    // Kept outside the block because Own is destroyed together with its set.
    TGUID OwnId;
    {
        TDatabaseInterfaces Set(Manager, FileType, &Creator, Formats);
        Set.AddFromFile(File);
        TDatabaseInterface& Own = Set.AddNew();
        Own.SetName("own");
        Own.CreateDatabase(Engine.Database).SetName("inside");
        OwnId = Own.Id();
        Set.SaveTo(*P, Folder.Path());
    }
    EXPECT_TRUE(Manager.Clients().empty()) << "the set released its clients";
    // Goes back to the root of the stream, so that what was just written can be read.
    P->OpenRoot();
    TDatabaseInterfaces Read(Manager, FileType, &Creator, Formats);
    TDatabaseInterfaces Other(Manager, FileType, &Creator, Formats);
    Read.LoadFrom(*P, Folder.Path());
    ASSERT_EQ(Read.Count(), 2);
    EXPECT_EQ(Read.Interfaces(0)->FileName(), File);
    // The internal interface comes back with the id it had when stored, so references by id still
    // resolve.
    EXPECT_EQ(Read.Interfaces(1)->Id(), OwnId);
    EXPECT_EQ(Read.FindDatabase("own", "inside")->Name(), "inside");
    // A second document opening the same file shares its data.
    EXPECT_EQ(&Other.AddFromFile(File), Read.Interfaces(0));
    // Drops only this set's hold on the shared file; Read still has its own, so the data must
    // survive.
    Other.Delete(0);
    EXPECT_EQ(Read.Interfaces(0)->Name(), "shared");
}

TEST_F(DatabaseInterfacesTest, AReferenceToAMissingFileGivesAnEmptyClient)
{
    const std::string File = WriteInterfaceFile("gone");
    auto P = Formats.CreateMemoryPropertyStream("", nullptr);
    {
        TDatabaseInterfaces Set(Manager, FileType, &Creator, Formats);
        Set.AddFromFile(File);
        Set.AddNew().SetName("own");
        Set.SaveTo(*P, Folder.Path());
    }
    // The file goes away between saving and loading, so the stored reference has nothing to point
    // to.
    std::remove(File.c_str());
    P->OpenRoot();
    TDatabaseInterfaces Read(Manager, FileType, &Creator, Formats);
    Read.LoadFrom(*P, Folder.Path());
    ASSERT_EQ(Read.Count(), 2);
    // The entry keeps its place in the list but has no interface, so code that walks the set must
    // check for null.
    EXPECT_EQ(Read.Interfaces(0), nullptr);
    EXPECT_EQ(Read.FindInterface("own"), Read.Interfaces(1));
    // The search has to step over the empty entry and report nothing found, without asking for the
    // lost data.
    EXPECT_EQ(Read.FindDataset("gone", "main", "towns"), nullptr);
}

TEST_F(DatabaseInterfacesTest, MakeInternalMovesTheFileDataIntoTheDocument)
{
    const std::string File = WriteInterfaceFile("shared");
    CountingInterfaces Set(Manager, FileType, &Creator, Formats);
    Set.AddFromFile(File);
    Set.MakeInternal(0);
    ASSERT_TRUE(Set.Clients(0).IsInternal());
    auto P = Formats.CreateMemoryPropertyStream("", nullptr);
    Set.SaveTo(*P, Folder.Path());
    // With the file deleted before reading, the table can only come from the stream.
    std::remove(File.c_str());
    P->OpenRoot();
    TDatabaseInterfaces Read(Manager, FileType, &Creator, Formats);
    Read.LoadFrom(*P, Folder.Path());
    ASSERT_NE(Read.Interfaces(0), nullptr);
    EXPECT_NE(Read.FindDataset("shared", "main", "towns"), nullptr);
}

TEST_F(DatabaseInterfacesTest, AnInternalInterfaceTellsTheHostWhenItChanges)
{
    CountingInterfaces Set(Manager, FileType, &Creator, Formats);
    TDatabaseInterface& Own = Set.AddNew();
    // Clears the flag so that the rename below counts as a fresh change.
    Own.SetModified(false);
    // Taken after the set-up, so notices caused by adding the interface do not matter.
    const int Before = Set.Changes;
    Own.SetName("renamed");
    EXPECT_EQ(Set.Changes, Before + 1);
    TDatabaseInterface& Shared = Set.AddFromFile(WriteInterfaceFile("shared"));
    Shared.SetName("renamed too");
    // Covers the adding of the file as well as its rename: neither may notify the host.
    EXPECT_EQ(Set.Changes, Before + 1) << "a file interface is saved on its own";
}

TEST_F(DatabaseInterfacesTest, APasteTakesANewIdOnlyWhenTheSetHasItsId)
{
    TDatabaseInterfaces Set(Manager, FileType, &Creator, Formats);
    EXPECT_FALSE(TDatabaseInterfaces::CanPasteFromClipboard());
    // A refused paste must leave no entry in the set and no client in the manager, which the next
    // two checks confirm.
    EXPECT_EQ(ErrorOf([&] { Set.PasteFromClipboard(); }), "Неверный формат буфера обмена");
    EXPECT_EQ(Set.Count(), 0);
    EXPECT_TRUE(Manager.Clients().empty());

    TDatabaseInterface& Original = Set.AddFromFile(WriteInterfaceFile("shared"));
    Original.CopyToClipboard(Formats);
    ASSERT_TRUE(TDatabaseInterfaces::CanPasteFromClipboard());
    TDatabaseInterface& Pasted = Set.PasteFromClipboard();
    // The copy is kept inside the document even though the original came from a file.
    EXPECT_TRUE(Pasted.Internal());
    EXPECT_EQ(Pasted.Name(), "shared");
    EXPECT_EQ(Pasted.DatabaseCount(), 1);
    // The original is still in this set, and a shared id would make lookups by id ambiguous.
    EXPECT_NE(Pasted.Id(), Original.Id());
    EXPECT_EQ(Set.FindInterface(Pasted.Id()), &Pasted);

    TDatabaseInterfaces Elsewhere(Manager, FileType, &Creator, Formats);
    // Ids need to be unique only within one set, so the pasted interface keeps its id here,
    // although Set still holds the original under the same manager.
    EXPECT_EQ(Elsewhere.PasteFromClipboard().Id(), Original.Id());
}

} // namespace ovl::test
