#pragma once
// A global operator new that can be told to fail: the test binaries that
// link FailingAllocations.cpp replace operator new and delete with ones that
// count the allocations of the calling thread and raise std::bad_alloc at
// the one a test names, so that a test can fail an operation at each of its
// allocations in turn.

#include <cstdint>

namespace ovl::test {

/// While it lives, the allocation Index (0 for the next one) of this
/// thread raises std::bad_alloc, as do the nothrow forms' (which answer
/// nullptr); the others go on as usual. Not nested: one at a time a thread.
class TFailingAllocations {
public:
    /// Arms the failure of the allocation Index from now on (Index >= 0).
    explicit TFailingAllocations(std::int64_t Index);
    /// Disarms it.
    ~TFailingAllocations();
    TFailingAllocations(const TFailingAllocations&) = delete;
    TFailingAllocations& operator=(const TFailingAllocations&) = delete;

    /// Whether the armed allocation was asked for, and failed.
    bool Failed() const;
};

} // namespace ovl::test
