#pragma once
// The document's own step of the model-to-flat chain: model coordinates in
// the document's axes orientation and rotation become X-right, Y-up flat
// coordinates.

#include "geometry/transforms/SystemAxes.h"
#include "geometry/transforms/TransformationStep.h"

namespace ovl {

class TCompositionTransformationStep : public TTransformationStep {
public:
    /// The step of axes saXright_Yup and rotation 0 (the identity).
    TCompositionTransformationStep() = default;

    /// The orientation and the counter-clockwise rotation (radians) applied.
    void Setup(TSystemAxes axes, double rotation);
    TSystemAxes Axes() const { return FAxes; }
    double Rotation() const { return FRotation; }

    void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out) override;
    void FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out) override;
    double DirectionModelToFlat(const TDoublePoint& p, double angle) override;
    /// The exact inverse of DirectionModelToFlat in every orientation.
    double DirectionFlatToModel(const TDoublePoint& p, double angle) override;
    bool IsMirror() override { return IsMirrorAxes(FAxes); }
    TCompositionTransformationStep* it() { return this; }

private:
    TSystemAxes FAxes = saXright_Yup;
    double FRotation = 0;
    double FSystemAxesRotationCos = 1;
    double FSystemAxesRotationSin = 0;
};

} // namespace ovl
