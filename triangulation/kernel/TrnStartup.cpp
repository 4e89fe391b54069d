#include "triangulation/kernel/TrnStartup.h"

#include "base/streams/PropertyIdCounter.h"
#include "geometry/primitives/SurfaceNormals.h"
#include "platform/rtl/ProgramUnits.h"
#include "triangulation/analyses/TrnOverlayTriangulation.h"
#include "triangulation/files/TrnCreator.h"

namespace ovl {

namespace {

// The index the program's registry gave ".trn".
struct TTriangulationFileType {
    int Value = -1;
};

} // namespace

int TriangulationFileType()
{
    const auto* Type = TProgramUnits::FindRunning<TTriangulationFileType>();
    return Type ? Type->Value : -1;
}

// Rows are made long after start-up by code that cannot be handed the ids:
// they are found through the running program.
const TTrnPropertyIds& TrnPropertyIds()
{
    static const TTrnPropertyIds none;
    const auto* found = TProgramUnits::FindRunning<TTrnPropertyIds>();
    return found ? *found : none;
}

void AddTriangulationUnit(TProgramUnits& Program)
{
    Program.List().AddUnit(
        "Triangulation",
        [&Program] {
            Program.Object<TTriangulationFileType>().Value =
                RegisterFileType(&TriangulationCreator(), STrnFileName, STrnFileNames,
                                 STrnDialogTitle, TrnFileSavePrefix, TrnFileExt);
            SetLightDirection(135, 45);
            TTrnPropertyIds& Ids = Program.Object<TTrnPropertyIds>();
            // Taken one by one in field order: the fields' order is the ids' order.
            for (std::int32_t* Id :
                 {&Ids.PropIdGeometry, &Ids.PropIdParameters, &Ids.PropIdPoint0, &Ids.PropIdPoint1,
                  &Ids.PropIdPoint2, &Ids.PropIdPointCount, &Ids.PropIdContourCount,
                  &Ids.PropIdCutOff, &Ids.PropIdZError, &Ids.PropIdKind, &Ids.PropIdSmooth,
                  &Ids.PropIdCommonZ, &Ids.PropIdRegionKind, &Ids.PropIdContour,
                  &Ids.PropIdNoHeight, &Ids.PropIdColor, &Ids.PropIdCutTriangles,
                  &Ids.PropIdNoIsolines, &Ids.PropIdModifierKind})
                *Id = NewPropertyId();
            RegisterOverlayTriangulation(
                [] { return std::make_unique<TTrnOverlayTriangulation>(); });
        },
        [] { RegisterOverlayTriangulation({}); });
}

} // namespace ovl
