#pragma once
// Packs of numbers and of raw pointers.

#include "base/ValuePack.h"

#include <cstdint>
#include <vector>

namespace ovl {

/// Sorted pack of 32-bit integers; the nearest search measures the absolute
/// difference.
class TIntegerPack : public TPack<std::int32_t> {
public:
    using TPack::FindNode;
    using TPack::TPack;

    /// Smallest and largest value; 0 when empty.
    std::int32_t MinValue() const { return NodeValue(FirstNode()); }
    std::int32_t MaxValue() const { return NodeValue(LastNode()); }
    /// Value at sorted position Index; raises when out of range.
    std::int32_t ValueByIndex(int Index) const { return NodeValue(NodeByIndex(Index)); }
    /// Replaces the content of L with every value in ascending order.
    void ValuesToList(std::vector<std::intptr_t>& L) const;

protected:
    int CompareItems(const std::int32_t& A, const std::int32_t& B) const override;
    double ValueDistance(const void* A, const void* B) const override;
};

/// Sorted pack of 64-bit integers; the nearest search measures the absolute
/// difference.
class TInt64Pack : public TPack<std::int64_t> {
public:
    using TPack::FindNode;
    using TPack::TPack;

    /// Smallest and largest value; 0 when empty.
    std::int64_t MinValue() const { return NodeValue(FirstNode()); }
    std::int64_t MaxValue() const { return NodeValue(LastNode()); }

protected:
    int CompareItems(const std::int64_t& A, const std::int64_t& B) const override;
    double ValueDistance(const void* A, const void* B) const override;
};

/// Sorted pack of doubles. NaN sorts after every number and equals NaN, so
/// NaN keys keep the order intact; the nearest search measures the absolute
/// difference (infinite between NaN and a number).
class TDoublePack : public TPack<double> {
public:
    using TPack::FindNode;
    using TPack::TPack;

    /// Smallest and largest value; 0 when empty.
    double MinValue() const { return NodeValue(FirstNode()); }
    double MaxValue() const { return NodeValue(LastNode()); }

protected:
    int CompareItems(const double& A, const double& B) const override;
    double ValueDistance(const void* A, const void* B) const override;
};

/// Sorted pack of raw pointers, ordered by address read as a signed integer.
class TPointerPack : public TPack<void*> {
public:
    using TPack::TPack;

    /// First and last value; nullptr when empty.
    void* FirstValue() const { return NodeValue(FirstNode()); }
    void* LastValue() const { return NodeValue(LastNode()); }
    /// Adds every item of List without objects.
    void AddFromList(const std::vector<void*>& List, bool AllowDuplicates);
    /// Replaces the content of L with every value in ascending order.
    void ValuesToList(std::vector<void*>& L) const;

protected:
    int CompareItems(void* const& A, void* const& B) const override;
};

} // namespace ovl
