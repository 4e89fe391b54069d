/*
 * Exercises depots: trees of directories, plain streams and property streams, held in a compound
 * file on disk or in memory. Fill builds a sample tree and CheckFilled reads it back, so a file, a
 * binary image, a property stream image and an XML file are judged by the same contents. The
 * failure tests look at the message and also at what is left on disk afterwards. Depots are locals
 * of the test bodies, so they are closed before the fixture removes its temporary folder.
 */
#include "base/storage/Depot.h"

#include "base/storage/DBDepot.h"
#include "base/streams/PropertyStream.h"
#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamFormats.h"
#include "base/streams/PropertyStreamOld.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamPicture.h"
#include "base/tests/ExceptionMessage.h"
#include "platform/io/FileStream.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "platform/storage/CompoundFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ovl::test {
namespace {

/// The three formats, in their detection order.
struct TAllFormats : TPropertyStreamFormats {
    TAllFormats()
    {
        RegisterPropertyStreamClass(TPropertyStreamOld::Class());
        RegisterPropertyStreamClass(TPropertyStreamBinary::Class());
        RegisterPropertyStreamClass(TPropertyStreamXML::Class());
    }
};

// Owns a fresh temporary directory for one test and removes it with its contents at the end.
class Folder {
public:
    Folder()
    {
        std::string T = (std::filesystem::temp_directory_path() / "ovl-depot-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters in T itself, so T is the finished
        // path when the call succeeds. On failure the path is left empty.
        FPath = ::mkdtemp(T.data()) ? T : std::string();
    }
    ~Folder() { std::filesystem::remove_all(FPath); }
    std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

// A file that cannot be opened reads as an empty string, so a check for a missing file needs
// FileExists instead.
std::string FileText(const std::string& Name)
{
    std::ifstream In(Name, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
}

// The stream is a temporary that is closed at the end of the statement, so a depot can open the
// file straight afterwards. Earlier contents are replaced.
void WriteText(const std::string& Name, const std::string& Text)
{
    std::ofstream(Name, std::ios::binary) << Text;
}

// Steps of 13 wrap modulo 256 and repeat only after 256 bytes, so bytes that are shifted or
// swapped within a stream show up. Seed sets the first byte and so tells two streams apart.
std::vector<std::uint8_t> PatternBytes(std::size_t Size, std::uint8_t Seed)
{
    std::vector<std::uint8_t> Out(Size);
    for (std::size_t i = 0; i < Size; ++i)
        Out[i] = static_cast<std::uint8_t>(Seed + i * 13);
    return Out;
}

// A missing stream gives an empty vector, the same as a stream of size 0; the callers compare with
// non-empty patterns, so a missing one still fails there.
std::vector<std::uint8_t> StreamBytes(TDepotDir& Dir, const std::string& Name)
{
    std::unique_ptr<TStream> S;
    if (!Dir.OpenStream(Name, S, false, false))
        return {};
    std::vector<std::uint8_t> Out(static_cast<std::size_t>(S->Size()));
    S->ReadBuffer(Out.data(), static_cast<std::int64_t>(Out.size()));
    return Out;
}

// Lists names and types in the depot's own order, which is not the order of creation: "Layers" is
// made last by Fill and comes first.
std::vector<std::pair<std::string, TDepotItemType>> Items(TDepotDir& Dir)
{
    std::vector<std::pair<std::string, TDepotItemType>> Out;
    for (int i = 0; i < Dir.GetItemCount(); ++i) {
        std::string Name;
        TDepotItemType Type;
        Dir.GetItemInfo(i, Name, Type);
        Out.emplace_back(Name, Type);
    }
    return Out;
}

/// A directory with a plain stream, a property stream and a sub-directory.
void Fill(TDepotDir& Root)
{
    Root.WriteStream("Content", TBytesStream(PatternBytes(5000, 1)));
    auto Props = Root.CreatePropertyStream("Settings", "", &TPropertyStreamBinary::Class());
    Props->WriteInteger("Width", 640, 0);
    // CreateDir also enters the new directory, so "Title" is stored inside "Inner" while "Width"
    // stays at the root.
    Props->CreateDir("Inner");
    Props->WriteString("Title", "План", "");
    Props->CloseAll();
    // The property stream is closed and released before the next item is made in the same
    // directory.
    Props.reset();
    auto Sub = Root.CreateDir("Layers");
    Sub->WriteStream("Layer0", TBytesStream(PatternBytes(10, 2)));
    Sub->CreateDir("Empty");
}

void CheckFilled(TDepotDir& Root, const TPropertyStreamFormats& Formats)
{
    EXPECT_EQ(StreamBytes(Root, "Content"), PatternBytes(5000, 1));
    std::unique_ptr<TPropertyStream> Props;
    ASSERT_TRUE(Root.OpenPropertyStream("Settings", Props, false, "", nullptr, true));
    EXPECT_EQ(Props->ReadInteger("Width", 0), 640);
    // Saving a depot as a tree image adds entries of its own with the prefix "Depot-"; they must
    // not turn up among the properties of a loaded item.
    EXPECT_EQ(Props->ReadString("Depot-DirItemName", "none"), "none");
    EXPECT_TRUE(Props->OpenDir("Inner"));
    EXPECT_EQ(Props->ReadString("Title", ""), "План");
    std::unique_ptr<TDepotDir> Sub;
    ASSERT_TRUE(Root.OpenDir("Layers", Sub, false, true));
    EXPECT_EQ(StreamBytes(*Sub, "Layer0"), PatternBytes(10, 2));
    // The name is found although its case differs, and at index 0, ahead of "Layer0", which was
    // created first.
    EXPECT_EQ(Sub->FindItem("empty"), 0);
    (void)Formats;
}

class DepotTest : public ::testing::Test {
protected:
    TAllFormats FFormats;
    Folder FDir;
};

TEST_F(DepotTest, CreatedFileReopensWithItsItemsAndTypes)
{
    // The folder "sub" does not exist yet; CreateDepot has to make it.
    const std::string Name = FDir / "sub/plan.map";
    {
        TStorageDepot Depot(FFormats);
        Depot.CreateDepot(Name, false);
        Fill(*Depot.GetRoot());
        Depot.SetClassId(StringToGUID("{01234567-89AB-CDEF-0123-456789ABCDEF}"));
        Depot.Commit();
    }
    TStorageDepot Depot(FFormats);
    Depot.OpenDepot(Name, true, false, nullptr);
    EXPECT_TRUE(Depot.ReadOnly());
    EXPECT_EQ(Depot.FileName(), Name);
    EXPECT_EQ(GUIDToString(Depot.GetClassId()), "{01234567-89AB-CDEF-0123-456789ABCDEF}");
    // The property stream is told apart from the plain stream when listed, though both were
    // written as named items of the same directory.
    const std::vector<std::pair<std::string, TDepotItemType>> Expected = {
        {"Layers", ditDirectory}, {"Content", ditStream}, {"Settings", ditPropertyStream}};
    EXPECT_EQ(Items(*Depot.GetRoot()), Expected);
    CheckFilled(*Depot.GetRoot(), FFormats);
    // A depot opened for reading refuses to make new items instead of keeping them only in memory.
    EXPECT_THROW(Depot.GetRoot()->CreateStream("x"), EStorageError);
}

TEST_F(DepotTest, OpenReportsWhatIsWrongAndNeverReplacesAFile)
{
    const std::string Missing = FDir / "missing.map";
    TStorageDepot Depot(FFormats);
    EXPECT_EQ(MessageOf([&] { Depot.OpenDepot(Missing, false, false, nullptr); }),
              "Файл " + Missing + " не найден");
    // A failed open leaves the depot closed, and Commit on a closed depot raises its own message.
    EXPECT_FALSE(Depot.IsDepotOpen());
    EXPECT_EQ(MessageOf([&] { Depot.Commit(); }), SDepotNotOpen);

    bool CreatedNew = false;
    // The third argument allows a missing file to be created, and CreatedNew tells the caller that
    // this happened.
    Depot.OpenDepot(Missing, false, true, &CreatedNew);
    EXPECT_TRUE(CreatedNew);
    EXPECT_TRUE(Depot.IsDepotOpen());
    EXPECT_FALSE(Depot.ReadOnly());
    Depot.CloseDepot();
    EXPECT_TRUE(FileExists(Missing));

    // A damaged file stays as it is, with no backup made in its place.
    const std::string Damaged = FDir / "damaged.map";
    WriteText(Damaged, "not a compound file at all, but somebody's work");
    // Set to true beforehand, so the check below proves that a failed open writes false rather
    // than leaving the variable alone.
    CreatedNew = true;
    EXPECT_EQ(MessageOf([&] { Depot.OpenDepot(Damaged, false, true, &CreatedNew); }),
              "Файл не является составным документом");
    EXPECT_FALSE(CreatedNew);
    EXPECT_FALSE(Depot.IsDepotOpen());
    EXPECT_EQ(FileText(Damaged), "not a compound file at all, but somebody's work");
    EXPECT_FALSE(FileExists(Damaged + "~"));

    // A file held by another depot is reported as busy.
    TStorageDepot Holder(FFormats);
    Holder.OpenDepot(Missing, false, false, nullptr);
    // Even a read-only request fails while Holder has the file open, and the permission to create
    // must not turn this into a new file.
    EXPECT_EQ(MessageOf([&] { Depot.OpenDepot(Missing, true, true, nullptr); }),
              "Ошибка доступа к файлу. Файл (поток) уже занят");
}

TEST_F(DepotTest, CreateWithBackupKeepsTheOldFile)
{
    const std::string Name = FDir / "a.map";
    WriteText(Name, "old contents");
    WriteText(Name + "~", "older backup");
    TStorageDepot Depot(FFormats);
    // The second argument asks for a backup: the old file becomes "a.map~" and displaces the older
    // backup.
    Depot.CreateDepot(Name, true);
    EXPECT_EQ(FileText(Name + "~"), "old contents");
    EXPECT_TRUE(Depot.GetRoot()->GetItemCount() == 0);

    TStorageDepot Other(FFormats);
    // Depot still holds the file, so it cannot be moved aside for a new one. The message carries
    // the full path, hence ExpandFileName.
    EXPECT_EQ(MessageOf([&] { Other.CreateDepot(Name, true); }),
              Format(SDepotCannotReplace, ExpandFileName(Name)));
    EXPECT_FALSE(Other.IsDepotOpen());
}

TEST_F(DepotTest, UncommittedChangesReachTheFileWhenItCloses)
{
    const std::string Name = FDir / "a.map";
    {
        TStorageDepot Depot(FFormats);
        Depot.CreateDepot(Name, false);
        // There is no Commit after this write; destroying the depot saves it all the same.
        // Dropping a depot is therefore not a way to discard changes.
        Depot.GetRoot()->WriteStream("Late", TBytesStream({1, 2, 3}));
    }
    TStorageDepot Depot(FFormats);
    Depot.OpenDepot(Name, true, false, nullptr);
    EXPECT_EQ(StreamBytes(*Depot.GetRoot(), "Late"), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST_F(DepotTest, SaveAsWritesTheNewFileAndLeavesTheOld)
{
    const std::string A = FDir / "a.map", B = FDir / "b.map";
    WriteText(B, "to be replaced");
    TStorageDepot Depot(FFormats);
    Depot.CreateDepot(A, false);
    Depot.GetRoot()->WriteStream("One", TBytesStream({1}));
    Depot.Commit();
    // Written after the Commit, so it is pending when SaveAs runs: it goes to the new file, while
    // the old one keeps the single stream committed before.
    Depot.GetRoot()->WriteStream("Two", TBytesStream({2}));
    Depot.SaveAs(B);
    EXPECT_EQ(Depot.FileName(), B);
    Depot.CloseDepot();

    Depot.OpenDepot(A, true, false, nullptr);
    EXPECT_EQ(Depot.GetRoot()->GetItemCount(), 1);
    // Opening a second file needs no CloseDepot first; the depot lets go of the one it had open.
    Depot.OpenDepot(B, true, false, nullptr);
    EXPECT_EQ(Depot.GetRoot()->GetItemCount(), 2);

    Depot.CreateDepotInMemory();
    // A depot in memory has no file behind it, and SaveAs refuses to give it one.
    EXPECT_EQ(MessageOf([&] { Depot.SaveAs(FDir / "c.map"); }), SDepotSaveAsFailed);
}

TEST_F(DepotTest, ItemLookupFoldsAsciiOnlyAndNamesAreMadeUnique)
{
    auto Depot = CreateMemoryDepot(FFormats);
    TDepotDir& Root = *Depot->GetRoot();
    Root.CreateStream("Content");
    Root.CreateStream("Ящик");
    TDepotItemType Type = ditError;
    EXPECT_EQ(Root.FindItem("CONTENT", &Type), Root.FindItem("Content"));
    EXPECT_EQ(Type, ditStream);
    // Cyrillic letters are compared as they are: only A to Z match regardless of case.
    EXPECT_EQ(Root.FindItem("ЯЩИК"), -1);
    EXPECT_EQ(Root.FindItem("Nothing"), -1);

    EXPECT_EQ(Root.MakeUniqueItemName("Layer"), "Layer");
    Root.CreateDir("Layer");
    EXPECT_EQ(Root.MakeUniqueItemName("Layer"), "Layer0");
    Root.CreateDir("layer0");
    // "layer0" blocks "Layer0" because names are compared without case, so the next free number is
    // 1.
    EXPECT_EQ(Root.MakeUniqueItemName("Layer"), "Layer1");
    int Index = 0;
    // Index is the number to try first and comes back as the one after the number used: it starts
    // at 0, finds 0 taken, uses 1 and returns 2, so that a series of calls need not begin again.
    EXPECT_EQ(Root.MakeUniqueItemName("Layer", Index), "Layer1");
    EXPECT_EQ(Index, 2);
}

TEST_F(DepotTest, DirectoryOperationsCheckNamesAndReplace)
{
    auto Depot = CreateMemoryDepot(FFormats);
    TDepotDir& Root = *Depot->GetRoot();
    std::unique_ptr<TDepotDir> Dir;
    std::unique_ptr<TStream> Stream;
    // The checks on empty names raise before anything is looked up, each with a text for the kind
    // of item. A colon is not allowed in an item name.
    const std::vector<std::pair<std::function<void()>, std::string>> Cases = {
        {[&] { Root.CreateDir(""); }, SDepotNoDirName},
        {[&] { Root.OpenDir("", Dir, false, true); }, SDepotNoDirName},
        {[&] { Root.CreateStream(""); }, SDepotNoStreamName},
        {[&] { Root.OpenStream("", Stream, false, false); }, SDepotNoStreamName},
        {[&] { Root.DeleteItem(""); }, SDepotNoItemName},
        {[&] { Root.RenameItem("", "x"); }, SDepotNoItemName},
        {[&] { Root.RenameItem("x", ""); }, SDepotNoNewItemName},
        {[&] { Root.OpenDir("None", Dir, false, true); },
         "Каталога (потока) с указанным именем не существует"},
        {[&] { Root.CreateStream("a:b"); }, "Неправильное имя каталога (файла)"},
    };
    for (const auto& [Action, Message] : Cases) {
        SCOPED_TRACE(Message);
        EXPECT_EQ(MessageOf(Action), Message);
    }
    // The last argument chooses between raising and returning false, for an empty name as well as
    // a missing one. The one before it lets OpenDir create the directory, which is why the third
    // call succeeds.
    EXPECT_FALSE(Root.OpenDir("", Dir, false, false));
    EXPECT_FALSE(Root.OpenDir("None", Dir, false, false));
    EXPECT_TRUE(Root.OpenDir("None", Dir, true, false));

    Root.CreateDir("Full")->CreateStream("Inside");
    // Creating a directory under a name in use replaces it, so "Inside" is gone.
    EXPECT_EQ(Root.CreateDir("Full")->GetItemCount(), 0);
    EXPECT_TRUE(Root.RenameItem("Full", "Renamed"));
    // The old name no longer exists after the first rename, and that is answered with false rather
    // than an exception. DeleteItem does the same for its second call.
    EXPECT_FALSE(Root.RenameItem("Full", "Again"));
    EXPECT_TRUE(Root.DeleteItem("renamed"));
    EXPECT_FALSE(Root.DeleteItem("Renamed"));
}

TEST_F(DepotTest, MemoryDepotRoundTripsThroughItsBinaryForm)
{
    auto Depot = CreateMemoryDepot(FFormats);
    Fill(*Depot->GetRoot());
    TMemoryStream Image;
    // Four bytes ahead of the image show that saving starts at the stream's current position and
    // that opening reads from there, not from the start of the stream.
    Image.WriteBuffer("head", 4);
    Depot->SaveToBinaryStream(Image);
    Image.SetPosition(4);
    auto Again = OpenDepotFromStream(FFormats, Image);
    CheckFilled(*Again->GetRoot(), FFormats);
    EXPECT_FALSE(Again->ReadOnly());

    // A file depot gives its file's bytes.
    TStorageDepot File(FFormats);
    File.CreateDepot(FDir / "f.map", false);
    Fill(*File.GetRoot());
    TMemoryStream FileImage;
    // Nothing was committed before this call, yet the bytes have to contain the whole tree.
    File.SaveToBinaryStream(FileImage);
    FileImage.SetPosition(0);
    CheckFilled(*OpenDepotFromStream(FFormats, FileImage)->GetRoot(), FFormats);

    TStorageDepot Bad(FFormats);
    Image.SetPosition(4);
    // The stated size covers the 4 leading bytes too, but reading starts after them, so the stream
    // ends 4 bytes short of it. The depot has to stay closed after such a failure.
    EXPECT_THROW(Bad.OpenDepotFromBinaryStream(Image, Image.Size()), EStorageError);
    EXPECT_FALSE(Bad.IsDepotOpen());
    TMemoryStream Junk;
    Junk.WriteBuffer("junk", 4);
    Junk.SetPosition(0);
    EXPECT_EQ(MessageOf([&] { Bad.OpenDepotFromBinaryStream(Junk, 0); }),
              "Файл не является составным документом");
    EXPECT_FALSE(Bad.IsDepotOpen());
}

TEST_F(DepotTest, TreeImageRoundTripsInEveryFormat)
{
    // The image format is independent of the items inside it: "Settings" is a binary property
    // stream in each pass and must still be readable when the tree went through the old or the XML
    // format.
    for (const TPropertyStreamClass* Class : FFormats.Classes()) {
        SCOPED_TRACE(Class->ClassName());
        auto Source = CreateMemoryDepot(FFormats);
        Fill(*Source->GetRoot());
        auto Image = FFormats.CreateMemoryPropertyStream("", Class);
        Source->SaveTo(*Image);
        // The three items are "Content", "Settings" and "Layers"; what lies inside "Layers" is not
        // counted at this level.
        EXPECT_EQ(Image->ReadInteger("Depot-DirItemCount", 0), 3);
        Image->OpenRoot();
        auto Target = CreateMemoryDepot(FFormats);
        Target->LoadFrom(*Image);
        EXPECT_EQ(Items(*Target->GetRoot()), Items(*Source->GetRoot()));
        CheckFilled(*Target->GetRoot(), FFormats);
    }
}

TEST_F(DepotTest, PropertyFilesReplaceSafelyAndLoadBack)
{
    auto Depot = CreateMemoryDepot(FFormats);
    Fill(*Depot->GetRoot());
    const std::string Xml = FDir / "plan.xml";
    WriteText(Xml, "previous");
    // The second argument names the root element, and the last asks for a backup of the file being
    // replaced.
    Depot->SaveToXmlFile(Xml, "Plan", true);
    EXPECT_EQ(FileText(Xml + "~"), "previous");
    EXPECT_NE(FileText(Xml).find("<Plan"), std::string::npos);

    auto Loaded = CreateMemoryDepot(FFormats);
    Loaded->LoadFromXmlFile(Xml, "Plan");
    CheckFilled(*Loaded->GetRoot(), FFormats);

    // An item the XML format cannot name fails the save half-way: the file
    // keeps its contents and no temporary file is left.
    auto Odd = Depot->GetRoot()->CreatePropertyStream("Odd", "", &TPropertyStreamBinary::Class());
    // The binary format takes any such name, but XML names cannot contain spaces, so the error
    // appears only when the tree is written as XML.
    Odd->WriteInteger("not an XML name", 1, 0);
    Odd->CloseAll();
    Odd.reset();
    const std::string Before = FileText(Xml);
    EXPECT_THROW(Depot->SaveToXmlFile(Xml, "Plan", true), EPropertyStreamError);
    EXPECT_EQ(FileText(Xml), Before);
    // The backup must not be touched either: had it been made before the failure, it would now
    // hold the current XML instead of "previous".
    EXPECT_EQ(FileText(Xml + "~"), "previous");
    // The two entries are plan.xml and plan.xml~; a temporary file left behind would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ExtractFilePath(Xml)), {}), 2);

    // A closed depot writes nothing: the file keeps its contents.
    TStorageDepot Closed(FFormats);
    EXPECT_EQ(MessageOf([&] { Closed.SaveToXmlFile(Xml, "Plan", false); }), SDepotNotOpen);
    EXPECT_NE(FileText(Xml).find("<Plan"), std::string::npos);
}

TEST_F(DepotTest, DocumentInfoAndPreview)
{
    auto Depot = CreateMemoryDepot(FFormats);
    TDepotDir& Root = *Depot->GetRoot();
    // Filled in advance, so the check below shows that LoadInfo clears the strings when there is
    // no information to read.
    std::string A = "x", T = "x", C = "x", D = "x", Au = "x", Co = "x";
    EXPECT_EQ(Root.LoadInfo(A, T, C, D, Au, Co), nullptr);
    EXPECT_EQ(A + T + C + D + Au + Co, "");
    EXPECT_EQ(Root.LoadPreview("Old"), nullptr);

    Root.SaveInfo("Карта", "Plan", "Caption", "Description", "Author", "Company")->CloseAll();
    ASSERT_NE(Root.LoadInfo(A, T, C, D, Au, Co), nullptr);
    EXPECT_EQ(
        (std::vector<std::string>{A, T, C, D, Au, Co}),
        (std::vector<std::string>{"Карта", "Plan", "Caption", "Description", "Author", "Company"}));

    // The size of a PNG from its header; a bitmap under the obsolete name.
    std::vector<std::uint8_t> Png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                     'I',  'H', 'D', 'R', 0,    0,    0,    40,   0, 0, 0, 30};
    Root.SavePreview(Png);
    auto Preview = Root.LoadPreview();
    ASSERT_NE(Preview, nullptr);
    EXPECT_EQ(Preview->ClassName(), "TPngImage");
    EXPECT_EQ(Preview->Width(), 40);
    EXPECT_EQ(Preview->Height(), 30);
    EXPECT_EQ(Preview->Bytes(), Png);

    // The regular preview is removed, so that LoadPreview has to go on to the obsolete name it is
    // given.
    Root.DeleteItem(SDepotDocumentPreview);
    std::vector<std::uint8_t> Bmp(54, 0);
    // A bitmap keeps its width at offset 18 and its height at 22, low byte first. FB FF FF FF is
    // -5, which marks rows stored from the top down, and the preview must report the height as 5.
    Bmp[0] = 'B', Bmp[1] = 'M', Bmp[18] = 7, Bmp[22] = 0xFB, Bmp[23] = 0xFF, Bmp[24] = 0xFF,
    Bmp[25] = 0xFF;
    Root.WriteStream("Old", TBytesStream(Bmp));
    Preview = Root.LoadPreview("Old");
    ASSERT_NE(Preview, nullptr);
    EXPECT_EQ(Preview->ClassName(), "TBitmap");
    EXPECT_EQ(Preview->Height(), 5);
    Root.WriteStream("Old", TBytesStream({1, 2, 3}));
    // Bytes of no known picture kind give null instead of an exception.
    EXPECT_EQ(Root.LoadPreview("Old"), nullptr);
}

TEST(DepotErrors, StorageCodesGiveTheirTexts)
{
    const std::vector<std::pair<std::int32_t, std::string>> Cases = {
        {E_PENDING, "Часть данных для асинхронного доступа пока недоступна"},
        {STG_E_FILENOTFOUND, "Каталога (потока) с указанным именем не существует"},
        {STG_E_SHAREVIOLATION, "Ошибка доступа к файлу. Файл (поток) уже занят"},
        {STG_E_REVERTED,
         "Storage был возвращен в исходное состояние командой возврата в режиме транзакции"},
        {StgEFail, "Неизвестная ошибка с кодом -2147467259"},
    };
    for (const auto& [Code, Text] : Cases) {
        SCOPED_TRACE(Code);
        // A try block rather than EXPECT_THROW, because both the text and the code of the caught
        // exception are checked. ADD_FAILURE reports a call that did not raise.
        try {
            CheckStorageResult(Code);
            ADD_FAILURE() << Code;
        } catch (const EStorageError& E) {
            EXPECT_EQ(E.Message(), Text);
            EXPECT_EQ(E.ErrorCode(), Code);
        }
    }
    EXPECT_NO_THROW(CheckStorageResult(0));
    // 1 is a success code as well; the codes that raise here are errors, with the high bit set.
    EXPECT_NO_THROW(CheckStorageResult(1));
}

TEST(DepotNames, ColonNamesAreDatabaseDepotsThatCannotBeMadeHere)
{
    TAllFormats Formats;
    // The name runs from the leading colon to the next one, so "::x" gives an empty name, and a
    // name without a leading colon comes back whole.
    const std::vector<std::pair<std::string, std::string>> Extracted = {
        {":Base:table", "Base"}, {":Base", "Base"}, {"::x", ""}, {"plan.map", "plan.map"}};
    for (const auto& [Name, Db] : Extracted) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(ExtractDBDepotName(Name), Db) << Name;
    }
    // Keys serve to tell whether two names mean the same depot. For a database only its name
    // counts, without case or the part after the second colon; a file path is first cleared of
    // ".." and then raised to upper case.
    EXPECT_EQ(GetDepotKey(":base:one"), GetDepotKey(":BASE:two"));
    EXPECT_EQ(GetDepotKey("/tmp/dir/../Plan.map"), "/TMP/PLAN.MAP");
    EXPECT_FALSE(IsDBDepotName("plan:map"));

    EXPECT_EQ(MessageOf([&] { CreateDepotByName(Formats, ":Base:", false); }), SDotNetMissing);
    // The permission to create makes no difference to a database name: opening raises the same
    // message as creating.
    EXPECT_EQ(MessageOf([&] { OpenDepotByName(Formats, ":Base:", true, true, nullptr); }),
              SDotNetMissing);
}

} // namespace
} // namespace ovl::test
