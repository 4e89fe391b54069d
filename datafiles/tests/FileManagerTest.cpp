/*
 * Drives the file manager through the life of its clients: opening, sharing, renaming, saving,
 * storing references to them, noticing outside changes and closing. The fixture registers one text
 * type and installs a dialog service that answers from queues, so a test queues its file names and
 * button answers before the call that will ask for them; a file dialog that finds its queue empty
 * acts as cancelled, which surfaces as EAbort. Clients are shared and counted, so a test closes a
 * client once for each user it made. Files are real ones in a temporary folder, and window tests
 * use real Qt windows.
 */
#include "datafiles/FileManager.h"

#include "base/Log.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/StreamHelpers.h"
#include "datafiles/FileLock.h"
#include "datafiles/tests/FileManagerTestSupport.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/ui/DialogService.h"
#include "testsupport/TestFolder.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace ovl::test {

namespace {

// Gives each test its own folder, registry, manager and dialog queues, so types, clients and
// answers don't leak from one test to the next.
class FileManagerTest : public ::testing::Test {
protected:
    FileManagerTest()
    {
        auto Service = std::make_unique<TAnsweringDialogService>();
        // The raw pointer is kept before ownership passes to FScoped, and is good for as long as
        // FScoped lives.
        FDialogs = Service.get();
        FScoped = std::make_unique<TScopedDialogService>(std::move(Service));
        FTextType = FManager.RegisterFileType(&FCreator, "Текстовые данные", "Тексты данных",
                                              "Выбор текста", "Data", ".dat");
    }

    // Writes a file below the test folder, making its parent folders, and returns the full name.
    // Tests call it again with the same name to put the old text back between rounds.
    std::string File(const std::string& name, const std::string& text)
    {
        const std::string Name = FFolder / name;
        std::filesystem::create_directories(std::filesystem::path(Name).parent_path());
        WriteText(Name, text);
        return Name;
    }

    // With emptyIfFailed a load that fails gives a client without data that carries the error
    // text; without it the error is thrown.
    TDataClient* Open(const std::string& name, bool emptyIfFailed = false)
    {
        return FManager.OpenClient(name, FTextType, nullptr, emptyIfFailed, FFolder.Path());
    }

    /// Registers the picture type as the picture unit does.
    TFileType RegisterPictureType()
    {
        const TFileType Type = FManager.RegisterFileType(
            nullptr, "Файл растрового изображения", "Растровые изображения",
            "Выбор файла растрового изображения", "Image", ".rst");
        FManager.SetPictureFileType(Type);
        return Type;
    }

    TestFolder FFolder;
    TFileTypeRegistry FTypes;
    // Must stay below FTypes: members are built in order of declaration, and the manager is
    // constructed on that registry.
    TFileManager FManager{FTypes};
    TTextCreator FCreator;
    TFileType FTextType = -1;
    TAnsweringDialogService* FDialogs = nullptr;
    std::unique_ptr<TScopedDialogService> FScoped;
};

} // namespace

TEST_F(FileManagerTest, OwnTypesTakeTheFirstEighteenIndexes)
{
    struct Case {
        TBuiltInFileType Kind;
        const char* Prefix;
        const char* Ext;
        const char* Names;
    };
    const Case Cases[] = {
        {bfGrid, "Grid", ".ggd", "Описания рельефа"},
        {bfExSymbol, "ExSymbol", ".xfs", "Ex-шрифты символов"},
        {bfMetafileWmf, "Metafile", ".wmf", "Метафайлы WMF"},
        {bfLayerSetup, "LaySetup", ".lsf", "Файлы настройки слоев карты"},
        {bfXml, "XML", ".xml", "XML-файлы"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Prefix << " " << C.Ext << " " << C.Names);
        // A built-in type's index equals its enumerator, which lets other tests pass bfGrid or
        // bfExSymbol directly as a file type.
        EXPECT_EQ(FManager.BuiltInFileType(C.Kind), static_cast<int>(C.Kind));
        const TFileTypeRegistration* R = FManager.Registration(C.Kind);
        ASSERT_NE(R, nullptr);
        EXPECT_EQ(R->FileSavePrefix, C.Prefix);
        EXPECT_EQ(R->FileExt, C.Ext);
        EXPECT_EQ(R->FileNames, C.Names);
        EXPECT_EQ(R->ClientCreator, nullptr);
    }
    // The built-in types occupy 0 to 17, so the fixture's type, registered next, gets 18.
    EXPECT_EQ(FTextType, 18);
    EXPECT_EQ(FManager.FileTypeClientCreator(FTextType), &FCreator);
    // One past the last type and a negative index both give an empty answer instead of an
    // exception.
    EXPECT_EQ(FManager.FileTypeExtension(19), "");
    EXPECT_EQ(FManager.FileTypeClientCreator(-1), nullptr);
}

TEST_F(FileManagerTest, SpellingsOfOneFileShareOneClient)
{
    const std::string Roads = File("data/roads.dat", "roads");
    TDataClient* A = Open(Roads);
    // Dot segments and backslashes are resolved before the lookup, so the three opens meet in one
    // client with three users and a single load.
    TDataClient* B = Open(FFolder / "data/../data/./roads.dat");
    TDataClient* C = Open(FFolder.Path() + "\\data\\roads.dat");
    EXPECT_EQ(A, B);
    EXPECT_EQ(A, C);
    EXPECT_EQ(A->UsageCount(), 3);
    EXPECT_EQ(FCreator.Loads, 1);
    EXPECT_EQ(ClientText(A), "roads");
    A->Close(true);
    B->Close(true);
    EXPECT_EQ(FManager.GetClient(Roads), C);
    C->Close(true);
    EXPECT_EQ(FManager.GetClient(Roads), nullptr);
    EXPECT_TRUE(FManager.Clients().empty());
}

TEST_F(FileManagerTest, NamesThatDifferInCaseOnDiskStayApart)
{
    // Both files have to exist on disk; an exact match of case decides which one is meant, and the
    // two get separate clients.
    const std::string Lower = File("roads.dat", "lower");
    const std::string Upper = File("Roads.dat", "upper");
    TDataClient* A = Open(Lower);
    TDataClient* B = Open(Upper);
    EXPECT_NE(A, B);
    EXPECT_EQ(ClientText(B), "upper");
    // A spelling that matches neither as written meets the one on disk.
    std::filesystem::remove(Upper);
    // With the upper-case file removed and its client closed, roads.dat is the one candidate left,
    // so ROADS.DAT resolves to it and joins client A.
    B->Close(true);
    TDataClient* C = Open(FFolder / "ROADS.DAT");
    EXPECT_EQ(C, A);
    C->Close(true);
    A->Close(true);
}

TEST_F(FileManagerTest, FailedLoadKeepsItsOwnMessage)
{
    const std::string Missing = FFolder / "missing.dat";
    try {
        Open(Missing);
        FAIL() << "no error";
    } catch (const EInOutError& E) {
        EXPECT_EQ(E.Message().rfind("При загрузке файла произошла ошибка: ", 0), 0u);
        EXPECT_NE(E.Message().find("missing.dat"), std::string::npos);
    }
    EXPECT_TRUE(FManager.Clients().empty());
    // The same failure, now tolerated: the caller gets a usable client with null Data(), whose
    // message names the file instead of giving a general text.
    TDataClient* Empty = Open(Missing, true);
    EXPECT_EQ(Empty->Data(), nullptr);
    EXPECT_NE(Empty->ErrorMessage(), "файл не найден");
    EXPECT_NE(Empty->ErrorMessage().find("missing.dat"), std::string::npos);
    EXPECT_EQ(Empty->ImageIndex(), 24);
    // Once the file is there a reload takes it.
    File("missing.dat", "found");
    Empty->Reload(false, "");
    EXPECT_EQ(ClientText(Empty), "found");
    EXPECT_EQ(Empty->ErrorMessage(), "");
    Empty->Close(true);
}

TEST_F(FileManagerTest, MissingCreatorIsRefused)
{
    // Built-in types are registered with a null creator, so there is nothing to build the data
    // with. emptyIfFailed is true here and still doesn't soften the refusal; it covers failed
    // loads, not a type that cannot load. Type 99 isn't registered at all.
    EXPECT_THROW(FManager.OpenClient(FFolder / "x.ggd", bfGrid, nullptr, true, ""),
                 EFileManagerError);
    EXPECT_THROW(FManager.CreateClient("", 99, nullptr, nullptr, ""), EFileManagerError);
}

TEST_F(FileManagerTest, CreateClientWritesTheNewFileWithTheTypesExtension)
{
    // The type's extension replaces the given one, so new.txt becomes new.dat. The client is
    // locked from the start, which is why new.$dat appears beside the file; the last close removes
    // it.
    TDataClient* Client = FManager.CreateClient(FFolder / "new.txt", FTextType, nullptr,
                                                reinterpret_cast<void*>(5), FFolder.Path());
    EXPECT_EQ(Client->FileName(), FFolder / "new.dat");
    EXPECT_TRUE(FileExists(FFolder / "new.dat"));
    EXPECT_TRUE(Client->Locked());
    EXPECT_TRUE(FileExists(FFolder / "new.$dat"));
    try {
        // The name is already taken by the open client. Creating never joins an existing client as
        // opening does; it throws.
        FManager.CreateClient(FFolder / "new.dat", FTextType, nullptr, nullptr, "");
        FAIL() << "no error";
    } catch (const EFileManagerError& E) {
        EXPECT_EQ(E.Message(),
                  "Файл \"" + (FFolder / "new.dat") + "\" в настоящее время используется");
    }
    Client->Close(true);
    EXPECT_FALSE(FileExists(FFolder / "new.$dat"));
}

TEST_F(FileManagerTest, NewFileThatCannotBeWrittenIsLogged)
{
    std::vector<std::string> Logged;
    ProcessLog().SetHook([&Logged](const std::string& Text, TLogPrecision Level) {
        if (Level <= lpNone)
            Logged.push_back(Text);
    });
    // A folder of the file's name: the lock beside it is made, the file cannot be.
    const std::string Name = FFolder / "new.dat";
    std::filesystem::create_directories(Name);
    // The failed write is not thrown: the caller still gets a client, which has to be closed, and
    // the failure shows up only in the log.
    TDataClient* Client = FManager.CreateClient(Name, FTextType, nullptr, nullptr, "");
    // The hook refers to the local Logged, so it must be removed before this function can return,
    // and the ASSERT below may return early.
    ProcessLog().SetHook({});
    ASSERT_EQ(Logged.size(), 1u);
    EXPECT_NE(Logged[0].find("Новый файл \"" + Name + "\" не записан: "), std::string::npos)
        << Logged[0];
    Client->Close(true);
}

TEST_F(FileManagerTest, SaveAsOwnNameIsAPlainSave)
{
    const std::string Name = File("a.dat", "old");
    TDataClient* Client = Open(Name);
    dynamic_cast<TTextData*>(Client->Data())->Text = "new";
    // The "./" is resolved before the names are compared, so this counts as the client's own name:
    // no question is asked, and the same client comes back with its lock kept.
    EXPECT_EQ(Client->SaveAs(FFolder / "./a.dat", false), Client);
    EXPECT_EQ(ReadText(Name), "new");
    EXPECT_TRUE(Client->Locked());
    EXPECT_FALSE(Client->IsDataModified());
    Client->Close(true);
}

TEST_F(FileManagerTest, SaveAsDialogAnswersForTheOtherOwners)
{
    struct Case {
        int Answer;
        bool Moves; // the other owner's client follows to the new file
        bool Aborted;
    };
    const Case Cases[] = {{mrYes, true, false}, {mrNo, false, false}, {mrCancel, false, true}};
    int Round = 0;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Answer);
        const std::string Old = File("old" + std::to_string(Round) + ".dat", "text");
        // Round is advanced here, after Old has used it, so the first pass pairs old0.dat with
        // new0.dat. Fresh names each time mean that no overwrite question uses up the queued
        // answer.
        const std::string New = FFolder / ("new" + std::to_string(Round++) + ".dat");
        TDataClient* Mine = Open(Old);
        TDataClient* Theirs = Open(Old);
        FDialogs->QueueFileNames({New});
        FDialogs->QueueAnswer(C.Answer);
        // Cancelling leaves the client as it was, with both users still counted, so two closes are
        // needed.
        if (C.Aborted) {
            EXPECT_THROW(Mine->SaveAsDialog(), EAbort);
            EXPECT_EQ(Mine->UsageCount(), 2);
            Mine->Close(true);
            Theirs->Close(true);
            continue;
        }
        TDataClient* Result = Mine->SaveAsDialog();
        EXPECT_EQ(Result->FileName(), New);
        EXPECT_EQ(ReadText(New), "text");
        EXPECT_EQ(FManager.GetClient(New), Result);
        // Mine and Theirs are one pointer before the call. On yes that client itself is renamed,
        // so Theirs shows the new name too; on no the caller gets a client of its own and the old
        // one keeps the remaining user.
        EXPECT_EQ(Theirs->FileName(), C.Moves ? New : Old);
        if (!C.Moves) {
            EXPECT_NE(Result, Theirs);
            EXPECT_EQ(Theirs->UsageCount(), 1);
            // The caller's new client is found by a later open of its file.
            TDataClient* Again = Open(New);
            EXPECT_EQ(Again, Result);
            Again->Close(true);
        }
        Result->Close(true);
        Theirs->Close(true);
        EXPECT_TRUE(FManager.Clients().empty());
    }
}

TEST_F(FileManagerTest, SaveInternalAnswersForTheOtherOwners)
{
    struct Case {
        int Users;
        int Answer;
        bool CallerAlone;
    };
    // A sole user is not asked anything, so mrNone stands for "queue no answer". With two users,
    // yes turns the shared client internal for both, and no splits off an internal client for the
    // caller alone.
    const Case Cases[] = {{1, mrNone, false}, {2, mrYes, false}, {2, mrNo, true}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Users);
        const std::string Name = File("in.dat", "bytes");
        TDataClient* Client = Open(Name);
        if (C.Users == 2)
            Client->Copy();
        if (C.Answer != mrNone)
            FDialogs->QueueAnswer(C.Answer);
        TDataClient* Result = Client->SaveInternal();
        ASSERT_TRUE(Result->IsInternal());
        EXPECT_EQ(
            std::string(Result->Internal()->Bytes().begin(), Result->Internal()->Bytes().end()),
            "bytes");
        EXPECT_EQ(Result != Client, C.CallerAlone);
        EXPECT_EQ(Client->IsInternal(), !C.CallerAlone);
        if (Result != Client)
            Result->Close(true);
        // Closes down to the last user but not past it, so UsageCount() isn't read from a client
        // after its final close. After yes there are two users and the loop runs once; after no
        // the split has left one and it doesn't run.
        while (FManager.GetClientByData(Client->Data()) == Client && Client->UsageCount() > 1)
            Client->Close(true);
        Client->Close(true);
    }
    FDialogs->QueueAnswer(mrCancel);
    TDataClient* Shared = Open(File("in.dat", "x"));
    Shared->Copy();
    // A cancelled save keeps both users on the client, hence the two closes.
    EXPECT_THROW(Shared->SaveInternal(), EAbort);
    Shared->Close(true);
    Shared->Close(true);
}

TEST_F(FileManagerTest, ChangeFileNameJoinsAnOpenClientOrRenewsTheKey)
{
    const std::string A = File("a.dat", "a");
    const std::string B = File("b.dat", "b");
    const std::string C = File("c.dat", "c");
    TDataClient* OnA = Open(A);
    TDataClient* OnB = Open(B);
    // Another client already has b.dat, so OnA's user is moved to it: OnB goes from one user to
    // two, and a.dat no longer has a client. The caller has to go on with the returned pointer;
    // OnA must not be used after this.
    TDataClient* Result = OnA->ChangeFileName(B);
    EXPECT_EQ(Result, OnB);
    EXPECT_EQ(OnB->UsageCount(), 2);
    EXPECT_EQ(FManager.GetClient(A), nullptr);
    Result->Close(true);
    // The key follows the new file: the old name finds nothing, the new one
    // this client.
    EXPECT_EQ(OnB->ChangeFileName(C), OnB);
    EXPECT_EQ(ClientText(OnB), "c");
    EXPECT_EQ(FManager.GetClient(B), nullptr);
    EXPECT_EQ(FManager.GetClient(C), OnB);
    // Asking for the name it already has returns the same client and adds no user.
    EXPECT_EQ(OnB->ChangeFileName(C), OnB);
    OnB->Close(true);
}

TEST_F(FileManagerTest, ReferencesReadBackWhatWasWritten)
{
    TPropertyStreamFormats Formats;
    const std::string Doc = FFolder / "docs";
    std::filesystem::create_directories(Doc);
    const std::string Roads = File("maps/roads.dat", "roads");
    TDataClient* FileClient = Open(Roads);
    TDataClient* Internal =
        FManager.CreateClient("", FTextType, nullptr, reinterpret_cast<void*>(3), Doc);
    // 300 characters, more than a one-byte length could count, so the comparison after reading
    // would show a shortened text.
    dynamic_cast<TTextData*>(Internal->Data())->Text = std::string(300, 'q');
    Internal->Save();

    auto Stream = Formats.CreateMemoryPropertyStream("", nullptr);
    Stream->CreateDir("File");
    FileClient->SaveTo(*Stream, Doc);
    // The name is stored relative to the document folder and with backslashes: up from docs, then
    // down into maps. Reading therefore needs the same base folder.
    EXPECT_EQ(Stream->ReadString("FileName", ""), "..\\maps\\roads.dat");
    Stream->Close();
    Stream->CreateDir("Internal");
    Internal->SaveTo(*Stream, Doc);
    Stream->Close();

    ASSERT_TRUE(Stream->OpenDir("File"));
    // The stored name leads back to the client that is still open, so this adds a user to it
    // instead of loading the file again.
    TDataClient* FileAgain = FManager.LoadClientFrom(*Stream, FTextType, nullptr, Doc, false);
    Stream->Close();
    EXPECT_EQ(FileAgain, FileClient);
    ASSERT_TRUE(Stream->OpenDir("Internal"));
    EXPECT_TRUE(Stream->ReadBoolean("IsInternal", false));
    TDataClient* InternalAgain = FManager.LoadClientFrom(*Stream, FTextType, nullptr, Doc, false);
    Stream->Close();
    EXPECT_TRUE(InternalAgain->IsInternal());
    EXPECT_EQ(ClientText(InternalAgain), std::string(300, 'q'));
    // FileClient and FileAgain are the same pointer with two users, so closing it twice is right.
    for (TDataClient* C : {FileClient, FileAgain, Internal, InternalAgain})
        C->Close(true);
}

TEST_F(FileManagerTest, CompactReferencesOfBothVersions)
{
    const std::string Roads = File("maps/roads.dat", "roads");
    const std::string Doc = FFolder / "docs";
    struct Case {
        int Version;
        bool Internal;
    };
    for (const Case C : {Case{1, false}, Case{2, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(C.Version * 10 + C.Internal);
        // Builds the compact form by hand in the order it is read: version, one extra integer in
        // version 1 only, the internal flag, the creator's parameter, then either a byte count
        // with the bytes or a relative file name. A field added or dropped for one version shifts
        // what follows, so both versions are tried with both kinds.
        TBytesStream S;
        WriteStreamVersion(S, C.Version);
        if (C.Version == 1)
            WriteStreamInteger(S, 12345);
        WriteStreamBoolean(S, C.Internal);
        WriteStreamInteger(S, 9); // the creator's parameter
        if (C.Internal) {
            WriteStreamInteger(S, 4);
            S.WriteBuffer("abcd", 4);
        } else {
            WriteStreamString(S, "..\\maps\\roads.dat");
        }
        // Writing leaves the position at the end; loading starts from wherever the stream stands.
        S.SetPosition(0);
        TDataClient* Client = FManager.LoadClient(S, FTextType, nullptr, Doc, false);
        EXPECT_EQ(ClientText(Client), C.Internal ? "abcd" : "roads");
        EXPECT_EQ(Client->IsInternal(), C.Internal);
        Client->Close(true);
    }
}

TEST_F(FileManagerTest, CompactReferenceCountPastTheEndIsRefused)
{
    struct Case {
        std::int32_t Count;
        int Present;
    };
    // A count one larger than the bytes present, a negative one, and the largest 32-bit value.
    // Each has to be refused as a file manager error, and no half-made client may stay in the
    // list.
    for (const Case C : {Case{5, 4}, Case{-1, 0}, Case{0x7FFFFFFF, 2}}) {
        SCOPED_TRACE(testing::Message() << C.Count << " " << C.Present);
        TBytesStream S;
        WriteStreamVersion(S, 2);
        WriteStreamBoolean(S, true);
        WriteStreamInteger(S, 0);
        WriteStreamInteger(S, C.Count);
        S.WriteBuffer("abcdefgh", C.Present);
        S.SetPosition(0);
        EXPECT_THROW(FManager.LoadClient(S, FTextType, nullptr, "", false), EFileManagerError);
    }
    EXPECT_TRUE(FManager.Clients().empty());
    TBytesStream Newer;
    // Version 2 is the highest accepted; 3 is reported as a version mismatch, a different
    // exception from that for a bad count.
    WriteStreamVersion(Newer, 3);
    Newer.SetPosition(0);
    EXPECT_THROW(FManager.LoadClient(Newer, FTextType, nullptr, "", false), EVersionMismatch);
}

TEST_F(FileManagerTest, TypeNamesFiltersAndTitles)
{
    using Types = std::vector<TFileType>;
    const TFileType Sym = bfExSymbol, Line = bfExLine, Fill = bfExFill;
    const TFileType Emf = bfMetafileEmf, Wmf = bfMetafileWmf;
    // Registered before the table is built, since its index is used in the cases and the picture
    // filters depend on the manager knowing it.
    const TFileType Picture = RegisterPictureType();
    struct Case {
        Types List;
        const char* Name;
        const char* DialogFilter;
        const char* SelectTitle;
        const char* SearchTitle;
    };
    // A list gets a group name only when it matches a known group in its order: symbol, line, fill
    // gives the font group, the reverse gives the general name. The unregistered type 77 adds no
    // extension, yet it still breaks the metafile group. Alone it leaves an empty filter.
    const Case Cases[] = {
        {{FTextType},
         "Тексты данных",
         "Тексты данных (*.dat)|*.dat",
         "Выбор текста",
         "Текстовые данные не найден, выберите его"},
        {{Sym, Line, Fill},
         "Все ex-шрифты",
         "Все ex-шрифты (*.xfs;*.xfl;*.xfp)|*.xfs;*.xfl;*.xfp",
         "Выбор файла",
         "Файл не найден, выберите его"},
        {{Fill, Line, Sym},
         "Все файлы",
         "Все файлы (*.xfp;*.xfl;*.xfs)|*.xfp;*.xfl;*.xfs",
         "Выбор файла",
         "Файл не найден, выберите его"},
        {{Emf, Wmf},
         "Метафайлы",
         "Метафайлы (*.emf;*.wmf)|*.emf;*.wmf",
         "Выбор файла",
         "Файл не найден, выберите его"},
        {{Emf, 77, Wmf},
         "Все файлы",
         "Все файлы (*.emf;*.wmf)|*.emf;*.wmf",
         "Выбор файла",
         "Файл не найден, выберите его"},
        {{77}, "Все файлы", "Все файлы ()|", "Выбор файла", "Файл не найден, выберите его"},
        // Pictures are read from every raster format, not only the type's own.
        {{Picture},
         "Растровые изображения",
         "Изображения|*.rst;*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif;*.emf;*.wmf",
         "Выбор файла растрового изображения",
         "Файл растрового изображения не найден, выберите его"},
        {{FTextType, Picture},
         "Все файлы",
         "*.dat;*.rst;*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif;*.emf;*.wmf",
         "Выбор файла",
         "Файл не найден, выберите его"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(FManager.FileTypeName(C.List), C.Name);
        if (C.List.size() == 1 && C.List.front() == Picture)
            EXPECT_EQ(FManager.FileTypeFilter(C.List), C.DialogFilter);
        EXPECT_EQ(FManager.FileTypeDialogFilter(C.List), C.DialogFilter);
        EXPECT_EQ(FManager.FileTypeSelectTitle(C.List), C.SelectTitle);
        EXPECT_EQ(FManager.FileTypeSearchTitle(C.List), C.SearchTitle);
    }
}

TEST_F(FileManagerTest, UniqueAndValidFileNames)
{
    File("Grid.ggd", "");
    File("Map12.shp", "");
    File("Map13.shp", "");
    File("Plain", "");
    File("Plain1", "");
    struct Case {
        const char* Given;
        const char* Unique;
    };
    // A free name is returned as it is. Otherwise a number before the extension is counted up
    // until the name is free: Map12 and Map13 exist, so Map12 gives Map14; Plain has no number and
    // Plain1 exists, so it gives Plain2.
    for (const Case C : {Case{"Grid.ggd", "Grid1.ggd"}, Case{"Map12.shp", "Map14.shp"},
                         Case{"Free.shp", "Free.shp"}, Case{"Plain", "Plain2"}}) {
        SCOPED_TRACE(testing::Message() << C.Given << " " << C.Unique);
        EXPECT_EQ(MakeUniqueFileName(FFolder / C.Given), FFolder / C.Unique) << C.Given;
    }
    for (const char* Bad : {"", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"}) {
        SCOPED_TRACE(Bad);
        EXPECT_FALSE(IsValidFileName(Bad)) << Bad;
    }
    // The length is given because a plain literal would end at the null and leave the valid name
    // "a".
    EXPECT_FALSE(IsValidFileName(std::string("a\0b", 3)));
    EXPECT_TRUE(IsValidFileName("maps/roads.shp"));
}

TEST_F(FileManagerTest, SaveAsDialogProposesAUniqueNameAndChecksTheAnswer)
{
    File("Data.dat", "keep");
    const std::string Open1 = File("open.dat", "in use");
    TDataClient* InUse = Open(Open1);
    const std::string Existing = File("existing.dat", "must stay");
    // The first name belongs to an open client and is refused, so the dialog runs again and takes
    // the second. The button answers below fit that path: yes to overwriting open.dat, OK to the
    // refusal, yes to overwriting existing.dat.
    FDialogs->QueueFileNames({Open1});
    FDialogs->QueueFileNames({Existing});
    // The proposed name is made unique in this folder: the type's prefix gives Data.dat, which
    // exists, so Data1.dat is offered.
    FDialogs->SetLastFolder(FFolder.Path());
    // Each existing name is confirmed for overwriting first.
    for (const int A : {mrYes, mrOk, mrYes})
        FDialogs->QueueAnswer(A);
    const std::string Answer = FManager.SaveAsDialog("", FTextType);
    EXPECT_EQ(Answer, Existing);
    // The overwrite was only confirmed: nothing is truncated before data
    // are written.
    EXPECT_EQ(ReadText(Existing), "must stay");
    ASSERT_EQ(FDialogs->FileDialogsAsked().size(), 2u);
    EXPECT_EQ(ExtractFileName(FDialogs->FileDialogsAsked()[0].FileName), "Data1.dat");
    EXPECT_EQ(FDialogs->FileDialogsAsked()[0].Title, "Выбор текста");
    ASSERT_EQ(FDialogs->Asked().size(), 3u);
    EXPECT_EQ(FDialogs->Asked()[1].Text,
              "Файл \"" + Open1 + "\" в настоящее время используется. Выберите другое имя файла");
    // The client's own name is taken without the checks.
    FDialogs->QueueFileNames({Open1});
    // The overwrite question still comes for the client's own file; what falls away is the refusal
    // because the file is in use.
    FDialogs->QueueAnswer(mrYes);
    EXPECT_EQ(FManager.SaveAsDialog(Open1, FTextType), Open1);
    // Both queues are used up, so the dialog counts as cancelled. An unregistered type, by
    // contrast, is an error.
    EXPECT_THROW(FManager.SaveAsDialog("", FTextType), EAbort);
    EXPECT_THROW(FManager.SaveAsDialog("", 99), EFileManagerError);
    InUse->Close(true);
}

TEST_F(FileManagerTest, PicturesAreSavedThroughThePictureSaveDialog)
{
    const TFileType Picture = RegisterPictureType();
    FDialogs->SetLastFolder(FFolder.Path());
    // Without a picture save dialog the plain one asks.
    FDialogs->QueueFileNames({FFolder / "plain.rst"});
    EXPECT_EQ(FManager.SaveAsDialog("", Picture), FFolder / "plain.rst");
    ASSERT_EQ(FDialogs->FileDialogsAsked().size(), 1u);

    std::vector<TFileDialogRequest> Asked;
    // The runner below reads this variable at each call, so changing it changes the next answer;
    // an empty one makes the runner return false, as a cancelled dialog does.
    std::string Answer = FFolder / "scan";
    FManager.SetPictureSaveDialogRunner([&](const TFileDialogRequest& Request, std::string& Name) {
        Asked.push_back(Request);
        Name = Answer;
        return !Answer.empty();
    });
    // Takes the type's first name, so that the proposal has to become Image1.rst.
    File("Image.rst", "");
    // The answer is made whole and checked as the plain dialog's would be.
    EXPECT_EQ(FManager.SaveAsDialog("", Picture), FFolder / "scan.rst");
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Kind, fdSave);
    EXPECT_EQ(Asked[0].FileName, FFolder / "Image1.rst");
    EXPECT_EQ(Asked[0].Filter,
              "Изображения|*.rst;*.bmp;*.jpg;*.jpeg;*.tif;*.png;*.gif;*.emf;*.wmf");
    EXPECT_EQ(Asked[0].Title, "Выбор файла растрового изображения");
    EXPECT_TRUE(Asked[0].OverwritePrompt);
    // An accepted name that had no file yet leaves one on disk, although nothing has been saved;
    // an existing file keeps its content, as the previous test shows.
    EXPECT_TRUE(FileExists(FFolder / "scan.rst"));
    Answer.clear();
    EXPECT_THROW(FManager.SaveAsDialog("", Picture), EAbort);
    // Other types keep the plain dialog.
    FDialogs->QueueFileNames({FFolder / "text.dat"});
    EXPECT_EQ(FManager.SaveAsDialog("", FTextType), FFolder / "text.dat");
    // The runner was used for scan.rst and for the cancelled call; the text type didn't reach it.
    // The plain dialog likewise ran twice, for plain.rst and text.dat.
    EXPECT_EQ(Asked.size(), 2u);
    EXPECT_EQ(FDialogs->FileDialogsAsked().size(), 2u);
}

TEST_F(FileManagerTest, ValidFileOpenAsksOnlyForAMissingFile)
{
    const std::string Here = File("here.dat", "x");
    // The path is resolved as text: the folder x doesn't exist, but "x/.." cancels out before the
    // file is looked for.
    EXPECT_EQ(FManager.ValidFileOpen(FFolder / "x/../here.dat", {FTextType}), Here);
    EXPECT_TRUE(FDialogs->FileDialogsAsked().empty());
    // A pattern and a missing file are searched for; a cancelled search
    // aborts silently.
    EXPECT_THROW(FManager.ValidFileOpen(FFolder / "*.dat", {FTextType}), EAbort);
    EXPECT_THROW(FManager.ValidFileOpen(FFolder / "gone.dat", {FTextType}), EAbort);
    // The two searches run as dialogs of their own and are counted here, while the list of file
    // dialogs stays empty.
    EXPECT_EQ(FDialogs->DialogsRun(), 2);
    EXPECT_TRUE(FDialogs->FileDialogsAsked().empty());
    // No name at all: the open dialog asks for one.
    FDialogs->QueueFileNames({Here});
    EXPECT_EQ(FManager.ValidFileOpen("", {FTextType}), Here);
    ASSERT_EQ(FDialogs->FileDialogsAsked().size(), 1u);
    EXPECT_EQ(FDialogs->FileDialogsAsked()[0].Title, "Выбор текста");
    EXPECT_THROW(FManager.ValidFileOpen("", {FTextType}), EAbort);
}

TEST_F(FileManagerTest, ValidFileSaveAsksOnlyForABadName)
{
    EXPECT_EQ(FManager.ValidFileSave(FFolder / "x/../ok.dat", FTextType), FFolder / "ok.dat");
    EXPECT_TRUE(FDialogs->FileDialogsAsked().empty());
    FDialogs->QueueFileNames({FFolder / "chosen.dat"});
    EXPECT_EQ(FManager.ValidFileSave(FFolder / "bad?.dat", FTextType), FFolder / "chosen.dat");
    // The same unregistered type makes SaveAsDialog() throw EFileManagerError, but callers of this
    // method see EAbort.
    EXPECT_THROW(FManager.ValidFileSave("", 99), EAbort);
    EXPECT_THROW(FManager.ValidFileOpen("gone.dat", {FTextType}), EAbort);
}

TEST_F(FileManagerTest, OutsideChangeIsReportedOnceAndNoKeepsTheData)
{
    QMainWindow Main;
    // Changes are looked for only while a suitable window is active, so without this step the
    // checks below would ask nothing.
    Activate(&Main, &Main);
    const std::string Name = File("watched.dat", "mine");
    TDataClient* Client = Open(Name);
    // Gives up the lock taken on opening, so that the test can rewrite the file in the role of
    // another program.
    Client->Unlock(true);
    WriteText(Name, "");
    // The time is set by hand, ten seconds ahead, because two writes in quick succession could
    // carry the same time stamp and look like no change.
    const auto Later = std::filesystem::last_write_time(Name) + std::chrono::seconds(10);
    std::filesystem::last_write_time(Name, Later);
    FDialogs->QueueAnswer(mrNo);
    FManager.CheckChangedFiles();
    FManager.CheckChangedFiles();
    ASSERT_EQ(FDialogs->Asked().size(), 1u);
    EXPECT_EQ(FDialogs->Asked()[0].Text.rfind(
                  "Файл \"" + Name + "\" (слой \"Roads\") был изменен другим", 0),
              std::string::npos); // no layer hook: no layers named
    // rfind() from 0 finds only a match at the very start, so this tests the prefix, and the npos
    // check above shows that no layer part follows the name.
    EXPECT_EQ(FDialogs->Asked()[0].Text.rfind(
                  "Файл \"" + Name + "\" был изменен другим пользователем", 0),
              0u);
    EXPECT_EQ(ClientText(Client), "mine");
    // After a no the client keeps its old text but takes over the size of the file on disk, now
    // empty. The change thus counts as seen, and the second check stays silent.
    EXPECT_EQ(Client->FileSize(), 0);
    // Yes reloads the next change, and the layers are named.
    FManager.SetLayerCaptionsHook([](TObject*) { return std::vector<std::string>{"A", "B", "C"}; });
    WriteText(Name, "theirs");
    // Has to differ from the time already noted after the first question, hence another ten
    // seconds.
    std::filesystem::last_write_time(Name, Later + std::chrono::seconds(10));
    FDialogs->QueueAnswer(mrYes);
    FManager.CheckChangedFiles();
    ASSERT_EQ(FDialogs->Asked().size(), 2u);
    EXPECT_NE(FDialogs->Asked()[1].Text.find("(слои \"A\", \"B\" и \"C\") был изменен"),
              std::string::npos);
    EXPECT_EQ(ClientText(Client), "theirs");
    Client->Close(true);
}

TEST_F(FileManagerTest, ChangesAreCheckedOnlyWhileADocumentWindowIsActive)
{
    const std::string Name = File("watched.dat", "mine");
    TDataClient* Client = Open(Name);
    Client->Unlock(true);
    auto Later = std::filesystem::last_write_time(Name);
    QMainWindow Main;
    Main.resize(300, 200);
    // The cases run in order and build on each other: the dialog opened in the third is deleted in
    // the fourth, and the fifth adds a document to the area made there. Reordering them would
    // leave Dialog or Area null where it is needed.
    struct Case {
        const char* What;
        std::function<void()> Arrange;
        bool Asked;
    };
    QDialog* Dialog = nullptr;
    QMdiArea* Area = nullptr;
    const Case Cases[] = {
        {"no active window", [] { QApplication::setActiveWindow(nullptr); }, false},
        {"the main window", [&] { Activate(&Main, &Main); }, true},
        {"a dialog over it",
         [&] {
             Dialog = new QDialog(&Main);
             Activate(Dialog, Dialog);
         },
         false},
        {"document windows, none open",
         [&] {
             delete Dialog;
             Area = new QMdiArea;
             Main.setCentralWidget(Area);
             Activate(&Main, Area);
         },
         false},
        {"a document window active",
         [&] {
             QMdiSubWindow* Document = Area->addSubWindow(new QWidget);
             Document->show();
             Area->setActiveSubWindow(Document);
             Drain();
         },
         true},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        C.Arrange();
        // Later grows by ten seconds each round, so each round has a change to report. A change
        // passed over in a silent round is still pending in the next, yet leads to one question
        // there, not two.
        Later += std::chrono::seconds(10);
        WriteText(Name, C.What);
        std::filesystem::last_write_time(Name, Later);
        const std::size_t Before = FDialogs->Asked().size();
        // Queued only when a question is expected; an answer left over would be taken by a later
        // round.
        if (C.Asked)
            FDialogs->QueueAnswer(mrNo);
        FManager.CheckChangedFiles();
        EXPECT_EQ(FDialogs->Asked().size(), Before + (C.Asked ? 1 : 0));
    }
    Client->Close(true);
}

TEST_F(FileManagerTest, LastCloseOffersUnsavedChanges)
{
    struct Case {
        int Answer;
        const char* OnDisk;
    };
    for (const Case C : {Case{mrYes, "edited"}, Case{mrNo, "old"}}) {
        SCOPED_TRACE(C.OnDisk);
        const std::string Name = File("edit.dat", "old");
        const std::size_t Before = FDialogs->Asked().size();
        TDataClient* Client = Open(Name);
        // Adds a second user, so the first Close(false) merely lowers the count and the question
        // waits for the last one.
        Client->Copy();
        auto* Data = dynamic_cast<TTextData*>(Client->Data());
        Data->Text = "edited";
        Data->Modified = true;
        FDialogs->QueueAnswer(C.Answer);
        Client->Close(false);
        EXPECT_EQ(FDialogs->Asked().size(), Before) << "asked before the last close";
        Client->Close(false);
        EXPECT_EQ(ReadText(Name), C.OnDisk);
        // The lock info file goes away whether the changes were saved or dropped.
        EXPECT_FALSE(FileExists(FFolder / "edit.$dat"));
        ASSERT_EQ(FDialogs->Asked().size(), Before + 1);
        EXPECT_EQ(FDialogs->Asked()[Before].Text,
                  "Файл \"" + Name + "\" был изменен. Сохранить сделанные изменения на диск?");
    }
}

TEST_F(FileManagerTest, SaveCopyDialogWantsAnotherName)
{
    const std::string Name = File("orig.dat", "text");
    TDataClient* Client = Open(Name);
    // The client's own name passes the overwrite question but is then refused with a message, and
    // the dialog runs again for the second name. The client keeps its original name after the copy
    // is written.
    FDialogs->QueueFileNames({Name});
    FDialogs->QueueFileNames({FFolder / "copy.dat"});
    FDialogs->QueueAnswer(mrYes); // overwrite of its own file confirmed
    Client->SaveCopyDialog();
    EXPECT_EQ(ReadText(FFolder / "copy.dat"), "text");
    EXPECT_EQ(Client->FileName(), Name);
    ASSERT_EQ(FDialogs->Asked().size(), 2u);
    EXPECT_EQ(FDialogs->Asked()[1].Text,
              "При сохранении копии надо указать имя файла, отличное от исходного");
    Client->Close(true);
    // Negative limits are stored as 0.
    FManager.SetMaxOpenedPicture(-3);
    EXPECT_EQ(FManager.MaxOpenedPicture(), 0);
    FManager.SetMaxOpenedPicture(12);
    EXPECT_EQ(FManager.MaxOpenedPicture(), 12);
}

} // namespace ovl::test
