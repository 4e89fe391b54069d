// SQL Server geometry values from untrusted bytes, as database columns hand
// them over: read with every class allowed or with one shape file's code,
// in either coordinate order, and the figure walked over.

#include "shapes/figures/SqlServerGeometry.h"

#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeFigure.h"

#include <cstring>

namespace ovl::fuzz {

namespace {

// The allowed sets an option byte picks: every class, or one shape file's.
constexpr int FileCodes[] = {40, 1, 3, 5, 8, 11, 13, 15, 18, 21, 23, 25, 28, 31, 33, 35, 38};

// A value of the published layout: header, points, figures and shapes.
std::vector<std::uint8_t> Value(std::uint8_t Properties, const std::vector<double>& Coordinates,
                                const std::vector<std::int32_t>& Figures,
                                const std::vector<std::int32_t>& Shapes)
{
    std::vector<std::uint8_t> Bytes{0, 2}; // options: every class, mode 2
    PutRaw<std::int32_t>(Bytes, 4326);
    PutRaw<std::uint8_t>(Bytes, 1);
    PutRaw<std::uint8_t>(Bytes, Properties);
    const bool Single = (Properties & 24) != 0;
    if (!Single)
        PutRaw<std::int32_t>(Bytes, static_cast<std::int32_t>(Coordinates.size() / 2));
    for (double C : Coordinates)
        PutRaw(Bytes, C);
    if (Single)
        return Bytes;
    PutRaw<std::int32_t>(Bytes, static_cast<std::int32_t>(Figures.size()));
    for (std::int32_t First : Figures) {
        PutRaw<std::uint8_t>(Bytes, 1);
        PutRaw(Bytes, First);
    }
    PutRaw<std::int32_t>(Bytes, static_cast<std::int32_t>(Shapes.size() / 3));
    for (std::size_t i = 0; i < Shapes.size(); i += 3) {
        PutRaw(Bytes, Shapes[i]);
        PutRaw(Bytes, Shapes[i + 1]);
        PutRaw<std::uint8_t>(Bytes, static_cast<std::uint8_t>(Shapes[i + 2]));
    }
    return Bytes;
}

} // namespace

void FuzzSqlServerGeometry(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const int Code = FileCodes[Bytes.TakeByte() % std::size(FileCodes)];
    const int Mode = Bytes.TakeByte() & 3;
    const TFuzzInput Rest = Bytes.Rest();
    auto Figure = GetShapeFiguresFromData(Rest.data(), static_cast<std::int64_t>(Rest.size()), Mode,
                                          std::uint64_t{1} << Code);
    if (!Figure)
        return;
    TBytesStream Saved;
    Figure->SaveToStream(Saved);
    auto Again = CreateShapeByType(Figure->GetShapeType(), nullptr);
    TBytesStream Copy(Saved.Bytes());
    Again->LoadFromStream(Copy);
    TBytesStream Resaved;
    Again->SaveToStream(Resaved);
    FuzzCheck(Resaved.Bytes() == Saved.Bytes(),
              "a read figure's compact stream reads back otherwise");
    Figure->Bounds();
    Figure->Centroid();
}

void SeedSqlServerGeometry(TFuzzSeeds& Seeds)
{
    Seeds.Add("point", Value(12, {55.7, 37.6}, {}, {}));
    Seeds.Add("segment-zm", Value(4 | 16 | 1 | 2, {0, 0, 10, 5, 1, 2, 3, 4}, {}, {}));
    Seeds.Add("polygon-hole", Value(4, {0, 0, 0, 10, 10, 10, 10, 0, 0, 0, 2, 2, 4, 2, 4, 4, 2, 2},
                                    {0, 5}, {-1, 0, 3}));
    Seeds.Add("multipoint", Value(4, {1, 1, 2, 2}, {0, 1}, {-1, 0, 4, 0, 0, 1, 0, 1, 1}));
    Seeds.Add("multiline",
              Value(4, {0, 0, 1, 1, 5, 5, 6, 5}, {0, 2}, {-1, 0, 5, 0, 0, 2, 0, 1, 2}));
    Seeds.Add("collection", Value(4, {1, 1, 2, 2, 3, 3, 0, 0, 0, 1, 1, 0, 0, 0}, {0, 1, 3},
                                  {-1, 0, 7, 0, 0, 1, 0, 1, 2, 0, 2, 3}));
}

} // namespace ovl::fuzz
