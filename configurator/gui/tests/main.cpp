#include <QApplication>
#include <gtest/gtest.h>

// Widgets need an application; the SQL drivers need it to be found.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
