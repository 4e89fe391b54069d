/*
 * Pins how shape figures are stored, first as keyed items in property streams (XML and binary),
 * then as compact binary records. Sample builds a small filled figure of a given code; the XML
 * tests compare its saved items with hand-written text, or turn such text into a stream and load
 * it. The record tests assemble bytes by hand and read them back. CompactBytes serves as the
 * measure of equality between figures. Two rules recur: items left out read as empty or zero, and
 * a load that raises must leave the target figure as it was.
 */
#include "shapes/figures/ShapeStreams.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamXML.h"
#include "base/streams/StreamHelpers.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/Stream.h"
#include "platform/io/StreamAdapter.h"
#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/tests/ShapeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace ovl::test {
namespace {

// Every code a figure class answers.
constexpr TShapeType CreatableCodes[] = {1,  2,  3,  5,  6,  8,  9,  11, 12, 13, 15, 16, 18, 19, 21,
                                         22, 23, 25, 26, 28, 29, 31, 32, 33, 35, 36, 38, 39, 40};

// A small figure of Code: point i at (i + 1, -(i + 1)) with measure 10 + i
// and height 20 + i where the code carries them; a multipart of one part of
// two points; a collection of a point and (where admitted) a polyline, a
// multipolygon of one polygon.
std::unique_ptr<TShapeFigure> Sample(TShapeType Code)
{
    const int Dimension = ShapeTypeDimension(Code);
    // A code whose dimension is open gets plain members here, because a member needs a code of a
    // definite dimension.
    const int Dim = Dimension == ShapeDimensionAny ? ShapeDimensionPlain : Dimension;
    auto Figure = CreateShapeByType(Code, nullptr);
    const TModelPointDynArray Points = {{1, -1}, {2, -2}};
    // A block the figure does not carry is passed as an empty array.
    const TDoubleDynArray Ms = Figure->HasM() ? TDoubleDynArray{10, 11} : TDoubleDynArray{};
    const TDoubleDynArray Zs = Figure->HasZ() ? TDoubleDynArray{20, 21} : TDoubleDynArray{};
    // A lone point takes the first of the two points. SetM and SetZ are called without asking,
    // since a variant lacking the value ignores them.
    if (auto* Point = dynamic_cast<TShapePoint*>(Figure.get())) {
        Point->SetPosition(Points[0]);
        Point->SetM(10);
        Point->SetZ(20);
    } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(Figure.get())) {
        Multipoint->SetAllPointsMZ(Points, Ms, Zs);
    } else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Figure.get())) {
        Multipart->SetAllPointsMZ(Points, Ms, Zs);
    } else if (auto* Collection = dynamic_cast<TShapeCollection*>(Figure.get())) {
        // Members come from Sample itself and take the dimension of the whole; the recursion ends
        // after one level, because polygons, points and polylines have no members. A multipolygon
        // is a collection too, but refuses points and polylines, so it gets one polygon.
        if (ShapeBaseType(Code) == stMultiPolygon) {
            Collection->AddShape(Sample(ShapeTypeOf(stPolygon, Dim)));
        } else {
            Collection->AddShape(Sample(ShapeTypeOf(stPoint, Dim)));
            Collection->AddShape(Sample(ShapeTypeOf(stPolyline, Dim)));
        }
    }
    return Figure;
}

// The document's items without the XML header, the root and the layout.
std::string Items(const TPropertyStreamXML& S)
{
    const std::string Text = S.XMLText();
    std::string Compact;
    // Drops line breaks together with the spaces that indent the next line. A space inside a tag
    // follows no break and stays.
    for (std::size_t i = 0; i < Text.size(); ++i) {
        if (Text[i] == '\n' || Text[i] == '\r') {
            while (i + 1 < Text.size() && Text[i + 1] == ' ')
                ++i;
            continue;
        }
        Compact += Text[i];
    }
    // Past the root's start tag, up to its end tag (none for an empty root).
    const std::size_t Root = Compact.find("<PropertyStream");
    // The search for the closing bracket begins at the root, past the one that ends the XML
    // header. Start is the position after it, so Start - 2 holds a slash when the root closes
    // itself, which means there are no items.
    const std::size_t Start = Compact.find('>', Root) + 1;
    if (Compact[Start - 2] == '/')
        return "";
    return Compact.substr(Start, Compact.rfind("</PropertyStream>") - Start);
}

// With the default arguments the figure is written under its own key and without its shape type,
// the same form LoadFrom reads in the tests below.
std::string SavedItems(TShapeFigure& Figure, bool WriteShapeType = false, bool WriteSubDir = true)
{
    TPropertyStreamXML S("");
    SaveShapeFigureTo(S, Figure, WriteShapeType, WriteSubDir);
    return Items(S);
}

// A stream over the XML text of the items.
std::unique_ptr<TPropertyStreamXML> XmlOf(const std::string& ItemsText)
{
    const std::string Text =
        "<?xml version=\"1.0\"?><PropertyStream>" + ItemsText + "</PropertyStream>";
    // The text is copied into a stream that the returned object owns, so nothing depends on the
    // local string afterwards.
    auto Data = std::make_unique<TBytesStream>(std::vector<std::uint8_t>(Text.begin(), Text.end()));
    return std::make_unique<TPropertyStreamXML>(std::move(Data), "");
}

TEST(ShapeStreams, EveryCodeWritesItsGoldenItems)
{
    const std::string P1 = R"(X="1" Y="-1")";
    const std::string P2 = R"(X="2" Y="-2")";
    // The point items of each dimension: plain, heights, measures, both.
    const auto Item = [&](int Dim, int i) {
        const std::string XY = i == 0 ? P1 : P2;
        const std::string M = i == 0 ? "10" : "11";
        const std::string Z = i == 0 ? "20" : "21";
        // A figure with measures alone still writes Z as 0. In XML the height comes before the
        // measure, the reverse of the compact records.
        switch (Dim) {
        case ShapeDimensionZ:
            return XY + " Z=\"" + Z + "\"";
        case ShapeDimensionM:
            return XY + " Z=\"0\" M=\"" + M + "\"";
        case ShapeDimensionMZ:
            return XY + " Z=\"" + Z + "\" M=\"" + M + "\"";
        }
        return XY;
    };
    const auto Points = [&](int Dim) {
        return "<PointNumber Value=\"2\"/><Points_0 " + Item(Dim, 0) + "/><Points_1 " +
               Item(Dim, 1) + "/>";
    };
    // Sample builds one part, so the part count is 1 and the points lie inside Part_0.
    const auto Part = [&](int Dim) {
        return "<PartNumber Value=\"1\"/><Part_0>" + Points(Dim) + "</Part_0>";
    };
    const auto Key = [](TShapeType Code) { return std::string(ShapeTypeKeys[Code]); };
    // The expected text is put together from base type and dimension, so a code added to
    // CreatableCodes needs no case of its own while its base type is in the switch. An unknown
    // base type would leave Body empty.
    for (TShapeType Code : CreatableCodes) {
        SCOPED_TRACE(int(Code));
        auto Figure = Sample(Code);
        const int Dim = ShapeTypeDimension(Code) == ShapeDimensionAny ? ShapeDimensionPlain
                                                                      : ShapeTypeDimension(Code);
        std::string Body;
        switch (ShapeBaseType(Code)) {
        case stPoint:
            Body = "<" + Key(Code) + " " + Item(Dim, 0) + "/>";
            break;
        case stLinestring:
        case stMultipoint:
            Body = "<" + Key(Code) + ">" + Points(Dim) + "</" + Key(Code) + ">";
            break;
        case stPolyline:
        case stPolygon:
            Body = "<" + Key(Code) + ">" + Part(Dim) + "</" + Key(Code) + ">";
            break;
        case stMultiPolygon:
            // A member is its shape type followed by its content without a directory of its own
            // key, so the part comes directly after the type.
            Body = "<" + Key(Code) + "><ShapeNumber Value=\"1\"/><Shape_0><ShapeType Value=\"" +
                   std::to_string(ShapeTypeOf(stPolygon, Dim)) + "\"/>" + Part(Dim) +
                   "</Shape_0></" + Key(Code) + ">";
            break;
        case stCollection:
            // The point member does keep its key, since that element carries the coordinates; the
            // polyline after it goes without, like the polygon above.
            Body = "<" + Key(Code) + "><ShapeNumber Value=\"2\"/><Shape_0><ShapeType Value=\"" +
                   std::to_string(ShapeTypeOf(stPoint, Dim)) + "\"/><" +
                   Key(ShapeTypeOf(stPoint, Dim)) + " " + Item(Dim, 0) +
                   "/></Shape_0><Shape_1><ShapeType Value=\"" +
                   std::to_string(ShapeTypeOf(stPolyline, Dim)) + "\"/>" + Part(Dim) +
                   "</Shape_1></" + Key(Code) + ">";
            break;
        }
        EXPECT_EQ(SavedItems(*Figure), Body);
        // Asked for, the code comes first; no directory without WriteSubDir.
        const std::string Flat = SavedItems(*Figure, true, false);
        const std::string Typed = "<ShapeType Value=\"" + std::to_string(Code) + "\"/>";
        // rfind with position 0 can match at the very start alone, so this is a test for a prefix.
        EXPECT_EQ(Flat.rfind(Typed, 0), 0u) << Flat;
        if (ShapeBaseType(Code) != stPoint) {
            EXPECT_EQ(Flat.find("<" + Key(Code) + ">"), std::string::npos) << Flat;
        }
    }
}

// Round trips through both stored formats with and without the code and
// the directory.
TEST(ShapeStreams, EveryCodeReadsBackWhatItWrote)
{
    for (TShapeType Code : CreatableCodes) {
        auto Figure = Sample(Code);
        // One expected value serves both formats and both directory settings, because the geometry
        // must not depend on either. The shape type is compared separately below.
        const auto Expected = CompactBytes(*Figure);
        for (bool Binary : {false, true}) {
            SCOPED_TRACE(Binary);
            for (bool SubDir : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << int(Code) << (Binary ? " binary" : " xml") << " " << SubDir);
                std::unique_ptr<TPropertyStream> S;
                if (Binary)
                    S = std::make_unique<TPropertyStreamBinary>("");
                else
                    S = std::make_unique<TPropertyStreamXML>("");
                SaveShapeFigureTo(*S, *Figure, true, SubDir);
                // The reader has to be told the same SubDir the writer used. The class of the new
                // figure follows from the stored shape type, which is why the save above asks for
                // it.
                auto Read = ReadShapeFigureFrom(*S, SubDir, nullptr);
                ASSERT_EQ(Read->GetShapeType(), Code);
                EXPECT_EQ(CompactBytes(*Read), Expected);

                auto Into = CreateShapeByType(Code, nullptr);
                // Reads the same stream a second time, now into an existing figure, so the first
                // read must not use the items up. The true asks for the stored shape type to be
                // checked against the figure.
                LoadShapeFigureFrom(*S, *Into, true, SubDir);
                EXPECT_EQ(CompactBytes(*Into), Expected);
            }
        }
    }
}

TEST(ShapeStreams, OlderKeysAreRead)
{
    struct TCase {
        TShapeType Code;
        const char* Items;
        const char* Expected; // SavedItems of the figure read
    };
    // The older key PointZ belongs to the variant with both height and measure, whose key is now
    // Point_MZ, and PointM to Point_M. Loading accepts the older key, while saving writes the new
    // one.
    const TCase Cases[] = {
        {11, R"(<PointZ X="1" Y="2" Z="3" M="4"/>)", R"(<Point_MZ X="1" Y="2" Z="3" M="4"/>)"},
        {21, R"(<PointM X="1" Y="2" Z="0" M="4"/>)", R"(<Point_M X="1" Y="2" Z="0" M="4"/>)"},
        {15,
         R"(<PolygonZ><PartNumber Value="1"/><Part_0><PointNumber Value="1"/>)"
         R"(<Points_0 X="1" Y="2" Z="3" M="4"/></Part_0></PolygonZ>)",
         R"(<Polygon_MZ><PartNumber Value="1"/><Part_0><PointNumber Value="1"/>)"
         R"(<Points_0 X="1" Y="2" Z="3" M="4"/></Part_0></Polygon_MZ>)"},
        {28,
         R"(<MultipointM><PointNumber Value="1"/><Points_0 X="1" Y="2" Z="0" M="4"/>)"
         R"(</MultipointM>)",
         R"(<Multipoint_M><PointNumber Value="1"/><Points_0 X="1" Y="2" Z="0" M="4"/>)"
         R"(</Multipoint_M>)"},
        // The new key wins over the old one.
        {1, R"(<Point X="1" Y="2"/><Point X="5" Y="6"/>)", R"(<Point X="1" Y="2"/>)"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Items);
        auto S = XmlOf(C.Items);
        auto Figure = CreateShapeByType(C.Code, nullptr);
        Figure->LoadFrom(*S);
        EXPECT_EQ(SavedItems(*Figure), C.Expected);
    }
}

TEST(ShapeStreams, EmptyFiguresWriteNothingAndReadBackEmpty)
{
    for (TShapeType Code : {TShapeType{5}, TShapeType{18}, TShapeType{9}}) {
        SCOPED_TRACE(int(Code));
        auto Empty = CreateShapeByType(Code, nullptr);
        // Multiparts and multipoints are brought to zero explicitly; a collection is expected to
        // be empty as made.
        if (auto* Multipart = dynamic_cast<TShapeMultipart*>(Empty.get()))
            Multipart->SetPartNumber(0);
        if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(Empty.get()))
            Multipoint->SetPointNumber(0);
        EXPECT_EQ(SavedItems(*Empty), "");
        EXPECT_EQ(SavedItems(*Empty, true, false),
                  "<ShapeType Value=\"" + std::to_string(Code) + "\"/>");
        for (bool SubDir : {false, true}) {
            SCOPED_TRACE(SubDir);
            TPropertyStreamXML S("");
            SaveShapeFigureTo(S, *Empty, false, SubDir);
            // The target starts filled, so a read that finds no items must clear its points or
            // members and not leave them in place.
            auto Full = Sample(Code);
            ReadShapeGeometryFrom(S, *Full, SubDir);
            EXPECT_EQ(CompactBytes(*Full), CompactBytes(*Empty));
        }
    }
}

// The XML form leaves out points at (0, 0) with values 0: reading into a
// figure that had other points there must not keep them.
TEST(ShapeStreams, PointsLeftOutReadAsZero)
{
    auto Zero = TShapeMultipart::CreateNewMZ<TShapePolylineMZ>(
        TModelPointDynArray{{0, 0}, {5, 5}}, TDoubleDynArray{0, 7}, TDoubleDynArray{0, 8});
    TPropertyStreamXML S("");
    Zero->SaveTo(S);
    EXPECT_EQ(Items(S).find("Points_0"), std::string::npos);
    // The first point of Sample(13) is (1, -1) with measure 10 and height 20. The stream has no
    // item for point 0, so that point must turn into zeros, while (5, 5) with 7 and 8 replaces the
    // second.
    auto Target = Sample(13);
    Target->LoadFrom(S);
    EXPECT_EQ(CompactBytes(*Target), CompactBytes(*Zero));

    // For a single point at the origin the whole item is missing, and the old X, Y, M and Z must
    // still go back to 0.
    TShapePointMZ Origin(nullptr);
    TPropertyStreamXML P("");
    Origin.SaveTo(P);
    EXPECT_EQ(Items(P), "");
    auto Point = Sample(11);
    Point->LoadFrom(P);
    EXPECT_EQ(CompactBytes(*Point), CompactBytes(Origin));
}

TEST(ShapeStreams, LoadIsOneUndoStep)
{
    TShapeOwner Owner;
    TShapePolygon Polygon(&Owner);
    Polygon.SetAllPoints(TModelPointDynArray{{0, 0}, {0, 1}, {1, 1}});
    const auto Before = CompactBytes(Polygon);
    // Forgets the step made by SetAllPoints, so the Undo below can act on the load alone.
    Owner.Manager.Clear();
    TPropertyStreamXML S("");
    auto Other = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynMatrix{{{0, 0}, {0, 5}, {5, 5}}, {{1, 1}, {1, 2}, {2, 2}}});
    Other->SaveTo(S);
    Polygon.LoadFrom(S);
    EXPECT_EQ(Polygon.PartNumber(), 2);
    // One Undo must bring back the former three points in a single part. A load that recorded
    // parts and points as separate steps would stop halfway here.
    Owner.Manager.Undo(1);
    EXPECT_EQ(CompactBytes(Polygon), Before);
}

TEST(ShapeStreams, BadDataRaisesAndChangesNothing)
{
    const std::string Deep = [] {
        std::string Open, Close;
        // Opens ShapeStreamMaxDepth + 2 member collections inside the outer one; a limit of 3
        // would give i = 0 to 4, five levels. Members have no key directory, so a level consists
        // of a count, Shape_0 and type 9.
        for (int i = 0; i <= ShapeStreamMaxDepth + 1; ++i) {
            Open += R"(<ShapeNumber Value="1"/><Shape_0><ShapeType Value="9"/>)";
            Close += "</Shape_0>";
        }
        return "<Collection>" + Open + Close + "</Collection>";
    }();
    // CheckType makes the load compare the stored shape type with that of the figure, and a
    // missing type counts as incompatible, as the second row shows. Rows with false go straight to
    // the geometry, where a count of 2000000000 must raise the count error.
    struct TCase {
        TShapeType Code;
        bool CheckType;
        std::string Items;
        const char* Message;
    };
    const TCase Cases[] = {
        {3, true, R"(<ShapeType Value="5"/>)", SShapeTypesIncompatible},
        {3, true, "", SShapeTypesIncompatible},
        {3, false, R"(<Polyline><PartNumber Value="2000000000"/></Polyline>)",
         SShapeStreamBadCount},
        {8, false, R"(<Multipoint><PointNumber Value="2000000000"/></Multipoint>)",
         SShapeStreamBadCount},
        {9, false, R"(<Collection><ShapeNumber Value="2000000000"/></Collection>)",
         SShapeStreamBadCount},
        {9, false, Deep, SShapeStreamTooDeep},
        // A polyline as a member of a multipolygon, an unknown member code.
        {6, false,
         R"(<MultiPolygon><ShapeNumber Value="1"/><Shape_0><ShapeType Value="3"/>)"
         R"(</Shape_0></MultiPolygon>)",
         SShapeUnsupportedFormat},
        {9, false,
         R"(<Collection><ShapeNumber Value="1"/><Shape_0><ShapeType Value="4"/>)"
         R"(</Shape_0></Collection>)",
         SShapeUnsupportedFormat},
    };
    for (const TCase& C : Cases) {
        // The nested row is very long, so the trace shows the first 80 characters.
        SCOPED_TRACE(C.Items.substr(0, 80));
        auto S = XmlOf(C.Items);
        auto Figure = Sample(C.Code);
        const auto Before = CompactBytes(*Figure);
        // The message is compared as well as the type. An exception of another type passes this
        // handler and fails the test.
        try {
            LoadShapeFigureFrom(*S, *Figure, C.CheckType, true);
            ADD_FAILURE() << "no error";
        } catch (const EShapeError& E) {
            EXPECT_STREQ(E.what(), C.Message);
        }
        // Sample filled the figure, so a load that cleared it or stored part of the data before
        // raising would show here.
        EXPECT_EQ(CompactBytes(*Figure), Before);
    }
    // Without "ShapeType" no figure can be made.
    auto Empty = XmlOf("");
    EXPECT_THROW(ReadShapeFigureFrom(*Empty, true, nullptr), EShapeError);
}

// -- Compact records ---------------------------------------------------------------

// Bounds or a value range: bytes nobody reads.
TBytesBuilder& Filler(TBytesBuilder& B, int Size)
{
    // Size counts bytes: 32 gives four values, 16 gives two. -99 does not occur in the test data,
    // so a reader that took it for a coordinate or a value would fail the comparison.
    for (int i = 0; i < Size; i += 8)
        B.F64(-99);
    return B;
}

std::vector<std::uint8_t> WithCode(TShapeType Code, const std::vector<std::uint8_t>& Body)
{
    // Braces make a vector of one byte that holds Code; parentheses would make a vector of Code
    // zero bytes.
    std::vector<std::uint8_t> Bytes{Code};
    Bytes.insert(Bytes.end(), Body.begin(), Body.end());
    return Bytes;
}

// A multipart record: points (1, 2), (3, 4), (5, 6) in parts of Counts,
// the blocks asked for.
std::vector<std::uint8_t> MultipartRecord(TShapeType Code, std::vector<std::int32_t> Counts,
                                          bool Ms, bool Zs, int PointCount = 3)
{
    TBytesBuilder B;
    // After the code come point count, part count, bounds, points, part counts, measure block and
    // height block. For Counts {1, 2} with both blocks that is 1 + 8 + 32 + 48 + 8 + 40 + 40 = 177
    // bytes. Nothing ties the sum of Counts to PointCount, and a negative PointCount writes no
    // points; the damaged records use both.
    B.I32(PointCount).I32(static_cast<std::int32_t>(Counts.size()));
    Filler(B, 32);
    for (int i = 0; i < PointCount; ++i)
        B.F64(2 * i + 1).F64(2 * i + 2);
    for (std::int32_t Count : Counts)
        B.I32(Count);
    if (Ms) {
        Filler(B, 16);
        for (int i = 0; i < PointCount; ++i)
            B.F64(10 + i);
    }
    if (Zs) {
        Filler(B, 16);
        for (int i = 0; i < PointCount; ++i)
            B.F64(20 + i);
    }
    return WithCode(Code, B.Bytes);
}

std::vector<std::uint8_t> MultipointRecord(TShapeType Code, int Blocks)
{
    TBytesBuilder B;
    B.I32(2);
    Filler(B, 32);
    B.F64(1).F64(2).F64(3).F64(4);
    // The first block holds 10 and 11, the second 20 and 21. A block has no mark of its meaning,
    // so the code decides: one block means heights for 38, two mean measures and then heights for
    // 18.
    for (int Block = 0; Block < Blocks; ++Block) {
        Filler(B, 16);
        B.F64(10 * (Block + 1)).F64(10 * (Block + 1) + 1);
    }
    return WithCode(Code, B.Bytes);
}

std::vector<std::uint8_t> PointRecord(TShapeType Code, std::vector<double> Values)
{
    TBytesBuilder B;
    // The extra values follow the position; for code 11 they are the measure and then the height.
    B.F64(1).F64(2);
    for (double V : Values)
        B.F64(V);
    return WithCode(Code, B.Bytes);
}

std::unique_ptr<TShapeFigure> ReadRecord(const std::vector<std::uint8_t>& Bytes,
                                         std::int64_t* Position = nullptr)
{
    TBytesStream S(Bytes);
    auto Figure = ReadShapeFigure(S, nullptr);
    // Tells how far the read went, so a test can see whether the record was used up.
    if (Position)
        *Position = S.Position();
    return Figure;
}

TEST(ShapeRecords, EveryKindReadsItsLayout)
{
    const auto Collection = [] {
        TBytesBuilder B;
        B.I32(2);
        auto Bytes = WithCode(9, B.Bytes);
        // Members are full records with their own code byte, one after another behind the count.
        for (const auto& Member : {PointRecord(1, {}), MultipartRecord(3, {3}, false, false)})
            Bytes.insert(Bytes.end(), Member.begin(), Member.end());
        return Bytes;
    }();
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        // The figure the record must equal.
        std::function<std::unique_ptr<TShapeFigure>()> Expected;
        // Bytes the record leaves unread at its end.
        int Trailing = 0;
    };
    const TModelPointDynArray Three = {{1, 2}, {3, 4}, {5, 6}};
    const TModelPointDynArray Two = {{1, 2}, {3, 4}};
    const TCase Cases[] = {
        {"point", PointRecord(1, {}),
         [] {
             return TShapePoint::CreateNew({1, 2});
         }},
        {"point m", PointRecord(21, {7}),
         [] {
             auto P = std::make_unique<TShapePointM>(nullptr);
             P->SetupPointM({1, 2}, 7);
             return std::unique_ptr<TShapeFigure>(std::move(P));
         }},
        {"point z", PointRecord(31, {8}),
         [] {
             auto P = std::make_unique<TShapePoint_Z>(nullptr);
             P->SetupPointZ({1, 2}, 8);
             return std::unique_ptr<TShapeFigure>(std::move(P));
         }},
        {"point mz: measure, then height", PointRecord(11, {7, 8}),
         [] {
             auto P = std::make_unique<TShapePointMZ>(nullptr);
             P->SetupPointMZ({1, 2}, 7, 8);
             return std::unique_ptr<TShapeFigure>(std::move(P));
         }},
        {"multipoint", MultipointRecord(8, 0), [&] { return TShapeMultipoint::CreateNew(Two); }},
        {"multipoint z: the one block holds heights", MultipointRecord(38, 1),
         [&] {
             auto M = std::make_unique<TShapeMultipoint_Z>(nullptr);
             M->SetAllPointsZ(Two, {10, 11});
             return std::unique_ptr<TShapeFigure>(std::move(M));
         }},
        {"multipoint mz: measures, then heights", MultipointRecord(18, 2),
         [&] {
             auto M = std::make_unique<TShapeMultipointMZ>(nullptr);
             M->SetAllPointsMZ(Two, {10, 11}, {20, 21});
             return std::unique_ptr<TShapeFigure>(std::move(M));
         }},
        {"polyline mz: both blocks", MultipartRecord(13, {1, 2}, true, true),
         [&] {
             auto L = std::make_unique<TShapePolylineMZ>(nullptr);
             L->SetAllPointsMZ(Three, TIntegerDynArray{1, 2}, {10, 11, 12}, {20, 21, 22});
             return std::unique_ptr<TShapeFigure>(std::move(L));
         }},
        {"polygon m", MultipartRecord(25, {3}, true, false),
         [&] {
             auto L = std::make_unique<TShapePolygonM>(nullptr);
             L->SetAllPointsM(Three, TDoubleDynArray{10, 11, 12});
             return std::unique_ptr<TShapeFigure>(std::move(L));
         }},
        {"polygon z: no block is read", MultipartRecord(35, {3}, false, true),
         [&] { return TShapeMultipart::CreateNew<TShapePolygon_Z>(Three); }, 16 + 3 * 8},
        {"collection of two", Collection,
         [&] {
             TShapeList Members;
             Members.push_back(TShapePoint::CreateNew({1, 2}));
             Members.push_back(TShapeMultipart::CreateNew<TShapePolyline>(Three));
             return TShapeCollection::CreateNew(std::move(Members));
         }},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::int64_t Position = 0;
        auto Figure = ReadRecord(C.Bytes, &Position);
        auto Expected = C.Expected();
        EXPECT_EQ(Figure->GetShapeType(), C.Bytes[0]);
        EXPECT_EQ(CompactBytes(*Figure), CompactBytes(*Expected));
        // The reader must stop exactly at the end of the record. The exception is the polygon with
        // heights, where the height block of 16 + 3 * 8 = 40 bytes stays unread.
        EXPECT_EQ(Position, static_cast<std::int64_t>(C.Bytes.size()) - C.Trailing);
    }
}

TEST(ShapeRecords, DamagedRecordsRaiseAndChangeNothing)
{
    const auto Nested = [] {
        std::vector<std::uint8_t> Bytes;
        // Gives ShapeStreamMaxDepth + 2 headers, the last of which promises a member that is not
        // there. The depth error must therefore come before the reader meets the end of the data,
        // which would raise EReadError instead.
        for (int i = 0; i <= ShapeStreamMaxDepth + 1; ++i) {
            Bytes.push_back(9);
            TBytesBuilder B;
            B.I32(1);
            Bytes.insert(Bytes.end(), B.Bytes.begin(), B.Bytes.end());
        }
        return Bytes;
    }();
    const auto Huge = [] {
        auto Bytes = MultipartRecord(5, {3}, false, false);
        const std::int32_t Count = 0x7FFFFFF0;
        // The point count starts at byte 1, behind the code. Taken at its word, 0x7FFFFFF0 points
        // of 16 bytes would need about 34 GB, so the read has to fail on the missing data and not
        // on an allocation.
        std::memcpy(&Bytes[1], &Count, 4);
        return Bytes;
    }();
    // The member is a good point record in itself; the error must come from the multipolygon,
    // which does not admit it.
    const auto MultiPolygonOfPoint = [] {
        TBytesBuilder B;
        B.I32(1);
        auto Bytes = WithCode(6, B.Bytes);
        const auto Point = PointRecord(1, {});
        Bytes.insert(Bytes.end(), Point.begin(), Point.end());
        return Bytes;
    }();
    struct TCase {
        const char* Name;
        std::vector<std::uint8_t> Bytes;
        const char* Message; // nullptr: EReadError
    };
    // The part counts {4, -1} add up to 3, the number of points, so a check of the sum alone would
    // let them pass. {1, 1} adds up to 2 and fails on the sum.
    const TCase Cases[] = {
        {"part counts short of the points", MultipartRecord(5, {1, 1}, false, false),
         SShapePartCountsSumMismatch},
        {"negative part count", MultipartRecord(5, {4, -1}, false, false), SShapeNegativePartCount},
        {"point count beyond the data", Huge, nullptr},
        {"negative point count", MultipartRecord(5, {}, false, false, -1), nullptr},
        {"code without a class", PointRecord(4, {}), SShapeUnsupportedFormat},
        {"member the class does not admit", MultiPolygonOfPoint, SShapeUnsupportedFormat},
        {"collections nested too deep", Nested, SShapeStreamTooDeep},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Wrong content raises EShapeError with a fixed message, while a point count that is
        // negative or beyond the data raises EReadError.
        if (C.Message)
            try {
                ReadRecord(C.Bytes);
                ADD_FAILURE() << "no error";
            } catch (const EShapeError& E) {
                EXPECT_STREQ(E.what(), C.Message);
            }
        else
            EXPECT_THROW(ReadRecord(C.Bytes), EReadError);
    }
    // Every cut of a good record fails in the stream layer, leaving the
    // figure it was read into as it was.
    const auto Good = MultipartRecord(13, {1, 2}, true, true);
    auto Figure = Sample(13);
    const auto Before = CompactBytes(*Figure);
    // Good has 177 bytes, so Size runs from 1 to 176 and S holds 0 to 175 of the 176 bytes behind
    // the code. The code is left out because ReadShapeGeometry begins at the geometry.
    for (std::size_t Size = 1; Size < Good.size(); ++Size) {
        TBytesStream S(std::vector<std::uint8_t>(Good.begin() + 1, Good.begin() + Size));
        EXPECT_THROW(ReadShapeGeometry(S, *Figure), EReadError) << Size;
    }
    // One check after the loop is enough, since the same figure went through all the failed reads.
    EXPECT_EQ(CompactBytes(*Figure), Before);
}

TEST(ShapeRecords, GeometryReadIntoAFigureReplacesIt)
{
    // Starts with a point and a polyline. After the read the one point from the data must be all
    // that is left, so members are replaced and not appended.
    auto Collection = Sample(9);
    TBytesBuilder B;
    // The data begins with the member count, without the collection's own code before it.
    B.I32(1);
    auto Bytes = B.Bytes;
    const auto Point = PointRecord(1, {});
    Bytes.insert(Bytes.end(), Point.begin(), Point.end());
    TBytesStream S(Bytes);
    ReadShapeGeometry(S, *Collection);
    auto& Members = dynamic_cast<TShapeCollection&>(*Collection);
    ASSERT_EQ(Members.GetShapeNumber(), 1);
    EXPECT_EQ(Members.GetShape(0)->GetShapeType(), 1);
}

} // namespace
} // namespace ovl::test
