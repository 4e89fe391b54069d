#include "triangulation/kernel/TrnSegmentQueue.h"

#include "triangulation/kernel/TrnModel.h"
#include "triangulation/kernel/TrnSegments.h"

#include <algorithm>

namespace ovl {

namespace {

// Entries a draining queue keeps room for at least.
constexpr std::size_t KeptEntries = 1024;

// The memory of a build peaks while the queue drains and the ribs are made:
// the queue gives back what it no longer needs as it goes. Each shrink
// copies the entries into memory touched for the first time, so it waits
// until three quarters of the room are free: the copies then add up to a
// third of the queue, not all of it.
template <class TVector> void ShrinkDrained(TVector& Entries)
{
    if (Entries.capacity() > KeptEntries && Entries.size() < Entries.capacity() / 4)
        Entries.shrink_to_fit();
}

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
    for (int i = 0; i < 4; ++i)
        if (A.Key[i] != B.Key[i])
            return A.Key[i] > B.Key[i] ? 1 : -1;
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
    // Signed values biased to keep their order as unsigned ones.
    auto Biased = [](std::int32_t V) { return std::uint64_t(std::uint32_t(V) ^ 0x80000000u); };
    const std::uint64_t Length = std::uint64_t(S->SquaredLength) ^ (std::uint64_t(1) << 63);
    return {{~Length, Biased(S->First->FX) << 32 | Biased(S->Second->FX),
             Biased(S->Second->FY) << 32 | Biased(S->First->FY),
             std::uint64_t(S->CutTriangles) << 33 | std::uint64_t(S->Smooth) << 32 |
                 Biased(S->StructCount)},
            FSequence++,
            S};
}

void TTrnSegmentQueue::Add(TTrnSegment* S)
{
    FPending.push_back(MakeEntry(S));
}

void TTrnSegmentQueue::Clear()
{
    FRun.clear();
    FHeap.clear();
    FPending.clear();
}

void TTrnSegmentQueue::Settle()
{
    if (FRun.empty() && FHeap.empty()) {
        std::sort(FPending.begin(), FPending.end(), TTakenAfter());
        FRun.swap(FPending);
        FPending.clear();
        return;
    }
    for (const TEntry& E : FPending) {
        FHeap.push_back(E);
        std::push_heap(FHeap.begin(), FHeap.end(), TTakenAfter());
    }
    FPending.clear();
}

TTrnSegment* TTrnSegmentQueue::TakeFirst()
{
    if (!FPending.empty())
        Settle();
    // After is a total order (the sequence breaks ties), so the first of the
    // run and the heap is the first of the queue.
    if (!FRun.empty() && (FHeap.empty() || After(FHeap.front(), FRun.back()))) {
        TTrnSegment* S = FRun.back().Segment;
        FRun.pop_back();
        ShrinkDrained(FRun);
        return S;
    }
    if (FHeap.empty())
        return nullptr;
    std::pop_heap(FHeap.begin(), FHeap.end(), TTakenAfter());
    TTrnSegment* S = FHeap.back().Segment;
    FHeap.pop_back();
    ShrinkDrained(FHeap);
    return S;
}

void TTrnSegmentQueue::AddDistinct(const TTrnSegmentQueue& Other)
{
    // In taking order, the first queued of equal records ahead of the rest.
    TEntries Sorted = Other.FRun;
    Sorted.insert(Sorted.end(), Other.FHeap.begin(), Other.FHeap.end());
    Sorted.insert(Sorted.end(), Other.FPending.begin(), Other.FPending.end());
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
