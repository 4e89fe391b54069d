// GoogleTest entry for headless tests that use Qt (the database tests): the SQL drivers are plugins
// and need an application object to be found.

#include "testsupport/main/PrivateRegistry.h"
#include "testsupport/units/LinkedUnits.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    const ovl::test::PrivateRegistry registry;
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // The binary starts as its program would: every unit of what it links.
    ovl::test::StartLinkedUnits();
    const int result = RUN_ALL_TESTS();
    // Units may hold Qt objects: they go while the application still exists.
    ovl::test::StopLinkedUnits();
    return result;
}
