#include "triangulation/kernel/TrnStartup.h"

#include "base/streams/PropertyIdCounter.h"
#include "geometry/primitives/SurfaceNormals.h"
#include "platform/rtl/ProgramUnits.h"
#include "triangulation/analyses/TrnOverlayTriangulation.h"
#include "triangulation/files/TrnCreator.h"

namespace ovl {

namespace {

TTrnPropertyIds& MutableTrnPropertyIds()
{
    static TTrnPropertyIds Ids;
    return Ids;
}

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

const TTrnPropertyIds& TrnPropertyIds()
{
    return MutableTrnPropertyIds();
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
            TTrnPropertyIds& Ids = MutableTrnPropertyIds();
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
