// The picture registry: which class an extension or a stored name makes,
// the filter it offers, and pictures loaded through it.

#include "platform/gdi/codecs/PictureRegistry.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiError.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/Picture.h"
#include "platform/io/MemoryStream.h"
#include "platform/ui/Clipboard.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// A bitmap class of its own, so that loading through it shows.
class TMarkedBitmap : public TBitmap {
public:
    // Copies as the derived class, so a clone made through a TGraphic pointer still reports
    // TMarkedBitmap.
    std::unique_ptr<TGraphic> Clone() const override
    {
        return std::make_unique<TMarkedBitmap>(*this);
    }
    std::string ClassName() const override { return "TMarkedBitmap"; }
};

} // namespace

namespace picture_registry_test {

/// An ICO file of one 2 x 2 32-bit image laid out as the format describes
/// it (bottom row first, an AND mask after the colours): red, green on top,
/// blue and a half-transparent white below.
std::vector<uint8_t> TwoByTwoIcon()
{
    // The directory entry gives 64 bytes of image data, 40 of header + 16 of colours + 8 of mask,
    // starting at offset 22, after the 6-byte file header and this 16-byte entry. Both numbers
    // must follow any change to the arrays below.
    std::vector<uint8_t> file = {0, 0, 1, 0, 1, 0, // directory of one image
                                 2, 2, 0, 0, 1, 0, 32, 0, 64, 0, 0, 0, 22, 0, 0, 0};
    // The height is 4 for a 2-pixel image because an icon's header counts the colour rows and the
    // mask rows together. The bytes not listed are zero.
    const uint8_t header[40] = {40, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 32, 0};
    file.insert(file.end(), header, header + 40);
    // Each pixel is stored blue, green, red, alpha.
    const uint8_t pixels[16] = {0xFF, 0, 0,    0xFF, 0xFF, 0xFF, 0xFF, 0x80,  // blue, white
                                0,    0, 0xFF, 0xFF, 0,    0xFF, 0,    0xFF}; // red, green
    file.insert(file.end(), pixels, pixels + 16);
    // A mask row has one bit per pixel, padded to 4 bytes, so two rows take 8.
    file.insert(file.end(), 8, uint8_t(0)); // the mask: every pixel shown
    return file;
}

/// stream holding bytes, at its start.
void Fill(TMemoryStream& stream, const std::vector<uint8_t>& bytes)
{
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    // Writing leaves the position at the end, where a load would find nothing to read.
    stream.SetPosition(0);
}

} // namespace picture_registry_test

TEST(PictureRegistry, ExtensionsAndNamesFindTheirLatestClass)
{
    // A registry of its own starts with the built-in classes, and changes to it stay out of the
    // shared PictureRegistry().
    TPictureRegistry registry;
    // Lookups ignore letter case and accept the extension with or without its dot.
    ASSERT_NE(registry.FindExtension("BMP"), nullptr);
    EXPECT_EQ(registry.FindExtension(".bmp")->Name, "TBitmap");
    EXPECT_EQ(registry.FindExtension("emf")->Name, "TMetafile");
    EXPECT_EQ(registry.FindExtension("Jpeg")->Name, "TJPEGImage");
    EXPECT_EQ(registry.FindExtension("xyz"), nullptr);
    EXPECT_EQ(registry.FindClassName("TPngImage")->Name, "TPngImage");
    EXPECT_EQ(registry.FindClassName("TNothing"), nullptr);

    registry.RegisterFileFormat(".BMP", "Marked", GraphicClassOf<TMarkedBitmap>("TMarkedBitmap"));
    // The later registration hides the built-in class without replacing it, which is why TBitmap
    // comes back once the marked class is unregistered.
    EXPECT_EQ(registry.FindExtension("bmp")->Name, "TMarkedBitmap");

    registry.UnregisterGraphicClass("TMarkedBitmap");
    EXPECT_EQ(registry.FindExtension("bmp")->Name, "TBitmap");
    EXPECT_EQ(registry.FindClassName("TMarkedBitmap"), nullptr);
    registry.UnregisterGraphicClass("TJPEGImage");
    // Removing a class takes its extensions with it, and no other class claims this one.
    EXPECT_EQ(registry.FindExtension("jpg"), nullptr);
}

TEST(PictureRegistry, FilterListsEveryExtension)
{
    TPictureRegistry registry;
    registry.UnregisterGraphicClass("TJPEGImage");
    registry.UnregisterGraphicClass("TMetafile");
    // The first entry joins the masks of all remaining classes, then each class follows as a
    // description and mask pair. Bars separate the parts, with none at the end.
    EXPECT_EQ(registry.GraphicFilter(), "All (*.ico;*.bmp;*.png)|*.ico;*.bmp;*.png|"
                                        "Icons (*.ico)|*.ico|Bitmaps (*.bmp)|*.bmp|"
                                        "Portable Network Graphics (*.png)|*.png");
}

TEST(PictureRegistry, PicturesLoadThroughTheClassOfTheirExtension)
{
    QTemporaryDir folder;
    const std::string name = folder.path().toStdString() + "/a.bmp";
    TBitmap source(3, 2, pf24bit);
    source.SaveToFile(name);

    TPicture plain;
    plain.LoadFromFile(name);
    EXPECT_EQ(plain.Graphic()->ClassName(), "TBitmap");

    // TPicture looks classes up in the shared registry, so the marked class has to be registered
    // there and taken out again, or later tests would load .bmp files through it.
    PictureRegistry().RegisterFileFormat("bmp", "Marked",
                                         GraphicClassOf<TMarkedBitmap>("TMarkedBitmap"));
    TPicture marked;
    marked.LoadFromFile(name);
    PictureRegistry().UnregisterGraphicClass("TMarkedBitmap");
    // The loaded picture keeps its graphic after the class is unregistered; the registry matters
    // only while loading.
    EXPECT_EQ(marked.Graphic()->ClassName(), "TMarkedBitmap");
    EXPECT_EQ(marked.Width(), 3);

    // An extension no class claims is told by the first bytes.
    const std::string odd = folder.path().toStdString() + "/a.picture";
    // The content is still a bitmap file; only the name differs.
    source.SaveToFile(odd);
    TPicture sniffed;
    sniffed.LoadFromFile(odd);
    EXPECT_EQ(sniffed.Height(), 2);
}

TEST(PictureRegistry, IconsReadTheFormatsFileAndWriteOneQtReadsBack)
{
    EXPECT_EQ(TPictureRegistry().FindExtension("ICO")->Name, "TIcon");

    using namespace picture_registry_test;
    TMemoryStream file;
    Fill(file, TwoByTwoIcon());
    TPicture picture;
    picture.LoadFromStream(file); // told by its first bytes
    ASSERT_EQ(picture.Graphic()->ClassName(), "TIcon");
    // The cast relies on the class name asserted just above, which ends the test for any other
    // graphic.
    const QImage read = static_cast<const TIcon*>(picture.Graphic())->Image();
    ASSERT_EQ(read.size(), QSize(2, 2));
    // QImage counts rows from the top, so row 0 is the second row stored in the file: red, then
    // green.
    EXPECT_EQ(read.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(read.pixel(1, 0), 0xFF00FF00u);
    EXPECT_EQ(read.pixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(read.pixel(1, 1)), 0x80);

    TMemoryStream written;
    picture.SaveToStream(written);
    const QImage back =
        QImage::fromData(static_cast<const uchar*>(written.Memory()), int(written.Size()), "ICO");
    // QImage's comparison looks at the format as well as the pixels, hence the conversion first.
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), read);
}

TEST(PictureRegistry, AnIconTooLargeForItsFileIsRefusedNotShrunk)
{
    TIcon icon;
    // One pixel over the limit on one side is enough to be refused, even with a height of only 4.
    icon.Assign(TBitmap(TIcon::MaxSide + 1, 4, pf24bit));
    TMemoryStream stream;
    try {
        icon.SaveToStream(stream);
        FAIL();
    } catch (const EGdiError& e) {
        EXPECT_STREQ(e.what(), "Значок не может быть больше 256 x 256 точек");
    }
    // The size is checked before anything is written, so a refused save leaves the stream empty.
    EXPECT_EQ(stream.Size(), 0);
    icon.Assign(TBitmap(TIcon::MaxSide, 4, pf24bit));
    icon.SaveToStream(stream);
    stream.SetPosition(0);
    TIcon back;
    back.LoadFromStream(stream);
    // The largest side is the edge case of the format: an ICO directory entry has one byte for
    // each side and stores 256 as 0.
    EXPECT_EQ(back.Width(), TIcon::MaxSide);
}

TEST(PictureRegistry, ClipboardFormatsReadPicturesThroughTheirClass)
{
    const TClipboardFormat marked = RegisterClipboardFormat("Ovl Marked Picture");
    const TClipboardFormat other = RegisterClipboardFormat("Ovl Other Picture");
    TPicture source;
    source.SetGraphic(std::make_unique<TBitmap>(5, 3, pf24bit));
    source.SaveToClipboardFormat(marked);

    TPicture picture;
    // The clipboard already holds data under this format, but support depends on a class being
    // registered for it, so the load is refused too.
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(marked));
    EXPECT_THROW(picture.LoadFromClipboardFormat(marked), EInvalidGraphic);

    PictureRegistry().RegisterClipboardFormat(marked,
                                              GraphicClassOf<TMarkedBitmap>("TMarkedBitmap"));
    EXPECT_TRUE(TPicture::SupportsClipboardFormat(marked));
    picture.LoadFromClipboardFormat(marked);
    ASSERT_NE(picture.Graphic(), nullptr);
    // The data was saved from a plain TBitmap; the class that reads it is the one registered for
    // the format.
    EXPECT_EQ(picture.Graphic()->ClassName(), "TMarkedBitmap");
    EXPECT_EQ(picture.Width(), 5);

    // A registered format the clipboard does not hold leaves the picture.
    PictureRegistry().RegisterClipboardFormat(other, GraphicClassOf<TBitmap>("TOtherBitmap"));
    EXPECT_THROW(picture.LoadFromClipboardFormat(other), EInvalidGraphic);
    // A failed load keeps the earlier graphic instead of clearing it.
    EXPECT_EQ(picture.Graphic()->ClassName(), "TMarkedBitmap");

    PictureRegistry().UnregisterGraphicClass("TMarkedBitmap");
    // Unregistering by name drops the class's clipboard formats as well as its extensions, and
    // leaves those of other classes alone.
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(marked));
    // The name found is the one given at registration, although the class behind it is TBitmap.
    EXPECT_EQ(PictureRegistry().FindClipboardFormat(other)->Name, "TOtherBitmap");
    PictureRegistry().UnregisterGraphicClass("TOtherBitmap");
    EXPECT_FALSE(TPicture::SupportsClipboardFormat(other));
    // The clipboard outlives the test, so its contents are removed here.
    TClipboard().Clear();
}

} // namespace ovl::test
