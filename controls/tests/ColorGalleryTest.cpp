// The colour gallery: its named colours, images and groups, and the standard
// drop-down opened and answered with real clicks.

#include "base/gui/ImageList.h"
#include "controls/colors/ColorGalleryPopup.h"
#include "controls/colors/ColorSelector.h"
#include "controls/tests/TestColors.h"
#include "testsupport/gui/WidgetDriver.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace ovl::test {
namespace {

// Captions give the colour as red, green, blue in hexadecimal, so the TColor 0x800000, a dark
// blue, reads 000080. Greys go from black to white in steps of 10 %. Shade levels are tenths:
// negative ones darken, positive ones lighten and 0 gives the plain colours without a suffix.
TEST(ColorGalleryTest, NamesAndCaptions)
{
    EXPECT_EQ(StandardGalleryColors().size(), 12u);
    EXPECT_EQ(GalleryCaption("Красный", Red), "Красный (RGB = ff0000)");
    EXPECT_EQ(GalleryCaption("Тёмно-синий", 0x800000), "Тёмно-синий (RGB = 000080)");
    const auto& greys = GreyGalleryColors();
    ASSERT_EQ(greys.size(), 11u);
    EXPECT_EQ(greys[0].Name, "Чёрный");
    EXPECT_EQ(greys[1].Name, "Серый 10%");
    // 10 % of 255 is 25.5 and becomes 26 here, while the darkened red at level -9 becomes 25:
    // greys round up, shades round down.
    EXPECT_EQ(greys[1].Color, 0x1A1A1A);
    EXPECT_EQ(greys[10].Name, "Белый");

    const struct {
        int level;
        const char* name;
        TColor color;
    } shades[] = {
        {-3, "Красный с затемнением 30%", 178}, // 70 % of 255, rounded down
        {-9, "Красный с затемнением 90%", 25},
        {0, "Красный", Red},
        {2, "Красный с осветлением 20%", 0x3333FF},
    };
    for (const auto& s : shades) {
        SCOPED_TRACE(s.name);
        const std::vector<TGalleryColor> row = GetShadeColors(s.level);
        ASSERT_EQ(row.size(), 12u);
        EXPECT_EQ(row[0].Name, s.name);
        EXPECT_EQ(row[0].Color, s.color) << s.level;
    }
}

// Images are numbered straight through the groups, so each group starts where the last one ended:
// 12, then 12 + 11 = 23, 23 + 108 = 131 and 131 + 12 = 143. The blocks of 108 are nine shade
// levels of twelve colours, and the last image is 250.
TEST(ColorGalleryTest, GroupsAndSelection)
{
    TColorGallery gallery;
    FillColorGallery(gallery);
    ASSERT_EQ(gallery.Groups.size(), 5u);
    const struct {
        const char* header;
        size_t items;
        int firstImage;
    } groups[] = {{SStandardColorsGroup, 12, 0},
                  {SGreyShadesGroup, 11, 12},
                  {SPaletteColorsGroup, 108, 23},
                  {"", 12, 131},
                  {"", 108, 143}};
    for (size_t g = 0; g < 5; ++g) {
        EXPECT_EQ(gallery.Groups[g].Header, groups[g].header);
        EXPECT_EQ(gallery.Groups[g].Items.size(), groups[g].items);
        EXPECT_EQ(gallery.Groups[g].Items[0].ImageIndex, groups[g].firstImage);
    }
    EXPECT_EQ(gallery.Groups[0].Items[0].Caption, "Красный (RGB = ff0000)");
    EXPECT_EQ(gallery.Groups[4].Items.back().ImageIndex, 250);

    // Selection goes by colour, not by position, so a colour that stands in two groups is marked
    // in both.
    SelectGalleryColor(gallery, Red); // standard red and the base row's red
    int selected = 0;
    for (const auto& group : gallery.Groups)
        for (const auto& item : group.Items)
            selected += item.Selected;
    EXPECT_EQ(selected, 2);
    EXPECT_TRUE(gallery.Groups[3].Items[0].Selected);
}

TEST(ColorGalleryTest, ImagesAndTheirFrames)
{
    TImageList& images = GetColorGalleryImages();
    ASSERT_EQ(images.Count(), 251);
    const QColor silver(192, 192, 192);
    // Images in a shade block join into columns, so the frame's top line is drawn in the first row
    // of twelve and its bottom line in the last. The darker block begins at 23, its second row at
    // 35 and its ninth at 23 + 8 * 12 = 119. The side lines are there in all the cases.
    const struct {
        int index;
        bool top, bottom;
    } cases[] = {
        {0, true, true},    {22, true, true},   // standard and grey: framed
        {23, true, false},  {35, false, false}, // first darker rows
        {119, false, true},                     // last darker row closes the block
        {131, true, true},                      // base row
        {143, true, false}, {250, false, true}, // lighter block
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.top << " " << c.bottom);
        const QImage image = images.Image(c.index);
        ASSERT_EQ(image.size(), QSize(13, 13)) << c.index;
        EXPECT_EQ(image.pixelColor(6, 0) == silver, c.top) << c.index;
        EXPECT_EQ(image.pixelColor(6, 12) == silver, c.bottom) << c.index;
        EXPECT_EQ(image.pixelColor(0, 6), silver) << c.index;
        EXPECT_EQ(image.pixelColor(12, 6), silver) << c.index;
    }
    EXPECT_EQ(images.Image(3).pixelColor(6, 6), QColor(0, 0, 255));
}

// Runs action on the open popup once the drop-down is showing.
void OnPopup(std::function<void(TColorGalleryPopup*)> action)
{
    QTimer::singleShot(0, [action] {
        auto* popup = dynamic_cast<TColorGalleryPopup*>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        action(popup);
    });
}

TEST(ColorGalleryTest, StandardDropDownPicksAClickedColour)
{
    const QRect under(100, 100, 80, 20);
    TColor color = Red;
    bool refused = false;
    OnPopup([&](TColorGalleryPopup* popup) {
        // QRect::bottom() is the last row inside the rectangle, 119 here, so the popup may start
        // at 120.
        EXPECT_GE(popup->y(), under.bottom() + 1);  // the rectangle stays uncovered
        EXPECT_NEAR(popup->x(), under.left(), 2);   // the platform may add a frame
        EXPECT_EQ(popup->EntryRect(1).height(), 0); // no "Нет" without AllowNone
        TColor other = Red;
        // A second drop-down asked for while one is open must give false at once and not nest
        // another loop.
        refused = !DropDownStandardColors(other, true, under);
        Click(popup, popup->ItemRect(0, 3).center()); // standard blue
    });
    EXPECT_TRUE(DropDownStandardColors(color, false, under));
    EXPECT_TRUE(refused);
    EXPECT_EQ(color, Blue);
}

TEST(ColorGalleryTest, StandardDropDownNoneAndEscape)
{
    const QRect under(100, 100, 80, 20);
    TColor color = Red;
    OnPopup([](TColorGalleryPopup* popup) {
        // With AllowNone the entry has a height; without it the rectangle is empty and there would
        // be nothing to click.
        ASSERT_GT(popup->EntryRect(1).height(), 0);
        Click(popup, popup->EntryRect(1).center());
    });
    EXPECT_TRUE(DropDownStandardColors(color, true, under));
    // Choosing no colour is an answer like any other: the result is true and clNone is stored.
    EXPECT_EQ(color, clNone);

    // Set back so that the check after Escape can tell an untouched colour from the clNone of the
    // first run.
    color = Red;
    OnPopup([](TColorGalleryPopup* popup) { Key(popup, Qt::Key_Escape); });
    EXPECT_FALSE(DropDownStandardColors(color, true, under));
    EXPECT_EQ(color, Red);
}

TEST(ColorGalleryTest, SelectorDropsTheGalleryDown)
{
    QWidget form;
    auto* selector = new TColorSelector(&form);
    selector->SetColor(Red);
    form.show();
    // First item of the grey group, which is black.
    OnPopup([](TColorGalleryPopup* popup) { Click(popup, popup->ItemRect(1, 0).center()); });
    ShowBarColorPopup(selector);
    EXPECT_EQ(selector->Color(), clBlack);
}

} // namespace
} // namespace ovl::test
