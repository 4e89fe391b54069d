#pragma once
// Steps and a transformator with settable view for the transformation tests.

#include "geometry/transforms/CoordinateTransformator.h"
#include "geometry/transforms/TransformationStep.h"

#include <vector>

namespace ovl::test {

/// One call a recording step saw.
struct TStepCall {
    bool Forward;
    const TDoublePoint* In;
    TDoublePoint* Out;
};

/// Moves points by (Dx, Dy) and records where it read and wrote.
class TShiftStep : public TTransformationStep {
public:
    TShiftStep(double dx, double dy, TGUID hash = GUID_NULL) : Dx(dx), Dy(dy), Hash(hash) {}
    void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out) override
    {
        Calls.push_back({true, in, out});
        for (int i = 0; i < n; ++i)
            out[i] = {in[i].X + Dx, in[i].Y + Dy};
    }
    void FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out) override
    {
        Calls.push_back({false, in, out});
        for (int i = 0; i < n; ++i)
            out[i] = {in[i].X - Dx, in[i].Y - Dy};
    }
    TGUID ModelFlatHash() override { return Hash; }

    double Dx, Dy;
    TGUID Hash;
    std::vector<TStepCall> Calls;
};

/// Bends straight lines: (x, y) -> (x, y + x^2 / Radius). Not affine.
class TBendStep : public TTransformationStep {
public:
    explicit TBendStep(double radius) : Radius(radius) {}
    void ModelToFlat(int n, const TDoublePoint* in, TDoublePoint* out) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = {in[i].X, in[i].Y + in[i].X * in[i].X / Radius};
    }
    void FlatToModel(int n, const TDoublePoint* in, TDoublePoint* out) override
    {
        for (int i = 0; i < n; ++i)
            out[i] = {in[i].X, in[i].Y - in[i].X * in[i].X / Radius};
    }
    bool IsAffine() override { return false; }

    double Radius;
};

/// A transformator whose view and steps the test sets.
class TTestTransformator : public TCoordinateTransformator {
public:
    void GetSteps(TTransformationSteps& list) override
    {
        list.insert(list.end(), Steps.begin(), Steps.end());
    }
    TFlatPoint ViewOrigin() override { return Origin; }
    double ViewScale() override { return Scale; }
    double ScaleXY() override { return RatioXY; }
    TRect DeviceRect() override { return Device; }
    TModelUnit ModelUnit() override { return Unit; }
    TModelUnit FlatUnit() override { return Unit; }

    TTransformationSteps Steps;
    TFlatPoint Origin{0, 0};
    double Scale = 1;
    double RatioXY = 1;
    TRect Device{0, 0, 100, 100};
    TModelUnit Unit = muUnknown;
};

} // namespace ovl::test
