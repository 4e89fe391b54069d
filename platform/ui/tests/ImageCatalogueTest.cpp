/*
 * Checks which picture a catalogue gives for an image number, and when it falls back to a
 * placeholder. Each test builds its own TImageCatalogue, so registrations made in one do not reach
 * another. Pictures are compared by size, by pixel content and by the number of inked pixels, and
 * drawing is checked by reading pixels back from a target image.
 */
#include "platform/ui/ImageCatalogue.h"

#include "platform/gdi/PainterDC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <vector>

namespace ovl::test {
namespace {

TEST(ImageCatalogue, StandardIndexesShowThemeIconsAndOthersAPlaceholder)
{
    TImageCatalogue catalogue;
    for (int index : {16, 476, 542, 543, 3068, 3069}) {
        SCOPED_TRACE(index);
        QImage img = catalogue.Image(index);
        EXPECT_EQ(img.size(), QSize(16, 16));
        EXPECT_FALSE(catalogue.IsPlaceholder(index));
    }
    // An unknown number still yields a picture of the usual size, while a negative one yields a
    // null image.
    QImage unknown = catalogue.Image(99999);
    EXPECT_EQ(unknown.size(), QSize(16, 16));
    EXPECT_TRUE(catalogue.IsPlaceholder(99999));
    EXPECT_TRUE(catalogue.Image(-1).isNull());
    EXPECT_EQ(catalogue.Image(16, 24).size(), QSize(24, 24));
}

TEST(ImageCatalogue, DrawnSamplesOfLineStylesAndPlacements)
{
    TImageCatalogue catalogue;
    // Counts the pixels that are not fully transparent, as a measure of how much is drawn.
    auto ink = [&](int index) {
        const QImage img = catalogue.Image(index);
        int count = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                count += qAlpha(img.pixel(x, y)) > 0;
        return count;
    };
    std::vector<QImage> seen;
    for (int index = 3127; index <= 3135; ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(catalogue.IsPlaceholder(index));
        seen.push_back(catalogue.Image(index));
    }
    for (int index = 3648; index <= 3662; ++index) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(catalogue.IsPlaceholder(index));
        EXPECT_GT(ink(index), 0);
        // Each sample is compared with all those collected before it, the earlier group included,
        // so no two numbers in this range may share a picture.
        for (const QImage& other : seen)
            EXPECT_NE(catalogue.Image(index), other);
        seen.push_back(catalogue.Image(index));
    }
    // Solid lines thicken from one pixel (3653) to ten (3662).
    for (int index = 3654; index <= 3662; ++index)
        EXPECT_GT(ink(index), ink(index - 1)) << index;
}

TEST(ImageCatalogue, LaterRegistrationsExtendAndReplaceTheTable)
{
    TImageCatalogue catalogue;
    EXPECT_TRUE(catalogue.IsPlaceholder(5000));
    // The names are tried in turn: the first does not exist, so the second supplies the picture.
    catalogue.Register(5000, {"no-such-icon", "edit-copy"});
    EXPECT_FALSE(catalogue.IsPlaceholder(5000));
    // Registering replaces the whole entry; the built-in icon of 16 is not kept as a fallback.
    catalogue.Register(16, {"no-such-icon"});
    EXPECT_TRUE(catalogue.IsPlaceholder(16));
}

TEST(ImageCatalogue, DisabledImagesAreDrawnHalfTransparent)
{
    TImageCatalogue catalogue;
    QImage target(40, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The inner block ends the painting before the pixels are read.
        TPainterDC dc(target);
        catalogue.Draw(dc, 0, 0, 99999, true);
        catalogue.Draw(dc, 20, 0, 99999, false);
    }
    // The placeholder's frame is dark grey; faded it lies halfway to white.
    const int enabled = qRed(target.pixel(1, 8));
    // Column 21 is column 1 of the second picture, drawn at x = 20. Halfway is (96 + 255) / 2 =
    // 175 in whole numbers, and the tolerance of 2 allows for rounding in the blend.
    const int disabled = qRed(target.pixel(21, 8));
    EXPECT_EQ(enabled, 96);
    EXPECT_NEAR(disabled, (96 + 255) / 2, 2);
}

} // namespace
} // namespace ovl::test
