// The picture registry: which class an extension or a stored name makes,
// the filter it offers, and pictures loaded through it.

#include "platform/gdi/PictureRegistry.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Picture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

/// A bitmap class of its own, so that loading through it shows.
class TMarkedBitmap : public TBitmap {
public:
    std::unique_ptr<TGraphic> Clone() const override
    {
        return std::make_unique<TMarkedBitmap>(*this);
    }
    std::string ClassName() const override { return "TMarkedBitmap"; }
};

} // namespace

TEST(PictureRegistry, ExtensionsAndNamesFindTheirLatestClass)
{
    TPictureRegistry registry;
    ASSERT_NE(registry.FindExtension("BMP"), nullptr);
    EXPECT_EQ(registry.FindExtension(".bmp")->Name, "TBitmap");
    EXPECT_EQ(registry.FindExtension("emf")->Name, "TMetafile");
    EXPECT_EQ(registry.FindExtension("Jpeg")->Name, "TJPEGImage");
    EXPECT_EQ(registry.FindExtension("xyz"), nullptr);
    EXPECT_EQ(registry.FindClassName("TPngImage")->Name, "TPngImage");
    EXPECT_EQ(registry.FindClassName("TNothing"), nullptr);

    registry.RegisterFileFormat(".BMP", "Marked", GraphicClassOf<TMarkedBitmap>("TMarkedBitmap"));
    EXPECT_EQ(registry.FindExtension("bmp")->Name, "TMarkedBitmap");

    registry.UnregisterGraphicClass("TMarkedBitmap");
    EXPECT_EQ(registry.FindExtension("bmp")->Name, "TBitmap");
    EXPECT_EQ(registry.FindClassName("TMarkedBitmap"), nullptr);
    registry.UnregisterGraphicClass("TJPEGImage");
    EXPECT_EQ(registry.FindExtension("jpg"), nullptr);
}

TEST(PictureRegistry, FilterListsEveryExtension)
{
    TPictureRegistry registry;
    registry.UnregisterGraphicClass("TJPEGImage");
    registry.UnregisterGraphicClass("TMetafile");
    EXPECT_EQ(registry.GraphicFilter(), "All (*.bmp;*.png)|*.bmp;*.png|Bitmaps (*.bmp)|*.bmp|"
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

    PictureRegistry().RegisterFileFormat("bmp", "Marked",
                                         GraphicClassOf<TMarkedBitmap>("TMarkedBitmap"));
    TPicture marked;
    marked.LoadFromFile(name);
    PictureRegistry().UnregisterGraphicClass("TMarkedBitmap");
    EXPECT_EQ(marked.Graphic()->ClassName(), "TMarkedBitmap");
    EXPECT_EQ(marked.Width(), 3);

    // An extension no class claims is told by the first bytes.
    const std::string odd = folder.path().toStdString() + "/a.picture";
    source.SaveToFile(odd);
    TPicture sniffed;
    sniffed.LoadFromFile(odd);
    EXPECT_EQ(sniffed.Height(), 2);
}

} // namespace ovl::test
