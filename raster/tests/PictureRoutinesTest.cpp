// Pictures saved and loaded by extension and stored class name once the
// raster unit has taken over the raster extensions.

#include "raster/PictureRoutines.h"

#include "base/Progress.h"
#include "base/streams/StreamHelpers.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/codecs/PictureRegistry.h"
#include "platform/io/MemoryStream.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/ProgramUnits.h"
#include "platform/ui/ClipboardFormat.h"
#include "raster/ExFileFormatsList.h"
#include "raster/Raster.h"
#include "raster/RasterRegistration.h"
#include "raster/tests/RasterSamples.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

namespace ovl::test {

// Each test gets program units set up from scratch and a folder for the files it writes. Tests may
// therefore register and unregister formats without undoing it for the next one.
class PictureRoutinesTest : public testing::Test {
protected:
    // A program of its own: the registries the raster pictures change are
    // fresh, and go with it.
    void SetUp() override
    {
        AddPictureRegistryUnit(FUnits);
        AddRastersUnit(FUnits);
        AddRasterPicturesUnit(FUnits.List());
        // Initialize comes after all three units are listed; the tests rely on the registries it
        // leaves behind.
        FUnits.Initialize();
    }

    // A new picture on each call, holding a plain TBitmap. Tests can then tell whether an
    // operation turned the graphic into a TRaster, and 12 by 7 shows up swapped sides.
    static TPicture BitmapPicture()
    {
        TPicture picture;
        picture.SetGraphic(std::make_unique<TBitmap>(PatternBitmap(12, 7, pf24bit)));
        return picture;
    }

    TProgramUnits FUnits;
    TestFolder FFolder;
};

TEST_F(PictureRoutinesTest, RastersTakeOverTheRasterExtensions)
{
    for (const char* e :
         {"dib", "rle", "bmp", "png", "gif", "tiff", "tif", "jfif", "jpe", "jpg", "jpeg", "rst"}) {
        SCOPED_TRACE(e);
        // An assertion rather than an expectation, because the next line dereferences the result.
        ASSERT_NE(ExFileFormats().FindExt(e), nullptr) << e;
        EXPECT_EQ(ExFileFormats().FindExt(e)->Name, "TRaster") << e;
        EXPECT_EQ(PictureRegistry().FindExtension(e)->Name, "TRaster") << e;
    }
    // The takeover also removes the old class name, while emf, which is no raster extension, keeps
    // its class.
    EXPECT_EQ(PictureRegistry().FindClassName("TPngImage"), nullptr);
    EXPECT_EQ(ExFileFormats().FindExt("emf")->Name, "TMetafile");

    BitmapPicture().SaveToFile(FFolder / "a.png");
    TPicture loaded;
    // The file was written from a TBitmap, so the TRaster found here comes from the extension's
    // registration and not from the graphic that was saved.
    loaded.LoadFromFile(FFolder / "a.png");
    EXPECT_EQ(loaded.Graphic()->ClassName(), "TRaster");
    EXPECT_EQ(loaded.Width(), 12);
}

TEST_F(PictureRoutinesTest, FileExtensionsChooseTheFormatWritten)
{
    TPicture picture = BitmapPicture();
    // With false as the last argument the picture keeps its TBitmap although the file is a PNG.
    // With true, as for b.tif below, the picture's graphic becomes the TRaster.
    SavePictureToFile(FFolder / "a.png", picture, false);
    // A PNG starts with the byte 0x89 and then the letters, hence the substring from 1.
    EXPECT_EQ(ReadText(FFolder / "a.png").substr(1, 3), "PNG");
    EXPECT_EQ(picture.Graphic()->ClassName(), "TBitmap");

    SavePictureToFile(FFolder / "b.tif", picture, true);
    EXPECT_EQ(ReadText(FFolder / "b.tif").substr(0, 2), "II");
    // This has to hold before the static_cast to TRaster further down.
    ASSERT_EQ(picture.Graphic()->ClassName(), "TRaster");
    // The picture's own raster writes the name's format, not its RST.
    SavePictureToFile(FFolder / "c.bmp", picture, false);
    EXPECT_EQ(ReadText(FFolder / "c.bmp").substr(0, 2), "BM");
    // Saving under a name does not tie the raster to that file.
    EXPECT_EQ(static_cast<TRaster*>(picture.Graphic())->FileName(), "");

    try {
        // An extension without a registered class is refused by an exception, and the folder
        // listing afterwards shows that no d.xyz was left behind.
        SavePictureToFile(FFolder / "d.xyz", picture, false);
        FAIL();
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Неизвестное расширение файла картинки (.xyz)");
    }
    EXPECT_EQ(FFolder.Entries(), (std::vector<std::string>{"a.png", "b.tif", "c.bmp"}));
}

TEST_F(PictureRoutinesTest, AnEmptyPictureIsRefusedByTheFormatNotTheExtension)
{
    // A known extension is not unknown: the class of the format says what
    // it makes of nothing to save.
    TPicture empty;
    for (const char* name : {"e.png", "e.rst", "e.jpg"}) {
        SCOPED_TRACE(name);
        try {
            // The last argument asks for the graphic to be replaced, yet a failed save must leave
            // the picture without one, and no file may appear in the folder.
            SavePictureToFile(FFolder / name, empty, true);
            ADD_FAILURE() << "saved";
        } catch (const ERasterError& e) {
            EXPECT_STREQ(e.what(), SRasterEmptySave);
        }
        EXPECT_EQ(empty.Graphic(), nullptr);
    }
    EXPECT_TRUE(FFolder.Entries().empty());
}

TEST_F(PictureRoutinesTest, StreamsCarryTheClassName)
{
    struct {
        const char* Name;
        std::string ClassName; ///< written before the data; "-" keeps the picture's own
        bool Loads;
    } const cases[] = {
        {"bitmap becomes a raster", "-", true},
        {"unknown name becomes a raster", "TSomething", true},
        {"empty name without data", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemoryStream stream;
        // SavePictureToStream writes the class name itself. The other cases put the name down by
        // hand, so that a name unknown to the registry can stand before valid bitmap data.
        if (c.ClassName == "-") {
            SavePictureToStream(stream, BitmapPicture());
        } else {
            WriteStreamString(stream, c.ClassName);
            if (!c.ClassName.empty())
                BitmapPicture().Graphic()->SaveToStream(stream);
        }
        stream.SetPosition(0);
        // Reading the name moves the position past it, so the stream is rewound before the loader
        // reads the name again.
        EXPECT_EQ(ReadStreamString(stream), c.ClassName == "-" ? "TBitmap" : c.ClassName);
        stream.SetPosition(0);
        const std::unique_ptr<TPicture> loaded = LoadPictureFromStream(stream);
        // A stream with an empty name yields a null pointer, not an exception. The assertion
        // compares both outcomes, so the checks below run just for a picture that was expected.
        ASSERT_EQ(loaded != nullptr, c.Loads);
        if (loaded) {
            EXPECT_EQ(loaded->Graphic()->ClassName(), "TRaster");
            EXPECT_EQ(loaded->Width(), 12);
            EXPECT_EQ(loaded->Height(), 7);
        }
    }
    TMemoryStream raster;
    TPicture picture = BitmapPicture();
    // Saving with true turns the graphic into a TRaster, so the stream written next carries that
    // name instead of TBitmap.
    SavePictureToFile(FFolder / "r.rst", picture, true);
    SavePictureToStream(raster, picture);
    raster.SetPosition(0);
    EXPECT_EQ(ReadStreamString(raster), "TRaster");
    raster.SetPosition(0);
    EXPECT_EQ(LoadPictureFromStream(raster)->Height(), 7);

    TMemoryStream garbage;
    WriteStreamString(garbage, "TMetafile");
    // The class name is a registered one but the 14 bytes after it are no metafile. The failure to
    // read them ends in a null pointer, the same answer as for the empty name.
    garbage.WriteBuffer("not a metafile", 14);
    garbage.SetPosition(0);
    EXPECT_EQ(LoadPictureFromStream(garbage), nullptr);
}

TEST_F(PictureRoutinesTest, TheFilterMergesOneDescriptionsExtensions)
{
    const std::string filter = GetGraphicFileFilter();
    // An entry is the description, its masks in brackets, a bar and the masks again. Extensions
    // that share a description fall into one entry, in the order the list holds them, and no entry
    // for all files is added.
    EXPECT_EQ(filter.find("All"), std::string::npos) << filter;
    EXPECT_NE(filter.find("Trelvanex Raster (*.rst)|*.rst"), std::string::npos) << filter;
    EXPECT_NE(filter.find("JPEG Image File (*.jfif;*.jpe;*.jpg;*.jpeg)|*.jfif;*.jpe;*.jpg;*.jpeg"),
              std::string::npos)
        << filter;
    EXPECT_NE(filter.find("Tagged Image File Format (*.tiff;*.tif)"), std::string::npos) << filter;
}

TEST(ExFileFormatsList, DescriptionsComeFromTheTextOrItsNumber)
{
    // A list built on its own already holds the four platform formats, so this test needs no
    // fixture, and formats added later start at index 4.
    TExFileFormatsList list;
    struct {
        const char* Extension;
        const char* ClassName;
        const char* Description;
        std::uint32_t Id;
    } const platform[] = {
        {"wmf", "TMetafile", "Metafiles", SVMetafilesId},
        {"emf", "TMetafile", "Enhanced Metafiles", SVEnhMetafilesId},
        {"ico", "TIcon", "Icons", SVIconsId},
        {"bmp", "TBitmap", "Bitmaps", SVBitmapsId},
    };
    ASSERT_EQ(list.Formats().size(), std::size(platform));
    for (std::size_t i = 0; i < std::size(platform); ++i) {
        const TExFileFormat& f = list.Formats()[i];
        SCOPED_TRACE(f.Extension);
        EXPECT_EQ(f.Extension, platform[i].Extension);
        EXPECT_EQ(f.GraphicClass.Name, platform[i].ClassName);
        EXPECT_EQ(f.Description, platform[i].Description);
        EXPECT_EQ(f.DescResID, platform[i].Id);
    }

    const TGraphicClass png = GraphicClassOf<TPngImage>("TPngImage");
    // The leading dot is dropped and the letters are lowered, so .PCX is stored as pcx. An empty
    // description is looked up by its number, here the one for Icons.
    list.Add(".PCX", "", SVIconsId, png);
    // A text given wins over the number, though the number is still stored.
    list.Add("pcy", "Own text", SVIconsId, png);
    // A number that names no text leaves the description empty instead of failing.
    list.Add("pcz", "", 999, png);
    EXPECT_EQ(list.Formats()[4].Extension, "pcx");
    EXPECT_EQ(list.Formats()[4].Description, "Icons");
    EXPECT_EQ(list.Formats()[5].Description, "Own text");
    EXPECT_EQ(list.Formats()[5].DescResID, SVIconsId);
    EXPECT_EQ(list.Formats()[6].Description, "");
    EXPECT_EQ(list.FindExt("PCX")->Name, "TPngImage");
}

TEST_F(PictureRoutinesTest, AClipboardFormatJoinsEveryExtensionButBmp)
{
    const TClipboardFormat format = RegisterClipboardFormat("Ovl Routines Picture");
    const TGraphicClass marked = GraphicClassOf<TPngImage>("TMarkedPng");
    // The later registration wins the extension, but for BMP the clipboard format is not joined to
    // the class, whatever the case of the extension.
    RegisterPictureFormat("BMP", "Marked", marked, &format);
    EXPECT_EQ(ExFileFormats().FindExt("bmp")->Name, "TMarkedPng");
    EXPECT_EQ(PictureRegistry().FindClipboardFormat(format), nullptr);

    // The same class and clipboard format under another extension are joined, so it was the
    // extension that made the difference above.
    RegisterPictureFormat("mpng", "Marked", marked, &format);
    ASSERT_NE(PictureRegistry().FindClipboardFormat(format), nullptr);
    EXPECT_EQ(PictureRegistry().FindClipboardFormat(format)->Name, "TMarkedPng");
    EXPECT_EQ(PictureRegistry().FindExtension("mpng")->Name, "TMarkedPng");

    // Removing the class takes away its clipboard format and both its extensions. For bmp the
    // earlier registration shows again, so the lookup returns TRaster and not null.
    UnregisterPictureClass("TMarkedPng");
    EXPECT_EQ(PictureRegistry().FindClipboardFormat(format), nullptr);
    EXPECT_EQ(ExFileFormats().FindExt("mpng"), nullptr);
    EXPECT_EQ(ExFileFormats().FindExt("bmp")->Name, "TRaster");
}

TEST_F(PictureRoutinesTest, OperationsTellTheirProgress)
{
    // A handler given hears the start and the end, also of a load that fails.
    std::vector<std::string> heard;
    // Each call is kept as stage, percent and message, so a start reads 0 0 and an end 2 100.
    // Saving passes its caption to the handler, loading passes an empty message.
    const TPictureProgressEvent record = [&](TProgressStage stage, int percent,
                                             const std::string& message) {
        heard.push_back(Format("%d %d %s", int(stage), percent, message));
    };
    TMemoryStream stream;
    SavePictureToStream(stream, BitmapPicture(), record);
    stream.SetPosition(0);
    EXPECT_NE(LoadPictureFromStream(stream, record), nullptr);
    TMemoryStream garbage;
    WriteStreamString(garbage, "TMetafile");
    garbage.WriteBuffer("not a metafile", 14);
    garbage.SetPosition(0);
    EXPECT_EQ(LoadPictureFromStream(garbage, record), nullptr);
    // Three pairs in order: the save, the load that works and the load that fails. The last pair
    // shows that the end is reported even when null is returned.
    EXPECT_EQ(heard, (std::vector<std::string>{"0 0 Сохранение картинки...",
                                               "2 100 Сохранение картинки...", "0 0 ", "2 100 ",
                                               "0 0 ", "2 100 "}));

    // Without one, the progress service shows a bar of 100 positions.
    TProgressService& service = ProgressService();
    std::vector<std::string> shown;
    // These handlers belong to the service and not to the call, so they hear whatever operation
    // runs next without a handler of its own.
    service.OnProgressBegin = [&](int count, const std::string& caption, bool) {
        shown.push_back(Format("%d %s", count, caption));
    };
    service.OnProgressEnd = [&] { shown.push_back("end"); };
    stream.SetPosition(0);
    EXPECT_NE(LoadPictureFromStream(stream), nullptr);
    TPicture picture = BitmapPicture();
    SavePictureToFile(FFolder / "p.png", picture, false);
    DefaultPictureProgress(psStarting, 0, "Чтение");
    DefaultPictureProgress(psRunning, 40, "");
    // The position is read before the ending stage, while the bar is still open.
    const int position = service.Position();
    DefaultPictureProgress(psEnding, 100, "");
    // Both handlers capture a local by reference, so they are taken off the service before the
    // test returns.
    service.OnProgressBegin = nullptr;
    service.OnProgressEnd = nullptr;
    EXPECT_EQ(shown,
              (std::vector<std::string>{"100 Загрузка растра...", "end",
                                        "100 Сохранение картинки...", "end", "100 Чтение", "end"}));
    EXPECT_EQ(position, 40);
    // Each start was matched by an end, so no bar is left open for the operations that follow.
    EXPECT_EQ(service.Level(), 0);
}

} // namespace ovl::test
