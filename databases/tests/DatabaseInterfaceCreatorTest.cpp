// The ".gdi" file type: its registration at start-up and the factory the
// file manager makes interfaces with.

#include "databases/interfaces/DatabaseInterfaceCreator.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "databases/interfaces/DatabaseInterface.h"
#include "databases/linked/DatabasePropertyIds.h"
#include "databases/linked/LinkedDatabase.h"
#include "databases/tests/BrowsingDialogService.h"
#include "databases/tests/TestEngine.h"
#include "datafiles/DataClient.h"
#include "datafiles/FileManager.h"
#include "figures/DataClientCreator.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Startup.h"
#include "platform/ui/DialogService.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {

namespace {

// The creator with the file manager of a program: its start-up unit ran
// and finishes with the test (at the latest).
class StartedCreator : public ::testing::Test {
protected:
    StartedCreator()
    {
        AddDatabaseInterfaceUnit(List, Manager, Creator, FileType, Ids);
        List.Initialize();
    }
    ~StartedCreator() override { List.Finalize(); }

    FakeEngine Engine;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TDatabaseInterfaceCreator Creator{Engine.Registry, Formats};
    TFileTypeRegistry Types;
    TFileManager Manager{Types};
    TStartupList List;
    TFileType FileType = -1;
    TDatabasePropertyIds Ids;
};

} // namespace

TEST_F(StartedCreator, TheStartUpRegistersTheFileTypeWithItsNames)
{
    ASSERT_TRUE(Ids.Filled());
    for (int I = 1; I < TDatabasePropertyIds::Count; ++I) {
        SCOPED_TRACE(testing::Message() << "row id " << I);
        EXPECT_EQ(Ids.Id(I), Ids.Id(0) + I) << "one block of consecutive ids";
    }
    ASSERT_GE(FileType, 0);
    const TFileTypeRegistration* R = Manager.Registration(FileType);
    ASSERT_NE(R, nullptr);
    EXPECT_EQ(R->ClientCreator, &Creator);
    EXPECT_EQ(R->FileName, "Файл интерфейса с БД");
    EXPECT_EQ(R->FileNames, "Интерфейсы с БД");
    EXPECT_EQ(R->DialogTitle, "Выбор файла интерфейса с БД");
    EXPECT_EQ(R->FileSavePrefix, "DbInt");
    EXPECT_EQ(R->FileExt, ".gdi");
}

TEST(DatabaseInterfaceCreator, MakesInterfacesFromFilesStreamsAndCopies)
{
    FakeEngine Engine;
    TPropertyStreamFormats Formats{TPropertyStreamBinary::Class()};
    TDatabaseInterfaceCreator Creator(Engine.Registry, Formats);
    TestFolder Folder;

    auto Made = Creator.CreateNewFile(Folder / "new.gdi", nullptr);
    auto& New = dynamic_cast<TDatabaseInterface&>(*Made);
    EXPECT_EQ(New.FileName(), Folder / "new.gdi");
    New.SetName("named");
    New.CreateDatabase(Engine.Database);
    New.Save(Formats);

    auto Read = Creator.CreateFromFile(Folder / "new.gdi", "");
    EXPECT_EQ(dynamic_cast<TDatabaseInterface&>(*Read).Name(), "named");

    auto Copy = Creator.CreateCopy(&New, "");
    auto& Copied = dynamic_cast<TDatabaseInterface&>(*Copy);
    EXPECT_EQ(Copied.Id(), New.Id());
    EXPECT_EQ(Copied.DatabaseCount(), 1);
    EXPECT_TRUE(Copied.Internal());

    TBytesStream S;
    New.SaveToStream(S, Formats);
    S.SetPosition(0);
    auto Streamed = Creator.CreateFromStream(S, "");
    EXPECT_EQ(dynamic_cast<TDatabaseInterface&>(*Streamed).DatabaseCount(), 1);

    TObject NotAnInterface;
    EXPECT_EQ(ErrorOf([&] { Creator.CreateCopy(&NotAnInterface, ""); }),
              "Копируемые данные не являются интерфейсом с БД");
    EXPECT_TRUE(dynamic_cast<TDatabaseInterface&>(*Creator.CreateInMemory(nullptr)).Internal());
}

// An interface asked to load a file that was moved lets the user find it
// through the manager's find dialog of the ".gdi" type; the manager's own
// clients are found by the manager, so their names stay right.
TEST_F(StartedCreator, AMissingFileIsFoundThroughTheManagersDialog)
{
    auto Service = std::make_unique<TBrowsingDialogService>();
    TBrowsingDialogService& Dialogs = *Service;
    TScopedDialogService Scope(std::move(Service));
    TestFolder Folder;
    {
        TDatabaseInterface Saved(Engine.Registry);
        Saved.SetName("moved");
        Saved.SaveAsToFile(Folder / "moved.gdi", Formats);
    }

    struct TMaker {
        const char* Name;
        std::unique_ptr<TObject> (*Make)(const TDatabaseInterfaceCreator&, const std::string&);
    };
    const TMaker Makers[] = {
        {"in memory", [](const TDatabaseInterfaceCreator& C,
                         const std::string&) { return C.CreateInMemory(nullptr); }},
        {"new file",
         [](const TDatabaseInterfaceCreator& C, const std::string& Dir) {
             return C.CreateNewFile(Dir + "/new.gdi", nullptr);
         }},
        {"from file",
         [](const TDatabaseInterfaceCreator& C, const std::string& Dir) {
             return C.CreateFromFile(Dir + "/moved.gdi", "");
         }},
    };
    for (const TMaker& Maker : Makers) {
        SCOPED_TRACE(Maker.Name);
        auto Made = Maker.Make(Creator, Folder.Path());
        auto& I = dynamic_cast<TDatabaseInterface&>(*Made);
        const std::size_t Asked = Dialogs.FileDialogsAsked().size();
        Dialogs.QueueFileNames({Folder / "moved.gdi"});
        I.LoadFromFile(Folder / "gone.gdi", Formats);
        EXPECT_EQ(I.Name(), "moved");
        EXPECT_EQ(I.FileName(), Folder / "moved.gdi");
        ASSERT_EQ(Dialogs.FileDialogsAsked().size(), Asked + 1);
        EXPECT_EQ(Dialogs.FileDialogsAsked().back().Title, Manager.FileTypeSearchTitle({FileType}));
        // Cancel is the silent abort and keeps what the interface held.
        EXPECT_THROW(I.LoadFromFile(Folder / "gone.gdi", Formats), EAbort);
        EXPECT_EQ(I.FileName(), Folder / "moved.gdi");
        // A file that is where it was named needs no dialog.
        I.LoadFromFile(Folder / "moved.gdi", Formats);
        EXPECT_EQ(Dialogs.FileDialogsAsked().size(), Asked + 2);
    }

    // The manager asks for its clients itself: the creator never does, so a
    // missing file fails as the manager expects.
    EXPECT_ANY_THROW(Creator.CreateFromFile(Folder / "gone.gdi", ""));
    List.Finalize();

    // Without a manager nothing is asked.
    TDatabaseInterfaceCreator Alone(Engine.Registry, Formats);
    auto Made = Alone.CreateInMemory(nullptr);
    const std::size_t Asked = Dialogs.FileDialogsAsked().size();
    EXPECT_ANY_THROW(
        dynamic_cast<TDatabaseInterface&>(*Made).LoadFromFile(Folder / "gone.gdi", Formats));
    EXPECT_EQ(Dialogs.FileDialogsAsked().size(), Asked);
}

TEST_F(StartedCreator, SavesCheckTheNameAndTellTheFileManager)
{
    auto Service = std::make_unique<TBrowsingDialogService>();
    TBrowsingDialogService& Dialogs = *Service;
    TScopedDialogService Scope(std::move(Service));
    TestFolder Folder;
    {
        TDatabaseInterface Saved(Engine.Registry);
        Saved.SaveAsToFile(Folder / "first.gdi", Formats);
    }
    TDataClient* Client = Manager.OpenClient(Folder / "first.gdi", FileType, nullptr, false, "");
    auto& I = dynamic_cast<TDatabaseInterface&>(*Client->Data());

    // Saved as the automation interface saves it: the client follows.
    I.SetName("a longer name than the first file had");
    I.SaveAsToFile(Folder / "second.gdi", Formats);
    EXPECT_EQ(I.FileName(), Folder / "second.gdi");
    EXPECT_FALSE(I.Modified());
    EXPECT_EQ(Client->FileName(), Folder / "second.gdi");
    EXPECT_EQ(Manager.GetClient(Folder / "second.gdi"), Client);
    std::int64_t Size = 0;
    TDateTime Time = 0;
    Client->GetFileSizeAndTime(Size, Time);
    EXPECT_EQ(Client->FileSize(), Size);
    EXPECT_EQ(Client->FileTime(), Time);
    EXPECT_TRUE(Dialogs.FileDialogsAsked().empty()) << "a valid name is taken as it is";

    // An empty name is asked for; cancel is the silent abort.
    Dialogs.QueueFileNames({Folder / "third.gdi"});
    I.SaveAsToFile("", Formats);
    EXPECT_EQ(I.FileName(), Folder / "third.gdi");
    EXPECT_TRUE(FileExists(Folder / "third.gdi"));
    EXPECT_EQ(Client->FileName(), Folder / "third.gdi");
    ASSERT_EQ(Dialogs.FileDialogsAsked().size(), 1u);
    EXPECT_THROW(I.SaveAsToFile("", Formats), EAbort);
    EXPECT_THROW(I.SaveCopyTo("", Formats), EAbort);
    EXPECT_EQ(I.FileName(), Folder / "third.gdi");
    TDataClient::CloseClient(Client, true);
}

} // namespace ovl::test
