/*
 * Checks GetShapeFiguresFromData, which turns the binary geometry value of SQL Server into figure
 * objects. The tests describe a value with TValue, let its Bytes method lay it out and pass the
 * result to the reader, mostly through Read. They then compare the class code and coordinates of
 * the figure, or the exact text of the error. Shape tuples hold type numbers of the binary format,
 * while Codes and GetShapeType deal in class codes, and the two differ: format type 2 is read as
 * class 3.
 */
#include "shapes/figures/SqlServerGeometry.h"

#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

namespace ovl::test {
namespace {

// Bits of the properties byte, combined with OR. Either Single bit leaves the counts and the
// figure and shape tables out of the bytes.
constexpr std::uint8_t Valid = 4;
constexpr std::uint8_t HasZ = 1;
constexpr std::uint8_t HasM = 2;
constexpr std::uint8_t SinglePoint = 8;
constexpr std::uint8_t SingleSegment = 16;

// Makes a set with one bit per class code, so {1, 3, 5} gives 2 + 8 + 32 = 42. A code must lie
// between 0 and 63, since a wider shift of a 64-bit value is undefined.
std::uint64_t Codes(std::initializer_list<int> List)
{
    std::uint64_t Set = 0;
    for (int Code : List)
        Set |= std::uint64_t{1} << Code;
    return Set;
}

// With just this code allowed, the class follows the values present: ClassChoiceByAllowedCodes
// expects 13 for a line with heights and measures, 23 with measures alone and 3 with neither.
const std::uint64_t AnyCode = Codes({40});

// A value spelt out in the published layout; counts are written as given
// (CountOverride, when set, replaces the point count).
struct TValue {
    // AProperties is an int because OR promotes the flag constants to int; with a std::uint8_t
    // parameter, a braced value built from a run-time flag would be a narrowing error.
    TValue(int AProperties, std::vector<TXY> APoints, std::vector<double> AZs = {},
           std::vector<double> AMs = {}, std::vector<int> AFigures = {},
           std::vector<std::tuple<int, int, int>> AShapes = {})
        : Properties(static_cast<std::uint8_t>(AProperties)), Points(std::move(APoints)),
          Zs(std::move(AZs)), Ms(std::move(AMs)), Figures(std::move(AFigures)),
          Shapes(std::move(AShapes))
    {
    }

    std::uint8_t Properties;
    std::vector<TXY> Points;
    // Bytes writes these as they stand and does not look at HasZ or HasM, so whoever builds a
    // value must keep flags and vectors in step.
    std::vector<double> Zs, Ms;
    std::vector<int> Figures;                      // first point of each
    // A parent is an index into this same list, -1 for the root; the first figure is an index into
    // Figures.
    std::vector<std::tuple<int, int, int>> Shapes; // parent, first figure, type
    std::optional<std::int32_t> CountOverride;
    std::uint8_t Version = 1;

    // Writes a head of 6 bytes, then the points, then the two tables. PolygonWithHole comes to 6 +
    // 4 + 9 * 16 + 4 + 2 * 5 + 4 + 9 = 181 bytes.
    std::vector<std::uint8_t> Bytes() const
    {
        TBytesBuilder B;
        B.I32(4326);
        B.Bytes.push_back(Version);
        B.Bytes.push_back(Properties);
        // The flag itself fixes the number of points at one or two, so no count is stored and the
        // value ends after its coordinates, heights and measures.
        const bool Single = (Properties & (SinglePoint | SingleSegment)) != 0;
        if (!Single)
            B.I32(CountOverride.value_or(static_cast<std::int32_t>(Points.size())));
        // The values are not interleaved by point: all coordinate pairs come first, then all
        // heights, then all measures.
        for (const TXY& P : Points)
            B.F64(P.first).F64(P.second);
        for (double Z : Zs)
            B.F64(Z);
        for (double M : Ms)
            B.F64(M);
        if (Single)
            return B.Bytes;
        B.I32(static_cast<std::int32_t>(Figures.size()));
        // A figure entry takes 5 bytes and a shape entry 9; the cuts in ErrorTexts count on these
        // sizes.
        for (int First : Figures) {
            B.Bytes.push_back(1);
            B.I32(First);
        }
        B.I32(static_cast<std::int32_t>(Shapes.size()));
        for (const auto& [Parent, Figure, Type] : Shapes) {
            B.I32(Parent).I32(Figure);
            B.Bytes.push_back(static_cast<std::uint8_t>(Type));
        }
        return B.Bytes;
    }
};

TValue PointValue(double X, double Y)
{
    return {Valid | SinglePoint, {{X, Y}}};
}

// Outer ring and hole, each closed as the format stores rings.
TValue PolygonWithHole()
{
    // Figure 0 covers points 0 to 4 and figure 1 starts at point 5. The single shape begins at
    // figure 0 and owns both.
    return {Valid,  {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 2}},
            {},     {},
            {0, 5}, {{-1, 0, 3}}};
}

TValue Collection()
{
    // Point 0 is the point, points 1 and 2 the line, points 3 to 6 the ring. The three members all
    // name shape 0 as parent and differ in their first figure.
    return {Valid,     {{1, 1}, {2, 2}, {3, 3}, {0, 0}, {0, 1}, {1, 0}, {0, 0}},
            {},        {},
            {0, 1, 3}, {{-1, 0, 7}, {0, 0, 1}, {0, 1, 2}, {0, 2, 3}}};
}

std::unique_ptr<TShapeFigure> Read(const TValue& Value, std::uint64_t Allowed = AnyCode,
                                   int Mode = 2)
{
    return GetShapeFiguresFromData(Value.Bytes(), Mode, Allowed);
}

// The cast is not checked at run time, so the figure must really be a TShapeMultipart; the tests
// use it for class codes 3 and 5.
TModelPointDynMatrix PartsOf(TShapeFigure& Figure)
{
    return static_cast<TShapeMultipart&>(Figure).GetAllPoints();
}

// Gives the class codes in member order. The cast is unchecked here too, so pass only a figure
// that is a collection.
std::vector<int> MemberCodes(TShapeFigure& Figure)
{
    std::vector<int> Codes;
    for (TShapeFigure* Member : static_cast<TShapeCollection&>(Figure).GetAllShapes())
        Codes.push_back(Member->GetShapeType());
    return Codes;
}

TEST(SqlServerGeometry, SinglePointAndSegment)
{
    const auto Point = PointValue(55.7, 37.6).Bytes();
    // 6 bytes of head and two doubles: 6 + 16 = 22.
    ASSERT_EQ(Point.size(), 22u);
    auto Figure = GetShapeFiguresFromData(Point, 2, Codes({1}));
    ASSERT_TRUE(Figure);
    EXPECT_EQ(Figure->GetShapeType(), 1);
    EXPECT_EQ(XY(static_cast<TShapePoint&>(*Figure).Position()), TXY(55.7, 37.6));
    // Latitude first: mode 3 swaps.
    auto Swapped = GetShapeFiguresFromData(Point, SqlGeometrySwapXY, Codes({1}));
    EXPECT_EQ(XY(static_cast<TShapePoint&>(*Swapped).Position()), TXY(37.6, 55.7));

    const TValue Segment{Valid | SingleSegment, {{0, 0}, {10, 5}}};
    // Two points make four doubles: 6 + 32 = 38.
    ASSERT_EQ(Segment.Bytes().size(), 38u);
    auto Line = Read(Segment, Codes({3}));
    ASSERT_TRUE(Line);
    EXPECT_EQ(Line->GetShapeType(), 3);
    EXPECT_EQ(XY(PartsOf(*Line)), XY(TModelPointDynMatrix{{{0, 0}, {10, 5}}}));

    // Heights and measures of a single point follow it.
    const TValue PointZM{Valid | SinglePoint | HasZ | HasM, {{1, 2}}, {3}, {4}};
    // 6 + 16 + 8 + 8 = 38, the same size as the plain segment above, so only the properties byte
    // tells the two apart.
    ASSERT_EQ(PointZM.Bytes().size(), 38u);
    auto WithValues = Read(PointZM);
    ASSERT_EQ(WithValues->GetShapeType(), 11);
    EXPECT_EQ(static_cast<TShapePoint&>(*WithValues).GetZ(), 3);
    EXPECT_EQ(static_cast<TShapePoint&>(*WithValues).GetM(), 4);

    // An empty value gives null, not an error, unlike the null pointer with a length in
    // ErrorTexts.
    EXPECT_EQ(GetShapeFiguresFromData(std::vector<std::uint8_t>{}, 2, AnyCode), nullptr);
}

TEST(SqlServerGeometry, ShapesOfEveryType)
{
    // Both rings land in one figure as two parts, split where the second figure starts.
    auto Polygon = Read(PolygonWithHole(), Codes({5}));
    ASSERT_TRUE(Polygon);
    EXPECT_EQ(Polygon->GetShapeType(), 5);
    EXPECT_EQ(XY(PartsOf(*Polygon)),
              XY(TModelPointDynMatrix{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                                      {{2, 2}, {4, 2}, {4, 4}, {2, 2}}}));

    // The member points merge into one figure of class 8, so allowing 8 without 1 is enough.
    const TValue MultiPoint{Valid,     {{1, 1}, {2, 2}, {3, 3}},
                            {},        {},
                            {0, 1, 2}, {{-1, 0, 4}, {0, 0, 1}, {0, 1, 1}, {0, 2, 1}}};
    auto Points = Read(MultiPoint, Codes({8}));
    ASSERT_TRUE(Points);
    EXPECT_EQ(Points->GetShapeType(), 8);
    EXPECT_EQ(XY(static_cast<TShapeMultipoint&>(*Points).GetAllPoints()),
              (std::vector<TXY>{{1, 1}, {2, 2}, {3, 3}}));

    // Two lines merge into one figure of class 3 with two parts: points 0 to 1 and points 2 to 4.
    const TValue MultiLine{Valid,  {{0, 0}, {1, 1}, {5, 5}, {6, 5}, {7, 4}}, {}, {},
                           {0, 2}, {{-1, 0, 5}, {0, 0, 2}, {0, 1, 2}}};
    auto Lines = Read(MultiLine, Codes({3}));
    ASSERT_TRUE(Lines);
    EXPECT_EQ(Lines->GetShapeType(), 3);
    EXPECT_EQ(XY(PartsOf(*Lines)),
              XY(TModelPointDynMatrix{{{0, 0}, {1, 1}}, {{5, 5}, {6, 5}, {7, 4}}}));

    // The allowed codes are matched against the members: 9 is not in the set, yet the collection
    // is read as class 9.
    auto Mixed = Read(Collection(), Codes({1, 3, 5}));
    ASSERT_TRUE(Mixed);
    EXPECT_EQ(Mixed->GetShapeType(), 9);
    EXPECT_EQ(MemberCodes(*Mixed), (std::vector<int>{1, 3, 5}));
    auto& Members = static_cast<TShapeCollection&>(*Mixed);
    EXPECT_EQ(XY(PartsOf(*Members.GetShape(1))), XY(TModelPointDynMatrix{{{2, 2}, {3, 3}}}));
    EXPECT_EQ(XY(PartsOf(*Members.GetShape(2))),
              XY(TModelPointDynMatrix{{{0, 0}, {0, 1}, {1, 0}, {0, 0}}}));

    // Unlike the two lines above, the polygons stay separate members, so the result is a
    // collection of class 6 holding two figures of class 5, and 6 need not be allowed.
    const TValue MultiPolygon{
        Valid,  {{0, 0}, {0, 1}, {1, 0}, {0, 0}, {5, 5}, {5, 6}, {6, 5}, {5, 5}},
        {},     {},
        {0, 4}, {{-1, 0, 6}, {0, 0, 3}, {0, 1, 3}}};
    auto Polygons = Read(MultiPolygon, Codes({5}));
    ASSERT_TRUE(Polygons);
    EXPECT_EQ(Polygons->GetShapeType(), 6);
    EXPECT_EQ(MemberCodes(*Polygons), (std::vector<int>{5, 5}));
}

// The class of each part is the first whose data is present and whose
// code the caller allows.
TEST(SqlServerGeometry, ClassChoiceByAllowedCodes)
{
    // Fills the value vectors to match the flags; a mismatch would shift every byte that follows
    // the points.
    const auto Line = [](std::uint8_t Values) {
        TValue V{Valid | Values, {{0, 0}, {3, 4}}, {}, {}, {0}, {{-1, 0, 2}}};
        if (Values & HasZ)
            V.Zs = {10, 20};
        if (Values & HasM)
            V.Ms = {1, 2};
        return V;
    };
    // Each case gives the values present, the codes allowed and the code expected. Heights alone
    // fit class 13 when nothing closer is allowed, but {33, 13} gives 33. With {23, 3} the heights
    // are dropped and 3 is chosen, as there are no measures for 23.
    struct TCase {
        std::uint8_t Values;
        std::vector<int> Allowed;
        int Code;
    } const Cases[] = {
        {HasZ | HasM, {13}, 13}, {HasZ | HasM, {33, 13}, 13},
        {HasZ | HasM, {33}, 33}, {HasZ | HasM, {23}, 23},
        {HasZ | HasM, {3}, 3},   {HasZ | HasM, {40}, 13},
        {HasZ, {13}, 13},        {HasZ, {33, 13}, 33},
        {HasZ, {23, 3}, 3},      {HasM, {13}, 13},
        {HasM, {23, 13}, 23},    {HasM, {40}, 23},
        {0, {13, 3}, 3},         {0, {40}, 3},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << int(c.Values) << " as " << c.Code);
        std::uint64_t Allowed = 0;
        for (int Code : c.Allowed)
            Allowed |= Codes({Code});
        auto Figure = Read(Line(c.Values), Allowed);
        ASSERT_TRUE(Figure);
        EXPECT_EQ(Figure->GetShapeType(), c.Code);
        auto& Multipart = static_cast<TShapeMultipart&>(*Figure);
        // Tells whether the chosen class was given real values or must fill in zeros. Measures
        // alone read as class 13 leave Z false, so the heights must be {0, 0} while the measures
        // stay {1, 2}.
        const bool Z = (c.Values & HasZ) && Figure->HasZ();
        const bool M = (c.Values & HasM) && Figure->HasM();
        if (Figure->HasZ()) {
            EXPECT_EQ(Multipart.GetAllZsFlat(),
                      (Z ? TDoubleDynArray{10, 20} : TDoubleDynArray{0, 0}));
        }
        if (Figure->HasM()) {
            EXPECT_EQ(Multipart.GetAllMsFlat(),
                      (M ? TDoubleDynArray{1, 2} : TDoubleDynArray{0, 0}));
        }
    }
    // Points and multipoints choose the same way.
    const TValue PointM{Valid | SinglePoint | HasM, {{1, 2}}, {}, {7}};
    // Both codes could hold the measure; 21 wins because the point has no height.
    EXPECT_EQ(Read(PointM, Codes({11, 21}))->GetShapeType(), 21);
    auto MZ = Read(PointM, Codes({11}));
    EXPECT_EQ(static_cast<TShapePoint&>(*MZ).GetM(), 7);
    EXPECT_EQ(static_cast<TShapePoint&>(*MZ).GetZ(), 0);
    // Collections take the class of their members' dimension.
    TValue ZCollection = Collection();
    // Flag and heights must change together: seven points need seven heights, or the reader would
    // take bytes of the figure table for them.
    ZCollection.Properties |= HasZ;
    ZCollection.Zs.assign(ZCollection.Points.size(), 1);
    auto Z = Read(ZCollection, Codes({31, 33, 35}));
    EXPECT_EQ(Z->GetShapeType(), 39);
    EXPECT_EQ(MemberCodes(*Z), (std::vector<int>{31, 33, 35}));
    // A kind the caller does not take is a structure error.
    EXPECT_EQ(ErrorOf([&] { Read(PolygonWithHole(), Codes({3})); }), SSqlGeometryBadStructure);
}

TEST(SqlServerGeometry, ErrorTexts)
{
    // Drop must not exceed the size, since the unsigned subtraction would wrap round to a huge
    // length.
    const auto Cut = [](std::vector<std::uint8_t> Bytes, std::size_t Drop) {
        Bytes.resize(Bytes.size() - Drop);
        return Bytes;
    };
    // Changes only the stored count; the nine points stay, so count and data disagree.
    const auto WithCount = [](std::int32_t Count) {
        TValue V = PolygonWithHole();
        V.CountOverride = Count;
        return V.Bytes();
    };
    // A value without points, holding the given figure count and 12 bytes after it. Three figures
    // need 15 bytes and so run past the end.
    const auto WithFigures = [](std::int32_t Count) {
        TBytesBuilder B;
        B.I32(0);
        B.Bytes.push_back(1);
        B.Bytes.push_back(Valid);
        B.I32(0).I32(Count).I32(0).I32(0).I32(0);
        return B.Bytes;
    };
    // Keeps the points and figures of Collection, so only the shape list can cause the error. The
    // cases built with it pin down the tree: the first shape alone has parent -1, and each later
    // one must name a shape before it.
    const auto Shaped = [](std::vector<std::tuple<int, int, int>> Shapes) {
        TValue V = Collection();
        V.Shapes = std::move(Shapes);
        return V.Bytes();
    };
    TValue Version2 = PointValue(1, 2);
    Version2.Version = 2;
    TValue LineInMultipoint = {Valid, {{1, 1}, {2, 2}}, {}, {}, {0}, {{-1, 0, 4}, {0, 0, 2}}};
    TValue FigurePastPoints = PolygonWithHole();
    // Only points 0 to 8 exist.
    FigurePastPoints.Figures = {0, 12};
    auto NegativeShapes = Shaped({});
    // With no shapes the last four bytes are the shape count, and 0xFF in each makes it -1.
    std::fill(NegativeShapes.end() - 4, NegativeShapes.end(), 0xFF);
    TValue FiguresBackwards = PolygonWithHole();
    FiguresBackwards.Figures = {5, 0};

    // Pairs a bad value with the whole text expected for it. The cases over a limit have far fewer
    // bytes than their count asks for, so their texts also show that the limit is checked before
    // the length. The cut of 4 + 9 + 4 + 10 removes the shape count, one shape, the figure count
    // and two figures, which ends the value right after its points.
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        std::string Message;
    } const Cases[] = {
        {"21 bytes", Cut(PointValue(1, 2).Bytes(), 1), SSqlGeometryIncomplete},
        {"version 2", Version2.Bytes(),
         "Неверная структура бинарных данных Microsoft SQL Geometry (неподдерживаемая версия = 2)"},
        {"negative points", WithCount(-1), SSqlGeometryBadPointCount},
        {"too many points", WithCount(SqlGeometryMaxPoints + 1), SSqlGeometryTooManyPoints},
        {"points past the end", WithCount(1000), SSqlGeometryIncomplete},
        {"segment of 37 bytes", Cut(TValue{Valid | SingleSegment, {{0, 0}, {1, 1}}}.Bytes(), 1),
         SSqlGeometryIncomplete},
        {"point without its height",
         Cut(TValue{Valid | SinglePoint | HasZ, {{0, 0}}, {5}}.Bytes(), 8), SSqlGeometryIncomplete},
        {"segment without its measures",
         Cut(TValue{Valid | SingleSegment | HasM, {{0, 0}, {1, 1}}, {}, {1, 2}}.Bytes(), 1),
         SSqlGeometryIncomplete},
        {"negative figures", WithFigures(-1), SSqlGeometryBadFigureCount},
        {"too many figures", WithFigures(SqlGeometryMaxFigures + 1), SSqlGeometryTooManyFigures},
        {"figures past the end", WithFigures(3), SSqlGeometryIncomplete},
        {"shapes cut short", Cut(Collection().Bytes(), 1), SSqlGeometryIncomplete},
        {"no figure count", Cut(PolygonWithHole().Bytes(), 4 + 9 + 4 + 10), SSqlGeometryIncomplete},
        {"shape type 8", Shaped({{-1, 0, 8}}),
         "Неверная структура бинарных данных Microsoft SQL Geometry (неверный тип фигуры 8)"},
        {"line in a multipoint", LineInMultipoint.Bytes(),
         "Неверная структура бинарных данных Microsoft SQL Geometry (неверный тип фигуры 2)"},
        {"member type 0", Shaped({{-1, 0, 7}, {0, 0, 0}}),
         "Неверная структура бинарных данных Microsoft SQL Geometry (неверный тип фигуры 0)"},
        {"figure past the points", FigurePastPoints.Bytes(), SSqlGeometryBadStructure},
        {"figures backwards", FiguresBackwards.Bytes(), SSqlGeometryBadStructure},
        {"shape past the figures", Shaped({{-1, 7, 3}}), SSqlGeometryBadStructure},
        {"root with a parent", Shaped({{0, 0, 7}, {0, 0, 1}}), SSqlGeometryBadStructure},
        {"own parent", Shaped({{-1, 0, 7}, {1, 0, 1}}), SSqlGeometryBadStructure},
        {"parent after the child", Shaped({{-1, 0, 7}, {2, 0, 7}, {1, 0, 1}}),
         SSqlGeometryBadStructure},
        {"second root", Shaped({{-1, 0, 1}, {-1, 1, 1}}), SSqlGeometryBadStructure},
        {"negative shapes", NegativeShapes, SSqlGeometryBadStructure},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ErrorOf([&] { GetShapeFiguresFromData(c.Bytes, 2, AnyCode); }), c.Message);
    }
    EXPECT_EQ(ErrorOf([] { GetShapeFiguresFromData(nullptr, 5, 2, AnyCode); }), SSqlGeometryNoData);
    // A value without shapes holds nothing.
    EXPECT_EQ(GetShapeFiguresFromData(Shaped({}), 2, AnyCode), nullptr);
}

// Every cut of a good value is refused with the reader's own error.
TEST(SqlServerGeometry, TruncatedValuesAreRefused)
{
    for (const TValue& Value : {Collection(), PolygonWithHole(), PointValue(1, 2)}) {
        const auto Bytes = Value.Bytes();
        // Starts at 1 because an empty value is no error. Collection has 181 bytes, so sizes 1 to
        // 180 are tried.
        for (std::size_t Size = 1; Size < Bytes.size(); ++Size) {
            SCOPED_TRACE(Size);
            // ADD_FAILURE does not leave the loop, so the other sizes still run. An exception of
            // another type is not caught here and fails the test.
            try {
                GetShapeFiguresFromData(Bytes.data(), static_cast<std::int64_t>(Size), 2, AnyCode);
                ADD_FAILURE() << "read a cut value";
            } catch (const ESqlGeometry&) {
                // Swallowed: the refusal the test waits for.
            }
        }
    }
}

// Nesting is bounded, so a deep chain of collections cannot exhaust the
// stack.
TEST(SqlServerGeometry, DeepNestingIsRefused)
{
    // Makes Depth collections, each inside the one before, with a point in the innermost. Chain(3)
    // has the parents -1, 0, 1 and then 2 for the point.
    const auto Chain = [](int Depth) {
        TValue V{Valid, {{1, 1}}, {}, {}, {0}, {}};
        V.Shapes.emplace_back(-1, 0, 7);
        for (int i = 1; i < Depth; ++i)
            V.Shapes.emplace_back(i - 1, 0, 7);
        V.Shapes.emplace_back(Depth - 1, 0, 1);
        return V;
    };
    // Exactly SqlGeometryMaxDepth collections, with the point inside them, must still be read.
    auto Shallow = Read(Chain(SqlGeometryMaxDepth));
    ASSERT_TRUE(Shallow);
    EXPECT_EQ(Shallow->TotalPointNumber(), 1);
    // Parents and figures are all in order here, so the depth alone brings the error.
    EXPECT_EQ(ErrorOf([&] { Read(Chain(100000)); }), SSqlGeometryBadStructure);
}

} // namespace
} // namespace ovl::test
