/*
 * Registers the document layer interfaces and checks by the type name each returns that a folder
 * layer gets its own interface while a plain layer keeps the base one.
 */
#include "documents/editing/DocumentsEditingRegistration.h"
#include "documents/layers/CompositionLayerGui.h"
#include "documents/layers/FolderLayer.h"
#include "documents/tests/LayerFixture.h"

#include <gtest/gtest.h>

namespace ovl::test {
namespace {

using DocumentsViewRegistrationTest = LayerFixture;

TEST_F(DocumentsViewRegistrationTest, FoldersGetTheirInterfaceOtherLayersKeepTheBase)
{
    RegisterDocumentLayerGuis(Unit.LayerClasses());
    EXPECT_EQ(AddProbe("Слой").Gui().LayerType(), "слой");
    EXPECT_EQ(AddFolder("Папка").Gui().LayerType(), "папка слоёв");
}

} // namespace
} // namespace ovl::test
