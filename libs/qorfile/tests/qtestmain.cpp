/*
 * Runs the GoogleTest cases inside a QCoreApplication, with Qt messages captured for later checks.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "testutil.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(testutil::captureMessage);
    return RUN_ALL_TESTS();
}
