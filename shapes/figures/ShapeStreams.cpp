/*
 * Saves a figure's geometry as named property items and reads it back, and also reads geometry
 * from compact binary records. Each form has its own reader class, which tells the figure's kind
 * by dynamic_cast, fills a TShapeGeometry and recurses for the members of a collection.
 * ApplyGeometry then hands the finished result to the figure, so a read that throws has not
 * touched it. SaveFigure and TPropertyReader must agree on names, directory layout and value
 * order. The figure's type code is known before its body is read, since it decides the keys and
 * which value rows exist.
 */
#include "shapes/figures/ShapeStreams.h"

#include "base/streams/PropertyStream.h"
#include "base/streams/StreamHelpers.h"
#include "platform/io/Stream.h"
#include "shapes/figures/ShapeCollection.h"
#include "shapes/figures/ShapeError.h"
#include "shapes/figures/ShapeFactories.h"
#include "shapes/figures/ShapeMultipart.h"
#include "shapes/figures/ShapeMultipoint.h"
#include "shapes/figures/ShapePoint.h"

#include <bit>
#include <cstring>
#include <string>

namespace ovl {

namespace {

// SaveFigure and TPropertyReader both build on these names. An item that is not found reads as 0
// and a directory that is not found is passed over, so a name changed on one side only would lose
// data without an error.
const std::string ShapeTypeItem = "ShapeType";
const std::string PartNumberItem = "PartNumber";
const std::string PointNumberItem = "PointNumber";
const std::string ShapeNumberItem = "ShapeNumber";
const std::string PartPrefix = "Part_";
const std::string PointPrefix = "Points_";
// A format whose index CreateDir and OpenDir take as an argument, while part and point names are
// joined with std::to_string.
constexpr const char* MemberDir = "Shape_%d";

// Bytes of the bounds and of a value block's range, which records carry and
// nobody reads.
constexpr std::int64_t RecordBoundsSize = 32;
constexpr std::int64_t RecordRangeSize = 16;

// The key array has 41 entries and a code is a byte, so 41 to 255 give an empty string instead of
// indexing past the end.
std::string KeyOf(TShapeType Code)
{
    return Code < ShapeTypeKeys.size() ? std::string(ShapeTypeKeys[Code]) : std::string();
}

std::string OldKeyOf(TShapeType Code)
{
    return Code < ShapeTypeOldKeys.size() ? std::string(ShapeTypeOldKeys[Code]) : std::string();
}

// What one read gives a figure, applied in one step once all was read: one
// row per part (a multipoint's points in one row, a point's in one of one);
// value rows only for the values the figure carries.
struct TShapeGeometry {
    TModelPointDynMatrix Points;
    TDoubleDynMatrix Ms;
    TDoubleDynMatrix Zs;
    // New figures that reach the collection only in ApplyGeometry; if a later member fails to
    // read, they are destroyed with this struct.
    TShapeList Members;
    /// The points and values in one row each, to be cut by PartCounts.
    bool CutByCounts = false;
    // Points per part, in part order, used only with CutByCounts: 7 points with counts 3 and 4
    // make parts of points 0 to 2 and 3 to 6.
    TIntegerDynArray PartCounts;
};

// Sizes one row of the points and of the carried values alike, so that one index serves all three.
// ResizeRows must have made the row with the same HasM and HasZ, because Row is not checked here.
void ResizeRow(TShapeGeometry& G, std::size_t Row, std::size_t Count, bool HasM, bool HasZ)
{
    G.Points[Row].resize(Count);
    if (HasM)
        G.Ms[Row].resize(Count);
    if (HasZ)
        G.Zs[Row].resize(Count);
}

void ResizeRows(TShapeGeometry& G, std::size_t Rows, bool HasM, bool HasZ)
{
    G.Points.resize(Rows);
    if (HasM)
        G.Ms.resize(Rows);
    if (HasZ)
        G.Zs.resize(Rows);
}

// The geometry of a point at (0, 0) with values 0.
TShapeGeometry OnePoint(bool HasM, bool HasZ)
{
    TShapeGeometry G;
    ResizeRows(G, 1, HasM, HasZ);
    ResizeRow(G, 0, 1, HasM, HasZ);
    return G;
}

// The figure a read starts with has depth 0 and each collection adds 1 for its members, so depth
// 64 still passes and 65 throws. This bounds the recursion of both readers.
void CheckDepth(int Depth)
{
    if (Depth > ShapeStreamMaxDepth)
        throw EShapeError(SShapeStreamTooDeep);
}

// Turns a matrix of at most one row into that row. A figure without the value has no row at all,
// and calling front() on an empty matrix would be undefined.
TDoubleDynArray FlatRow(const TDoubleDynMatrix& Rows)
{
    return Rows.empty() ? TDoubleDynArray() : Rows.front();
}

// The one place where read geometry enters a figure. G must have the layout its kind expects: a
// single value for a point, one row for a multipoint, and rows per part or one row with counts for
// a multipart. A class derived from one of the four kinds takes the branch of its base.
void ApplyGeometry(TShapeFigure& Figure, TShapeGeometry G)
{
    if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
        // Groups the setters below into one update. EndUpdate has to run on the error path too, or
        // the figure would stay in its updating state.
        Point->BeginUpdate(&SShapeChangeCoordinates);
        try {
            // OnePoint gave every carried value its row of one, and at() would throw rather than
            // read past a row that is missing.
            Point->SetPosition(G.Points.at(0).at(0));
            if (Figure.HasM())
                Point->SetM(G.Ms.at(0).at(0));
            if (Figure.HasZ())
                Point->SetZ(G.Zs.at(0).at(0));
        } catch (...) {
            Point->EndUpdate();
            throw;
        }
        Point->EndUpdate();
    } else if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        const TModelPointDynArray Points = G.Points.empty() ? TModelPointDynArray() : G.Points[0];
        Multipoint->SetAllPointsMZ(Points, FlatRow(G.Ms), FlatRow(G.Zs));
    } else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(&Figure)) {
        if (G.CutByCounts)
            Multipart->SetAllPointsMZ(G.Points.at(0), G.PartCounts, FlatRow(G.Ms), FlatRow(G.Zs));
        else
            Multipart->SetAllPointsMZ(G.Points, G.Ms, G.Zs);
    } else if (auto* Collection = dynamic_cast<TShapeCollection*>(&Figure)) {
        // All members are checked before Clear, so one that is not admitted leaves the collection
        // with its old members.
        for (const auto& Member : G.Members)
            if (!Collection->IsAllowedShapeType(Member->GetShapeType()))
                throw EShapeError(SShapeUnsupportedFormat);
        Collection->CheckNotReadOnly();
        Collection->BeginUpdate(&SShapeChangeCoordinates);
        try {
            Collection->Clear();
            Collection->AddShapes(std::move(G.Members));
        } catch (...) {
            Collection->EndUpdate();
            throw;
        }
        Collection->EndUpdate();
    } else {
        throw EShapeError(SShapeUnsupportedFormat);
    }
}

// -- Property-stream form ------------------------------------------------------------

void WriteValues(TPropertyStream& S, const std::string& Name, bool HasM, bool HasZ,
                 const TModelPoint& P, double M, double Z)
{
    // The height goes before the measure in these calls. ReadValues must keep the same order, or
    // the two values would be swapped on reading; compact records store them the other way round.
    if (HasM && HasZ)
        S.WriteXYZM(Name, P.X, P.Y, Z, M);
    else if (HasM)
        S.WriteXYM(Name, P.X, P.Y, M);
    else if (HasZ)
        S.WriteXYZ(Name, P.X, P.Y, Z);
    else
        S.WriteXY(Name, P.X, P.Y);
}

// False, and the outputs untouched, when the item is absent.
bool ReadValues(TPropertyStream& S, const std::string& Name, bool HasM, bool HasZ, TModelPoint& P,
                double& M, double& Z)
{
    double X = 0, Y = 0, ReadM = 0, ReadZ = 0;
    bool Found = false;
    if (HasM && HasZ)
        Found = S.ReadXYZM(Name, X, Y, ReadZ, ReadM);
    else if (HasM)
        Found = S.ReadXYM(Name, X, Y, ReadM);
    else if (HasZ)
        Found = S.ReadXYZ(Name, X, Y, ReadZ);
    else
        Found = S.ReadXY(Name, X, Y);
    if (Found) {
        P = {X, Y};
        M = ReadM;
        Z = ReadZ;
    }
    return Found;
}

// Writes the points of one part (or of a multipoint) with their count.
void WritePointItems(TPropertyStream& S, const TModelPointDynArray& Points,
                     const TDoubleDynArray& Ms, const TDoubleDynArray& Zs, bool HasM, bool HasZ)
{
    S.WriteInteger(PointNumberItem, static_cast<std::int32_t>(Points.size()), 0);
    // A value the figure lacks is passed as 0.0 without indexing, since its array may then be
    // empty.
    for (std::size_t i = 0; i < Points.size(); ++i)
        WriteValues(S, PointPrefix + std::to_string(i), HasM, HasZ, Points[i], HasM ? Ms[i] : 0.0,
                    HasZ ? Zs[i] : 0.0);
}

// Opens the directory of Key (and of OldKey when that is absent), when
// asked to; false when none was opened but one was asked for.
bool EnterKey(TPropertyStream& S, bool SubDir, const std::string& Key, const std::string& OldKey)
{
    if (!SubDir)
        return true;
    // For code 13 this tries "Polyline_MZ" and then "PolylineZ". An empty name is not tried, and
    // after a false result there is nothing to close.
    if (!Key.empty() && S.OpenDir(Key))
        return true;
    return !OldKey.empty() && S.OpenDir(OldKey);
}

// Reads one figure, with whatever it nests, from a property stream. The stream's current directory
// is shared state: a branch closes what it opened before it returns, so that the caller's next
// name is looked up in the right directory. An object serves a single read, because FSpare is used
// up along the way.
class TPropertyReader {
public:
    explicit TPropertyReader(TPropertyStream& AStream) : FS(AStream) {}

    TShapeGeometry Read(TShapeFigure& Figure, bool SubDir, int Depth)
    {
        CheckDepth(Depth);
        const TShapeType Code = Figure.GetShapeType();
        const bool HasM = Figure.HasM();
        const bool HasZ = Figure.HasZ();
        TShapeGeometry G;
        if (dynamic_cast<TShapePoint*>(&Figure)) {
            // A point at (0, 0) with values 0 may be stored as nothing.
            G = OnePoint(HasM, HasZ);
            // Read into locals because G.Ms and G.Zs have no row to write to when the figure lacks
            // that value.
            double M = 0, Z = 0;
            if (!ReadValues(FS, KeyOf(Code), HasM, HasZ, G.Points[0][0], M, Z)) {
                const std::string OldKey = OldKeyOf(Code);
                if (!OldKey.empty())
                    ReadValues(FS, OldKey, HasM, HasZ, G.Points[0][0], M, Z);
            }
            if (HasM)
                G.Ms[0][0] = M;
            if (HasZ)
                G.Zs[0][0] = Z;
        } else if (dynamic_cast<TShapeMultipoint*>(&Figure)) {
            // The empty geometry returned here still goes through ApplyGeometry, so the figure
            // ends up without points instead of keeping its old ones. This mirrors SaveFigure,
            // which writes no directory for an empty multipoint.
            if (!EnterKey(FS, SubDir, KeyOf(Code), OldKeyOf(Code)))
                return G;
            ResizeRows(G, 1, HasM, HasZ);
            ReadPointItems(G, 0, HasM, HasZ);
            if (SubDir)
                FS.Close();
        } else if (dynamic_cast<TShapeMultipart*>(&Figure)) {
            if (!EnterKey(FS, SubDir, KeyOf(Code), OldKeyOf(Code)))
                return G;
            const int Parts = ReadCount(PartNumberItem);
            // Rows for all parts are made up front, so a missing directory leaves an empty part in
            // its place: with "Part_1" absent out of three, "Part_2" still lands in row 2.
            ResizeRows(G, static_cast<std::size_t>(Parts), HasM, HasZ);
            for (int Part = 0; Part < Parts; ++Part) {
                if (!FS.OpenDir(PartPrefix + std::to_string(Part)))
                    continue;
                ReadPointItems(G, static_cast<std::size_t>(Part), HasM, HasZ);
                FS.Close();
            }
            if (SubDir)
                FS.Close();
        } else if (dynamic_cast<TShapeCollection*>(&Figure)) {
            if (!EnterKey(FS, SubDir, KeyOf(Code), std::string()))
                return G;
            const int Count = ReadCount(ShapeNumberItem);
            for (int i = 0; i < Count; ++i) {
                // Unlike a part, a missing member leaves no gap: with "Shape_1" absent out of
                // three, Members holds two figures.
                if (!FS.OpenDir(MemberDir, i))
                    continue;
                // A member's type and body lie directly in its own directory, hence no
                // subdirectory. Recursing on this same object carries the allowance and the depth
                // along.
                G.Members.push_back(ReadFigure(false, nullptr, Depth + 1));
                FS.Close();
            }
            if (SubDir)
                FS.Close();
        } else {
            throw EShapeError(SShapeUnsupportedFormat);
        }
        return G;
    }

    // The type item is read from the current directory before Read opens the key's directory. Read
    // is an argument of ApplyGeometry and so has finished before any of the new figure's geometry
    // is set.
    std::unique_ptr<TShapeFigure> ReadFigure(bool SubDir, IFigureEvents* Events, int Depth)
    {
        auto Figure = CreateShapeByType(FS.ReadByte(ShapeTypeItem, 0), Events);
        ApplyGeometry(*Figure, Read(*Figure, SubDir, Depth));
        return Figure;
    }

private:
    // A count item; what it counts beyond the stored items of the current
    // directory draws on the reader's allowance.
    int ReadCount(const std::string& Name)
    {
        const std::int32_t Count = FS.ReadInteger(Name, 0);
        if (Count <= 0)
            return 0;
        const std::int64_t Stored = FS.Count();
        // With 3 stored items a count of 5 takes 2 from FSpare, while a count of 3 or less takes
        // nothing. The check comes before the caller sizes its rows by the result.
        if (Count > Stored) {
            FSpare -= Count - Stored;
            if (FSpare < 0)
                throw EShapeError(SShapeStreamBadCount);
        }
        return Count;
    }

    void ReadPointItems(TShapeGeometry& G, std::size_t Row, bool HasM, bool HasZ)
    {
        const int Count = ReadCount(PointNumberItem);
        ResizeRow(G, Row, static_cast<std::size_t>(Count), HasM, HasZ);
        double M = 0, Z = 0;
        for (int i = 0; i < Count; ++i) {
            const std::size_t I = static_cast<std::size_t>(i);
            // For an absent point M and Z still hold the previous point's values, so the loop must
            // go on without storing them; the row keeps the zeros from its resize.
            if (!ReadValues(FS, PointPrefix + std::to_string(i), HasM, HasZ, G.Points[Row][I], M,
                            Z))
                continue;
            if (HasM)
                G.Ms[Row][I] = M;
            if (HasZ)
                G.Zs[Row][I] = Z;
        }
    }

    TPropertyStream& FS;
    // Shared by all counts of one read, nested members included, so that many small excesses
    // cannot add up past the limit. Using it up to exactly 0 is still accepted.
    std::int64_t FSpare = ShapeStreamMaxUnstoredItems;
};

// Writes the layout TPropertyReader expects and calls itself for the members of a collection. A
// point is a single item under its key, so WriteSubDir has no effect on it.
void SaveFigure(TPropertyStream& S, TShapeFigure& Figure, bool WriteShapeType, bool WriteSubDir)
{
    const TShapeType Code = Figure.GetShapeType();
    const bool HasM = Figure.HasM();
    const bool HasZ = Figure.HasZ();
    if (WriteShapeType)
        S.WriteByte(ShapeTypeItem, Code, 0);
    const std::string Key = KeyOf(Code);
    if (auto* Point = dynamic_cast<TShapePoint*>(&Figure)) {
        WriteValues(S, Key, HasM, HasZ, Point->Position(), Point->GetM(), Point->GetZ());
        return;
    }
    if (auto* Multipoint = dynamic_cast<TShapeMultipoint*>(&Figure)) {
        // The early returns for empty figures come before CreateDir, so no directory is left open
        // when the Close at the end is skipped.
        if (Multipoint->PointNumber() == 0)
            return;
        if (WriteSubDir)
            S.CreateDir(Key);
        WritePointItems(S, Multipoint->GetAllPoints(), Multipoint->GetAllMs(),
                        Multipoint->GetAllZs(), HasM, HasZ);
    } else if (auto* Multipart = dynamic_cast<TShapeMultipart*>(&Figure)) {
        if (Multipart->PartNumber() == 0)
            return;
        if (WriteSubDir)
            S.CreateDir(Key);
        S.WriteInteger(PartNumberItem, Multipart->PartNumber(), 0);
        // Fetched once for all parts; inside the loop each part takes only its own row.
        const TDoubleDynMatrix Ms = Multipart->GetAllMs();
        const TDoubleDynMatrix Zs = Multipart->GetAllZs();
        for (int Part = 0; Part < Multipart->PartNumber(); ++Part) {
            const auto Row = static_cast<std::size_t>(Part);
            S.CreateDir(PartPrefix + std::to_string(Part));
            // Rows are indexed only for values the code carries, as the matrices need not have a
            // row per part otherwise.
            WritePointItems(S, Multipart->GetPartPoints(Part), HasM ? Ms[Row] : TDoubleDynArray(),
                            HasZ ? Zs[Row] : TDoubleDynArray(), HasM, HasZ);
            S.Close();
        }
    } else if (auto* Collection = dynamic_cast<TShapeCollection*>(&Figure)) {
        if (Collection->GetShapeNumber() == 0)
            return;
        if (WriteSubDir)
            S.CreateDir(Key);
        S.WriteInteger(ShapeNumberItem, Collection->GetShapeNumber(), 0);
        for (int i = 0; i < Collection->GetShapeNumber(); ++i) {
            S.CreateDir(MemberDir, i);
            // Members carry their type, because reading must create each figure from it, and no
            // directory of their own key, since "Shape_0", "Shape_1" and so on already separate
            // them.
            SaveFigure(S, *Collection->GetShape(i), true, false);
            S.Close();
        }
    } else {
        return;
    }
    if (WriteSubDir)
        S.Close();
}

// -- Compact records -----------------------------------------------------------------

static_assert(std::endian::native == std::endian::little, "records are read in place");

// Reads records strictly front to back from the stream's position. A record holds no length of its
// own, so each branch must consume exactly its body, skipped bounds and ranges included; one byte
// too few or too many would misread every member that follows.
class TRecordReader {
public:
    explicit TRecordReader(TStream& AStream) : FS(AStream) {}

    std::unique_ptr<TShapeFigure> ReadFigure(IFigureEvents* Events, int Depth)
    {
        auto Figure = CreateShapeByType(ReadStreamByte(FS), Events);
        ApplyGeometry(*Figure, Read(*Figure, Depth));
        return Figure;
    }

    TShapeGeometry Read(TShapeFigure& Figure, int Depth)
    {
        CheckDepth(Depth);
        const bool HasM = Figure.HasM();
        const bool HasZ = Figure.HasZ();
        TShapeGeometry G;
        if (dynamic_cast<TShapePoint*>(&Figure)) {
            G = OnePoint(HasM, HasZ);
            G.Points[0][0] = ReadPoints(1)[0];
            // The one value of a point is its measure, or its height for 31;
            // 11 has both, the height second.
            if (HasM)
                G.Ms[0][0] = ReadStreamDouble(FS);
            if (HasZ)
                G.Zs[0][0] = ReadStreamDouble(FS);
        } else if (dynamic_cast<TShapeMultipoint*>(&Figure)) {
            // 16 bytes per point. After the count, a linestring of code 12 with 2 points takes 32
            // bytes of bounds, 32 of points and two value blocks of 16 + 2 * 8 = 32 each, 128 in
            // all.
            const std::int64_t Count = ReadCount(16);
            SkipStreamBytes(FS, RecordBoundsSize);
            G.Points.push_back(ReadPoints(Count));
            if (HasM)
                G.Ms.push_back(ReadBlock(Count));
            if (HasZ)
                G.Zs.push_back(ReadBlock(Count));
        } else if (dynamic_cast<TShapeMultipart*>(&Figure)) {
            const std::int64_t Count = ReadCount(16);
            // Both counts stand before the bounds, so they are read together and the part counts
            // themselves only after the points.
            const std::int64_t Parts = ReadCount(4);
            SkipStreamBytes(FS, RecordBoundsSize);
            G.Points.push_back(ReadPoints(Count));
            G.PartCounts.resize(static_cast<std::size_t>(Parts));
            ReadArray(G.PartCounts.data(), Parts);
            G.CutByCounts = true;
            // Heights follow the measures only where both are carried; a
            // height-only code has no block.
            if (HasM)
                G.Ms.push_back(ReadBlock(Count));
            if (HasM && HasZ)
                G.Zs.push_back(ReadBlock(Count));
        } else if (dynamic_cast<TShapeCollection*>(&Figure)) {
            // A member takes at least its code byte, so the rest of the stream in bytes is the
            // upper limit for the count.
            const std::int64_t Count = ReadCount(1);
            for (std::int64_t i = 0; i < Count; ++i)
                G.Members.push_back(ReadFigure(nullptr, Depth + 1));
        } else {
            throw EShapeError(SShapeUnsupportedFormat);
        }
        return G;
    }

private:
    // A count whose items of ItemSize bytes each the rest of the stream can
    // hold.
    std::int64_t ReadCount(std::int64_t ItemSize)
    {
        const std::int64_t Count = ReadStreamInteger(FS);
        // With 100 bytes left and 16 per item, 100 / 16 gives 6, so a count of 7 is refused. This
        // is only an upper limit, as other data may share those bytes, but it keeps the
        // allocations that follow in proportion to the stream.
        if (Count < 0 || Count > (FS.Size() - FS.Position()) / ItemSize)
            throw EReadError(SStreamReadError);
        return Count;
    }

    template <class T> void ReadArray(T* Data, std::int64_t Count)
    {
        // data() of an empty vector may be null, so nothing is requested for a count of 0.
        if (Count > 0)
            FS.ReadBuffer(Data, Count * static_cast<std::int64_t>(sizeof(T)));
    }

    TModelPointDynArray ReadPoints(std::int64_t Count)
    {
        // Points are read straight into the array as pairs of doubles, which works only while the
        // struct has no padding or further fields.
        static_assert(sizeof(TModelPoint) == 16);
        TModelPointDynArray Points(static_cast<std::size_t>(Count));
        ReadArray(Points.data(), Count);
        return Points;
    }

    // A value block: its range, then one value per point.
    TDoubleDynArray ReadBlock(std::int64_t Count)
    {
        // Count was already checked at 16 bytes per point, so the 8 bytes per value allocated here
        // need no check of their own.
        SkipStreamBytes(FS, RecordRangeSize);
        TDoubleDynArray Values(static_cast<std::size_t>(Count));
        ReadArray(Values.data(), Count);
        return Values;
    }

    TStream& FS;
};

} // namespace

void SaveShapeFigureTo(TPropertyStream& Stream, TShapeFigure& Figure, bool WriteShapeType,
                       bool WriteSubDir)
{
    SaveFigure(Stream, Figure, WriteShapeType, WriteSubDir);
}

void LoadShapeFigureFrom(TPropertyStream& Stream, TShapeFigure& Figure, bool CheckShapeType,
                         bool ReadFromSubDir)
{
    // The type item lies beside the figure's directory, not in it, so it is compared before
    // ReadShapeGeometryFrom opens that directory.
    if (CheckShapeType && Stream.ReadByte(ShapeTypeItem, 0) != Figure.GetShapeType())
        throw EShapeError(SShapeTypesIncompatible);
    ReadShapeGeometryFrom(Stream, Figure, ReadFromSubDir);
}

void ReadShapeGeometryFrom(TPropertyStream& Stream, TShapeFigure& Figure, bool ReadFromSubDir)
{
    // Checked first, so that a read-only figure is refused before the stream is read.
    Figure.CheckNotReadOnly();
    // A new reader for each call starts with the full allowance and depth 0.
    ApplyGeometry(Figure, TPropertyReader(Stream).Read(Figure, ReadFromSubDir, 0));
}

std::unique_ptr<TShapeFigure> ReadShapeFigureFrom(TPropertyStream& Stream, bool ReadFromSubDir,
                                                  IFigureEvents* Events)
{
    return TPropertyReader(Stream).ReadFigure(ReadFromSubDir, Events, 0);
}

std::unique_ptr<TShapeFigure> ReadShapeFigure(TStream& Stream, IFigureEvents* Events)
{
    return TRecordReader(Stream).ReadFigure(Events, 0);
}

void ReadShapeGeometry(TStream& Stream, TShapeFigure& Figure)
{
    // Refusing a read-only figure here leaves the stream at its position, with no part of the
    // record consumed.
    Figure.CheckNotReadOnly();
    ApplyGeometry(Figure, TRecordReader(Stream).Read(Figure, 0));
}

} // namespace ovl
