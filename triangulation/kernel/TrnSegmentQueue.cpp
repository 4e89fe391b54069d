#include "triangulation/kernel/TrnSegmentQueue.h"

#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnSegments.h"

#include <algorithm>
#include <tuple>

namespace ovl {

namespace {

template <class T> int Sign(const T& A, const T& B)
{
    return (A > B) - (A < B);
}

// A deterministic order of elements: kind, then position in their set.
int CompareElements(TTrnFigure* A, TTrnFigure* B)
{
    if (A == B)
        return 0;
    if (const int C = Sign(A->KindCode(), B->KindCode()))
        return C;
    return Sign(A->Index(), B->Index());
}

} // namespace

int TTrnSegmentQueue::Compare(const TEntry& A, const TEntry& B)
{
    // The shorter segment comes first.
    if (const int C = Sign(B.SquaredLength, A.SquaredLength))
        return C;
    if (const int C = Sign(std::tie(A.FirstX, A.SecondX, A.SecondY, A.FirstY, A.CutTriangles,
                                    A.Smooth, A.StructCount),
                           std::tie(B.FirstX, B.SecondX, B.SecondY, B.FirstY, B.CutTriangles,
                                    B.Smooth, B.StructCount)))
        return C;
    const TTrnSegment& SA = *A.Segment;
    const TTrnSegment& SB = *B.Segment;
    if (&SA == &SB || SA.First != SB.First || SA.Second != SB.Second)
        return 0;
    for (int i = 0; i < SA.StructCount; ++i)
        if (const int C = CompareElements(SA.Structs[i], SB.Structs[i]))
            return C;
    return 0;
}

bool TTrnSegmentQueue::After(const TEntry& A, const TEntry& B)
{
    const int C = Compare(A, B);
    return C < 0 || (C == 0 && A.Sequence < B.Sequence);
}

TTrnSegmentQueue::TEntry TTrnSegmentQueue::MakeEntry(TTrnSegment* S)
{
    return {S->SquaredLength, S->First->FX,    S->Second->FX, S->Second->FY, S->First->FY,
            S->StructCount,   S->CutTriangles, S->Smooth,     FSequence++,   S};
}

void TTrnSegmentQueue::Add(TTrnSegment* S)
{
    FHeap.push_back(MakeEntry(S));
    std::push_heap(FHeap.begin(), FHeap.end(), After);
}

TTrnSegment* TTrnSegmentQueue::TakeFirst()
{
    if (FHeap.empty())
        return nullptr;
    std::pop_heap(FHeap.begin(), FHeap.end(), After);
    TTrnSegment* S = FHeap.back().Segment;
    FHeap.pop_back();
    return S;
}

void TTrnSegmentQueue::AddDistinct(const TTrnSegmentQueue& Other)
{
    // In taking order, the first queued of equal records ahead of the rest.
    std::vector<TEntry> Sorted = Other.FHeap;
    std::sort(Sorted.begin(), Sorted.end(), [](const TEntry& A, const TEntry& B) {
        const int C = Compare(A, B);
        return C > 0 || (C == 0 && A.Sequence < B.Sequence);
    });
    std::vector<TTrnSegment*> Kept;
    for (std::size_t i = 0; i < Sorted.size(); ++i)
        if (i == 0 || Compare(Sorted[i - 1], Sorted[i]) != 0)
            Kept.push_back(Sorted[i].Segment);
    // Queued from the last to take to the first, as a sorted walk adds them.
    for (auto It = Kept.rbegin(); It != Kept.rend(); ++It)
        Add(*It);
}

} // namespace ovl
