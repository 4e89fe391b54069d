#include "documents/DocumentsRegistration.h"

#include "base/streams/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/data/DataClientFinders.h"
#include "documents/data/FilePictureCreator.h"
#include "documents/layers/FeatureLayer.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/VectorLayer.h"
#include "figures/DataClientCreator.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

void RegisterDocumentLayers(TLayerClassRegistry& registry)
{
    // Folders and feature layers are made in a document, never opened from
    // a file: neither is offered in the open-layer filter.
    registry.RegisterLayerClass(TFolderLayer::StaticClass(), "", "476%", 0);
    registry.RegisterLayerClass(TFeatureLayer::StaticClass(), "", "", 0);
    // Vector layers of concrete data register their own classes with a
    // file filter; the base is only known so that stored layers load.
    registry.RegisterLayerClass(TVectorLayer::StaticClass(), "", "", 0);
}

void RegisterDocumentsUnits(TProgramUnits& Program)
{
    Program.List().AddUnit(
        "Documents",
        [&Program] {
            auto& unit = Program.Object<TDocumentsUnit>(Program.Object<TPropertyStreamFormats>());
            RegisterDocumentLayers(unit.LayerClasses());
            // Data kinds below the documents tell them of reloaded data
            // through this hook.
            SetNotifyDataClientChangedHook(
                [&unit](TObject* Data) { NotifyDataClientChanged(unit, Data); });
        },
        [] { SetNotifyDataClientChangedHook({}); });
    AddFilePictureUnit(Program.List());
}

} // namespace ovl
