// GoogleTest entry for tests that need no Qt application: the binary starts
// as its program would, with every start-up unit of the libraries it links.

#include "testsupport/main/PrivateRegistry.h"
#include "testsupport/units/LinkedUnits.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const ovl::test::PrivateRegistry registry;
    testing::InitGoogleTest(&argc, argv);
    ovl::test::StartLinkedUnits();
    const int result = RUN_ALL_TESTS();
    ovl::test::StopLinkedUnits();
    return result;
}
