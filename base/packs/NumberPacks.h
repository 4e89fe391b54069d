#pragma once
// Packs of numbers and of raw pointers.

#include "base/packs/ValuePack.h"

#include <cstdint>
#include <vector>

namespace ovl {

/// Ascending order of numbers: negative, zero or positive.
template <class T> struct TNaturalOrder {
    int operator()(const T& A, const T& B) const { return (B < A) - (A < B); }
    static bool Less(const T& A, const T& B) { return A < B; }
};

/// Doubles ascending, NaN after every number and equal to NaN.
struct TDoubleOrder {
    int operator()(double A, double B) const
    {
        if (A != A || B != B)
            return (A != A) - (B != B);
        return (B < A) - (A < B);
    }
    static bool Less(double A, double B) { return A < B || (B != B && A == A); }
};

/// Addresses ascending as signed integers.
struct TAddressOrder {
    int operator()(void* A, void* B) const
    {
        return TNaturalOrder<std::intptr_t>()(reinterpret_cast<std::intptr_t>(A),
                                              reinterpret_cast<std::intptr_t>(B));
    }
    static bool Less(void* A, void* B)
    {
        return reinterpret_cast<std::intptr_t>(A) < reinterpret_cast<std::intptr_t>(B);
    }
};

/// Sorted pack of 32-bit integers; the nearest search measures the absolute
/// difference.
class TIntegerPack : public TOrderedPack<std::int32_t, TNaturalOrder<std::int32_t>> {
public:
    using TOrderedPack::TOrderedPack;
    using TPack::FindNode;

    /// Smallest and largest value; 0 when empty.
    std::int32_t MinValue() const { return NodeValue(FirstNode()); }
    std::int32_t MaxValue() const { return NodeValue(LastNode()); }
    /// Value at sorted position Index; raises when out of range.
    std::int32_t ValueByIndex(int Index) const { return NodeValue(NodeByIndex(Index)); }
    /// Replaces the content of L with every value in ascending order.
    void ValuesToList(std::vector<std::intptr_t>& L) const;

protected:
    double ValueDistance(const void* A, const void* B) const override;
};

/// Sorted pack of 64-bit integers; the nearest search measures the absolute
/// difference.
class TInt64Pack : public TOrderedPack<std::int64_t, TNaturalOrder<std::int64_t>> {
public:
    using TOrderedPack::TOrderedPack;
    using TPack::FindNode;

    /// Smallest and largest value; 0 when empty.
    std::int64_t MinValue() const { return NodeValue(FirstNode()); }
    std::int64_t MaxValue() const { return NodeValue(LastNode()); }

protected:
    double ValueDistance(const void* A, const void* B) const override;
};

/// Sorted pack of doubles. NaN sorts after every number and equals NaN, so
/// NaN keys keep the order intact; the nearest search measures the absolute
/// difference (infinite between NaN and a number).
class TDoublePack : public TOrderedPack<double, TDoubleOrder> {
public:
    using TOrderedPack::TOrderedPack;
    using TPack::FindNode;

    /// Smallest and largest value; 0 when empty.
    double MinValue() const { return NodeValue(FirstNode()); }
    double MaxValue() const { return NodeValue(LastNode()); }

protected:
    double ValueDistance(const void* A, const void* B) const override;
};

/// Sorted pack of raw pointers, ordered by address read as a signed integer.
class TPointerPack : public TOrderedPack<void*, TAddressOrder> {
public:
    using TOrderedPack::TOrderedPack;

    /// First and last value; nullptr when empty.
    void* FirstValue() const { return NodeValue(FirstNode()); }
    void* LastValue() const { return NodeValue(LastNode()); }
    /// Adds every item of List without objects.
    void AddFromList(const std::vector<void*>& List, bool AllowDuplicates);
    /// Replaces the content of L with every value in ascending order.
    void ValuesToList(std::vector<void*>& L) const;
};

} // namespace ovl
