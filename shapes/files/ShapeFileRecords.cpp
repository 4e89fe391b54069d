#include "shapes/files/ShapeFileRecords.h"

#include "platform/io/Stream.h"
#include "platform/rtl/Format.h"
#include "records/Tolerance.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"
#include "shapes/figures/ShapeValueRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

namespace ovl {

static_assert(std::endian::native == std::endian::little, "record values are little-endian");

namespace {

constexpr std::int64_t PointBytes = 16;
constexpr std::int64_t ValueBytes = 8;
constexpr std::int64_t RangeBytes = 16;
constexpr std::int32_t NullShape = 0;

// Reads the little-endian values of a record content without leaving it.
class TContentReader {
public:
    TContentReader(const std::uint8_t* Data, std::int64_t Size) : FData(Data), FSize(Size) {}
    std::int64_t Size() const { return FSize; }
    template <class T> T At(std::int64_t Offset) const
    {
        if (Offset < 0 || Offset + static_cast<std::int64_t>(sizeof(T)) > FSize)
            throw EShapeError(SShpBadShape);
        T Value;
        std::memcpy(&Value, FData + Offset, sizeof(T));
        return Value;
    }
    void Points(std::int64_t Offset, std::int64_t Count, TModelPoint* Out) const
    {
        Check(Offset, Count * PointBytes);
        std::memcpy(static_cast<void*>(Out), FData + Offset,
                    static_cast<std::size_t>(Count * PointBytes));
    }
    void Values(std::int64_t Offset, std::int64_t Count, double* Out) const
    {
        Check(Offset, Count * ValueBytes);
        std::memcpy(Out, FData + Offset, static_cast<std::size_t>(Count * ValueBytes));
    }
    void Check(std::int64_t Offset, std::int64_t Bytes) const
    {
        if (Offset < 0 || Bytes < 0 || Offset + Bytes > FSize)
            throw EShapeError(SShpBadShape);
    }

private:
    const std::uint8_t* FData;
    std::int64_t FSize;
};

// Where the optional blocks of a record start and whether they are there:
// heights are required by the types with them, measures may be left out.
struct TValueBlocks {
    std::int64_t ZOffset = -1;
    std::int64_t MOffset = -1;
};

TValueBlocks LocateValueBlocks(const TContentReader& Reader, TShapeType FileType,
                               std::int64_t ValuesStart, std::int64_t Count)
{
    TValueBlocks Blocks;
    const std::int64_t Block = RangeBytes + Count * ValueBytes;
    std::int64_t At = ValuesStart;
    if (ShapeTypeHasZ(FileType)) {
        Reader.Check(At, Block);
        Blocks.ZOffset = At + RangeBytes;
        At += Block;
    }
    if (ShapeTypeHasM(FileType)) {
        if (Reader.Size() > At)
            Reader.Check(At, Block);
        if (Reader.Size() >= At + Block)
            Blocks.MOffset = At + RangeBytes;
    }
    return Blocks;
}

// Count values of the block at Offset from First; Missing for each when the
// record has no such block (Offset < 0).
void ReadValues(const TContentReader& Reader, std::int64_t Offset, std::int64_t First,
                std::int64_t Count, TDoubleDynArray& Out, double Missing)
{
    Out.resize(static_cast<std::size_t>(Count));
    if (Offset < 0)
        std::fill(Out.begin(), Out.end(), Missing);
    else if (Count > 0)
        Reader.Values(Offset + First * ValueBytes, Count, Out.data());
}

// The values of a point record.
struct TPointRecord {
    TModelPoint Position;
    double Z = 0;
    double M = ShapeNoMeasure;
};

// The bits of Value, so that -0 and 0 (and NaNs) tell apart.
std::uint64_t BitsOf(double Value)
{
    return std::bit_cast<std::uint64_t>(Value);
}

// Whether the setters of a new point (at 0, 0 with M and Z 0), which take
// values the same within the tolerance as no change, would keep 0 for any
// of Values: then the point first goes elsewhere.
bool CloseToNewPoint(std::initializer_list<double> Values)
{
    return std::any_of(Values.begin(), Values.end(),
                       [](double V) { return SameDouble(V, 0) && BitsOf(V) != BitsOf(0.0); });
}

// A value that no setter takes as the same as Value.
double FarFrom(double Value)
{
    return -2 * std::fabs(Value) - 1;
}

TPointRecord ReadPointRecord(const TContentReader& Reader, TShapeType FileType)
{
    TPointRecord Record{{Reader.At<double>(4), Reader.At<double>(12)}};
    const bool HasZ = ShapeTypeHasZ(FileType);
    const std::int64_t MAt = HasZ ? 28 : 20;
    if (HasZ)
        Record.Z = Reader.At<double>(20);
    if (ShapeTypeHasM(FileType) && Reader.Size() > MAt)
        Record.M = Reader.At<double>(MAt);
    return Record;
}

// A point takes what its class holds of the record, bit for bit.
void DecodeFigure(const TContentReader& Reader, TShapeType RecordType, TShapeType FileType,
                  TShapePoint& Point)
{
    const TModelPoint P = ReadPointRecord(Reader, RecordType).Position;
    if (CloseToNewPoint({P.X, P.Y}))
        Point.SetPosition({FarFrom(P.X), FarFrom(P.Y)});
    Point.SetPosition(P);
}

void DecodeFigure(const TContentReader& Reader, TShapeType RecordType, TShapeType FileType,
                  TShapePointM& Point)
{
    const TPointRecord R = ReadPointRecord(Reader, RecordType);
    if (CloseToNewPoint({R.Position.X, R.Position.Y, R.M}))
        Point.SetupPointM({FarFrom(R.Position.X), FarFrom(R.Position.Y)}, FarFrom(R.M));
    Point.SetupPointM(R.Position, R.M);
}

void DecodeFigure(const TContentReader& Reader, TShapeType RecordType, TShapeType FileType,
                  TShapePointMZ& Point)
{
    const TPointRecord R = ReadPointRecord(Reader, RecordType);
    if (CloseToNewPoint({R.Position.X, R.Position.Y, R.M, R.Z}))
        Point.SetupPointMZ({FarFrom(R.Position.X), FarFrom(R.Position.Y)}, FarFrom(R.M),
                           FarFrom(R.Z));
    Point.SetupPointMZ(R.Position, R.M, R.Z);
}

void DecodeFigure(const TContentReader& Reader, TShapeType RecordType, TShapeType FileType,
                  TShapeMultipoint& Multipoint)
{
    const std::int64_t Count = Reader.At<std::int32_t>(36);
    if (Count < 0)
        throw EShapeError(SShpBadShape);
    Reader.Check(40, Count * PointBytes);
    TModelPointDynArray Points(static_cast<std::size_t>(Count));
    if (Count > 0)
        Reader.Points(40, Count, Points.data());
    const TValueBlocks Blocks =
        LocateValueBlocks(Reader, RecordType, 40 + Count * PointBytes, Count);
    TDoubleDynArray Zs, Ms;
    if (ShapeTypeHasZ(FileType))
        ReadValues(Reader, Blocks.ZOffset, 0, Count, Zs, 0);
    if (ShapeTypeHasM(FileType))
        ReadValues(Reader, Blocks.MOffset, 0, Count, Ms, ShapeNoMeasure);
    Multipoint.SetAllPointsMZ(Points, Ms, Zs);
}

// The same bits: a vertex that a writer's closing of the ring restores.
bool SameVertex(const TModelPoint& A, const TModelPoint& B)
{
    return std::memcmp(&A, &B, sizeof A) == 0;
}

// Whether row Part of Values (none: true) starts and ends with the same bits.
bool SameEnds(const TDoubleDynMatrix& Values, std::size_t Part)
{
    if (Part >= Values.size() || Values[Part].empty())
        return true;
    return BitsOf(Values[Part].front()) == BitsOf(Values[Part].back());
}

// Whether the values of Offset (a block, or -1 without it) at First and Last
// have the same bits.
bool SameValues(const TContentReader& Reader, std::int64_t Offset, std::int64_t First,
                std::int64_t Last)
{
    return Offset < 0 || BitsOf(Reader.At<double>(Offset + First * ValueBytes)) ==
                             BitsOf(Reader.At<double>(Offset + Last * ValueBytes));
}

void DecodeFigure(const TContentReader& Reader, TShapeType RecordType, TShapeType FileType,
                  TShapeMultipart& Figure)
{
    const std::int64_t PartCount = Reader.At<std::int32_t>(36);
    const std::int64_t Count = Reader.At<std::int32_t>(40);
    const bool Polygon = IsPolygonShapeType(FileType);
    // No points (shapelib writes one empty part, others none): an empty
    // shape, as the other readers take it.
    if (Count == 0 && PartCount >= 0) {
        Figure.SetPartNumber(0);
        return;
    }
    if (Polygon && (PartCount < 1 || Count - PartCount < 1))
        throw EShapeError(SShpBadPolygon);
    if (PartCount < 0 || Count < 0)
        throw EShapeError(SShpBadShape);
    const std::int64_t PointsAt = 44 + PartCount * 4;
    Reader.Check(44, PartCount * 4);
    Reader.Check(PointsAt, Count * PointBytes);
    const TValueBlocks Blocks =
        LocateValueBlocks(Reader, RecordType, PointsAt + Count * PointBytes, Count);

    TModelPointDynMatrix Points;
    TDoubleDynMatrix Zs, Ms;
    Points.reserve(static_cast<std::size_t>(PartCount));
    std::int64_t Start = 0;
    for (std::int64_t Part = 0; Part < PartCount; ++Part) {
        const std::int64_t First = Reader.At<std::int32_t>(44 + Part * 4);
        const std::int64_t Next =
            Part + 1 < PartCount ? Reader.At<std::int32_t>(44 + (Part + 1) * 4) : Count;
        if (First != Start || Next < First || Next > Count)
            throw EShapeError(SShpBadShape);
        Start = Next;
        std::int64_t PartPoints = Next - First;
        TModelPointDynArray Row(static_cast<std::size_t>(PartPoints));
        if (PartPoints > 0)
            Reader.Points(PointsAt + First * PointBytes, PartPoints, Row.data());
        // A ring repeats its first vertex at its end; we keep it once,
        // unless the last one has values of its own.
        if (Polygon && PartPoints > 1 && SameVertex(Row.front(), Row.back()) &&
            SameValues(Reader, Blocks.ZOffset, First, Next - 1) &&
            SameValues(Reader, Blocks.MOffset, First, Next - 1)) {
            --PartPoints;
            Row.pop_back();
        }
        if (PartPoints == 0)
            continue;
        Points.push_back(std::move(Row));
        if (ShapeTypeHasZ(FileType))
            ReadValues(Reader, Blocks.ZOffset, First, PartPoints, Zs.emplace_back(), 0);
        if (ShapeTypeHasM(FileType))
            ReadValues(Reader, Blocks.MOffset, First, PartPoints, Ms.emplace_back(),
                       ShapeNoMeasure);
    }
    Figure.SetAllPointsMZ(Points, Ms, Zs);
}

// A record of type 0 (no shape): a point undefined, no points, no parts.
void ClearFigure(TShapePoint& Point)
{
    Point.SetPosition(UndefinedModelPoint);
}

void ClearFigure(TShapeMultipoint& Multipoint)
{
    Multipoint.SetPointNumber(0);
}

void ClearFigure(TShapeMultipart& Multipart)
{
    Multipart.SetPartNumber(0);
}

// The type whose layout a record of RecordType in a file of FileType is read
// with: its own where it is of the file's kind of layout (a polyline in a
// polygon file, a type with heights in one without); the file's for a code
// no shape file holds. A record of another kind (a point in a polygon file)
// is refused.
TShapeType RecordLayout(std::int32_t RecordType, TShapeType FileType)
{
    if (!IsShapefileType(RecordType))
        return FileType;
    const auto Layout = [](TShapeType Code) {
        const TShapeType Base = ShapeBaseType(Code);
        return Base == stPolygon ? stPolyline : Base;
    };
    const auto Own = static_cast<TShapeType>(RecordType);
    if (Layout(Own) != Layout(FileType))
        throw EShapeError(SShpBadShape);
    return Own;
}

template <class TFigureOf>
void DecodeTyped(const std::uint8_t* Data, std::int64_t Size, TShapeType FileType,
                 TFigureOf& Figure)
{
    const TContentReader Reader(Data, Size);
    const std::int32_t RecordType = Reader.At<std::int32_t>(0);
    if (RecordType == NullShape)
        ClearFigure(Figure);
    else
        DecodeFigure(Reader, RecordLayout(RecordType, FileType), FileType, Figure);
}

// Appends little-endian values to a record content.
class TContentWriter {
public:
    explicit TContentWriter(std::vector<std::uint8_t>& Out) : FOut(Out) {}
    template <class T> void Put(T Value)
    {
        const auto* P = reinterpret_cast<const std::uint8_t*>(&Value);
        FOut.insert(FOut.end(), P, P + sizeof(T));
    }
    void PutBytes(const void* Data, std::size_t Size)
    {
        const auto* P = static_cast<const std::uint8_t*>(Data);
        FOut.insert(FOut.end(), P, P + Size);
    }
    void PutBox(const TModelRect& Rect)
    {
        double Box[4];
        RectToShapeBox(Rect, Box);
        PutBytes(Box, sizeof Box);
    }

private:
    std::vector<std::uint8_t>& FOut;
};

void Widen(double& Min, double& Max, bool& Set, double Value)
{
    if (!Set || Value < Min)
        Min = Value;
    if (!Set || Value > Max)
        Max = Value;
    Set = true;
}

// Bounds and value ranges of the written points.
struct TRecordRanges {
    TModelRect Box;
    bool BoxSet = false;

    void AddPoint(const TModelPoint& P)
    {
        bool YSet = BoxSet;
        Widen(Box.Xmin, Box.Xmax, BoxSet, P.X);
        Widen(Box.Ymin, Box.Ymax, YSet, P.Y);
    }
};

void PutValueBlock(TContentWriter& Writer, const std::vector<double>& Values, double& Min,
                   double& Max, bool& Set)
{
    double Lo = 0, Hi = 0;
    bool Any = false;
    for (double V : Values)
        if (!std::isnan(V))
            Widen(Lo, Hi, Any, V);
    Writer.Put(Lo);
    Writer.Put(Hi);
    Writer.PutBytes(Values.data(), Values.size() * sizeof(double));
    if (Any) {
        Widen(Min, Max, Set, Lo);
        Widen(Min, Max, Set, Hi);
    }
}

// A point without a position: the model's empty point (both coordinates
// the exact undefined value, as a record of no shape reads) or NaN. One
// coordinate at that value, or near it, is the user's and is kept.
bool IsExactlyUndefined(const TModelPoint& P)
{
    return std::isnan(P.X) || std::isnan(P.Y) || (P.X == UndefinedValue && P.Y == UndefinedValue);
}

// The measure written for M in a record of FileType: no measure (NaN) stays
// NaN where the measures may be left out (types with heights), and is the
// format's "no data" where they may not.
double StoredMeasure(double M, TShapeType FileType)
{
    return std::isnan(M) && !ShapeTypeHasZ(FileType) ? ShapeNoDataMeasure : M;
}

void WidenBounds(TShapefileHeader& Header, const TModelPoint& Low, const TModelPoint& High)
{
    bool YSet = Header.BoundsSet;
    Widen(Header.Bounds.Xmin, Header.Bounds.Xmax, Header.BoundsSet, Low.X);
    Widen(Header.Bounds.Xmin, Header.Bounds.Xmax, Header.BoundsSet, High.X);
    Widen(Header.Bounds.Ymin, Header.Bounds.Ymax, YSet, Low.Y);
    Widen(Header.Bounds.Ymin, Header.Bounds.Ymax, YSet, High.Y);
}

} // namespace

namespace {

template <class TFigureOf> std::unique_ptr<TShapeFigure> CreateFigure(IFigureEvents* Events)
{
    return std::make_unique<TFigureOf>(Events);
}

// The class is known from the code, so the record goes straight to its
// decoder.
template <class TFigureOf, TShapeType Code>
std::unique_ptr<TShapeFigure> ReadFigure(const std::uint8_t* Data, std::int64_t Size)
{
    auto Figure = std::make_unique<TFigureOf>(nullptr);
    DecodeTyped<TFigureOf>(Data, Size, Code, *Figure);
    return Figure;
}

template <TShapeType Code>
void WriteFigure(TShapeFigure& Figure, std::vector<std::uint8_t>& Out, TShapefileHeader& Ranges)
{
    EncodeShapeRecord(Figure, Code, Out, Ranges);
}

template <class TFigureOf, TShapeType Code> constexpr TShapeFileKind KindOf()
{
    return {Code, &TFigureOf::StaticClass, &CreateFigure<TFigureOf>, &ReadFigure<TFigureOf, Code>,
            &WriteFigure<Code>};
}

constexpr TShapeFileKind ShapeFileKinds[] = {
    KindOf<TShapePoint, 1>(),         KindOf<TShapePointMZ, 11>(),
    KindOf<TShapePointM, 21>(),       KindOf<TShapePolyline, 3>(),
    KindOf<TShapePolylineMZ, 13>(),   KindOf<TShapePolylineM, 23>(),
    KindOf<TShapePolygon, 5>(),       KindOf<TShapePolygonMZ, 15>(),
    KindOf<TShapePolygonM, 25>(),     KindOf<TShapeMultipoint, 8>(),
    KindOf<TShapeMultipointMZ, 18>(), KindOf<TShapeMultipointM, 28>(),
};

} // namespace

const TShapeFileKind* FindShapeFileKind(int Code)
{
    for (const TShapeFileKind& Kind : ShapeFileKinds)
        if (Kind.Code == Code)
            return &Kind;
    return nullptr;
}

bool IsShapefileType(int Code)
{
    return FindShapeFileKind(Code) != nullptr;
}

std::int32_t ReverseByteOrder(std::int32_t Value)
{
    const auto U = static_cast<std::uint32_t>(Value);
    return static_cast<std::int32_t>((U >> 24) | ((U >> 8) & 0xFF00u) | ((U << 8) & 0xFF0000u) |
                                     (U << 24));
}

void RectToShapeBox(const TModelRect& Rect, double Box[4])
{
    Box[0] = Rect.Xmin;
    Box[1] = Rect.Ymin;
    Box[2] = Rect.Xmax;
    Box[3] = Rect.Ymax;
}

TShapefileHeader ReadShapefileHeader(TStream& Stream)
{
    std::uint8_t Bytes[ShpHeaderSize];
    Stream.SetPosition(0);
    if (Stream.Read(Bytes, ShpHeaderSize) != ShpHeaderSize)
        throw EShapeError(SShpBadHeader);
    const TContentReader Reader(Bytes, ShpHeaderSize);
    if (ReverseByteOrder(Reader.At<std::int32_t>(0)) != ShpFileCode)
        throw EShapeError(SShpBadHeader);
    TShapefileHeader Header;
    Header.FileLength = ReverseByteOrder(Reader.At<std::int32_t>(ShpFileLengthOffset));
    // Bytes after the stated length (writers pad) are left alone; a file
    // shorter than it lacks records.
    if (Header.FileLength < ShpHeaderSize / 2 ||
        Stream.Size() < std::int64_t{Header.FileLength} * 2)
        throw EShapeError(SShpBadFileLength);
    const std::int32_t Version = Reader.At<std::int32_t>(28);
    if (Version != ShpVersion)
        throw EShapeError(Format(SShpBadVersion, Version));
    const int Code = Reader.At<std::int32_t>(32) & 0xFF;
    if (!IsShapefileType(Code))
        throw EShapeError(Format(SShpUnsupportedType, std::to_string(Code)));
    Header.ShapeType = static_cast<TShapeType>(Code);
    Header.Bounds = {Reader.At<double>(36), Reader.At<double>(60), Reader.At<double>(52),
                     Reader.At<double>(44)};
    Header.Zmin = Reader.At<double>(68);
    Header.Zmax = Reader.At<double>(76);
    Header.Mmin = Reader.At<double>(84);
    Header.Mmax = Reader.At<double>(92);
    return Header;
}

std::int64_t RecordsMainCanHold(std::int64_t Size)
{
    return std::max<std::int64_t>(Size - ShpHeaderSize, 0) / (ShpRecordHeaderSize + 4);
}

std::vector<std::uint8_t> ShapefileHeaderBytes(const TShapefileHeader& Header)
{
    std::vector<std::uint8_t> Bytes;
    Bytes.reserve(ShpHeaderSize);
    TContentWriter Writer(Bytes);
    Writer.Put(ReverseByteOrder(ShpFileCode));
    for (int I = 0; I < 5; ++I)
        Writer.Put(std::int32_t{0});
    Writer.Put(ReverseByteOrder(Header.FileLength));
    Writer.Put(ShpVersion);
    Writer.Put(std::int32_t{Header.ShapeType});
    Writer.PutBox(Header.Bounds);
    for (double V : {Header.Zmin, Header.Zmax, Header.Mmin, Header.Mmax})
        Writer.Put(V);
    return Bytes;
}

void DecodeShapeRecord(const std::uint8_t* Data, std::int64_t Size, TShapeType FileType,
                       TShapeFigure& Figure)
{
    if (auto* PointMZ = dynamic_cast<TShapePointMZ*>(&Figure))
        DecodeTyped(Data, Size, FileType, *PointMZ);
    else if (auto* PointM = dynamic_cast<TShapePointM*>(&Figure))
        DecodeTyped(Data, Size, FileType, *PointM);
    else if (auto* Point = dynamic_cast<TShapePoint*>(&Figure))
        DecodeTyped(Data, Size, FileType, *Point);
    else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure))
        DecodeTyped(Data, Size, FileType, *Multipoint);
    else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(&Figure))
        DecodeTyped(Data, Size, FileType, *Multipart);
    else
        throw EShapeError(SShapeUnsupportedFormat);
}

bool IsUndefinedPointRecord(const std::uint8_t* Data, std::int64_t Size)
{
    constexpr std::int64_t PointSize = 4 + 2 * 8;
    if (Size < PointSize)
        return false;
    std::int32_t Type = 0;
    double X = 0, Y = 0;
    std::memcpy(&Type, Data, sizeof Type);
    std::memcpy(&X, Data + 4, sizeof X);
    std::memcpy(&Y, Data + 12, sizeof Y);
    return IsShapefileType(static_cast<TShapeType>(Type)) &&
           ShapeBaseType(static_cast<TShapeType>(Type)) == stPoint &&
           IsExactlyUndefined(TModelPoint{X, Y});
}

void EncodeShapeRecord(TShapeFigure& Figure, TShapeType FileType, std::vector<std::uint8_t>& Out,
                       TShapefileHeader& Ranges)
{
    TContentWriter Writer(Out);
    const bool HasZ = ShapeTypeHasZ(FileType);
    const bool HasM = ShapeTypeHasM(FileType);
    bool& ZSet = Ranges.ZRangeSet;
    bool& MSet = Ranges.MRangeSet;

    if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
        if (IsExactlyUndefined(Point->Position())) {
            Writer.Put(NullShape);
            return;
        }
        WidenBounds(Ranges, Point->Position(), Point->Position());
        Writer.Put(std::int32_t{FileType});
        Writer.Put(Point->PositionX());
        Writer.Put(Point->PositionY());
        if (HasZ) {
            Writer.Put(Point->GetZ());
            Widen(Ranges.Zmin, Ranges.Zmax, ZSet, Point->GetZ());
        }
        const double M = StoredMeasure(Point->GetM(), FileType);
        if (HasM && !std::isnan(M)) {
            Writer.Put(M);
            Widen(Ranges.Mmin, Ranges.Mmax, MSet, M);
        }
        return;
    }

    TModelPointDynArray Points;
    std::vector<std::int32_t> Starts;
    TDoubleDynArray Zs, Ms;
    if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        Points = Multipoint->GetAllPoints();
        if (HasZ)
            Zs = Multipoint->GetAllZs();
        if (HasM)
            Ms = Multipoint->GetAllMs();
    } else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(&Figure)) {
        const bool Close = IsPolygonShapeType(FileType);
        const TDoubleDynMatrix PartZs = HasZ ? Multipart->GetAllZs() : TDoubleDynMatrix{};
        const TDoubleDynMatrix PartMs = HasM ? Multipart->GetAllMs() : TDoubleDynMatrix{};
        const TModelPointDynMatrix& Parts = Multipart->GetAllPoints();
        for (std::size_t Part = 0; Part < Parts.size(); ++Part) {
            const TModelPointDynArray& Row = Parts[Part];
            if (Row.empty())
                continue;
            Starts.push_back(static_cast<std::int32_t>(Points.size()));
            Points.insert(Points.end(), Row.begin(), Row.end());
            // A ring handed over closed, or one that kept its closing vertex
            // for values of its own, is closed already.
            const bool CloseRow = Close && !shape_detail::IsClosedRing(Row) &&
                                  !(Row.size() > 1 && SameVertex(Row.front(), Row.back()) &&
                                    (!SameEnds(PartZs, Part) || !SameEnds(PartMs, Part)));
            if (CloseRow)
                Points.push_back(Row.front());
            auto Append = [&](const TDoubleDynMatrix& Values, TDoubleDynArray& To) {
                const TDoubleDynArray& Values1 = Values[Part];
                To.insert(To.end(), Values1.begin(), Values1.end());
                To.resize(Points.size(), 0.0);
                if (CloseRow && !Values1.empty())
                    To.back() = Values1.front();
            };
            if (HasZ)
                Append(PartZs, Zs);
            if (HasM)
                Append(PartMs, Ms);
        }
    } else {
        throw EShapeError(SShapeUnsupportedFormat);
    }
    if (Points.empty()) {
        Writer.Put(NullShape);
        return;
    }
    Zs.resize(HasZ ? Points.size() : 0, 0.0);
    Ms.resize(HasM ? Points.size() : 0, 0.0);
    for (double& M : Ms)
        M = StoredMeasure(M, FileType);
    // The measures of a type with heights may be left out: so are none.
    const bool PutMs =
        HasM && !std::all_of(Ms.begin(), Ms.end(), [](double M) { return std::isnan(M); });

    TRecordRanges Box;
    for (const TModelPoint& P : Points)
        Box.AddPoint(P);
    WidenBounds(Ranges, {Box.Box.Xmin, Box.Box.Ymin}, {Box.Box.Xmax, Box.Box.Ymax});
    Writer.Put(std::int32_t{FileType});
    Writer.PutBox(Box.Box);
    const bool Multipart = ShapeBaseType(FileType) != stMultipoint;
    if (Multipart)
        Writer.Put(static_cast<std::int32_t>(Starts.size()));
    Writer.Put(static_cast<std::int32_t>(Points.size()));
    if (Multipart)
        Writer.PutBytes(Starts.data(), Starts.size() * sizeof(std::int32_t));
    Writer.PutBytes(Points.data(), Points.size() * sizeof(TModelPoint));
    if (HasZ)
        PutValueBlock(Writer, Zs, Ranges.Zmin, Ranges.Zmax, ZSet);
    if (PutMs)
        PutValueBlock(Writer, Ms, Ranges.Mmin, Ranges.Mmax, MSet);
}

} // namespace ovl
