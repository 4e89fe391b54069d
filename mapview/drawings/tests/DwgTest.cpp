/*
 * Checks the Dwg helpers, which add entities to a block of an in-memory drawing database and read
 * them back, against hand-worked coordinates. A helper usually answers a pointer to the new
 * entity, which Data unwraps to its geometry, or nullptr. The fixture gives each test its own
 * database, but the export transform is shared by the whole process, so it is reset after each
 * fixture test. That transform works only on blocks that ask for it. The remaining tests need no
 * fixture and cover names, colours, formatted text, block numbering and save formats.
 */
#include "mapview/drawings/Dwg.h"

#include "platform/drawing/DrawingError.h"
#include "platform/qt/QtString.h"
#include "platform/rtl/Startup.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/TestFolder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace ovl::test {

namespace {

constexpr double kPi = std::numbers::pi;

/// A drawing with the layer "Карта", and the shared export transform put
/// back to the identity afterwards.
class DwgTest : public testing::Test {
protected:
    // Some helpers need a real layer: a line on an unknown one falls back to layer 0, but a hatch
    // is refused with an exception.
    DwgTest() { FDatabase.AddLayer("Карта"); }
    // Without this reset a test that set a scale and a turn would hand them on to whichever test
    // runs next in the process.
    ~DwgTest() override { Dwg::Initialize(); }

    TDrawingBlock& Model() { return FDatabase.ModelSpace(); }
    /// Scales by 2 and turns a quarter counter-clockwise.
    static TAffineMatrix DoubleAndTurn() { return TAffineMatrix{{0, 2, -2, 0, 0, 0}}; }

    TDrawingDatabase FDatabase;
};

// Throws for a null entity as well as for one of another kind, so a test stops there instead of
// reading through a null pointer. The reference points into the entity and is good only until the
// block is cleared.
template <class T> const T& Data(const TDrawingEntity* e)
{
    const T* d = e ? e->As<T>() : nullptr;
    if (!d)
        throw std::runtime_error("not the expected kind of entity");
    return *d;
}

// Counts by the position of the kind among the alternatives of Geometry(). It finds entities whose
// pointer the helpers do not return, such as the hatch behind a filled outline.
size_t CountOf(const TDrawingBlock& block, size_t index)
{
    size_t n = 0;
    for (size_t i = 0; i < block.Count(); ++i)
        n += block.Item(i).Geometry().index() == index ? 1 : 0;
    return n;
}

constexpr size_t kLwPolyline = 2;
// This number has to follow the order of the alternatives in Geometry(); if that order changes,
// CountOf silently counts another kind.
constexpr size_t kHatch = 4;

} // namespace

TEST_F(DwgTest, IdentityPassesPointsAsTheyAre)
{
    TDrawingEntity* p = Dwg::AddPoint(Model(), "Карта", TModelPoint{10, 20}, clRed);
    const auto& d = Data<TDrawingPointData>(p);
    EXPECT_EQ(d.Position.X, 10);
    EXPECT_EQ(d.Position.Y, 20);
    EXPECT_EQ(d.Position.Z, 0);
    EXPECT_EQ(p->Layer(), "Карта");
    EXPECT_EQ(Dwg::GetColor(*p), clRed);
    // A layer the drawing lacks leaves the entity on layer 0.
    EXPECT_EQ(Dwg::AddLine(Model(), "Нет", TModelPoint{0, 0}, TModelPoint{1, 1}, clRed)->Layer(),
              "0");
}

TEST_F(DwgTest, ExportTransformAppliesOnlyWhereTheCollectionTakesIt)
{
    // The matrix sends (x, y) to (-2y, 2x), so (1, 0) goes to (0, 2). Its scale is 2 and its
    // rotation a quarter turn.
    Dwg::Initialize(DoubleAndTurn());
    EXPECT_DOUBLE_EQ(Dwg::ExportScale(), 2);
    EXPECT_DOUBLE_EQ(Dwg::ExportRotation(), kPi / 2);

    TDrawingBlock& plain = Model();
    TDrawingBlock& taking = FDatabase.AddBlock("Экспорт");
    // The transform is a choice of each block. The model space is left without it and serves as
    // the comparison.
    taking.SetExportTransform(true);
    const auto& a = Data<TDrawingArcData>(Dwg::AddArcTrue(taking, "", {1, 0}, 5, 0, kPi, 0));
    // Radius 5 is doubled, the start angle 0 gains a quarter turn, and the centre (1, 0) moves to
    // (0, 2).
    EXPECT_DOUBLE_EQ(a.Radius, 10);
    EXPECT_DOUBLE_EQ(a.StartAngle, kPi / 2);
    EXPECT_NEAR(a.Center.X, 0, 1e-12);
    EXPECT_NEAR(a.Center.Y, 2, 1e-12);
    const auto& b = Data<TDrawingArcData>(Dwg::AddArcTrue(plain, "", {1, 0}, 5, 0, kPi, 0));
    EXPECT_EQ(b.Radius, 5);
    EXPECT_EQ(b.StartAngle, 0);

    // The arc as a polyline is mapped once: from (5, 0)..(0, 5) in the model
    // to (0, 10)..(-10, 0), every point 10 from the origin.
    const auto& arc =
        Data<TDrawingLwPolylineData>(Dwg::AddArc(taking, "", {0, 0}, 5, 0, kPi / 2, 0));
    ASSERT_GE(arc.Vertices.size(), 3u);
    // Mapping the points twice would put this vertex at (-20, 0): (5, 0) goes to (0, 10), and that
    // goes to (-20, 0).
    EXPECT_NEAR(arc.Vertices.front().X, 0, 1e-9);
    EXPECT_NEAR(arc.Vertices.front().Y, 10, 1e-9);
    EXPECT_NEAR(arc.Vertices.back().X, -10, 1e-9);
    EXPECT_NEAR(arc.Vertices.back().Y, 0, 1e-9);
    for (const auto& v : arc.Vertices) {
        EXPECT_NEAR(std::hypot(v.X, v.Y), 10, 0.05);
        // With the two checks on the sign every vertex lies in the second quadrant, so the arc did
        // not go the long way round.
        EXPECT_LE(v.X, 1e-9);
        EXPECT_GE(v.Y, -1e-9);
    }
}

TEST_F(DwgTest, StartUpSetsTheIdentity)
{
    // A transform other than the identity is set first, so the checks below prove that the
    // start-up unit resets it.
    Dwg::Initialize(DoubleAndTurn());
    TStartupList list;
    AddDwgUtilsUnit(list);
    list.Initialize();
    EXPECT_EQ(Dwg::ExportMatrix(), TAffineMatrix{});
    EXPECT_EQ(Dwg::ExportScale(), 1);
    EXPECT_EQ(Dwg::ExportRotation(), 0);
}

TEST_F(DwgTest, PolylineRules)
{
    const TModelPointDynArray square{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    // Both colours -1: nothing; no line colour: only the hatch, answer nullptr.
    EXPECT_EQ(Dwg::AddPolyline(Model(), "Карта", square, true, -1, -1), nullptr);
    EXPECT_EQ(Model().Count(), 0u);
    EXPECT_EQ(Dwg::AddPolyline(Model(), "Карта", square, true, -1, clBlue), nullptr);
    // The hatch is there although the answer was nullptr, so a caller cannot take nullptr to mean
    // that nothing was added.
    EXPECT_EQ(CountOf(Model(), kHatch), 1u);
    // Fewer than two points: nothing.
    EXPECT_EQ(Dwg::AddPolyline(Model(), "Карта", {square.data(), 1}, false, clRed, clBlue),
              nullptr);
    // Still only the hatch from before, even though both colours were given.
    EXPECT_EQ(Model().Count(), 1u);
    // The points as given, the repeated last one kept.
    const auto& line =
        Data<TDrawingLwPolylineData>(Dwg::AddPolyline(Model(), "Карта", square, true, clRed, -1));
    // The closed flag does not remove the repeated point: four corners and the first one again
    // make five vertices.
    EXPECT_EQ(line.Vertices.size(), 5u);
    EXPECT_TRUE(line.Closed);

    // Parts: 3, 1 (skipped), 2, then 4 that would pass the end stops the walk.
    Model().Clear();
    // There are seven points. The 3 takes points 0 to 2, the 1 passes over point 3, the 2 takes
    // points 4 and 5, and the 4 would need points 6 to 9, so the walk ends there.
    const int32_t parts[] = {3, 1, 2, 4, 2};
    const TModelPointDynArray points{{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 6}, {7, 7}, {8, 8}};
    Dwg::AddPolyline(Model(), "Карта", points, parts, false, clRed, -1);
    ASSERT_EQ(Model().Count(), 2u);
    EXPECT_EQ(Data<TDrawingLwPolylineData>(&Model().Item(0)).Vertices.size(), 3u);
    const auto& second = Data<TDrawingLwPolylineData>(&Model().Item(1));
    ASSERT_EQ(second.Vertices.size(), 2u);
    // The line starts at (6, 6) and not at (5, 5): the part of one point draws nothing but still
    // uses up its point.
    EXPECT_EQ(second.Vertices[0].X, 6);

    const TDoublePoint3D space[] = {{0, 0, 1}, {1, 0, 2}, {1, 1, 3}};
    const auto& chain = Data<TDrawingPolyline3DData>(
        Dwg::AddPolyline3D(Model(), "Карта", space, false, clRed, clRed));
    EXPECT_EQ(chain.Vertices[2].Z, 3);
    // The block was cleared and the parts had no fill colour, so this one hatch comes from the 3D
    // polyline's fill.
    EXPECT_EQ(CountOf(Model(), kHatch), 1u);
}

TEST_F(DwgTest, HatchTakesTheLargestRingAsItsOuterLoop)
{
    // Areas 10, 40 and 40: the first of the largest is outer, the rest inner.
    const TModelPointDynMatrix rings{{{0, 0}, {10, 0}, {10, 1}, {0, 1}},
                                     {{0, 0}, {8, 0}, {8, 5}, {0, 5}},
                                     {{20, 0}, {28, 0}, {28, 5}, {20, 5}},
                                     {{1, 1}}};
    const auto& h = Data<TDrawingHatchData>(Dwg::AddHatch(Model(), "Карта", rings, clGreen));
    // Four rings give three loops, as the ring of a single point is dropped.
    ASSERT_EQ(h.Loops.size(), 3u);
    EXPECT_TRUE(h.Loops[0].Outer);
    // The second ring was moved to the front. The other two follow in the order they were given,
    // recognised by their X of 10 and 20.
    EXPECT_EQ(h.Loops[0].Points[1].X, 8);
    EXPECT_FALSE(h.Loops[1].Outer);
    EXPECT_EQ(h.Loops[1].Points[1].X, 10);
    EXPECT_EQ(h.Loops[2].Points[0].X, 20);
    EXPECT_EQ(h.PatternName, "SOLID");

    const TModelPointDynArray points{{0, 0}, {1, 0}, {1, 1}};
    // The parts add up to 2 while there are 3 points. A hatch throws here, unlike the polyline,
    // which just stops at a part that does not fit.
    const int32_t wrong[] = {2};
    EXPECT_EQ(ErrorOf([&] { Dwg::AddHatch(Model(), "Карта", points, wrong, clGreen); }),
              "Количество точек в Data и в Parts различное");
    // A hatch on a layer the drawing lacks is refused and leaves nothing.
    const size_t before = Model().Count();
    EXPECT_THROW(Dwg::AddHatch(Model(), "Нет", rings, clGreen), EDrawingError);
    EXPECT_EQ(Model().Count(), before);
    // No rings at all is not an error: the answer is nullptr.
    EXPECT_EQ(Dwg::AddHatch(Model(), "Карта", TModelPointDynMatrix{}, clGreen), nullptr);
}

TEST_F(DwgTest, EllipsesCirclesAndDisks)
{
    const auto& e =
        Data<TDrawingEllipseData>(Dwg::AddEllipse(Model(), "", TModelRect{0, 2, 4, 0}, clRed));
    // The rectangle is 4 wide and 2 high. The major axis is half the longer side, 2 along X, and
    // the ratio is 2 / 4.
    EXPECT_EQ(e.MajorAxis.X, 2);
    EXPECT_EQ(e.MajorAxis.Y, 0);
    EXPECT_EQ(e.Ratio, 0.5);
    EXPECT_EQ(e.Center.X, 2);
    // Xmin equals Xmax, and an ellipse without width is not made.
    EXPECT_EQ(Dwg::AddEllipse(Model(), "", TModelRect{1, 2, 1, 0}, clRed), nullptr);
    const auto& tall = Data<TDrawingEllipseData>(
        Dwg::AddEllipse(Model(), "", TModelParallelogram{{{{0, 6}, {0, 0}, {2, 0}}}}, clRed));
    // The sides are 6 along Y and 2 along X, so the major axis turns to the vertical with length
    // 3, and the ratio is 2 / 6. Choosing X regardless would give a ratio above 1.
    EXPECT_EQ(tall.MajorAxis.Y, 3);
    EXPECT_NEAR(tall.Ratio, 1.0 / 3, 1e-12);

    // Clearing destroys the entities, so the references e and tall must not be used after this
    // line.
    Model().Clear();
    // With both colours the circle becomes two entities, a closed polyline, which is returned, and
    // a hatch. AddCircleTrue below makes a real circle entity instead.
    const auto* circle = Dwg::AddCircle(Model(), "Карта", {1, 1}, 3, clRed, clBlue);
    const auto& ring = Data<TDrawingLwPolylineData>(circle);
    EXPECT_TRUE(ring.Closed);
    for (const auto& v : ring.Vertices)
        EXPECT_NEAR(std::hypot(v.X - 1, v.Y - 1), 3, 0.01);
    EXPECT_EQ(CountOf(Model(), kHatch), 1u);
    EXPECT_EQ(Dwg::AddCircle(Model(), "", {1, 1}, 3, -1, -1), nullptr);

    // The disk of a point has the given diameter.
    const auto& disk = Data<TDrawingHatchData>(Dwg::AddPoint(Model(), "Карта", {0, 0}, 4.0, clRed));
    // The 4.0 is a diameter, so the edge lies 2 from the centre.
    for (const auto& p : disk.Loops.at(0).Points)
        EXPECT_NEAR(std::hypot(p.X, p.Y), 2, 0.01);

    // The sign of the radius is dropped.
    EXPECT_EQ(
        Data<TDrawingCircleData>(Dwg::AddCircleTrue(Model(), "", {0, 0}, -2, clRed, -1)).Radius, 2);
}

TEST_F(DwgTest, SolidsFacesInsertsAndRasters)
{
    // The rectangle's corners in the order that fills it.
    const auto& s =
        Data<TDrawingSolidData>(Dwg::AddSolid(Model(), "", TModelRect{0, 2, 4, 0}, clRed));
    // Top left, bottom left, top right, bottom right. A DXF solid crosses its third and fourth
    // corners, so corners listed around the outline would fill a bow tie.
    const double expected[4][2] = {{0, 2}, {0, 0}, {4, 2}, {4, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.Corners[i].X, expected[i][0]) << i;
        EXPECT_EQ(s.Corners[i].Y, expected[i][1]) << i;
    }
    TDrawingEntity* face = Dwg::Add3DFace(Model(), "", TModelRect{0, 2, 4, 0}, clRed);
    const auto corners = Dwg::GetCoordinates(*face);
    // A face goes around its outline, so its third corner is the bottom right (4, 0), where the
    // solid above has (4, 2).
    EXPECT_EQ(corners[2].X, 4);
    EXPECT_EQ(corners[2].Y, 0);
    EXPECT_EQ(Dwg::GetCoordinates(Model().Item(0))[0].X, 0);

    const size_t before = Model().Count();
    // An unknown block throws before anything is added, which the unchanged count below confirms.
    EXPECT_EQ(ErrorOf([&] {
                  Dwg::AddInsert(Model(), "", {0, 0}, "Знак_1", {1, 1, 1}, 0);
              }),
              "В чертеже нет блока \"Знак_1\"");
    EXPECT_EQ(Model().Count(), before);
    // With true the name gets a free number, so the block is called "Знак_1", the name refused
    // just above.
    Dwg::AddBlock(FDatabase, "Знак", true);
    const auto& insert = Data<TDrawingInsertData>(
        Dwg::AddInsert(Model(), "Карта", {5, 6}, "знак_1", {1, 2, 3}, 0.5));
    // The insert asked for "знак_1". Case is ignored in the search, and the insert keeps the
    // block's own spelling.
    EXPECT_EQ(insert.BlockName, "Знак_1");
    EXPECT_EQ(insert.Scales.Z, 3);
    EXPECT_EQ(insert.Rotation, 0.5);

    const auto& missing = Data<TDrawingRasterData>(
        Dwg::AddRaster(Model(), "нет.png", TModelParallelogram{{{{0, 5}, {0, 0}, {10, 0}}}}));
    // The size is taken from the corners (0, 5), (0, 0), (10, 0), so a raster is placed even when
    // its picture cannot be read; only the pixel size stays 0.
    EXPECT_EQ(missing.ImageWidth, 10);
    EXPECT_EQ(missing.ImageHeight, 5);
    EXPECT_EQ(missing.Origin.X, 0);
    EXPECT_EQ(missing.PixelWidth, 0);
    // A picture that can be read gives its size in pixels.
    TestFolder dir;
    QImage(30, 20, QImage::Format_RGB32).save(ToQString(dir / "карта.png"));
    const auto& raster = Data<TDrawingRasterData>(Dwg::AddRaster(
        Model(), dir / "карта.png", TModelParallelogram{{{{10, 25}, {10, 5}, {40, 5}}}}));
    EXPECT_EQ(raster.PixelWidth, 30);
    EXPECT_EQ(raster.PixelHeight, 20);
    // The second corner of the parallelogram, (10, 5), is the origin, with the height going up
    // from it and the width to the right.
    EXPECT_EQ(raster.Origin.Y, 5);
    EXPECT_EQ(Dwg::AddSpline(Model(), ""), nullptr);
}

TEST_F(DwgTest, TextsTakeTheirStyleAndAlignment)
{
    Dwg::Initialize(DoubleAndTurn());
    TDrawingBlock& taking = FDatabase.AddBlock("Экспорт");
    taking.SetExportTransform(true);
    TDrawingEntity* e = Dwg::AddText(taking, "Карта", {1, 0}, "Улица", 2.5, 0.25, 0, 2, 3, clBlack,
                                     "Arial", true, false, 204);
    const auto& t = Data<TDrawingTextData>(e);
    // The block takes the export transform, so the height doubles from 2.5 to 5, and the rotation
    // below gains a quarter turn.
    EXPECT_EQ(t.Height, 5);
    EXPECT_DOUBLE_EQ(t.Rotation, 0.25 + kPi / 2);
    EXPECT_EQ(t.HorizontalAlignment, 0) << "alignment 0 sets the horizontal mode last";
    EXPECT_EQ(t.VerticalAlignment, 3);
    EXPECT_NEAR(t.AlignmentPoint.Y, 2, 1e-12);
    // The suffix is one digit for bold, one for italic and the charset in hexadecimal: 1, 0 and CC
    // for 204.
    EXPECT_EQ(t.StyleName, "Arial_10CC");
    const TDrawingTextStyle* style = FDatabase.FindTextStyle("Arial_10CC");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->FontName, "Arial");
    EXPECT_TRUE(style->Bold);
    EXPECT_EQ(style->Charset, 204);

    const auto& m = Data<TDrawingMTextData>(
        Dwg::AddMText(Model(), "Карта", {0, 0}, 40, "a\\Pb", 3, 0, 7, clBlack, "", false, true, 0));
    EXPECT_EQ(m.Width, 40);
    EXPECT_EQ(m.AttachmentPoint, 7);
    // An empty font name still gives a style, named by its suffix alone; charset 0 adds no digits.
    EXPECT_EQ(m.StyleName, "_01");
    EXPECT_EQ(FDatabase.TextStyles().size(), 3u);
}

TEST(DwgNames, StyleNamesAndValidNames)
{
    // Without bold, italic or a charset the name has no suffix at all.
    EXPECT_EQ(Dwg::FontStyleName("Arial", false, false, 0), "Arial");
    EXPECT_EQ(Dwg::FontStyleName("Arial", true, false, 204), "Arial_10CC");
    EXPECT_EQ(Dwg::FontStyleName("Arial", false, true, 0), "Arial_01");
    EXPECT_EQ(Dwg::FontStyleName("Times New Roman", false, false, 0), "Times_New_Roman");
    // Names in other alphabets stay apart.
    const std::string a = Dwg::FontStyleName("Шрифт Гост", false, false, 204);
    const std::string b = Dwg::FontStyleName("Шрифт Вега", false, false, 204);
    // The letters have to be kept. Both names have words of 5 and 4 letters, so turning each
    // letter into an underscore would make them the same style.
    EXPECT_EQ(a, "Шрифт_Гост_00CC");
    EXPECT_NE(a, b);
    EXPECT_TRUE(TDrawingDatabase::IsValidName(a));
    EXPECT_EQ(Dwg::ValidDwgName("a/b:c*d?e|f=g<h>i\"j;k`l"), "a_b_c_d_e_f_g_h_i_j_k_l");
    EXPECT_EQ(Dwg::ValidDwgName("Ελλάδα $-_9"), "Ελλάδα_$-_9");
    // Names are cut at 30 characters.
    EXPECT_EQ(Dwg::ValidDwgName(std::string(40, 'x')), std::string(30, 'x'));
    // The limit counts characters and not bytes, as Cyrillic letters take two bytes each in UTF-8.
    // The dash and the spaces on both sides of it become three underscores.
    EXPECT_EQ(Dwg::ValidDwgName("Юг Москвы — очень длинное название района"),
              "Юг_Москвы___очень_длинное_назв");
}

TEST(DwgColors, PaletteSearchAndStandardColors)
{
    // TColor keeps red in the lowest byte, so 0x0505FA is nearly pure red, and the search takes
    // the nearest entry, 1.
    EXPECT_EQ(Dwg::RGBToStandardColor(0x0505FA), 1); // (250, 5, 5)
    EXPECT_EQ(Dwg::RGBToStandardColor(clBlack), 7);
    // White goes to 255, although entry 7 is also shown as white on a dark background.
    EXPECT_EQ(Dwg::RGBToStandardColor(clWhite), 255);
    EXPECT_EQ(Dwg::StandardColors(1, false), clRed);
    EXPECT_EQ(Dwg::StandardColors(7, true), clWhite);
    EXPECT_EQ(Dwg::StandardColors(0, false), clBlack);
    // Entry 7 depends on the background: black on a light one and white on a dark one. The TColor
    // form takes the background's colour and adds up its channels; 3 * 128 = 384 counts as light,
    // 3 * 127 = 381 as dark.
    EXPECT_EQ(Dwg::StandardColors(7, TColor(clWhite)), clBlack);
    EXPECT_EQ(Dwg::StandardColors(7, TColor(0x808080)), clBlack); // 384 exactly
    EXPECT_EQ(Dwg::StandardColors(7, TColor(0x7F7F7F)), clWhite);
    // The grays of the DWG table.
    const struct {
        int Index;
        int Level;
    } grays[] = {{8, 128},   {9, 192},   {250, 51},  {251, 91},
                 {252, 132}, {253, 173}, {254, 214}, {255, 255}};
    for (const auto& g : grays) {
        SCOPED_TRACE(g.Index);
        const auto level = std::uint8_t(g.Level);
        const TColor gray = TColor(RGB(level, level, level));
        // Each gray is checked both ways, from index to colour and back, so no other entry may win
        // the search for an exact gray.
        EXPECT_EQ(Dwg::StandardColors(std::uint8_t(g.Index), false), gray);
        EXPECT_EQ(Dwg::RGBToStandardColor(gray), g.Index);
    }
}

TEST(DwgTexts, MTextFormattedString)
{
    // The line break of two characters becomes one \P. The flags give b1, i0 and \L for the
    // underline, and red is written twice, as entry 1 and as the decimal value 255.
    EXPECT_EQ(Dwg::GetMTextFormattedText("Строка 1\r\nСтрока 2", "Arial", clRed, true, false, true,
                                         taCenter),
              "\\pxi,r0.71305,qc;{\\fArial|b1|i0|c0|p34;\\L\\C1;\\c255;Строка 1\\PСтрока 2}");
    // An empty font name falls back to Arial. Without the underline there is no \L, and 0x00FF00
    // is written as 65280.
    EXPECT_EQ(
        Dwg::GetMTextFormattedText("x", "", TColor(0x00FF00), false, true, false, taLeftJustify),
        "\\pxi,r0.71305,ql;{\\fArial|b0|i1|c0|p34;\\C3;\\c65280;x}");
}

TEST(DwgBlocks, UniqueNamesAndViewports)
{
    TDrawingDatabase db;
    Dwg::AddBlock(db, "Metafile_1", false);
    // "Metafile_1" is taken, so the search goes on to 2.
    EXPECT_EQ(Dwg::MakeUniqueBlockName(db, "Metafile"), "Metafile_2");
    EXPECT_EQ(Dwg::MakeUniqueBlockName(db, ""), "*Block_1");
    // Asking for a unique name does not reserve it: the call above answered "*Block_1", and the
    // block still gets that name. Only after it exists does the next answer become 2.
    EXPECT_EQ(Dwg::AddBlock(db, "", true).Name(), "*Block_1");
    EXPECT_EQ(Dwg::MakeUniqueBlockName(db, ""), "*Block_2");

    TDrawingViewport vp;
    Dwg::SetViewPortExtents(vp, TModelRect{0, 50, 100, 0});
    // The rectangle is 100 by 50, and the viewport gets three times that; the centre is the
    // rectangle's own, (50, 25).
    EXPECT_EQ(vp.Width, 300);
    EXPECT_EQ(vp.Height, 150);
    EXPECT_EQ(vp.Center.X, 50);
    EXPECT_EQ(vp.Center.Y, 25);
}

TEST(DwgSaveAs, FilterIndexesAndExtensions)
{
    // The filter index counts from 1, so index i answers values[i - 1].
    const int values[20] = {48, 36, 24, 12, 8,  4, -3, 50, 38, 26,
                            14, 49, 37, 25, 13, 9, 5,  1,  -4, -5};
    for (int i = 1; i <= 20; ++i)
        EXPECT_EQ(Dwg::GetFilterSaveAsType(i), values[i - 1]) << i;
    // Indexes outside 1 to 20 take the nearest end of the table: 0 gives the first value and 25
    // the last.
    EXPECT_EQ(Dwg::GetFilterSaveAsType(0), 48);
    EXPECT_EQ(Dwg::GetFilterSaveAsType(25), -5);
    for (int v : {1, 5, 9, 13, 25, 37, 49, -4, -5}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Dwg::GetAcSaveAsExt(v), ".dxf") << v;
    }
    for (int v : {14, 26, 38, 50}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Dwg::GetAcSaveAsExt(v), ".dwt") << v;
    }
    // 0 and 100 are not in the table at all; unknown values fall back to ".dwg".
    for (int v : {-3, 48, 0, 100}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Dwg::GetAcSaveAsExt(v), ".dwg") << v;
    }
}

TEST_F(DwgTest, BoundsAndPolylinePointsReadBack)
{
    const TModelPointDynArray points{{1, 2}, {5, -3}, {4, 8}};
    TDrawingEntity* e = Dwg::AddPolyline(Model(), "", points, false, clRed, -1);
    const TModelRect r = Dwg::GetEntityBounds(*e);
    // Each limit comes from a different point or axis: X from the first and second points, Y from
    // the second and third.
    EXPECT_EQ(r.Xmin, 1);
    EXPECT_EQ(r.Xmax, 5);
    EXPECT_EQ(r.Ymin, -3);
    EXPECT_EQ(r.Ymax, 8);
    TModelPointDynArray back;
    Dwg::GetPolylinePoints(*e, back);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[1].Y, -3);
    // The array still holds three points from the call before. An entity that is not a polyline
    // has to empty it, or the caller would take the old points for its own.
    Dwg::GetPolylinePoints(*Dwg::AddPoint(Model(), "", TModelPoint{0, 0}, clRed), back);
    EXPECT_TRUE(back.empty());
}

} // namespace ovl::test
