#pragma once
// What the projection tests share: a fixture that starts and ends every test
// with the remembered values of a fresh process, and PROJ as the oracle.

#include "geometry/records/PointRecords.h"
#include "projections/ProjectionParameters.h"
#include "projections/WorldProjection.h"

#include <gtest/gtest.h>

#include <proj.h>
#include <string>

namespace ovl::test {

/// Resets the remembered projection values around each test.
class RememberedValuesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProjectionRememberedValues(); }
    void TearDown() override { ResetProjectionRememberedValues(); }
};

/// An Earth projection that uses every common parameter; with hidden, the
/// pole and the control coefficients are used but not shown.
class AllParametersProjection : public TWorldProjection {
public:
    static constexpr std::string_view TypeName = "AllParametersProjection";
    explicit AllParametersProjection(bool hidden = false)
    {
        FPolarRadiusUse = FStandardParallelUse = FStandardParallelsUse = true;
        FCentralMeridianUse = FScaleFactorUse = FRotationUse = FKsUse = FPoleUse = true;
        FKsNoShow = FPoleNoShow = hidden;
    }
    TProjectionClass ClassType() const override
    {
        return ProjectionClassOf<AllParametersProjection>();
    }
};

/// One PROJ operation given as a "+proj=..." definition; degrees in, metres
/// out.
class ProjOracle {
public:
    explicit ProjOracle(const std::string& definition)
        : FContext(proj_context_create()), FOperation(proj_create(FContext, definition.c_str()))
    {
    }
    ~ProjOracle()
    {
        if (FOperation)
            proj_destroy(FOperation);
        proj_context_destroy(FContext);
    }
    ProjOracle(const ProjOracle&) = delete;
    ProjOracle& operator=(const ProjOracle&) = delete;

    bool Valid() const { return FOperation != nullptr; }

    TFlatPoint Forward(const TModelPoint& p) const
    {
        const PJ_COORD c =
            proj_trans(FOperation, PJ_FWD, proj_coord(proj_torad(p.X), proj_torad(p.Y), 0, 0));
        return {c.xy.x, c.xy.y};
    }

    TModelPoint Inverse(const TFlatPoint& p) const
    {
        const PJ_COORD c = proj_trans(FOperation, PJ_INV, proj_coord(p.X, p.Y, 0, 0));
        return {proj_todeg(c.lp.lam), proj_todeg(c.lp.phi)};
    }

private:
    PJ_CONTEXT* FContext;
    PJ* FOperation;
};

} // namespace ovl::test
