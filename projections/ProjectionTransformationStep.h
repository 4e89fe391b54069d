#pragma once
// A projection as one step of a coordinate chain, and the transformator that
// draws a preview through a projection.

#include "geometry/transforms/PaintTransformators.h"
#include "geometry/transforms/TransformationStep.h"

namespace ovl {

class TProjection;

/// Model to flat through the projection's Project, back through Unproject.
/// The projection is not owned and may be nullptr (the step then passes
/// points through); never affine.
class TProjectionTransformationStep : public TTransformationStep {
public:
    explicit TProjectionTransformationStep(TProjection* projection = nullptr);

    TProjection* Projection() const { return FProjection; }
    void SetProjection(TProjection* projection) { FProjection = projection; }

    void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out) override;
    void FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out) override;
    bool IsAffine() override { return false; }
    /// The projection's CalcHash; GUID_NULL without one.
    TGUID ModelFlatHash() override;

private:
    TProjection* FProjection;
};

/// A paint transformator that appends a projection step to its steps.
class TProjectionTransformator : public TPaintTransformator {
public:
    using TPaintTransformator::TPaintTransformator;

    /// The step appended last; not owned; may be nullptr.
    TProjectionTransformationStep* ProjectionStep = nullptr;

    void GetSteps(TTransformationSteps& list) override;
};

} // namespace ovl
