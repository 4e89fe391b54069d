#pragma once
// The peak memory of the test process over a stretch of a test, so that a
// test can bound what a reader commits for a small hostile file. Two measures:
// the kernel's high-water mark of the resident size, and, in sanitizer
// builds, the peak of the bytes allocated on the heap, which also sees blocks
// reserved but never touched. Both are process-wide: threads count too, and
// two measures must not overlap.

#include <cstdint>

namespace ovl::test {

/// Measures from its construction.
class TPeakMemory {
public:
    /// Resets both peaks to the present values and remembers those.
    TPeakMemory();
    /// Bytes the larger of the two peaks rose above its start since
    /// construction (0 when neither rose).
    std::int64_t Growth() const;
    /// Whether the heap's peak is measured (sanitizer builds); otherwise
    /// Growth sees only what was touched.
    static bool MeasuresHeap();

private:
    std::int64_t FResidentStart;
    std::int64_t FHeapStart;
};

} // namespace ovl::test
