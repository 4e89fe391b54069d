/*
 * Checks the shape type functions against a table of expected answers written out by hand. One
 * test sweeps the 256 values of a code byte and compares names, images, dimensions and kind tests
 * with the table's rows, and the other goes the opposite way, from a base kind and a dimension
 * back to the code. Both read the same constant table through KnownCodes, where a code without a
 * row stands for an unknown kind and is checked against the fallback answers.
 */
#include "shapes/figures/ShapeTypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace ovl::test {
namespace {

// In the rows Dimension is tied to the two flags: 0 has neither, 1 has Z, 2 has M, 3 has both, and
// 4 occurs only for code 40, which has neither flag set.
struct TCodeRow {
    int Base;
    int Dimension;
    const char* Name;
    const char* Key;
    const char* OldKey;
    int Image;
    bool M;
    bool Z;
};

// The codes with a kind, written out independently of the unit's own table.
const std::map<int, TCodeRow>& KnownCodes()
{
    // Below 40 a code is the base kind plus an offset for the dimension: 10 for dimension 3, 20
    // for 2 and 30 for 1. So 13, 23 and 33 are all base 3. Numbers such as 4, 7 and 10 have no row
    // and count as unknown.
    static const std::map<int, TCodeRow> Codes = {
        {1, {1, 0, "Точка", "Point", "Point", 1300, false, false}},
        {2, {2, 0, "Ломаная", "Linestring", "", 1302, false, false}},
        {3, {3, 0, "Полилиния", "Polyline", "Polyline", 1224, false, false}},
        {5, {5, 0, "Полигон", "Polygon", "Polygon", 1220, false, false}},
        {6, {6, 0, "Мультиполигон", "MultiPolygon", "", 1349, false, false}},
        {8, {8, 0, "Мультиточка", "Multipoint", "Multipoint", 1299, false, false}},
        {9, {9, 0, "Коллекция", "Collection", "", 1044, false, false}},
        {11, {1, 3, "Точка трёхмерная с мерой", "Point_MZ", "PointZ", 1229, true, true}},
        {12, {2, 3, "Ломаная трёхмерная с мерой", "Linestring_MZ", "", 1231, true, true}},
        {13, {3, 3, "Полилиния трёхмерная с мерой", "Polyline_MZ", "PolylineZ", 1227, true, true}},
        {15, {5, 3, "Полигон трёхмерный с мерой", "Polygon_MZ", "PolygonZ", 1223, true, true}},
        {16, {6, 3, "Мультиполигон трёхмерный с мерой", "MultiPolygon_MZ", "", 1352, true, true}},
        {18,
         {8, 3, "Мультиточка трёхмерная с мерой", "Multipoint_MZ", "MultipointZ", 1228, true,
          true}},
        {19, {9, 3, "Коллекция трёхмерная с мерой", "Collection_MZ", "", 1047, true, true}},
        {21, {1, 2, "Точка с мерой", "Point_M", "PointM", 1311, true, false}},
        {22, {2, 2, "Ломаная с мерой", "Linestring_M", "", 1313, true, false}},
        {23, {3, 2, "Полилиния с мерой", "Polyline_M", "PolylineM", 1225, true, false}},
        {25, {5, 2, "Полигон с мерой", "Polygon_M", "PolygonM", 1221, true, false}},
        {26, {6, 2, "Мультиполигон с мерой", "MultiPolygon_M", "", 1350, true, false}},
        {28, {8, 2, "Мультиточка с мерой", "Multipoint_M", "MultipointM", 1310, true, false}},
        {29, {9, 2, "Коллекция с мерой", "Collection_M", "", 1045, true, false}},
        {31, {1, 1, "Точка трёхмерная", "Point_Z", "", 1321, false, true}},
        {32, {2, 1, "Ломаная трёхмерная", "Linestring_Z", "", 1323, false, true}},
        {33, {3, 1, "Полилиния трёхмерная", "Polyline_Z", "", 1226, false, true}},
        {35, {5, 1, "Полигон трёхмерный", "Polygon_Z", "", 1222, false, true}},
        {36, {6, 1, "Мультиполигон трёхмерный", "MultiPolygon_Z", "", 1351, false, true}},
        {38, {8, 1, "Мультиточка трёхмерная", "Multipoint_Z", "", 1320, false, true}},
        {39, {9, 1, "Коллекция трёхмерная", "Collection_Z", "", 1046, false, true}},
        {40, {9, 4, "Коллекция произвольная", "CollectionAny", "", 1353, false, false}},
    };
    return Codes;
}

// Null means the code has no row. A returned pointer stays valid because the map is static and
// constant.
const TCodeRow* Known(int Code)
{
    auto It = KnownCodes().find(Code);
    return It == KnownCodes().end() ? nullptr : &It->second;
}

// Names, images and dimensions read the low 7 bits; the base kind, the M and
// Z tests and the polygon and polyline tests the whole byte.
TEST(ShapeTypes, EveryCodeByte)
{
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int Code = 0; Code < 256; ++Code) {
        SCOPED_TRACE(Code);
        const auto c = static_cast<TShapeType>(Code);
        const TCodeRow* Whole = Known(Code);
        // Above 127 the two lookups part: 129 has no row of its own but masks to 1, so its name
        // must be that of code 1 while its base type is 129 itself.
        const TCodeRow* Masked = Known(Code & 0x7F);

        EXPECT_EQ(ShapeBaseType(c), Whole ? Whole->Base : Code);
        EXPECT_EQ(ShapeTypeHasM(c), Whole && Whole->M);
        EXPECT_EQ(ShapeTypeHasZ(c), Whole && Whole->Z);
        EXPECT_EQ(IsPolygonShapeType(c), Whole && Whole->Base == 5 && Code != 40);
        EXPECT_EQ(IsPolylineShapeType(c), Whole && Whole->Base == 3);

        EXPECT_EQ(ShapeTypeName(c), Masked ? Masked->Name : "Неизвестный тип фигуры");
        EXPECT_EQ(ShapeTypeImageIndex(c), Masked ? Masked->Image : 1353);
        EXPECT_EQ(ShapeTypeDimension(c), Masked ? Masked->Dimension : 5);
        const int Dim = Masked ? Masked->Dimension : 5;
        // Dimensions 0, 4 and 5 all end at the plain polyline, 3. Code 25 has dimension 2 and
        // gives 23, while code 40 has dimension 4 and gives 3.
        const int Polyline = Dim == 3 ? 13 : Dim == 2 ? 23 : Dim == 1 ? 33 : 3;
        EXPECT_EQ(PolylineShapeTypeFor(c), Polyline);
        EXPECT_EQ(ShapePolylineType(c), Polyline);

        // The key arrays are indexed by the whole code, so they are read only up to 40, the
        // highest code with a row.
        if (Code <= 40) {
            EXPECT_EQ(ShapeTypeKeys[Code], Whole ? Whole->Key : "");
            EXPECT_EQ(ShapeTypeOldKeys[Code], Whole ? Whole->OldKey : "");
        }
    }
}

TEST(ShapeTypes, DimensionGivesBackTheCode)
{
    for (const auto& [Code, Row] : KnownCodes()) {
        SCOPED_TRACE(Code);
        // Code 40 shares base 9 with the other collections but has dimension 4, and it is left out
        // of the round trip. For the rest, base 5 with dimension 2, for example, must give 25.
        if (Code == 40)
            continue;
        EXPECT_EQ(ShapeTypeOf(static_cast<TShapeType>(Row.Base), Row.Dimension), Code);
    }
}

} // namespace
} // namespace ovl::test
