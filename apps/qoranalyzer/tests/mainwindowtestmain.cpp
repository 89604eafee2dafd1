// The test main of the main-window tests: the fixture's process set-up,
// then GoogleTest. Listing the tests needs no display.
#include "mainwindowfixture.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    const auto app = MainWindowFixture::prepareProcess(argc, argv);
    return RUN_ALL_TESTS();
}
