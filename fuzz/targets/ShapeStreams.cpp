// Stored shape geometry from untrusted bytes: a compact shape record (the
// world outline's form), or a property stream in the XML or binary format
// holding one figure's items. What is read must write and read back alike.

#include "shapes/figures/ShapeStreams.h"

#include "base/streams/PropertyStreamBinary.h"
#include "base/streams/PropertyStreamXML.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeFigure.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"

namespace ovl::fuzz {

namespace {

enum TSource : std::uint8_t { srRecord, srXML, srBinary, srCount };

std::vector<std::uint8_t> CompactBytes(TShapeFigure& Figure)
{
    TBytesStream Stream;
    Figure.SaveToStream(Stream);
    return Stream.Bytes();
}

std::unique_ptr<TPropertyStream> OpenStream(TSource Source, std::vector<std::uint8_t> Bytes)
{
    auto Data = std::make_unique<TBytesStream>(std::move(Bytes));
    if (Source == srXML)
        return std::make_unique<TPropertyStreamXML>(std::move(Data), "");
    return std::make_unique<TPropertyStreamBinary>(std::move(Data), "");
}

// The bytes of a property stream of Source holding Figure with its code.
std::vector<std::uint8_t> StreamBytes(TSource Source, TShapeFigure& Figure, bool SubDir)
{
    TBytesStream Data;
    {
        std::unique_ptr<TPropertyStream> S;
        if (Source == srXML)
            S = std::make_unique<TPropertyStreamXML>(BorrowStream(Data), "");
        else
            S = std::make_unique<TPropertyStreamBinary>(BorrowStream(Data), "");
        SaveShapeFigureTo(*S, Figure, true, SubDir);
    }
    return Data.Bytes();
}

// A polygon record of one square ring with measures and heights (code 15).
std::vector<std::uint8_t> PolygonRecord()
{
    std::vector<std::uint8_t> Bytes{srRecord, 0, 15};
    PutRaw<std::int32_t>(Bytes, 4);
    PutRaw<std::int32_t>(Bytes, 1);
    for (double V : {0.0, 1.0, 1.0, 0.0})
        PutRaw(Bytes, V);
    for (double V : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 0.0})
        PutRaw(Bytes, V);
    PutRaw<std::int32_t>(Bytes, 4);
    for (int Block = 0; Block < 2; ++Block)
        for (double V : {0.0, 3.0, 0.0, 1.0, 2.0, 3.0})
            PutRaw(Bytes, V);
    return Bytes;
}

} // namespace

void FuzzShapeStreams(TFuzzInput Data)
{
    TFuzzBytes Bytes(Data);
    const auto Source = static_cast<TSource>(Bytes.TakeByte() % srCount);
    const bool SubDir = Bytes.TakeByte() & 1;
    const TFuzzInput Rest = Bytes.Rest();
    std::unique_ptr<TShapeFigure> Figure;
    if (Source == srRecord) {
        TBytesStream Stream(std::vector(Rest.begin(), Rest.end()));
        Figure = ReadShapeFigure(Stream, nullptr);
    } else {
        auto Stream = OpenStream(Source, std::vector(Rest.begin(), Rest.end()));
        Figure = ReadShapeFigureFrom(*Stream, SubDir, nullptr);
    }
    // The binary format keeps every double as it is, so the figure must
    // come back byte for byte.
    auto Stream = OpenStream(srBinary, StreamBytes(srBinary, *Figure, SubDir));
    auto Again = ReadShapeFigureFrom(*Stream, SubDir, nullptr);
    FuzzCheck(CompactBytes(*Again) == CompactBytes(*Figure),
              "a read figure's property-stream items read back otherwise");
    Figure->Bounds();
}

void SeedShapeStreams(TFuzzSeeds& Seeds)
{
    Seeds.Add("record-polygon-mz", PolygonRecord());
    std::vector<std::unique_ptr<TShapeFigure>> Figures;
    Figures.push_back(TShapePoint::CreateNew({1, 2}));
    Figures.push_back(TShapeMultipart::CreateNewMZ<TShapePolylineMZ>(
        TModelPointDynArray{{0, 0}, {1, 1}, {2, 0}}, TDoubleDynArray{1, 2, 3},
        TDoubleDynArray{4, 5, 6}));
    TShapeList Members;
    Members.push_back(TShapePoint::CreateNew({3, 4}));
    Members.push_back(
        TShapeMultipart::CreateNew<TShapePolygon>(TModelPointDynArray{{0, 0}, {0, 1}, {1, 1}}));
    Figures.push_back(TShapeCollection::CreateNew(std::move(Members)));
    for (const TSource Source : {srXML, srBinary}) {
        for (std::size_t i = 0; i < Figures.size(); ++i) {
            std::vector<std::uint8_t> Bytes{Source, 1};
            const auto Stored = StreamBytes(Source, *Figures[i], true);
            Bytes.insert(Bytes.end(), Stored.begin(), Stored.end());
            Seeds.Add((Source == srXML ? "xml-" : "binary-") + std::to_string(i), Bytes);
        }
    }
}

} // namespace ovl::fuzz
