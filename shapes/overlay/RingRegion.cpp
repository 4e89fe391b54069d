#include "shapes/overlay/RingRegion.h"

#include "platform/rtl/ScratchArena.h"
#include "shapes/overlay/ArrangementCrossings.h"
#include "shapes/overlay/ArrangementFaceValues.h"
#include "shapes/overlay/ArrangementFaces.h"

#include <algorithm>
#include <utility>

namespace ovl {
namespace {

/// The block of the arena: what the tables of an arrangement of few
/// crossings take, some 110 bytes per ring point, twice over. The pages
/// it does not use are never touched and cost nothing, while glibc's
/// allocator sets its trim threshold from the largest block freed: one
/// of just the tables' size let it give back and fault in again, call
/// after call, the heap that the buffer's other tables (outline, index,
/// result) take about as much of.
std::size_t ArenaSize(std::size_t RingPoints)
{
    return 4096 + 224 * RingPoints;
}

/// The rings of the half-edges of Faces with the region of Values on their
/// right; false when they do not close. Work tables on Memory.
bool TraceBoundary(const TArrangementFaces& Faces, const TArrangementFaceValues& Values,
                   std::pmr::memory_resource* Memory, TModelPointDynMatrix& Result)
{
    const int HalfCount = Faces.HalfCount();
    TArenaTable<char> Bound(static_cast<std::size_t>(HalfCount), 0, Memory);
    for (int H = 0; H < HalfCount; ++H) {
        // The face on the left of H is outside, the one on its right inside.
        const bool Left = Values.ValueOf(Faces.FaceOf(H)).Inside();
        const bool Right = Values.ValueOf(Faces.FaceOf(H ^ 1)).Inside();
        Bound[static_cast<std::size_t>(H)] = !Left && Right;
    }
    for (int H0 = 0; H0 < HalfCount; ++H0) {
        if (Bound[static_cast<std::size_t>(H0)] != 1)
            continue;
        TModelPointDynArray Ring;
        int H = H0;
        do {
            Bound[static_cast<std::size_t>(H)] = 2;
            const TArrangementFaces::TLink& L = Faces.LinkOf(H);
            for (int i = 0; i + 1 < L.Count; ++i)
                Ring.push_back(Faces.PointOf(Faces.LinkNode(L, H % 2 == 0 ? i : L.Count - 1 - i)));
            // The next boundary half-edge counter-clockwise from H's twin
            // closes the inside sector that H opened: rings that touch
            // at a node stay apart.
            const int Twin = H ^ 1;
            const int Size = Faces.DegreeAt(Twin);
            int Found = -1;
            for (int Step = 1; Step <= Size && Found < 0; ++Step) {
                const int G = Faces.Around(Twin, Step);
                if (Bound[static_cast<std::size_t>(G)] != 0)
                    Found = G;
            }
            if (Found < 0 || (Bound[static_cast<std::size_t>(Found)] == 2 && Found != H0))
                return false;
            H = Found;
        } while (H != H0);
        Result.push_back(std::move(Ring));
    }
    for (TModelPointDynArray& Ring : Result) {
        const auto Lowest = std::min_element(Ring.begin(), Ring.end(),
                                             [](const TModelPoint& L, const TModelPoint& R) {
                                                 return L.X < R.X || (L.X == R.X && L.Y < R.Y);
                                             });
        std::rotate(Ring.begin(), Lowest, Ring.end());
    }
    std::sort(Result.begin(), Result.end(),
              [](const TModelPointDynArray& L, const TModelPointDynArray& R) {
                  return L.front().X < R.front().X ||
                         (L.front().X == R.front().X && L.front().Y < R.front().Y);
              });
    return true;
}

} // namespace

std::optional<TModelPointDynMatrix> TraceRingRegion(const TModelPointDynMatrix& WindingRings,
                                                    const TModelPointDynMatrix& EvenOddRings,
                                                    double Precision)
{
    if (!(Precision > 0))
        return std::nullopt;
    std::size_t Count = 0;
    for (const TModelPointDynMatrix* Rings : {&WindingRings, &EvenOddRings})
        for (const TModelPointDynArray& Ring : *Rings)
            Count += Ring.size();
    TScratchArena Arena(ArenaSize(Count));
    TArrangementCrossings Crossings(Precision, Count, &Arena);
    if (!Crossings.AddRings(WindingRings, true) || !Crossings.AddRings(EvenOddRings, false))
        return std::nullopt;
    Crossings.Node();
    TArrangementFaces Faces(Crossings.Points(), &Arena);
    if (!Faces.Make(Crossings.Edges()))
        return std::nullopt;
    TArrangementFaceValues Values(Faces, Precision, &Arena);
    if (!Values.Make())
        return std::nullopt;
    TModelPointDynMatrix Result;
    if (!TraceBoundary(Faces, Values, &Arena, Result))
        return std::nullopt;
    return Result;
}

} // namespace ovl
