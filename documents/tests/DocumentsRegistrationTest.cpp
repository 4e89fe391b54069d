#include "documents/DocumentsRegistration.h"

#include "base/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
#include "documents/FeatureLayer.h"
#include "documents/FolderLayer.h"
#include "platform/rtl/ProgramUnits.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

TEST(DocumentsRegistration, TheStartedProgramHasOneDocumentsUnitOverItsFormats)
{
    TProgramUnits program;
    RegisterDocumentsUnits(program);
    EXPECT_EQ(program.FindObject<TDocumentsUnit>(), nullptr) << "made when the units start";
    program.Initialize();
    const TDocumentsUnit* unit = program.FindObject<TDocumentsUnit>();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(&unit->Formats(), program.FindObject<TPropertyStreamFormats>());
    EXPECT_EQ(unit->DefaultSmoothFactor(), TDocumentsUnit::InitialSmoothFactor);
    // Stored folders and feature layers can be read back, by id or by name.
    const auto& classes = unit->LayerClasses();
    for (auto layerClass : {TFolderLayer::StaticClass(), TFeatureLayer::StaticClass()}) {
        const auto* byId = classes.FindLayerClassRegistration(layerClass->LayerClassID(), "");
        ASSERT_NE(byId, nullptr) << layerClass->ClassName();
        EXPECT_EQ(byId->LayerClass, layerClass);
        EXPECT_EQ(classes.FindLayerClassRegistration(GUID_NULL, layerClass->ClassName()), byId);
    }
}

} // namespace
} // namespace ovl::test
