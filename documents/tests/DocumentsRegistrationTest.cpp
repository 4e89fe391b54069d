/*
 * Starts a whole program from its registered units and checks what the documents unit offers once
 * running. Both tests register the figures, data files and documents units in that order, call
 * Initialize, then look objects up through the program. The first inspects the unit and its layer
 * class registry; the second follows a data reload to a layer and then stops the program to see
 * that later notices still pass quietly.
 */
#include "documents/DocumentsRegistration.h"

#include "base/streams/PropertyStreamFormats.h"
#include "datafiles/DataClient.h"
#include "datafiles/DataFilesRegistration.h"
#include "documents/DocumentsUnit.h"
#include "documents/composition/CompositionPage.h"
#include "documents/composition/LayeredComposition.h"
#include "documents/layers/FeatureLayer.h"
#include "documents/layers/FolderLayer.h"
#include "documents/layers/RootLayer.h"
#include "figures/FiguresRegistration.h"
#include "platform/rtl/ProgramUnits.h"
#include "shapes/files/ShapeFile.h"
#include "shapes/files/ShapeFileCreator.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(DocumentsRegistration, TheStartedProgramHasOneDocumentsUnitOverItsFormats)
{
    TProgramUnits program;
    RegisterFiguresUnits(program);
    RegisterDataFilesUnits(program);
    RegisterDocumentsUnits(program);
    EXPECT_EQ(program.FindObject<TDocumentsUnit>(), nullptr) << "made when the units start";
    program.Initialize();
    const TDocumentsUnit* unit = program.FindObject<TDocumentsUnit>();
    ASSERT_NE(unit, nullptr);
    // Compares addresses, so the unit must refer to the formats object the program holds, not to
    // an equal one.
    EXPECT_EQ(&unit->Formats(), program.FindObject<TPropertyStreamFormats>());
    EXPECT_EQ(unit->DefaultSmoothFactor(), TDocumentsUnit::InitialSmoothFactor);
    // Stored folders and feature layers can be read back, by id or by name.
    const auto& classes = unit->LayerClasses();
    for (int caseIndex = 0;
         auto layerClass : {TFolderLayer::StaticClass(), TFeatureLayer::StaticClass()}) {
        SCOPED_TRACE(testing::Message() << "case " << caseIndex++);
        const auto* byId = classes.FindLayerClassRegistration(layerClass->LayerClassID(), "");
        ASSERT_NE(byId, nullptr) << layerClass->ClassName();
        EXPECT_EQ(byId->LayerClass, layerClass);
        // GUID_NULL leaves just the name to match by. Getting the same pointer as byId shows that
        // both keys lead to one registration.
        EXPECT_EQ(classes.FindLayerClassRegistration(GUID_NULL, layerClass->ClassName()), byId);
    }
}

TEST(DocumentsRegistration, StartedDocumentsHearOfReloadedDataUntilTheyStop)
{
    TProgramUnits program;
    RegisterFiguresUnits(program);
    RegisterDataFilesUnits(program);
    RegisterDocumentsUnits(program);
    program.Initialize();
    {
        // The composition is built on the documents unit, so this block ends its life before
        // Finalize takes the units down.
        TLayeredComposition composition(*program.FindObject<TDocumentsUnit>());
        TCompositionPage& page = *composition.ActivePage();
        auto* layer = TFeatureLayer::StaticClass()->Create(&page, &page.Layers());
        auto* client = new TDataClient(nullptr, &ShapeFileCreator());
        client->Replace(ShapeFileCreator().CreateInMemory(ShapeFileClientVariant(stPoint)));
        layer->SetClient(client);
        // Set by hand first, so the false read after NotifyChanged has to come from the notice and
        // not from a fresh layer's default.
        layer->SetModified(true);
        dynamic_cast<IDataFile&>(*client->Data()).NotifyChanged();
        EXPECT_FALSE(layer->GetModified()) << "the layer heard of the reload";
    }
    program.Finalize();
    // The hook is off with the unit it reached: data told of now reach
    // nothing that is gone.
    auto stray = ShapeFileCreator().CreateInMemory(ShapeFileClientVariant(stPoint));
    // There is no expectation here: the test passes if the call returns without reaching the
    // finalized unit.
    dynamic_cast<IDataFile&>(*stray).NotifyChanged();
}

} // namespace
} // namespace ovl::test
