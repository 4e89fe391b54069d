#include "projections/ProjectionRegistry.h"

#include "platform/rtl/ProgramUnits.h"
#include "projections/affine/AffineProjections.h"
#include "projections/anamorphous/AnamorphousProjection.h"
#include "projections/azimuthal/AzimuthalProjections.h"
#include "projections/conic/ConicProjections.h"
#include "projections/pseudocylinder/IsometricPseudocylinderProjections.h"
#include "projections/cylinder/NormalCylinderProjections.h"
#include "projections/polyconic/PolyconicProjections.h"
#include "projections/ProjectionParameters.h"
#include "projections/pseudocylinder/PseudocylinderProjections.h"
#include "projections/cylinder/TransverseCylinderProjections.h"

#include <algorithm>
#include <array>

namespace ovl {

void TProjectionRegistry::RegisterProjection(TProjectionClass projectionClass)
{
    if (projectionClass &&
        std::find(FClasses.begin(), FClasses.end(), projectionClass) == FClasses.end())
        FClasses.push_back(projectionClass);
}

void TProjectionRegistry::RegisterProjections(std::span<const TProjectionClass> classes)
{
    for (TProjectionClass c : classes)
        RegisterProjection(c);
}

TProjectionClass TProjectionRegistry::FindProjectionClass(std::string_view name) const
{
    for (TProjectionClass c : FClasses)
        if (c->ClassName() == name)
            return c;
    return nullptr;
}

std::span<const TProjectionClass> BuiltInProjectionClasses()
{
    static const std::array<TProjectionClass, 77> classes{
        ProjectionClassOf<TAffineProjection>(),
        ProjectionClassOf<TRotateProjection>(),
        ProjectionClassOf<TCassiniCylinderProjection>(),
        ProjectionClassOf<TTransverseCylinderProjection>(),
        ProjectionClassOf<TGaussKrugerProjection>(),
        ProjectionClassOf<TWideGaussKrugerProjection>(),
        ProjectionClassOf<TUTMProjection>(),
        ProjectionClassOf<TConformalCylinderProjection>(),
        ProjectionClassOf<TAuthalicCylinderProjection>(),
        ProjectionClassOf<TIsoCylinderProjection>(),
        ProjectionClassOf<TEquidistantCylinderProjection>(),
        ProjectionClassOf<TSquareEquidistantCylinderProjection>(),
        ProjectionClassOf<TUrmaevCylinderProjection>(),
        ProjectionClassOf<TWetchCylinderProjection>(),
        ProjectionClassOf<TBrownCylinderProjection>(),
        ProjectionClassOf<THollCylinderProjection>(),
        ProjectionClassOf<TComboPerspectiveCylinderProjection>(),
        ProjectionClassOf<TPointSinusoidalIsometricPseudocylinderProjection>(),
        ProjectionClassOf<TLineSinusoidalIsometricPseudocylinderProjection>(),
        ProjectionClassOf<TKavraiSinusoidalIsometricPseudocylinderProjection>(),
        ProjectionClassOf<TPointEllipticIsometricPseudocylinderProjection>(),
        ProjectionClassOf<TLineEllipticIsometricPseudocylinderProjection>(),
        ProjectionClassOf<TEkkertEllipticIsometricPseudocylinderProjection>(),
        ProjectionClassOf<THoyovekIsometricPseudocylinderProjection>(),
        ProjectionClassOf<TComboIsometricPseudocylinderProjection>(),
        ProjectionClassOf<TCombo1IsometricPseudocylinderProjection>(),
        ProjectionClassOf<TCombo2IsometricPseudocylinderProjection>(),
        ProjectionClassOf<TKavraiEllipticPseudocylinderProjection>(),
        ProjectionClassOf<TGinzburgPseudocylinderProjection>(),
        ProjectionClassOf<TUrmaevSinusoidalPseudocylinderProjection>(),
        ProjectionClassOf<TUrmaevPseudocylinderProjection>(),
        ProjectionClassOf<TMichailovPseudocylinderProjection>(),
        ProjectionClassOf<TTrapezoidPseudocylinderProjection>(),
        ProjectionClassOf<TConformalConicProjection>(),
        ProjectionClassOf<TLambertConformalConicProjection>(),
        ProjectionClassOf<TConeConformalConicProjection>(),
        ProjectionClassOf<TEquidistortionConformalConicProjection>(),
        ProjectionClassOf<TEquidistortion1ConformalConicProjection>(),
        ProjectionClassOf<TEquidistortion2ConformalConicProjection>(),
        ProjectionClassOf<TEquidistortion2RectConformalConicProjection>(),
        ProjectionClassOf<TEquidistortion2OvalConformalConicProjection>(),
        ProjectionClassOf<TEquidistortion2RhombConformalConicProjection>(),
        ProjectionClassOf<TEquidistortion2MinConformalConicProjection>(),
        ProjectionClassOf<TAuthalicConicProjection>(),
        ProjectionClassOf<TAuthalic1ConicProjection>(),
        ProjectionClassOf<TAuthalic2ConicProjection>(),
        ProjectionClassOf<TAuthalic3ConicProjection>(),
        ProjectionClassOf<TEquidistantConicProjection>(),
        ProjectionClassOf<TEquidistant1ConicProjection>(),
        ProjectionClassOf<TEquidistant2ConicProjection>(),
        ProjectionClassOf<TEquidistant3ConicProjection>(),
        ProjectionClassOf<TEquidistant4ConicProjection>(),
        ProjectionClassOf<TEquidistant5ConicProjection>(),
        ProjectionClassOf<TPerspectiveConicProjection>(),
        ProjectionClassOf<TBonnPseudoconicProjection>(),
        ProjectionClassOf<THeartPseudoconicProjection>(),
        ProjectionClassOf<TLagrangePolyconicProjection>(),
        ProjectionClassOf<TSimplePolyconicProjection>(),
        ProjectionClassOf<TModifiedPolyconicProjection>(),
        ProjectionClassOf<TAuthalicPolyconicProjection>(),
        ProjectionClassOf<TOrthogonalPolyconicProjection>(),
        ProjectionClassOf<TAzimuthalProjection>(),
        ProjectionClassOf<TAzimuthal1Projection>(),
        ProjectionClassOf<TPoleConformalAzimuthalProjection>(),
        ProjectionClassOf<TOvalConformalAzimuthalProjection>(),
        ProjectionClassOf<TEllipsoidConformalAzimuthalProjection>(),
        ProjectionClassOf<TSphereConformalAzimuthalProjection>(),
        ProjectionClassOf<TAuthalicAzimuthalProjection>(),
        ProjectionClassOf<TAuthalic1AzimuthalProjection>(),
        ProjectionClassOf<TGnomonicAzimuthalProjection>(),
        ProjectionClassOf<TStereographicAzimuthalProjection>(),
        ProjectionClassOf<TOrthographicAzimuthalProjection>(),
        ProjectionClassOf<TLairAzimuthalProjection>(),
        ProjectionClassOf<TVihelPseudoazimuthalProjection>(),
        ProjectionClassOf<TGinzburgPseudoazimuthalProjection>(),
        ProjectionClassOf<TGinzburg1PseudoazimuthalProjection>(),
        ProjectionClassOf<TAnamorphousProjection>(),
    };
    return classes;
}

TProjectionRegistry& ProjectionClasses()
{
    return TProgramUnits::Running<TProjectionRegistry>(SProjectionsUnit);
}

void AddProjectionsUnit(TProgramUnits& program)
{
    program.List().AddUnit(SProjectionsUnit, [&program] {
        program.Object<TProjectionRegistry>().RegisterProjections(BuiltInProjectionClasses());
        program.Object<TProjectionRememberedValues>();
        program.Object<TAnamorphousCalculateHookSlot>();
        ProjectionPropertyIds();
    });
}

} // namespace ovl
