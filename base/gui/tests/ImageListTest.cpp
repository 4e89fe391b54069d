/*
 * Checks how image lists are filled, masked and shared. TStandardImageList cuts a picture into 16
 * x 16 cells, while TKalvoSmallImages adds and replaces images in the library it is built over.
 * WriteGrid and Filled make pictures with a known colour and a fuchsia corner, so the pixel at (8,
 * 8) identifies an image and the alpha at (0, 0) shows the mask. Custom images are numbered behind
 * the standard ones in the order they are added, so the expected indexes depend on the order of
 * calls.
 */
#include "base/gui/ImageList.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/Exception.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

// A 48 x 32 picture of six 16 x 16 cells, cell i filled with grey 10 * (i + 1),
// with one fuchsia pixel in each cell's corner.
QString WriteGrid(const QTemporaryDir& dir)
{
    QImage grid(48, 32, QImage::Format_RGB32);
    QPainter p(&grid);
    for (int cell = 0; cell < 6; ++cell) {
        const int v = 10 * (cell + 1);
        // Three cells to a row: cell 4 is in column 4 % 3 = 1 and row 4 / 3 = 1, so it starts at
        // (16, 16) and is filled with grey 50.
        const QRect r((cell % 3) * 16, (cell / 3) * 16, 16, 16);
        p.fillRect(r, QColor(v, v, v));
        p.fillRect(r.left(), r.top(), 1, 1, QColor(255, 0, 255));
    }
    // Painting has to be finished before the image is saved.
    p.end();
    const QString path = dir.filePath("grid.png");
    EXPECT_TRUE(grid.save(path));
    return path;
}

// (8, 8) lies well away from the fuchsia corner, and in grey the three channels are equal, so red
// alone gives the level.
int GreyOf(const QImage& image)
{
    return qRed(image.pixel(8, 8));
}

TEST(StandardImageList, CellsByCallbackRowByRow)
{
    QTemporaryDir dir;
    TStandardImageList list;
    std::vector<int> cells, greys;
    list.ReadFromPngResource(WriteGrid(dir).toStdString(),
                             [&](TStandardImageList& l, int cell, TCanvas& canvas, bool& handled) {
                                 EXPECT_EQ(&l, &list);
                                 cells.push_back(cell);
                                 greys.push_back(GetRValue(canvas.Pixel(8, 8)));
                                 handled = cell == 5; // the last cell is kept out
                             });
    EXPECT_EQ(cells, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(greys, (std::vector<int>{10, 20, 30, 40, 50, 60}));
    // Six cells are visited, but setting handled keeps a cell from being added. As the one kept
    // out is the last, list index and cell number still agree.
    ASSERT_EQ(list.Count(), 5);
    EXPECT_EQ(GreyOf(list.Image(4)), 50);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0); // fuchsia is the mask
}

TEST(StandardImageList, StripsSplitIntoImages)
{
    QTemporaryDir dir;
    TStandardImageList list;
    list.ReadFromPngResource(WriteGrid(dir).toStdString());
    ASSERT_EQ(list.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GreyOf(list.Image(i)), 10 * (i + 1)) << i;
    // An unknown picture name raises an exception here, whereas AddCustomResource answers it with
    // -1.
    EXPECT_THROW(list.ReadFromPngResource("no-such-picture"), Exception);
}

TBitmap Filled(COLORREF color)
{
    TBitmap bmp(16, 16, pf24bit);
    bmp.Canvas().Brush().SetColor(color);
    bmp.Canvas().FillRect({0, 0, 16, 16});
    // Set after the fill, which would otherwise paint over it. With a fuchsia mask this is the
    // pixel that turns transparent.
    bmp.Canvas().SetPixel(0, 0, RGB(255, 0, 255));
    return bmp;
}

TEST(CustomImages, IdentifiersNumberedByTheLibrary)
{
    auto library = std::make_shared<TCatalogueImageLibrary>();
    TKalvoSmallImages images(library);
    // Read before anything is added, because the first custom image takes exactly this index.
    const int standard = images.Count();
    ASSERT_EQ(standard, TCatalogueImageLibrary::StandardCount);
    EXPECT_EQ(images.FindCustomImage("pin"), -1);

    const int pin = images.AddCustomImage("pin", Filled(RGB(200, 0, 0)), -1);
    EXPECT_EQ(pin, standard);
    EXPECT_EQ(images.Count(), standard + 1);
    EXPECT_EQ(images.FindCustomImage("pin"), pin);
    EXPECT_EQ(qAlpha(images.Image(pin).pixel(0, 0)), 0); // -1 masks fuchsia

    // A known identifier replaces its image.
    EXPECT_EQ(images.AddCustomImage("pin", Filled(RGB(0, 200, 0)), clFuchsia), pin);
    EXPECT_EQ(images.Count(), standard + 1);
    EXPECT_EQ(qGreen(images.Image(pin).pixel(8, 8)), 200);

    // Empty identifiers always get a new index.
    EXPECT_EQ(images.AddCustomImage("", Filled(0), -1), standard + 1);
    EXPECT_EQ(images.AddCustomImage("", Filled(0), -1), standard + 2);
    // Only "pin" is counted. The two images with empty identifiers take up indexes but cannot be
    // looked up by name.
    EXPECT_EQ(images.GetCustomImageCount(), 1);

    // Lists over the same library share the images.
    TKalvoSmallImages other(library);
    EXPECT_EQ(other.Count(), images.Count());
    EXPECT_EQ(qGreen(other.Image(pin).pixel(8, 8)), 200);
}

TEST(CustomImages, SetAppendsAtTheEndAndRefusesOtherGraphics)
{
    TKalvoSmallImages images(std::make_shared<TCatalogueImageLibrary>());
    const int count = images.Count();
    // An index equal to Count() appends, while an existing one, such as 3 below, is replaced and
    // leaves the count alone. The mask here is the fill colour itself, so even the centre turns
    // transparent.
    EXPECT_TRUE(images.SetCustomImage(count, Filled(RGB(1, 2, 3)), RGB(1, 2, 3)));
    EXPECT_EQ(images.Count(), count + 1);
    EXPECT_EQ(qAlpha(images.Image(count).pixel(8, 8)), 0);
    EXPECT_TRUE(images.SetCustomImage(3, Filled(RGB(9, 9, 9)), -1));
    EXPECT_EQ(images.Count(), count + 1);

    // The source need not be 16 x 16: a picture of twice that size is accepted too.
    TBitmap picture(32, 32, pf24bit);
    picture.Canvas().Brush().SetColor(RGB(0, 0, 250));
    picture.Canvas().FillRect({0, 0, 32, 32});
    EXPECT_TRUE(images.ReplaceCustomPicture(4, &picture, -1));
    EXPECT_EQ(qBlue(images.Image(4).pixel(8, 8)), 250);
    EXPECT_FALSE(images.ReplaceCustomPicture(4, nullptr, -1));
    EXPECT_EQ(images.AddCustomPicture("pic", nullptr, -1), -1);
    EXPECT_EQ(images.FindCustomImage("pic"), -1); // not registered without its image
    EXPECT_EQ(images.AddCustomResource("res", "no-such-picture", -1), -1);
    EXPECT_EQ(images.FindCustomImage("res"), -1);
}

TEST(CustomImages, WithoutALibraryNothingIsAdded)
{
    // A null library is allowed: counts are 0, and lookups and additions answer -1 without an
    // exception.
    TKalvoSmallImages images(nullptr);
    EXPECT_EQ(images.Count(), 0);
    EXPECT_EQ(images.AddCustomImage("pin", Filled(0), -1), -1);
    EXPECT_EQ(images.FindCustomImage("pin"), -1);
    EXPECT_EQ(images.GetCustomImageCount(), 0);
    EXPECT_EQ(images.Count(), 0);
}

TEST(SmallImages, StandardIndexesShowImages)
{
    TKalvoSmallImages& images = GetSmallImages();
    // Repeated calls return the same object, so its callers share one list and see each other's
    // changes.
    EXPECT_EQ(&images, &GetSmallImages());
    for (int index : {16, 31, 361, 389, 922, 3068, 3069, 3464, 3470}) {
        SCOPED_TRACE(index);
        const QImage image = images.Image(index);
        ASSERT_EQ(image.size(), QSize(16, 16)) << index;
    }
    // A negative index gives a null image, not an exception.
    EXPECT_TRUE(images.Image(-1).isNull());
}

} // namespace
} // namespace ovl::test
