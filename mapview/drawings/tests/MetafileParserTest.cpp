/*
 * Draws small metafiles, turns them into entities of an in-memory drawing database and compares
 * the result with coordinates worked out by hand. A picture is either recorded through a device
 * context or assembled record by record with a metafile writer and loaded from a stream. It is
 * then mapped onto a model parallelogram, and the test reads back hatches, polylines, texts or
 * block references from model space. Picture y runs down and model y runs up, so expected y values
 * are flipped. Entities are compared by index, so the order of the drawing calls matters.
 */
#include "mapview/drawings/MetafileParser.h"

#include "geometry/primitives/Parallelograms.h"
#include "mapview/drawings/Dwg.h"
#include "platform/drawing/DrawingError.h"
#include "platform/gdi/metafiles/Metafile.h"
#include "platform/gdi/metafiles/MetafileWriter.h"
#include "platform/io/MemoryStream.h"
#include "testsupport/ErrorOf.h"
#include "testsupport/ExternalTool.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace ovl::test {

namespace {

/// A picture of width x height pixels drawn by `draw`.
TMetafile Picture(int width, int height, const std::function<void(TDeviceContext&)>& draw)
{
    // The steps go in a fixed order: the size is set before the device context is made on the
    // picture, and Commit runs after the last drawing call and before the picture is returned.
    TMetafile picture;
    picture.SetSize(width, height);
    TMetafileDC dc(picture);
    draw(dc);
    dc.Commit();
    return picture;
}

/// The parallelogram that lays a 100 x 50 picture on the model 1:1.
const TModelParallelogram kFrame{{{{0, 50}, {0, 0}, {100, 0}}}};

// GoogleTest builds a new fixture object for each test, so a test starts with its own database and
// entity counts can be checked exactly.
class MetafileParserTest : public testing::Test {
protected:
    // The layer the tests name in their parse calls is made here, before any parsing.
    MetafileParserTest() { FDatabase.AddLayer("Рисунок"); }

    TDrawingBlock& Model() { return FDatabase.ModelSpace(); }
    /// The entities of model space of kind T, in order.
    template <class T> std::vector<const TDrawingEntity*> All() const
    {
        // The result holds addresses of entities inside the database, not copies, so collect them
        // after the parsing is done and use them while the fixture lives.
        std::vector<const TDrawingEntity*> found;
        for (size_t i = 0; i < FDatabase.ModelSpace().Count(); ++i)
            if (FDatabase.ModelSpace().Item(i).As<T>())
                found.push_back(&FDatabase.ModelSpace().Item(i));
        return found;
    }

    TDrawingDatabase FDatabase;
};

// Coordinates pass through scaling and sometimes rotation in floating point, so they are compared
// within 1e-9 instead of exactly.
void ExpectPoint(const TDrawingVertex& v, double x, double y)
{
    EXPECT_NEAR(v.X, x, 1e-9);
    EXPECT_NEAR(v.Y, y, 1e-9);
}

} // namespace

// The frame's corners are P0 (0, 10), P1 (0, 0) and P2 (20, 0): the picture's top left, bottom
// left and bottom right. 100 x 50 pixels shrink to 20 x 10 units, so pixel (100, 50) lands at (100
// * 0.2, 10 - 50 * 0.2) = (20, 0).
TEST_F(MetafileParserTest, PolygonLandsInTheParallelogram)
{
    const TMetafile picture = Picture(100, 50, [](TDeviceContext& dc) {
        dc.SelectBrush(SolidBrush(RGB(0, 128, 0)));
        dc.SelectPen({PS_SOLID, 1, RGB(0, 0, 255)});
        const TPoint points[] = {{0, 0}, {100, 0}, {100, 50}};
        dc.Polygon(points);
    });
    Dwg::ParseMetafile(Model(), "Рисунок", &picture,
                       TModelParallelogram{{{{0, 10}, {0, 0}, {20, 0}}}}, false, "");
    // One polygon gives two entities: a hatch in the brush colour and a polyline in the pen
    // colour.
    ASSERT_EQ(All<TDrawingHatchData>().size(), 1u);
    EXPECT_EQ(Dwg::GetColor(*All<TDrawingHatchData>()[0]), TColor(RGB(0, 128, 0)));
    const auto lines = All<TDrawingLwPolylineData>();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->Layer(), "Рисунок");
    EXPECT_EQ(Dwg::GetColor(*lines[0]), TColor(RGB(0, 0, 255)));
    const auto& ring = *lines[0]->As<TDrawingLwPolylineData>();
    EXPECT_TRUE(ring.Closed);
    // Three corners give four vertices, because the ring repeats its first point at the end even
    // though Closed is set as well.
    ASSERT_EQ(ring.Vertices.size(), 4u);
    ExpectPoint(ring.Vertices[0], 0, 10);
    ExpectPoint(ring.Vertices[1], 20, 10);
    ExpectPoint(ring.Vertices[2], 20, 0);
    ExpectPoint(ring.Vertices[3], 0, 10);
}

TEST_F(MetafileParserTest, EllipseRingTouchesTheMiddleOfEachSide)
{
    const TMetafile picture = Picture(100, 50, [](TDeviceContext& dc) {
        dc.SelectBrush(NullBrush());
        dc.Ellipse(0, 0, 100, 50);
    });
    Dwg::ParseMetafile(Model(), "Рисунок", &picture, kFrame, false, "");
    EXPECT_TRUE(All<TDrawingHatchData>().empty()) << "a hollow brush fills nothing";
    const auto lines = All<TDrawingLwPolylineData>();
    ASSERT_EQ(lines.size(), 1u);
    const auto& ring = lines[0]->As<TDrawingLwPolylineData>()->Vertices;
    // The extremes start out inverted, so the first vertex replaces all four of them. An empty
    // ring would leave them at 1e9 and fail the checks below.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (const auto& v : ring) {
        minX = std::min(minX, v.X);
        maxX = std::max(maxX, v.X);
        minY = std::min(minY, v.Y);
        maxY = std::max(maxY, v.Y);
        // The ellipse has its centre at (50, 25) and half axes 50 and 25, so a point on it gives 1
        // here. Vertices of the chain may be off by 0.01 in this sum, while the four extremes
        // below must be met within 1e-9.
        EXPECT_NEAR(std::pow((v.X - 50) / 50, 2) + std::pow((v.Y - 25) / 25, 2), 1, 0.01);
    }
    EXPECT_NEAR(minX, 0, 1e-9);
    EXPECT_NEAR(maxX, 100, 1e-9);
    EXPECT_NEAR(minY, 0, 1e-9);
    EXPECT_NEAR(maxY, 50, 1e-9);
}

TEST_F(MetafileParserTest, RightAlignedTextIsPlacedCharacterByCharacter)
{
    const TMetafile picture = Picture(100, 50, [](TDeviceContext& dc) {
        TLogFont font;
        font.Height = -12;
        font.FaceName = "Arial";
        font.Weight = FW_BOLD;
        font.CharSet = RUSSIAN_CHARSET;
        dc.SelectFont(font);
        dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
        dc.SetTextColor(RGB(200, 0, 0));
        // The advances add up to 22 pixels, and right alignment puts the end of the string at x =
        // 100. So A starts at 100 - 22 = 78 and B at 78 + 10 = 88. The reference y of 50 is the
        // picture's bottom edge, which is model y 0.
        const int dx[] = {10, 12};
        dc.ExtTextOut(100, 50, 0, nullptr, "AB", dx);
        // Escapement counts tenths of a degree, so 900 is a quarter turn and comes back as pi / 2
        // radians. The changed font has to be selected again before the next text is drawn.
        font.Escapement = 900;
        dc.SelectFont(font);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        dc.ExtTextOut(10, 10, 0, nullptr, "Я");
    });
    Dwg::ParseMetafile(Model(), "Рисунок", &picture, kFrame, false, "");
    const auto texts = All<TDrawingTextData>();
    // Two characters of "AB" and the single turned letter make three texts, in drawing order.
    ASSERT_EQ(texts.size(), 3u);
    const auto& a = *texts[0]->As<TDrawingTextData>();
    const auto& b = *texts[1]->As<TDrawingTextData>();
    EXPECT_EQ(a.Text, "A");
    EXPECT_NEAR(a.Position.X, 78, 1e-9);
    EXPECT_NEAR(a.Position.Y, 0, 1e-9);
    EXPECT_EQ(b.Text, "B");
    EXPECT_NEAR(b.Position.X, 88, 1e-9);
    // Vertical alignment uses the DXF codes: 0 is the baseline, as set by TA_BASELINE, and 3 is
    // the top, as set by TA_TOP for the turned letter.
    EXPECT_EQ(a.VerticalAlignment, 0);
    // The style name reflects the face and the character set: RUSSIAN_CHARSET is 204, which is CC
    // in hexadecimal.
    EXPECT_EQ(a.StyleName, "Arial_10CC");
    EXPECT_EQ(Dwg::GetColor(*texts[0]), TColor(RGB(200, 0, 0)));
    // 12 pixels of character height at 96 pixels an inch are 9 points.
    EXPECT_NEAR(a.Height, 9, 1e-9);
    const auto& turned = *texts[2]->As<TDrawingTextData>();
    EXPECT_NEAR(turned.Rotation, std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(turned.VerticalAlignment, 3);
}

TEST_F(MetafileParserTest, TextAngleAddsTheParallelogramsRotation)
{
    const TMetafile picture = Picture(100, 50, [](TDeviceContext& dc) {
        TLogFont font;
        font.Height = -12;
        font.Escapement = 900;
        dc.SelectFont(font);
        dc.TextOut(10, 10, "x");
    });
    TModelParallelogram turned = kFrame;
    // The frame itself is turned by 0.5 radians, so the text's own quarter turn and the frame's
    // angle must add up: pi / 2 + 0.5.
    SetParallelogramRotation(turned, 0.5);
    Dwg::ParseMetafile(Model(), "Рисунок", &picture, turned, false, "");
    const auto texts = All<TDrawingTextData>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NEAR(texts[0]->As<TDrawingTextData>()->Rotation, std::numbers::pi / 2 + 0.5, 1e-12);
}

TEST_F(MetafileParserTest, LinesAndArcsTakeTheSelectedPen)
{
    const TMetafile picture = Picture(100, 100, [](TDeviceContext& dc) {
        dc.SelectPen({PS_SOLID, 1, RGB(255, 0, 0)});
        dc.MoveToEx(0, 0);
        dc.LineTo(50, 50);
        // From the right to the top, counter-clockwise on the screen.
        dc.Arc(0, 0, 100, 100, 100, 50, 50, 0);
        // With the null pen selected the line to (90, 90) must add no entity, which leaves the
        // first line and the arc as the only two polylines.
        dc.SelectPen(NullPen());
        dc.LineTo(90, 90);
    });
    Dwg::ParseMetafile(Model(), "Рисунок", &picture,
                       TModelParallelogram{{{{0, 100}, {0, 0}, {100, 0}}}}, false, "");
    const auto lines = All<TDrawingLwPolylineData>();
    ASSERT_EQ(lines.size(), 2u) << "a null pen strokes nothing";
    for (const auto* e : lines)
        EXPECT_EQ(Dwg::GetColor(*e), clRed);
    const auto& arc = lines[1]->As<TDrawingLwPolylineData>()->Vertices;
    ASSERT_GE(arc.size(), 3u);
    ExpectPoint(arc.front(), 100, 50);
    ExpectPoint(arc.back(), 50, 100);
    // The arc from (100, 50) to (50, 100) in the model is the upper right quarter of the circle
    // around (50, 50), so no vertex may fall below 50 in x or y. Sweeping the other way would
    // cover the remaining three quarters and fail here.
    for (const auto& v : arc) {
        EXPECT_GE(v.X, 50 - 1e-9);
        EXPECT_GE(v.Y, 50 - 1e-9);
    }
}

TEST_F(MetafileParserTest, ClosedPathIsOneFigureAndBlitsAreOutlined)
{
    const TMetafile picture = Picture(100, 50, [](TDeviceContext& dc) {
        // This brush fills the path and accounts for the single hatch expected below. The
        // rectangle filled with its own brush adds only an outline, in black and not in that
        // brush's colour.
        dc.SelectBrush(SolidBrush(RGB(1, 2, 3)));
        dc.BeginPath();
        dc.MoveToEx(10, 10);
        dc.LineTo(40, 10);
        dc.LineTo(40, 40);
        dc.CloseFigure();
        dc.EndPath();
        dc.StrokeAndFillPath();
        dc.FillRect(TRect{50, 0, 60, 10}, SolidBrush(RGB(9, 9, 9)));
    });
    Dwg::ParseMetafile(Model(), "Рисунок", &picture, kFrame, false, "");
    EXPECT_EQ(All<TDrawingHatchData>().size(), 1u);
    const auto lines = All<TDrawingLwPolylineData>();
    ASSERT_EQ(lines.size(), 2u);
    const auto& figure = lines[0]->As<TDrawingLwPolylineData>()->Vertices;
    // The path has three corners, and closing the figure repeats the first one as the fourth
    // vertex. Its start (10, 10) becomes (10, 50 - 10) = (10, 40).
    EXPECT_EQ(figure.size(), 4u);
    ExpectPoint(figure.front(), 10, 40);
    const auto& outline = lines[1]->As<TDrawingLwPolylineData>()->Vertices;
    // A rectangle's outline has five vertices, the last back at the first, so index 2 is the
    // corner opposite index 0: pixel (60, 10), model (60, 40).
    ASSERT_EQ(outline.size(), 5u);
    ExpectPoint(outline[0], 50, 50);
    ExpectPoint(outline[2], 60, 40);
    EXPECT_EQ(Dwg::GetColor(*lines[1]), clBlack);
}

TEST_F(MetafileParserTest, BlockFormLiesOnTheTurnedParallelogram)
{
    const TMetafile picture = Picture(100, 50, [](TDeviceContext& dc) {
        const TPoint points[] = {{0, 0}, {100, 0}, {100, 50}};
        dc.Polyline(points);
    });
    TModelParallelogram target{{{{0, 10}, {0, 0}, {20, 0}}}};
    SetParallelogramRotation(target, 0.7);
    // Moving the turned frame away from the origin makes the test depend on the reference's
    // position as well as on its rotation.
    for (auto& c : target.Corners)
        c = {c.X + 100, c.Y + 200};
    // Metafile_1 is taken beforehand, so the new block has to get the next free number,
    // Metafile_2.
    FDatabase.AddBlock("Metafile_1");
    Dwg::ParseMetafile(Model(), "Рисунок", &picture, target, true, "");

    const TDrawingBlock* block = FDatabase.FindBlock("Metafile_2");
    ASSERT_NE(block, nullptr);
    const auto inserts = All<TDrawingInsertData>();
    // In block form model space receives the reference alone; the polyline goes into the block
    // definition.
    ASSERT_EQ(Model().Count(), 1u);
    ASSERT_EQ(inserts.size(), 1u);
    const auto& insert = *inserts[0]->As<TDrawingInsertData>();
    EXPECT_EQ(insert.BlockName, "Metafile_2");
    EXPECT_NEAR(insert.Rotation, 0.7, 1e-12);
    // The block's polyline, placed by the reference, runs through the corners
    // P0, P0 + P2 - P1 and P2 of the target.
    ASSERT_EQ(block->Count(), 1u);
    const auto& local = block->Item(0).As<TDrawingLwPolylineData>()->Vertices;
    // Applies the reference the way a viewer would, turning by its rotation and then shifting by
    // its position. No scale takes part, so the block's own vertices must already have model size:
    // 100 pixels across are 20 units.
    const auto placed = [&](const TDrawingVertex& v) {
        const double c = std::cos(insert.Rotation), s = std::sin(insert.Rotation);
        return TModelPoint{insert.Position.X + v.X * c - v.Y * s,
                           insert.Position.Y + v.X * s + v.Y * c};
    };
    const auto& p = target.Corners;
    const TModelPoint expected[] = {
        p[0], {p[0].X + p[2].X - p[1].X, p[0].Y + p[2].Y - p[1].Y}, p[2]};
    ASSERT_EQ(local.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(placed(local[size_t(i)]).X, expected[i].X, 1e-9) << i;
        EXPECT_NEAR(placed(local[size_t(i)]).Y, expected[i].Y, 1e-9) << i;
    }
}

TEST_F(MetafileParserTest, RoundedRectanglesAndArcsOfAFileBecomeEntities)
{
    // 96 x 48 pixels at 96 an inch, on a reference device of the same
    // resolution: the records' units are the picture's pixels.
    TMetafileWriter w = TMetafileWriter::Enhanced({0, 0, 2540, 1270}, {960, 480}, {254, 127});
    // Creating an object only stores it under its index, here 1; the SELECTOBJECT record that
    // follows makes it the current brush.
    w.Add(39 /* CREATEBRUSHINDIRECT */, {1, BS_SOLID, int(RGB(0, 128, 0)), 0});
    w.Add(37 /* SELECTOBJECT */, {1});
    w.Add(44 /* ROUNDRECT */, {0, 0, 40, 20, 10, 10});
    w.Add(27 /* MOVETOEX */, {0, 40});
    // The record holds the ellipse's box, then the start point (20, 10) and the end point (10, 0).
    // The current position is still (0, 40), so a joining line comes first. With y flipped in a
    // height of 48, the line runs from (0, 8) to (20, 38) and the arc ends at (10, 48).
    w.Add(55 /* ARCTO */, {0, 0, 20, 20, 20, 10, 10, 0});
    TBytesStream stream(w.Finish());
    TMetafile picture;
    picture.LoadFromStream(stream);
    // The expected coordinates below count on one record unit being one pixel, so a wrong size
    // stops the test here.
    ASSERT_EQ(picture.Width(), 96);
    Dwg::ParseMetafile(Model(), "Рисунок", &picture,
                       TModelParallelogram{{{{0, 48}, {0, 0}, {96, 0}}}}, false, "");
    ASSERT_EQ(All<TDrawingHatchData>().size(), 1u);
    const auto lines = All<TDrawingLwPolylineData>();
    // The ring, the joining line and the arc make three polylines. Only the rounded rectangle is
    // an area, hence the single hatch.
    ASSERT_EQ(lines.size(), 3u);
    // The rounded rectangle: one closed ring inside its box, off the corners.
    const auto& ring = *lines[0]->As<TDrawingLwPolylineData>();
    EXPECT_TRUE(ring.Closed);
    for (const auto& v : ring.Vertices) {
        EXPECT_GE(v.X, -1e-9);
        EXPECT_LE(v.X, 40 + 1e-9);
        EXPECT_GE(v.Y, 28 - 1e-9);
        EXPECT_LE(v.Y, 48 + 1e-9);
        // Corner ellipses 10 wide have radius 5, and the middle of such an arc lies 5 - 5 /
        // sqrt(2), about 1.46, from both sides. A vertex within 1 of both sides could only come
        // from a square corner.
        EXPECT_FALSE(std::abs(v.X) < 1 && std::abs(v.Y - 48) < 1) << "a corner is rounded";
    }
    // The arc to a point: a line from the current position, then the arc.
    const auto& line = lines[1]->As<TDrawingLwPolylineData>()->Vertices;
    ASSERT_EQ(line.size(), 2u);
    ExpectPoint(line[0], 0, 8);
    ExpectPoint(line[1], 20, 38);
    const auto& arc = lines[2]->As<TDrawingLwPolylineData>()->Vertices;
    ASSERT_GE(arc.size(), 3u);
    ExpectPoint(arc.front(), 20, 38);
    ExpectPoint(arc.back(), 10, 48);
}

TEST_F(MetafileParserTest, BezierToOfBothWidthsStartsAtTheCurrentPosition)
{
    // The same curve from (0, 40) through the 32-bit and the 16-bit record.
    const auto packed = [](int x, int y) { return int(std::uint32_t(y) << 16 | (x & 0xFFFF)); };
    // Both passes parse into the same model space, so the 32-bit curve ends up as the first
    // polyline and the 16-bit one as the second.
    for (const bool narrow : {false, true}) {
        SCOPED_TRACE(narrow ? "POLYBEZIERTO16" : "POLYBEZIERTO");
        TMetafileWriter w = TMetafileWriter::Enhanced({0, 0, 2540, 1270}, {960, 480}, {254, 127});
        w.Add(27 /* MOVETOEX */, {0, 40});
        // Both records hold the bounds, the count 3 and then two control points and the end point.
        // The start is absent from them and has to come from the MOVETOEX record before.
        if (narrow)
            w.Add(88 /* POLYBEZIERTO16 */,
                  {0, 0, 30, 40, 3, packed(10, 30), packed(20, 30), packed(30, 40)});
        else
            w.Add(5 /* POLYBEZIERTO */, {0, 0, 30, 40, 3, 10, 30, 20, 30, 30, 40});
        TBytesStream stream(w.Finish());
        TMetafile picture;
        picture.LoadFromStream(stream);
        Dwg::ParseMetafile(Model(), "Рисунок", &picture,
                           TModelParallelogram{{{{0, 48}, {0, 0}, {96, 0}}}}, false, "");
    }
    const auto lines = All<TDrawingLwPolylineData>();
    ASSERT_EQ(lines.size(), 2u);
    const auto& wide = lines[0]->As<TDrawingLwPolylineData>()->Vertices;
    const auto& narrow = lines[1]->As<TDrawingLwPolylineData>()->Vertices;
    ASSERT_GE(wide.size(), 3u);
    ExpectPoint(wide.front(), 0, 8);
    ExpectPoint(wide.back(), 30, 8);
    ASSERT_EQ(narrow.size(), wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i)
        ExpectPoint(narrow[i], wide[i].X, wide[i].Y);
}

namespace {

// Writes the lowest byte first, the byte order of metafile records: 0xFF00 becomes 00 FF 00 00.
// The unsigned cast keeps the shift free of the sign.
void PutWord(std::vector<std::uint8_t>& to, std::int32_t v)
{
    for (int i = 0; i < 4; ++i)
        to.push_back(static_cast<std::uint8_t>(std::uint32_t(v) >> (8 * i)));
}

std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : values)
        PutWord(bytes, v);
    return bytes;
}

/// A region record: fields before the region data, then the data of rects.
std::vector<std::uint8_t> RegionRecord(std::initializer_list<std::int32_t> fields,
                                       std::initializer_list<TRect> rects)
{
    // The region header is eight words, or 32 bytes: its own size, the type 1 for rectangles,
    // their count, their size in bytes and an empty bounding box. Four words follow per rectangle,
    // so two rectangles make 32 + 2 * 16 = 64 bytes.
    std::vector<std::uint8_t> data =
        Words({32, 1, int(rects.size()), int(16 * rects.size()), 0, 0, 0, 0});
    for (const TRect& r : rects)
        for (int v : {r.Left, r.Top, r.Right, r.Bottom})
            PutWord(data, v);
    // The region data is built first because its length stands ahead of it in the record, after
    // four words of bounds and before the record's own fields.
    std::vector<std::uint8_t> record = Words({0, 0, 0, 0, int(data.size())});
    for (int v : fields)
        PutWord(record, v);
    record.insert(record.end(), data.begin(), data.end());
    return record;
}

/// A 96 x 48 pixel picture whose record units are its pixels.
TMetafileWriter PixelPicture()
{
    // The frame is in hundredths of a millimetre: 2540 is 25.4 mm, one inch. The device has 960
    // pixels over 254 mm, or 96 an inch, so the picture is 96 pixels wide, and 1270 likewise gives
    // a height of 48.
    return TMetafileWriter::Enhanced({0, 0, 2540, 1270}, {960, 480}, {254, 127});
}

TMetafile Loaded(TMetafileWriter& w)
{
    // Finish yields the bytes of the whole picture, so the records have to be added before this
    // call.
    TBytesStream stream(w.Finish());
    TMetafile picture;
    picture.LoadFromStream(stream);
    return picture;
}

// Lays the 96 x 48 picture on the model 1:1: pixel (x, y) goes to (x, 48 - y).
const TModelParallelogram kPixelFrame{{{{0, 48}, {0, 0}, {96, 0}}}};

} // namespace

TEST_F(MetafileParserTest, RegionsAndGradientsOfAFileBecomeOutlinesAndFills)
{
    TMetafileWriter w = PixelPicture();
    w.Add(39 /* CREATEBRUSHINDIRECT */, {1, BS_SOLID, int(RGB(0, 128, 0)), 0});
    w.Add(37 /* SELECTOBJECT */, {1});
    w.Add(38 /* CREATEPEN */, {2, PS_SOLID, 1, 0, int(RGB(255, 0, 0))});
    w.Add(37 /* SELECTOBJECT */, {2});
    // Filled and inverted regions: a black outline per rectangle.
    w.AddBytes(71 /* FILLRGN */, RegionRecord({1}, {{0, 0, 10, 10}, {20, 0, 30, 10}}));
    w.AddBytes(73 /* INVERTRGN */, RegionRecord({}, {{60, 0, 70, 10}}));
    // A framed region: filled and stroked by the selected brush and pen.
    w.AddBytes(72 /* FRAMERGN */, RegionRecord({1, 1, 1}, {{40, 0, 50, 10}}));
    // A gradient rectangle (0, 20)-(10, 30): its black outline.
    std::vector<std::uint8_t> gradient = Words({0, 0, 0, 0, 2, 1, 0});
    // Two vertices of four words each: x, y and two words of packed 16-bit colour channels. They
    // are the opposite corners (0, 20) and (10, 30).
    for (int v : {0, 20, 0, 0, 10, 30, 0, 0xFF00})
        PutWord(gradient, v);
    // The mesh names its rectangle by vertex numbers: corner 0 and corner 1.
    for (int v : {0, 1})
        PutWord(gradient, v);
    w.AddBytes(118 /* GRADIENTFILL */, gradient);
    const TMetafile picture = Loaded(w);
    Dwg::ParseMetafile(Model(), "Рисунок", &picture, kPixelFrame, false, "");

    const auto hatches = All<TDrawingHatchData>();
    // Only the framed region is filled. The FILLRGN record also names brush 1 but gives outlines
    // without a hatch.
    ASSERT_EQ(hatches.size(), 1u);
    EXPECT_EQ(Dwg::GetColor(*hatches[0]), TColor(RGB(0, 128, 0)));
    const auto lines = All<TDrawingLwPolylineData>();
    // Two rectangles of the filled region, one inverted, one framed and one gradient make five
    // outlines in record order. The arrays below have five entries in that same order, so the
    // count must hold before the loop.
    ASSERT_EQ(lines.size(), 5u);
    const TColor colours[] = {clBlack, clBlack, clBlack, TColor(RGB(255, 0, 0)), clBlack};
    const double lefts[] = {0, 20, 60, 40, 0};
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& ring = lines[i]->As<TDrawingLwPolylineData>()->Vertices;
        ASSERT_EQ(ring.size(), 5u);
        EXPECT_EQ(Dwg::GetColor(*lines[i]), colours[i]);
        // The regions start at pixel y 0, which is model y 48, and the gradient at 20, which is
        // 28. The opposite corner is 10 to the right and 10 lower.
        ExpectPoint(ring[0], lefts[i], i == 4 ? 28 : 48);
        ExpectPoint(ring[2], lefts[i] + 10, i == 4 ? 18 : 38);
    }
}

TEST_F(MetafileParserTest, VerticalAdvancesPlaceEachCharacterAndSkippedRecordsAreTold)
{
    TMetafileWriter w = PixelPicture();
    // "AB" at (10, 20): A advances 10 across and 4 up.
    std::vector<std::uint8_t> text =
        Words({0, 0, 0, 0, 1, 0x3F800000, 0x3F800000, 10, 20, 2, 76, 0x2000, 0, 0, 0, 0, 80});
    // Offsets in the record count from its start, including the 8 bytes of type and size. The 17
    // words above take 68 bytes, so the string begins at 76, and its two UTF-16 characters end at
    // 80, where the advances begin.
    text.insert(text.end(), {'A', 0, 'B', 0});
    // The option 0x2000 (ETO_PDY) makes the advances pairs of x and y, so two characters need four
    // words. The pair of A, (10, 4), moves B.
    for (int v : {10, 4, 12, 0})
        PutWord(text, v);
    w.AddBytes(84 /* EXTTEXTOUTW */, text);
    w.Add(70 /* GDICOMMENT */, {0});
    const TMetafile picture = Loaded(w);
    // The parser object is used directly here because its list of skipped record types is read
    // after Parse.
    TMetafileParser parser(Model(), "Рисунок", picture.Width(), picture.Height(), kPixelFrame);
    parser.Parse(picture);
    // The comment record, type 70, must be the only one listed; the text record and the records
    // that frame the file must not appear.
    EXPECT_EQ(parser.SkippedRecords(), (std::vector<std::uint32_t>{70}));
    const auto texts = All<TDrawingTextData>();
    ASSERT_EQ(texts.size(), 2u);
    const auto& a = *texts[0]->As<TDrawingTextData>();
    const auto& b = *texts[1]->As<TDrawingTextData>();
    EXPECT_EQ(b.Text, "B");
    EXPECT_NEAR(b.Position.X - a.Position.X, 10, 1e-9);
    EXPECT_NEAR(b.Position.Y - a.Position.Y, 4, 1e-9);
}

TEST_F(MetafileParserTest, ConvertedPictureSavesAsADrawingEzdxfReads)
{
    OVL_REQUIRE_TOOL("/usr/bin/python3 -c 'import ezdxf'", "python3-ezdxf");
    const TMetafile picture = Picture(100, 50, [](TDeviceContext& dc) {
        dc.SelectBrush(SolidBrush(RGB(0, 128, 0)));
        dc.Ellipse(0, 0, 40, 30);
        TLogFont font;
        font.Height = -12;
        font.FaceName = "Times New Roman";
        font.CharSet = RUSSIAN_CHARSET;
        dc.SelectFont(font);
        dc.TextOut(50, 10, "Юг");
    });
    TModelParallelogram target = kFrame;
    SetParallelogramRotation(target, 0.3);
    Dwg::ParseMetafile(Model(), "Рисунок", &picture, target, true, "Знак");
    TestFolder dir;
    // One database is saved in two formats, so the conversion runs once and only the entity types
    // written to the file differ.
    for (int saveAs : {25, 1}) {
        SCOPED_TRACE(saveAs);
        const std::string file = dir / ("picture" + std::to_string(saveAs) + ".dxf");
        FDatabase.SaveAs(file, saveAs);
        // The script prints the number of audit errors, the distinct entity types in the block and
        // the names of the references in model space. The types go through a set and are sorted,
        // so the two texts of "Юг" show up as one TEXT.
        const auto out =
            RunTool("/usr/bin/python3 -c \"import ezdxf,sys\n"
                    "d=ezdxf.readfile(sys.argv[1]); a=d.audit(); b=d.blocks.get('Знак_1')\n"
                    "print(len(a.errors), sorted(set(e.dxftype() for e in b)), "
                    "sorted(e.dxf.name for e in d.modelspace()))\" " +
                    ShellQuoted(file));
        ASSERT_TRUE(out) << saveAs;
        // Before R13 the hatch is filled quadrilaterals and the ellipse a chain.
        EXPECT_EQ(*out, saveAs == 25 ? "0 ['HATCH', 'LWPOLYLINE', 'TEXT'] ['Знак_1']\n"
                                     : "0 ['POLYLINE', 'SOLID', 'TEXT'] ['Знак_1']\n")
            << saveAs;
    }
}

TEST_F(MetafileParserTest, NothingForNoPictureAndAnErrorForNoFrame)
{
    Dwg::ParseMetafile(Model(), "Рисунок", nullptr, kFrame, true, "");
    // The call asks for block form with no picture, so an unchanged count shows that not even an
    // empty block definition was added.
    EXPECT_EQ(FDatabase.BlockCount(), 2u);
    TMetafile frameless;
    EXPECT_EQ(
        ErrorOf([&] { Dwg::ParseMetafile(Model(), "Рисунок", &frameless, kFrame, false, ""); }),
        "У рисунка нет размеров, поэтому его нельзя перенести в чертёж");
    // Neither the missing picture nor the call that ended in an error may leave an entity behind.
    EXPECT_EQ(Model().Count(), 0u);
}

} // namespace ovl::test
