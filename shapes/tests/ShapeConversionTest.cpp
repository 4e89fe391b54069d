#include "shapes/figures/ShapeConversion.h"

#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace ovl::test {
namespace {

// Sources of every kind, their points numbered in order: measure 10 + i
// and height 100 + i at point i (a point is point 0).
const TModelPoint SourcePoint{2, 3};
const TModelPointDynArray LinePoints{{0, 0}, {4, 0}, {4, 2}};
const TModelPointDynMatrix PartPoints{{{0, 0}, {4, 0}, {4, 2}}, {{10, 10}, {12, 10}, {12, 12}}};

TDoubleDynArray Values(double First, std::size_t Count)
{
    TDoubleDynArray V;
    for (std::size_t i = 0; i < Count; ++i)
        V.push_back(First + static_cast<double>(i));
    return V;
}

TDoubleDynMatrix ValueRows(double First)
{
    return {Values(First, 3), Values(First + 3, 3)};
}

// A collection comes empty.
std::unique_ptr<TShapeFigure> MakeSource(TShapeType Code)
{
    auto Figure = CreateShapeByType(Code, nullptr);
    const bool M = Figure->HasM();
    const bool Z = Figure->HasZ();
    if (auto* Point = dynamic_cast<TShapePoint*>(Figure.get())) {
        Point->SetPosition(SourcePoint);
        Point->SetM(10);
        Point->SetZ(100);
    } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(Figure.get())) {
        Multipoint->SetAllPointsMZ(LinePoints, M ? Values(10, 3) : TDoubleDynArray{},
                                   Z ? Values(100, 3) : TDoubleDynArray{});
    } else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure.get())) {
        Multipart->SetAllPointsMZ(PartPoints, M ? ValueRows(10) : TDoubleDynMatrix{},
                                  Z ? ValueRows(100) : TDoubleDynMatrix{});
    }
    return Figure;
}

// Points, measures and heights of a result, one row per part; no value
// rows where the result carries none.
struct TRowsOf {
    TModelPointDynMatrix Points;
    TDoubleDynMatrix Ms;
    TDoubleDynMatrix Zs;
};

TRowsOf RowsOf(TShapeFigure& Figure)
{
    if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        TRowsOf Rows{{Multipoint->GetAllPoints()}, {}, {}};
        if (Figure.HasM())
            Rows.Ms = {Multipoint->GetAllMs()};
        if (Figure.HasZ())
            Rows.Zs = {Multipoint->GetAllZs()};
        return Rows;
    }
    auto& Multipart = static_cast<TShapeMultipart&>(Figure);
    return {Multipart.GetAllPoints(), Multipart.GetAllMs(), Multipart.GetAllZs()};
}

using TIndexRows = std::vector<std::vector<int>>;

// The rows a result should hold: the source's points Index names, each with
// its values where both codes carry them and 0 where only the target does.
TRowsOf Expected(const TIndexRows& Index, TShapeType Source, TShapeType Target)
{
    TModelPointDynArray Flat = LinePoints;
    if (ShapeBaseType(Source) == stPoint)
        Flat = {SourcePoint};
    else if (IsPolylineShapeType(Source) || IsPolygonShapeType(Source))
        Flat = {PartPoints[0][0], PartPoints[0][1], PartPoints[0][2],
                PartPoints[1][0], PartPoints[1][1], PartPoints[1][2]};
    TRowsOf Rows;
    for (const auto& Row : Index) {
        Rows.Points.emplace_back();
        Rows.Ms.emplace_back();
        Rows.Zs.emplace_back();
        for (int i : Row) {
            Rows.Points.back().push_back(Flat[static_cast<std::size_t>(i)]);
            Rows.Ms.back().push_back(ShapeTypeHasM(Source) ? 10 + i : 0);
            Rows.Zs.back().push_back(ShapeTypeHasZ(Source) ? 100 + i : 0);
        }
    }
    if (!ShapeTypeHasM(Target))
        Rows.Ms.clear();
    if (!ShapeTypeHasZ(Target))
        Rows.Zs.clear();
    return Rows;
}

// What a point result holds: place, measure and height of the source.
struct TPointResult {
    TModelPoint Position;
    double M, Z;
};

// Every conversion between the kinds, by base kind of source and target;
// each case runs over all four dimensions of both sides.
TEST(ShapeConversion, EverySourceToEveryTarget)
{
    struct TCase {
        TShapeType Source, Target;
        TIndexRows Rows;                   // source points per part of the result
        std::optional<TPointResult> Point; // for a point target
    } const Cases[] = {
        // A point repeats itself as often as the target kind needs.
        {1, 1, {}, TPointResult{SourcePoint, 10, 100}},
        {1, 8, {{0}}, {}},
        {1, 2, {{0, 0}}, {}},
        {1, 3, {{0, 0}}, {}},
        {1, 5, {{0, 0, 0}}, {}},
        // Multipoints and linestrings keep their points; a point is the
        // centre of the bounds with the mean values.
        {8, 1, {}, TPointResult{{2, 1}, 11, 101}},
        {8, 8, {{0, 1, 2}}, {}},
        {8, 2, {{0, 1, 2}}, {}},
        {8, 3, {{0, 1, 2}}, {}},
        {8, 5, {{0, 1, 2}}, {}},
        {2, 1, {}, TPointResult{{2, 1}, 11, 101}},
        {2, 8, {{0, 1, 2}}, {}},
        {2, 2, {{0, 1, 2}}, {}},
        {2, 3, {{0, 1, 2}}, {}},
        {2, 5, {{0, 1, 2}}, {}},
        // Polylines keep their parts; a linestring or multipoint joins them.
        {3, 1, {}, TPointResult{{6, 6}, 12.5, 102.5}},
        {3, 8, {{0, 1, 2, 3, 4, 5}}, {}},
        {3, 2, {{0, 1, 2, 3, 4, 5}}, {}},
        {3, 3, {{0, 1, 2}, {3, 4, 5}}, {}},
        {3, 5, {{0, 1, 2}, {3, 4, 5}}, {}},
        // Polygons close their contours for a polyline, and the joined
        // points by the very first one for a linestring.
        {5, 1, {}, TPointResult{{6, 6}, 12.5, 102.5}},
        {5, 8, {{0, 1, 2, 3, 4, 5}}, {}},
        {5, 2, {{0, 1, 2, 3, 4, 5, 0}}, {}},
        {5, 3, {{0, 1, 2, 0}, {3, 4, 5, 3}}, {}},
        {5, 5, {{0, 1, 2}, {3, 4, 5}}, {}},
    };
    for (int caseIndex = 0; const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        for (int SourceDimension = 0; SourceDimension <= 3; ++SourceDimension) {
            for (int TargetDimension = 0; TargetDimension <= 3; ++TargetDimension) {
                const TShapeType S = ShapeTypeOf(c.Source, SourceDimension);
                const TShapeType T = ShapeTypeOf(c.Target, TargetDimension);
                SCOPED_TRACE(testing::Message() << int(S) << " -> " << int(T));
                auto Source = MakeSource(S);
                Source->Bounds(); // the cache mark is stored in the flags
                const auto Before = CompactBytes(*Source);
                auto Result = Source->CloneAs(T);
                ASSERT_TRUE(Result);
                EXPECT_EQ(Result->GetShapeType(), T);
                EXPECT_EQ(CompactBytes(*Source), Before);
                if (c.Point) {
                    auto& Point = static_cast<TShapePoint&>(*Result);
                    EXPECT_EQ(XY(Point.Position()), XY(c.Point->Position));
                    const bool M = ShapeTypeHasM(S) && ShapeTypeHasM(T);
                    const bool Z = ShapeTypeHasZ(S) && ShapeTypeHasZ(T);
                    EXPECT_EQ(Point.GetM(), M ? c.Point->M : 0);
                    EXPECT_EQ(Point.GetZ(), Z ? c.Point->Z : 0);
                    continue;
                }
                const TRowsOf Got = RowsOf(*Result);
                const TRowsOf Want = Expected(c.Rows, S, T);
                EXPECT_EQ(XY(Got.Points), XY(Want.Points));
                EXPECT_EQ(Got.Ms, Want.Ms);
                EXPECT_EQ(Got.Zs, Want.Zs);
            }
        }
    }
}

// Collections: members of the source's kinds and values.
std::unique_ptr<TShapeFigure> MakeCollection(TShapeType Code, std::vector<int> MemberCodes)
{
    auto Figure = CreateShapeByType(Code, nullptr);
    for (int Member : MemberCodes)
        static_cast<TShapeCollection&>(*Figure).AddShape(
            MakeSource(static_cast<TShapeType>(Member)));
    return Figure;
}

std::vector<int> MemberCodesOf(TShapeFigure& Figure)
{
    std::vector<int> Codes;
    for (TShapeFigure* Member : static_cast<TShapeCollection&>(Figure).GetAllShapes())
        Codes.push_back(Member->GetShapeType());
    return Codes;
}

// Collections convert member by member into collections, and flatten into
// the other kinds; the other kinds become the one member of a collection.
TEST(ShapeConversion, CollectionsAndMembers)
{
    struct TCase {
        int Source;
        std::vector<int> SourceMembers; // empty: MakeSource(Source)
        int Target;
        std::vector<int> Members; // of the result, when it is a collection
    } const Cases[] = {
        {6, {5, 5}, 29, {25, 25}},
        {6, {5, 5}, 16, {15, 15}},
        {6, {5}, 40, {5}},
        {9, {1, 3, 8}, 40, {1, 3, 8}},
        {9, {1, 3}, 6, {5, 5}},
        {9, {1, 9}, 39, {31, 39}},
        {19, {11, 13}, 39, {31, 33}},
        {40, {21, 35, 40}, 9, {1, 5, 9}},
        {40, {21, 35}, 6, {5, 5}},
        {40, {21, 35}, 40, {21, 35}},
        {1, {}, 9, {1}},
        {1, {}, 19, {11}},
        {1, {}, 40, {1}},
        {11, {}, 9, {5}},
        {31, {}, 40, {35}},
        {11, {}, 36, {35}},
        {22, {}, 6, {5}},
        {22, {}, 29, {25}},
        {22, {}, 40, {25}},
        {15, {}, 36, {35}},
        {15, {}, 40, {15}},
        {8, {}, 39, {35}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Source << " -> " << c.Target);
        auto Source = c.SourceMembers.empty()
                          ? MakeSource(static_cast<TShapeType>(c.Source))
                          : MakeCollection(static_cast<TShapeType>(c.Source), c.SourceMembers);
        auto Result = Source->CloneAs(static_cast<TShapeType>(c.Target));
        ASSERT_TRUE(Result);
        EXPECT_EQ(Result->GetShapeType(), c.Target);
        EXPECT_EQ(MemberCodesOf(*Result), c.Members);
    }
    // A member's values follow it where both codes carry them.
    auto Line = MakeSource(23);
    auto Wrapped = Line->CloneAs(26);
    auto* Member =
        static_cast<TShapeMultipart*>(static_cast<TShapeCollection&>(*Wrapped).GetShape(0));
    EXPECT_EQ(XY(Member->GetAllPoints()), XY(PartPoints));
    EXPECT_EQ(Member->GetAllMs(), ValueRows(10));
    // A member without a conversion leaves no result.
    EXPECT_EQ(MakeCollection(40, {40})->CloneAs(6), nullptr);
}

TEST(ShapeConversion, CollectionsFlattened)
{
    struct TCase {
        int Source;
        std::vector<int> Members;
        int Target;
        TModelPointDynMatrix Points;
        TDoubleDynMatrix Ms; // compared when the target carries measures
    } const Cases[] = {
        // Point (2, 3) M 10; line (0, 0) M 10, (4, 0) M 11, (4, 2) M 12.
        {9, {1, 2}, 2, {{{2, 3}, {0, 0}, {4, 0}, {4, 2}}}, {}},
        {9, {1, 2}, 8, {{{2, 3}, {0, 0}, {4, 0}, {4, 2}}}, {}},
        {29, {21, 22}, 22, {{{2, 3}, {0, 0}, {4, 0}, {4, 2}}}, {{10, 10, 11, 12}}},
        {29, {21, 22}, 32, {{{2, 3}, {0, 0}, {4, 0}, {4, 2}}}, {}},
        {9, {1, 2}, 3, {{{2, 3}, {2, 3}}, {{0, 0}, {4, 0}, {4, 2}}}, {}},
        {9, {1, 2}, 5, {{{2, 3}, {2, 3}, {2, 3}}, {{0, 0}, {4, 0}, {4, 2}, {0, 0}}}, {}},
        {29,
         {21, 22},
         25,
         {{{2, 3}, {2, 3}, {2, 3}}, {{0, 0}, {4, 0}, {4, 2}, {0, 0}}},
         {{10, 10, 10}, {10, 11, 12, 10}}},
        {6, {5}, 3, {{{0, 0}, {4, 0}, {4, 2}}, {{10, 10}, {12, 10}, {12, 12}}}, {}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Source << " -> " << c.Target);
        auto Source = MakeCollection(static_cast<TShapeType>(c.Source), c.Members);
        auto Result = Source->CloneAs(static_cast<TShapeType>(c.Target));
        ASSERT_TRUE(Result);
        EXPECT_EQ(Result->GetShapeType(), c.Target);
        const TRowsOf Got = RowsOf(*Result);
        EXPECT_EQ(XY(Got.Points), XY(c.Points));
        if (Result->HasM()) {
            EXPECT_EQ(Got.Ms, c.Ms);
        }
    }
}

// Points from collections: the centroid with the mean values; a collection
// of any shapes gives points only.
TEST(ShapeConversion, CollectionsToPoints)
{
    auto Any = MakeCollection(40, {18, 25});
    for (int Code : {2, 3, 5, 8}) {
        SCOPED_TRACE(Code);
        EXPECT_EQ(Any->CloneAs(static_cast<TShapeType>(Code)), nullptr);
    }
    struct TCase {
        int Source;
        std::vector<int> Members;
        int Target;
        double M, Z;
    } const Cases[] = {
        // Three points M 10..12, Z 100..102, and six vertices M 10..15
        // (and Z 100..105 for code 13): nine points round (50 / 9, 4).
        {40, {18, 25}, 11, 12, 101}, {40, {18, 25}, 31, 0, 101},  {40, {18, 25}, 1, 0, 0},
        {19, {18, 13}, 21, 12, 0},   {19, {18, 13}, 11, 12, 102}, {9, {8, 3}, 11, 0, 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Source << " -> " << c.Target);
        auto Source = MakeCollection(static_cast<TShapeType>(c.Source), c.Members);
        auto Result = Source->CloneAs(static_cast<TShapeType>(c.Target));
        ASSERT_TRUE(Result);
        auto& Point = static_cast<TShapePoint&>(*Result);
        EXPECT_DOUBLE_EQ(Point.PositionX(), 50.0 / 9);
        EXPECT_DOUBLE_EQ(Point.PositionY(), 4);
        EXPECT_DOUBLE_EQ(Point.GetM(), c.M);
        EXPECT_DOUBLE_EQ(Point.GetZ(), c.Z);
    }
}

// A code that names no kind is no target, and a source whose own code has
// no class cannot be converted at all.
TEST(ShapeConversion, UnknownCodes)
{
    class TOddShape : public TShapeMultipoint {
    public:
        using TShapeMultipoint::TShapeMultipoint;
        TShapeType GetShapeType() const override { return 7; }
    };
    auto Source = MakeSource(25);
    for (int Code : {0, 4, 7, 10, 14, 17, 20, 24, 27, 30, 34, 37, 41, 127}) {
        SCOPED_TRACE(Code);
        EXPECT_EQ(Source->CloneAs(static_cast<TShapeType>(Code)), nullptr);
        EXPECT_EQ(Source->CloneAsDimension(static_cast<TShapeType>(Code)), nullptr);
        EXPECT_EQ(Source->CloneAsPolygon(static_cast<TShapeType>(Code)), nullptr);
    }
    // The low 7 bits name the target.
    auto Masked = Source->CloneAs(0x80 | 3);
    ASSERT_TRUE(Masked);
    EXPECT_EQ(Masked->GetShapeType(), 3);

    TOddShape Odd(nullptr);
    EXPECT_EQ(ErrorOf([&] { Odd.CloneAs(8); }), SShapeUnsupportedFormat);
    EXPECT_EQ(ErrorOf([&] { Odd.CloneSame(); }), SShapeUnsupportedFormat);
}

TEST(ShapeConversion, DimensionAndPolygonCodes)
{
    struct TCase {
        int Own, Asked, Dimension, Polygon;
    } const Cases[] = {
        {31, 1, 1, 5},           {31, 31, 31, 35}, {31, 12, 11, 15}, {31, 22, 21, 25},
        {31, 40, 31, 35},        {31, 9, 1, 5},    {31, 39, 31, 35}, {8, 40, 8, 5},
        {28, 40, 28, 25},        {13, 6, 3, 5},    {13, 16, 13, 15}, {3, 35, 33, 35},
        {25, 0x80 | 31, 35, 35},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(testing::Message() << c.Own << " as " << c.Asked);
        auto Source = MakeSource(static_cast<TShapeType>(c.Own));
        auto ByDimension = Source->CloneAsDimension(static_cast<TShapeType>(c.Asked));
        ASSERT_TRUE(ByDimension);
        EXPECT_EQ(ByDimension->GetShapeType(), c.Dimension);
        auto Polygon = Source->CloneAsPolygon(static_cast<TShapeType>(c.Asked));
        ASSERT_TRUE(Polygon);
        EXPECT_EQ(Polygon->GetShapeType(), c.Polygon);
    }
    // The own dimension gives an equal copy, not the figure itself.
    auto Source = MakeSource(15);
    auto Same = Source->CloneAsDimension(19);
    EXPECT_NE(Same.get(), Source.get());
    EXPECT_EQ(CompactBytes(*Same), CompactBytes(*Source));
}

TEST(ShapeConversion, ConvertToReplacesTheFigure)
{
    EXPECT_EQ(ConvertTo(nullptr, 5), nullptr);

    auto Line = MakeSource(23);
    TShapeFigure* Given = Line.get();
    auto Same = ConvertTo(std::move(Line), 23);
    EXPECT_EQ(Same.get(), Given);

    auto Polygon = ConvertTo(std::move(Same), 15);
    ASSERT_TRUE(Polygon);
    EXPECT_EQ(Polygon->GetShapeType(), 15);
    EXPECT_EQ(XY(static_cast<TShapeMultipart&>(*Polygon).GetAllPoints()), XY(PartPoints));

    EXPECT_EQ(ConvertTo(std::move(Polygon), 4), nullptr);
}

// Assign across codes copies the converted geometry as one undo step and
// leaves the target as it was when the source does not convert.
TEST(ShapeConversion, AssignAcrossCodes)
{
    TShapeOwner Owner;
    TShapePolyline Target(&Owner);
    const auto Before = CompactBytes(Target);
    auto Source = MakeSource(15);
    Target.Assign(Source.get());
    EXPECT_EQ(Target.GetShapeType(), 3);
    EXPECT_EQ(XY(Target.GetAllPoints()),
              XY(TModelPointDynMatrix{{{0, 0}, {4, 0}, {4, 2}, {0, 0}},
                                      {{10, 10}, {12, 10}, {12, 12}, {10, 10}}}));
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 1);
    Owner.Manager.Undo(1);
    EXPECT_EQ(CompactBytes(Target), Before);

    class TOddShape : public TShapeMultipoint {
    public:
        using TShapeMultipoint::TShapeMultipoint;
        TShapeType GetShapeType() const override { return 4; }
    };
    TOddShape Odd(nullptr);
    EXPECT_EQ(ErrorOf([&] { Target.Assign(&Odd); }), SShapeUnsupportedFormat);
    EXPECT_EQ(CompactBytes(Target), Before);
    EXPECT_EQ(Owner.Manager.GetUndoCount(), 0);
}

// Empty sources convert to empty figures, and a polygon without parts
// gives a linestring without a closing point.
TEST(ShapeConversion, EmptySources)
{
    TShapePolygonMZ Polygon(nullptr);
    Polygon.Clear();
    auto Line = Polygon.CloneAs(12);
    ASSERT_TRUE(Line);
    EXPECT_EQ(static_cast<TShapeMultipoint&>(*Line).PointNumber(), 0);

    TShapeMultipoint Multipoint(nullptr);
    Multipoint.Clear();
    auto Polyline = Multipoint.CloneAs(3);
    ASSERT_TRUE(Polyline);
    EXPECT_EQ(static_cast<TShapeMultipart&>(*Polyline).PointNumber(), 0);
}

// A ring that is closed already keeps its one closing point when a polygon
// becomes a line; an open ring gets one.
TEST(ShapeConversion, RingsAreClosedOnce)
{
    const TModelPointDynArray Open{{0, 0}, {4, 0}, {4, 2}};
    const TModelPointDynArray Closed{{0, 0}, {4, 0}, {4, 2}, {0, 0}};
    struct TCase {
        const char* Name;
        TModelPointDynMatrix Parts;
        TShapeType Target;
        TModelPointDynMatrix Expected;
    } const Cases[] = {
        {"open to polyline", {Open}, stPolyline, {Closed}},
        {"closed to polyline", {Closed}, stPolyline, {Closed}},
        {"closed and open to polyline", {Closed, Open}, stPolyline, {Closed, Closed}},
        {"open to linestring", {Open}, stLinestring, {Closed}},
        {"closed to linestring", {Closed}, stLinestring, {Closed}},
        {"open then closed to linestring",
         {Open, Closed},
         stLinestring,
         {{{0, 0}, {4, 0}, {4, 2}, {0, 0}, {4, 0}, {4, 2}, {0, 0}}}},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TShapePolygon Polygon(nullptr);
        Polygon.SetAllPoints(c.Parts);
        auto Line = Polygon.CloneAs(c.Target);
        ASSERT_TRUE(Line);
        EXPECT_EQ(XY(RowsOf(*Line).Points), XY(c.Expected));
    }
}

} // namespace
} // namespace ovl::test
