#pragma once
// The records of a ".trn" body, each section's layout written once.
//
// Each Transfer function below is the one description of a section's
// record: its fields in order, their widths, the fields its flags make
// optional and the fields a version adds. It is run against one of the
// record protocol's speakers, and each gives the layout its meaning:
//   TTrnBodyWriter     writes the fields;
//   TTrnBodyReader     reads them, checking counts against the bytes left;
//   TTrnRecordSizer    counts the bytes of a record, or the fewest a record
//                      of the layout can take (the size check of the counts);
//   TTrnRecordScanner  tells a record's size from its bytes (the ranges the
//                      loader cuts);
//   TTrnRecordCursor   reads a source, node or triangle in place where the
//                      bytes at hand hold its fixed fields (the reader's
//                      fast path).
// The protocol: Field (a fixed-size field), Flags (a field the rest of the
// layout depends on), Index (an index of the layout's width), Has (whether
// an optional field is there), Check (a condition a read value must meet),
// Count and Resize (a count of items, then room for them), Expect (items
// counted elsewhere), Packed (a count, then the items' bytes), Reserved (a
// field written as zero, passed over when read) and Terminated (items up to
// a negative one).

#include "records/GeometryArrays.h"
#include "records/RectRecords.h"
#include "triangulation/files/TrnFile.h"
#include "triangulation/kernel/TrnTypes.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ovl {

// Flag bits of the records.
/// The element is hidden (every record's kind flags).
inline constexpr std::uint8_t TrnRecordHidden = 0x02;
/// A source without a height of its own (from version 4).
inline constexpr std::uint8_t TrnSourceWithoutZ = 0x40;
/// A source record holds an id.
inline constexpr std::uint8_t TrnSourceHasId = 0x80;
/// A node record holds an id.
inline constexpr std::uint8_t TrnNodeHasId = 0x20;
/// A node record holds the index of its duplicate.
inline constexpr std::uint8_t TrnNodeHasDuplicate = 0x40;
/// A node record holds its height error.
inline constexpr std::uint8_t TrnNodeHasZError = 0x80;
/// A triangle record lists its regions.
inline constexpr std::uint16_t TrnTriangleHasRegions = 0x0100;
/// The triangle is left out of contours.
inline constexpr std::uint16_t TrnTriangleNoIsolines = 0x0200;
/// A triangle record holds the index of its neighbour k (0 .. 2).
constexpr std::uint16_t TrnTriangleHasT(int k)
{
    return static_cast<std::uint16_t>(0x1000u >> k);
}
/// A triangle record holds the index of its rib k (0 .. 2).
constexpr std::uint16_t TrnTriangleHasR(int k)
{
    return static_cast<std::uint16_t>(0x8000u >> k);
}
/// The kind flags byte of a record: the element's kind and whether it is
/// hidden.
constexpr std::uint8_t TrnKindFlags(int Kind, bool Hidden)
{
    return static_cast<std::uint8_t>((Kind << 2) | (Hidden ? TrnRecordHidden : 0));
}

/// What the records of one body depend on besides their flags.
struct TTrnLayout {
    /// The body's version, 1 .. TrnFileVersion.
    std::int32_t Version = TrnFileVersion;
    /// Bytes of one packed point of the body's format.
    int Xyz = 0;
    /// Widths in bytes (2, 3 or 4) of the indices of nodes, ribs and
    /// triangles.
    int Wn = 2;
    int Wr = 2;
    int Wt = 2;
};

/// The sections of a body in the order they follow one another.
enum TTrnSection : std::uint8_t {
    tsnSources,
    tsnBreaks,
    tsnAreas,
    tsnFlips,
    tsnModifiers,
    tsnNodes,
    tsnRibs,
    tsnTriangles
};
/// The number of sections.
inline constexpr int TrnSectionCount = 8;

/// The head of a body: the model's format, extent and grid mapping, and the
/// sections' counts.
struct TTrnHeaderRecord {
    std::uint8_t Format = tfInteger;
    std::uint8_t Built = 0;
    std::int32_t DefaultColor = 0;
    /// MinX, MaxX, MinY, MaxY, MinZ, MaxZ in grid units.
    std::array<std::int32_t, 6> Bounds{};
    /// The grid origin (not in an integer body).
    std::array<std::int32_t, 3> IntOrg{};
    /// Model origin, model maximum, model-to-grid and grid-to-model scales,
    /// each X, Y, Z (not in an integer body).
    std::array<double, 12> Mapping{};
    /// Records of each section, by TTrnSection.
    std::array<std::int32_t, TrnSectionCount> Counts{};
};

template <class TIo> void TransferHeader(TIo& Io, TTrnHeaderRecord& H, std::int32_t Version)
{
    Io.Flags(H.Format);
    Io.Check(H.Format <= tfDouble);
    Io.Field(H.Built);
    if (Version >= 3)
        Io.Field(H.DefaultColor);
    Io.Field(H.Bounds);
    if (H.Format != tfInteger) {
        Io.Field(H.IntOrg);
        Io.Field(H.Mapping);
    }
    Io.Field(H.Counts[tsnSources]);
    Io.Field(H.Counts[tsnBreaks]);
    Io.Field(H.Counts[tsnAreas]);
    if (Version >= 2)
        Io.Field(H.Counts[tsnFlips]);
    if (Version >= 7)
        Io.Field(H.Counts[tsnModifiers]);
    Io.Field(H.Counts[tsnNodes]);
    Io.Field(H.Counts[tsnRibs]);
    Io.Field(H.Counts[tsnTriangles]);
}

/// A source; TValue (std::int32_t, float or double) follows the body's
/// format.
template <class TValue> struct TTrnSourceRecord {
    std::uint8_t Flags = 0;
    std::int32_t Id = 0;
    std::array<TValue, 3> Xyz{};
};

// The records of the elements, of which a model holds millions, are inlined
// into the loops that write and read them: a call per element cost more than
// the element's few stores.
template <class TIo, class TValue>
[[gnu::always_inline]] inline void TransferSource(TIo& Io, TTrnSourceRecord<TValue>& S,
                                                  const TTrnLayout& /*Layout*/)
{
    Io.Flags(S.Flags);
    if (Io.Has((S.Flags & TrnSourceHasId) != 0))
        Io.Field(S.Id);
    Io.Field(S.Xyz);
}

/// A structural line; its points (packed in the body's format) stay with the
/// caller. TPoints is const TByteDynArray where the record is only written.
template <class TPoints> struct TTrnBreakRecord {
    explicit TTrnBreakRecord(TPoints& APoints) : Points(&APoints) {}
    std::int32_t Id = 0;
    std::uint8_t Flags = 0;
    std::uint8_t Options = 0;
    /// Written for older readers; recomputed on demand when read.
    TModelRect Bounds{};
    TPoints* Points;
};

template <class TIo, class TPoints>
void TransferBreak(TIo& Io, TTrnBreakRecord<TPoints>& B, const TTrnLayout& Layout)
{
    Io.Field(B.Id);
    Io.Flags(B.Flags);
    Io.Field(B.Options);
    Io.Field(B.Bounds);
    Io.Packed(*B.Points, static_cast<std::size_t>(Layout.Xyz), "число точек фигуры");
}

/// A region; its parts (points packed in the body's format) stay with the
/// caller.
/// TParts is const std::vector<TByteDynArray> where the record is only written.
template <class TParts> struct TTrnAreaRecord {
    explicit TTrnAreaRecord(TParts& AParts) : Parts(&AParts) {}
    std::int32_t Id = 0;
    /// From version 6 the kind lies in the flags and the options follow.
    std::uint8_t Flags = 0;
    std::uint8_t Options = 0;
    /// Before version 6: the kind, and from version 3 whether the region
    /// cuts triangles.
    std::uint8_t Kind = 0;
    std::uint8_t Cut = 0;
    std::int32_t Color = 0;
    TModelRect Bounds{};
    double CommonZ = 0;
    TParts* Parts;
};

template <class TIo, class TParts>
void TransferArea(TIo& Io, TTrnAreaRecord<TParts>& A, const TTrnLayout& Layout)
{
    Io.Field(A.Id);
    Io.Flags(A.Flags);
    if (Layout.Version >= 6) {
        Io.Field(A.Options);
    } else {
        Io.Field(A.Kind);
        if (Layout.Version >= 3)
            Io.Field(A.Cut);
    }
    if (Layout.Version >= 3)
        Io.Field(A.Color);
    Io.Field(A.Bounds);
    Io.Field(A.CommonZ);
    const std::int32_t Parts =
        Io.Count(static_cast<std::int32_t>(A.Parts->size()), 4, "число частей области");
    Io.Resize(*A.Parts, Parts);
    for (std::size_t k = 0; k < static_cast<std::size_t>(Parts); ++k)
        Io.Packed((*A.Parts)[k], static_cast<std::size_t>(Layout.Xyz), "число точек фигуры");
}

/// A forced flip (from version 2).
struct TTrnFlipRecord {
    std::uint8_t Flags = 0;
    TModelQuadrangle Quadrangle{};
    std::uint8_t Applied = 0;
    std::int32_t Tag = 0;
};

template <class TIo> void TransferFlip(TIo& Io, TTrnFlipRecord& F, const TTrnLayout& /*Layout*/)
{
    Io.Flags(F.Flags);
    Io.Field(F.Quadrangle);
    Io.Field(F.Applied);
    Io.Field(F.Tag);
}

/// A modifier (from version 7); its points stay with the caller.
/// TPoints is const TModelPointDynArray where the record is only written.
template <class TPoints> struct TTrnModifierRecord {
    explicit TTrnModifierRecord(TPoints& APoints) : Points(&APoints) {}
    std::uint8_t Flags = 0;
    /// From version 8.
    std::uint8_t Kind = 0;
    std::int32_t Color = 0;
    std::int32_t Tag = 0;
    TPoints* Points;
};

template <class TIo, class TPoints>
void TransferModifier(TIo& Io, TTrnModifierRecord<TPoints>& M, const TTrnLayout& Layout)
{
    Io.Flags(M.Flags);
    if (Layout.Version >= 8)
        Io.Field(M.Kind);
    Io.Field(M.Color);
    Io.Field(M.Tag);
    Io.Packed(*M.Points, sizeof(TModelPoint), "число точек модификатора");
}

/// A node of the model; Duplicate is a node index or -1.
struct TTrnNodeRecord {
    std::array<std::int32_t, 3> Xyz{};
    std::uint8_t Flags = 0;
    std::int32_t ZError = 0;
    std::int32_t Duplicate = -1;
    std::int32_t Id = 0;
};

template <class TIo>
[[gnu::always_inline]] inline void TransferNode(TIo& Io, TTrnNodeRecord& N,
                                                const TTrnLayout& /*Layout*/)
{
    Io.Field(N.Xyz);
    Io.Flags(N.Flags);
    if (Io.Has((N.Flags & TrnNodeHasZError) != 0))
        Io.Field(N.ZError);
    if (Io.Has((N.Flags & TrnNodeHasDuplicate) != 0))
        Io.Field(N.Duplicate);
    if (Io.Has((N.Flags & TrnNodeHasId) != 0))
        Io.Field(N.Id);
}

/// A rib of the model: its nodes, and the structural lines and (from
/// version 5) regions it lies on, as indices.
struct TTrnRibRecord {
    std::array<std::int32_t, 2> P{};
    std::vector<std::int32_t> Lines;
    std::vector<std::int32_t> Regions;
    std::uint8_t Options = 0;
    std::uint8_t Flags = 0;
};

template <class TIo>
[[gnu::always_inline]] inline void TransferRib(TIo& Io, TTrnRibRecord& R, const TTrnLayout& Layout)
{
    Io.Field(R.P);
    const std::int32_t Lines =
        Io.Count(static_cast<std::int32_t>(R.Lines.size()), 4, "число структурных линий ребра");
    Io.Resize(R.Lines, Lines);
    for (std::size_t k = 0; k < static_cast<std::size_t>(Lines); ++k)
        Io.Field(R.Lines[k]);
    if (Layout.Version >= 5) {
        const std::int32_t Regions =
            Io.Count(static_cast<std::int32_t>(R.Regions.size()), 8, "число областей ребра");
        Io.Resize(R.Regions, Regions);
        for (std::size_t k = 0; k < static_cast<std::size_t>(Regions); ++k) {
            Io.Field(R.Regions[k]);
            Io.template Reserved<std::int32_t>();
        }
    }
    Io.Field(R.Options);
    Io.Flags(R.Flags);
}

/// A triangle of the model: nodes, ribs and neighbours as indices (-1:
/// none), and the regions it lies in.
struct TTrnTriangleRecord {
    /// From version 3.
    std::int32_t Color = 0;
    std::array<std::int32_t, 3> P{};
    std::uint16_t Flags = 0;
    std::array<std::int32_t, 3> R{};
    std::array<std::int32_t, 3> T{};
    std::vector<std::int32_t> Regions;
};

template <class TIo>
[[gnu::always_inline]] inline void TransferTriangle(TIo& Io, TTrnTriangleRecord& T,
                                                    const TTrnLayout& Layout)
{
    if (Layout.Version >= 3)
        Io.Field(T.Color);
    for (std::int32_t& P : T.P)
        Io.Index(P, Layout.Wn);
    Io.Flags(T.Flags);
    for (int k = 0; k < 3; ++k)
        if (Io.Has((T.Flags & TrnTriangleHasR(k)) != 0))
            Io.Index(T.R[static_cast<std::size_t>(k)], Layout.Wr);
    for (int k = 0; k < 3; ++k)
        if (Io.Has((T.Flags & TrnTriangleHasT(k)) != 0))
            Io.Index(T.T[static_cast<std::size_t>(k)], Layout.Wt);
    if (Io.Has((T.Flags & TrnTriangleHasRegions) != 0))
        Io.Terminated(T.Regions);
}

/// The search cache of triangles: Size × Size cells, each a triangle index
/// or -1, row by row.
struct TTrnCacheRecord {
    std::int32_t Size = 0;
    std::vector<std::int32_t> Cells;
};

template <class TIo> void TransferCache(TIo& Io, TTrnCacheRecord& C, const TTrnLayout& Layout)
{
    Io.Flags(C.Size);
    Io.Check(C.Size >= 0);
    const std::int64_t Cells = std::int64_t(C.Size) * C.Size;
    Io.Expect(Cells, Layout.Wt, "размер кэша поиска треугольников");
    Io.Resize(C.Cells, Cells);
    for (std::int32_t& Cell : C.Cells)
        Io.Index(Cell, Layout.Wt);
}

} // namespace ovl
