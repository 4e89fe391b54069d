// GoogleTest entry for tests that make widgets, fonts or pixmaps: a
// QApplication must exist first, and it needs a platform plugin (offscreen
// unless QT_QPA_PLATFORM names another). The SQL drivers need it to be found.

#include "testsupport/main/PrivateRegistry.h"
#include "testsupport/units/LinkedUnits.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const ovl::test::PrivateRegistry registry;
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    // The binary starts as its program would: every unit of what it links.
    ovl::test::StartLinkedUnits();
    const int result = RUN_ALL_TESTS();
    // Units may hold Qt objects: they go while the application still exists.
    ovl::test::StopLinkedUnits();
    return result;
}
