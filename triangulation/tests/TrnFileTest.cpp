/*
 * Checks the binary form of a triangulation by writing it a second time, independently, and
 * comparing bytes. A TSpec holds a model as plain values and indices; File and Body encode it for
 * a given version, Fill builds it through the triangulation's own calls, and Project reduces it to
 * what an older version can hold. The tests then save, load and save again, so that one byte
 * comparison covers reader and writer together. Others damage or cut the bytes and expect an error
 * with an empty model. The remaining ones cover undo, worker threads, views and the old format.
 * Nearly all byte offsets used here rest on the 9-byte header and on the field order in Body.
 */
#include "triangulation/files/TrnFile.h"

#include "base/streams/InflatePipe.h"
#include "base/streams/StreamHelpers.h"
#include "base/streams/ZStreams.h"
#include "figures/FigurePack.h"
#include "figures/FigureView.h"
#include "figures/UndoManager.h"
#include "platform/io/MemoryStream.h"
#include "platform/io/StreamAdapter.h"
#include "platform/rtl/Cp1251.h"
#include "shapes/figures/ShapeMultipart.h"
#include "testsupport/TestFolder.h"
#include "testsupport/ThreadCount.h"
#include "triangulation/edits/TrnBreaks.h"
#include "triangulation/edits/TrnCutting.h"
#include "triangulation/edits/TrnFlips.h"
#include "triangulation/edits/TrnModifiers.h"
#include "triangulation/edits/TrnRegions.h"
#include "triangulation/edits/TrnSources.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"
#include "triangulation/tests/TrnFileSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <random>
#include <sched.h>
#include <vector>
#include <zlib.h>

namespace ovl::test {
namespace {

using TXyz = std::array<double, 3>;

// A triangulation described field by field, as the file's tables list them.
struct TSpec {
    // Decides how wide a coordinate is in the file and whether Org and Map are written at all,
    // which moves the offset of whatever follows them.
    std::uint8_t Format = tfDouble;
    bool Built = true;
    std::int32_t DefaultColor = 0x00123456;
    // The order is minimum then maximum for X, then Y, then Z, as Fill takes them apart.
    std::array<std::int32_t, 6> Extent{-500000000, 500000000, -500000000, 500000000, 0, 1000};
    std::array<std::int32_t, 3> Org{1, 2, 3};
    // Four triples of X, Y, Z in the order of the pointers in Fill: model origin, model maximum,
    // MIScale, IMScale. The two scales are reciprocals: 1e-7 against 1e7 and 0.01 against 100. An
    // X range of 100 units over the 1e9 steps of Extent gives that 1e-7.
    std::array<double, 12> Map{10, 20, 0, 110, 120, 5, 1e-7, 1e-7, 0.01, 1e7, 1e7, 100};

    struct TSource {
        bool Hidden = false;
        bool WithoutZ = false;
        // Zero means no id: the flag bit stays clear and the field is left out of the record.
        std::int32_t Id = 0;
        TXyz P{};
    };
    struct TLine {
        std::int32_t Id = 0;
        bool Hidden = false;
        std::uint8_t Options = 0;
        std::vector<TXyz> Points;
    };
    struct TRegion {
        std::int32_t Id = 0;
        bool Hidden = false;
        std::uint8_t Kind = 0;
        std::uint8_t Options = 0; // without the kind
        std::int32_t Color = clNone;
        double CommonZ = 0;
        // One list of points for each contour; the record's rectangle is taken over all of them
        // together.
        std::vector<std::vector<TXyz>> Parts;
    };
    struct TFlip {
        bool Hidden = false;
        // Four corners as x, y pairs, so corner i sits at 2 * i and 2 * i + 1.
        std::array<double, 8> Quadrangle{};
        bool Applied = false;
        std::int32_t Tag = 0;
    };
    struct TModifier {
        bool Hidden = false;
        std::uint8_t Kind = 0;
        std::int32_t Color = 0;
        std::int32_t Tag = 0;
        std::vector<std::array<double, 2>> Points;
    };
    struct TNode {
        std::int32_t X = 0, Y = 0, Z = 0;
        std::uint8_t Kind = 0;
        bool Hidden = false;
        std::int32_t ZError = 0;
        // An index into Nodes, possibly of a later node; -1 means none and leaves the field out of
        // the record.
        std::int32_t Duplicate = -1;
        std::int32_t Id = 0;
    };
    struct TRib {
        std::array<std::int32_t, 2> P{};
        // Indices into TSpec::Lines, and below into TSpec::Regions. The loaded rib holds both in
        // one list, lines first.
        std::vector<std::int32_t> Lines;
        std::vector<std::int32_t> Regions;
        std::uint8_t Options = 0;
        bool Hidden = false;
    };
    struct TTriangle {
        std::int32_t Color = clNone;
        std::array<std::int32_t, 3> P{};
        std::uint8_t Kind = 0;
        bool Hidden = false;
        bool NoIsolines = false;
        // Indices of ribs and, below, of neighbouring triangles; -1 leaves a side without one. In
        // LargeModel, T[k] is the neighbour across the side opposite corner P[k].
        std::array<std::int32_t, 3> R{-1, -1, -1};
        std::array<std::int32_t, 3> T{-1, -1, -1};
        std::vector<std::int32_t> Regions;
    };
    std::vector<TSource> Sources;
    std::vector<TLine> Lines;
    std::vector<TRegion> Regions;
    std::vector<TFlip> Flips;
    std::vector<TModifier> Modifiers;
    std::vector<TNode> Nodes;
    std::vector<TRib> Ribs;
    std::vector<TTriangle> Triangles;
    // The side of a square table: Cache must hold CacheSize * CacheSize triangle indices, with -1
    // for an empty cell. Nothing checks this, and a mismatch would produce a file whose length
    // disagrees with its own size field.
    std::int32_t CacheSize = 0;
    std::vector<std::int32_t> Cache;
};

// Little-endian fields appended one by one.
class TByteWriter {
public:
    // One resize and one copy a field: the tests' large models make files of
    // megabytes, and unoptimised range inserts were most of their time.
    template <class T> void Put(T V) { Append(&V, sizeof V); }
    // Writes the low Width bytes, lowest first; Width must not exceed the 4 bytes of B. At width
    // 2, 258 becomes 02 01, and -1 becomes FF FF, which is how an empty cache cell is stored.
    void Index(std::int32_t V, int Width)
    {
        std::uint8_t B[4];
        for (int i = 0; i < Width; ++i)
            B[i] = static_cast<std::uint8_t>(std::uint32_t(V) >> (8 * i));
        Append(B, std::size_t(Width));
    }
    void Append(const void* Data, std::size_t Size)
    {
        const std::size_t At = Bytes.size();
        Bytes.resize(At + Size);
        std::memcpy(Bytes.data() + At, Data, Size);
    }
    // A coordinate takes 4 bytes in the integer and single formats and 8 otherwise. Integers are
    // cut towards zero, so a spec in that format should hold whole numbers if it is to match what
    // was put in.
    void Xyz(const TXyz& P, std::uint8_t Format)
    {
        for (double V : P) {
            if (Format == tfInteger)
                Put(static_cast<std::int32_t>(V));
            else if (Format == tfSingle)
                Put(static_cast<float>(V));
            else
                Put(V);
        }
    }
    // The order is left, top, right, bottom, with Y growing upwards. With no points at all the
    // starting values of plus and minus 1e300 are written as they stand.
    void Rect(const std::vector<TXyz>& Points)
    {
        double Xmin = 1e300, Ymax = -1e300, Xmax = -1e300, Ymin = 1e300;
        for (const TXyz& P : Points) {
            Xmin = std::min(Xmin, P[0]);
            Xmax = std::max(Xmax, P[0]);
            Ymin = std::min(Ymin, P[1]);
            Ymax = std::max(Ymax, P[1]);
        }
        for (double V : {Xmin, Ymax, Xmax, Ymin})
            Put(V);
    }
    TBytes Bytes;
};

// The limits lie one below what the bytes could count, which keeps the all-ones pattern free for
// -1. With 65534 elements the width is 2; with 65535 it is already 3, although the largest index,
// 65534, would still fit in two bytes.
int Width(std::size_t Count)
{
    return Count >= 16777215 ? 4 : Count >= 65535 ? 3 : 2;
}

// The body of Spec as version V writes it.
TBytes Body(const TSpec& S, int V)
{
    // Fields go out in the order the reader expects, and each version test below marks the version
    // from which a field exists. A field added for a newer version needs such a test here and a
    // matching reduction in Project, or the comparison for older versions fails.
    TByteWriter W;
    W.Put(S.Format);
    W.Put<std::uint8_t>(S.Built);
    if (V >= 3)
        W.Put(S.DefaultColor);
    for (std::int32_t E : S.Extent)
        W.Put(E);
    // The integer format carries neither Org nor Map, so its counts start 108 bytes earlier than
    // in the other formats.
    if (S.Format != tfInteger) {
        for (std::int32_t O : S.Org)
            W.Put(O);
        for (double M : S.Map)
            W.Put(M);
    }
    // All counts precede all records. In a version 9 file that is not of the integer format, the
    // source count is at offset 147 and the node count 20 bytes further, after five counts of 4
    // bytes; the damage tests rely on both.
    W.Put<std::int32_t>(S.Sources.size());
    W.Put<std::int32_t>(S.Lines.size());
    W.Put<std::int32_t>(S.Regions.size());
    if (V >= 2)
        W.Put<std::int32_t>(S.Flips.size());
    if (V >= 7)
        W.Put<std::int32_t>(S.Modifiers.size());
    W.Put<std::int32_t>(S.Nodes.size());
    W.Put<std::int32_t>(S.Ribs.size());
    W.Put<std::int32_t>(S.Triangles.size());
    for (const auto& Src : S.Sources) {
        // The top bit announces the id that follows. A reader that missed it would take the id for
        // the first coordinate and lose its place in the rest of the body.
        W.Put<std::uint8_t>(0x04 | (Src.Hidden ? 0x02 : 0) | (Src.WithoutZ ? 0x40 : 0) |
                            (Src.Id ? 0x80 : 0));
        if (Src.Id)
            W.Put(Src.Id);
        W.Xyz(Src.P, S.Format);
    }
    for (const auto& L : S.Lines) {
        W.Put(L.Id);
        W.Put<std::uint8_t>(0x08 | (L.Hidden ? 0x02 : 0));
        W.Put(L.Options);
        W.Rect(L.Points);
        W.Put<std::int32_t>(L.Points.size());
        for (const TXyz& P : L.Points)
            W.Xyz(P, S.Format);
    }
    for (const auto& R : S.Regions) {
        W.Put(R.Id);
        W.Put<std::uint8_t>((R.Kind << 2) | (R.Hidden ? 0x02 : 0));
        // From version 6 the kind shares one byte with the options. Before that the kind has its
        // own byte, and versions 3 to 5 add a single yes or no for cutting triangles, the one
        // option they can keep.
        if (V >= 6) {
            W.Put<std::uint8_t>(R.Options | R.Kind);
        } else {
            W.Put(R.Kind);
            if (V >= 3)
                W.Put<std::uint8_t>((R.Options & TrnAreaCutTriangles) != 0);
        }
        if (V >= 3)
            W.Put(R.Color);
        std::vector<TXyz> All;
        for (const auto& Part : R.Parts)
            All.insert(All.end(), Part.begin(), Part.end());
        W.Rect(All);
        W.Put(R.CommonZ);
        W.Put<std::int32_t>(R.Parts.size());
        for (const auto& Part : R.Parts) {
            W.Put<std::int32_t>(Part.size());
            for (const TXyz& P : Part)
                W.Xyz(P, S.Format);
        }
    }
    // The conditional yields a temporary vector, a copy of the flips or an empty one, and the
    // range loop keeps it alive until it ends. Versions without flips thus write no records, just
    // as they wrote no count above.
    for (const auto& F : V >= 2 ? S.Flips : std::vector<TSpec::TFlip>{}) {
        W.Put<std::uint8_t>(0x1C | (F.Hidden ? 0x02 : 0));
        for (double C : F.Quadrangle)
            W.Put(C);
        W.Put<std::uint8_t>(F.Applied);
        W.Put(F.Tag);
    }
    for (const auto& M : V >= 7 ? S.Modifiers : std::vector<TSpec::TModifier>{}) {
        W.Put<std::uint8_t>(0x20 | (M.Hidden ? 0x02 : 0));
        if (V >= 8)
            W.Put(M.Kind);
        W.Put(M.Color);
        W.Put(M.Tag);
        W.Put<std::int32_t>(M.Points.size());
        for (const auto& P : M.Points) {
            W.Put(P[0]);
            W.Put(P[1]);
        }
    }
    for (const auto& N : S.Nodes) {
        W.Put(N.X);
        W.Put(N.Y);
        W.Put(N.Z);
        // The kind has three bits, 0x1C, so even an invalid kind of 7 reaches the file without
        // touching the other flags. The optional fields follow in the order error, duplicate, id,
        // which is not the order of their bits. The second node of SmallModel, with an error of 3
        // and id 9, sets 0x80 and 0x20 and grows by 8 bytes.
        W.Put<std::uint8_t>((N.Kind << 2) | (N.Hidden ? 0x02 : 0) | (N.Id ? 0x20 : 0) |
                            (N.Duplicate >= 0 ? 0x40 : 0) | (N.ZError ? 0x80 : 0));
        if (N.ZError)
            W.Put(N.ZError);
        if (N.Duplicate >= 0)
            W.Put(N.Duplicate);
        if (N.Id)
            W.Put(N.Id);
    }
    for (const auto& R : S.Ribs) {
        W.Put(R.P[0]);
        W.Put(R.P[1]);
        W.Put<std::int32_t>(R.Lines.size());
        for (std::int32_t L : R.Lines)
            W.Put(L);
        if (V >= 5) {
            W.Put<std::int32_t>(R.Regions.size());
            // A zero of 4 bytes follows each region index, so an entry here takes 8 bytes while a
            // line's entry takes 4.
            for (std::int32_t A : R.Regions) {
                W.Put(A);
                W.Put<std::int32_t>(0);
            }
        }
        // Older versions have the same single byte but can say only whether the rib is cut off;
        // smoothness is lost, as Project reflects.
        if (V >= 6)
            W.Put(R.Options);
        else
            W.Put<std::uint8_t>((R.Options & TrnRibCutOff) != 0);
        W.Put<std::uint8_t>(0x14 | (R.Hidden ? 0x02 : 0));
    }
    // The widths come from the element counts of this very model, so adding one element can change
    // the size of every triangle record and of the cache.
    const int Wn = Width(S.Nodes.size());
    const int Wr = Width(S.Ribs.size());
    const int Wt = Width(S.Triangles.size());
    for (const auto& T : S.Triangles) {
        if (V >= 3)
            W.Put(T.Color);
        for (std::int32_t P : T.P)
            W.Index(P, Wn);
        // The flag word tells the reader which of the optional indices follow. The first triangle
        // of SmallModel has a rib on side 0, a neighbour on side 1 and a region, giving 0x8000,
        // 0x0800 and 0x0100 on top of its kind.
        std::uint16_t Flags = (T.Kind << 2) | (T.Hidden ? 0x02 : 0) |
                              (T.Regions.empty() ? 0 : 0x0100) | (T.NoIsolines ? 0x0200 : 0);
        for (int k = 0; k < 3; ++k) {
            if (T.T[k] >= 0)
                Flags |= 0x1000 >> k;
            if (T.R[k] >= 0)
                Flags |= 0x8000 >> k;
        }
        W.Put(Flags);
        // Ribs come before neighbours, and missing ones take no room: a triangle with one rib and
        // one neighbour writes two indices, not six.
        for (std::int32_t R : T.R)
            if (R >= 0)
                W.Index(R, Wr);
        for (std::int32_t N : T.T)
            if (N >= 0)
                W.Index(N, Wt);
        // The region list has no count and runs up to a -1. It appears only when its flag is set,
        // so an empty list costs nothing.
        if (!T.Regions.empty()) {
            for (std::int32_t A : T.Regions)
                W.Put(A);
            W.Put<std::int32_t>(-1);
        }
    }
    // The cells follow with the width of a triangle index. Without a cache the body ends right
    // after this 4-byte zero, which several offsets counted from the end of a file depend on.
    W.Put(S.CacheSize);
    for (std::int32_t C : S.Cache)
        W.Index(C, Wt);
    return W.Bytes;
}

// The header is 9 bytes: signature, version and a compression level of 0, so the body starts at
// offset 9 and is plain. Tests that need a packed body replace the last header byte and what
// follows it.
TBytes File(const TSpec& S, int V, std::int32_t Signature = TrnFileSignature)
{
    TByteWriter W;
    W.Put(Signature);
    W.Put<std::int32_t>(V);
    W.Put<std::uint8_t>(0);
    TBytes B = W.Bytes;
    const TBytes Rest = Body(S, V);
    B.insert(B.end(), Rest.begin(), Rest.end());
    return B;
}

// What a file of version V keeps of S, as the current version writes it.
TSpec Project(TSpec S, int V)
{
    // Each step drops what its version lacks, and the steps add up: version 2 goes through all but
    // the first. The result is meant to be written as version 9, so lost fields take the value the
    // reader gives them, not the value they had in S.
    if (V < 2)
        S.Flips.clear();
    if (V < 7)
        S.Modifiers.clear();
    // Only version 7 reaches this with modifiers left, since older versions have lost them above.
    // Its records carry no kind, and they come back as tmkPainter.
    if (V < 8)
        for (auto& M : S.Modifiers)
            M.Kind = tmkPainter;
    // With no option byte at all in these versions, the region options become 0 rather than being
    // masked as in versions 3 to 5 below.
    if (V < 3) {
        S.DefaultColor = clNone;
        for (auto& T : S.Triangles)
            T.Color = clNone;
        for (auto& R : S.Regions) {
            R.Color = clNone;
            R.Options = 0;
        }
    }
    if (V < 4)
        for (auto& Src : S.Sources)
            Src.WithoutZ = false;
    if (V < 5)
        for (auto& R : S.Ribs)
            R.Regions.clear();
    if (V < 6) {
        for (auto& R : S.Regions)
            R.Options &= TrnAreaCutTriangles;
        for (auto& R : S.Ribs)
            R.Options &= TrnRibCutOff;
    }
    return S;
}

// A small model with every record kind and flag: a flip, a modifier, a hard
// rib with a line and a region, smooth and cut-off ribs, a boundary triangle, a region list, a
// duplicate chain, a Z error, ids, hidden elements and a 2×2 cache.
TSpec SmallModel()
{
    TSpec S;
    S.Sources = {{true, false, 77, {1.5, 2.5, 3.5}}, {false, true, 0, {4, 5, 0}}};
    S.Lines = {{12, false, TrnBreakSmooth | TrnBreakIsoline, {{0, 0, 1}, {10, 10, 2}}}};
    S.Regions = {{5,
                  true,
                  takBoundaryZ,
                  TrnAreaCutTriangles | TrnAreaSmooth,
                  0x00FF00,
                  7.25,
                  {{{0, 0, 1}, {10, 0, 2}, {10, 10, 3}}}}};
    S.Flips = {{false, {0, 0, 0, 10, 10, 10, 10, 0}, true, 6}};
    S.Modifiers = {{true, tmkNoIsoline, 0x0A0B0C, -3, {{1, 1}, {9.5, 9.25}}}};
    // Node 0 names node 4, a later one, as its duplicate, so a reader cannot resolve the link
    // until the whole table exists. Node 1 carries both an error and an id, and the other nodes
    // leave out one or both.
    S.Nodes = {{0, 0, 10, tpkBoundary, false, 0, 4, 0},
               {0, 1000, 20, tpkNormal, false, 3, -1, 9},
               {1000, 1000, 30, tpkStructure, true, 0, -1, 0},
               {1000, 0, 40, tpkNormal, false, 0, -1, 0},
               {0, 0, 11, tpkDuplicate, false, 0, -1, 0}};
    S.Ribs = {{{0, 2}, {0}, {0}, TrnRibSmooth, false}, {{2, 3}, {}, {}, TrnRibCutOff, true}};
    // The two triangles are each other's neighbours across the diagonal from node 0 to node 2. The
    // first refers forward to the second, and the second lacks a neighbour on two sides.
    S.Triangles = {{0x0000FF, {0, 1, 2}, trkNormal, false, false, {0, -1, -1}, {-1, 1, -1}, {0}},
                   {clNone, {0, 2, 3}, trkExternal, true, true, {1, -1, 0}, {-1, -1, 0}, {}}};
    S.CacheSize = 2;
    // The first coordinate of CacheCell runs fastest: cell (1, 0) is entry 1 and cell (0, 1) is
    // entry 2, the empty one.
    S.Cache = {0, 1, -1, 0};
    return S;
}

// SmallModel's input with Count sources and nodes and twice as many
// triangles, every flag and reference spread over them: a model whose large
// sections span many ranges of records.
TSpec LargeModel(int Count)
{
    // The lines, regions, flips, modifiers, ribs and cache of SmallModel stay. Their indices
    // remain valid only while Count gives at least four nodes and two triangles, which takes two
    // full rows of 1000.
    TSpec S = SmallModel();
    S.Sources.clear();
    S.Nodes.clear();
    S.Triangles.clear();
    // A fixed seed and a fixed order of draws give the same model on every run, so a failure can
    // be repeated.
    std::mt19937 Random(7);
    const auto Any = [&Random](int Bound) { return static_cast<std::int32_t>(Random() % Bound); };
    for (int i = 0; i < Count; ++i) {
        S.Sources.push_back({i % 7 == 3,
                             i % 5 == 1,
                             i % 3 == 0 ? i + 1 : 0,
                             {double(i % 1000), double(i / 1000), double(i % 13)}});
        TSpec::TNode N;
        N.X = i % 1000 * 10;
        N.Y = i / 1000 * 10;
        N.Z = i % 17;
        N.Kind = static_cast<std::uint8_t>(i % (tpkThickness + 1));
        N.Hidden = i % 11 == 5;
        N.ZError = i % 9 == 2 ? i : 0;
        // The duplicate may be any node, before or after this one, so links cross from one range
        // of records to another in both directions.
        N.Duplicate = i % 6 == 1 ? Any(Count) : -1;
        N.Id = i % 4 == 0 ? i : 0;
        S.Nodes.push_back(N);
    }
    // The nodes' lattice cut into two clockwise triangles a cell, each
    // linked to its neighbours across the same edges: a reader trusts no
    // other topology.
    constexpr int Row = 1000;
    // Only full rows are joined into triangles. A Count of 70000 gives 70 rows and 69 * 999 cells,
    // hence 137862 triangles.
    const int Rows = Count / Row;
    // The index of a cell's upper triangle; the lower one follows it. This holds because the loops
    // below push both triangles cell by cell along a row, and changing that order would break
    // every neighbour link.
    const auto Cell = [&](int c, int r) { return 2 * (r * (Row - 1) + c); };
    for (int r = 0; r + 1 < Rows; ++r)
        for (int c = 0; c + 1 < Row; ++c) {
            const std::int32_t A = r * Row + c;
            const std::int32_t B = A + 1;
            const std::int32_t D = A + Row;
            const std::int32_t E = D + 1;
            // In the first cell of a 70-row model A, B, D, E are 0, 1, 1000, 1001. Upper gets the
            // neighbours 1999, 1 and -1, Lower gets 2, -1 and 0: the first number is the lower
            // triangle of the cell in the next row, and -1 stands at the edge of the lattice.
            TSpec::TTriangle Upper;
            Upper.P = {A, D, E};
            Upper.T = {r + 2 < Rows ? Cell(c, r + 1) + 1 : -1, Cell(c, r) + 1,
                       c > 0 ? Cell(c - 1, r) + 1 : -1};
            TSpec::TTriangle Lower;
            Lower.P = {A, E, B};
            Lower.T = {c + 2 < Row ? Cell(c + 1, r) : -1, r > 0 ? Cell(c, r - 1) : -1, Cell(c, r)};
            S.Triangles.push_back(Upper);
            S.Triangles.push_back(Lower);
        }
    for (std::size_t n = 0; n < S.Triangles.size(); ++n) {
        TSpec::TTriangle& T = S.Triangles[n];
        const int i = static_cast<int>(n);
        T.Color = i % 3 == 0 ? i : clNone;
        T.Kind = static_cast<std::uint8_t>(i % (trkEqualZ + 1));
        T.Hidden = i % 13 == 4;
        T.NoIsolines = i % 10 == 0;
        // About one side in eight names a rib, and that is one of the two kept from SmallModel,
        // whatever nodes it joins. The records thereby differ in length, so their borders fall
        // irregularly.
        for (int k = 0; k < 3; ++k)
            T.R[k] = Any(8) == 0 ? Any(2) : -1;
        if (i % 50 == 0)
            T.Regions = {0};
    }
    return S;
}

// Builds Spec's content into T through its own operations.
void Fill(TTriangulation& T, const TSpec& S)
{
    // Elements are made in the order in which others refer to them: lines and regions, then nodes,
    // ribs, triangles and the cache. Indices in S are used unchecked, so a spec with a
    // deliberately bad index must go through File instead.
    T.SetDataFormat(static_cast<TTriangulationFormat>(S.Format));
    T.SetDefaultColor(S.DefaultColor);
    TTrnGridHeader G = T.GridHeader();
    G.MinX = S.Extent[0];
    G.MaxX = S.Extent[1];
    G.MinY = S.Extent[2];
    G.MaxY = S.Extent[3];
    G.MinZ = S.Extent[4];
    G.MaxZ = S.Extent[5];
    G.IntOrgX = S.Org[0];
    G.IntOrgY = S.Org[1];
    G.IntOrgZ = S.Org[2];
    // These pointers must stay in the order of TSpec::Map, because the loop copies by position and
    // Body writes Map straight through.
    double* Map[] = {&G.ModelOrgX, &G.ModelOrgY, &G.ModelOrgZ, &G.ModelMaxX,
                     &G.ModelMaxY, &G.ModelMaxZ, &G.MIScaleX,  &G.MIScaleY,
                     &G.MIScaleZ,  &G.IMScaleX,  &G.IMScaleY,  &G.IMScaleZ};
    for (int i = 0; i < 12; ++i)
        *Map[i] = S.Map[i];
    T.SetGridHeader(G);
    for (const auto& Src : S.Sources) {
        TModelPoint Pos{Src.P[0], Src.P[1]};
        TTrnSource* Source = T.AddSource(Pos, Src.P[2], Src.Id, Src.WithoutZ);
        Source->SetVisible(!Src.Hidden);
    }
    std::vector<TTrnBreak*> Lines;
    for (const auto& L : S.Lines) {
        auto* Line = static_cast<TTrnBreak*>(T.GetBreaks().Add());
        std::vector<TDoublePoint3D> Points;
        for (const TXyz& P : L.Points)
            Points.push_back({P[0], P[1], P[2]});
        Line->SetAllPoints(Points);
        Line->SetSmooth((L.Options & TrnBreakSmooth) != 0);
        Line->SetWithoutZ((L.Options & TrnBreakWithoutZ) != 0);
        Line->SetCutTriangles((L.Options & TrnBreakCutTriangles) != 0);
        Line->SetIsoline((L.Options & TrnBreakIsoline) != 0);
        Line->SetId(L.Id);
        Line->SetVisible(!L.Hidden);
        Lines.push_back(Line);
    }
    std::vector<TTrnArea*> Regions;
    for (const auto& R : S.Regions) {
        auto* Area = static_cast<TTrnArea*>(T.GetAreas().Add());
        // The number of parts comes first, then the size of each part, then its points, since a
        // point is addressed by part and position.
        Area->SetPartNumber(static_cast<int>(R.Parts.size()));
        for (int p = 0; p < static_cast<int>(R.Parts.size()); ++p) {
            Area->SetPartPointCount(p, static_cast<int>(R.Parts[p].size()));
            for (int i = 0; i < static_cast<int>(R.Parts[p].size()); ++i)
                Area->SetPoint3D(p, i, {R.Parts[p][i][0], R.Parts[p][i][1], R.Parts[p][i][2]});
        }
        Area->SetKind(R.Kind);
        Area->SetNoIsolines((R.Options & TrnAreaNoIsolines) != 0);
        Area->SetCutTriangles((R.Options & TrnAreaCutTriangles) != 0);
        Area->SetSmooth((R.Options & TrnAreaSmooth) != 0);
        Area->SetColor(R.Color);
        Area->SetCommonZ(R.CommonZ);
        Area->SetId(R.Id);
        Area->SetVisible(!R.Hidden);
        Regions.push_back(Area);
    }
    for (const auto& F : S.Flips) {
        auto* Flip = static_cast<TTrnFlip*>(T.GetFlips().Add());
        TModelQuadrangle Corners{};
        for (int i = 0; i < 4; ++i)
            Corners[i] = {F.Quadrangle[2 * i], F.Quadrangle[2 * i + 1]};
        Flip->SetQuadrangle(Corners);
        Flip->SetApplied(F.Applied);
        Flip->SetTag(F.Tag);
        Flip->SetVisible(!F.Hidden);
    }
    for (const auto& M : S.Modifiers) {
        auto* Modifier = static_cast<TTrnModifier*>(T.GetModifiers().Add());
        TModelPointDynArray Points;
        for (const auto& P : M.Points)
            Points.push_back({P[0], P[1]});
        Modifier->SetModelPoints(static_cast<int>(Points.size()), Points);
        Modifier->SetKind(M.Kind);
        Modifier->SetColor(M.Color);
        Modifier->SetTag(M.Tag);
        Modifier->SetVisible(!M.Hidden);
    }
    std::vector<TTrnNode*> Nodes;
    // Pointers to the nodes are kept while more are added, which relies on a node staying where it
    // is once made. The same goes for ribs and triangles below.
    for (const auto& N : S.Nodes) {
        TTrnNode& Node = T.NewNode();
        Node.FX = N.X;
        Node.FY = N.Y;
        Node.FZ = N.Z;
        Node.FKind = static_cast<TTrnNodeKind>(N.Kind);
        Node.FZError = N.ZError;
        Node.FId = N.Id;
        Node.SetVisible(!N.Hidden);
        Nodes.push_back(&Node);
    }
    // A second pass, since a duplicate may be a later node: node 0 of SmallModel names node 4.
    for (std::size_t i = 0; i < S.Nodes.size(); ++i)
        if (S.Nodes[i].Duplicate >= 0)
            Nodes[i]->FDuplicate = Nodes[S.Nodes[i].Duplicate];
    std::vector<TTrnRib*> Ribs;
    for (const auto& R : S.Ribs) {
        TTrnRib& Rib = T.NewRib();
        Rib.P = {Nodes[R.P[0]], Nodes[R.P[1]]};
        // Lines go in before regions because the file keeps them in that order. Swapped, the rib
        // would still have the same members but Structs(0) would no longer be the line.
        for (std::int32_t L : R.Lines)
            Rib.NeedStructs().push_back(Lines[L]);
        for (std::int32_t A : R.Regions)
            Rib.NeedStructs().push_back(Regions[A]);
        Rib.FOptions = R.Options;
        Rib.SetVisible(!R.Hidden);
        Ribs.push_back(&Rib);
    }
    std::vector<TTrnTriangle*> Triangles;
    // All triangles are made before any is filled, as a neighbour may have a higher index than the
    // triangle that names it.
    for (std::size_t i = 0; i < S.Triangles.size(); ++i)
        Triangles.push_back(&T.NewTriangle());
    for (std::size_t i = 0; i < S.Triangles.size(); ++i) {
        const auto& Spec = S.Triangles[i];
        TTrnTriangle& Tri = *Triangles[i];
        Tri.FColor = Spec.Color;
        for (int k = 0; k < 3; ++k) {
            Tri.P[k] = Nodes[Spec.P[k]];
            Tri.T[k] = Spec.T[k] >= 0 ? Triangles[Spec.T[k]] : nullptr;
            Tri.R[k] = Spec.R[k] >= 0 ? Ribs[Spec.R[k]] : nullptr;
        }
        Tri.SetKind(static_cast<TTriangleKind>(Spec.Kind));
        Tri.SetSkipIsolines(Spec.NoIsolines);
        for (std::int32_t A : Spec.Regions)
            Tri.AddRegion(Regions[A]);
        Tri.SetVisible(!Spec.Hidden);
    }
    std::vector<TTrnTriangle*> Cells;
    for (std::int32_t C : S.Cache)
        Cells.push_back(C >= 0 ? Triangles[C] : nullptr);
    if (S.CacheSize > 0)
        T.SetCache(S.CacheSize, Cells);
    // The flag goes in last, so that whatever the edits above did to it is overwritten.
    T.SetBuilt(S.Built);
}

class TrnFileTest : public ::testing::Test {
protected:
    // Progress reporting is off for the fixture's own model; triangulations made inside the tests
    // set this for themselves.
    void SetUp() override { Trn.SetUseProgress(false); }
    // The files of LargeModelsComeBackFromEveryRange: the whole model and
    // the damaged copies a load must refuse.
    struct TLargeFiles {
        TBytes Good;
        std::size_t LastTriangle; // offset of the last triangle's record
        std::vector<std::pair<const char*, TBytes>> Bad;
    };
    static TLargeFiles LargeFiles();
    // The body of LargeModelsComeBackFromEveryRange.
    void LargeModelComesBack(const TLargeFiles& Files);
    TTriangulation Trn{nullptr};
};

TEST_F(TrnFileTest, WritesTheTablesExactlyAndReadsThemBack)
{
    const TSpec S = SmallModel();
    Fill(Trn, S);
    // Both directions are held against bytes made from the spec alone. A save followed by a load
    // could not show an error that reader and writer share.
    const TBytes Expected = File(S, 9);
    EXPECT_EQ(Saved(Trn), Expected);

    TTriangulation Back(nullptr);
    Back.SetUseProgress(false);
    Load(Back, Expected);
    EXPECT_EQ(Saved(Back), Expected);
    EXPECT_TRUE(Back.Built());
    // References come back as the objects they named.
    const TTrnNodeSet& Nodes = Back.GetNodes();
    EXPECT_EQ(Nodes.NodeAt(0)->FDuplicate, Nodes.NodeAt(4));
    EXPECT_FALSE(Nodes.NodeAt(2)->Visible());
    const TTrnRib& Hard = *Back.GetRibs().RibAt(0);
    // The count is asserted, not merely expected, because the lines after it index the list.
    ASSERT_EQ(Hard.StructCount(), 2);
    EXPECT_EQ(Hard.Structs(0), Back.GetBreaks().BreakAt(0));
    EXPECT_EQ(Hard.Structs(1), Back.GetAreas().AreaAt(0));
    const TTrnTriangle& Boundary = *Back.GetTriangles().TriangleAt(1);
    EXPECT_EQ(Boundary.T[0], nullptr);
    EXPECT_EQ(Boundary.T[2], Back.GetTriangles().TriangleAt(0));
    // Entry 2 of the cache, stored as -1, comes back as no triangle; the next line looks at entry
    // 1.
    EXPECT_EQ(Back.CacheCell(0, 1), nullptr);
    EXPECT_EQ(Back.CacheCell(1, 0), Back.GetTriangles().TriangleAt(1));
    EXPECT_EQ(Back.GetAreas().AreaAt(0)->GetKind(), takBoundaryZ);
    EXPECT_TRUE(Back.GetSources().SourceAt(1)->WithoutZ());
    const TTrnFlip& Flip = *Back.GetFlips().FlipAt(0);
    EXPECT_TRUE(Flip.Applied());
    EXPECT_EQ(Flip.Tag(), 6);
    // Corner 2 takes numbers 4 and 5 of the spec's eight, so this would catch a mix-up of corners
    // or of x and y.
    EXPECT_EQ(Flip.GetQuadrangle()[2].X, 10);
    const TTrnModifier& Modifier = *Back.GetModifiers().ModifierAt(0);
    EXPECT_EQ(Modifier.Kind(), tmkNoIsoline);
    EXPECT_FALSE(Modifier.Visible());
    EXPECT_EQ(Modifier.Points()[1].Y, 9.25);
}

TEST_F(TrnFileTest, OlderVersionsFollowTheirConditions)
{
    const TSpec S = SmallModel();
    for (int V = 2; V <= 8; ++V) {
        SCOPED_TRACE(V);
        TTriangulation T(nullptr);
        T.SetUseProgress(false);
        Load(T, File(S, V));
        // The loaded model is saved in the current version and compared with the projected spec,
        // so a field that the old version lacks must have come back with its default and not with
        // leftover data.
        EXPECT_EQ(Saved(T), File(Project(S, V), 9));
    }
    // The other signature stands for version 8 only.
    TTriangulation T(nullptr);
    Load(T, File(S, 8, TrnFileOtherSignature));
    EXPECT_EQ(Saved(T), File(Project(S, 8), 9));
    for (int V : {7, 9}) {
        SCOPED_TRACE(V);
        EXPECT_THROW(Load(T, File(S, V, TrnFileOtherSignature)), EVersionMismatch);
    }
}

TEST_F(TrnFileTest, SaveModesOmitTheirHalf)
{
    const TSpec S = SmallModel();
    Fill(Trn, S);

    TSpec SourceOnly = S;
    SourceOnly.Nodes.clear();
    SourceOnly.Ribs.clear();
    SourceOnly.Triangles.clear();
    // The cache refers to triangles and goes with them; the size field itself is still written, as
    // 0.
    SourceOnly.CacheSize = 0;
    SourceOnly.Cache.clear();
    EXPECT_EQ(Saved(Trn, tsmSourceOnly), File(SourceOnly, 9));

    TSpec ModelOnly = S;
    ModelOnly.Sources.clear();
    ModelOnly.Lines.clear();
    ModelOnly.Regions.clear();
    ModelOnly.Flips.clear();
    ModelOnly.Modifiers.clear();
    // The ribs and triangles stay, but their links to lines and regions must go, since the indices
    // would point into tables that are now empty.
    for (auto& R : ModelOnly.Ribs) {
        R.Lines.clear();
        R.Regions.clear();
    }
    for (auto& T : ModelOnly.Triangles)
        T.Regions.clear();
    EXPECT_EQ(Saved(Trn, tsmModelOnly), File(ModelOnly, 9));

    // A source-only copy has no model but keeps the built flag.
    for (bool Built : {true, false}) {
        SCOPED_TRACE(Built);
        Trn.SetBuilt(Built);
        std::unique_ptr<TTriangulation> Copy = Trn.MakeCopy(tsmSourceOnly);
        EXPECT_EQ(Copy->GetNodes().Count(), 0);
        EXPECT_EQ(Copy->GetSources().Count(), 2);
        EXPECT_EQ(Copy->Built(), Built);
    }
}

// At each level the body is one zlib stream that zlib itself inflates to
// the plain body, and that reads back.
TEST_F(TrnFileTest, CompressedBodyInflatesToThePlainOne)
{
    const TSpec S = SmallModel();
    Fill(Trn, S);
    for (const TTrnCompressionLevel Level :
         {TTrnCompressionLevel::Fastest, TTrnCompressionLevel::Default,
          TTrnCompressionLevel::Max}) {
        SCOPED_TRACE(static_cast<int>(Level));
        Trn.SetCompressionLevel(Level);
        const TBytes Packed = Saved(Trn);
        // The 9 header bytes stay uncompressed, with the level at offset 8. A reader can thus tell
        // how to treat the body before it inflates anything.
        ASSERT_GT(Packed.size(), 9u);
        EXPECT_EQ(Packed[8], static_cast<std::uint8_t>(Level));

        const TBytes Plain = Body(S, 9);
        // One spare byte lets a body that is one byte too long inflate and fail in the comparison,
        // where it can be told apart from a zlib error. Size carries the room in and the real
        // length out.
        TBytes Inflated(Plain.size() + 1);
        uLongf Size = Inflated.size();
        ASSERT_EQ(uncompress(Inflated.data(), &Size, Packed.data() + 9, Packed.size() - 9), Z_OK);
        Inflated.resize(Size);
        EXPECT_EQ(Inflated, Plain);

        TBytesStream Rest(TBytes(Packed.begin() + 9, Packed.end()));
        TZDecompressionStream Z(Rest);
        Z.ReadBuffer(Inflated.data(), static_cast<int64_t>(Inflated.size()));
        EXPECT_EQ(Inflated, Plain);

        TTriangulation Back(nullptr);
        Load(Back, Packed);
        // Saved without compression, because the comparison is with a plain file.
        Back.SetCompressionLevel(TTrnCompressionLevel::None);
        EXPECT_EQ(Saved(Back), File(S, 9));
    }
}

namespace {

// A stream that cannot tell its size.
class TUnsizedStream : public TStreamAdapter {
public:
    using TStreamAdapter::TStreamAdapter;
    int64_t Size() override { throw EStreamError("no size"); }
};

} // namespace

// A body is read in place from memory, through a buffer from other streams,
// and whole from a stream that cannot tell its size; what follows the body
// stays for the next reader.
TEST_F(TrnFileTest, EveryKindOfStreamReadsTheSameModel)
{
    const TSpec S = SmallModel();
    Fill(Trn, S);
    enum { InMemory, Buffered, Unsized };
    for (TTrnCompressionLevel Level : {TTrnCompressionLevel::None, TTrnCompressionLevel::Max}) {
        SCOPED_TRACE(static_cast<int>(Level));
        Trn.SetCompressionLevel(Level);
        TBytes Bytes = Saved(Trn);
        const auto End = static_cast<int64_t>(Bytes.size());
        // Two foreign bytes after the body, so that reading past its end shows in the position
        // checked below.
        Bytes.insert(Bytes.end(), {0xDE, 0xAD});
        for (int Kind : {InMemory, Buffered, Unsized}) {
            SCOPED_TRACE(testing::Message() << int(Level) << " " << Kind);
            // All three streams draw on this one, so its position shows how far the bytes were
            // consumed even when the model was read through an adapter. A reader that buffers
            // ahead must give back what it did not use.
            TBytesStream Memory(Bytes);
            TStreamAdapter Adapter(Memory);
            TUnsizedStream NoSize(Memory);
            TStream* const Streams[] = {&Memory, &Adapter, &NoSize};
            TStream& In = *Streams[Kind];
            TTriangulation Back(nullptr);
            Back.SetUseProgress(false);
            Back.LoadFromStream(In);
            Back.SetCompressionLevel(TTrnCompressionLevel::None);
            EXPECT_EQ(Saved(Back), File(S, 9));
            // Without a size a plain body is read to the stream's end.
            if (Kind != Unsized || Level != TTrnCompressionLevel::None) {
                EXPECT_EQ(Memory.Position(), End);
            }
        }
    }
}

// The views hear of the loaded elements in one batch: an index built
// before the load finds every one of them.
TEST_F(TrnFileTest, ViewsHearOfTheLoadedElements)
{
    const TSpec S = SmallModel();
    Fill(Trn, S);
    TTriangulation Back(nullptr);
    Back.SetUseProgress(false);
    const std::array<TTrnFigureList*, 3> Sets{&Back.GetSources(), &Back.GetNodes(),
                                              &Back.GetTriangles()};
    for (TTrnFigureList* Set : Sets)
        Set->SpatialIndex().Bounds(); // built, and kept current from here
    Load(Back, Saved(Trn));
    for (TTrnFigureList* Set : Sets) {
        // Asserted first, since zero elements found among zero would otherwise pass.
        ASSERT_GT(Set->Count(), 0);
        TFigurePack Found;
        // The rectangle covers everything in the order left, top, right, bottom. Hidden elements
        // have to be found as well, because the count is compared with the whole set.
        Set->SpatialIndex().FindFiguresAt(TModelRect{-1e9, 1e9, 1e9, -1e9}, &Found, nullptr,
                                          nullptr);
        EXPECT_EQ(Found.Count(), Set->Count());
    }
}

TEST_F(TrnFileTest, IndexWidthFollowsTheCounts)
{
    for (std::size_t Count : {std::size_t{65534}, std::size_t{65535}}) {
        SCOPED_TRACE(Count);
        TSpec S;
        S.Format = tfInteger;
        S.Built = false;
        S.Nodes.resize(Count);
        S.Triangles.resize(1);
        // The last corner is the largest index the model has, 65533 or 65534, so it is the one a
        // wrong width would spoil.
        S.Triangles[0].P = {0, 1, static_cast<std::int32_t>(Count) - 1};
        TTriangulation T(nullptr);
        T.SetUseProgress(false);
        Fill(T, S);
        const TBytes Bytes = Saved(T);
        EXPECT_EQ(Bytes, File(S, 9));
        // The triangle's last corner sits before its flag word and the
        // 4-byte cache size: 2 bytes wide, then 3.
        const int W = Count == 65534 ? 2 : 3;
        // Zero to begin with, since only two or three of its four bytes are copied over.
        std::int32_t Last = 0;
        std::memcpy(&Last, Bytes.data() + Bytes.size() - 4 - 2 - W, static_cast<std::size_t>(W));
        EXPECT_EQ(Last, static_cast<std::int32_t>(Count) - 1);
    }
}

TEST_F(TrnFileTest, IntegerFormatKeepsEverySource)
{
    Trn.SetDataFormat(tfInteger);
    // The lowest 32-bit value is written as a difference because 2147483648 does not fit an int
    // and negation applies only afterwards. These values pass through double without loss, so
    // exact equality is the right test.
    const std::int32_t Values[][3] = {{-2147483647 - 1, 2147483647, 0}, {5, -6, 123456789}};
    for (const auto& V : Values) {
        TModelPoint Pos{double(V[0]), double(V[1])};
        Trn.AddSource(Pos, V[2], 0, false);
    }
    TTriangulation Back(nullptr);
    Load(Back, Saved(Trn));
    ASSERT_EQ(Back.DataFormat(), tfInteger);
    ASSERT_EQ(Back.GetSources().Count(), 2);
    for (int i = 0; i < 2; ++i) {
        const TTrnSource& S = *Back.GetSources().SourceAt(i);
        EXPECT_EQ(S.GetX(), Values[i][0]);
        EXPECT_EQ(S.GetY(), Values[i][1]);
        EXPECT_EQ(S.GetZ(), Values[i][2]);
    }
}

TEST_F(TrnFileTest, RefusalsBeforeReadingLeaveTheContent)
{
    Fill(Trn, SmallModel());
    const TBytes Before = Saved(Trn);
    struct TCase {
        const char* Name;
        TBytes Bytes;
        bool Signature; // ETrnInvalidSignature, else EVersionMismatch
    };
    // Just a header with version 10 and no body: the version alone must be enough for the refusal.
    TByteWriter Newer;
    Newer.Put(TrnFileSignature);
    Newer.Put<std::int32_t>(10);
    Newer.Put<std::uint8_t>(0);
    TByteWriter OldNewer;
    // The old format opens with a string, its length first. The text has 39 characters, a number
    // that the offsets in ReadsTheOldFormat use too.
    OldNewer.Put<std::int32_t>(39);
    for (char C : std::string(TrnOldFileSignature))
        OldNewer.Put(C);
    OldNewer.Put<std::int32_t>(4);
    const TCase Cases[] = {
        {"version 10", Newer.Bytes, false},
        {"old format version 4", OldNewer.Bytes, false},
        {"foreign text", TBytes{'P', 'K', 3, 4, 20, 0, 0, 0, 'x'}, true},
        {"huge string count", TBytes{0xFF, 0xFF, 0xFF, 0x7F, 0}, true},
        {"empty", TBytes{}, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        if (C.Signature)
            EXPECT_THROW(Load(Trn, C.Bytes), ETrnInvalidSignature);
        else
            EXPECT_THROW(Load(Trn, C.Bytes), EVersionMismatch);
        // Such a file is turned down on its header before anything is cleared, unlike a damaged
        // body, which leaves the model empty.
        EXPECT_EQ(Saved(Trn), Before);
    }
}

TEST_F(TrnFileTest, CutOrDamagedBodiesRaiseAndLeaveItEmpty)
{
    Fill(Trn, SmallModel());
    const TBytes Good = Saved(Trn);
    // Cut after the header at every offset.
    for (std::size_t Size = 9; Size < Good.size(); ++Size) {
        SCOPED_TRACE(Size);
        TTriangulation T(nullptr);
        T.SetUseProgress(false);
        EXPECT_THROW(Load(T, TBytes(Good.begin(), Good.begin() + Size)), ETrnFileError);
        EXPECT_EQ(T.GetSources().Count() + T.GetNodes().Count() + T.GetTriangles().Count(), 0);
    }
    // Counts and indices that point nowhere; a count the body cannot hold
    // names its section.
    struct TCase {
        const char* Name;
        std::size_t Offset;
        std::vector<std::uint8_t> Bytes;
        const char* Part = nullptr;
    };
    // Adds up to 147: header, format and built flag, default colour, extent, Org and Map. The node
    // count lies 20 further, behind the counts of sources, lines, regions, flips and modifiers.
    const std::size_t Counts = 9 + 2 + 4 + 24 + 12 + 96; // the source count
    const TCase Cases[] = {
        {"negative source count", Counts, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge source count", Counts, {0xFF, 0xFF, 0xFF, 0x7F}, "раздел исходных точек"},
        {"huge node count", Counts + 20, {0xFF, 0xFF, 0xFF, 0x7F}, "раздел узлов"},
        {"format 3", 9, {3}},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TBytes Bad = Good;
        std::copy(C.Bytes.begin(), C.Bytes.end(), Bad.begin() + C.Offset);
        TTriangulation T(nullptr);
        // Written out as try and catch because the message is examined too; reaching the line
        // after the load counts as a failure.
        try {
            Load(T, Bad);
            ADD_FAILURE() << "read";
        } catch (const ETrnFileError& E) {
            if (C.Part) {
                EXPECT_NE(E.Message().find(C.Part), std::string::npos) << E.Message();
            }
        }
    }
    // The triangle's second corner names node 7 of 5.
    TSpec S = SmallModel();
    S.Triangles[0].P[1] = 7;
    TTriangulation T(nullptr);
    EXPECT_THROW(Load(T, File(S, 9)), ETrnFileError);
    S = SmallModel();
    S.Ribs[0].Lines = {3};
    EXPECT_THROW(Load(T, File(S, 9)), ETrnFileError);
    S = SmallModel();
    S.Triangles[0].Regions = {1};
    EXPECT_THROW(Load(T, File(S, 9)), ETrnFileError);
}

// A body of many pieces that compress little: it is inflated on a worker
// while its records are read. Every way of failing part-way leaves the model
// empty and no thread behind.
TEST_F(TrnFileTest, LargeCompressedBodiesReadAsTheyInflate)
{
    TSpec S;
    std::mt19937 Random(3);
    S.Nodes.resize(60000);
    for (auto& N : S.Nodes) {
        N.X = static_cast<std::int32_t>(Random());
        N.Y = static_cast<std::int32_t>(Random());
        N.Z = static_cast<std::int32_t>(Random());
    }
    // Takes a plain file apart at offset 9, deflates the body and puts it back behind the same
    // header. The level byte must change with it, or the reader would take the deflated bytes for
    // plain records.
    const auto Packed = [](TBytes Plain) {
        TBytes Body(compressBound(Plain.size() - 9));
        uLongf Size = Body.size();
        EXPECT_EQ(compress2(Body.data(), &Size, Plain.data() + 9, Plain.size() - 9, 9), Z_OK);
        Plain.resize(9);
        Plain[8] = static_cast<std::uint8_t>(TTrnCompressionLevel::Max);
        Plain.insert(Plain.end(), Body.begin(), Body.begin() + static_cast<long>(Size));
        return Plain;
    };
    const TBytes Good = Packed(File(S, 9));
    // If the pieces grew or the data packed better, the body might no longer span several of them
    // and the test would lose its point without failing elsewhere.
    ASSERT_GT(Good.size(), 2 * TInflatePipe::PieceSize);
    TSpec BadNode = S;
    // Kind 7 fills the three kind bits and no more, so the record keeps its length and only its
    // value is wrong. At index 40000 of 60000 a good part has been read by then.
    BadNode.Nodes[40000].Kind = 7;
    TBytes Flipped = Good;
    Flipped[Flipped.size() / 2] ^= 0xFF;
    // The node count: past anything the bytes could inflate to (refused
    // before the slots are taken), and within it but past the records.
    const auto Counted = [&](std::int32_t Nodes) {
        TBytes Plain = File(S, 9);
        // Overwrites the node count at offset 167 in the plain body and packs it afterwards, so
        // the zlib stream is sound and only the count is false.
        std::memcpy(Plain.data() + 9 + 2 + 4 + 24 + 12 + 96 + 20, &Nodes, 4);
        return Packed(Plain);
    };
    struct TCase {
        const char* Name;
        TBytes Bytes;
    };
    const TCase Failing[] = {
        {"a huge count", Counted(0x7FFFFFFF)},
        {"a count past the records", Counted(200000)},
        {"a bad record", Packed(File(BadNode, 9))},
        {"damaged data", Flipped},
        {"cut data", {Good.begin(), Good.begin() + static_cast<long>(Good.size() / 2)}},
    };
    // Taken before the first load, as the number to which the process must return after each
    // success or failure.
    const int Threads = ThreadCount();
    TTriangulation Back(nullptr);
    Back.SetUseProgress(false);
    Load(Back, Good);
    EXPECT_EQ(Back.GetNodes().Count(), 60000);
    EXPECT_EQ(SettledThreadCount(Threads), Threads);
    // The same object is loaded into again and again, and once more with good data at the end, so
    // a failure may not leave it unusable.
    for (const TCase& C : Failing) {
        SCOPED_TRACE(C.Name);
        EXPECT_THROW(Load(Back, C.Bytes), ETrnFileError);
        EXPECT_EQ(Back.GetNodes().Count(), 0);
        EXPECT_EQ(SettledThreadCount(Threads), Threads);
    }
    Load(Back, Good);
    Back.SetCompressionLevel(TTrnCompressionLevel::None);
    EXPECT_EQ(Saved(Back), File(S, 9));
}

// Records damaged before compression, so that the zlib stream stays sound
// and the damage reaches the record reader while the worker inflates.
TEST_F(TrnFileTest, DamagedRecordsOfACompressedBodyNeverCrash)
{
    TSpec S = SmallModel();
    std::mt19937 Random(11);
    for (int i = 0; i < 8000; ++i)
        S.Nodes.push_back({static_cast<std::int32_t>(Random()), static_cast<std::int32_t>(Random()),
                           static_cast<std::int32_t>(i)});
    const TBytes Good = File(S, 9);
    const int Threads = ThreadCount();
    for (int Round = 0; Round < 200; ++Round) {
        TBytes Bad = Good;
        const int Flips = 1 + Round % 4;
        // Offsets start at 9 to leave the header whole, and the mask runs from 1 to 255, so each
        // step does change its byte.
        for (int i = 0; i < Flips; ++i)
            Bad[9 + Random() % (Bad.size() - 9)] ^= static_cast<std::uint8_t>(1 + Random() % 255);
        TBytes Packed(compressBound(Bad.size() - 9));
        uLongf Size = Packed.size();
        ASSERT_EQ(compress2(Packed.data(), &Size, Bad.data() + 9, Bad.size() - 9, 1), Z_OK);
        // Guards the test itself: a smaller body would be inflated without the worker this test is
        // about.
        ASSERT_GT(Size, 64u << 10); // large enough for a worker
        Bad.resize(9);
        Bad[8] = static_cast<std::uint8_t>(TTrnCompressionLevel::Fastest);
        Bad.insert(Bad.end(), Packed.begin(), Packed.begin() + static_cast<long>(Size));
        TTriangulation T(nullptr);
        T.SetUseProgress(false);
        try {
            Load(T, Bad);
            // If the damage went unnoticed, saving walks the loaded elements and their links, so a
            // bad reference would show here.
            Saved(T);
        } catch (const Exception&) {
            // Swallowed: the reader's own error is a sound answer to damaged bytes.
        }
    }
    EXPECT_EQ(SettledThreadCount(Threads), Threads);
}

TEST_F(TrnFileTest, RandomFlipsNeverCrash)
{
    Fill(Trn, SmallModel());
    const TBytes Good = Saved(Trn);
    std::mt19937 Random(5);
    // Without compression a round is cheap, hence ten times as many as for the packed body. The
    // fixed seed makes a failing round repeatable.
    for (int Round = 0; Round < 2000; ++Round) {
        TBytes Bad = Good;
        const int Flips = 1 + Round % 4;
        for (int i = 0; i < Flips; ++i)
            Bad[9 + Random() % (Bad.size() - 9)] ^= static_cast<std::uint8_t>(1 + Random() % 255);
        TTriangulation T(nullptr);
        T.SetUseProgress(false);
        try {
            Load(T, Bad);
            Saved(T);
        } catch (const Exception&) {
            // Swallowed: the reader's own error is a sound answer to damaged bytes.
        }
    }
}

// Pins the thread to the core it runs on while the object lives.
class TOneCore {
public:
    // The former mask is stored before it is replaced, for the destructor to put back. Threads
    // started meanwhile inherit the single core from this one.
    TOneCore()
    {
        CPU_ZERO(&FBefore);
        sched_getaffinity(0, sizeof FBefore, &FBefore);
        cpu_set_t One;
        CPU_ZERO(&One);
        CPU_SET(sched_getcpu(), &One);
        sched_setaffinity(0, sizeof One, &One);
    }
    ~TOneCore() { sched_setaffinity(0, sizeof FBefore, &FBefore); }
    // A copy would restore the mask a second time, possibly while another pin is in force, so
    // copying is ruled out.
    TOneCore(const TOneCore&) = delete;
    TOneCore& operator=(const TOneCore&) = delete;

private:
    cpu_set_t FBefore;
};

// The large sections are read in ranges on a few threads: the model comes
// back whole from memory and from a file, also over the model it replaces,
// and a fault in a late range fails the whole load and leaves nothing.
// Alone on one core the body is parsed as it is read, a file a piece at a
// time, records crossing from piece to piece: the same holds there.
TEST_F(TrnFileTest, LargeModelsComeBackFromEveryRange)
{
    // Made once for both rounds, since encoding these models is the costly part; the rounds only
    // read them.
    const TLargeFiles Files = LargeFiles();
    for (const bool Alone : {false, true}) {
        SCOPED_TRACE(Alone ? "alone on one core" : "on the cores it may use");
        // Lives until the end of the round, so the mask is restored even if the helper leaves
        // early.
        std::optional<TOneCore> Pin;
        if (Alone)
            Pin.emplace();
        LargeModelComesBack(Files);
    }
}

TrnFileTest::TLargeFiles TrnFileTest::LargeFiles()
{
    // 70000 nodes and 137862 triangles, both above 65535, so every node and triangle index is 3
    // bytes wide.
    const TSpec S = LargeModel(70000);
    TLargeFiles Files;
    Files.Good = File(S, 9);
    // Offsets of the last triangle's record and of the node section.
    const std::size_t Cache = Files.Good.size() - 4 - 4 * 3;
    TSpec Front = S;
    Front.Triangles.pop_back();
    Front.Cache.clear();
    Front.CacheSize = 0;
    // The file without its last triangle and its cache ends where that triangle's record would
    // begin, except for the 4 bytes of the cache size. This works only because one triangle fewer
    // does not change the index width.
    Files.LastTriangle = File(Front, 9).size() - 4;
    struct TCase {
        const char* Name;
        TSpec Spec;
        std::size_t Cut; // bytes to keep; 0 for all
    };
    std::vector<TCase> Cases;
    Cases.push_back({"cut in the cache", S, Cache + 2});
    // Five bytes into the record: past the 4-byte colour and one byte into the first corner.
    Cases.push_back({"cut in the last triangle", S, Files.LastTriangle + 5});
    Cases.push_back(
        {"cut in the middle of the triangles", S, (Files.LastTriangle + Cache) / 2 + 3});
    TSpec BadCorner = S;
    // The nodes run from 0 to 69999, so this is the first index out of range, and it sits in the
    // very last record.
    BadCorner.Triangles.back().P[2] = 70000;
    Cases.push_back({"the last triangle's corner out of range", BadCorner, 0});
    TSpec BadKind = S;
    BadKind.Nodes[50000].Kind = 7;
    Cases.push_back({"a bad node kind in a middle range", BadKind, 0});
    TSpec BadDuplicate = S;
    BadDuplicate.Nodes[20000].Duplicate = 70000;
    Cases.push_back({"a duplicate out of range", BadDuplicate, 0});
    for (const TCase& C : Cases) {
        // Cut cases reuse the bytes of the good file, while the others are encoded afresh from
        // their altered spec.
        TBytes Bad = C.Cut > 0 ? Files.Good : File(C.Spec, 9);
        if (C.Cut > 0)
            Bad.resize(C.Cut);
        Files.Bad.emplace_back(C.Name, std::move(Bad));
    }
    return Files;
}

void TrnFileTest::LargeModelComesBack(const TLargeFiles& Files)
{
    const TBytes& Good = Files.Good;
    TestFolder Dir;
    const std::string Name = Dir / "large.trn";
    WriteText(Name, std::string(Good.begin(), Good.end()));
    const int Threads = ThreadCount();
    TTriangulation Back(nullptr);
    Back.SetUseProgress(false);
    Load(Back, Good);
    EXPECT_EQ(Saved(Back), Good);
    // Loaded over the model just read, so its removal and the reading of the new one go together.
    Back.LoadFromFile(Name, true);
    EXPECT_EQ(Saved(Back), Good);
    // Compressed, the ranges are taken from the pieces as they inflate.
    Back.SetCompressionLevel(TTrnCompressionLevel::Max);
    const TBytes Packed = Saved(Back);
    // Switched back before the load. The comparison after it therefore also shows that loading a
    // packed file does not change the level used for saving.
    Back.SetCompressionLevel(TTrnCompressionLevel::None);
    Load(Back, Packed);
    EXPECT_EQ(Saved(Back), Good);
    EXPECT_EQ(SettledThreadCount(Threads), Threads);

    for (const auto& [What, Bad] : Files.Bad) {
        SCOPED_TRACE(What);
        EXPECT_THROW(Load(Back, Bad), ETrnFileError);
        EXPECT_EQ(SettledThreadCount(Threads), Threads);
        // Earlier sections count too: a fault in the last triangle must also take away the sources
        // and nodes that were read without error.
        EXPECT_EQ(Back.GetSources().Count() + Back.GetBreaks().Count() + Back.GetAreas().Count() +
                      Back.GetNodes().Count() + Back.GetRibs().Count() +
                      Back.GetTriangles().Count(),
                  0);
    }
    // A file cut in its last triangles, read ahead while the model goes.
    Load(Back, Good);
    WriteText(Name,
              std::string(Good.begin(), Good.begin() + std::ptrdiff_t(Files.LastTriangle) + 5));
    EXPECT_THROW(Back.LoadFromFile(Name, true), ETrnFileError);
    EXPECT_EQ(Back.GetTriangles().Count(), 0);
    EXPECT_EQ(SettledThreadCount(Threads), Threads);
    Load(Back, Good);
    EXPECT_EQ(Saved(Back), Good);
}

// Triangles in many regions make records that a piece's tail holds only in
// part although their fixed fields lie in it: read alone, such a record is
// read again across the pieces, from a file and as the body inflates, and
// the model comes back the same from every kind of read.
TEST_F(TrnFileTest, LongRegionListsCrossThePieces)
{
    TSpec S = LargeModel(20000);
    S.Regions.resize(48, S.Regions.front());
    for (std::size_t i = 0; i < S.Regions.size(); ++i)
        S.Regions[i].Id = static_cast<std::int32_t>(i) + 1;
    // Lists of 0 .. 48 regions: the records' ends fall anywhere in a piece.
    for (std::size_t n = 0; n < S.Triangles.size(); ++n) {
        std::vector<std::int32_t>& Regions = S.Triangles[n].Regions;
        // Triangle n gets n modulo 49 regions, so a list takes from nothing up to 48 indices and
        // the closing -1, 196 bytes. This replaces the lists that LargeModel set.
        Regions.resize(n % (S.Regions.size() + 1));
        std::iota(Regions.begin(), Regions.end(), 0);
    }
    const TBytes Good = File(S, 9);
    // With more than eight pieces and lengths that change from record to record, records are bound
    // to straddle piece borders at many different points.
    ASSERT_GT(Good.size(), 8 * TInflatePipe::PieceSize);
    TestFolder Dir;
    const std::string Name = Dir / "regions.trn";
    WriteText(Name, std::string(Good.begin(), Good.end()));
    for (const bool Alone : {false, true}) {
        SCOPED_TRACE(Alone ? "alone on one core" : "on the cores it may use");
        std::optional<TOneCore> Pin;
        if (Alone)
            Pin.emplace();
        TTriangulation Back(nullptr);
        Back.SetUseProgress(false);
        Back.LoadFromFile(Name, true);
        EXPECT_EQ(Saved(Back), Good);
        Back.SetCompressionLevel(TTrnCompressionLevel::Max);
        const TBytes Packed = Saved(Back);
        Back.SetCompressionLevel(TTrnCompressionLevel::None);
        Load(Back, Packed);
        EXPECT_EQ(Saved(Back), Good);
        Load(Back, Good);
        EXPECT_EQ(Saved(Back), Good);
    }
}

// A loaded source that an undo record keeps lives on with the record, and
// comes back with undo, whatever became of the model it came with.
TEST_F(TrnFileTest, LoadedSourcesLiveOnInUndoRecords)
{
    const TBytes Large = File(LargeModel(30000), 9);
    // Without a document there is no undo manager to record into, so the triangulation is given
    // its own.
    Trn.SetOwnUndoManager(true);
    Load(Trn, Large);
    TTrnSource* Kept = Trn.GetSources().SourceAt(29999);
    const TDoublePoint3D Where = Kept->GetPosition3D();
    Kept->Delete();
    // The load takes the rest of the content into its own undo step.
    Load(Trn, File(SmallModel(), 9));
    // The first undo takes back the load and restores the large model without its last source; the
    // second takes back the deletion.
    Trn.UndoManager()->Undo(1);
    Trn.UndoManager()->Undo(1);
    ASSERT_EQ(Trn.GetSources().Count(), 30000);
    const TDoublePoint3D Back = Trn.GetSources().SourceAt(29999)->GetPosition3D();
    EXPECT_EQ(TXyz({Back.X, Back.Y, Back.Z}), TXyz({Where.X, Where.Y, Where.Z}));
    // A record freed after its model went.
    Trn.GetSources().SourceAt(7)->Delete();
    // With recording off the next load drops the large model for good, yet the record of the
    // deletion above still holds one of its sources. Clear then frees that record after the model
    // it came from.
    Trn.UndoManager()->SetEnabled(false);
    Load(Trn, File(SmallModel(), 9));
    Trn.UndoManager()->Clear();
    EXPECT_EQ(Trn.GetSources().Count(), 2);
}

TEST_F(TrnFileTest, UndoAfterALoadRestoresTheContent)
{
    Trn.SetOwnUndoManager(true);
    TModelPoint Pos{1, 2};
    Trn.AddSource(Pos, 3, 0, false);
    const TBytes Before = Saved(Trn);
    Load(Trn, File(SmallModel(), 9));
    EXPECT_EQ(Trn.GetSources().Count(), 2);
    Trn.UndoManager()->Undo(1);
    EXPECT_EQ(Saved(Trn), Before);
    Trn.UndoManager()->Redo(1);
    EXPECT_EQ(Saved(Trn), File(SmallModel(), 9));

    // A failed load leaves it empty, and undo brings the content back.
    TBytes Cut = File(SmallModel(), 9);
    // Three bytes off the end fall within the last two cells of the cache, so the failure comes
    // after all other sections have been read.
    Cut.erase(Cut.end() - 3, Cut.end());
    EXPECT_THROW(Load(Trn, Cut), ETrnFileError);
    EXPECT_EQ(Trn.GetSources().Count(), 0);
    Trn.UndoManager()->Undo(1);
    EXPECT_EQ(Saved(Trn), File(SmallModel(), 9));
}

TEST(TrnFileUndo, LoadKeepsTheStoredBuiltState)
{
    const TBytes Built = File(SmallModel(), 9);
    struct TCase {
        const char* Name;
        bool Locked;
        bool OuterUpdate;
        bool OverBuilt;
    };
    for (const TCase& C :
         {TCase{"recording", false, false, false}, TCase{"locked", true, false, false},
          TCase{"inside an update", false, true, false}, TCase{"over itself", false, false, true},
          TCase{"over itself, locked", true, false, true}}) {
        SCOPED_TRACE(C.Name);
        // Declared before the triangulation and so destroyed after it, since the model works with
        // the owner's manager until its end.
        TDocumentOwner Owner;
        TTriangulation T(&Owner);
        T.SetUseProgress(false);
        TModelPoint Pos{1, 2};
        T.AddSource(Pos, 3, 0, false);
        if (C.OverBuilt)
            Load(T, Built);
        if (C.Locked)
            Owner.Manager.Lock();
        if (C.OuterUpdate) {
            // The load is nested inside updates that are already open, on the lists as well as the
            // whole; they are closed in reverse order. The built state must survive the closing of
            // the outer ones.
            T.BeginUpdate(&STrnLoading);
            T.GetBreaks().BeginUpdate(&STrnLoading);
            T.GetAreas().BeginUpdate(&STrnLoading);
        }
        Load(T, Built);
        if (C.OuterUpdate) {
            T.GetAreas().EndUpdate();
            T.GetBreaks().EndUpdate();
            T.EndUpdate();
        }
        if (C.Locked)
            Owner.Manager.Unlock();
        EXPECT_TRUE(T.Built());
        EXPECT_EQ(Saved(T), Built);
        // While locked the manager recorded nothing, so there is no step to take back.
        if (C.Locked)
            continue;
        Owner.Manager.Undo(1);
        // Two sources if the content before was itself a SmallModel, one if it was just the source
        // added at the start.
        EXPECT_EQ(T.GetSources().Count(), C.OverBuilt ? 2 : 1);
        Owner.Manager.Redo(1);
        EXPECT_TRUE(T.Built());
        EXPECT_EQ(Saved(T), Built);
    }
}

// A built 100 x 100 surface of a 6 x 6 grid with a line and a region.
void BuildGridModel(TTriangulation& T)
{
    T.SetDataFormat(tfDouble);
    // 36 sources every 20 units from 0 to 100, with a height of i + j, so a tilted plane from 0 to
    // 10 that the line at height 7 and the region then disturb.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            TModelPoint Pos{i * 20.0, j * 20.0};
            T.AddSource(Pos, i + j, 0, false);
        }
    const TModelPoint Line[] = {{10, 10}, {90, 60}};
    const double LineZ[] = {7, 7};
    T.AddPolyline(Line, false, 0, LineZ);
    const TModelPoint Region[] = {{30, 30}, {30, 70}, {70, 70}, {70, 30}};
    T.AddPolygon(Region, 5, {});
    T.Build(false);
}

TEST(TrnFileUndo, BoundaryUndoAndRedoKeepTheModelBuilt)
{
    TDocumentOwner Owner;
    TTriangulation T(&Owner);
    T.SetUseProgress(false);
    BuildGridModel(T);
    ASSERT_TRUE(T.Built());
    const TBytes Before = Saved(T);
    auto Boundary = TShapeMultipart::CreateNew<TShapePolygon>(
        TModelPointDynArray{{5, 5}, {10, 95}, {95, 90}, {90, 10}});
    // Changes the built model in place. The single undo below must take back the whole of it and
    // leave a model that still counts as built, byte for byte as before.
    IncrementalAddBoundary(T, Boundary.get());
    ASSERT_TRUE(T.Built());
    const TBytes After = Saved(T);
    // Twice, because the second round runs on elements that an undo and a redo have already put
    // back once.
    for (int Round = 0; Round < 2; ++Round) {
        Owner.Manager.Undo(1);
        EXPECT_TRUE(T.Built());
        EXPECT_EQ(Saved(T), Before);
        Owner.Manager.Redo(1);
        EXPECT_TRUE(T.Built());
        EXPECT_EQ(Saved(T), After);
    }
    // A load over the built model, undone and redone.
    Load(T, Before);
    EXPECT_TRUE(T.Built());
    EXPECT_EQ(Saved(T), Before);
    Owner.Manager.Undo(1);
    EXPECT_TRUE(T.Built());
    EXPECT_EQ(Saved(T), After);
    Owner.Manager.Redo(1);
    EXPECT_TRUE(T.Built());
    EXPECT_EQ(Saved(T), Before);
}

TEST_F(TrnFileTest, ReadsTheOldFormat)
{
    TByteWriter W;
    const std::string Signature = TrnOldFileSignature;
    W.Put<std::int32_t>(static_cast<std::int32_t>(Signature.size()));
    for (char C : Signature)
        W.Put(C);
    W.Put<std::int32_t>(3);
    W.Put<std::uint8_t>(1);
    // Bytes the model does not depend on, filled with a value that would stand out if it were
    // taken for data.
    for (int i = 0; i < 32 + 32 + 16; ++i)
        W.Put<std::uint8_t>(0xEE);
    W.Put<std::int32_t>(4);
    const double Points[4][3] = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {10, 10, 4}};
    for (const auto& P : Points)
        for (double V : P)
            W.Put(V);
    W.Put<std::int32_t>(1);
    for (int i = 0; i < 27; ++i)
        W.Put<std::uint8_t>(0);
    // The side of the matrix, here 1, so its content is the single 4-byte number on the next line.
    // Replacing this number is what the last case of the test does.
    W.Put<std::int32_t>(1);
    W.Put<std::int32_t>(0);
    W.Put<std::int32_t>(0x5A5A5A5A); // what follows stays for the next reader

    // Set to the other format beforehand, so that the check for tfDouble shows the load chose it.
    Trn.SetDataFormat(tfInteger);
    TBytesStream S(W.Bytes);
    Trn.LoadFromStream(S);
    EXPECT_EQ(S.Position(), static_cast<int64_t>(W.Bytes.size()) - 4);
    EXPECT_EQ(Trn.DataFormat(), tfDouble);
    ASSERT_EQ(Trn.GetSources().Count(), 4);
    EXPECT_EQ(Trn.GetSources().SourceAt(3)->GetPosition3D().Z, 4);
    // It is built after reading.
    EXPECT_TRUE(Trn.Built());
    EXPECT_EQ(Trn.GetNodes().Count(), 4);
    EXPECT_EQ(Trn.GetTriangles().Count(), 2);

    // Cut inside the points: an error, and nothing stays.
    TBytes Cut(W.Bytes.begin(), W.Bytes.begin() + 4 + 39 + 4 + 1 + 80 + 4 + 40);
    EXPECT_THROW(Load(Trn, Cut), ETrnFileError);
    EXPECT_EQ(Trn.GetSources().Count(), 0);

    // A matrix side whose square times four passes 64 bits is damage.
    TBytes Huge(W.Bytes.begin(), W.Bytes.end() - 12);
    for (const std::uint8_t B : {0xFF, 0xFF, 0xFF, 0x7F})
        Huge.push_back(B);
    EXPECT_THROW(Load(Trn, Huge), ETrnFileError);
    EXPECT_EQ(Trn.GetSources().Count(), 0);
}

TEST_F(TrnFileTest, ElementsWithoutPointsSaveAndReadBack)
{
    Fill(Trn, SmallModel());
    // A line and a modifier without any points have no extent, so neither the writing of their
    // rectangle nor the reading of an empty list may stumble. The counts are compared before the
    // bytes to tell a dropped element from a changed one.
    Trn.AddPolyline(std::span<const TModelPoint>(), false, 0, {});
    Trn.AddModifier(std::span<const TModelPoint>(), tmkPainter, 0);
    const TBytes Written = Saved(Trn);
    TTriangulation Back(nullptr);
    Back.SetUseProgress(false);
    Load(Back, Written);
    EXPECT_EQ(Back.GetBreaks().Count(), Trn.GetBreaks().Count());
    EXPECT_EQ(Back.GetModifiers().Count(), Trn.GetModifiers().Count());
    EXPECT_EQ(Saved(Back), Written);
}

TEST_F(TrnFileTest, PlainSaveIntoMemoryIsSizedExactly)
{
    Fill(Trn, SmallModel());
    TMemoryStream S;
    Trn.SaveToStream(S, tsmNormal);
    // Equal only if the stream got its final size in advance; growing step by step would usually
    // leave unused room. The size computed beforehand must therefore follow every change of the
    // record layout.
    EXPECT_EQ(S.Capacity(), S.Size());
}

} // namespace
} // namespace ovl::test
