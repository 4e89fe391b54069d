#pragma once
// One step of the chain from model to flat coordinates (a projection, an
// affine placement of a layer).

#include "platform/rtl/Guid.h"
#include "records/PointRecords.h"

namespace ovl {

/// A model-to-flat mapping. The base maps every point to itself. Input and
/// output arrays may be the same memory; a step converts all n points.
/// Steps are owned by whoever supplies them (the projection, the layer).
class TTransformationStep {
public:
    virtual ~TTransformationStep();

    /// Converts n points from the step's input space to its output space.
    virtual void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out);
    /// The inverse conversion.
    virtual void FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out);
    /// The angle that the direction `angle` (radians) at the model point p has
    /// after the step: how the step turns the X axis at p, plus angle.
    virtual double DirectionModelToFlat(const TDoublePoint& p, double angle);
    /// The same for the inverse conversion at the flat point p.
    virtual double DirectionFlatToModel(const TDoublePoint& p, double angle);
    /// True when the step maps straight lines to straight lines.
    virtual bool IsAffine() { return true; }
    /// True when the step reverses orientation.
    virtual bool IsMirror() { return false; }
    /// Identifies the step's mapping; GUID_NULL in the base.
    virtual TGUID ModelFlatHash() { return GUID_NULL; }
};

} // namespace ovl
