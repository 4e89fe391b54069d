#pragma once
// Sorted pack of model points.

#include "base/packs/ValuePack.h"
#include "records/PointRecords.h"

namespace ovl {

/// Sorted pack of model points, ordered by X, then Y. With strong compare
/// points are equal only when their coordinates are; otherwise a point
/// equals any stored point whose X and Y are both the same within the
/// geometry tolerance (SameDouble). The order itself is always exact, so the
/// tolerant equality, which is not transitive, cannot corrupt it. The
/// nearest search measures the Euclidean distance.
class TModelPointPack : public TPack<TModelPoint> {
public:
    /// AStoreObjects has no effect; with AOwnsObjects the pack deletes the
    /// objects of entries it removes.
    TModelPointPack(bool AStrongCompare, bool AStoreObjects, bool AOwnsObjects);

    using TPack::FindNode;

    /// Whether coordinates are compared exactly.
    bool StrongCompare() const { return FStrongCompare; }

protected:
    int CompareItems(const TModelPoint& A, const TModelPoint& B) const override;
    bool SameItems(const TModelPoint& A, const TModelPoint& B) const override;
    double ValueDistance(const void* A, const void* B) const override;
    TPackNode FindEqualNode(const void* Value) const override;

private:
    bool FStrongCompare;
};

} // namespace ovl
