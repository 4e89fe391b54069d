/*
 * Registers a startup unit that fills the triangulation's table of property ids, which the rest of
 * the program reads through a const accessor. Until the registered function has run, the accessor
 * returns a table without assigned ids.
 */
#include "triangulation/TrnStartup.h"

#include "base/PropertyIdCounter.h"
#include "platform/rtl/Startup.h"

namespace ovl {

namespace {

TTrnPropertyIds& MutableTrnPropertyIds()
{
    // A function-local static is built on first use, so the table does not depend on the
    // initialisation order of other globals.
    static TTrnPropertyIds Ids;
    return Ids;
}

} // namespace

const TTrnPropertyIds& TrnPropertyIds()
{
    return MutableTrnPropertyIds();
}

void AddTriangulationUnit(TStartupList& List)
{
    List.AddUnit("Triangulation", [] {
        TTrnPropertyIds& Ids = MutableTrnPropertyIds();
        // Taken one by one in field order: the fields' order is the ids' order.
        for (std::int32_t* Id :
             {&Ids.PropIdGeometry, &Ids.PropIdParameters, &Ids.PropIdPoint0, &Ids.PropIdPoint1,
              &Ids.PropIdPoint2, &Ids.PropIdPointCount, &Ids.PropIdContourCount, &Ids.PropIdCutOff,
              &Ids.PropIdZError, &Ids.PropIdKind, &Ids.PropIdSmooth, &Ids.PropIdCommonZ,
              &Ids.PropIdRegionKind, &Ids.PropIdContour, &Ids.PropIdNoHeight, &Ids.PropIdColor,
              &Ids.PropIdCutTriangles, &Ids.PropIdNoIsolines, &Ids.PropIdModifierKind})
            *Id = NewPropertyId();
    });
}

} // namespace ovl
