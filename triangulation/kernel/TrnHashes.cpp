/*
 * Turns a model, or the part of it inside a rectangle or polygon, into a number or digest for
 * comparison. The whole-model functions first number the nodes through their tags, since a
 * triangle knows its corners as pointers and the tag is how an index is read back from one.
 * CalcHash then writes mapping, nodes, triangles and the chosen marks into one byte stream,
 * digests it and stores the result in the model's cache. The region functions cut out a temporary
 * model, run the whole-model function on it and drop it, so tags and cached digests land in the
 * copy.
 */
#include "triangulation/kernel/TrnHashes.h"

#include "base/packs/DataHash.h"
#include "shapes/figures/ShapeMultipart.h"
#include "triangulation/analyses/TrnProfiles.h"
#include "triangulation/edits/TrnCutting.h"
#include "triangulation/kernel/Triangulation.h"
#include "triangulation/kernel/TrnFigureSets.h"
#include "triangulation/kernel/TrnModel.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

namespace ovl {

namespace {

// Sign-extended, so that products wrap as 64-bit signed products do.
std::uint64_t Wide(std::int64_t Value)
{
    // For example, Wide(-2) is 2^64 - 2, and three times that wraps to 2^64 - 6, the bit pattern
    // of -6.
    return static_cast<std::uint64_t>(Value);
}

// The triangles of Trn touching Rect, as their own model; nullptr when there
// are none.
std::unique_ptr<TTriangulation> SubModelInRect(TTriangulation& Trn, const TModelRect& Rect)
{
    // Tested before Rect is used, so a model without triangles gives nullptr even for an inverted
    // rectangle.
    if (Trn.TriangleCount() == 0)
        return nullptr;
    return CopyTrianglesInRect(Trn, Rect, {}, false);
}

std::unique_ptr<TTriangulation> SubModelInPolygon(TTriangulation& Trn, TShapeMultipart* Polygon)
{
    // nullptr for no polygon joins the case of an empty cut: the callers turn both into 0 or the
    // all-zero digest.
    if (!Polygon)
        return nullptr;
    return CutByPolygon(Trn, Polygon, {});
}

// Overwrites the tag of every node in the set, so whatever a caller kept there is lost.
void TagNodesByIndex(TTrnNodeSet& Nodes, std::int32_t First)
{
    for (int i = 0; i < Nodes.Count(); ++i)
        Nodes.NodeAt(i)->SetTag(First + i);
}

// The canonical stream, written little-endian into memory.
class TCanonicalStream {
public:
    // Put copies values as they lie in memory, so the byte order of the stream is that of the
    // machine.
    static_assert(std::endian::native == std::endian::little);

    // Spares regrowth while writing; a wrong estimate costs time but does not change the bytes.
    void Reserve(std::size_t Size) { FBytes.reserve(Size); }
    // The type of the argument decides how many bytes are written, which is why the callers cast
    // counts and marks to a fixed width.
    template <class T> void Put(T Value)
    {
        // The offset is taken before the resize and the data pointer after it, because growing may
        // move the buffer. Values follow each other without padding and may lie unaligned, hence
        // memcpy.
        const std::size_t At = FBytes.size();
        FBytes.resize(At + sizeof(T));
        std::memcpy(FBytes.data() + At, &Value, sizeof(T));
    }
    TTrnHash Digest() const
    {
        TTrnHash Hash;
        GetDataHash(FBytes.data(), FBytes.size(), Hash.Bytes.data(), 16, PROV_RSA_FULL, CALG_MD5);
        return Hash;
    }

private:
    std::vector<std::uint8_t> FBytes;
};

// A triangle's place in the canonical order: its rounded centroid, then its
// corners' node indices, smallest first. Equal keys write equal bytes.
struct TTriangleKey {
    // The default comparison goes through the members as declared, so their order is the sort
    // order: (5, 2, ...) comes before (5, 3, ...) whatever the corners are.
    std::int32_t X, Y;
    std::array<std::int32_t, 3> Corners;
    auto operator<=>(const TTriangleKey&) const = default;
};

TTriangleKey KeyOf(const TTrnTriangle& T)
{
    TTriangleKey Key{};
    T.CentroidInt(Key.X, Key.Y);
    // Needs the tags to hold the node indices already. Sorting makes the key independent of the
    // corner a triangle starts with: 9, 4, 7 and 7, 9, 4 both become 4, 7, 9.
    Key.Corners = {T.P[0]->Tag(), T.P[1]->Tag(), T.P[2]->Tag()};
    std::ranges::sort(Key.Corners);
    return Key;
}

void WriteMapping(TCanonicalStream& S, const TTriangulation& Trn, bool UseZ)
{
    // The order of the fields is part of the digest; moving one changes the result for every
    // model.
    const TTrnGridHeader& G = Trn.GridHeader();
    for (double V : {G.ModelOrgX, G.ModelOrgY, G.ModelMaxX, G.ModelMaxY, G.MIScaleX, G.MIScaleY,
                     G.IMScaleX, G.IMScaleY})
        S.Put(V);
    if (UseZ)
        for (double V : {G.ModelOrgZ, G.ModelMaxZ, G.IMScaleZ, G.MIScaleZ})
            S.Put(V);
}

// The nodes by FX, FY, then index: nodes of a duplicate chain share X and Y.
void WriteNodes(TCanonicalStream& S, TTrnNodeSet& Nodes, bool UseZ)
{
    std::vector<const TTrnNode*> Sorted(static_cast<std::size_t>(Nodes.Count()));
    for (int i = 0; i < Nodes.Count(); ++i)
        Sorted[static_cast<std::size_t>(i)] = Nodes.NodeAt(i);
    // The index, unique per node, settles ties between equal positions, so an unstable sort still
    // gives one definite order. Pointers are sorted, which leaves the node set and the indices
    // used by the triangles as they are.
    std::ranges::sort(Sorted, [](const TTrnNode* A, const TTrnNode* B) {
        return std::tuple(A->FX, A->FY, A->Tag()) < std::tuple(B->FX, B->FY, B->Tag());
    });
    S.Put(static_cast<std::int32_t>(Sorted.size()));
    for (const TTrnNode* N : Sorted) {
        S.Put(N->FX);
        S.Put(N->FY);
        if (UseZ)
            S.Put(N->FZ);
    }
}

void WriteTriangles(TCanonicalStream& S, const TTriangulation& Trn)
{
    const int Count = Trn.TriangleCount();
    std::vector<TTriangleKey> Keys(static_cast<std::size_t>(Count));
    for (int t = 0; t < Count; ++t)
        Keys[static_cast<std::size_t>(t)] = KeyOf(*Trn.TriangleAt(t));
    // The centroid serves the ordering alone; what is written per triangle is its three indices,
    // 12 bytes.
    std::ranges::sort(Keys);
    S.Put(static_cast<std::int32_t>(Count));
    for (const TTriangleKey& Key : Keys)
        for (std::int32_t Index : Key.Corners)
            S.Put(Index);
}

} // namespace

std::uint64_t CalcSimpleHash(TTriangulation& Trn, bool UseGeometry, bool UseZ)
{
    // Starting above 0 matters for the products below: a node with tag 0 would cancel every
    // triangle it belongs to.
    TagNodesByIndex(Trn.GetNodes(), 1000);
    std::uint64_t h = 0;
    for (int t = 0; t < Trn.TriangleCount(); ++t) {
        const TTrnNodeTriple& P = Trn.TriangleAt(t)->P;
        // Nodes 0, 1 and 2 give 1000 × 1001 × 1002 = 1003002000. Products and sums commute, so the
        // order of corners and triangles drops out.
        h += Wide(P[0]->Tag()) * Wide(P[1]->Tag()) * Wide(P[2]->Tag());
        if (!UseGeometry)
            continue;
        std::uint64_t g = 1;
        for (const TTrnNode* N : P)
            g *= Wide(std::int64_t(N->FX) + N->FY + (UseZ ? N->FZ : 0));
        h += g;
    }
    return h;
}

std::uint64_t CalcSimpleAlongSegment(TTriangulation& Trn, const TModelPoint& Point1,
                                     const TModelPoint& Point2)
{
    std::uint64_t h = 0;
    EnumerateProfilePoints(Trn, Point1, Point2,
                           [&](TTrnTriangle*, TDoublePoint3D& P, TProfilePointType, int) {
                               // The bits are taken over, not the value converted, so even a
                               // difference in the last place of a coordinate enters the sum. 1.0,
                               // for example, counts as 0x3FF0000000000000.
                               const auto x = std::bit_cast<std::uint64_t>(P.X);
                               const auto y = std::bit_cast<std::uint64_t>(P.Y);
                               const auto z = std::bit_cast<std::uint64_t>(P.Z);
                               h += x + y + z + x * y * z;
                           });
    return h;
}

std::uint64_t CalcSimpleAlongPolyline(TTriangulation& Trn, TShapeMultipart* Polyline)
{
    if (!Polyline)
        return 0;
    std::uint64_t h = 0;
    // Pairs start at point 1, so a part of four points adds three segments and a part of one point
    // adds nothing.
    for (int p = 0; p < Polyline->PartNumber(); ++p)
        for (int i = 1; i < Polyline->PartPointNumber(p); ++i)
            h +=
                CalcSimpleAlongSegment(Trn, Polyline->GetPoint(p, i - 1), Polyline->GetPoint(p, i));
    return h;
}

TTrnHash CalcHash(TTriangulation& Trn, bool UseZ, bool UseIsolines, bool UseHidden, bool UseColors)
{
    const int SlotIndex = TrnHashSlot(UseZ, UseIsolines, UseHidden, UseColors);
    // Each slot is 16 bytes: UseZ with UseHidden is slot 8 + 2 = 10, bytes 160 to 175.
    const auto Slot =
        std::span(Trn.HashCache()).subspan(static_cast<std::size_t>(SlotIndex) * 16, 16);
    TTrnHash Hash;
    std::ranges::copy(Slot, Hash.Bytes.begin());
    // A stored digest is returned before the nodes are numbered, so on this path the tags stay as
    // they were.
    if (Hash != TTrnHash{})
        return Hash;

    TTrnNodeSet& Nodes = Trn.GetNodes();
    // Has to come before WriteNodes and WriteTriangles, which both read the indices from the tags.
    TagNodesByIndex(Nodes, 0);
    const int Triangles = Trn.TriangleCount();
    const std::size_t PerTriangle =
        12 + (UseIsolines ? 1 : 0) + (UseHidden ? 1 : 0) + (UseColors ? sizeof(std::int32_t) : 0);
    TCanonicalStream S;
    // 104 is twelve doubles (96) and two 32-bit counts (8); without Z the four unused doubles are
    // merely spare room. Three nodes and one triangle with UseZ take 104 + 36 + 12 = 152 bytes.
    S.Reserve(104 + static_cast<std::size_t>(Nodes.Count()) * (UseZ ? 12 : 8) +
              static_cast<std::size_t>(Triangles) * PerTriangle);
    WriteMapping(S, Trn, UseZ);
    WriteNodes(S, Nodes, UseZ);
    WriteTriangles(S, Trn);
    // These marks follow the order of the triangle set, not the sorted order above, so with them
    // the digest also depends on how the triangles are stored.
    if (UseIsolines)
        for (int t = 0; t < Triangles; ++t)
            S.Put(static_cast<std::uint8_t>(Trn.TriangleAt(t)->SkipIsolines() ? 1 : 0));
    if (UseHidden)
        for (int t = 0; t < Triangles; ++t)
            S.Put(static_cast<std::uint8_t>(Trn.TriangleAt(t)->Visible() ? 0 : 1));
    if (UseColors)
        for (int t = 0; t < Triangles; ++t)
            S.Put(static_cast<std::int32_t>(Trn.TriangleAt(t)->FColor));
    Hash = S.Digest();
    // The slot belongs to this choice of contents; the stream does not name the choice itself.
    Trn.CacheHash(SlotIndex, Hash.Bytes);
    return Hash;
}

std::uint64_t CalcSimpleHashInRect(TTriangulation& Trn, const TModelRect& Rect, bool UseGeometry,
                                   bool UseZ)
{
    // Node indices are those of the copy, so the result compares with other region hashes rather
    // than with the hash of the whole model.
    const std::unique_ptr<TTriangulation> Sub = SubModelInRect(Trn, Rect);
    return Sub ? CalcSimpleHash(*Sub, UseGeometry, UseZ) : 0;
}

std::uint64_t CalcSimpleHashInPolygon(TTriangulation& Trn, TShapeMultipart* Polygon,
                                      bool UseGeometry, bool UseZ)
{
    const std::unique_ptr<TTriangulation> Sub = SubModelInPolygon(Trn, Polygon);
    return Sub ? CalcSimpleHash(*Sub, UseGeometry, UseZ) : 0;
}

TTrnHash CalcHashInRect(TTriangulation& Trn, const TModelRect& Rect, bool UseZ, bool UseIsolines,
                        bool UseHidden, bool UseColors)
{
    const std::unique_ptr<TTriangulation> Sub = SubModelInRect(Trn, Rect);
    return Sub ? CalcHash(*Sub, UseZ, UseIsolines, UseHidden, UseColors) : TTrnHash{};
}

TTrnHash CalcHashInPolygon(TTriangulation& Trn, TShapeMultipart* Polygon, bool UseZ,
                           bool UseIsolines, bool UseHidden, bool UseColors)
{
    // The cut is owned here and freed on return, together with the digest that CalcHash stores in
    // it.
    const std::unique_ptr<TTriangulation> Sub = SubModelInPolygon(Trn, Polygon);
    return Sub ? CalcHash(*Sub, UseZ, UseIsolines, UseHidden, UseColors) : TTrnHash{};
}

} // namespace ovl
