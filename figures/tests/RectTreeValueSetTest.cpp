#include "figures/RectTreeValueSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace ovl::test {
namespace {

// The set never reads what an address points at, so the cases make
// addresses up: runs that share home slots and wrap around the table's end
// are what a removal must get right.
void* Address(std::uintptr_t At)
{
    return reinterpret_cast<void*>(At);
}

std::vector<void*> Sorted(const TRectTreeValueSet& Set)
{
    std::vector<void*> Values;
    Set.AppendTo(Values);
    std::sort(Values.begin(), Values.end());
    return Values;
}

std::vector<void*> Sorted(const std::set<void*>& Oracle)
{
    return {Oracle.begin(), Oracle.end()};
}

TEST(RectTreeValueSet, AgreesWithAnOrderedSetUnderAddsAndRemovals)
{
    struct TCase {
        const char* Name;
        std::uintptr_t Base, Step;
        int Span;
    };
    // Addresses of values side by side, of page-aligned blocks, of blocks a
    // megabyte apart (whose low bits are all alike), and high halves of the
    // address space (negative when read as signed).
    const TCase Cases[] = {
        {"side by side", 0x10000, 8, 3000},
        {"pages", 0x7f0000000000, 4096, 3000},
        {"megabytes", 0x100000, 1 << 20, 3000},
        {"high half", ~std::uintptr_t(0) - std::uintptr_t(0x100000) * 3000, 0x100000, 3000},
        {"few in a small table", 0x40, 16, 12},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        TRectTreeValueSet Set;
        std::set<void*> Oracle;
        std::mt19937 Random(17);
        std::uniform_int_distribution<int> Pick(0, C.Span - 1);
        for (int Step = 0; Step < 20 * C.Span; ++Step) {
            void* Value = Address(C.Base + std::uintptr_t(Pick(Random)) * C.Step);
            // Adds first, then as many removals as adds, so that the table
            // fills, empties and fills again.
            const bool Adding =
                Step % (4 * C.Span) < 2 * C.Span ? Random() % 4 != 0 : Random() % 4 == 0;
            if (Adding)
                ASSERT_EQ(Set.Add(Value), Oracle.insert(Value).second) << Step;
            else
                ASSERT_EQ(Set.Remove(Value), Oracle.erase(Value) == 1) << Step;
            ASSERT_EQ(Set.Count(), std::int32_t(Oracle.size())) << Step;
            if (Step % 97 == 0) {
                for (int i = 0; i < C.Span; ++i) {
                    void* Probe = Address(C.Base + std::uintptr_t(i) * C.Step);
                    ASSERT_EQ(Set.Contains(Probe), Oracle.count(Probe) == 1) << Step << ' ' << i;
                }
            }
        }
        EXPECT_EQ(Sorted(Set), Sorted(Oracle));
        // The table is never more than half full.
        EXPECT_GE(Set.AllocatedMemory(), 2 * std::int64_t(sizeof(void*)) * Set.Count());
    }
}

// Adding many at once must leave the set as adding them one by one would:
// repeats within the batch and values already there count once, and a
// batch that makes the table grow loses none of the values before it.
TEST(RectTreeValueSet, AddAllAgreesWithAddingOneByOne)
{
    TRectTreeValueSet Set;
    std::set<void*> Oracle;
    std::mt19937 Random(5);
    // Batches over overlapping ranges of addresses a megabyte apart (their
    // low bits all alike), growing so that most batches grow the table.
    for (int Batch = 0; Batch < 6; ++Batch) {
        std::uniform_int_distribution<std::uintptr_t> Pick(1, std::uintptr_t(300) << Batch);
        std::vector<void*> Values;
        for (int i = 0; i < (100 << Batch); ++i)
            Values.push_back(Address(Pick(Random) << 20));
        Set.AddAll(Values);
        Oracle.insert(Values.begin(), Values.end());
        ASSERT_EQ(Set.Count(), std::int32_t(Oracle.size())) << Batch;
        ASSERT_EQ(Sorted(Set), Sorted(Oracle)) << Batch;
    }
    Set.AddAll({});
    EXPECT_EQ(Sorted(Set), Sorted(Oracle));
}

TEST(RectTreeValueSet, EmptyReservedAndClearedSets)
{
    TRectTreeValueSet Set;
    EXPECT_TRUE(Set.IsEmpty());
    EXPECT_EQ(Set.AllocatedMemory(), 0) << "nothing before the first value";
    EXPECT_FALSE(Set.Contains(Address(8)));
    EXPECT_FALSE(Set.Remove(Address(8)));

    Set.Reserve(1000);
    const std::int64_t Reserved = Set.AllocatedMemory();
    EXPECT_GE(Reserved, 2000 * std::int64_t(sizeof(void*)));
    for (std::uintptr_t i = 1; i <= 1000; ++i)
        ASSERT_TRUE(Set.Add(Address(i * 64)));
    EXPECT_EQ(Set.AllocatedMemory(), Reserved) << "the reserved room held them all";
    EXPECT_FALSE(Set.Add(Address(64)));
    EXPECT_EQ(Set.Count(), 1000);

    Set.Clear();
    EXPECT_TRUE(Set.IsEmpty());
    EXPECT_EQ(Set.AllocatedMemory(), 0);
    EXPECT_FALSE(Set.Contains(Address(64)));
    EXPECT_TRUE(Set.Add(Address(64)));
    EXPECT_EQ(Sorted(Set), std::vector<void*>{Address(64)});
}

} // namespace
} // namespace ovl::test
