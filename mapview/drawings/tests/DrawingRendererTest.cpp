// What the renderer draws of a drawing's records.

#include "mapview/drawings/DrawingRenderer.h"

#include "mapview/drawings/tests/DrawingFixtures.h"
#include "platform/drawing/DrawingDatabase.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace ovl::test {

namespace drawing_renderer_test {

/// db drawn 200 x 100 pixels, the window (0, 0) - (20, 10): ten pixels a unit.
QImage Drawn(const TDrawingDatabase& db)
{
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TDrawingPlacement placement;
    placement.Destination = {0, 0, 200, 100};
    placement.Window = {0, 10, 20, 0};
    TDrawingRenderer(db).Draw(painter, placement);
    return image;
}

/// Whether a pixel at or next to drawing point (x, y) is painted.
bool Painted(const QImage& image, double x, double y)
{
    const int px = int(std::lround(x * 10));
    const int py = int(std::lround((10 - y) * 10));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.pixel(px + dx, py + dy) != QColor(Qt::white).rgb())
                return true;
    return false;
}

/// A drawing of one multi-line text whose record is Text, drawn 200 x 100.
QImage DrawnMText(const std::string& text)
{
    TDrawingDatabase db;
    TDrawingMTextData d;
    d.Text = text;
    d.Position = {0, 10, 0};
    d.Height = 3;
    d.Width = 20;
    db.ModelSpace().Add(d).SetColor(RGB(0, 0, 0));
    return Drawn(db);
}

/// Whether the renderer drew the whole of db into a small picture.
bool DrawnWhole(const TDrawingDatabase& db)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    TDrawingPlacement placement;
    placement.Destination = {0, 0, 16, 16};
    placement.Window = {0, 1, 1, 0};
    return TDrawingRenderer(db).Draw(painter, placement);
}

} // namespace drawing_renderer_test

using namespace drawing_renderer_test;

// The record keeps its formatting codes; what is drawn is the visible text.
TEST(DrawingRenderer, MultiLineTextsAreDrawnWithoutTheirFormattingCodes)
{
    const QImage plain = DrawnMText("Ab\nCd");
    EXPECT_NE(plain, DrawnMText("Ab"));
    EXPECT_EQ(DrawnMText("{\\fArial|b1;Ab}\nCd"), plain);
    EXPECT_EQ(DrawnMText("\\C1;Ab\\PCd"), plain);
    EXPECT_EQ(DrawnMText("Ab\r\nCd"), plain);
}

// References that multiply level by level cost visits per entity of the
// drawing, not the 8^7 lines they unfold into: the draw stops and says so.
TEST(DrawingRenderer, NestedReferencesAreCutShortByTheDrawingsSize)
{
    TDrawingDatabase moderate;
    BuildNestedInserts(moderate, 4, 5);
    EXPECT_TRUE(DrawnWhole(moderate));

    TDrawingDatabase multiplying;
    BuildNestedInserts(multiplying, 8, 7);
    EXPECT_FALSE(DrawnWhole(multiplying));
}

// A light-weight polyline's widths are drawn, constant or tapering; and
// entities of a mirrored plane (extrusion (0, 0, -1)) turn the other way.
TEST(DrawingRenderer, WidthsAndMirroredPlanesAreDrawnWhereTheyLie)
{
    TDrawingDatabase db;
    TDrawingLwPolylineData wide{{{2, 8}, {18, 8}}, false, 2};
    db.ModelSpace().Add(wide).SetColor(RGB(0, 0, 0));
    TDrawingLwPolylineData taper{{{2, 3, 0, 4}, {18, 3}}, false};
    db.ModelSpace().Add(taper).SetColor(RGB(0, 0, 0));
    const QImage widths = Drawn(db);
    EXPECT_TRUE(Painted(widths, 10, 8.8));
    EXPECT_FALSE(Painted(widths, 10, 9.3));
    EXPECT_TRUE(Painted(widths, 17, 4.6));
    EXPECT_FALSE(Painted(widths, 3, 4.6));

    // A quarter arc from 0 to 90 degrees in a plane seen from below runs
    // from the world's 180 to 90 degrees: the upper left quarter.
    TDrawingDatabase mirrored;
    TDrawingArcData arc{{10, 5, 0}, 3, 0, std::numbers::pi / 2, {0, 0, -1}};
    mirrored.ModelSpace().Add(arc).SetColor(RGB(0, 0, 0));
    TDrawingBlock& block = mirrored.AddBlock("Arrow");
    block.Add(TDrawingLineData{{0, 0, 0}, {4, 0, 0}}).SetColor(RGB(0, 0, 0));
    TDrawingInsertData insert{"Arrow", {10, 1, 0}, {1, 1, 1}, 0, {0, 0, -1}};
    mirrored.ModelSpace().Add(insert).SetColor(RGB(0, 0, 0));
    const QImage image = Drawn(mirrored);
    const double d = 3 / std::numbers::sqrt2;
    EXPECT_TRUE(Painted(image, 10 - d, 5 + d));
    EXPECT_FALSE(Painted(image, 10 + d, 5 + d));
    EXPECT_TRUE(Painted(image, 7.5, 1));
    EXPECT_FALSE(Painted(image, 12.5, 1));
}

namespace drawing_renderer_test {

/// The box of the painted pixels of `image` (empty when none is).
QRect Ink(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != QColor(Qt::white).rgb())
                box |= QRect(x, y, 1, 1);
    return box;
}

/// The white pixels of the row of drawing height y between x 1 and 19.
int GapsAlong(const QImage& image, double y)
{
    const int row = int(std::lround((10 - y) * 10));
    int gaps = 0;
    for (int x = 10; x < 190; ++x)
        gaps += image.pixel(x, row) == QColor(Qt::white).rgb() ? 1 : 0;
    return gaps;
}

/// A drawing of one text "WM" 2 high at (10, 2), formed by `form`.
QImage DrawnText(void (*form)(TDrawingTextData&))
{
    TDrawingDatabase db;
    TDrawingTextData d;
    d.Text = "WM";
    d.Position = d.AlignmentPoint = {10, 2, 0};
    d.Height = 2;
    form(d);
    db.ModelSpace().Add(d).SetColor(RGB(0, 0, 0));
    return Drawn(db);
}

} // namespace drawing_renderer_test

// Lines of a dashed line type (the entity's own, its layer's, the block
// reference's layer's for layer 0 in a block or, for "ByBlock", the block
// reference's) are drawn with gaps at the entity's
// scale, others solid.
TEST(DrawingRenderer, LineTypesDrawTheirDashes)
{
    TDrawingDatabase db;
    db.AddLineType("DASHED").Pattern = {1.5, -1};
    db.AddLineType("DOTS").Pattern = {0, -0.5};
    db.AddLayer("AXES").LineType = "DASHED";
    db.ModelSpace().Add(TDrawingLineData{{0, 8, 0}, {20, 8, 0}}).SetColor(RGB(0, 0, 0));
    TDrawingEntity& byLayer = db.ModelSpace().Add(TDrawingLineData{{0, 6, 0}, {20, 6, 0}});
    byLayer.SetLayer("AXES");
    byLayer.SetColor(RGB(0, 0, 0));
    TDrawingEntity& own = db.ModelSpace().Add(TDrawingLineData{{0, 4, 0}, {20, 4, 0}});
    own.SetLineType("DOTS");
    own.SetColor(RGB(0, 0, 0));
    TDrawingEntity& solid = db.ModelSpace().Add(TDrawingLineData{{0, 2, 0}, {20, 2, 0}});
    solid.SetLayer("AXES");
    solid.SetLineType("Continuous");
    solid.SetColor(RGB(0, 0, 0));
    // Its own scale makes the dots too dense to show: drawn solid.
    TDrawingEntity& dense = db.ModelSpace().Add(TDrawingLineData{{0, 9, 0}, {20, 9, 0}});
    dense.SetLineType("DOTS");
    dense.SetLineTypeScale(0.5);
    dense.SetColor(RGB(0, 0, 0));
    // A block's line of line type "ByBlock" takes the reference's.
    TDrawingBlock& block = db.AddBlock("Mark");
    TDrawingEntity& inBlock = block.Add(TDrawingLineData{{0, 0, 0}, {20, 0, 0}});
    inBlock.SetLineType("ByBlock");
    inBlock.SetColorByBlock();
    TDrawingEntity& reference =
        db.ModelSpace().Add(TDrawingInsertData{"Mark", {0, 1, 0}, {1, 1, 1}, 0});
    reference.SetLineType("DASHED");
    reference.SetColor(RGB(0, 0, 0));
    // A block's line of layer 0 and the layer's line type takes the line
    // type of the reference's layer, as it takes its colour.
    db.AddLayer("0");
    TDrawingBlock& zero = db.AddBlock("Zero");
    zero.Add(TDrawingLineData{{0, 0, 0}, {20, 0, 0}}).SetColor(RGB(0, 0, 0));
    db.ModelSpace().Add(TDrawingInsertData{"Zero", {0, 3, 0}, {1, 1, 1}, 0}).SetLayer("AXES");
    const QImage image = Drawn(db);
    EXPECT_NEAR(GapsAlong(image, 1), 180 * 2 / 5, 12);
    EXPECT_NEAR(GapsAlong(image, 3), 180 * 2 / 5, 12);
    EXPECT_EQ(GapsAlong(image, 9), 0);
    EXPECT_EQ(GapsAlong(image, 8), 0);
    // 15 pixels drawn, 10 not: 2 parts in 5 are gaps.
    EXPECT_NEAR(GapsAlong(image, 6), 180 * 2 / 5, 12);
    // A dot every 5 pixels.
    EXPECT_NEAR(GapsAlong(image, 4), 180 * 4 / 5, 12);
    EXPECT_EQ(GapsAlong(image, 2), 0);
}

// A one-line text is drawn condensed or widened, slanted, mirrored along or
// across its baseline, and parted at its line breaks, as its record says.
TEST(DrawingRenderer, TextsAreDrawnInTheirForm)
{
    const QRect plain = Ink(DrawnText([](TDrawingTextData&) {}));
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_GE(plain.left(), 99);
    const QRect narrow = Ink(DrawnText([](TDrawingTextData& d) { d.WidthFactor = 0.5; }));
    EXPECT_NEAR(narrow.width(), plain.width() / 2, 3);
    const QRect backward = Ink(DrawnText([](TDrawingTextData& d) { d.Backward = true; }));
    EXPECT_LE(backward.right(), 101);
    EXPECT_NEAR(backward.width(), plain.width(), 2);
    const QRect upsideDown = Ink(DrawnText([](TDrawingTextData& d) { d.UpsideDown = true; }));
    EXPECT_GE(upsideDown.top(), 78);
    EXPECT_LE(plain.bottom(), 81);
    const QRect slanted = Ink(DrawnText([](TDrawingTextData& d) { d.Oblique = 0.5; }));
    // Slanted to the right: the tops of the outer strokes move right.
    EXPECT_GE(slanted.right(), plain.right() + 4);
    EXPECT_GE(slanted.left(), plain.left() + 2);
    const QRect lines = Ink(DrawnText([](TDrawingTextData& d) { d.Text = "WM\nWM"; }));
    EXPECT_GE(lines.height(), plain.height() * 2);
}

// A multi-line text is drawn in the width and slant of its style, as a
// drawing read from a file gives them.
TEST(DrawingRenderer, MultiLineTextsTakeTheWidthAndSlantOfTheirStyle)
{
    const auto drawn = [](double width, double oblique) {
        TDrawingDatabase db;
        TDrawingTextStyle& style = db.AddTextStyle("NARROW");
        style.WidthFactor = width;
        style.Oblique = oblique;
        TDrawingMTextData d;
        d.Text = "WMWM";
        d.Position = {2, 8, 0};
        d.Height = 2;
        d.StyleName = "NARROW";
        db.ModelSpace().Add(d).SetColor(RGB(0, 0, 0));
        return Ink(Drawn(db));
    };
    const QRect plain = drawn(1, 0);
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_NEAR(drawn(0.5, 0).width(), plain.width() / 2, 3);
    // Slanted to the right about the text's top: the feet move left.
    const QRect slanted = drawn(1, 25);
    EXPECT_LE(slanted.left(), plain.left() - 4);
    EXPECT_NEAR(slanted.right(), plain.right(), 2);
}

// The extent of a drawing holds the whole of a picture placed in it, not
// only its corner.
TEST(DrawingRenderer, AnExtentHoldsTheWholeOfAPicture)
{
    TDrawingDatabase db;
    TDrawingRasterData picture;
    picture.Origin = {10, 20, 0};
    picture.ImageWidth = 64;
    picture.ImageHeight = 48;
    picture.Rotation = std::numbers::pi / 2;
    db.ModelSpace().Add(picture);
    TModelRect extent = EmptyModelRect;
    ASSERT_TRUE(TDrawingRenderer::Extent(db, extent));
    EXPECT_NEAR(extent.Xmin, 10 - 48, 1e-9);
    EXPECT_NEAR(extent.Xmax, 10, 1e-9);
    EXPECT_NEAR(extent.Ymin, 20, 1e-9);
    EXPECT_NEAR(extent.Ymax, 20 + 64, 1e-9);
}

// A face's hidden edges (the inner diagonals of meshes) are not drawn.
TEST(DrawingRenderer, HiddenEdgesOfFacesAreNotDrawn)
{
    TDrawingDatabase db;
    TDrawingFaceData face{{{2, 2, 0}, {8, 2, 0}, {8, 8, 1}, {2, 8, 1}}, 1 | 4};
    db.ModelSpace().Add(face).SetColor(RGB(0, 0, 0));
    const QImage image = Drawn(db);
    EXPECT_FALSE(Painted(image, 5, 2));
    EXPECT_TRUE(Painted(image, 8, 5));
    EXPECT_FALSE(Painted(image, 5, 8));
    EXPECT_TRUE(Painted(image, 2, 5));
}

} // namespace ovl::test
