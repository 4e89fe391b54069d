/*
 * Checks how a file picture is opened, loaded when first drawn, discarded, streamed, copied and
 * saved. Pictures are made on disk by Qt or gdal_translate, opened through a TFileManager, and
 * read back by gdalinfo or TPicture where the written file matters. Much of it turns on two
 * accessors: GetImage loads the image if needed and counts as a drawing, while Image just reports
 * what is held. Status moves between isClosed, isLoaded and isInvalid accordingly. Most tests use
 * the fixture's own manager; those about registration go through the process-wide FileManager().
 */
#include "documents/data/FilePicture.h"

#include "base/streams/StreamHelpers.h"
#include "datafiles/FileManager.h"
#include "documents/data/FilePictureCreator.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/metafiles/MetafileWriter.h"
#include "platform/io/FileUtils.h"
#include "platform/io/MemoryStream.h"
#include "raster/Raster.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"
#include "testsupport/units/LinkedUnits.h"

#include <QImage>
#include <gtest/gtest.h>

namespace ovl::test::file_picture_test {

// A manager of its own, and pictures written by Qt and by GDAL.
class FilePictureTest : public testing::Test {
protected:
    // Manager takes Types, which is built before it because it is declared first.
    FilePictureTest() : Manager(Types)
    {
        // Rasters take over the raster extensions, as in the program.
        StartLinkedUnits();
    }

    // A PNG of Width x Height written by Qt.
    std::string QtPicture(const std::string& Name, int Width = 40, int Height = 30) const
    {
        // The default 40 x 30 has unequal sides, so a swapped width and height would show in the
        // size checks.
        QImage Image(Width, Height, QImage::Format_RGB32);
        Image.fill(Qt::darkGreen);
        const std::string File = Folder / Name;
        EXPECT_TRUE(Image.save(QString::fromStdString(File)));
        return File;
    }

    // Source converted by gdal_translate into Format.
    std::string GdalPicture(const std::string& Source, const std::string& Name,
                            const std::string& Format) const
    {
        const std::string File = Folder / Name;
        EXPECT_TRUE(RunTool("gdal_translate -q -of " + Format + " " + ShellQuoted(Source) + " " +
                            ShellQuoted(File)));
        // The path comes back even when the tool failed. The expectation above marks the test as
        // failed but does not stop it, so later checks on the same file may fail too.
        return File;
    }

    // What gdalinfo says of File: its driver and size line.
    static std::string GdalSays(const std::string& File)
    {
        // An empty result from the tool gives "unreadable", which matches none of the expected
        // texts, so a broken file shows up plainly in the failure message.
        const auto Info = RunTool("gdalinfo " + ShellQuoted(File));
        if (!Info)
            return "unreadable";
        std::string Said;
        // The order of the keys fixes the order of the answer, whatever the order in the tool's
        // output. A 20 x 10 PNG gives "Driver: PNG/Portable Network Graphics; Size is 20, 10; ",
        // with the closing separator included.
        for (const char* Key : {"Driver: ", "Size is "}) {
            const auto At = Info->find(Key);
            if (At != std::string::npos)
                Said += Info->substr(At, Info->find('\n', At) - At) + "; ";
        }
        return Said;
    }

    // Keep Types above Manager: members are built in this order and destroyed in reverse, so the
    // registry outlives the manager that was given it.
    TFileTypeRegistry Types;
    TFileManager Manager;
    TestFolder Folder;
};

TEST_F(FilePictureTest, TheLimitDiscardsTheLeastRecentlyDrawn)
{
    // gdal_translate makes the BMP and TIFF below, so the test depends on that tool being
    // installed.
    OVL_REQUIRE_TOOL("gdal_translate --version", "gdal-bin");
    const std::string PathA = QtPicture("a.png");
    auto A = TFilePicture::CreateFromFile(Manager, PathA);
    auto B = TFilePicture::CreateFromFile(Manager, GdalPicture(PathA, "b.bmp", "BMP"));
    auto C = TFilePicture::CreateFromFile(Manager, GdalPicture(PathA, "c.tif", "GTiff"));
    // Three pictures against a limit of two: loading the third has to push one out.
    Manager.SetMaxOpenedPicture(2);
    EXPECT_EQ(A->Status(), isClosed);
    EXPECT_EQ(A->Image(), nullptr) << "nothing is read before the first drawing";

    // Loads in the order A, B, C. When C comes in, A is the one drawn longest ago and loses its
    // image, which the checks after the loop confirm.
    for (int caseIndex = 0; TFilePicture * P : {A.get(), B.get(), C.get()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        ASSERT_NE(P->GetImage(), nullptr) << P->FileName();
        EXPECT_EQ(P->GetImage()->Width(), 40);
        EXPECT_EQ(P->GetImage()->Height(), 30);
    }
    EXPECT_EQ(A->Status(), isClosed);
    EXPECT_EQ(A->Image(), nullptr);
    EXPECT_EQ(B->Status(), isLoaded);
    EXPECT_EQ(C->Status(), isLoaded);

    // Drawing A again reads it anew from its file. The list held B, C, so B goes and C, A remain.
    ASSERT_NE(A->GetImage(), nullptr);
    EXPECT_EQ(A->Status(), isLoaded);
    EXPECT_EQ(B->Status(), isClosed);
    // The list runs from the least to the most recently drawn, so the front is the next to be
    // discarded.
    EXPECT_EQ(Manager.Pictures(), (std::vector<TListedPicture*>{C.get(), A.get()}));
    // Drawing a loaded picture again makes it the most recent.
    C->GetImage();
    EXPECT_EQ(Manager.Pictures(), (std::vector<TListedPicture*>{A.get(), C.get()}));
    // No limit: nothing more is discarded.
    Manager.SetMaxOpenedPicture(0);
    // B joins A and C, which stay, so the list grows to three.
    B->GetImage();
    EXPECT_EQ(Manager.Pictures().size(), 3u);
    // A picture that goes leaves the list.
    B.reset();
    EXPECT_EQ(Manager.Pictures().size(), 2u);
}

TEST_F(FilePictureTest, UnreadableOrEmptyPicturesAreInvalidWithoutImage)
{
    // A bitmap header of width 0 and height 10, then nothing.
    std::string ZeroWidth = "BM";
    // Appends V as four bytes, lowest first, as bitmap headers store numbers: 54 becomes 36 00 00
    // 00 in hex.
    const auto Put32 = [&](std::uint32_t V) {
        for (int I = 0; I < 4; ++I)
            ZeroWidth += static_cast<char>((V >> (8 * I)) & 0xFF);
    };
    // The header comes to 2 + 6 * 4 + 4 + 6 * 4 = 54 bytes, the same as the first number written
    // here, so the file ends exactly where its pixels would begin.
    Put32(54), Put32(0), Put32(54), Put32(40), Put32(0), Put32(10);
    // The length is given because the literal contains zero bytes; without it the string would end
    // after the first byte and shift the rest of the header.
    ZeroWidth += std::string("\x01\x00\x18\x00", 4);
    for (int I = 0; I < 6; ++I)
        Put32(0);
    WriteText(Folder / "zero.bmp", ZeroWidth);
    WriteText(Folder / "broken.png", "\x89PNG not really");
    WriteText(Folder / "broken.emf", std::string(200, '\x07'));
    WriteText(Folder / "text.jpg", "");
    // Covers a zero size, damaged content, an empty file and a file that does not exist. Creating
    // the picture succeeds for each of them; the failure appears at the first GetImage, as a null
    // image and not as an exception.
    for (const char* Name : {"zero.bmp", "broken.png", "broken.emf", "text.jpg", "missing.png"}) {
        SCOPED_TRACE(Name);
        auto P = TFilePicture::CreateFromFile(Manager, Folder / Name);
        EXPECT_EQ(P->GetImage(), nullptr) << Name;
        EXPECT_EQ(P->Status(), isInvalid) << Name;
        // Invalid until discarded; discarded, it is read again.
        EXPECT_EQ(P->GetImage(), nullptr) << Name;
        // Discarding applies to the invalid state too and takes the picture back to isClosed.
        P->DiscardImage();
        EXPECT_EQ(P->Status(), isClosed) << Name;
    }
}

TEST_F(FilePictureTest, APictureInsideADocumentKeepsItsClassName)
{
    auto Source = TFilePicture::CreateFromFile(Manager, QtPicture("inside.png", 12, 7));
    // The image has to be loaded before saving, since the stream is to carry the image itself and
    // not a reference to the file.
    ASSERT_NE(Source->GetImage(), nullptr);
    ASSERT_NE(dynamic_cast<TRaster*>(Source->GetImage()->Graphic()), nullptr);
    TMemoryStream Stream;
    Source->SaveToStream(Stream);
    // Writing leaves the position at the end, so the stream is rewound before reading. It is
    // rewound again below because reading the class name moves past it, and CreateFromStream needs
    // to start at that name.
    Stream.SetPosition(0);
    EXPECT_EQ(ReadStreamString(Stream), "TRaster");
    Stream.SetPosition(0);
    auto Kept = TFilePicture::CreateFromStream(Manager, Stream);
    // A picture from a stream arrives loaded, unlike one from a file, which waits for its first
    // drawing.
    EXPECT_EQ(Kept->Status(), isLoaded);
    EXPECT_TRUE(Kept->FileName().empty());
    ASSERT_NE(Kept->GetImage(), nullptr);
    EXPECT_NE(dynamic_cast<TRaster*>(Kept->GetImage()->Graphic()), nullptr);
    EXPECT_EQ(Kept->GetImage()->Width(), 12);
    EXPECT_EQ(Kept->GetImage()->Height(), 7);
    // Kept inside, it is never discarded.
    Kept->DiscardImage();
    // With an empty file name there is nowhere to read the image from again, so dropping it would
    // lose it for good.
    EXPECT_EQ(Kept->Status(), isLoaded);

    // No image at all: an empty class name, read back as invalid.
    TFilePicture Empty(Manager);
    TMemoryStream Nothing;
    Empty.SaveToStream(Nothing);
    Nothing.SetPosition(0);
    EXPECT_EQ(ReadStreamString(Nothing), "");
    Nothing.SetPosition(0);
    EXPECT_EQ(TFilePicture::CreateFromStream(Manager, Nothing)->Status(), isInvalid);

    // A copy holds its own image.
    auto Copy = TFilePicture::CreateCopy(Manager, *Source);
    EXPECT_EQ(Copy->Status(), isLoaded);
    // Image does not load anything, so a non-null result shows the copy had its image from the
    // start.
    ASSERT_NE(Copy->Image(), nullptr);
    EXPECT_EQ(Copy->Image()->Width(), 12);
}

TEST_F(FilePictureTest, ResetFileNameMakesItARaster)
{
    // Nothing is read at creation, so the path need not exist. Just the extension changes: map.bmp
    // becomes map.rst in the same folder.
    auto P = TFilePicture::CreateFromFile(Manager, "/maps/map.bmp");
    P->ResetFileName();
    EXPECT_EQ(P->FileName(), "/maps/map.rst");
    TFilePicture None(Manager);
    // An empty name stays empty and does not turn into a bare ".rst".
    None.ResetFileName();
    EXPECT_EQ(None.FileName(), "");
}

TEST_F(FilePictureTest, SavesEachGraphicKindTheWayItsReadersExpect)
{
    OVL_REQUIRE_TOOL("gdalinfo --version", "gdal-bin");
    // A raster writes its own formats.
    auto Raster = TFilePicture::CreateFromFile(Manager, QtPicture("r.png", 20, 10));
    // SaveCopyTo writes elsewhere and leaves the picture's own name alone; SaveAsToFile below also
    // moves the picture to the new name.
    Raster->SaveCopyTo(Folder / "copy.bmp");
    EXPECT_EQ(Raster->FileName(), Folder / "r.png");
    EXPECT_EQ(GdalSays(Folder / "copy.bmp"),
              "Driver: BMP/MS Windows Device Independent Bitmap; Size is 20, 10; ");
    Raster->SaveAsToFile(Folder / "as.tif");
    EXPECT_EQ(Raster->FileName(), Folder / "as.tif");
    EXPECT_EQ(GdalSays(Folder / "as.tif"), "Driver: GTiff/GeoTIFF; Size is 20, 10; ");
    // Save takes no name and writes to the current one, by now as.tif, which must remain a
    // readable TIFF of the same size.
    Raster->Save();
    EXPECT_EQ(GdalSays(Folder / "as.tif"), "Driver: GTiff/GeoTIFF; Size is 20, 10; ");

    // Any other graphic (a metafile here) goes through the picture
    // routines, by extension.
    TMetafileWriter Drawing = TMetafileWriter::Placeable({0, 0, 300, 200}, 960);
    Drawing.Add(0x041B, {180, 280, 20, 20}); // a rectangle
    const std::vector<std::uint8_t> Bytes = Drawing.Finish();
    TMemoryStream Stream;
    // Builds by hand the layout CreateFromStream reads: the graphic's class name first, then its
    // bytes.
    WriteStreamString(Stream, "TMetafile");
    Stream.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
    Stream.SetPosition(0);
    auto Other = TFilePicture::CreateFromStream(Manager, Stream);
    ASSERT_EQ(Other->Status(), isLoaded);
    ASSERT_EQ(Other->GetImage()->Graphic()->ClassName(), "TMetafile");
    // The size is taken while the graphic is still a metafile, because SaveAsToFile below replaces
    // it with a raster that must keep these dimensions.
    const int Width = Other->GetImage()->Width();
    const int Height = Other->GetImage()->Height();
    Other->SaveCopyTo(Folder / "copy.wmf");
    EXPECT_EQ(Other->GetImage()->Graphic()->ClassName(), "TMetafile");
    // Reads the file back through a plain TPicture, so the check does not rest on the class that
    // wrote it.
    TPicture Copy;
    Copy.LoadFromFile(Folder / "copy.wmf");
    EXPECT_EQ(Copy.Graphic()->ClassName(), "TMetafile");
    EXPECT_EQ(Copy.Width(), Width);
    // Saving as PNG turns the held metafile into a TRaster, whereas SaveCopyTo above left the
    // graphic's class unchanged. Callers holding the old Graphic pointer should fetch it again
    // after SaveAsToFile.
    Other->SaveAsToFile(Folder / "as.png");
    EXPECT_EQ(Other->FileName(), Folder / "as.png");
    EXPECT_EQ(Other->GetImage()->Graphic()->ClassName(), "TRaster");
    EXPECT_EQ(GdalSays(Folder / "as.png"), "Driver: PNG/Portable Network Graphics; Size is " +
                                               std::to_string(Width) + ", " +
                                               std::to_string(Height) + "; ");
    // The extension selects the writer, so one that no writer knows throws.
    EXPECT_THROW(Other->SaveCopyTo(Folder / "x.unknownext"), Exception);

    // Nothing to save is an error, not an empty file.
    auto Invalid = TFilePicture::CreateFromFile(Manager, Folder / "missing.png");
    EXPECT_THROW(Invalid->SaveCopyTo(Folder / "never.png"), Exception);
    EXPECT_FALSE(FileExists(Folder / "never.png"));
}

TEST_F(FilePictureTest, TheTypeIsRegisteredWithItsNamesAndImage)
{
    // The process-wide manager, not the fixture's Manager, which was built on an empty registry of
    // its own.
    TFileManager& Process = FileManager();
    const TFileType Type = Process.PictureFileType();
    const TFileTypeRegistration* R = Process.Registration(Type);
    ASSERT_NE(R, nullptr);
    // Compared by address: the registration must point at the one shared creator.
    EXPECT_EQ(R->ClientCreator, &FilePictureCreator());
    EXPECT_EQ(R->FileName, "Файл растрового изображения");
    EXPECT_EQ(R->FileNames, "Растровые изображения");
    EXPECT_EQ(R->DialogTitle, "Выбор файла растрового изображения");
    EXPECT_EQ(R->FileSavePrefix, "Image");
    EXPECT_EQ(R->FileExt, ".rst");

    const std::string File = QtPicture("client.png");
    TDataClient* Client = Process.OpenClient(File, Type, nullptr, false, Folder.Path());
    ASSERT_NE(Client, nullptr);
    auto* Picture = dynamic_cast<TFilePicture*>(Client->Data());
    ASSERT_NE(Picture, nullptr);
    // Opening a client does not read the image, so the picture is still closed until GetImage
    // below.
    EXPECT_EQ(Picture->Status(), isClosed);
    EXPECT_EQ(Client->ImageIndex(), 1514);
    ASSERT_NE(Picture->GetImage(), nullptr);
    // Client is not touched after this call, nor is Picture, which came from it.
    Client->Close(true);
    EXPECT_THROW(FilePictureCreator().CreateCopy(nullptr, ""), EFileManagerError);
}

TEST_F(FilePictureTest, TheCreatorRefusesAFileThatIsMissingOrEmpty)
{
    // Read only when drawn, a picture would otherwise be taken as opened
    // and its layer show nothing without a word.
    WriteText(Folder / "empty.png", "");
    for (const char* Name : {"missing.png", "empty.png"}) {
        SCOPED_TRACE(Name);
        EXPECT_THROW(FilePictureCreator().CreateFromFile(Folder / Name, ""), Exception);
        // Called directly, the creator throws. Through OpenClient with true as the fourth
        // argument, the same failure comes back as a client with null Data and a filled
        // ErrorMessage, so callers must check Data before using it.
        TDataClient* Client = FileManager().OpenClient(
            Folder / Name, FileManager().PictureFileType(), nullptr, true, Folder.Path());
        EXPECT_EQ(Client->Data(), nullptr);
        EXPECT_FALSE(Client->ErrorMessage().empty());
        Client->Close(true);
    }
    // The counterpart: a readable, non-empty file is accepted by the same call.
    EXPECT_NE(FilePictureCreator().CreateFromFile(QtPicture("there.png"), ""), nullptr);
}

} // namespace ovl::test::file_picture_test
