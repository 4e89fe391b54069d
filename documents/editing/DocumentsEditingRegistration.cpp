/*
 * Connects the layer classes and the file manager with their editing user interfaces.
 * RegisterDocumentsEditingUnits adds start-up units to the program's list, and their functions
 * fetch the shared objects from the program when they run. The creator functions at the top are
 * what the registry calls to make the interface object for a given layer.
 */
#include "documents/editing/DocumentsEditingRegistration.h"

#include "base/streams/PropertyStreamFormats.h"
#include "datafiles/FileManager.h"
#include "documents/DocumentsUnit.h"
#include "documents/editing/FolderLayerGui.h"
#include "documents/editing/OpenLayerDialog.h"
#include "documents/editing/VectorContainerModes.h"
#include "documents/editing/VectorLayerGui.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/VectorLayer.h"
#include "mapview/MapViewUnit.h"
#include "mapview/modes/ContainerModeClasses.h"
#include "platform/rtl/ProgramUnits.h"

namespace ovl {

namespace {

std::unique_ptr<TCompositionLayerGui> MakeFolderLayerGui(TCompositionLayer& layer)
{
    return std::make_unique<TFolderLayerGui>(layer);
}

std::unique_ptr<TCompositionLayerGui> MakeVectorLayerGui(TCompositionLayer& layer)
{
    // The cast is unchecked: this function may be registered only for TVectorLayer, as
    // RegisterDocumentLayerGuis does, and never for an unrelated layer class.
    return std::make_unique<TVectorLayerGui>(static_cast<TVectorLayer&>(layer));
}

} // namespace

void RegisterDocumentLayerGuis(TLayerClassRegistry& registry)
{
    registry.RegisterLayerGui(TFolderLayer::StaticClass(), &MakeFolderLayerGui);
    registry.RegisterLayerGui(TVectorLayer::StaticClass(), &MakeVectorLayerGui);
}

void RegisterDocumentsEditingUnits(TProgramUnits& Program)
{
    // The function holds Program by reference, so the program object has to outlive the units in
    // its list.
    Program.List().AddUnit("DocumentLayerGuis", [&Program] {
        RegisterDocumentLayerGuis(
            Program.Object<TDocumentsUnit>(Program.Object<TPropertyStreamFormats>())
                .LayerClasses());
    });
    Program.List().AddUnit(
        "OpenLayerDialogs",
        [&Program] {
            InstallOpenDialogs(
                Program.Object<TDocumentsUnit>(Program.Object<TPropertyStreamFormats>()),
                Program.Object<TMapViewUnit>());
        },
        [] {
            // The closing step empties both dialog runners, so the file manager keeps no function
            // that refers to objects of the ending program.
            FileManager().SetOpenDialogRunner({});
            FileManager().SetPictureSaveDialogRunner({});
        });
    AddVectorContainerModesUnit(Program.List(), Program.Object<TContainerModeClasses>());
}

} // namespace ovl
