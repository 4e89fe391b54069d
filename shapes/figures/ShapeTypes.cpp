/*
 * Answers questions about shape type codes from one constant table indexed by the code. RowOf
 * guards each lookup of a single code, and a code without a row gets a fallback answer instead of
 * an error. The name, image, dimension and polyline lookups first mask the code to its low seven
 * bits; the others take the byte as it is. The two exported key arrays are columns copied out of
 * the same table, so a new code needs its row and, if it starts a new group of ten, a case in the
 * dimension functions.
 */
#include "shapes/figures/ShapeTypes.h"

namespace ovl {

namespace {

struct TShapeTypeRow {
    TShapeType Base = 0; // 0: the code has no kind
    std::string_view Key;
    std::string_view OldKey;
    std::string_view Name;
    int ImageIndex = UnknownShapeTypeImageIndex;
    bool HasM = false;
    bool HasZ = false;
};

// Entries not assigned here, such as 4, 7, 10 and 14, keep Base 0 and so count as codes without a
// kind. The flags must agree with the tens digit that ShapeTypeDimension goes by: 1x has both
// values, 2x measures only, 3x heights only.
constexpr std::array<TShapeTypeRow, 41> MakeRows()
{
    std::array<TShapeTypeRow, 41> r{};
    r[1] = {1, "Point", "Point", "Точка", 1300};
    r[2] = {2, "Linestring", "", "Ломаная", 1302};
    r[3] = {3, "Polyline", "Polyline", "Полилиния", 1224};
    r[5] = {5, "Polygon", "Polygon", "Полигон", 1220};
    r[6] = {6, "MultiPolygon", "", "Мультиполигон", 1349};
    r[8] = {8, "Multipoint", "Multipoint", "Мультиточка", 1299};
    r[9] = {9, "Collection", "", "Коллекция", 1044};
    r[11] = {1, "Point_MZ", "PointZ", "Точка трёхмерная с мерой", 1229, true, true};
    r[12] = {2, "Linestring_MZ", "", "Ломаная трёхмерная с мерой", 1231, true, true};
    r[13] = {3, "Polyline_MZ", "PolylineZ", "Полилиния трёхмерная с мерой", 1227, true, true};
    r[15] = {5, "Polygon_MZ", "PolygonZ", "Полигон трёхмерный с мерой", 1223, true, true};
    r[16] = {6, "MultiPolygon_MZ", "", "Мультиполигон трёхмерный с мерой", 1352, true, true};
    r[18] = {8, "Multipoint_MZ", "MultipointZ", "Мультиточка трёхмерная с мерой", 1228, true, true};
    r[19] = {9, "Collection_MZ", "", "Коллекция трёхмерная с мерой", 1047, true, true};
    r[21] = {1, "Point_M", "PointM", "Точка с мерой", 1311, true, false};
    r[22] = {2, "Linestring_M", "", "Ломаная с мерой", 1313, true, false};
    r[23] = {3, "Polyline_M", "PolylineM", "Полилиния с мерой", 1225, true, false};
    r[25] = {5, "Polygon_M", "PolygonM", "Полигон с мерой", 1221, true, false};
    r[26] = {6, "MultiPolygon_M", "", "Мультиполигон с мерой", 1350, true, false};
    r[28] = {8, "Multipoint_M", "MultipointM", "Мультиточка с мерой", 1310, true, false};
    r[29] = {9, "Collection_M", "", "Коллекция с мерой", 1045, true, false};
    r[31] = {1, "Point_Z", "", "Точка трёхмерная", 1321, false, true};
    r[32] = {2, "Linestring_Z", "", "Ломаная трёхмерная", 1323, false, true};
    r[33] = {3, "Polyline_Z", "", "Полилиния трёхмерная", 1226, false, true};
    r[35] = {5, "Polygon_Z", "", "Полигон трёхмерный", 1222, false, true};
    r[36] = {6, "MultiPolygon_Z", "", "Мультиполигон трёхмерный", 1351, false, true};
    r[38] = {8, "Multipoint_Z", "", "Мультиточка трёхмерная", 1320, false, true};
    r[39] = {9, "Collection_Z", "", "Коллекция трёхмерная", 1046, false, true};
    // The one row whose last digit is not its base kind and whose tens digit names no dimension,
    // so the functions that calculate with codes treat it apart.
    r[40] = {9, "CollectionAny", "", "Коллекция произвольная", 1353};
    return r;
}

constexpr std::array<TShapeTypeRow, 41> Rows = MakeRows();

// The row of Code, or nullptr for a code without a kind.
const TShapeTypeRow* RowOf(TShapeType Code)
{
    // The size is tested first, so a byte of 41 or more is never used as an index. The code is not
    // masked here: 129 has no row, while 129 & 0x7F = 1 has one.
    if (Code >= Rows.size() || Rows[Code].Base == 0)
        return nullptr;
    return &Rows[Code];
}

// Copies one column, chosen by the member pointer. The views stay valid because they refer to
// string literals.
std::array<std::string_view, 41> KeysOf(std::string_view TShapeTypeRow::*Field)
{
    std::array<std::string_view, 41> Keys{};
    for (std::size_t i = 0; i < Rows.size(); ++i)
        Keys[i] = Rows[i].*Field;
    return Keys;
}

} // namespace

const std::array<std::string_view, 41> ShapeTypeKeys = KeysOf(&TShapeTypeRow::Key);
const std::array<std::string_view, 41> ShapeTypeOldKeys = KeysOf(&TShapeTypeRow::OldKey);

// 13 gives 3, while 14 and 129 have no row and come back as they are.
TShapeType ShapeBaseType(TShapeType Code)
{
    const TShapeTypeRow* Row = RowOf(Code);
    return Row ? Row->Base : Code;
}

int ShapeTypeDimension(TShapeType Code)
{
    const TShapeType Masked = Code & ShapeTypeCodeMask;
    if (!RowOf(Masked))
        return ShapeDimensionUnknown;
    // Must come before the switch, where 40 / 10 = 4 would fall to the default and pass for plain.
    if (Masked == stCollectionAny)
        return ShapeDimensionAny;
    // 13 / 10 = 1 gives both values, 23 measures, 33 heights, and 3 / 10 = 0 is plain. Codes in
    // the gaps, such as 14, were turned away above.
    switch (Masked / 10) {
    case 1:
        return ShapeDimensionMZ;
    case 2:
        return ShapeDimensionM;
    case 3:
        return ShapeDimensionZ;
    default:
        return ShapeDimensionPlain;
    }
}

// The reverse of ShapeTypeDimension for a base kind: 3 with heights gives 33. The offsets do not
// rise with the dimension constants, so they cannot be calculated from them. Other dimensions,
// such as ShapeDimensionAny, return Base itself, and Base is not checked.
TShapeType ShapeTypeOf(TShapeType Base, int Dimension)
{
    switch (Dimension) {
    case ShapeDimensionZ:
        return static_cast<TShapeType>(Base + 30);
    case ShapeDimensionM:
        return static_cast<TShapeType>(Base + 20);
    case ShapeDimensionMZ:
        return static_cast<TShapeType>(Base + 10);
    default:
        return Base;
    }
}

std::string_view ShapeTypeName(TShapeType Code)
{
    const TShapeTypeRow* Row = RowOf(Code & ShapeTypeCodeMask);
    return Row ? Row->Name : SUnknownShapeType;
}

// The row of 40 has the same index as the fallback, so the result alone does not tell whether a
// code is known.
int ShapeTypeImageIndex(TShapeType Code)
{
    const TShapeTypeRow* Row = RowOf(Code & ShapeTypeCodeMask);
    return Row ? Row->ImageIndex : UnknownShapeTypeImageIndex;
}

// Takes Code without masking: 13 gives true, but 141, which is 13 with the top bit set, has no row
// and gives false.
bool ShapeTypeHasM(TShapeType Code)
{
    const TShapeTypeRow* Row = RowOf(Code);
    return Row && Row->HasM;
}

bool ShapeTypeHasZ(TShapeType Code)
{
    const TShapeTypeRow* Row = RowOf(Code);
    return Row && Row->HasZ;
}

// The multipolygon codes 6, 16, 26 and 36 are not included.
bool IsPolygonShapeType(TShapeType Code)
{
    return Code == 5 || Code == 15 || Code == 25 || Code == 35;
}

bool IsPolylineShapeType(TShapeType Code)
{
    return Code == 3 || Code == 13 || Code == 23 || Code == 33;
}

TShapeType PolylineShapeTypeFor(TShapeType Code)
{
    const TShapeType Masked = Code & ShapeTypeCodeMask;
    const TShapeTypeRow* Row = RowOf(Masked);
    // Only the point, linestring, polyline, polygon, multipolygon, multipoint
    // and collection kinds of the three dimensions have a polyline of their own.
    if (!Row || Masked == stCollectionAny)
        return stPolyline;
    // Only dimensions 0 to 3 can arrive here, as the check above took out the rest. Code 28 has
    // measures, so it gives 3 + 20 = 23.
    return ShapeTypeOf(stPolyline, ShapeTypeDimension(Masked));
}

} // namespace ovl
