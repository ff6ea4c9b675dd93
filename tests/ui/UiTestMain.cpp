// The widget tests run in one QApplication, on the platform QT_QPA_PLATFORM names
// (ctest runs them on offscreen and on xcb under a virtual X server); offscreen when
// it names none.

#include "widgets/Icons.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char* argv[]) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    tavlo::registerResources();
    QApplication::setWindowIcon(tavlo::programIcon());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
