// What the renderer draws of a drawing's records.

#include "mapview/drawings/DrawingRenderer.h"

#include "mapview/drawings/tests/DrawingFixtures.h"
#include "platform/drawing/DrawingDatabase.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <string>

namespace ovl::test {

namespace drawing_renderer_test {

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
    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    TDrawingPlacement placement;
    placement.Destination = {0, 0, 200, 100};
    placement.Window = {0, 10, 20, 0};
    TDrawingRenderer(db).Draw(painter, placement);
    return image;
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

} // namespace ovl::test
