#include "documents/DocumentsRegistration.h"

#include "base/PropertyStreamFormats.h"
#include "documents/DocumentsUnit.h"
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
}

} // namespace
} // namespace ovl::test
