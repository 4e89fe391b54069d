// GoogleTest entry for the base library's widget tests: a QApplication must
// exist before any widget or font is made, and system colours come from its
// palette as in the programs.

#include "base/gui/SystemColors.h"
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
    ovl::UsePaletteSystemColors();
    testing::InitGoogleTest(&argc, argv);
    ovl::test::StartLinkedUnits();
    const int result = RUN_ALL_TESTS();
    // Units may hold Qt objects: they go while the application still exists.
    ovl::test::StopLinkedUnits();
    return result;
}
