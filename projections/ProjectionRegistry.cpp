/*
 * Keeps the list of projection classes a program knows and supplies the built-in ones at start-up.
 * AddProjectionsUnit adds a named unit whose action fills the program's registry from
 * BuiltInProjectionClasses, then sets up the other per-program objects and the row ids.
 * ProjectionClasses later asks the running program for that registry under the same unit name, so
 * the unit has to be added and started before the first lookup. Registration goes through one
 * method that drops nulls and repeats, so a class can be offered again without effect.
 */
#include "projections/ProjectionRegistry.h"

#include "platform/rtl/ProgramUnits.h"
#include "projections/ProjectionParameters.h"
#include "projections/affine/AffineProjection.h"
#include "projections/affine/RotateProjection.h"
#include "projections/anamorphous/AnamorphousProjection.h"
#include "projections/azimuthal/Authalic1AzimuthalProjection.h"
#include "projections/azimuthal/AuthalicAzimuthalProjection.h"
#include "projections/azimuthal/Azimuthal1Projection.h"
#include "projections/azimuthal/AzimuthalProjection.h"
#include "projections/azimuthal/EllipsoidConformalAzimuthalProjection.h"
#include "projections/azimuthal/GnomonicAzimuthalProjection.h"
#include "projections/azimuthal/LairAzimuthalProjection.h"
#include "projections/azimuthal/OrthographicAzimuthalProjection.h"
#include "projections/azimuthal/OvalConformalAzimuthalProjection.h"
#include "projections/azimuthal/PoleConformalAzimuthalProjection.h"
#include "projections/azimuthal/SphereConformalAzimuthalProjection.h"
#include "projections/azimuthal/StereographicAzimuthalProjection.h"
#include "projections/conic/Authalic1ConicProjection.h"
#include "projections/conic/Authalic2ConicProjection.h"
#include "projections/conic/Authalic3ConicProjection.h"
#include "projections/conic/AuthalicConicProjection.h"
#include "projections/conic/ConeConformalConicProjection.h"
#include "projections/conic/ConformalConicProjection.h"
#include "projections/conic/Equidistant1ConicProjection.h"
#include "projections/conic/Equidistant2ConicProjection.h"
#include "projections/conic/Equidistant3ConicProjection.h"
#include "projections/conic/Equidistant4ConicProjection.h"
#include "projections/conic/Equidistant5ConicProjection.h"
#include "projections/conic/EquidistantConicProjection.h"
#include "projections/conic/Equidistortion1ConformalConicProjection.h"
#include "projections/conic/Equidistortion2ConformalConicProjection.h"
#include "projections/conic/Equidistortion2MinConformalConicProjection.h"
#include "projections/conic/Equidistortion2OvalConformalConicProjection.h"
#include "projections/conic/Equidistortion2RectConformalConicProjection.h"
#include "projections/conic/Equidistortion2RhombConformalConicProjection.h"
#include "projections/conic/EquidistortionConformalConicProjection.h"
#include "projections/conic/LambertConformalConicProjection.h"
#include "projections/conic/PerspectiveConicProjection.h"
#include "projections/cylinder/AuthalicCylinderProjection.h"
#include "projections/cylinder/BrownCylinderProjection.h"
#include "projections/cylinder/CassiniCylinderProjection.h"
#include "projections/cylinder/ComboPerspectiveCylinderProjection.h"
#include "projections/cylinder/ConformalCylinderProjection.h"
#include "projections/cylinder/EquidistantCylinderProjection.h"
#include "projections/cylinder/GaussKrugerProjection.h"
#include "projections/cylinder/HollCylinderProjection.h"
#include "projections/cylinder/IsoCylinderProjection.h"
#include "projections/cylinder/SquareEquidistantCylinderProjection.h"
#include "projections/cylinder/TransverseCylinderProjection.h"
#include "projections/cylinder/UTMProjection.h"
#include "projections/cylinder/UrmaevCylinderProjection.h"
#include "projections/cylinder/WetchCylinderProjection.h"
#include "projections/cylinder/WideGaussKrugerProjection.h"
#include "projections/polyconic/AuthalicPolyconicProjection.h"
#include "projections/polyconic/BonnPseudoconicProjection.h"
#include "projections/polyconic/Ginzburg1PseudoazimuthalProjection.h"
#include "projections/polyconic/GinzburgPseudoazimuthalProjection.h"
#include "projections/polyconic/HeartPseudoconicProjection.h"
#include "projections/polyconic/LagrangePolyconicProjection.h"
#include "projections/polyconic/ModifiedPolyconicProjection.h"
#include "projections/polyconic/OrthogonalPolyconicProjection.h"
#include "projections/polyconic/SimplePolyconicProjection.h"
#include "projections/polyconic/VihelPseudoazimuthalProjection.h"
#include "projections/pseudocylinder/Combo1IsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/Combo2IsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/ComboIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/EkkertEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/GinzburgPseudocylinderProjection.h"
#include "projections/pseudocylinder/HoyovekIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/IsometricPseudocylinderCommon.h"
#include "projections/pseudocylinder/KavraiEllipticPseudocylinderProjection.h"
#include "projections/pseudocylinder/KavraiSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/LineEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/LineSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/MichailovPseudocylinderProjection.h"
#include "projections/pseudocylinder/PointEllipticIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/PointSinusoidalIsometricPseudocylinderProjection.h"
#include "projections/pseudocylinder/TrapezoidPseudocylinderProjection.h"
#include "projections/pseudocylinder/UrmaevPseudocylinderProjection.h"
#include "projections/pseudocylinder/UrmaevSinusoidalPseudocylinderProjection.h"

#include <algorithm>
#include <array>

namespace ovl {

// Compares class values, not names, so two distinct classes that answer the same ClassName are
// both kept, and FindProjectionClass then finds the earlier one. The caller is not told whether
// the class was added. A push_back may move the vector's storage, so iterators taken from
// Classes() must not be held across a registration.
void TProjectionRegistry::RegisterProjection(TProjectionClass projectionClass)
{
    // The null test lets FindProjectionClass call ClassName on each entry without a check of its
    // own. The search is linear: filling an empty list with the 77 built-in classes takes 0 + 1 +
    // ... + 76 = 2926 comparisons.
    if (projectionClass &&
        std::find(FClasses.begin(), FClasses.end(), projectionClass) == FClasses.end())
        FClasses.push_back(projectionClass);
}

// The span is only read during the call and is not kept, so the caller's array may be temporary.
// An empty span changes nothing.
void TProjectionRegistry::RegisterProjections(std::span<const TProjectionClass> classes)
{
    // Going through RegisterProjection applies the null and duplicate rule inside the batch too:
    // first, second, first, null given to an empty list leaves first, second.
    for (TProjectionClass c : classes)
        RegisterProjection(c);
}

// Matches the whole text, with no trimming and no table of earlier names. A class whose ClassName
// changes is therefore no longer found under the name that was stored for it before.
TProjectionClass TProjectionRegistry::FindProjectionClass(std::string_view name) const
{
    // ClassName is asked afresh for each entry, so the cost grows with the list: with only the
    // built-in classes registered, the last of them is reached at the 77th comparison.
    for (TProjectionClass c : FClasses)
        if (c->ClassName() == name)
            return c;
    // An unknown name is an ordinary result here, not an exception, so the caller has to test for
    // null before creating a projection.
    return nullptr;
}

// The span points into a function-local static array, so it stays valid after the return and
// repeated calls give the same elements. The order of the array becomes the order of Classes()
// when the registry starts out empty, so a new entry in the middle shifts the index of all that
// follow it.
std::span<const TProjectionClass> BuiltInProjectionClasses()
{
    // Initialized no later than the first call, and once only even if threads race to it. The size
    // is written out, so a new class needs its include, its line here and a larger count. One
    // entry too many does not compile, but one too few does: it leaves a null at the end, which
    // RegisterProjection skips without a word.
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
    // Converts to a span without copying, so callers take the count from the span and do not
    // depend on the written array size.
    return classes;
}

// The registry is an object of the program, not a global of this unit, so a reference to it must
// not be kept beyond that program.
TProjectionRegistry& ProjectionClasses()
{
    // AddProjectionsUnit gives AddUnit this same constant. Both places must go on using one name,
    // or the registry would be asked for under a unit that was never added.
    return TProgramUnits::Running<TProjectionRegistry>(SProjectionsUnit);
}

// The body only adds the unit; the registry is filled when the lambda runs, so calling this
// function alone does not promise that the classes are there.
void AddProjectionsUnit(TProgramUnits& program)
{
    // The lambda captures program by reference, so the program must stay alive, at the same
    // address, for as long as the unit can be run.
    program.List().AddUnit(SProjectionsUnit, [&program] {
        // Running this again on the same registry leaves the list as it was, since each class is
        // found already listed.
        program.Object<TProjectionRegistry>().RegisterProjections(BuiltInProjectionClasses());
        // The result is dropped on purpose: the call is made so that the program has its
        // remembered values by the time ProjectionRememberedValues asks for them. The next line
        // does the same for the hook slot.
        program.Object<TProjectionRememberedValues>();
        program.Object<TAnamorphousCalculateHookSlot>();
        // Called for its timing. The block of 58 ids is taken on first use, so taking it here
        // fixes its place among all property ids at start-up instead of leaving that to whichever
        // projection asks first. Unlike the lines above, it takes nothing from program.
        ProjectionPropertyIds();
    });
}

} // namespace ovl
