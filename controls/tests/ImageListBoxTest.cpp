// Image list box: index and size rules, the image's place, disabled drawing
// and a list that goes away.

#include "controls/trees/ImageListBox.h"

#include "base/gui/ImageList.h"
#include "platform/gdi/PainterDC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace ovl::test {
namespace {

// Holds one opaque red image of 16 by 16, smaller than the box's default 32 by 32, so a change of
// size by the list can be seen.
std::unique_ptr<TImageList> RedList()
{
    auto list = std::make_unique<TImageList>();
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(qRgba(255, 0, 0, 255));
    list->Add(red);
    return list;
}

// The image is filled with black first, so an area the box fails to paint can be told from its
// background. RGB32 pixels read back as opaque, which lets them be compared with qRgb values.
QImage Paint(TImageListBox& box)
{
    QImage image(box.width(), box.height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    TPainterDC dc(image);
    box.PaintTo(dc);
    return image;
}

TEST(ImageListBoxTest, DefaultsIndexAndSize)
{
    TImageListBox box;
    EXPECT_EQ(box.size(), QSize(32, 32));
    EXPECT_EQ(box.focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(box.AutoSize());
    EXPECT_TRUE(box.Center());
    EXPECT_EQ(box.DisableMode(), ddmGray);
    EXPECT_EQ(box.ImageIndex(), -1);
    // An index below -1 is stored as -1, the value for no image.
    box.SetImageIndex(-5);
    EXPECT_EQ(box.ImageIndex(), -1);
    // The index is not checked against a list: 3 is kept although no images are set.
    box.SetImageIndex(3);
    EXPECT_EQ(box.ImageIndex(), 3);
    // Center counts as stored when it differs from its default of true, as it does at the end of
    // this test.
    EXPECT_FALSE(box.IsCenterStored());

    auto list = RedList();
    // With AutoSize on, the box takes the list's image size, even though index 3 lies outside this
    // list of one.
    box.SetImages(list.get());
    EXPECT_EQ(box.size(), QSize(16, 16));
    box.SetAutoSize(false);
    box.resize(40, 30);
    box.SetImages(list.get());
    EXPECT_EQ(box.size(), QSize(40, 30));
    box.SetCenter(false);
    EXPECT_TRUE(box.IsCenterStored());
}

TEST(ImageListBoxTest, ImagePlaceAndDisabledDrawing)
{
    auto list = RedList();
    TImageListBox box;
    box.SetAutoSize(false);
    // Centring rounds down: (41 - 16) / 2 gives 12 and (30 - 16) / 2 gives 7. The image covers
    // columns 12 to 27 and rows 7 to 22, and the points below lie just inside and just outside
    // those limits.
    box.resize(41, 30);
    box.SetImages(list.get());
    box.SetImageIndex(0);
    const QRgb background = box.palette().color(box.backgroundRole()).rgb();

    QImage centred = Paint(box);
    EXPECT_EQ(centred.pixel(12, 7), qRgb(255, 0, 0));
    EXPECT_EQ(centred.pixel(11, 7), background);
    EXPECT_EQ(centred.pixel(27, 22), qRgb(255, 0, 0));
    EXPECT_EQ(centred.pixel(28, 23), background);

    box.SetCenter(false);
    QImage corner = Paint(box);
    EXPECT_EQ(corner.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(corner.pixel(16, 16), background);

    box.setEnabled(false);
    // The image is still in the corner, so (1, 1) lies on it. Equal channels show that the red was
    // turned to grey.
    const QRgb grey = Paint(box).pixel(1, 1);
    EXPECT_EQ(qRed(grey), qGreen(grey));
    EXPECT_EQ(qGreen(grey), qBlue(grey));
    box.SetDisableMode(ddmFade);
    const QRgb faded = Paint(box).pixel(1, 1);
    // Fading mixes image and background half and half. The image has no green, so that channel is
    // half the background's; the tolerance of 2 allows for rounding.
    EXPECT_NEAR(qRed(faded), (255 + qRed(background)) / 2, 2);
    EXPECT_NEAR(qGreen(faded), qGreen(background) / 2, 2);
}

TEST(ImageListBoxTest, ForgetsAListThatGoes)
{
    auto list = RedList();
    TImageListBox box;
    box.SetImages(list.get());
    box.SetImageIndex(0);
    // A notice that does not name the box's own list leaves the list in place.
    box.Notification(nullptr);
    EXPECT_EQ(box.Images(), list.get());
    list.reset(); // tells the box
    EXPECT_EQ(box.Images(), nullptr);
    // The index is still 0 here, so painting has to cope with an index that has no list behind it.
    const QImage image = Paint(box);
    EXPECT_EQ(image.pixel(5, 5), box.palette().color(box.backgroundRole()).rgb());
}

TEST(ImageListBoxTest, OnlyTheListItShowsIsHeard)
{
    auto first = RedList();
    auto second = RedList();
    {
        // This box dies before the list does. Without its withdrawal, first.reset() below would
        // notify a destroyed box.
        TImageListBox gone;
        gone.SetImages(first.get());
    } // a box that goes first withdraws its registration
    TImageListBox box;
    box.SetImages(first.get());
    // Switching lists also ends the registration with the first one, so its later destruction must
    // not clear Images().
    box.SetImages(second.get());
    first.reset(); // no longer shown: nothing changes
    EXPECT_EQ(box.Images(), second.get());
    second.reset();
    EXPECT_EQ(box.Images(), nullptr);
}

} // namespace
} // namespace ovl::test
