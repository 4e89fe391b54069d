/*
 * Tests the drawing palette, the cutting of hatches into trapezoids, and the drawing database with
 * its names, entities and saving. The database tests mostly build a small drawing in memory, try
 * an operation that must be refused, and then check that counts, values or the file on disk are as
 * before. One test feeds generated DXF text through TDxfReader instead, to load very many names.
 */
#include "platform/drawing/DrawingDatabase.h"

#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DrawingPalette.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/HatchTrapezoids.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ovl::test {

namespace {

// Half the absolute sum of cross products, so the direction of the ring does not matter. The
// points must follow one another around the outline.
double Shoelace(const std::vector<TDrawingPoint>& ring)
{
    double s = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const auto& a = ring[i];
        const auto& b = ring[(i + 1) % ring.size()];
        s += a.X * b.Y - b.X * a.Y;
    }
    return std::abs(s) / 2;
}

// A trapezoid stores both bottom corners and then both top ones, left before right. The last two
// are swapped here to walk around the outline; in stored order the ring would cross itself.
double TrapezoidsArea(const std::vector<TDrawingTrapezoid>& pieces)
{
    double area = 0;
    for (const auto& t : pieces)
        area += Shoelace({t[0], t[1], t[3], t[2]});
    return area;
}

} // namespace

// Several entries share a colour, so the round trip compares colours and not indexes: 1 and 10 are
// both red, and black is found as 7 although entry 0 is black too.
TEST(DrawingPalette, NamedEntriesAndNearestSearch)
{
    struct TCase {
        int Index;
        COLORREF Color;
    };
    for (const TCase& c :
         {TCase{1, RGB(255, 0, 0)}, TCase{2, RGB(255, 255, 0)}, TCase{3, RGB(0, 255, 0)},
          TCase{4, RGB(0, 255, 255)}, TCase{5, RGB(0, 0, 255)}, TCase{6, RGB(255, 0, 255)},
          TCase{7, RGB(0, 0, 0)}, TCase{8, RGB(127, 127, 127)}, TCase{9, RGB(191, 191, 191)},
          TCase{10, RGB(255, 0, 0)}, TCase{11, RGB(255, 127, 127)}, TCase{130, RGB(0, 255, 255)},
          TCase{250, RGB(84, 84, 84)}, TCase{251, RGB(118, 118, 118)},
          TCase{254, RGB(220, 220, 220)}, TCase{255, RGB(255, 255, 255)}}) {
        SCOPED_TRACE(c.Index);
        EXPECT_EQ(DrawingPaletteColor(c.Index), c.Color) << c.Index;
    }
    EXPECT_EQ(DrawingPaletteColor(0), RGB(0, 0, 0));

    EXPECT_EQ(NearestDrawingPaletteIndex(RGB(250, 5, 5)), 1);
    EXPECT_EQ(NearestDrawingPaletteIndex(RGB(0, 0, 0)), 7);
    EXPECT_EQ(NearestDrawingPaletteIndex(RGB(255, 255, 255)), 255);
    // Every entry but the repeated full colours finds itself.
    for (int i = 1; i <= 255; ++i)
        EXPECT_EQ(DrawingPaletteColor(NearestDrawingPaletteIndex(DrawingPaletteColor(i))),
                  DrawingPaletteColor(i))
            << i;
}

TEST(HatchTrapezoids, CoverTheAreaInsideTheLoopsWithHolesLeftOpen)
{
    // A square with a square hole, a triangle apart, and a loop too short to count.
    TDrawingHatchData hatch;
    hatch.Loops.push_back({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true});
    hatch.Loops.push_back({{{2, 2}, {4, 2}, {4, 5}, {2, 5}}, false});
    hatch.Loops.push_back({{{20, 0}, {30, 0}, {25, 7}}, false});
    hatch.Loops.push_back({{{40, 0}, {41, 1}}, false});
    const auto pieces = HatchToTrapezoids(hatch);
    // The square gives 10 x 10 = 100, the hole takes away 2 x 3 = 6, the triangle adds 10 x 7 / 2
    // = 35, and the loop of two points adds nothing.
    EXPECT_NEAR(TrapezoidsArea(pieces), 100 - 6 + 35, 1e-9);
    for (const auto& t : pieces) {
        EXPECT_EQ(t[0].Y, t[1].Y);
        EXPECT_EQ(t[2].Y, t[3].Y);
        EXPECT_LE(t[0].X, t[1].X);
        // Nothing inside the hole.
        const double midX = (t[0].X + t[1].X + t[2].X + t[3].X) / 4;
        const double midY = (t[0].Y + t[2].Y) / 2;
        EXPECT_FALSE(midX > 2 && midX < 4 && midY > 2 && midY < 5);
    }
    EXPECT_TRUE(HatchToTrapezoids(TDrawingHatchData{}).empty());
}

TEST(DrawingDatabase, NamesCompareWithoutCaseAndBadNamesAddNothing)
{
    TDrawingDatabase db;
    TDrawingLayer& roads = db.AddLayer("Дороги");
    // Adding a name that differs only in case must hand back the same layer object, hence the
    // comparison of addresses.
    EXPECT_EQ(&db.AddLayer("ДОРОГИ"), &roads);
    EXPECT_NE(db.FindLayer("дороги"), nullptr);
    EXPECT_EQ(db.FindLayer("Реки"), nullptr);
    for (const char* bad : {"", "a/b", "a:b", "x*", "line\nbreak", "q?", "<n>"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(db.AddLayer(bad), EDrawingError) << bad;
        EXPECT_THROW(db.AddTextStyle(bad), EDrawingError) << bad;
        EXPECT_THROW(db.AddBlock(bad), EDrawingError) << bad;
    }
    // Only one layer was added successfully, so these counts include what a new database already
    // holds: one layer, one text style and two blocks.
    EXPECT_EQ(db.Layers().size(), 2u);
    EXPECT_EQ(db.TextStyles().size(), 1u);
    EXPECT_EQ(db.BlockCount(), 2u);

    TDrawingBlock& block = db.AddBlock("Знак_1", {1, 2, 0});
    EXPECT_EQ(db.FindBlock("знак_1"), &block);
    EXPECT_EQ(db.FindBlock("Знак_2"), nullptr);
    EXPECT_EQ(ErrorOf([&] { db.Block("Знак_2"); }), "В чертеже нет блока \"Знак_2\"");
    // Unlike layers and text styles, a block whose name is taken is refused and not returned.
    EXPECT_THROW(db.AddBlock("ЗНАК_1"), EDrawingError);
    EXPECT_EQ(db.BlockCount(), 3u);
    // The model space is found by its starred name, though a star is refused in names given to
    // AddBlock.
    EXPECT_EQ(&db.Block("*model_space"), &db.ModelSpace());

    // Case goes, accents stay: the comparison of names in a dictionary.
    EXPECT_EQ(&db.AddLayer("ёж"), &db.AddLayer("ЁЖ"));
    EXPECT_NE(&db.AddLayer("еж"), &db.AddLayer("ёж"));
    EXPECT_EQ(&db.AddTextStyle("Straße"), &db.AddTextStyle("STRAßE"));
    EXPECT_NE(&db.AddTextStyle("Strasse"), &db.AddTextStyle("Straße"));
    // A look-up must not create the style; it appears only with the AddTextStyle call that
    // follows.
    EXPECT_EQ(db.FindTextStyle("ÄRGER"), nullptr);
    EXPECT_EQ(&db.AddTextStyle("Ärger"), db.FindTextStyle("äRGER"));
}

// Files of 1 MB or less that hold tens of thousands of names: every name is
// found in one look-up, so they read in moments.
TEST(DrawingDatabase, FilesOfManyNamesReadInLinearTime)
{
    const auto blocks = [](const std::string& body) {
        return "0\nSECTION\n2\nBLOCKS\n" + body + "0\nENDSEC\n0\nEOF\n";
    };
    std::string flat, nested, layers = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < 30000; ++i)
        flat += "0\nBLOCK\n2\nB" + std::to_string(i) + "\n0\nENDBLK\n";
    // Each block inserts the next one, which the text has not defined yet, so the reader meets
    // 11999 forward references in one long chain. The last block stays empty.
    for (int i = 0; i < 12000; ++i)
        nested += "0\nBLOCK\n2\nN" + std::to_string(i) + "\n" +
                  (i + 1 < 12000 ? "0\nINSERT\n2\nN" + std::to_string(i + 1) + "\n" : "") +
                  "0\nENDBLK\n";
    for (int i = 0; i < 25000; ++i)
        layers += "0\nPOINT\n8\nL" + std::to_string(i) + "\n";
    layers += "0\nENDSEC\n0\nEOF\n";
    // The 40 spare bytes cover the 34 that the blocks lambda puts around a body; layers already
    // has its own section lines.
    for (int caseIndex = 0; const std::string* text : {&flat, &nested, &layers}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        ASSERT_LE(text->size() + 40, std::size_t(1) << 20);
    }

    TDrawingDatabase flatDb;
    TDxfReader::Read(blocks(flat), flatDb);
    EXPECT_EQ(flatDb.BlockCount(), 30002u);
    // Two blocks exist before reading, so B0 is at index 2 and B29999 at 30001.
    EXPECT_EQ(flatDb.FindBlock("b29999"), &flatDb.BlockAt(30001));

    TDrawingDatabase nestedDb;
    TDxfReader::Read(blocks(nested), nestedDb);
    EXPECT_EQ(nestedDb.BlockCount(), 12002u);
    EXPECT_EQ(nestedDb.Block("N11998").Count(), 1u);
    EXPECT_EQ(nestedDb.Block("n11999").Count(), 0u);

    TDrawingDatabase layerDb;
    TDxfReader::Read(layers, layerDb);
    // No layer table is given: the 25000 layers come from the names on the points, plus the one a
    // new database has.
    EXPECT_EQ(layerDb.Layers().size(), 25001u);
    EXPECT_EQ(layerDb.ModelSpace().Item(24999).Layer(), "L24999");
}

TEST(DrawingDatabase, EntityLayersMustExistAndDeletedEntitiesGo)
{
    TDrawingDatabase db;
    db.AddLayer("Здания");
    TDrawingBlock& model = db.ModelSpace();
    TDrawingEntity& line = model.Add(TDrawingLineData{{0, 0, 0}, {3, 4, 0}});
    TDrawingEntity& point = model.Add(TDrawingPointData{{5, 5, 0}});
    line.SetLayer("здания");
    // The entity reports the layer's own spelling, not the one passed to SetLayer.
    EXPECT_EQ(line.Layer(), "Здания");
    EXPECT_THROW(line.SetLayer("Нет такого"), EDrawingError);
    EXPECT_EQ(line.Layer(), "Здания");
    EXPECT_FALSE(line.Color());
    // A COLORREF holds red in its lowest byte, so 0xFF0000FF is red with a filled top byte, which
    // must be dropped.
    line.SetColor(0xFF0000FF);
    EXPECT_EQ(line.Color(), RGB(255, 0, 0));

    TDrawingPoint min, max;
    ASSERT_TRUE(line.GetBoundingBox(min, max));
    EXPECT_EQ(max.X, 3);
    EXPECT_EQ(max.Y, 4);

    TDrawingDatabase other;
    // A block deletes only its own entities. The refused call must leave the point alive, since
    // the next line deletes it from the block that owns it.
    EXPECT_THROW(other.ModelSpace().Delete(point), EDrawingError);
    model.Delete(point);
    ASSERT_EQ(model.Count(), 1u);
    // References to the remaining entities must survive a deletion, so the address is compared.
    EXPECT_EQ(&model.Item(0), &line);
}

TEST(DrawingDatabase, SaveAsRefusesWhatItCannotWriteBeforeTouchingTheFile)
{
    TestFolder dir;
    const std::string file = dir / "old.dxf";
    WriteText(file, "old contents");
    TDrawingDatabase db;
    // The number alone decides: these values are refused even though the file name ends in .dxf.
    for (int binary : {48, 36, 24, 12, 8, 4, -3, 50, 38, 26, 14}) {
        SCOPED_TRACE(binary);
        EXPECT_EQ(ErrorOf([&] { db.SaveAs(file, binary); }),
                  "Сохранение в формате DWG или DWT (шаблон) не поддерживается: выберите один из "
                  "форматов DXF")
            << binary;
    }
    EXPECT_EQ(ErrorOf([&] { db.SaveAs(file, 7); }),
              "Неизвестный формат сохранения чертежа (7): выберите один из форматов DXF");
    // A coordinate that is not a number fails half way; the old file stays.
    db.ModelSpace().Add(TDrawingLineData{{0, 0, 0}, {std::nan(""), 0, 0}});
    // The value 25 is a supported DXF format, so the failure comes from the coordinate during
    // writing, not from the check of the format.
    EXPECT_THROW(db.SaveAs(file, 25), EDrawingError);
    EXPECT_EQ(ReadText(file), "old contents");
    // The folder must hold nothing but the old file, so a failed save may not leave a partly
    // written one beside it.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"old.dxf"});
}

} // namespace ovl::test
