#pragma once
// The queue of the structural segments a build inserts. Tens of thousands of
// segments are queued and taken one by one, each taking cutting off more.
// Their keys are copied in when they are queued, so that the order is
// decided without visiting the segments' nodes, which lie anywhere in memory.
// Those queued before anything is taken (nearly all of them) are sorted once
// and taken from the end of the sorted run; those queued later wait in a
// binary heap beside it.

#include "platform/rtl/LargeAllocator.h"

#include <cstdint>
#include <vector>

namespace ovl {

struct TTrnSegment;

/// The segments waiting for insertion, the first to take first: the shortest;
/// of two of equal length the one whose First lies further right, then whose
/// Second lies further right, then higher, then whose First lies higher;
/// then by the options and the count of elements. Records of the same ends
/// and options follow their element lists (by kind, then position in their
/// set); of records equal in all of that the one queued last. A record's
/// nodes must not move while it is queued.
class TTrnSegmentQueue {
public:
    /// Queues S (not owned; it must outlive its time in the queue).
    void Add(TTrnSegment* S);
    /// Takes the first segment out of the queue; nullptr when empty.
    TTrnSegment* TakeFirst();
    /// Number of segments queued.
    int Count() const { return static_cast<int>(FRun.size() + FHeap.size() + FPending.size()); }
    bool IsEmpty() const { return FRun.empty() && FHeap.empty() && FPending.empty(); }
    /// Empties the queue.
    void Clear();
    /// Makes room for Count segments in all, so that a queue of known size
    /// takes no more memory than it needs.
    void Reserve(int Count) { FPending.reserve(static_cast<std::size_t>(Count > 0 ? Count : 0)); }
    /// Queues the segments of Other (which stays as it is), of equal records
    /// only the one Other took in first, as if queued now in their order.
    void AddDistinct(const TTrnSegmentQueue& Other);

private:
    struct TEntry {
        /// The order up to the element lists as unsigned numbers, the
        /// greatest first: the complement of the squared length, then the
        /// ends' positions, then the options and the count of elements.
        std::uint64_t Key[4];
        /// The order of queueing.
        std::uint64_t Sequence;
        TTrnSegment* Segment;
    };
    /// Positive when A is to be taken before B, 0 for equal records.
    static int Compare(const TEntry& A, const TEntry& B);
    /// The heap's order: A is taken after B.
    static bool After(const TEntry& A, const TEntry& B);
    /// After as a function object, so that the sort and the heap inline it.
    struct TTakenAfter {
        bool operator()(const TEntry& A, const TEntry& B) const { return After(A, B); }
    };
    TEntry MakeEntry(TTrnSegment* S);
    /// Moves the pending entries into the run (when it and the heap are
    /// empty) or the heap.
    void Settle();

    /// Entries of a large input's queue lie on huge pages.
    using TEntries = std::vector<TEntry, TLargeBufferAllocator<TEntry>>;
    /// Sorted by After: the first to take last.
    TEntries FRun;
    /// A heap by After.
    TEntries FHeap;
    /// Queued since the last take, in their order.
    TEntries FPending;
    std::uint64_t FSequence = 0;
};

} // namespace ovl
