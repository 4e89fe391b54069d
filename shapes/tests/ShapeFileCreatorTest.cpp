// Shape files as data clients: the creator, the two registered file types and
// the data-client interfaces.

#include "shapes/files/ShapeFileCreator.h"

#include "base/streams/PropertyStreamXML.h"
#include "platform/io/FileUtils.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/files/ShapeField.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/tests/ShapeFileTestSupport.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace ovl::test {
namespace {

// Checks shape files from outside their own class: as file types registered by extension, as
// objects a creator makes, and through the data-client interfaces. A file made by the creator is
// saved first, and the files opened, copied, streamed or read from XML after it must give the same
// .shp bytes, so the steps of that test build on each other. The registration test starts a
// program of its own before it asks for the registry, while the other tests call the creator or
// the file directly. Disk output goes to a test folder, whose entries also show which files a save
// leaves behind.
TShapeFile* AsShapeFile(const std::unique_ptr<TObject>& Data)
{
    // Gives null both for an empty pointer and for an object of another class, so callers assert
    // on it. The caller's unique_ptr keeps ownership.
    return dynamic_cast<TShapeFile*>(Data.get());
}

// The registration of the extension Ext; nullptr when none has it.
const TFileTypeRegistration* RegistrationOf(const std::string& Ext)
{
    // A plain scan by type number: the comparison is case-sensitive and the first match wins.
    for (int I = 0; I < FileTypeRegistry().Count(); ++I)
        if (FileTypeRegistry().Registration(I)->FileExt == Ext)
            return FileTypeRegistry().Registration(I);
    return nullptr;
}

TEST(ShapeFileRegistration, StartupRegistersBothExtensions)
{
    // Adding the units only lists them; the registry object appears with Initialize, which is why
    // it is looked for once before that call.
    TProgramUnits Program;
    AddFileTypesUnit(Program);
    AddShapeFileTypesUnit(Program);
    EXPECT_EQ(Program.FindObject<TFileTypeRegistry>(), nullptr) << "nothing before the start";
    Program.Initialize();
    EXPECT_EQ(ShapeFileType(), 0) << "the first type of a fresh registry";
    // Type numbers are handed out in order of registration, so the XML form follows directly after
    // the binary one.
    EXPECT_EQ(ShapeFileXmlType(), ShapeFileType() + 1);

    struct TCase {
        const char* Ext;
        int Type;
        const char* Name;
        const char* Names;
        const char* Title;
    };
    // The cases are built after Initialize because they take the type numbers the start has
    // assigned.
    for (const TCase& C :
         {TCase{".shp", ShapeFileType(), "Шейп-файл", "Шейп-файлы", "Выбор шейп-файла"},
          TCase{".shpx", ShapeFileXmlType(), "Шейп-файл XML", "Шейп-файлы XML",
                "Выбор шейп-файла XML"}}) {
        SCOPED_TRACE(C.Ext);
        const TFileTypeRegistration* R = RegistrationOf(C.Ext);
        ASSERT_NE(R, nullptr);
        // The same pointer from both lookups shows that a type number is the index of its
        // registration.
        EXPECT_EQ(R, FileTypeRegistry().Registration(C.Type));
        EXPECT_EQ(R->ClientCreator, &ShapeFileCreator());
        EXPECT_EQ(R->FileName, C.Name);
        EXPECT_EQ(R->FileNames, C.Names);
        EXPECT_EQ(R->DialogTitle, C.Title);
        EXPECT_EQ(R->FileSavePrefix, "Shape");
    }
}

TEST(ShapeFileCreator, MakesEveryKindOfClient)
{
    TestFolder Folder;
    const TDataClientCreator& C = ShapeFileCreator();

    // The variant carries the shape type to the creator; 13 must come back from ShapeType() below.
    std::unique_ptr<TObject> New = C.CreateNewFile(Folder / "a.shp", ShapeFileClientVariant(13));
    TShapeFile* NewFile = AsShapeFile(New);
    ASSERT_NE(NewFile, nullptr);
    EXPECT_EQ(NewFile->ShapeType(), 13);
    EXPECT_EQ(NewFile->FileName(), Folder / "a.shp");
    ASSERT_EQ(NewFile->FieldCount(), 1);
    EXPECT_EQ(NewFile->Fields(0)->Name(), "ID");
    // Creating a file only sets its name and its one ID column. Nothing reaches the disk until
    // Save, which the later CreateFromFile depends on.
    EXPECT_FALSE(FileExists(Folder / "a.shp"));
    auto* Figure = static_cast<TShapeFigure*>(NewFile->Shapes().Add());
    SetGeometry(*Figure, 13, SampleGeometry(13));
    NewFile->Save();

    // A file in memory also gets a name, though the caller gives none.
    std::unique_ptr<TObject> Memory = C.CreateInMemory(ShapeFileClientVariant(stPoint));
    ASSERT_NE(AsShapeFile(Memory), nullptr);
    EXPECT_EQ(AsShapeFile(Memory)->ShapeType(), stPoint);
    EXPECT_EQ(AsShapeFile(Memory)->FieldCount(), 1);
    EXPECT_FALSE(AsShapeFile(Memory)->FileName().empty());
    // The shape file format has no type 2, so the creator throws instead of returning a client.
    EXPECT_THROW(C.CreateInMemory(ShapeFileClientVariant(2)), Exception);

    std::unique_ptr<TObject> Opened = C.CreateFromFile(Folder / "a.shp", "/root");
    ASSERT_NE(AsShapeFile(Opened), nullptr);
    // Comparing the written bytes covers figures and header together, without walking through the
    // geometry.
    EXPECT_EQ(WriteTriple(*AsShapeFile(Opened)).Shp, WriteTriple(*NewFile).Shp);

    std::unique_ptr<TObject> Copy = C.CreateCopy(Opened.get(), "");
    ASSERT_NE(AsShapeFile(Copy), nullptr);
    EXPECT_EQ(WriteTriple(*AsShapeFile(Copy)).Shp, WriteTriple(*NewFile).Shp);
    TObject Other;
    // A plain TObject and a null source fail the same way, with a cast error rather than a null
    // result.
    EXPECT_THROW(C.CreateCopy(&Other, ""), EInvalidCast);
    EXPECT_THROW(C.CreateCopy(nullptr, ""), EInvalidCast);

    TBytesStream Packed;
    NewFile->SaveToStream(Packed);
    // Writing leaves the position at the end, so the stream is rewound before the creator reads
    // it.
    Packed.SetPosition(0);
    std::unique_ptr<TObject> Streamed = C.CreateFromStream(Packed, "");
    ASSERT_NE(AsShapeFile(Streamed), nullptr);
    EXPECT_EQ(WriteTriple(*AsShapeFile(Streamed)).Shp, WriteTriple(*NewFile).Shp);

    // The upper-case extension checks that the XML form is recognised whatever the case of the
    // name.
    AsShapeFile(Opened)->SaveToXml(Folder / "b.SHPX");
    std::unique_ptr<TObject> Xml = C.CreateFromFile(Folder / "b.SHPX", "");
    ASSERT_NE(AsShapeFile(Xml), nullptr);
    EXPECT_EQ(WriteTriple(*AsShapeFile(Xml)).Shp, WriteTriple(*NewFile).Shp);
}

TEST(ShapeFileCreator, ClientVariantKeepsTheLowSevenBits)
{
    const TDataClientCreator& C = ShapeFileCreator();
    struct TCase {
        std::int32_t Stored;
        TShapeType Expected;
    };
    // Bits above the low seven are dropped: 0x1FF & 0x7F is 0x7F, and 0x80 + 23 = 151 gives 23
    // again.
    for (const TCase& Case : {TCase{5, 5}, TCase{0x1FF, 0x7F}, TCase{0x80 + 23, 23}}) {
        SCOPED_TRACE(Case.Stored);
        TBytesStream Stream;
        Stream.WriteBuffer(&Case.Stored, 4);
        Stream.SetPosition(0);
        EXPECT_EQ(ShapeTypeOfClientVariant(C.LoadClientVariantFromStream(Stream, "")),
                  Case.Expected);
        // Exactly the four bytes of the integer are consumed, so data that follows in the stream
        // stays aligned.
        EXPECT_EQ(Stream.Position(), 4);

        TPropertyStreamXML Props("Test");
        Props.WriteInteger("ShapeType", Case.Stored, -1);
        EXPECT_EQ(ShapeTypeOfClientVariant(C.LoadClientVariantFrom(Props, "")), Case.Expected);
    }
    TPropertyStreamXML Empty("Test");
    // A missing property is not an error and reads as type 0, unlike the short stream below, where
    // two of the four bytes are absent and the read throws.
    EXPECT_EQ(ShapeTypeOfClientVariant(C.LoadClientVariantFrom(Empty, "")), 0);
    TBytesStream Short(std::vector<std::uint8_t>{1, 2});
    EXPECT_THROW(C.LoadClientVariantFromStream(Short, ""), Exception);
}

TEST(ShapeFileClient, AnswersTheDataClientInterfaces)
{
    TestFolder Folder;
    auto File = SampleFile(stPolygon, true);
    IDataFile* Data = DataInterface<IDataFile>(File.get());
    ASSERT_NE(Data, nullptr);
    EXPECT_NE(DataInterface<ILayerData>(File.get()), nullptr);
    IDataClientVariant* Variant = DataInterface<IDataClientVariant>(File.get());
    ASSERT_NE(Variant, nullptr);
    void* Got = nullptr;
    EXPECT_EQ(Data->QueryInterface(IDataClientVariant::IID, &Got), S_OK);
    // Each interface may sit at its own address inside the object, so the result is compared with
    // the pointer for this same interface and not with the file's.
    EXPECT_EQ(Got, static_cast<void*>(Variant));
    EXPECT_EQ(Data->QueryInterface(ILayerData::IID, &Got), S_OK);
    // Got still holds the pointer of the query before, so the null check proves that a failed
    // query clears it.
    EXPECT_EQ(Data->QueryInterface(TGUID{}, &Got), E_NOINTERFACE);
    EXPECT_EQ(Got, nullptr);

    EXPECT_EQ(Data->ImageIndex(), ShapeTypeImageIndex(stPolygon));
    EXPECT_TRUE(Data->GetModified());
    // The interface and the object share one modified flag: clearing it here shows in File.
    Data->SetModified(false);
    EXPECT_FALSE(File->Modified());

    TPropertyStreamXML Props("Test");
    Variant->SaveClientVariantTo(Props, "");
    EXPECT_EQ(Props.ReadInteger("ShapeType", 0), stPolygon);

    // Saving under a new name moves the file to that name; saving a copy leaves the name alone, as
    // the two checks show.
    Data->SaveAsToFile(Folder / "as.shp");
    EXPECT_EQ(Data->GetFileName(), Folder / "as.shp");
    Data->SaveCopyTo(Folder / "copy.shp");
    EXPECT_EQ(Data->GetFileName(), Folder / "as.shp");
    EXPECT_EQ(FileBytes(Folder / "copy.dbf"), FileBytes(Folder / "as.dbf"));

    TObject* Told = nullptr;
    // The hook holds a reference to the local Told, so it is removed again before the test ends;
    // left in place, a later call would write to a dead variable.
    SetNotifyDataClientChangedHook([&](TObject* Changed) { Told = Changed; });
    Data->NotifyChanged();
    SetNotifyDataClientChangedHook(nullptr);
    EXPECT_EQ(Told, File.get());
}

TEST(ShapeFileClient, XmlFileIsSavedBackAsXml)
{
    TestFolder Folder;
    const std::string Name = Folder / "a.shpx";
    SampleFile(stPolyline, true)->SaveToXml(Name);
    const std::string Before = ReadText(Name);

    auto File = TShapeFile::CreateFromFile(Name);
    EXPECT_EQ(File->FileName(), Name);
    EXPECT_FALSE(File->Modified());
    // The added figure makes the text differ from Before and raises the count from one to two.
    File->Shapes().Add();
    DataInterface<IDataFile>(File.get())->Save();
    File->Close();
    // Saving through the interface keeps to the form the file was opened in, so no .shp, .shx or
    // .dbf appears.
    EXPECT_EQ(Folder.Entries(), std::vector<std::string>{"a.shpx"}) << "no triple beside it";
    EXPECT_NE(ReadText(Name), Before);
    auto Again = TShapeFile::CreateFromFile(Name);
    EXPECT_EQ(Again->Shapes().Count(), 2);
    Again->SetCurrent(0);
    // A value to follow through the conversion, which must carry the table rows along with the
    // figures.
    Again->Fields(0)->SetAsInteger(7);

    // In another type: the figures converted, with their values.
    Again->SaveCopyTo(Folder / "b.shpx", 13);
    // Converting for a copy works on the copy alone; the open file keeps its type. SaveAsToFile
    // further down changes the type and name of the open file itself.
    EXPECT_EQ(Again->ShapeType(), stPolyline);
    auto Converted = TShapeFile::CreateFromFile(Folder / "b.shpx");
    EXPECT_EQ(Converted->ShapeType(), 13);
    ASSERT_EQ(Converted->Shapes().Count(), 2);
    EXPECT_EQ(Coordinates(GeometryOf(*Converted->Shapes().Shapes(0)).Parts),
              Coordinates(SampleGeometry(stPolyline).Parts));
    Converted->SetCurrent(0);
    EXPECT_EQ(Converted->Fields(0)->AsInteger(), 7);
    Again->SaveAsToFile(Folder / "c.shpx", 23);
    EXPECT_EQ(Again->ShapeType(), 23);
    EXPECT_EQ(Again->FileName(), Folder / "c.shpx");
    EXPECT_EQ(Folder.Entries(), (std::vector<std::string>{"a.shpx", "b.shpx", "c.shpx"}));
}

} // namespace
} // namespace ovl::test
