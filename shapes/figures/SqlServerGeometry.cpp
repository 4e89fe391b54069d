/*
 * Turns the binary form of a SQL Server geometry value into figures. ReadHeader checks the size
 * before it reads each table and notes where points, heights and measures lie; LinkShapes then
 * finds each shape's children and the end of its figures. ReadShape builds from shape 0 down and
 * is called again by ReadCollection for each member. A shape names its first figure and a figure
 * its first point, and each range ends where the next begins. The building steps read without size
 * checks, so they depend on those two calls and on the range checks in ShapeFigures and
 * FigurePoints.
 */
#include "shapes/figures/SqlServerGeometry.h"

#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapePoint.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace ovl {

namespace {

// ReadAt copies bytes straight into integers and doubles without swapping them, so the host must
// share the byte order of the data.
static_assert(std::endian::native == std::endian::little, "the values are little-endian");

// The length of a single point without height or measure: 6 bytes of header and 16 for its
// coordinates.
constexpr std::int64_t MinimumSize = 22;
constexpr std::int64_t SegmentSize = 38;
constexpr std::uint8_t SupportedVersion = 1;
constexpr std::uint8_t PropertyZ = 1;
constexpr std::uint8_t PropertyM = 2;
constexpr std::uint8_t PropertySinglePoint = 8;
constexpr std::uint8_t PropertySingleSegment = 16;
constexpr std::int64_t SqlBytesPerPoint = 16;
constexpr std::int64_t SqlBytesPerValue = 8;
// One byte that is not read here, then the 32-bit index of the figure's first point.
constexpr std::int64_t BytesPerFigure = 5;
constexpr std::int64_t BytesPerShape = 9;

// The shape types of the format.
enum TSqlShapeType : std::uint8_t {
    sstPoint = 1,
    sstLineString,
    sstPolygon,
    sstMultiPoint,
    sstMultiLineString,
    sstMultiPolygon,
    sstCollection
};

[[noreturn]] void Fail(const char* Message)
{
    throw ESqlGeometry(Message);
}

// Message must contain %d: without it find gives npos, and replace throws std::out_of_range
// instead of ESqlGeometry.
[[noreturn]] void FailWith(const char* Message, int Value)
{
    std::string Text = Message;
    Text.replace(Text.find("%d"), 2, std::to_string(Value));
    throw ESqlGeometry(Text);
}

[[noreturn]] void BadStructure()
{
    Fail(SSqlGeometryBadStructure);
}

// An entry of the shape table. Parent is an index into the same table, -1 for the root;
// FigureOffset is an index into the figure table, negative for an empty shape.
struct TShapeRecord {
    std::int32_t Parent;
    std::int32_t FigureOffset;
    std::uint8_t Type;
};

// One value: the header and tables checked against the size first, then
// the shapes built from the root down.
class TSqlGeometryReader {
public:
    // Only the pointer is kept, so the buffer must live until Read returns.
    TSqlGeometryReader(const std::uint8_t* Data, std::int64_t Size, int Mode,
                       std::uint64_t AllowedTypes)
        : FData(Data), FSize(Size), FSwap(Mode == SqlGeometrySwapXY), FAllowed(AllowedTypes)
    {
    }

    std::unique_ptr<TShapeFigure> Read()
    {
        ReadHeader();
        LinkShapes();
        if (FShapes.empty())
            return nullptr;
        // Any other Exception raised while the shapes are built becomes the bad structure error;
        // the reader's own messages pass unchanged.
        try {
            return ReadShape(0, 0);
        } catch (const ESqlGeometry&) {
            throw;
        } catch (const Exception&) {
            BadStructure();
        }
    }

private:
    // Values may lie at unaligned offsets, as a figure's index does one byte into its 5-byte
    // entry, so the bytes are copied instead of read through a cast pointer. Nothing is checked
    // here: Need must have covered the range before.
    template <class T> T ReadAt(std::int64_t Offset) const
    {
        T Value;
        std::memcpy(&Value, FData + Offset, sizeof Value);
        return Value;
    }

    void Need(std::int64_t Size) const
    {
        if (FSize < Size)
            Fail(SSqlGeometryIncomplete);
    }

    void ReadHeader()
    {
        // Covers the fixed fields and the point count, which are read before the full length can
        // be worked out. The first four bytes are not looked at.
        Need(MinimumSize);
        const std::uint8_t Version = FData[4];
        if (Version != SupportedVersion)
            FailWith(SSqlGeometryBadVersion, Version);
        const std::uint8_t Properties = FData[5];
        FHasZ = (Properties & PropertyZ) != 0;
        FHasM = (Properties & PropertyM) != 0;
        const bool SinglePoint = (Properties & PropertySinglePoint) != 0;
        const bool SingleSegment = !SinglePoint && (Properties & PropertySingleSegment) != 0;
        std::int64_t Offset = 6;
        if (SinglePoint || SingleSegment) {
            FPointCount = SinglePoint ? 1 : 2;
        } else {
            FPointCount = ReadAt<std::int32_t>(Offset);
            Offset += 4;
            if (FPointCount < 0)
                Fail(SSqlGeometryBadPointCount);
            if (FPointCount > SqlGeometryMaxPoints)
                Fail(SSqlGeometryTooManyPoints);
        }
        // All coordinate pairs come first, then all heights, then all measures. Three points with
        // both, after a stored count, lie at 10, their heights at 58, their measures at 82, and
        // the figure count at 106. The offsets are 64-bit, so a 32-bit count times an entry size
        // cannot overflow them.
        FPointsAt = Offset;
        FZsAt = FPointsAt + SqlBytesPerPoint * FPointCount;
        FMsAt = FZsAt + (FHasZ ? SqlBytesPerValue * FPointCount : 0);
        Offset = FMsAt + (FHasM ? SqlBytesPerValue * FPointCount : 0);
        if (SinglePoint || SingleSegment) {
            // Heights and measures follow the points here too.
            Need(SingleSegment ? std::max(SegmentSize, Offset) : Offset);
            // The short forms have no tables, so they get one root shape with one figure starting
            // at point 0, and the later steps treat both forms alike.
            FFigures = {0};
            FShapes = {{-1, 0, SinglePoint ? sstPoint : sstLineString}};
            return;
        }
        // This covers the points and values too, as they lie before Offset; PointAt, ZAt and MAt
        // do not check again.
        Need(Offset + 4);
        const std::int32_t FigureCount = ReadAt<std::int32_t>(Offset);
        Offset += 4;
        if (FigureCount < 0)
            Fail(SSqlGeometryBadFigureCount);
        if (FigureCount > SqlGeometryMaxFigures)
            Fail(SSqlGeometryTooManyFigures);
        // Comes before the resize, so that the bytes present bound the allocation. The added 4 is
        // the shape count that follows the figures.
        Need(Offset + BytesPerFigure * FigureCount + 4);
        FFigures.resize(static_cast<std::size_t>(FigureCount));
        for (std::int32_t& Figure : FFigures) {
            Figure = ReadAt<std::int32_t>(Offset + 1);
            Offset += BytesPerFigure;
        }
        const std::int32_t ShapeCount = ReadAt<std::int32_t>(Offset);
        Offset += 4;
        if (ShapeCount < 0)
            BadStructure();
        // Shapes have no maximum count of their own; this check limits them, at 9 bytes each.
        // Bytes after the last shape are ignored.
        Need(Offset + BytesPerShape * ShapeCount);
        FShapes.resize(static_cast<std::size_t>(ShapeCount));
        for (TShapeRecord& Shape : FShapes) {
            Shape.Parent = ReadAt<std::int32_t>(Offset);
            Shape.FigureOffset = ReadAt<std::int32_t>(Offset + 4);
            Shape.Type = FData[Offset + 8];
            Offset += BytesPerShape;
        }
    }

    // A child comes after its parent, so the tree has no cycle; the first
    // shape is the one root.
    void LinkShapes()
    {
        FChildren.assign(FShapes.size(), {});
        for (std::size_t i = 0; i < FShapes.size(); ++i) {
            const std::int32_t Parent = FShapes[i].Parent;
            // Shape 2 may name 0 or 1 as its parent, but not itself or a later shape. The test
            // also keeps the index into FChildren valid.
            if (i == 0 ? Parent != -1 : Parent < 0 || static_cast<std::size_t>(Parent) >= i)
                BadStructure();
            if (i > 0)
                FChildren[static_cast<std::size_t>(Parent)].push_back(static_cast<int>(i));
        }
        // Where each shape's figures end: the next shape that has figures.
        FFiguresEnd.assign(FShapes.size(), static_cast<std::int32_t>(FFigures.size()));
        // Runs backwards so that a shape without figures passes on the end found behind it.
        // Offsets 0, 0, -1, 2 with 3 figures give the ends 0, 2, 2, 3: shape 1 has figures 0 and
        // 1, shape 3 has figure 2, and shape 0, a container here, has none of its own.
        for (std::size_t i = FShapes.size(); i-- > 1;)
            FFiguresEnd[i - 1] =
                FShapes[i].FigureOffset >= 0 ? FShapes[i].FigureOffset : FFiguresEnd[i];
    }

    const TShapeRecord& Shape(int Index) const { return FShapes[static_cast<std::size_t>(Index)]; }

    // Figures [First, Last) of a shape: up to the next shape's first figure.
    void ShapeFigures(int Index, int& First, int& Last) const
    {
        const int Count = static_cast<int>(FFigures.size());
        First = Shape(Index).FigureOffset;
        Last = FFiguresEnd[static_cast<std::size_t>(Index)];
        if (First < 0) // an empty shape
            First = Last = Count;
        // Offsets that run backwards or past the table stop here, so callers can index FFigures
        // with any figure in the range.
        if (First > Last || Last > Count)
            BadStructure();
    }

    // Points [First, Last) of a figure: up to the next figure's first point.
    void FigurePoints(int Figure, int& First, int& Last) const
    {
        // With starts 0 and 4 and 7 points in all, figure 0 is [0, 4) and figure 1 is [4, 7).
        // Figure itself must be a valid index, which the ranges from ShapeFigures ensure.
        const auto Index = static_cast<std::size_t>(Figure);
        First = FFigures[Index];
        Last = Index + 1 < FFigures.size() ? FFigures[Index + 1] : FPointCount;
        if (First < 0 || First > Last || Last > FPointCount)
            BadStructure();
    }

    // A shape without figures raises bad structure. If the last figure is empty, the result can
    // equal FPointCount, so ReadPoint compares it before reading.
    int FirstPoint(int ShapeIndex) const
    {
        int First = 0, Last = 0;
        ShapeFigures(ShapeIndex, First, Last);
        if (First >= Last)
            BadStructure();
        int Point = 0, End = 0;
        FigurePoints(First, Point, End);
        return Point;
    }

    TModelPoint PointAt(int Index) const
    {
        const std::int64_t At = FPointsAt + SqlBytesPerPoint * Index;
        const double X = ReadAt<double>(At);
        const double Y = ReadAt<double>(At + 8);
        return FSwap ? TModelPoint{Y, X} : TModelPoint{X, Y};
    }
    // Meaningful only when FHasZ is set, as MAt is with FHasM: the offset of an absent column is
    // where the next data begins.
    double ZAt(int Index) const { return ReadAt<double>(FZsAt + SqlBytesPerValue * Index); }
    double MAt(int Index) const { return ReadAt<double>(FMsAt + SqlBytesPerValue * Index); }

    bool Allowed(int Code) const
    {
        // Bit number Code of the mask admits that type, and the stCollectionAny bit admits every
        // type.
        return (FAllowed >> Code & 1) != 0 || (FAllowed >> stCollectionAny & 1) != 0;
    }

    // The first class of Base whose data is present and whose code is allowed.
    TShapeType Choose(TShapeType Base) const
    {
        const int MZ = Base + 10, M = Base + 20, Z = Base + 30;
        // The order decides, and 0 marks a choice that does not apply. Data with heights only
        // tries Z, then MZ, then the plain type, which drops the heights; data with both tries MZ,
        // Z, M and then the plain type.
        const int Preferred[] = {
            FHasZ && FHasM && Allowed(MZ) ? MZ : 0, FHasZ && Allowed(Z) ? Z : 0,
            FHasZ && Allowed(MZ) ? MZ : 0,          FHasM && Allowed(M) ? M : 0,
            FHasM && Allowed(MZ) ? MZ : 0,          Allowed(Base) ? Base : 0};
        for (int Code : Preferred)
            if (Code)
                return static_cast<TShapeType>(Code);
        BadStructure();
    }

    // Points [First, Last) with their values where both the data and Shape
    // carry them.
    void Collect(int First, int Last, const TShapeFigure& Shape, TModelPointDynArray& Points,
                 TDoubleDynArray& Ms, TDoubleDynArray& Zs) const
    {
        // The class chosen may have no place for values in the data, as when only the plain type
        // is allowed; these are skipped and their arrays stay empty.
        const bool WantZ = FHasZ && Shape.HasZ();
        const bool WantM = FHasM && Shape.HasM();
        for (int i = First; i < Last; ++i) {
            Points.push_back(PointAt(i));
            if (WantZ)
                Zs.push_back(ZAt(i));
            if (WantM)
                Ms.push_back(MAt(i));
        }
    }

    std::unique_ptr<TShapeFigure> ReadPoint(int Index) const
    {
        const int At = FirstPoint(Index);
        if (At >= FPointCount)
            BadStructure();
        auto Figure = CreateShapeByType(Choose(stPoint), nullptr);
        auto& Point = static_cast<TShapePoint&>(*Figure);
        Point.SetPosition(PointAt(At));
        if (FHasZ)
            Point.SetZ(ZAt(At));
        if (FHasM)
            Point.SetM(MAt(At));
        return Figure;
    }

    // A polyline or polygon: one part per figure of the ranges [First, Last).
    std::unique_ptr<TShapeFigure>
    ReadMultipart(TShapeType Base, const std::vector<std::pair<int, int>>& Ranges) const
    {
        auto Figure = CreateShapeByType(Choose(Base), nullptr);
        TModelPointDynMatrix Points;
        TDoubleDynMatrix Ms, Zs;
        for (const auto& [First, Last] : Ranges)
            for (int f = First; f < Last; ++f) {
                int Point = 0, End = 0;
                FigurePoints(f, Point, End);
                // Each figure adds a row to all three matrices, even without points or values, so
                // that the rows match by index.
                Points.emplace_back();
                Ms.emplace_back();
                Zs.emplace_back();
                Collect(Point, End, *Figure, Points.back(), Ms.back(), Zs.back());
            }
        // Where no values were collected, Ms or Zs still has one empty row per part, so an empty
        // matrix is passed instead.
        static_cast<TShapeMultipart&>(*Figure).SetAllPointsMZ(
            Points, FHasM && Figure->HasM() ? Ms : TDoubleDynMatrix{},
            FHasZ && Figure->HasZ() ? Zs : TDoubleDynMatrix{});
        return Figure;
    }

    std::pair<int, int> FiguresOf(int Index) const
    {
        std::pair<int, int> Range;
        ShapeFigures(Index, Range.first, Range.second);
        return Range;
    }

    std::unique_ptr<TShapeFigure> ReadMultipoint(int Index) const
    {
        const auto& Children = FChildren[static_cast<std::size_t>(Index)];
        for (int Child : Children)
            if (Shape(Child).Type != sstPoint)
                FailWith(SSqlGeometryBadShapeType, Shape(Child).Type);
        auto Figure = CreateShapeByType(Choose(stMultipoint), nullptr);
        TModelPointDynArray Points;
        TDoubleDynArray Ms, Zs;
        if (!Children.empty()) {
            // The children's figures are the multipoint's own.
            const int First = FirstPoint(Children.front());
            // Takes one point per child, consecutively from the first child's: 4 children starting
            // at point 3 give [3, 7). The sum is 64-bit, so it can be compared with FPointCount
            // before it is cast to int.
            const std::int64_t Last = static_cast<std::int64_t>(First) + Children.size();
            if (Last > FPointCount)
                BadStructure();
            Collect(First, static_cast<int>(Last), *Figure, Points, Ms, Zs);
        }
        static_cast<TShapeMultipoint&>(*Figure).SetAllPointsMZ(Points, Ms, Zs);
        return Figure;
    }

    // One part per child line string: the points of its first figure.
    std::unique_ptr<TShapeFigure> ReadMultiLineString(int Index) const
    {
        std::vector<std::pair<int, int>> Ranges;
        for (int Child : FChildren[static_cast<std::size_t>(Index)]) {
            if (Shape(Child).Type != sstLineString)
                FailWith(SSqlGeometryBadShapeType, Shape(Child).Type);
            auto [First, Last] = FiguresOf(Child);
            // A child with figures [2, 5) gives (2, 3). An empty child has First equal to Last, so
            // its range stays empty and adds no part.
            Ranges.emplace_back(First, std::min(Last, First + 1));
        }
        return ReadMultipart(stPolyline, Ranges);
    }

    // The members' common dimension, or 4 (any) when they differ.
    static int MembersDimension(const TShapeList& Members)
    {
        // Stays plain when there are no members to ask.
        int Dimension = ShapeDimensionPlain;
        for (std::size_t i = 0; i < Members.size(); ++i) {
            const int Own = ShapeTypeDimension(Members[i]->GetShapeType());
            if (i == 0)
                Dimension = Own;
            else if (Own != Dimension)
                return ShapeDimensionAny;
        }
        return Dimension;
    }

    // A multipolygon or collection of the class that admits its members.
    std::unique_ptr<TShapeFigure> ReadCollection(int Index, int Depth) const
    {
        TShapeList Members;
        // Members are built first because their dimension decides the class of the container.
        for (int Child : FChildren[static_cast<std::size_t>(Index)])
            Members.push_back(ReadShape(Child, Depth + 1));
        const int Dimension = MembersDimension(Members);
        // Kept only for a collection whose members differ in dimension. The mask is not consulted
        // for containers; it acts on the points, lines and polygons through Choose.
        TShapeType Code = stCollectionAny;
        if (Shape(Index).Type == sstMultiPolygon)
            Code = ShapeTypeOf(stMultiPolygon, Dimension);
        else if (Dimension != ShapeDimensionAny)
            Code = ShapeTypeOf(stCollection, Dimension);
        auto Figure = CreateShapeByType(Code, nullptr);
        static_cast<TShapeCollection&>(*Figure).AddShapes(std::move(Members));
        return Figure;
    }

    std::unique_ptr<TShapeFigure> ReadShape(int Index, int Depth) const
    {
        // The order of parents rules out cycles but not long chains, in which each shape is the
        // child of the one before. This bounds the recursion; the root has depth 0.
        if (Depth > SqlGeometryMaxDepth)
            BadStructure();
        switch (Shape(Index).Type) {
        case sstPoint:
            return ReadPoint(Index);
        case sstLineString:
            return ReadMultipart(stPolyline, {FiguresOf(Index)});
        case sstPolygon:
            return ReadMultipart(stPolygon, {FiguresOf(Index)});
        case sstMultiPoint:
            return ReadMultipoint(Index);
        case sstMultiLineString:
            return ReadMultiLineString(Index);
        case sstMultiPolygon:
        case sstCollection:
            return ReadCollection(Index, Depth);
        }
        // Type bytes are not checked when the table is read, so an unknown one is reported here,
        // when its shape is reached.
        FailWith(SSqlGeometryBadShapeType, Shape(Index).Type);
    }

    const std::uint8_t* FData;
    std::int64_t FSize;
    bool FSwap;
    std::uint64_t FAllowed;
    bool FHasZ = false;
    bool FHasM = false;
    std::int32_t FPointCount = 0;
    // Byte offsets from FData to the first point, height and measure, set by ReadHeader.
    std::int64_t FPointsAt = 0;
    std::int64_t FZsAt = 0;
    std::int64_t FMsAt = 0;
    std::vector<std::int32_t> FFigures;
    std::vector<TShapeRecord> FShapes;
    std::vector<std::vector<int>> FChildren;
    std::vector<std::int32_t> FFiguresEnd;
};

} // namespace

std::unique_ptr<TShapeFigure> GetShapeFiguresFromData(const std::uint8_t* Data, std::int64_t Size,
                                                      int Mode, std::uint64_t AllowedTypes)
{
    // Tested before the pointer, so an empty vector, whose data() may be null, gives nullptr and
    // not the error for absent data.
    if (Size <= 0)
        return nullptr;
    if (!Data)
        Fail(SSqlGeometryNoData);
    return TSqlGeometryReader(Data, Size, Mode, AllowedTypes).Read();
}

std::unique_ptr<TShapeFigure> GetShapeFiguresFromData(const std::vector<std::uint8_t>& Bytes,
                                                      int Mode, std::uint64_t AllowedTypes)
{
    return GetShapeFiguresFromData(Bytes.data(), static_cast<std::int64_t>(Bytes.size()), Mode,
                                   AllowedTypes);
}

} // namespace ovl
